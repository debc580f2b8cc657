#pragma once
// The diagnostic log. Lines read "LEVEL [TAG] message". Safe to call from any thread (the
// analytics client logs from its worker). Tests swap the sink with LogCapture. A line below the
// minimum level costs one comparison: its arguments are not formatted.
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string tag;
  std::string message;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  template <class... Args>
  static void Debug(std::string_view tag, const Args&... args) { Format(LogLevel::Debug, tag, args...); }
  template <class... Args>
  static void Info(std::string_view tag, const Args&... args) { Format(LogLevel::Info, tag, args...); }
  template <class... Args>
  static void Warning(std::string_view tag, const Args&... args) { Format(LogLevel::Warning, tag, args...); }
  template <class... Args>
  static void Error(std::string_view tag, const Args&... args) { Format(LogLevel::Error, tag, args...); }

  // Whether a line of this level reaches the sink.
  static bool IsEnabled(LogLevel level);

  static void Write(LogLevel level, std::string_view tag, std::string message);
  // Lines below this level are dropped before reaching the sink (default: Info).
  static void SetMinimumLevel(LogLevel level);
  // Replaces the sink (default: stderr); returns the previous one. An empty sink restores stderr.
  static Sink SetSink(Sink sink);
  static const char* LevelName(LogLevel level);

 private:
  template <class... Args>
  static void Format(LogLevel level, std::string_view tag, const Args&... args) {
    if (!IsEnabled(level)) return;
    std::ostringstream out;
    (out << ... << args);
    Write(level, tag, out.str());
  }
};

// Collects every log line while alive (all levels) instead of printing them.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Number of captured lines whose message contains `text` (and whose level is at least `min`).
  int Count(std::string_view text, LogLevel min = LogLevel::Debug) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  Log::Sink previous_;
  LogLevel previousLevel_;
};

}  // namespace bl
