#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Content.h"
#include "content/LevelCatalogue.h"
#include "game/defenders/Wall.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// Templates for both sides of the loop check: Splitter is sound, while Loop, Ping, Pong and "Wraps
// loop" lead into an endless split.
class LevelCatalogueTest : public GameTest {
 protected:
  LevelCatalogueTest() {
    engine->RegisterScene("Arena", [](bl::Scene&) {});
    grunt = &MakeTemplate("Grunt");
    // The same child twice is no loop, and the valid file below uses this template to show that it
    // is accepted.
    MakeTemplate("Splitter", {grunt, grunt});
    Enemy_Base& loop = MakeTemplate("Loop");
    // A template can only list itself once it exists, so the child is added afterwards.
    loop.childs.emplace_back(&loop);
    Enemy_Base& ping = MakeTemplate("Ping");
    Enemy_Base& pong = MakeTemplate("Pong", {&ping});
    // Closes the circle Ping -> Pong -> Ping; Pong was made with Ping as its child, so only this
    // direction was left.
    ping.childs.emplace_back(&pong);
    MakeTemplate("Wraps loop", {grunt, &pong});
    engine->Templates().Create("Rock");  // a template without a monster on it
  }

  // One level entry with `fields` replacing or adding to a valid default.
  static std::string Level(const std::string& extra = "", const std::string& templates = R"(["Grunt"])",
                           int monsterCount = 3) {
    // The extra text is placed before the closing brace and brings its own leading comma. The
    // templates are raw JSON, so a case can pass a number in the list or an empty list.
    return R"({"sceneName": "Arena", "enemiesTemplates": )" + templates + R"(, "monsterCount": )" +
           std::to_string(monsterCount) +
           R"(, "spawnMinDelay": 1, "spawnMaxDelay": 2, "minWallDummyCount": 1, "maxWallDummyCount": 3)" + extra + "}";
  }
  content::LevelCatalogue Parse(const std::string& text) {
    return content::ParseLevelCatalogue(text, "data/levels.json", *engine);
  }

  // Kept so that a test can compare a parsed reference with the very template registered here.
  Enemy_Base* grunt = nullptr;
};

