// Opening a damaged save: any bytes in the save file (and its WAL) give a store that works; a file
// that is not used as it is, is kept aside byte for byte, never deleted or changed; a file that is
// used keeps working across a reopen.
//
// Input: the database bytes, optionally followed by "WAL:" and the bytes of its -wal file.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/services/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path& Dir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "bl-fuzz-save-XXXXXX").string();
    fuzz::Require(mkdtemp(pattern.data()) != nullptr, "no temp dir");
    return fs::path(pattern);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("WAL:");
  const std::string_view db = input.substr(0, split);
  const fs::path file = Dir() / "save.db";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(Dir(), ec)) fs::remove_all(e.path(), ec);
  WriteFile(file, db);
  if (split != std::string_view::npos) WriteFile(file.string() + "-wal", input.substr(split + 4));

  {
    bl::KeyValueStore store = bl::KeyValueStore::Open(file);
    fuzz::Require(store.IsPersistent(), "a damaged file gave no file-backed store");
    if (!store.MovedAsidePath().empty())
      fuzz::Require(ReadFile(store.MovedAsidePath()) == db, "the file kept aside is not the original");
    // Reading every game key and writing one must work on whatever was adopted.
    for (const char* key : {"Data.txt?tag=COIN", "Data.txt?tag=CURRENT_LEVEL", "Data.txt?tag=UPGRADES_LEVELS_TAG"}) {
      (void)store.RecoverInt(key);
      (void)store.RecoverString(key);
    }
    fuzz::Require(store.SetInt("Data.txt?tag=COIN", 77), "a write to the adopted save failed");
    fuzz::Require(store.GetInt("Data.txt?tag=COIN", 0) == 77, "a written value did not read back");
  }
  bl::KeyValueStore reopened = bl::KeyValueStore::Open(file);
  fuzz::Require(reopened.MovedAsidePath().empty(), "our own save was taken for damaged on the next open");
  fuzz::Require(reopened.GetInt("Data.txt?tag=COIN", 0) == 77, "a committed value was lost on reopening");
  return 0;
}
