#pragma once
// Where the game keeps its files: the --save-dir override if given, else
// $XDG_DATA_HOME/breachline/ (when set to an absolute path), else ~/.local/share/breachline/.
// The directory is created when resolved. The paths are only ever used as paths (no shell, no
// formatting into commands).
#include <filesystem>
#include <string_view>

namespace bl {

class SaveLocation {
 public:
  // `overrideDir` is the --save-dir flag's value; empty means none was given. Logs one line
  // ("SAVE") if the directory cannot be created; the paths are still given (the store then runs
  // in memory).
  static SaveLocation Resolve(const std::filesystem::path& overrideDir = {});

  const std::filesystem::path& Directory() const { return directory_; }
  // True if the directory exists (it was there or could be created).
  bool IsUsable() const { return usable_; }

  std::filesystem::path SaveFile() const { return Sibling("save.db"); }
  std::filesystem::path AnalyticsLog() const { return Sibling("analytics.jsonl"); }
  std::filesystem::path WindowSettingsFile() const { return Sibling("window.json"); }
  // Any other file in the directory; `fileName` is a plain name chosen by the game.
  std::filesystem::path Sibling(std::string_view fileName) const { return directory_ / fileName; }

 private:
  std::filesystem::path directory_;
  bool usable_ = false;
};

}  // namespace bl
