// Repeatable runs: a seed and a rate give the same battle trace (another seed another one), and a
// recorded session, windowed or headless, replays headless to the same save and the same trace.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Game.h"
#include "game/flow/SaveOrLoadManager.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SaveLocation.h"
#include "tests/platform/services/TempDir.h"
#include "tests/support/TestDisplay.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using bl::testing::ReadFile;
using bl::testing::TempDir;

// What a save holds, as one text to compare.
std::string SaveSummary(const fs::path& dir) {
  const bl::KeyValueStore store = bl::KeyValueStore::Open(bl::SaveLocation::Resolve(dir.string()).SaveFile());
  std::string out;
  for (std::string_view tag : {"CURRENT_LEVEL", "COIN", "TUTORIAL_INDEX", "CURRENT_SKIN_TAG"})
    out += std::string(tag) + "=" + std::to_string(store.GetInt(SaveOrLoadManager::Key(tag), -1)) + "\n";
  for (std::string_view tag : {"UPGRADES_LEVELS_TAG", "UNLOCKED_SKINS_TAG"})
    out += std::string(tag) + "=" + store.GetString(SaveOrLoadManager::Key(tag), "-") + "\n";
  return out;
}

Options BotRun(const fs::path& save, unsigned seed, const fs::path& trace) {
  Options o;
  o.headless = true;
  o.autoplay = true;
  o.bot = "careful";
  o.levels = 1;
  o.seed = seed;
  o.hasSeed = true;
  o.saveDir = save.string();
  o.trace = trace.string();
  return o;
}

TEST(Session, ASeedAndARateGiveTheSameTraceAndAnotherSeedOrRateAnother) {
  TempDir dir;
  for (const char* save : {"a", "b", "c", "d"}) fs::create_directories(dir / save);
  ASSERT_EQ(RunHeadless(BotRun(dir / "a", 4, dir / "a.jsonl")), 0);
  ASSERT_EQ(RunHeadless(BotRun(dir / "b", 4, dir / "b.jsonl")), 0);
  ASSERT_EQ(RunHeadless(BotRun(dir / "c", 5, dir / "c.jsonl")), 0);
  Options slow = BotRun(dir / "d", 4, dir / "d.jsonl");
  slow.fps = 30;
  ASSERT_EQ(RunHeadless(slow), 0);
  const std::string a = ReadFile(dir / "a.jsonl");
  for (const char* event : {"\"start\"", "\"spawn\"", "\"hit\"", "\"death\"", "\"coins\"", "\"end\""})
    EXPECT_NE(a.find(std::string("\"event\":") + event), std::string::npos) << event << " in\n" << a.substr(0, 2000);
  EXPECT_EQ(a, ReadFile(dir / "b.jsonl"));
  EXPECT_NE(a, ReadFile(dir / "c.jsonl"));
  EXPECT_NE(a, ReadFile(dir / "d.jsonl")) << "another step is another run";
  EXPECT_EQ(SaveSummary(dir / "a"), SaveSummary(dir / "b"));
}

TEST(Session, AHeadlessBotSessionReplaysToTheSameSaveAndTrace) {
  TempDir dir;
  for (const char* save : {"played", "replayed"}) fs::create_directories(dir / save);
  Options played = BotRun(dir / "played", 8, dir / "played.jsonl");
  played.levels = 2;
  played.record = (dir / "session.jsonl").string();
  ASSERT_EQ(RunHeadless(played), 0);
  Options replay;
  replay.replay = played.record;
  replay.saveDir = (dir / "replayed").string();
  replay.trace = (dir / "replayed.jsonl").string();
  ASSERT_EQ(RunReplay(replay), 0);
  EXPECT_EQ(SaveSummary(dir / "played"), SaveSummary(dir / "replayed"));
  EXPECT_EQ(ReadFile(dir / "played.jsonl"), ReadFile(dir / "replayed.jsonl"));
  EXPECT_NE(SaveSummary(dir / "played").find("COIN="), std::string::npos);
}

