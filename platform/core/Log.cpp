/*
 * Sends log lines that pass the minimum level to one process-wide sink, or to stderr when none is
 * set. The level is read without locking, but the sink runs with the state mutex held, so calls to
 * it do not overlap. A sink must therefore not log an enabled line or replace the sink itself, as
 * the mutex is not recursive.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>

namespace bl {

namespace {
struct LogState {
  std::mutex mutex;
  Log::Sink sink;
  std::atomic<LogLevel> minimum{LogLevel::Info};  // read without the lock, before formatting
};
LogState& State() {
  static LogState state;
  return state;
}
void WriteToStderr(const LogLine& line) {
  std::fprintf(stderr, "%s [%s] %s\n", Log::LevelName(line.level), line.tag.c_str(), line.message.c_str());
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
  }
  return "?";
}

bool Log::IsEnabled(LogLevel level) { return level >= State().minimum.load(std::memory_order_relaxed); }

void Log::Write(LogLevel level, std::string_view tag, std::string message) {
  if (!IsEnabled(level)) return;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  LogLine line{level, std::string(tag), std::move(message)};
  if (s.sink) s.sink(line);
  else WriteToStderr(line);
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  Sink previous = std::move(State().sink);
  State().sink = std::move(sink);
  return previous;
}

LogCapture::LogCapture() {
  {
    // This scope must end before SetSink, which takes the same mutex.
    std::lock_guard lock(State().mutex);
    previousLevel_ = State().minimum;
    State().minimum = LogLevel::Debug;
  }
  previous_ = Log::SetSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() {
  // SetSink waits for a running sink call to finish, so none touches the members once they are
  // destroyed. Nested captures must end in reverse order, or an outer one's sink is put back after
  // its object is gone.
  Log::SetSink(std::move(previous_));
  std::lock_guard lock(State().mutex);
  State().minimum = previousLevel_;
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(std::string_view text, LogLevel min) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  // An empty text is found in every message, so it counts by level alone.
  for (const LogLine& l : lines_)
    if (l.level >= min && l.message.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace bl
