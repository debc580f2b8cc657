#pragma once
// The analytics client: gameplay events appended as JSON lines to a local file, e.g.
//   {"time":1766459700123,"event":"Level_Start","params":{"Level_Start":"Level 1"}}
// ("time" is milliseconds since the Unix epoch, UTC). Names and values are data: any bytes are
// escaped, invalid UTF-8 becomes U+FFFD.
//
// Thread-safe: LogEvent, DefaultApp and the rest may be called from any thread. The dependency
// check runs on the client's own worker thread, which the destructor joins (after running every
// check already requested, so each callback is called exactly once). A callback must not destroy
// the client.
//
// If the file cannot be opened or written, one line is logged ("ANALYTICS") and the events are
// kept in memory instead (the newest kMaxMemoryEvents of them), readable with Events().
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace bl {

// A handle to the analytics app; a small value, compare by id. Valid once a client exists.
struct AnalyticsApp {
  std::uint32_t id = 0;
  bool IsValid() const { return id != 0; }
  bool operator==(const AnalyticsApp&) const = default;
};

class AnalyticsClient {
 public:
  static constexpr size_t kMaxMemoryEvents = 4096;
  // 0: every dependency is available (always the case on the desktop, which has none).
  static constexpr int kDependenciesAvailable = 0;

  // Events go to memory only (tests, or a build without a save directory).
  AnalyticsClient();
  // Events are appended to `logFile` (created if missing; its directory must exist).
  explicit AnalyticsClient(const std::filesystem::path& logFile);
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;
  ~AnalyticsClient();

  // Runs the check on the worker thread and calls `callback(status)` there, once (in a build
  // without threads, the browser's: on this thread, before returning).
  void CheckAndFixDependenciesAsync(std::function<void(int status)> callback);
  // Tests: the status the next requested check reports instead of the real one.
  void SetNextCheckStatus(int status);

  AnalyticsApp DefaultApp() const;
  // The client's own diagnostic lines below `level` are dropped (default: Info).
  void SetLogLevel(LogLevel level);

  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue);
  // Any integer parameter (a template so that a literal 0 is not taken for a null string).
  template <std::integral T>
  void LogEvent(std::string_view name, std::string_view parameterName, T parameterValue) {
    LogIntegerEvent(name, parameterName, static_cast<std::int64_t>(parameterValue));
  }
  // Keeps string literals on the string overload.
  void LogEvent(std::string_view name, std::string_view parameterName, const char* parameterValue) {
    LogEvent(name, parameterName, std::string_view(parameterValue ? parameterValue : ""));
  }

  // The lines kept in memory (all of them for a memory client; those written after the file
  // failed otherwise), oldest first.
  std::vector<std::string> Events() const;
  // True while events reach the file.
  bool IsWritingToFile() const;

 private:
  void LogIntegerEvent(std::string_view name, std::string_view parameterName, std::int64_t parameterValue);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bl
