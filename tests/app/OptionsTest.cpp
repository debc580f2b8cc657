#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include "app/Options.h"

namespace app {
namespace {

// --autoplay is in the list because --levels is refused without it. "-data" shows that a value may
// begin with a single dash, while one that looks like a "--" flag is refused.
TEST(Options, ParsesFlagsAndValues) {
  auto r = ParseOptions({"--frames", "600", "--seed", "42", "--save-dir", "/tmp/x y", "--autoplay", "--levels", "3",
                         "--screenshot", "a.png", "--no-focus-pause", "--data-dir", "-data", "--version"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.frames, 600);
  // hasSeed tells a seed that was given from one left at its default.
  EXPECT_TRUE(r.options.hasSeed);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.saveDir, "/tmp/x y");
  EXPECT_EQ(r.options.levels, 3);
  EXPECT_EQ(r.options.screenshot, "a.png");
  EXPECT_FALSE(r.options.focusPause);
  EXPECT_EQ(r.options.dataDir, "-data");
  EXPECT_TRUE(r.options.version);
}

TEST(Options, BotsAndTheirRunFlags) {
  auto r = ParseOptions({"--headless", "--bot", "careful", "--no-buy", "--to-level", "12", "--give-up", "5", "--fps",
                         "30", "--trace", "t.jsonl", "--record", "r.jsonl"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.autoplay) << "a bot plays as --autoplay did";
  EXPECT_EQ(r.options.bot, "careful");
  EXPECT_FALSE(r.options.buy);
  EXPECT_EQ(r.options.toLevel, 12);
  EXPECT_EQ(r.options.giveUp, 5);
  EXPECT_EQ(r.options.fps, 30);
  EXPECT_EQ(r.options.trace, "t.jsonl");
  EXPECT_EQ(r.options.record, "r.jsonl");
  EXPECT_EQ(ParseOptions({"--autoplay"}).options.bot, "greedy") << "--autoplay is the greedy bot";
  EXPECT_EQ(ParseOptions({"--replay", "r.jsonl", "--trace", "t"}).error, "");
}

TEST(Options, ShowTakesAScreenAndALevel) {
  auto r = ParseOptions({"--show", "win", "--level", "3", "--screenshot", "w.png", "--frames", "90", "--left-handed",
                         "--ui-size", "125"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.show, "win");
  EXPECT_EQ(r.options.level, 3);
  EXPECT_TRUE(r.options.leftHanded);
  EXPECT_EQ(r.options.uiSize, 125);
  EXPECT_NE(Usage().find("settings, warning"), std::string::npos) << "the usage lists the screens";
}

TEST(Options, SeedTakesEveryUnsigned32BitValue) {
  auto r = ParseOptions({"--seed", "4294967295"});
  ASSERT_EQ(r.error, "");
  // 4294967295 is 2^32 - 1, the largest value 32 bits hold; one more must be refused and not wrap
  // round to 0.
  EXPECT_EQ(r.options.seed, 4294967295u);
  EXPECT_NE(ParseOptions({"--seed", "4294967296"}).error.find("--seed"), std::string::npos);
}

// The seed's range is the full unsigned 32 bits, also where `long` has only 32.
TEST(Options, SeedTakesTheWholeUnsignedRange) {
  auto top = ParseOptions({"--seed", "4294967295"});
  ASSERT_EQ(top.error, "");
  EXPECT_EQ(top.options.seed, 4294967295u);
  auto over = ParseOptions({"--seed", "4294967296"});
  // The message has to name the highest seed allowed, not just the flag.
  EXPECT_NE(over.error.find("4294967295"), std::string::npos) << over.error;
}

TEST(Options, RejectsWhatItDoesNotUnderstand) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  for (const Case& c : std::vector<Case>{
           {{"--bogus"}, "--bogus"},
           {{"--frames"}, "needs a value"},
           {{"--frames", "ten"}, "'ten'"},
           {{"--frames", "-1"}, "--frames"},
           {{"--width", "10"}, "--width"},
           {{"--width", "16384"}, "8192"},
           {{"--height", "8193"}, "--height"},
           // A forgotten value must not swallow the next flag.
           {{"--save-dir", "--headless", "--frames", "5"}, "--save-dir needs a value, not the flag '--headless'"},
           {{"--data-dir", "--headless"}, "--data-dir"},
           {{"--frames", "--headless"}, "--frames"},
           {{"--headless", "--levels", "2"}, "--autoplay"},
           // A screenshot is frame N of a windowed run.
           {{"--frames", "0", "--screenshot", "f.png"}, "--frames"},
           {{"--screenshot", "f.png"}, "--frames"},
           {{"--headless", "--frames", "5", "--screenshot", "f.png"}, "--headless"},
           // --show names a screen, plays on its own fresh save, and --level belongs to it.
           {{"--show", "credits"}, "--show takes one of menu, shop, battle, win, lose, pause, settings, warning, not 'credits'"},
           {{"--show"}, "--show needs a value"},
           {{"--level", "2"}, "--show"},
           {{"--show", "battle", "--level", "0"}, "--level"},
           {{"--show", "menu", "--save-dir", "/tmp/s"}, "drop --save-dir"},
           {{"--headless", "--audio-out"}, "--audio-out needs a value"},
           {{"--show", "menu", "--autoplay"}, "--autoplay"},
           {{"--bot", "lucky"}, "--bot takes one of idle, random, greedy, careful, blast, not 'lucky'"},
           {{"--autoplay", "--bot", "idle"}, "--autoplay is --bot greedy"},
           {{"--no-buy"}, "--no-buy is for bots"},
           {{"--to-level", "3"}, "--to-level is for bots"},
           {{"--bot", "idle", "--give-up", "0"}, "--give-up"},
           {{"--fps", "30"}, "add --headless"},
           {{"--headless", "--fps", "0"}, "--fps takes a whole number from 1"},
           {{"--replay", "r.jsonl", "--bot", "careful"}, "--replay plays the recorded inputs"},
           {{"--replay", "r.jsonl", "--seed", "3"}, "drop --bot, --autoplay, --show, --scene, --level and --seed"},
           {{"--replay", "r.jsonl", "--record", "s.jsonl"}, "cannot be combined"},
           {{"--replay", "r.jsonl", "--fps", "30"}, "drop --fps"},
           {{"--record", "r.jsonl", "--show", "menu"}, "drop --show"},
           {{"--trace"}, "--trace needs a value"},

           // The comfort flags set up the fresh save of --show, within the settings' range.
           {{"--left-handed"}, "add --show"},
           {{"--ui-size", "112"}, "--ui-size sets up the fresh save of --show"},
           {{"--show", "menu", "--ui-size", "130"}, "85 to 125"},
           {{"--show", "menu", "--ui-size", "84"}, "--ui-size"},
           {{"--show", "battle", "--near-wall"}, "--near-wall walks the gunner to a wall before an end page"}}) {
    auto r = ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << testing::PrintToString(c.args) << ": " << r.error;
  }
}

// Every flag the usage lists at the start of its lines, with whether it takes a value
// ("--frames N": an upper-case word follows it).
std::vector<std::pair<std::string, bool>> ListedFlags() {
  std::vector<std::pair<std::string, bool>> flags;
  std::istringstream lines(Usage());
  const auto placeholder = [](const std::string& w) {
    return std::all_of(w.begin(), w.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
  };
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w && (w.rfind("--", 0) == 0 || placeholder(w));) words.push_back(w);
    for (size_t i = 0; i < words.size(); ++i)
      if (words[i].rfind("--", 0) == 0) flags.emplace_back(words[i], i + 1 < words.size() && placeholder(words[i + 1]));
  }
  return flags;
}

// An empty value (an unset shell variable) and a second copy of a flag are mistakes, never the
// default or last-one-wins; for every flag, the ones added later included.
TEST(Options, EveryFlagRefusesAnEmptyValueAndARepeat) {
  const auto flags = ListedFlags();
  ASSERT_GE(flags.size(), 15u) << Usage();
  int withValues = 0;
  for (const auto& [flag, takesValue] : flags) {
    SCOPED_TRACE(flag);
    // A number every number flag takes; a name for the flags that take names.
    const std::string value = flag == "--show" ? "menu" : flag == "--bot" ? "idle" : "100";
    std::vector<std::string> once{flag}, twice{flag};
    if (takesValue) once.push_back(value), twice.push_back(value);
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(ParseOptions(twice).error, flag + " is given twice; give each flag once");
    if (!takesValue) continue;
    ++withValues;
    EXPECT_EQ(ParseOptions({flag, ""}).error, flag + " needs a value, not an empty one");
    EXPECT_EQ(ParseOptions({flag, "", "--headless"}).error, flag + " needs a value, not an empty one");
  }
  EXPECT_GE(withValues, 9);
  EXPECT_EQ(ParseOptions({"--help", "-h"}).error, "-h is given twice; give each flag once");
  // A flag whose folder is optional takes no empty one either; nor does a stray empty argument.
  EXPECT_EQ(ParseOptions({"--check-data", ""}).error, "--check-data needs a value, not an empty one");
  EXPECT_EQ(ParseOptions({"--headless", "--frames", "5", "", "--autoplay"}).error, "argument 4 is empty");
  // Two flags naming one folder are a repeat too, in either order (found by fuzzing).
  EXPECT_EQ(ParseOptions({"--check-data", "a", "--data-dir", "b"}).error, "--check-data DIR and --data-dir name two folders; give one");
  EXPECT_EQ(ParseOptions({"--data-dir", "b", "--check-data", "a"}).error, "--check-data DIR and --data-dir name two folders; give one");
  EXPECT_EQ(ParseOptions({"--check-data", "-h", "-h"}).error, "-h is given twice; give each flag once")
      << "-h after --check-data is the help flag, not a folder";
  // The same value under two different flags is fine.
  EXPECT_EQ(ParseOptions({"--save-dir", "/tmp/a", "--data-dir", "/tmp/a"}).error, "");
}

}  // namespace
}  // namespace app
