/*
 * Picks the directory for the game's files and makes sure it exists. Resolve takes the override or
 * else asks DefaultDirectory, which falls back to HomeDirectory when the XDG variable gives no
 * absolute path. Failure is recorded in usable_ and logged rather than thrown, so callers get a
 * path either way.
 */
#include "platform/services/SaveLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace bl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "SAVE";
constexpr const char* kAppFolder = "breachline";

fs::path HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return home;
  // No HOME (a service, a stripped environment): ask the password database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // getpwuid_r places the strings of entry in this buffer, so pw_dir must become a path before the
  // function returns. 16384 bytes serve when sysconf reports no limit (-1).
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
    return result->pw_dir;
  return {};
}

fs::path DefaultDirectory() {
  // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '\0') {
    fs::path base(xdg);
    if (base.is_absolute()) return base / kAppFolder;
    Log::Warning(kTag, "ignoring XDG_DATA_HOME=", base.string(), " (not an absolute path)");
  }
  fs::path home = HomeDirectory();
  if (!home.empty()) return home / ".local" / "share" / kAppFolder;
  Log::Warning(kTag, "no home directory; saving under the current directory");
  return fs::path(kAppFolder);
}

}  // namespace

SaveLocation SaveLocation::Resolve(const fs::path& overrideDir) {
  SaveLocation location;
  location.directory_ = overrideDir.empty() ? DefaultDirectory() : overrideDir;
  std::error_code ec;
  if (fs::is_directory(location.directory_, ec)) {
    location.usable_ = true;
    return location;
  }
  fs::create_directories(location.directory_, ec);
  // When creation fails, && skips the second check, so ec still holds the reason that the log line
  // prints.
  location.usable_ = !ec && fs::is_directory(location.directory_, ec);
  if (!location.usable_)
    Log::Warning(kTag, "cannot create save directory ", location.directory_.string(), " (",
                 ec ? ec.message() : std::string("not a directory"), ")");
  return location;
}

}  // namespace bl
