/*
 * Checks how the save directory is chosen and what follows when it cannot be made. Resolve prefers
 * an explicit override, then an absolute XDG_DATA_HOME, then .local/share under HOME. Each test
 * points the environment or the override into a TempDir, resolves, and looks at both the returned
 * paths and the disk. The environment belongs to the whole process, so the changes are scoped and
 * undone in reverse order.
 */
#include "platform/services/SaveLocation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"
#include "tests/platform/services/TempDir.h"

namespace bl {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// Sets (or unsets) an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string, because a later setenv or unsetenv may invalidate the pointer getenv
    // returned. An empty old_ optional means the variable was unset, which differs from set to an
    // empty string.
    if (const char* old = getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  // A copy would restore the variable a second time, perhaps over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SaveLocation, OverrideIsUsedLiterallyAndCreated) {
  TempDir tmp;
  ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").string());
  // Shell syntax in a path is just characters.
  fs::path dir = tmp / "my saves" / "$(touch pwned); `id` 'x'";
  SaveLocation location = SaveLocation::Resolve(dir);
  EXPECT_TRUE(location.IsUsable());
  EXPECT_EQ(location.Directory(), dir);
  EXPECT_TRUE(fs::is_directory(dir));
  // A relative path, so this looks in the working directory, where a shell running the touch would
  // have left the file.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(tmp / "xdg")) << "the override wins over XDG_DATA_HOME";
  EXPECT_EQ(location.SaveFile(), dir / "save.db");
  EXPECT_EQ(location.AnalyticsLog(), dir / "analytics.jsonl");
  EXPECT_EQ(location.WindowSettingsFile(), dir / "window.json");
  EXPECT_EQ(location.Sibling("other.txt"), dir / "other.txt");
}

TEST(SaveLocation, XdgDataHomeWhenSet) {
  TempDir tmp;
  ScopedEnv xdg("XDG_DATA_HOME", (tmp / "data").string());
  ScopedEnv home("HOME", (tmp / "home").string());
  SaveLocation location = SaveLocation::Resolve();
  EXPECT_EQ(location.Directory(), tmp / "data" / "breachline");
  EXPECT_TRUE(fs::is_directory(location.Directory()));
  // The fallback directory is not even created when XDG_DATA_HOME decides.
  EXPECT_FALSE(fs::exists(tmp / "home"));
}

TEST(SaveLocation, HomeWhenXdgIsUnsetEmptyOrRelative) {
  const std::optional<std::string> values[] = {std::nullopt, std::string(""), std::string("relative/dir")};
  for (const auto& value : values) {
    // Made anew for each value, so a directory left by the previous round cannot satisfy the
    // checks.
    TempDir tmp;
    ScopedEnv xdg("XDG_DATA_HOME", value);
    ScopedEnv home("HOME", (tmp / "home").string());
    SaveLocation location = SaveLocation::Resolve();
    EXPECT_EQ(location.Directory(), tmp / "home" / ".local" / "share" / "breachline") << value.value_or("unset");
    EXPECT_TRUE(location.IsUsable());
    EXPECT_TRUE(fs::is_directory(location.Directory()));
  }
}

TEST(SaveLocation, DirectoryThatCannotBeCreatedStillGivesPathsAndAMemoryStore) {
  TempDir tmp;
  // A regular file as the parent makes creating the directory fail whatever the user's permissions
  // are.
  WriteFile(tmp / "file", "x");
  LogCapture log;
  SaveLocation location = SaveLocation::Resolve(tmp / "file" / "saves");
  EXPECT_FALSE(location.IsUsable());
  EXPECT_EQ(log.Count("cannot create save directory", LogLevel::Warning), 1);
  EXPECT_EQ(location.SaveFile(), tmp / "file" / "saves" / "save.db");

  KeyValueStore store = KeyValueStore::Open(location.SaveFile());
  EXPECT_FALSE(store.IsPersistent());
  // Writes still succeed for the session, although nothing reaches the disk.
  EXPECT_TRUE(store.SetInt("coins", 1));
}

}  // namespace
}  // namespace bl
