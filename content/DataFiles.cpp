#include <system_error>

#include "content/Content.h"

namespace content {

namespace {
std::filesystem::path SearchUp(std::filesystem::path dir, std::string_view name) {
  std::error_code ec;
  for (int depth = 0; depth < 8 && !dir.empty(); ++depth) {
    const std::filesystem::path candidate = dir / "data" / name;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return {};
}
}  // namespace

std::filesystem::path FindDataFile(std::string_view name) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    if (auto found = SearchUp(exe.parent_path(), name); !found.empty()) return found;
  }
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (!ec) return SearchUp(cwd, name);
  return {};
}

}  // namespace content