TEST(Session, ARecordedWindowedSessionReplaysHeadlessToTheSameSaveAndTrace) {
  BL_REQUIRE_DISPLAY();
  TempDir dir;
  for (const char* save : {"window", "replayed"}) fs::create_directories(dir / save);
  // A bot in a real window on the clock: frame times vary as they do for a player. 900 frames
  // reach the battle and its first kills.
  const std::string command = std::string("'") + BL_GAME_BINARY + "' --bot greedy --seed 3 --frames 900 --width 180 --height 320" +
                              " --no-focus-pause --save-dir '" + (dir / "window").string() + "' --record '" +
                              (dir / "session.jsonl").string() + "' --trace '" + (dir / "window.jsonl").string() +
                              "' > '" + (dir / "window.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "window.log");
  Options replay;
  replay.replay = (dir / "session.jsonl").string();
  replay.saveDir = (dir / "replayed").string();
  replay.trace = (dir / "replayed.jsonl").string();
  ASSERT_EQ(RunReplay(replay), 0);
  const std::string trace = ReadFile(dir / "window.jsonl");
  EXPECT_NE(trace.find("\"event\":\"hit\""), std::string::npos) << "the session reached the battle:\n" << trace;
  EXPECT_EQ(SaveSummary(dir / "window"), SaveSummary(dir / "replayed"));
  EXPECT_EQ(trace, ReadFile(dir / "replayed.jsonl"));
}

// --audio-out in a real window: what the device would have played (the menu, then the battle's
// ambience and shots) is written as a stereo float WAV file when the window closes.
TEST(Session, AWindowedRunWritesWhatAPlayerWouldHear) {
  BL_REQUIRE_DISPLAY();
  TempDir dir;
  const std::string command = std::string("'") + BL_GAME_BINARY + "' --show battle --frames 30 --width 180 --height 320" +
                              " --no-focus-pause --audio-out '" +
                              (dir / "heard.wav").string() + "' > '" + (dir / "window.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "window.log");
  const std::string wav = ReadFile(dir / "heard.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  const size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  uint16_t format = 0, channels = 0;
  std::memcpy(&format, wav.data() + wav.find("fmt ") + 8, 2);
  std::memcpy(&channels, wav.data() + wav.find("fmt ") + 10, 2);
  EXPECT_EQ(format, 3) << "32-bit float";
  EXPECT_EQ(channels, 2);
  const size_t count = (wav.size() - data - 8) / sizeof(float);
  float loudest = 0;
  for (size_t i = 0; i < count; ++i) {
    float v = 0;
    std::memcpy(&v, wav.data() + data + 8 + i * sizeof(float), sizeof(float));
    loudest = std::max(loudest, std::abs(v));
  }
  EXPECT_GT(count, 2u * 44100u * 8u) << "the menu and the battle's first eight seconds, at least";
  EXPECT_GT(loudest, 0.01f) << "something was heard";
  EXPECT_LE(loudest, 1.f);
}

TEST(Session, ABrokenRecordingIsRefusedNamingTheLine) {
  TempDir dir;
  struct Case {
    std::string text, says;
  };
  const Case cases[] = {
      {"", "line 0: empty file"},
      {"{\"dt\":0.01}\n", "line 1: not a recorded session"},
      {"{\"session\":1,\"seed\":2}\n{\"dt\":5}\n", "line 2: dt must be"},
      {"{\"session\":1,\"seed\":2}\n{\"dt\":0.01}\n{\"dt\":0.01,\"pointers\":[[7,0,1,1]]}\n", "line 3: pointer type"},
      {"{\"session\":1,\"seed\":2}\nnot json\n", "line 2: not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(dir / "bad.jsonl") << c.text;
    const Session s = ReadSession((dir / "bad.jsonl").string());
    EXPECT_NE(s.error.find(c.says), std::string::npos) << s.error;
    EXPECT_TRUE(s.frames.empty());
  }
  EXPECT_NE(ReadSession((dir / "none.jsonl").string()).error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace app
