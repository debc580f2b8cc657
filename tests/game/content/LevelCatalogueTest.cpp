#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/LevelCatalogue.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class LevelCatalogueTest : public GameTest {
 protected:
  LevelCatalogueTest() {
    engine->RegisterScene("Arena", [](bl::Scene&) {});
    grunt = &MakeTemplate("Grunt");
    MakeTemplate("Splitter", {grunt, grunt});
    Enemy_Base& loop = MakeTemplate("Loop");
    loop.childs.emplace_back(&loop);
    Enemy_Base& ping = MakeTemplate("Ping");
    Enemy_Base& pong = MakeTemplate("Pong", {&ping});
    ping.childs.emplace_back(&pong);
    MakeTemplate("Wraps loop", {grunt, &pong});
    engine->Templates().Create("Rock");  // a template without a monster on it
  }

  // One level entry with `fields` replacing or adding to a valid default.
  static std::string Level(const std::string& extra = "", const std::string& templates = R"(["Grunt"])",
                           int monsterCount = 3) {
    return R"({"sceneName": "Arena", "enemiesTemplates": )" + templates + R"(, "monsterCount": )" +
           std::to_string(monsterCount) +
           R"(, "spawnMinDelay": 1, "spawnMaxDelay": 2, "minWallDummyCount": 1, "maxWallDummyCount": 3)" + extra + "}";
  }
  content::LevelCatalogue Parse(const std::string& text) {
    return content::ParseLevelCatalogue(text, "data/levels.json", *engine);
  }

  Enemy_Base* grunt = nullptr;
};

TEST_F(LevelCatalogueTest, AValidFileBecomesTheRecords) {
  const content::LevelCatalogue c = Parse(R"({"levels": [)" +
                                          Level(R"(, "enviromentDatas": [{"objectType": "Barrel_Box", "objectCount": 4}])",
                                                R"(["Grunt", "Splitter"])", 6) +
                                          "," + Level("", "[]", 0) + "]}");
  ASSERT_TRUE(c.ok()) << c.error;
  ASSERT_EQ(c.levels.size(), 2u);
  const LevelInfo& first = *c.levels[0];
  EXPECT_EQ(first.sceneName, "Arena");
  ASSERT_EQ(first.enemiesTemplates.size(), 2u);
  EXPECT_EQ(first.enemiesTemplates[0].Get(), grunt);
  EXPECT_EQ(first.enemiesTemplates[1]->gameObject().name(), "Splitter");
  EXPECT_EQ(first.monsterCount, 6);
  EXPECT_EQ(first.spawnMinDelay, 1);
  EXPECT_EQ(c.levels[0]->SpawnMaxDelay(), 2);
  EXPECT_EQ(first.minWallDummyCount, 1);
  EXPECT_EQ(c.levels[0]->MaxWallDummyCount(), 3);
  ASSERT_EQ(first.enviromentDatas.size(), 1u);
  EXPECT_EQ(first.enviromentDatas[0]->objectType, EnviromentObject::Type::Barrel_Box);
  EXPECT_EQ(first.enviromentDatas[0]->objectCount, 4);
  EXPECT_TRUE(c.levels[1]->enemiesTemplates.empty()) << "no monsters need no templates";
}