TEST_F(LevelCatalogueTest, AValidFileBecomesTheRecords) {
  const content::LevelCatalogue c = Parse(R"({"levels": [)" +
                                          Level(R"(, "enviromentDatas": [{"objectType": "Barrel_Box", "objectCount": 4}])",
                                                R"(["Grunt", "Splitter"])", 6) +
                                          "," + Level("", R"(["Grunt"])", 1) + "]}");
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
  EXPECT_EQ(c.levels[1]->monsterCount, 1) << "one monster is a level";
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
      // The ones that would break the battle: no spawn list, no monster (either can never be won),
      // and endless counting.
      {R"({"levels": [)" + ok + "," + Level("", "[]", 4) + "]}",
       {"level 2 (\"Arena\")", "monsterCount is 4 but enemiesTemplates is empty", "could never be won"}},
      {R"({"levels": [)" + ok + "," + Level("", R"(["Grunt"])", 0) + "]}",
       {"level 2 (\"Arena\")", "monsterCount is 0, so the level could never be won"}},
      {R"({"levels": [)" + ok + "," + Level("", "[]", 0) + "]}", {"level 2 (\"Arena\")", "monsterCount is 0"}},
      {R"({"levels": [)" + Level("", "[]", 1) + "]}", {"level 1 (\"Arena\")", "enemiesTemplates is empty"}},
      {R"({"levels": [)" + Level("", R"(["Loop"])") + "]}", {"level 1", "'Loop'", "Loop -> Loop"}},
      {R"({"levels": [)" + Level("", R"(["Grunt", "Ping"])") + "]}", {"'Ping'", "Ping -> Pong -> Ping"}},
      {R"({"levels": [)" + Level("", R"(["Wraps loop"])") + "]}", {"'Wraps loop'", "Pong -> Ping -> Pong"}},
      // Names that lead nowhere.
      {R"({"levels": [)" + Level("", R"(["Gruntt"])") + "]}", {"no monster template named 'Gruntt'"}},
      {R"({"levels": [)" + Level("", R"(["Rock"])") + "]}", {"'Rock' is not a monster"}},
      {R"({"levels": [)" + Level("", R"([7])") + "]}", {"enemiesTemplates[0]"}},
      {R"({"levels": [{"sceneName": "Nowhere"}]})", {"level 1 (\"Nowhere\")", "no scene named 'Nowhere'"}},
      // Numbers out of range, fields missing, typos.
      {R"({"levels": [)" + Level("", R"(["Grunt"])", -1) + "]}", {"monsterCount must be a whole number from 1 to"}},
      {R"({"levels": [{"sceneName": "Arena", "enemiesTemplates": []}]})", {"missing field monsterCount"}},
      {R"({"levels": [)" + Level(R"(, "monstercount": 3)") + "]}", {"unknown field monstercount"}},
      {R"({"levels": [{"sceneName": "Arena", "enemiesTemplates": [], "monsterCount": 1.5}]})", {"monsterCount"}},
      {R"({"levels": [{"sceneName": "Arena", "enemiesTemplates": ["Grunt"], "monsterCount": 2, "spawnMinDelay": -1}]})",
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

// The copies the file asks for follow the authored entries, as the catalogue's authoring command
// makes them: the same settings, their own lists, the original's environment records.
TEST_F(LevelCatalogueTest, RepeatsAppendCopiesOfTheWholeCatalogue) {
  const std::string env = R"(, "enviromentDatas": [{"objectType": "Stone", "objectCount": 2}])";
  // Two authored levels and two repeats make 2 * (1 + 2) = 6 records. The two levels differ in
  // count and templates, so a copy taken from the wrong one would show.
  const content::LevelCatalogue c = Parse(R"({"repeatCountForLevels": 2, "levels": [)" + Level(env, R"(["Grunt"])", 4) +
                                          "," + Level(env, R"(["Splitter", "Grunt"])", 7) + "]}");
  ASSERT_TRUE(c.ok()) << c.error;
  EXPECT_EQ(c.authoredCount, 2);
  EXPECT_EQ(c.repeatCountForLevels, 2);
  ASSERT_EQ(c.levels.size(), 6u);
  // The catalogue is repeated as a whole, not level by level: indices 2, 3, 4 and 5 copy 0, 1, 0
  // and 1, which is what i % 2 gives.
  for (size_t i = 2; i < 6; ++i) {
    SCOPED_TRACE(i);
    const LevelInfo& original = *c.levels[i % 2];
    const LevelInfo& copy = *c.levels[i];
    // The copy is a record of its own, so changing one level later does not change its repeat. Its
    // environment entries are the exception, as checked below.
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.monsterCount, original.monsterCount);
    EXPECT_EQ(copy.enemiesTemplates, original.enemiesTemplates);
    EXPECT_EQ(copy.sceneName, original.sceneName);
    // The maximums written by Level(), which a copy must carry over along with the other settings.
    EXPECT_EQ(c.levels[i]->SpawnMaxDelay(), 2);
    EXPECT_EQ(c.levels[i]->MaxWallDummyCount(), 3);
    ASSERT_EQ(copy.enviromentDatas.size(), 1u);
    EXPECT_EQ(copy.enviromentDatas[0], original.enviromentDatas[0]) << "the records are shared";
  }
  // Zero repeats is a valid setting and leaves just the authored level.
  const content::LevelCatalogue none = Parse(R"({"repeatCountForLevels": 0, "levels": [)" + Level() + "]}");
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_EQ(none.levels.size(), 1u);
}

// Each round of repeats is harder than the one before by the file's rise: more monsters, more
// health for every one of them; a bad rise is refused.
TEST_F(LevelCatalogueTest, RepeatsRiseRoundByRound) {
  const content::LevelCatalogue c =
      Parse(R"({"repeatCountForLevels": 3, "repeatRise": {"monsterCount": 3, "monsterHealth": 0.25}, "levels": [)" +
            Level("", R"(["Grunt"])", 4) + "]}");
  ASSERT_TRUE(c.ok()) << c.error;
  ASSERT_EQ(c.levels.size(), 4u);
  const int counts[] = {4, 7, 10, 13};
  const float health[] = {1, 1.25f, 1.5f, 1.75f};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.levels[i]->monsterCount, counts[i]);
    EXPECT_FLOAT_EQ(c.levels[i]->monsterHealthFactor, health[i]);
  }
  for (const char* bad : {R"("repeatRise": {"monsterCount": -1, "monsterHealth": 0})",
                          R"("repeatRise": {"monsterCount": 1, "monsterHealth": 9})",
                          R"("repeatRise": {"monsterCount": 1, "monsterHealth": 0, "gold": 1})", R"("repeatRise": 3)"}) {
    SCOPED_TRACE(bad);
    const content::LevelCatalogue r = Parse(std::string("{") + bad + R"(, "levels": [)" + Level() + "]}");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("repeatRise"), std::string::npos) << r.error;
  }
}

