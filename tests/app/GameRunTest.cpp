#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "app/Game.h"
#include "content/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/HUDPage.h"
#include "game/ui/SaveLostDialog.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SaveLocation.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Owns a fresh temporary directory and deletes it with its contents on destruction. The path stays
// empty if creation fails, and then nothing is removed.
class SaveDir {
 public:
  SaveDir() {
    std::string pattern = (fs::temp_directory_path() / "bl-game-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~SaveDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixed seed makes the runs repeatable; hasSeed marks it as given.
Options Headless(const fs::path& saveDir, int frames) {
  Options o;
  o.headless = true;
  o.frames = frames;
  o.saveDir = saveDir.string();
  o.seed = 7;
  o.hasSeed = true;
  return o;
}

// How long a child run of the game may take before it is taken for hung: a few seconds
// normally, much longer under a sanitizer on a loaded machine, never forever.
constexpr auto kChildLimit = std::chrono::seconds(120);

// Waits for child `pid`, collecting what it writes to `fd` (closed here; -1 for none), for at
// most `limit`. A child still running then is killed and the wait reported as a failure.
struct ChildResult {
  int status = -1;  // exit code; -1 when it did not exit normally
  std::string report;
};
// Works in two phases under one deadline: it drains the pipe until end of file, then polls for the
// exit. With fd -1 the first phase is skipped.
ChildResult AwaitChild(pid_t pid, int fd, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  auto msLeft = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 because poll takes a negative timeout as an endless wait.
    return left > 0 ? static_cast<int>(left) : 0;
  };
  ChildResult result;
  while (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, msLeft());
    if (ready < 0 && errno == EINTR) continue;
    // On a timeout or poll error the child is not yet given up; the wait below still asks for its
    // status at least once.
    if (ready <= 0) break;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.report.append(buffer, static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && msLeft() > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // After the kill the blocking waitpid reaps the child. The status stays -1, and the report keeps
  // what had arrived.
  if (done != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "child " << pid << " still running after " << limit.count() << " ms: killed";
    return result;
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs `body` in a child process (a separate run of the game, with its own engine and its own
// connection to the save file); returns what it wrote to `report` and its exit status.
ChildResult InChild(const std::function<int(std::string& report)>& body,
                    std::chrono::milliseconds limit = kChildLimit) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  // The child works on a copy of memory, so what the body changes through its captures is lost to
  // the parent. Only the report and the exit code come back.
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    const int code = body(report);
    // The report is sent in one go after the body returns, so a child that hangs inside it
    // delivers nothing. Code 99 marks a failed write.
    if (write(fds[1], report.data(), report.size()) < 0) _exit(99);
    close(fds[1]);
    // _exit keeps the forked copy from running the test program's exit handlers and static
    // destructors.
    _exit(code);
  }
  // The parent's copy of the write end must be closed before waiting, or end of file would never
  // arrive.
  close(fds[1]);
  return AwaitChild(pid, fds[0], limit);
}

TEST(GameRun, AChildThatHangsIsKilledAtTheLimit) {
  const auto start = std::chrono::steady_clock::now();
  ChildResult hung;
  // The macro catches the failure that AwaitChild adds and passes only if there is exactly one and
  // it contains this text. So the kill is expected here, not reported.
  EXPECT_NONFATAL_FAILURE(hung = InChild(
                              [](std::string&) {
                                // pause returns after a handled signal, so the loop is what keeps
                                // the child hanging.
                                for (;;) pause();
                                return 0;
                              },
                              std::chrono::milliseconds(200)),
                          "still running after 200 ms: killed");
  EXPECT_EQ(hung.status, -1);
  // The bound lies far above the 200 ms limit to allow for a slow machine, and far below
  // kChildLimit, so it shows that the limit passed in was used.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(GameRun, HeadlessRunOpensTheMenuStartsLevelOneAndSpawns) {
  SaveDir dir;
  bool checked = false;
  const int code = RunHeadless(Headless(dir.path(), 1200), {}, [&](Game& game) {
    // Set before the checks, because a failing ASSERT returns from this lambda only. The test
    // below can then tell a callback that never ran from one that failed.
    checked = true;
    EXPECT_GT(game.MenuUpFrame(), 0);
    EXPECT_TRUE(game.StartPressed());
    ASSERT_TRUE(UI_Manager::instance);
    EXPECT_EQ(UI_Manager::instance->TopPage(), UI_Manager::instance->hud.Get()) << "the press entered the level";
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(GameManager::instance->gameObject().scene()->name(), "Level01");
    EXPECT_GE(GameManager::instance->EnemiesSpawnedCount(), 1);
    EXPECT_EQ(game.engine().SceneCount(), 2);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(checked);
  const std::string analytics = ReadAll(dir.path() / "analytics.jsonl");
  EXPECT_NE(analytics.find(R"("event":"Level_Start","params":{"Level_Start":"Level 1"})"), std::string::npos) << analytics;
}

TEST(GameRun, CoinsAndLevelPersistAcrossTwoRunsOfTheGame) {
  SaveDir dir;
  const ChildResult first = InChild([&](std::string& report) {
    return RunHeadless(Headless(dir.path(), 10), [&](Game& game) {
      game.onMenuUp = [&](Game&) {
        SaveOrLoadManager::instance->Coins(1234);
        SaveOrLoadManager::instance->CurrentLevel(3);
        report = "written";
      };
    });
  });
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(first.report, "written");

  const ChildResult second = InChild([&](std::string& report) {
    return RunHeadless(Headless(dir.path(), 10), {}, [&](Game&) {
      report = "coins=" + std::to_string(SaveOrLoadManager::instance->Coins()) +
               " level=" + std::to_string(SaveOrLoadManager::instance->CurrentLevel()) +
               " scene=" + (GameManager::instance ? GameManager::instance->gameObject().scene()->name() : "none");
      if (SaveLostDialog::instance && SaveLostDialog::instance->gameObject().activeInHierarchy())
        report += " (the damaged-save dialog opened over a good save)";
    });
  });
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.report, "coins=1234 level=3 scene=Level01") << "level 3 plays catalogue entry 3, the meadow again";
}

// A saved level at the top (the largest whose shown number is still an int): the bot plays it,
// the HUD and the level reports name it, and the save stays there instead of wrapping negative.
// Under UBSan (scripts/test --sanitize) an overflow anywhere on the way ends the child.
TEST(GameRun, TheBotPlaysTheTopLevelWithoutWrapping) {
  SaveDir dir;
  {
    bl::KeyValueStore store = bl::KeyValueStore::Open(bl::SaveLocation::Resolve(dir.path()).SaveFile());
    ASSERT_TRUE(store.SetInt(SaveOrLoadManager::Key("CURRENT_LEVEL"), SaveOrLoadManager::kMaxLevel));
  }
  Options options = Headless(dir.path(), 60 * 60 * 30);
  options.autoplay = true;
  options.levels = 1;
  const ChildResult run = InChild([&](std::string& report) {
    return RunHeadless(options, {}, [&](Game&) {
      HUDPage* hud = HUDPage::instance.Get();
      report = "level=" + std::to_string(SaveOrLoadManager::instance->CurrentLevel()) +
               " hud=" + (hud && hud->LevelText() ? hud->LevelText()->text : "none");
    });
  });
  ASSERT_EQ(run.status, 0) << run.report;
  EXPECT_EQ(run.report, "level=2147483646 hud=LEVEL 2147483647");
  const std::string analytics = ReadAll(dir.path() / "analytics.jsonl");
  EXPECT_NE(analytics.find("Level 2147483647"), std::string::npos) << analytics;
  EXPECT_EQ(analytics.find("Level -"), std::string::npos) << analytics;
}

TEST(GameRun, ACorruptSaveIsMovedAsideAndAFreshOneStarts) {
  SaveDir dir;
  const std::string garbage = "this is not a database \x01\x02\x03 at all, just bytes";
  std::ofstream(dir.path() / "save.db", std::ios::binary) << garbage;

  bl::LogCapture log;
  int coins = -99, level = -99;
  std::string told;
  const int code = RunHeadless(Headless(dir.path(), 5), {}, [&](Game&) {
    coins = SaveOrLoadManager::instance->Coins();
    level = SaveOrLoadManager::instance->CurrentLevel();
    EXPECT_TRUE(GameServices::Get().saveStore.IsPersistent());
    ASSERT_TRUE(SaveLostDialog::instance);
    EXPECT_TRUE(SaveLostDialog::instance->gameObject().activeInHierarchy()) << "the player was not told";
    if (const bl::Text* text = SaveLostDialog::instance->MessageText()) told = text->text;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(coins, 0) << "a fresh save: the coin bar set the missing total to 0";
  EXPECT_EQ(level, 0);
  EXPECT_GE(log.Count("corrupt", bl::LogLevel::Warning), 1);

  int asideCount = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("save.db.corrupt-", 0) != 0) continue;
    ++asideCount;
    EXPECT_EQ(ReadAll(e.path()), garbage) << "moved aside whole, nothing deleted";
    EXPECT_NE(told.find(name), std::string::npos) << "the dialog does not name the kept file: " << told;
    EXPECT_NE(told.find("coins"), std::string::npos) << "the dialog does not say what was lost: " << told;
  }
  EXPECT_EQ(asideCount, 1);
  EXPECT_TRUE(fs::exists(dir.path() / "save.db"));
  EXPECT_NE(ReadAll(dir.path() / "save.db"), garbage);
}

TEST(GameRun, ABadCatalogueStopsStartUpWithAMessageNamingFileEntryAndProblem) {
  SaveDir dir;
  const fs::path data = dir.path() / "data";
  fs::copy(content::FindDataFolder(), data);
  const fs::path bad = data / "levels.json";
  std::ofstream(bad) << R"({"levels": [{"sceneName": "Level01", "enemiesTemplates": [], "monsterCount": 5,
      "spawnMinDelay": 1, "spawnMaxDelay": 2, "minWallDummyCount": 0, "maxWallDummyCount": 0}]})";
  Options options = Headless(dir.path(), 10);
  options.dataDir = data.string();
  {  // one engine at a time: this game goes before RunHeadless makes its own
    Game game(options);
    EXPECT_FALSE(game.Start());
    for (const std::string& part : {bad.string(), std::string("level 1 (\"Level01\")"), std::string("monsterCount is 5")})
      EXPECT_NE(game.Error().find(part), std::string::npos) << game.Error();
    EXPECT_EQ(game.engine().SceneCount(), 0) << "nothing starts";
  }

  EXPECT_EQ(RunHeadless(options), 1);
}

TEST(GameRun, TheBinaryRunsHeadlessAndExitsZero) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path binary = self.parent_path().parent_path() / "app" / "breachline";
  if (ec || !fs::exists(binary)) GTEST_SKIP() << "no breachline binary beside this build";
  SaveDir dir;
  const std::string saveDir = dir.path().string();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child's output is discarded, since this test judges only the exit code and the analytics
    // file.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    // execl finds the end of its arguments by a null pointer, and the cast makes sure that a
    // pointer is passed through the variadic call.
    execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "2000", "--seed", "3", "--save-dir",
          saveDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // No pipe is attached, hence -1: only the exit is awaited.
  EXPECT_EQ(AwaitChild(pid, -1, kChildLimit).status, 0);
  EXPECT_NE(ReadAll(dir.path() / "analytics.jsonl").find("Level_Start"), std::string::npos);
}

