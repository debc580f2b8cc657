// The binary with --autoplay plays real levels headless around the menu loop and stops after
// --levels N, one line per finished level.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  int status = -1;  // exit code; -1 when it did not exit normally or was killed
  std::string out, err;
};

// Runs the breachline binary with `args`, collecting stdout and stderr, killing it after `limit`.
ChildRun RunBinary(const fs::path& binary, const std::vector<std::string>& args, std::chrono::seconds limit) {
  // One pipe per stream keeps stdout and stderr apart, so a test can demand an exact stdout and
  // still search stderr for a message.
  int out[2], err[2];
  ChildRun run;
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // Once descriptors 1 and 2 are copies, the originals go. The child then holds its write ends
    // only there, and its exit brings end of file to the parent.
    close(out[0]), close(err[0]), close(out[1]), close(err[1]);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and stdio buffers that
    // fork copied from the test process.
    _exit(127);
  }
  // While the parent still held a write end, read would never return 0 and the loop below would
  // last until the deadline.
  close(out[1]), close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Both pipes are polled together, because a child blocked on one full pipe would never finish if
  // the parent waited on the other.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    // Worked out afresh on each pass, so reading and waiting share one deadline. The cast
    // truncates: less than a millisecond left counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP can come without POLLIN when the writer is gone, and that pipe still has to be
      // read to see its end. A closed entry has fd -1, which poll ignores.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // A result of 0 or a real error closes this pipe and lowers the open count; EINTR leaves it
      // for the next pass.
      if (n > 0) sinks[i]->append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EINTR) close(fds[i].fd), fds[i].fd = -1, --open;
    }
  }
  // Leaving the loop by timeout or poll error can leave pipes open.
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int status = 0;
  pid_t done = 0;
  // End of file on both pipes does not mean the child has exited, so it is polled for until the
  // same deadline.
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The second waitpid blocks until the killed child is reaped, so no zombie is left. The run
  // keeps its output so far and status -1.
  if (done != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "breachline still running after " << limit.count() << " s: killed";
    return run;
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// "level N: won|lost, C coins; S s, K kills, H/M health, X held, upgrades a b c" (no <regex>: GCC 12
// warns inside it in sanitizer builds).
struct LevelLine {
  bool ok = false;
  int level = 0;
  std::string result;
};
LevelLine ParseLevelLine(const std::string& text) {
  LevelLine line;
  std::istringstream in(text);
  std::string word, result, coins;
  long long count = -1;
  char colon = 0;
  if (!(in >> word) || word != "level" || !(in >> line.level >> colon) || colon != ':') return line;
  if (!(in >> result) || (result != "won," && result != "lost,")) return line;
  if (!(in >> count >> coins) || coins != "coins;" || count < 0) return line;
  double seconds = -1;
  long long kills = -1, held = -1;
  int health = -1, maxHealth = -1;
  char slash = 0;
  std::string s, k, h, x, u;
  if (!(in >> seconds >> s >> kills >> k >> health >> slash >> maxHealth >> h >> held >> x >> u)) return line;
  if (s != "s," || k != "kills," || slash != '/' || h != "health," || x != "held," || u != "upgrades") return line;
  if (seconds < 0 || kills < 0 || health < 0 || health > maxHealth || held < 0) return line;
  for (int level = 0; in >> level;)
    if (level < 0) return line;
  if (!in.eof()) return line;
  line.result = result.substr(0, result.size() - 1);
  line.ok = line.level >= 1;
  return line;
}

class AutoPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    // Two steps up from the test executable lead to the directory that also holds app/breachline.
    binary = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "app" / "breachline";
    if (ec || !fs::exists(binary)) GTEST_SKIP() << "no breachline binary beside this build";
    std::string pattern = (fs::temp_directory_path() / "bl-autoplay-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the new
    // directory.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    saveDir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    if (!saveDir.empty()) fs::remove_all(saveDir, ec);
  }
  ChildRun Play(const std::string& levels, const std::string& frames) {
    return RunBinary(binary,
                     {"--headless", "--autoplay", "--levels", levels, "--seed", "7", "--frames", frames,
                      "--save-dir", saveDir.string()},
                     std::chrono::seconds(280));
  }

  fs::path binary;
  fs::path saveDir;
};

TEST_F(AutoPlayTest, PlaysTwoLevelsAroundTheMenuAndExitsZero) {
  // Two battles of at most four minutes each, with the menus between them.
  const ChildRun run = Play("2", "40000");
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream in(run.out);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // An exact count also shows that nothing but level lines reaches stdout.
  ASSERT_EQ(lines.size(), 2u) << run.out;
  const LevelLine first = ParseLevelLine(lines[0]), second = ParseLevelLine(lines[1]);
  ASSERT_TRUE(first.ok) << lines[0];
  ASSERT_TRUE(second.ok) << lines[1];
  EXPECT_EQ(first.level, 1) << "a fresh save starts at level 1";
  // A win moves on to the next level; a loss retries the same one.
  EXPECT_EQ(second.level, first.result == "won" ? 2 : 1) << run.out;
}

TEST_F(AutoPlayTest, FramesRunningOutBeforeTheLevelsIsAFailureThatSaysSo) {
  const ChildRun run = Play("1", "200");
  // Status 1 is the game's own exit; a failed execv would give 127 and a killed child -1.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--levels 1: only 0 finished in 200 frames"), std::string::npos) << run.err;
}

}  // namespace