// A level's own health factors (1 when left out) are read, and the repeats' rise multiplies on top.
TEST_F(LevelCatalogueTest, ALevelsHealthFactorsAreReadAndTheRepeatsRiseOnTop) {
  const content::LevelCatalogue c =
      Parse(R"({"repeatCountForLevels": 1, "repeatRise": {"monsterCount": 0, "monsterHealth": 0.5}, "levels": [)" +
            Level(R"(, "monsterHealthFactor": 2, "wallHealthFactor": 0.5)") + "," + Level() + "]}");
  ASSERT_TRUE(c.ok()) << c.error;
  ASSERT_EQ(c.levels.size(), 4u);
  const float monsters[] = {2, 1, 3, 1.5f};
  const float walls[] = {0.5f, 1, 0.5f, 1};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(c.levels[i]->monsterHealthFactor, monsters[i]);
    EXPECT_FLOAT_EQ(c.levels[i]->wallHealthFactor, walls[i]) << "the rise is the monsters' alone";
  }
  struct Bad {
    const char* field;
    const char* message;
  };
  for (const Bad b : {Bad{R"(, "monsterHealthFactor": 0)", "monsterHealthFactor must be a number of times the kind's health from 0.1 to 10, not 0"},
                      Bad{R"(, "wallHealthFactor": 11)", "wallHealthFactor must be a number of times the kind's health from 0.1 to 10, not 11"},
                      Bad{R"(, "wallHealthFactor": "1")", "wallHealthFactor must be a number"}}) {
    SCOPED_TRACE(b.field);
    const content::LevelCatalogue r = Parse(R"({"levels": [)" + Level(b.field) + "]}");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(std::string("level 1 (\"Arena\"): ") + b.message), std::string::npos) << r.error;
  }
}

// "wallHealth" gives every wall kind's health to its template; a wrong kind, a missing one or a
// health out of range is named and leaves the templates as they were.
TEST_F(LevelCatalogueTest, WallHealthSetsEachWallKindsTemplate) {
  Wall& stone = engine->Templates().Create("Wall_Stone").AddComponent<Wall>();
  Wall& wood = engine->Templates().Create("Wall_Wood").AddComponent<Wall>();
  stone.maxHealth = 600;
  wood.maxHealth = 320;
  const std::string levels = R"(, "levels": [)" + Level() + "]}";
  struct Bad {
    const char* wallHealth;
    const char* message;
  };
  for (const Bad b : {Bad{R"({"Wall_Stone": 900, "Wall_Wood": 1, "Wall_Glass": 5})", "unknown wall kind 'Wall_Glass'"},
                      Bad{R"({"Wall_Stone": 900})", "missing field Wall_Wood"},
                      Bad{R"({"Wall_Stone": 0, "Wall_Wood": 10})", "Wall_Stone must be a whole number from 1 to 1000000, not 0"},
                      Bad{R"([900, 10])", "wallHealth must be an object"}}) {
    SCOPED_TRACE(b.wallHealth);
    const content::LevelCatalogue r = Parse(std::string(R"({"wallHealth": )") + b.wallHealth + levels);
    EXPECT_NE(r.error.find(std::string("data/levels.json: wallHealth: ") + b.message), std::string::npos) << r.error;
    EXPECT_EQ(stone.maxHealth, 600);
    EXPECT_EQ(wood.maxHealth, 320);
  }
  const content::LevelCatalogue c = Parse(R"({"wallHealth": {"Wall_Stone": 900, "Wall_Wood": 10})" + levels);
  ASSERT_TRUE(c.ok()) << c.error;
  EXPECT_EQ(stone.maxHealth, 900);
  EXPECT_EQ(wood.maxHealth, 10);
}

TEST_F(LevelCatalogueTest, AMissingFileIsNamed) {
  const content::LevelCatalogue c = content::LoadLevelCatalogue("/nonexistent/levels.json", *engine);
  EXPECT_NE(c.error.find("/nonexistent/levels.json"), std::string::npos) << c.error;
}

