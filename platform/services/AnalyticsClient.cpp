/*
 * Turns events into single JSON lines and puts them in a file or, without one, in a bounded queue
 * in memory. Impl has two parts, each under its own mutex: the sink, which callers write to
 * directly, and a queue of checks served by one thread that starts with the first request. A
 * failed write moves the sink to memory for the rest of the client's life. The destructor lets the
 * worker empty its queue before the file is closed.
 */
#include "platform/services/AnalyticsClient.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

namespace bl {

namespace {

constexpr const char* kTag = "ANALYTICS";

// Starts at 1 because AnalyticsApp treats id 0 as invalid.
std::atomic<std::uint32_t> nextAppId{1};

// A browser page without shared memory has no threads: there the check runs on the caller's.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif

// The desktop build links everything it needs statically: nothing can be missing.
int CheckDependencies() { return AnalyticsClient::kDependenciesAvailable; }

std::int64_t NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct AnalyticsClient::Impl {
  const std::uint32_t appId = nextAppId.fetch_add(1);
  std::atomic<int> logLevel{static_cast<int>(LogLevel::Info)};

  // The sink.
  mutable std::mutex sinkMutex;
  std::filesystem::path filePath;
  std::FILE* file = nullptr;
  std::deque<std::string> memory;
  bool dropWarned = false;

  // The worker.
  struct Check {
    std::function<void(int)> callback;
    // Fixed when the check is requested, so a status set later does not alter a check already
    // waiting.
    std::optional<int> injectedStatus;
  };
  std::mutex workMutex;
  std::condition_variable workReady;
  std::deque<Check> checks;
  std::optional<int> nextStatus;
  bool stopping = false;
  std::thread worker;

  // Takes neither mutex and reads only the atomic level, so it can be called with sinkMutex held,
  // as Write does.
  template <class... Args>
  void Diagnose(LogLevel level, const Args&... args) const {
    if (static_cast<int>(level) < logLevel.load(std::memory_order_relaxed)) return;
    switch (level) {
      case LogLevel::Debug: Log::Debug(kTag, args...); break;
      case LogLevel::Info: Log::Info(kTag, args...); break;
      case LogLevel::Warning: Log::Warning(kTag, args...); break;
      case LogLevel::Error: Log::Error(kTag, args...); break;
    }
  }

  void KeepInMemory(std::string line) {
    if (memory.size() >= kMaxMemoryEvents) {
      memory.pop_front();
      if (!dropWarned) {
        dropWarned = true;
        Diagnose(LogLevel::Warning, "more than ", kMaxMemoryEvents, " events in memory; dropping the oldest");
      }
    }
    memory.push_back(std::move(line));
  }

  // Called with sinkMutex held.
  void Write(std::string line) {
    if (file) {
      line.push_back('\n');
      // One fputs per line keeps lines whole in the file; flushed so a crash loses nothing.
      bool ok = std::fputs(line.c_str(), file) >= 0 && std::fflush(file) == 0;
      if (ok) return;
      // errno is read first because fclose may change it.
      int error = errno;
      // Takes the newline off again, so lines kept in memory look the same whether or not a file
      // was tried.
      line.pop_back();
      std::fclose(file);
      file = nullptr;
      Diagnose(LogLevel::Warning, "cannot write ", filePath.string(), " (", std::strerror(error),
               "); keeping events in memory");
    }
    KeepInMemory(std::move(line));
  }

  void Run() {
    for (;;) {
      Check check;
      {
        std::unique_lock lock(workMutex);
        // The condition is tested before sleeping and after each wake-up, so a check queued before
        // the worker got here is not missed.
        workReady.wait(lock, [this] { return stopping || !checks.empty(); });
        if (checks.empty()) return;  // stopping, and every requested check has run
        check = std::move(checks.front());
        checks.pop_front();
      }
      // The lock is released by now, so a callback may request another check without deadlock.
      int status = check.injectedStatus ? *check.injectedStatus : CheckDependencies();
      Diagnose(LogLevel::Debug, "dependency check done, status ", status);
      if (!check.callback) continue;
      // An exception that left the thread function would end the whole process.
      try {
        check.callback(status);
      } catch (const std::exception& e) {
        Diagnose(LogLevel::Error, "dependency check callback threw: ", e.what());
      } catch (...) {
        Diagnose(LogLevel::Error, "dependency check callback threw");
      }
    }
  }
};

AnalyticsClient::AnalyticsClient() : impl_(std::make_unique<Impl>()) {}

AnalyticsClient::AnalyticsClient(const std::filesystem::path& logFile) : impl_(std::make_unique<Impl>()) {
  impl_->filePath = logFile;
  // "e": close-on-exec. Appending only; the file is never truncated.
  impl_->file = std::fopen(logFile.c_str(), "ae");
  if (!impl_->file)
    impl_->Diagnose(LogLevel::Warning, "cannot open ", logFile.string(), " (", std::strerror(errno),
                    "); keeping events in memory");
}

AnalyticsClient::~AnalyticsClient() {
  {
    // Set under the mutex so the change cannot fall between the worker's test and its sleep, which
    // would lose the wake-up and hang the join.
    std::lock_guard lock(impl_->workMutex);
    impl_->stopping = true;
  }
  impl_->workReady.notify_all();
  // The worker uses Impl through a plain pointer, so it must finish before the members go. It is
  // not joinable if no check ever started it.
  if (impl_->worker.joinable()) impl_->worker.join();
  if (impl_->file) std::fclose(impl_->file);
}

void AnalyticsClient::CheckAndFixDependenciesAsync(std::function<void(int status)> callback) {
  std::unique_lock lock(impl_->workMutex);
  Impl::Check check{std::move(callback), impl_->nextStatus};
  // Taken and cleared under one lock, so a test status reaches exactly one check.
  impl_->nextStatus.reset();
  if (!kWorkerThread) {
    // Unlocked before the callback, which may itself call SetNextCheckStatus or request a check.
    lock.unlock();
    int status = check.injectedStatus ? *check.injectedStatus : CheckDependencies();
    if (check.callback) check.callback(status);
    return;
  }
  // Tested under workMutex, so simultaneous first requests start one thread. The new thread waits
  // for this lock and finds the check queued below.
  if (!impl_->worker.joinable()) {
    try {
      impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
    } catch (const std::exception& e) {
      // No thread to be had: better a callback on this thread than none at all.
      lock.unlock();
      // The check has not been moved into the queue yet, so it can still run here. The worker
      // stays unjoinable, and the next request tries to start it again.
      impl_->Diagnose(LogLevel::Error, "cannot start the worker thread (", e.what(), "); checking here");
      int status = check.injectedStatus ? *check.injectedStatus : CheckDependencies();
      if (check.callback) check.callback(status);
      return;
    }
  }
  impl_->checks.push_back(std::move(check));
  lock.unlock();
  impl_->workReady.notify_one();
}

void AnalyticsClient::SetNextCheckStatus(int status) {
  std::lock_guard lock(impl_->workMutex);
  impl_->nextStatus = status;
}

AnalyticsApp AnalyticsClient::DefaultApp() const { return AnalyticsApp{impl_->appId}; }

void AnalyticsClient::SetLogLevel(LogLevel level) {
  // Relaxed order is enough, as the level guards no other data.
  impl_->logLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}

namespace {

// ordered_json keeps "time", "event", "params" in that order.
using Line = nlohmann::ordered_json;

// The dump has no indentation and escapes line breaks inside strings, so one event stays one line.
std::string Format(std::string_view name, Line params) {
  Line line;
  line["time"] = NowMilliseconds();
  line["event"] = std::string(name);
  line["params"] = std::move(params);
  // replace: bytes that are not UTF-8 become U+FFFD instead of throwing.
  return line.dump(-1, ' ', false, Line::error_handler_t::replace);
}

}  // namespace

void AnalyticsClient::LogEvent(std::string_view name) {
  // The empty parameter name leaves "params" as an empty object.
  LogEvent(name, std::string_view(), std::string_view());
}

void AnalyticsClient::LogEvent(std::string_view name, std::string_view parameterName, std::string_view parameterValue) {
  if (name.empty()) {
    impl_->Diagnose(LogLevel::Warning, "event without a name dropped");
    return;
  }
  Line params = Line::object();
  if (!parameterName.empty()) params[std::string(parameterName)] = std::string(parameterValue);
  std::string line = Format(name, std::move(params));
  // Locked only after formatting, so callers do not wait for each other's JSON work. Lines from
  // different threads may therefore land slightly out of "time" order.
  std::lock_guard lock(impl_->sinkMutex);
  impl_->Write(std::move(line));
}

void AnalyticsClient::LogIntegerEvent(std::string_view name, std::string_view parameterName,
                                      std::int64_t parameterValue) {
  if (name.empty()) {
    impl_->Diagnose(LogLevel::Warning, "event without a name dropped");
    return;
  }
  Line params = Line::object();
  // Stored as a number, so 5 is written as 5 and not as "5".
  if (!parameterName.empty()) params[std::string(parameterName)] = parameterValue;
  std::string line = Format(name, std::move(params));
  std::lock_guard lock(impl_->sinkMutex);
  impl_->Write(std::move(line));
}

std::vector<std::string> AnalyticsClient::Events() const {
  std::lock_guard lock(impl_->sinkMutex);
  // Returns copies made under the lock, so later events do not change the caller's list.
  return {impl_->memory.begin(), impl_->memory.end()};
}

bool AnalyticsClient::IsWritingToFile() const {
  std::lock_guard lock(impl_->sinkMutex);
  return impl_->file != nullptr;
}

}  // namespace bl
