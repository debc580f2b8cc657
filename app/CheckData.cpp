#include <cstdio>
#include <iterator>

#include "app/Launch.h"
#include "content/GameData.h"
#include "platform/core/Log.h"

namespace app {

int RunCheckData(const Options& options) {
  // The check speaks for itself: the engine's own log lines would bury its list.
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);
  const std::filesystem::path folder = content::FindDataFolder(options.dataDir);
  const std::vector<std::string> problems = content::CheckDataFolder(options.dataDir);
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (problems.empty()) {
    std::printf("%s: all %zu data files are good\n", folder.string().c_str(), content::DataFileNames().size());
    return 0;
  }
  std::printf("%zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
              folder.empty() ? "the data folders" : folder.string().c_str());
  return 1;
}

}  // namespace app
