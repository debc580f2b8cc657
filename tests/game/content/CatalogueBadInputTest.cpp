#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/LevelCatalogue.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// A valid level entry with one field's raw JSON text replaced (or an extra text appended).
struct Field {
  // The value is raw JSON, so a string brings its own quotes: "6" is the number 6, while
  // R"("six")" is a string and a bare six is a syntax error.
  std::string name, value;
};
// A replacement whose name matches no default field is silently dropped, so a misspelt name would
// leave the entry valid. The extra text goes in just before the closing brace and must start with
// its own comma; repeating a field there makes a duplicate key.
std::string Entry(const std::vector<Field>& replaced, const std::string& extra = "") {
  std::vector<Field> fields = {{"sceneName", R"("Arena")"},     {"enemiesTemplates", R"(["Grunt"])"},
                               {"monsterCount", "6"},         {"spawnMinDelay", "1"},
                               {"spawnMaxDelay", "2"},        {"minWallDummyCount", "1"},
                               {"maxWallDummyCount", "3"},    {"enviromentDatas", R"([{"objectType": "Grass", "objectCount": 4}])"}};
  for (const Field& r : replaced)
    for (Field& f : fields)
      if (f.name == r.name) f.value = r.value;
  std::string text = "{";
  for (const Field& f : fields) text += "\"" + f.name + "\": " + f.value + ", ";
  // Cuts the ", " left after the last field, since JSON allows no trailing comma.
  text.resize(text.size() - 2);
  return text + extra + "}";
}
// Level 1 valid, level 2 the entry under test: a message must name the second, not the first.
std::string File(const std::string& second) { return R"({"levels": [)" + Entry({}) + ", " + second + "]}"; }
// `levels` valid entries repeated `count` (raw JSON) times.
std::string Repeated(const std::string& count, int levels = 2) {
  // The count goes in unquoted, so a case can pass "1.5" or a quoted "\"2\"" to test the type as
  // well as the range.
  std::string text = R"({"repeatCountForLevels": )" + count + R"(, "levels": [)";
  for (int i = 0; i < levels; ++i) text += (i ? ", " : "") + Entry({});
  return text + "]}";
}

// Parses text against an engine that knows just what the default entry refers to.
class CatalogueBadInput : public GameTest {
 protected:
  CatalogueBadInput() {
    // Without this scene and the Grunt template the valid first level would be refused too, and
    // the messages would name level 1.
    engine->RegisterScene("Arena", [](bl::Scene&) {});
    MakeTemplate("Grunt");
  }
  // The path is the file name the messages are expected to carry; the content comes from the text
  // alone.
  content::LevelCatalogue Parse(const std::string& text) {
    return content::ParseLevelCatalogue(text, "data/levels.json", *engine);
  }
};

TEST_F(CatalogueBadInput, EachFaultRejectsTheFileNamingTheFileTheEntryAndTheProblem) {
  struct Case {
    std::string text;
    std::vector<std::string> mentions;
  };
  std::string manyTemplates = "[";
  for (int i = 0; i < 65; ++i) manyTemplates += std::string(i ? "," : "") + "\"Grunt\"";
  manyTemplates += "]";
  const std::string level2 = "data/levels.json: level 2 (\"Arena\"): ";
  const Case cases[] = {
      // Out of range: the count that exhausted memory, and every other number's bounds.
      {File(Entry({{"monsterCount", "2147483647"}})), {level2, "monsterCount", "to 500", "2147483647"}},
      {File(Entry({{"monsterCount", "501"}})), {level2, "monsterCount", "501"}},
      {File(Entry({{"monsterCount", "99999999999999999999"}})), {level2, "monsterCount"}},
      {File(Entry({{"spawnMinDelay", "601"}})), {level2, "spawnMinDelay", "0 to 600", "601"}},
      {File(Entry({{"spawnMaxDelay", "1e400"}})), {"level 2: ", "spawnMaxDelay", "1e400"}},
      {File(Entry({{"spawnMaxDelay", "-0.5"}})), {level2, "spawnMaxDelay", "-0.5"}},
      {File(Entry({{"minWallDummyCount", "-1"}})), {level2, "minWallDummyCount", "from 0 to"}},
      {File(Entry({{"maxWallDummyCount", "1000000"}})), {level2, "maxWallDummyCount", "to 32"}},
      {File(Entry({{"enviromentDatas", R"([{"objectType": "Stone", "objectCount": 2147483647}])"}})),
       {level2, "objectCount", "to 500"}},
      {File(Entry({{"enemiesTemplates", manyTemplates}})), {level2, "enemiesTemplates has 65 entries", "at most 64"}},
      // Wrong types.
      {File(Entry({{"monsterCount", R"("six")"}})), {level2, "monsterCount", "\"six\""}},
      {File(Entry({{"monsterCount", "6.0"}})), {level2, "monsterCount", "whole number"}},
      {File(Entry({{"monsterCount", "true"}})), {level2, "monsterCount", "true"}},
      {File(Entry({{"spawnMinDelay", "null"}})), {level2, "spawnMinDelay", "null"}},
      {File(Entry({{"sceneName", "[\"Arena\"]"}})), {"level 2: ", "sceneName must be a non-empty string"}},
      {File(Entry({{"enemiesTemplates", R"("Grunt")"}})), {level2, "enemiesTemplates must be an array"}},
      {File(Entry({{"monsterCount", "\"" + std::string(100000, 'x') + "\""}})), {level2, "monsterCount", "..."}},
      // Duplicate keys, wherever they are: last-one-wins would hide the first.
      {File(Entry({}, R"(, "monsterCount": "six")")), {"data/levels.json: level 2: ", "duplicate key \"monsterCount\""}},
      {File(Entry({{"enviromentDatas", R"([{"objectType": "Grass", "objectCount": 1, "objectCount": 2}])"}})),
       {"level 2: ", "duplicate key \"objectCount\"", "enviromentDatas[0]"}},
      {R"({"levels": [], "levels": [)" + Entry({}) + "]}", {"data/levels.json: duplicate key \"levels\""}},
      // A maximum below its minimum, and a kind dressed twice: slips the records would hide.
      {File(Entry({{"spawnMinDelay", "3"}, {"spawnMaxDelay", "2.5"}})), {level2, "spawnMaxDelay 2.5 is below spawnMinDelay 3"}},
      {File(Entry({{"minWallDummyCount", "3"}, {"maxWallDummyCount", "1"}})),
       {level2, "maxWallDummyCount 1 is below minWallDummyCount 3"}},
      {File(Entry({{"enviromentDatas", R"([{"objectType": "Stone", "objectCount": 1}, {"objectType": "Water", "objectCount": 1},
                                          {"objectType": "Stone", "objectCount": 2}])"}})),
       {level2, "enviromentDatas lists objectType 'Stone' twice"}},
      // The repeats, named on the file itself rather than on a level.
      {Repeated("-1"), {"data/levels.json: repeatCountForLevels must be a whole number from 0 to"}},
      {Repeated("101"), {"data/levels.json: repeatCountForLevels", "to 100"}},
      {Repeated("\"2\""), {"data/levels.json: repeatCountForLevels", "\"2\""}},
      {Repeated("1.5"), {"repeatCountForLevels", "whole number"}},
      {Repeated("100", 100), {"repeatCountForLevels 100 makes 10100 levels of 100", "at most 10000"}},
      // A syntax error is placed on its entry too.
      {File(Entry({{"monsterCount", "six"}})), {"data/levels.json: level 2: ", "not valid JSON", "line 1"}},
  };
  bl::LogCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 300));
    const content::LevelCatalogue result = Parse(c.text);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.levels.empty());
    EXPECT_LT(result.error.size(), 400u) << "the message quotes the file's text only briefly";
    for (const std::string& m : c.mentions) EXPECT_NE(result.error.find(m), std::string::npos) << result.error;
  }
}

