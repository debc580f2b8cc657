/*
 * Locates data files on disk and loads them whole, under a size cap. FindDataFile walks the list
 * that DataDirectories builds afresh on each call, and the path it finds can go straight to
 * ReadDataFile. File errors come back as values, an empty path or false with a message.
 */
#include <fstream>
#include <system_error>

#include "BuildConfig.h"
#include "content/Content.h"

namespace content {

std::vector<std::filesystem::path> DataDirectories() {
  std::vector<std::filesystem::path> dirs;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, this entry is left out and the two configured directories still
  // get searched.
  if (!ec) dirs.push_back((exe.parent_path() / buildconfig::kInstallDataDirFromBinary).lexically_normal());
  dirs.emplace_back(buildconfig::kSourceDataDir);
  dirs.emplace_back(buildconfig::kInstallDataDir);
  return dirs;
}

std::filesystem::path FindDataFile(std::string_view name) {
  std::error_code ec;
  // With an error code, a missing or unreadable directory just counts as no match and the search
  // moves on.
  for (const std::filesystem::path& dir : DataDirectories())
    if (std::filesystem::is_regular_file(dir / name, ec)) return dir / name;
  return {};
}

bool ReadDataFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = file.string() + ": not found";
    return false;
  }
  // A device or a pipe has no size to check and may never end.
  if (!std::filesystem::is_regular_file(status)) {
    error = file.string() + ": not a regular file";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = file.string() + ": cannot read its size (" + ec.message() + ")";
    return false;
  }
  constexpr std::uintmax_t kMiB = 1u << 20;
  if (size > kMaxDataFileBytes) {
    error = file.string() + ": is " + std::to_string(size) + " bytes; a data file may hold at most " +
            std::to_string(kMaxDataFileBytes / kMiB) + " MB (" + std::to_string(kMaxDataFileBytes) + " bytes)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read (no permission?)";
    return false;
  }
  // In pieces, stopping past the limit: the file may grow after the size check.
  text.clear();
  // The size is at most 4,194,304 here, so the cast loses nothing.
  text.reserve(static_cast<size_t>(size));
  char piece[16384];
  // A short last read fails but still delivers bytes, hence the gcount() test: 20,000 bytes arrive
  // as 16,384, then 3,616, then 0 ends the loop.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxDataFileBytes) {
      error = file.string() + ": grew past " + std::to_string(kMaxDataFileBytes) + " bytes while being read";
      return false;
    }
  }
  // Reaching the end sets only eof and fail; bad means a real I/O error, with `text` possibly
  // partial.
  if (in.bad()) {
    error = file.string() + ": read failed";
    return false;
  }
  return true;
}

}  // namespace content
