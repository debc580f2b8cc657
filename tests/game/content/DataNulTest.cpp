// A NUL byte in any data file: the whole file is refused, naming the file and the byte's offset,
// whether it ends a valid text followed by anything at all or sits in the middle.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "platform/core/Log.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataNul, EveryDataFileRefusesANulByteNamingItsOffset) {
  std::string pattern = (fs::temp_directory_path() / "bl-nul-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const fs::path root = pattern;
  bl::LogCapture quiet;
  for (const std::string_view name : content::DataFileNames()) {
    SCOPED_TRACE(name);
    const std::string shipped = ReadAll(content::FindDataFolder() / name);
    ASSERT_GT(shipped.size(), 20u);
    struct Case {
      std::string bytes;
      size_t offset;
    };
    const Case cases[] = {
        {shipped + "\0"s + "{\"anything\": \"at all\"}", shipped.size()},  // once cut here and passed
        {shipped.substr(0, 12) + '\0' + shipped.substr(13), 12},
    };
    for (const Case& c : cases) {
      const fs::path folder = root / "data";
      fs::remove_all(folder);
      fs::copy(content::FindDataFolder(), folder);
      std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << c.bytes;
      // The first problem is the file's own (a refused tuning file leaves later files short of
      // the kinds it defines, and they say so after it).
      const std::vector<std::string> problems = content::CheckDataFolder(folder);
      ASSERT_FALSE(problems.empty()) << "accepted";
      EXPECT_EQ(problems[0].rfind((folder / name).string() + ": ", 0), 0u) << problems[0];
      EXPECT_NE(problems[0].find("NUL byte at byte offset " + std::to_string(c.offset) + " "), std::string::npos)
          << problems[0];
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace gametest