TEST_F(CatalogueBadInput, ValuesAtTheBoundsAreAccepted) {
  // The last values still allowed: 501 monsters, a delay of 601 and a dummy count of -1 are
  // refused above.
  const content::LevelCatalogue c = Parse(File(Entry({{"monsterCount", "500"},
                                                      {"spawnMinDelay", "0"},
                                                      {"spawnMaxDelay", "600"},
                                                      {"minWallDummyCount", "0"},
                                                      {"maxWallDummyCount", "32"}})));
  // Has to stop the test here, because a refused file has no levels to index below.
  ASSERT_TRUE(c.ok()) << c.error;
  EXPECT_EQ(c.levels[1]->monsterCount, 500);
  EXPECT_EQ(c.levels[1]->SpawnMaxDelay(), 600);
  // The same key in two sibling objects is no duplicate.
  EXPECT_EQ(c.levels[0]->monsterCount, 6);
}

// Adds a folder on disk for the tests that go through LoadLevelCatalogue rather than parsing text.
class CatalogueFile : public CatalogueBadInput {
 protected:
  CatalogueFile() {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process reuse the name, each after the one before has removed it.
    dir = fs::temp_directory_path() / ("bl-catalogue-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~CatalogueFile() override { fs::remove_all(dir); }
  // Binary mode writes the text byte for byte, which the size limit test depends on. The stream is
  // a temporary, so the file is closed and complete before its path is returned.
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir;
};

TEST_F(CatalogueFile, OversizedAndUnreadableFilesAreRefusedBeforeTheyAreRead) {
  // Valid JSON, so only the size can refuse it: whitespace padding past the limit.
  const std::string valid = File(Entry({}));
  // Over the limit by exactly the length of the valid text.
  const fs::path big = Write("big.json", valid + std::string(content::kMaxDataFileBytes, ' '));
  // The padding makes up the difference, so this file is exactly the largest size allowed.
  const fs::path atLimit = Write("limit.json", valid + std::string(content::kMaxDataFileBytes - valid.size(), ' '));

  content::LevelCatalogue c = content::LoadLevelCatalogue(big, *engine);
  EXPECT_FALSE(c.ok());
  EXPECT_NE(c.error.find(big.string()), std::string::npos) << c.error;
  EXPECT_NE(c.error.find("at most 4 MB"), std::string::npos) << c.error;

  c = content::LoadLevelCatalogue(atLimit, *engine);
  // Shows that the limit itself is included and that trailing spaces are harmless, so the refusal
  // above came from the size.
  EXPECT_TRUE(c.ok()) << c.error;

  // A device that never runs out of bytes, a directory, and a file that was never written. Reading
  // the first to its end would not finish, so it has to be refused for what it is.
  for (const fs::path& odd : {fs::path("/dev/zero"), dir, dir / "missing.json"}) {
    c = content::LoadLevelCatalogue(odd, *engine);
    EXPECT_FALSE(c.ok());
    EXPECT_NE(c.error.find(odd.string()), std::string::npos) << c.error;
  }
}

}  // namespace
}  // namespace gametest