// A player without a display (scripts/play over ssh) reads why and what to do, once.
TEST(GameRun, WithoutADisplayTheBinarySaysWhyOnceAndFails) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path binary = self.parent_path().parent_path() / "app" / "breachline";
  if (ec || !fs::exists(binary)) GTEST_SKIP() << "no breachline binary beside this build";
  SaveDir dir;
  const std::string saveDir = dir.path().string();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    execl(binary.c_str(), binary.c_str(), "--frames", "5", "--save-dir", saveDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  const ChildResult run = AwaitChild(pid, fds[0], kChildLimit);
  EXPECT_EQ(run.status, 1);
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = run.report.find(what); at != std::string::npos; at = run.report.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("window"), 1) << run.report;
  EXPECT_EQ(count("no display"), 1) << run.report;
  EXPECT_EQ(count("--headless"), 1) << run.report;
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(GameRun, AudioOutRecordsWhatAPlayerWouldHearAsAFloatWav) {
  SaveDir dir;
  Options options = Headless(dir.path(), 120);
  options.audioOut = (dir.path() / "heard.wav").string();
  ASSERT_EQ(RunHeadless(options), 0);
  const std::string wav = ReadAll(options.audioOut);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav[20], 3) << "IEEE float samples";
  EXPECT_EQ(wav.size(), 44u + 120u * 735u * 2u * 4u) << "two seconds of 44.1 kHz stereo, frame by frame";
  float loudest = 0;
  for (size_t i = 44; i + 4 <= wav.size(); i += 4) {
    float v;
    std::memcpy(&v, wav.data() + i, 4);
    loudest = std::max(loudest, std::abs(v));
  }
  EXPECT_GT(loudest, 0.01f) << "the menu's music is in it";

  options.audioOut = (dir.path() / "no such folder" / "heard.wav").string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunHeadless(options), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no such folder"), std::string::npos) << "names the file";
}

}  // namespace
}  // namespace app
