// Renders the reference screens with the game binary in a private X server and compares each
// with its picture in tests/reference, so that a change which breaks the look is noticed. With
// BL_UPDATE_REFERENCE=1 (scripts/update-reference-shots) the fresh pictures become the references.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ImageCompare.h"
#include "tests/support/TestDisplay.h"

namespace {

namespace fs = std::filesystem;
using bl::test::Image;

struct Shot {
  std::string name;
  std::vector<std::string> flags;
  std::string problem;  // the list could not be read
};

void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.name; }

std::vector<Shot> ReadShotList() {
  const fs::path list = fs::path(BL_REFERENCE_DIR) / "shots.txt";
  std::ifstream in(list);
  if (!in) return {Shot{"missing_list", {}, "cannot read " + list.string()}};
  std::vector<Shot> shots;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Shot s;
    if (!(words >> s.name) || s.name[0] == '#') continue;
    for (std::string w; words >> w;) s.flags.push_back(w);
    shots.push_back(std::move(s));
  }
  if (shots.empty()) return {Shot{"empty_list", {}, list.string() + " names no screenshot"}};
  return shots;
}

bool Updating() {
  const char* v = std::getenv("BL_UPDATE_REFERENCE");
  return v && *v && std::string(v) != "0";
}

// Runs the game with `args`, its output into `log`; the exit code, or -1 when it crashed or was
// killed for running past `limit`.
int RunGame(const std::vector<std::string>& args, const fs::path& log, std::chrono::seconds limit) {
  std::vector<char*> argv;
  std::string binary = BL_GAME_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (FILE* f = std::fopen(log.c_str(), "w")) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    // Leak checks stay on under a sanitizer: the game keeps its libraries loaded there
    // (app/KeepLibrariesLoaded.cpp), so a windowed run that leaks nothing of its own exits 0,
    // without the suppression file of the test run, as a player's run would be.
    unsetenv("LSAN_OPTIONS");
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReferenceShots : public ::testing::TestWithParam<Shot> {};

TEST_P(ReferenceShots, LookLikeTheReference) {
  const Shot& shot = GetParam();
  ASSERT_TRUE(shot.problem.empty()) << shot.problem;
  BL_REQUIRE_DISPLAY();
  const fs::path out = BL_REFERENCE_OUT;
  fs::create_directories(out);
  const fs::path fresh = out / (shot.name + ".png"), diff = out / (shot.name + ".diff.png"),
                 log = out / (shot.name + ".log"), reference = fs::path(BL_REFERENCE_DIR) / (shot.name + ".png");
  std::error_code ec;
  fs::remove(fresh, ec);
  fs::remove(diff, ec);

  std::vector<std::string> args = shot.flags;
  // Portrait 540 x 960 unless the line names its own window.
  if (std::find(args.begin(), args.end(), "--width") == args.end()) args.insert(args.end(), {"--width", "540"});
  if (std::find(args.begin(), args.end(), "--height") == args.end()) args.insert(args.end(), {"--height", "960"});
  args.insert(args.end(), {"--screenshot", fresh.string()});
  const int code = RunGame(args, log, std::chrono::seconds(240));
  ASSERT_EQ(code, 0) << "the game failed to render " << shot.name << "; its output (" << log << "):\n" << ReadAll(log);
  Image actual;
  std::string error;
  ASSERT_TRUE(bl::test::ReadPng(fresh, actual, error)) << error;

  if (Updating()) {
    ASSERT_TRUE(bl::test::WritePng(reference, actual, error)) << error;
    std::printf("updated %s\n", reference.c_str());
    return;
  }
  Image expected;
  ASSERT_TRUE(fs::exists(reference)) << "no reference picture " << reference
                                     << "; make the references with scripts/update-reference-shots (new picture: "
                                     << fresh << ")";
  ASSERT_TRUE(bl::test::ReadPng(reference, expected, error)) << error;
  const bl::test::Tolerance tolerance;
  const bl::test::Difference d = bl::test::Compare(expected, actual, tolerance.pixelThreshold);
  std::printf("%s: %s\n", shot.name.c_str(), d.Describe(tolerance).c_str());
  if (d.Within(tolerance)) return;
  if (d.sizeMatches) bl::test::WritePng(diff, bl::test::DiffImage(expected, actual, tolerance.pixelThreshold), error);
  ADD_FAILURE() << shot.name << " no longer looks like " << reference << ": " << d.Describe(tolerance)
                << "\n  new picture: " << fresh << (d.sizeMatches ? "\n  difference (off pixels in red): " : "")
                << (d.sizeMatches ? diff.string() : std::string())
                << "\n  if the new look is meant, run scripts/update-reference-shots and commit tests/reference";
}

INSTANTIATE_TEST_SUITE_P(Portrait, ReferenceShots, ::testing::ValuesIn(ReadShotList()),
                         [](const ::testing::TestParamInfo<Shot>& info) { return info.param.name; });

}  // namespace