// Stands on a plain engine instead of GameTest, because it needs the game's own templates and
// scenes rather than the small ones made for tests.
class ShippedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the load, which looks up the file's template and scene names in this
    // engine.
    content::RegisterTemplatesAndLevels(engine);
    const std::filesystem::path file = content::FindDataFile("levels.json");
    // A fatal failure in SetUp keeps the test body from running, so the tests can take a loaded
    // catalogue for granted.
    ASSERT_FALSE(file.empty()) << "data/levels.json not found from the test program";
    catalogue = content::LoadLevelCatalogue(file, engine);
    ASSERT_TRUE(catalogue.ok()) << catalogue.error;
  }
  // The hit points a player must shoot away to clear a monster and everything it splits into.
  static int HealthToClear(const Enemy_Base& e) {
    // Adds the monster's own hit points to those of its children, down to the last split. A
    // monster of 3 that splits into two of 1 costs 3 + 1 + 1 = 5; a child listed twice counts
    // twice. The recursion ends because a catalogue with a loop among its templates is refused at
    // load.
    int total = e.maxHealth;
    for (const bl::Ref<Enemy_Base>& child : e.childs)
      if (child) total += HealthToClear(*child);
    return total;
  }
  // Declared before the catalogue, so it is destroyed after it: the level records refer to
  // templates that this engine holds.
  bl::Engine engine;
  content::LevelCatalogue catalogue;
};

TEST_F(ShippedCatalogue, TheGamesOwnFileLoadsAgainstTheGamesOwnContent) {
  EXPECT_GE(catalogue.levels.size(), 2u);
  for (const auto& level : catalogue.levels) {
    EXPECT_TRUE(engine.HasScene(level->sceneName));
    EXPECT_GT(level->monsterCount, 0);
    for (const bl::Ref<Enemy_Base>& t : level->enemiesTemplates) {
      // Must be fatal, as the next line reads through the reference.
      ASSERT_TRUE(t);
      EXPECT_TRUE(t->virtualCamera) << t->gameObject().name() << " needs its entrance camera";
    }
  }
}

// The authored levels bring the kinds in the order grunt, runner, splitter, brute, golem, each
// first seen as its level's first monster (the one shown through its entrance camera), the first
// level grunts alone; fewer allies on the walls; the three fields in turn; and repeats, so the run
// goes on past the end. How hard each level is, is measured by scripts/balance, not read here: a
// level with fewer but tougher kinds may rightly have fewer monsters and slower spawns.
TEST_F(ShippedCatalogue, TheCurveStartsEasyAndGrowsHard) {
  const int authored = catalogue.authoredCount;
  ASSERT_GE(authored, 12);
  EXPECT_GE(catalogue.repeatCountForLevels, 1);
  EXPECT_EQ(catalogue.levels.size(), static_cast<size_t>(authored * (1 + catalogue.repeatCountForLevels)));

  const std::string kinds[] = {"Monster_Grunt", "Monster_Runner", "Monster_Splitter", "Monster_Brute", "Monster_Golem"};
  const std::string fields[] = {"Level01", "Level02", "Level03"};
  std::set<std::string> seen;
  int lastNewKind = -2;
  size_t nextKind = 0;
  for (int i = 0; i < authored; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    LevelInfo& level = *catalogue.levels[static_cast<size_t>(i)];
    EXPECT_EQ(level.sceneName, fields[i % 3]);
    ASSERT_FALSE(level.enemiesTemplates.empty());
    EXPECT_GE(level.monsterCount, static_cast<int>(level.enemiesTemplates.size()))
        << "every listed kind comes, in the listed order";
    for (size_t k = 0; k < level.enemiesTemplates.size(); ++k) {
      const std::string name = level.enemiesTemplates[k]->gameObject().name();
      if (seen.count(name)) continue;
      ASSERT_LT(nextKind, std::size(kinds)) << name;
      EXPECT_EQ(name, kinds[nextKind]) << "kinds come in order";
      EXPECT_EQ(k, 0u) << name << " is first seen leading its level";
      EXPECT_GE(i - lastNewKind, 1) << name << " comes in the same level as the last new kind";
      seen.insert(name);
      lastNewKind = i;
      ++nextKind;
    }
    if (i == 0) continue;
    LevelInfo& before = *catalogue.levels[static_cast<size_t>(i - 1)];
    EXPECT_LE(level.MaxWallDummyCount(), before.MaxWallDummyCount());
    EXPECT_LE(level.minWallDummyCount, before.minWallDummyCount);
  }
  EXPECT_EQ(nextKind, std::size(kinds)) << "every kind comes";
  auto toClear = [](const LevelInfo& level) {
    int health = 0;
    for (int m = 0; m < level.monsterCount; ++m)
      health += HealthToClear(*level.enemiesTemplates[static_cast<size_t>(m) % level.enemiesTemplates.size()]);
    return health;
  };
  EXPECT_GT(toClear(*catalogue.levels[static_cast<size_t>(authored - 1)]), 3 * toClear(*catalogue.levels[0]))
      << "the last level asks for far more than the first";
  EXPECT_EQ(catalogue.levels[0]->enemiesTemplates.size(), 1u) << "the first level is grunts alone";
}

}  // namespace
}  // namespace gametest