TEST_F(LevelCatalogueTest, FaultsAreRejectedNamingTheFileTheEntryAndTheProblem) {
  struct Case {
    std::string text;
    std::vector<std::string> mentions;
  };
  const std::string ok = Level();
  const Case cases[] = {
      {"[1, 2", {"data/levels.json", "not valid JSON"}},
      {"[]", {"data/levels.json", "object with a \"levels\" array"}},
      {R"({"levels": []})", {"at least one level"}},
      {R"({"levels": [)" + ok + "], \"extra\": 1}", {"unknown field extra"}},
      // The two that would break the battle: no spawn list, and endless counting.
      {R"({"levels": [)" + ok + "," + Level("", "[]", 4) + "]}",
       {"level 2 (\"Arena\")", "monsterCount is 4 but enemiesTemplates is empty"}},
      {R"({"levels": [)" + Level("", R"(["Loop"])") + "]}", {"level 1", "'Loop'", "Loop -> Loop"}},
      {R"({"levels": [)" + Level("", R"(["Grunt", "Ping"])") + "]}", {"'Ping'", "Ping -> Pong -> Ping"}},
      {R"({"levels": [)" + Level("", R"(["Wraps loop"])") + "]}", {"'Wraps loop'", "Pong -> Ping -> Pong"}},
      // Names that lead nowhere.
      {R"({"levels": [)" + Level("", R"(["Gruntt"])") + "]}", {"no monster template named 'Gruntt'"}},
      {R"({"levels": [)" + Level("", R"(["Rock"])") + "]}", {"'Rock' is not a monster"}},
      {R"({"levels": [)" + Level("", R"([7])") + "]}", {"enemiesTemplates[0]"}},
      {R"({"levels": [{"sceneName": "Nowhere"}]})", {"level 1 (\"Nowhere\")", "no scene named 'Nowhere'"}},
      // Numbers out of range, fields missing, typos.
      {R"({"levels": [)" + Level("", R"(["Grunt"])", -1) + "]}", {"monsterCount must be a whole number of at least 0"}},
      {R"({"levels": [{"sceneName": "Arena", "enemiesTemplates": []}]})", {"missing field monsterCount"}},
      {R"({"levels": [)" + Level(R"(, "monstercount": 3)") + "]}", {"unknown field monstercount"}},
      {R"({"levels": [{"sceneName": "Arena", "enemiesTemplates": [], "monsterCount": 1.5}]})", {"monsterCount"}},
      {R"({"levels": [{"sceneName": "Arena", "enemiesTemplates": [], "monsterCount": 0, "spawnMinDelay": -1}]})",
       {"spawnMinDelay must be a number of seconds"}},
      {R"({"levels": [)" + Level(R"(, "enviromentDatas": [{"objectType": "Lava", "objectCount": 1}])") + "]}",
       {"unknown objectType 'Lava'"}},
      {R"({"levels": [)" + Level(R"(, "enviromentDatas": {"objectType": "Grass"})") + "]}",
       {"enviromentDatas must be an array"}},
      {R"({"levels": [)" + ok + ", 5]}", {"level 2", "must be an object"}},
  };
  bl::LogCapture quiet;  // the JSON parser's own line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const content::LevelCatalogue result = Parse(c.text);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.levels.empty()) << "a rejected file gives no records at all";
    for (const std::string& m : c.mentions) EXPECT_NE(result.error.find(m), std::string::npos) << result.error;
  }
}

TEST_F(LevelCatalogueTest, AMissingFileIsNamed) {
  const content::LevelCatalogue c = content::LoadLevelCatalogue("/nonexistent/levels.json", *engine);
  EXPECT_NE(c.error.find("/nonexistent/levels.json"), std::string::npos) << c.error;
}

TEST(ShippedCatalogue, TheGamesOwnFileLoadsAgainstTheGamesOwnContent) {
  bl::Engine engine;
  content::RegisterTemplatesAndLevels(engine);
  const std::filesystem::path file = content::FindDataFile("levels.json");
  ASSERT_FALSE(file.empty()) << "data/levels.json not found from the test program";
  const content::LevelCatalogue c = content::LoadLevelCatalogue(file, engine);
  ASSERT_TRUE(c.ok()) << c.error;
  EXPECT_GE(c.levels.size(), 2u);
  for (const auto& level : c.levels) {
    EXPECT_TRUE(engine.HasScene(level->sceneName));
    EXPECT_GT(level->monsterCount, 0);
    for (const bl::Ref<Enemy_Base>& t : level->enemiesTemplates) {
      ASSERT_TRUE(t);
      EXPECT_TRUE(t->virtualCamera) << t->gameObject().name() << " needs its entrance camera";
    }
  }
}

}  // namespace
}  // namespace gametest
