#include <system_error>

#include "BuildConfig.h"
#include "content/Content.h"

namespace content {

std::vector<std::filesystem::path> DataDirectories() {
  std::vector<std::filesystem::path> dirs;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) dirs.push_back((exe.parent_path() / buildconfig::kInstallDataDirFromBinary).lexically_normal());
  dirs.emplace_back(buildconfig::kSourceDataDir);
  dirs.emplace_back(buildconfig::kInstallDataDir);
  return dirs;
}

std::filesystem::path FindDataFile(std::string_view name) {
  std::error_code ec;
  for (const std::filesystem::path& dir : DataDirectories())
    if (std::filesystem::is_regular_file(dir / name, ec)) return dir / name;
  return {};
}

}  // namespace content
