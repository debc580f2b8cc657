#pragma once
// A scratch directory for the save benchmarks, in $BL_BENCH_DIR if set (put it on the disk the
// game's save would be on: a tmpfs makes every sync free), else the system temp dir.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

enum class Backing { Memory, FileNormal, FileFull };

class BenchDir {
 public:
  BenchDir() {
    namespace fs = std::filesystem;
    const char* base = std::getenv("BL_BENCH_DIR");
    std::string pattern = (((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "bl-save-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  std::filesystem::path SaveFile() const { return path_ / "save.db"; }

 private:
  std::filesystem::path path_;
};

}  // namespace bench
