// The kill test: the bot plays headless on one save, SIGKILL lands at a random moment, and every
// value whose write had returned before the kill must be in the save afterwards, which must open
// without being taken for corrupt. Then the game starts again on the same save, and so on.
//
// The game logs each save write (--commit-log): "B seq op key value" before it starts, "C seq"
// once committed. A write begun but not committed at the kill may or may not have landed; the
// save must then hold either the old value or the new one.
//
//   kill_test --binary BUILD/app/breachline [--kills N] [--seed S] [--max-ms M] [--keep DIR]
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SaveLocation.h"

namespace {

namespace fs = std::filesystem;

struct Write {
  char op = 0;        // i, b, f, s, or d for a removal
  std::string value;  // as logged
};

std::string Unhex(const std::string& hex) {
  std::string bytes;
  if (hex == "-") return bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string HexFloat(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// Whether the store holds exactly `w` under `key`.
bool Holds(const bl::KeyValueStore& store, const std::string& key, const Write& w) {
  if (w.op == 'd') return !store.HasKey(key);
  if (!store.HasKey(key)) return false;
  switch (w.op) {
    case 'i': return std::to_string(store.GetInt(key, 0)) == w.value && store.GetInt(key, 1) == store.GetInt(key, 0);
    case 'b': return (store.GetBool(key, false) ? "1" : "0") == w.value && store.GetBool(key, true) == store.GetBool(key, false);
    case 'f': return HexFloat(store.GetFloat(key, 0.f)) == w.value;
    case 's': return store.GetString(key, "\x01") == Unhex(w.value);
  }
  return false;
}

std::string Describe(const bl::KeyValueStore& store, const std::string& key) {
  if (!store.HasKey(key)) return "nothing";
  return "'" + store.GetString(key, std::to_string(store.GetInt(key, 0))) + "'";
}

class Checker {
 public:
  explicit Checker(fs::path log) : log_(std::move(log)) {}

  // Reads the lines the last run added; a torn last line was not logged.
  void ReadNewLines() {
    std::ifstream in(log_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) Line(text.substr(start, end - start));
    offset_ += start;
  }

  // Compares the save with what was committed; resolves the write in flight at the kill.
  // Returns the problems found.
  std::vector<std::string> Check(const bl::KeyValueStore& store) {
    std::vector<std::string> problems;
    for (const auto& [key, w] : committed_) {
      ++checked;
      if (Holds(store, key, w)) continue;
      if (pending_ && pending_->first == key && Holds(store, key, pending_->second)) continue;
      problems.push_back("key '" + key + "': committed " + std::string(1, w.op) + " " + w.value + ", the save holds " +
                         Describe(store, key));
    }
    if (pending_) {
      ++inFlight;
      if (Holds(store, pending_->first, pending_->second)) {
        ++landed;
        committed_[pending_->first] = pending_->second;
      } else if (!committed_.count(pending_->first) && store.HasKey(pending_->first)) {
        problems.push_back("key '" + pending_->first + "': never committed, yet the save holds " +
                           Describe(store, pending_->first));
      }
      pending_.reset();
      pendingSeq_ = 0;
    }
    return problems;
  }

  size_t Keys() const { return committed_.size(); }
  long long commits = 0, failures = 0, checked = 0, inFlight = 0, landed = 0;

 private:
  void Line(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    unsigned long long seq = 0;
    in >> kind;
    if (kind == "R") {
      pending_.reset();
      return;
    }
    in >> seq;
    if (kind == "B") {
      std::string op, key, value;
      in >> op >> key >> value;
      pending_ = std::make_pair(Unhex(key), Write{op.empty() ? '?' : op[0], value});
      pendingSeq_ = seq;
    } else if ((kind == "C" || kind == "F") && pending_ && seq == pendingSeq_) {
      if (kind == "C") committed_[pending_->first] = pending_->second, ++commits;
      else ++failures;
      pending_.reset();
    }
  }

  fs::path log_;
  size_t offset_ = 0;
  std::map<std::string, Write> committed_;
  std::optional<std::pair<std::string, Write>> pending_;
  unsigned long long pendingSeq_ = 0;
};

struct Args {
  fs::path binary, keep;
  int kills = 25;
  int maxMs = 1500;
  unsigned seed = 1;
};

bool ParseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (flag == "--binary") a.binary = v;
    else if (flag == "--kills") a.kills = std::stoi(v);
    else if (flag == "--max-ms") a.maxMs = std::stoi(v);
    else if (flag == "--seed") a.seed = static_cast<unsigned>(std::stoul(v));
    else if (flag == "--keep") a.keep = v;
    else return false;
  }
  return !a.binary.empty() && a.kills > 0 && a.maxMs > 0;
}

// Starts the game; its output goes to `output`.
pid_t StartGame(const Args& a, const fs::path& saveDir, const fs::path& log, const fs::path& output, unsigned seed) {
  const std::vector<std::string> args = {a.binary.string(), "--headless", "--autoplay", "--levels", "100000", "--seed",
                                         std::to_string(seed), "--save-dir", saveDir.string(), "--commit-log", log.string()};
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) dup2(fd, STDOUT_FILENO), dup2(fd, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Returns once the log's last line is a write's start ("B ..."), the game ended, or 300 ms passed.
void AwaitWriteStart(const fs::path& log, pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  std::error_code ec;
  uintmax_t seen = fs::file_size(log, ec);
  while (std::chrono::steady_clock::now() < until && waitpid(pid, nullptr, WNOHANG) == 0) {
    const uintmax_t size = fs::file_size(log, ec);
    if (!ec && size != seen) {
      seen = size;
      std::ifstream in(log, std::ios::binary);
      const std::streamoff back = static_cast<std::streamoff>(std::min<uintmax_t>(size, 512));
      in.seekg(-back, std::ios::end);
      std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t start = tail.rfind('\n', tail.size() >= 2 ? tail.size() - 2 : 0);
      if (tail.compare(start == std::string::npos ? 0 : start + 1, 2, "B ") == 0) return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!ParseArgs(argc, argv, a)) {
    std::fprintf(stderr, "usage: kill_test --binary BREACHLINE [--kills N] [--seed S] [--max-ms M] [--keep DIR]\n");
    return 2;
  }
  fs::path dir = a.keep;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "bl-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    dir = pattern;
  }
  fs::create_directories(dir / "save");
  const fs::path saveFile = bl::SaveLocation::Resolve(dir / "save").SaveFile();
  const fs::path log = dir / "commits.log", output = dir / "game.out";
  bl::Log::SetMinimumLevel(bl::LogLevel::Error);  // the checker's own store: only real trouble

  std::mt19937 random(a.seed);
  std::uniform_int_distribution<int> delay(0, a.maxMs);
  Checker checker(log);
  int failed = 0;
  long long killedAfterMs = 0;
  int kills = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int k = 0; k < a.kills && failed == 0; ++k) {
    const int ms = delay(random);
    const pid_t pid = StartGame(a, dir / "save", log, output, a.seed * 100003u + static_cast<unsigned>(k));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Every other kill is aimed: it waits (a little) for a write to begin, so that some kills
    // land while one is in flight, which a kill at a random moment rarely does.
    if (k % 2 == 1) AwaitWriteStart(log, pid);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "kill %d: the game ended by itself (status %d) before the kill:\n%s\n", k, status,
                   ReadAll(output).c_str());
      ++failed;
      break;
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    killedAfterMs += ms;
    ++kills;
    checker.ReadNewLines();
    bl::KeyValueStore store = bl::KeyValueStore::Open(saveFile);
    if (!store.MovedAsidePath().empty() || !store.IsPersistent()) {
      std::fprintf(stderr, "kill %d after %d ms: the save did not open cleanly (moved to '%s')\n", k, ms,
                   store.MovedAsidePath().c_str());
      ++failed;
      break;
    }
    for (const std::string& problem : checker.Check(store)) {
      std::fprintf(stderr, "kill %d after %d ms: %s\n", k, ms, problem.c_str());
      ++failed;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("kill test: %d kills (mean %.0f ms after start), %lld writes committed, %lld checks of %zu keys, "
              "%lld writes in flight at a kill (%lld of them landed), %lld failed writes, %.1f s\n",
              kills, kills ? static_cast<double>(killedAfterMs) / kills : 0.0, checker.commits, checker.checked,
              checker.Keys(), checker.inFlight, checker.landed, checker.failures, seconds);
  std::printf("%d passed, %d failed\n", failed ? 0 : 1, failed ? 1 : 0);
  std::error_code ec;
  if (a.keep.empty() && failed == 0) fs::remove_all(dir, ec);
  else std::fprintf(stderr, "kill test: files kept in %s\n", dir.c_str());
  return failed ? 1 : 0;
}
