#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/defenders/FieldDummies_Base.h"
#include "game/defenders/Wall_Base.h"
#include "game/defenders/WallDummies_Base.h"
#include "game/flow/GameManager.h"
#include "platform/core/Time.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// This class and the two after it add nothing to their bases; they let a test attach a wall or an
// ally to a bare object.
class TestWall final : public Wall_Base {
  BL_COMPONENT(TestWall)
};
class TestWallDummy final : public WallDummies_Base {
  BL_COMPONENT(TestWallDummy)
};
class TestFieldDummy final : public FieldDummies_Base {
  BL_COMPONENT(TestFieldDummy)
};

class GameManagerTest : public GameTest {
 protected:
  GameManagerTest() {
    save = &MakeSaveStore();
    MakeInitializes();
    RegisterLevelScene("Battle");
  }

  // Loads the battle scene for `level` (its scene name is set to "Battle"), unloading the one
  // before, as leaving a level does.
  GameManager& LoadBattle(std::shared_ptr<LevelInfo> level) {
    while (engine->SceneCount() > 1) engine->UnloadScene(*engine->GetSceneAt(1));
    // The scene is loaded by name, so the registered name replaces whatever the test passed to
    // MakeLevel, often an empty string.
    level->sceneName = "Battle";
    // The catalogue must be ready before the load: the manager has already read its level when
    // LoadScene returns, and callers check its templates without running a frame.
    MakeCatalogue({level});
    engine->LoadScene("Battle");
    return *GameManager::instance;
  }

  // The planned spawn list as plain pointers, one for each monster to come. These are the
  // templates, not the live copies that LiveMonsters returns.
  static std::vector<Enemy_Base*> Spawned(const GameManager& game) {
    std::vector<Enemy_Base*> out;
    for (const bl::Ref<Enemy_Base>& t : game.enemyTemplates) out.push_back(t.Get());
    return out;
  }

  SaveOrLoadManager* save = nullptr;
};

TEST_F(GameManagerTest, MoreTemplatesThanMonstersGiveIndependentRandomPicks) {
  std::vector<Enemy_Base*> templates;
  for (const char* name : {"A", "B", "C", "D", "E"}) templates.push_back(&MakeTemplate(name));
  GameManager& game = LoadBattle(MakeLevel("", templates, 3));

  std::map<Enemy_Base*, int> seen;
  bool repeated = false;
  // Enough draws to make chance failures negligible. With even, independent picks, three of five
  // are all different with probability 0.48, so 60 draws without a repeat have a chance of about
  // 1e-19; missing one given template in 180 picks has about 4e-18.
  for (int draw = 0; draw < 60; ++draw) {
    // Besides switching cameras and lights, this call draws the spawn list again, so each pass
    // sees a new one.
    game.SetEssentials(false);
    const std::vector<Enemy_Base*> list = Spawned(game);
    ASSERT_EQ(list.size(), 3u);
    for (Enemy_Base* e : list) {
      ASSERT_NE(std::find(templates.begin(), templates.end(), e), templates.end());
      ++seen[e];
    }
    repeated = repeated || std::set<Enemy_Base*>(list.begin(), list.end()).size() < 3;
  }
  EXPECT_EQ(seen.size(), 5u) << "picks must range over every template, not the first three";
  EXPECT_TRUE(repeated) << "draws are independent, so a template can come twice";
}

TEST_F(GameManagerTest, OtherwiseTheAuthoredOrderRepeats) {
  Enemy_Base& a = MakeTemplate("A");
  Enemy_Base& b = MakeTemplate("B");
  Enemy_Base& c = MakeTemplate("C");
  struct Case {
    std::vector<Enemy_Base*> templates;
    int monsterCount;
    std::vector<Enemy_Base*> expected;
  };
  // Monster i takes template i modulo the template count: seven monsters over three templates give
  // a full round twice and then the first again. A count of zero or below gives an empty list.
  const Case cases[] = {
      {{&a, &b, &c}, 7, {&a, &b, &c, &a, &b, &c, &a}},
      {{&a, &b, &c}, 3, {&a, &b, &c}},
      {{&a}, 4, {&a, &a, &a, &a}},
      {{&a, &b, &c}, 0, {}},
      {{&a, &b, &c}, -2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monsterCount);
    std::shared_ptr<LevelInfo> level = MakeLevel("Battle", c.templates, c.monsterCount);
    GameManager& game = LoadBattle(level);
    EXPECT_EQ(Spawned(game), c.expected);
    // The count is kept as authored, even at -2, so code that uses it cannot take it for the size
    // of the spawn list.
    EXPECT_EQ(game.thisLevelEnemiesCount, c.monsterCount);
  }
}

TEST_F(GameManagerTest, LevelWithMonstersButNoTemplatesSpawnsNothingInsteadOfIndexingAnEmptyList) {
  bl::LogCapture log;
  GameManager& game = LoadBattle(MakeLevel("", {}, 4));
  // The battle is started and run for some frames because the list would be indexed at spawn time,
  // not at load.
  game.StartGame();
  Frames(10);
  EXPECT_TRUE(game.enemyTemplates.empty());
  EXPECT_EQ(game.EnemiesSpawnedCount(), 0);
  EXPECT_TRUE(log.Contains("no templates"));
}

TEST_F(GameManagerTest, SetEssentialsSwitchesOnlyTheLevelScenesCamerasAndLights) {
  // The menu gets its own camera and light before the battle loads, so a switch that reached
  // beyond the level scene would be caught.
  UiParts menu = MakeUi(false);
  GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("A")}, 1));
  bl::Scene* level = engine->GetSceneAt(1);
  // Searches the root objects of the level scene only. It returns a reference, so a missing name
  // throws and fails the test.
  auto levelObject = [&](const char* name) -> bl::GameObject& {
    for (bl::GameObject* root : level->roots())
      if (root->name() == name) return *root;
    throw std::runtime_error(name);
  };
  EXPECT_FALSE(levelObject("Level Camera").activeSelf()) << "switched off when the level is created";
  EXPECT_FALSE(levelObject("Level Light").activeSelf());
  game.SetEssentials(true);
  EXPECT_TRUE(levelObject("Level Camera").activeSelf());
  EXPECT_TRUE(levelObject("Level Light").activeSelf());
  EXPECT_TRUE(menu.menuCamera->gameObject().activeSelf());
  game.SetEssentials(false);
  EXPECT_TRUE(menu.menuCamera->gameObject().activeSelf()) << "the menu's are the UI manager's to switch";
  EXPECT_TRUE(menu.menuLight->gameObject().activeSelf());
}

TEST_F(GameManagerTest, FirstMonsterComesAtOnceAtTheSpawnPointAndNoSecondBeforeTheBattleStarts) {
  Enemy_Base& grunt = MakeFramedTemplate("Grunt");
  // Three monsters, with 1 to 2 seconds between spawns.
  GameManager& game = LoadBattle(MakeLevel("", {&grunt}, 3, 1, 2));
  Frames(5);
  EXPECT_TRUE(LiveMonsters().empty()) << "nothing spawns before StartGame";

  game.StartGame();
  Frames(1);
  std::vector<Enemy_Base*> monsters = LiveMonsters();
  ASSERT_EQ(monsters.size(), 1u);
  EXPECT_FALSE(game.GameStarted);
  const bl::Transform& first = monsters[0]->transform();
  EXPECT_NEAR(glm::distance(first.position(), bl::Vec3(3, 0, 20)), 0, 1e-4);
  EXPECT_NEAR(first.localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(first.parent(), &game.enemiesParent->transform());
  // Being part of the level scene is what makes a monster disappear when that scene is unloaded.
  EXPECT_EQ(first.gameObject().scene(), engine->GetSceneAt(1));
  ASSERT_TRUE(monsters[0]->virtualCamera);
  EXPECT_NE(monsters[0]->virtualCamera.Get(), grunt.virtualCamera.Get()) << "the copy's own camera";
  // The camera in use holds priority 1000 and the one it replaced drops to 0; the entrance is
  // filmed by the monster's own camera.
  EXPECT_EQ(monsters[0]->virtualCamera->priority, 1000);
  EXPECT_EQ(game.MainVirtualCamera->priority, 0);
  EXPECT_EQ(game.currentVirtualCamera.Get(), monsters[0]->virtualCamera.Get());

  Frames(600);  // ten seconds of entrance: far past the longest delay
  EXPECT_EQ(LiveMonsters().size(), 1u);
  // The countdown runs on below zero without being drawn again while the second spawn is held
  // back. That is why the second monster is due in the very first frame after the battle starts.
  EXPECT_LT(game.CurrentEnemySpawnTime(), 0) << "the attempt repeats every frame";

  // What the end of the entrance does (the first monster's start event).
  game.ChangeCamera(game.MainVirtualCamera.Get());
  game.GameStarted = true;
  EXPECT_EQ(game.MainVirtualCamera->priority, 1000);
  EXPECT_EQ(monsters[0]->virtualCamera->priority, 0);
  Frames(1);
  monsters = LiveMonsters();
  ASSERT_EQ(monsters.size(), 2u) << "the overdue second monster comes at once";
  const bl::Vec3 second = monsters[1]->transform().position();
  // Later monsters land at random in a square around (0, 0, 10), so x lies in -10 to 10 and z in 0
  // to 20, unlike the first, which has a fixed point.
  EXPECT_LE(std::abs(second.x - 0), 10.f);
  EXPECT_LE(std::abs(second.z - 10), 10.f);
  EXPECT_EQ(second.y, 0);
  // The spawn has just drawn the next delay, so the full 1 to 2 seconds are left; the small margin
  // covers float rounding.
  EXPECT_GE(game.CurrentEnemySpawnTime(), 1 - 1e-4);
  EXPECT_LE(game.CurrentEnemySpawnTime(), 2 + 1e-4);

  // The third monster is due after two seconds at most, so ten seconds leave ample time for a
  // wrong fourth one.
  Frames(60 * 10);
  EXPECT_EQ(LiveMonsters().size(), 3u) << "the level's count is the limit";
  EXPECT_EQ(game.EnemiesSpawnedCount(), 3);
}

TEST_F(GameManagerTest, DelaysAreDrawnBetweenTheBoundsAndAMaximumBelowTheMinimumGivesTheMinimum) {
  struct Case {
    float minDelay, storedMax, low, high;
  };
  for (const Case& c : {Case{3, 2, 3, 3}, Case{1, 4, 1, 4}, Case{2, 2, 2, 2}}) {
    SCOPED_TRACE(testing::Message() << c.minDelay << ".." << c.storedMax);
    // The level is made with a minimum of 0 so that its maximum is stored as given. In the first
    // case 2 is stored, the minimum then becomes 3, and the manager must work with 3 for both
    // bounds.
    auto level = MakeLevel("", {&MakeTemplate("Grunt")}, 2, 0, c.storedMax);
    level->spawnMinDelay = c.minDelay;  // stored maximum may now lie below it
    GameManager& game = LoadBattle(level);
    game.StartGame();
    game.GameStarted = true;
    // One frame spawns the first monster and draws the delay for the second, which is read before
    // any time is taken off it.
    Frames(1);
    EXPECT_GE(game.CurrentEnemySpawnTime(), c.low - 1e-4);
    EXPECT_LE(game.CurrentEnemySpawnTime(), c.high + 1e-4);
    EXPECT_EQ(game.enemySpawnMaxDelay, std::max(c.minDelay, c.storedMax));
  }
}

TEST_F(GameManagerTest, EmptyFieldBringsTheNextMonsterWithinASecond) {
  Enemy_Base& grunt = MakeTemplate("Grunt");
  Enemy_Base& splitter = MakeTemplate("Splitter", {&grunt, &grunt});
  struct Case {
    const char* what;
    Enemy_Base* kind;
    float delay;
    int deaths;
    float expected;  // spawn time after the next frame
  };
  const float dt = bl::test::kFrameDelta;
  // An empty field caps the remaining time at 1 second and does not lengthen it: 5 becomes 1,
  // while 0.5 just loses one frame. A splitter with two children stands for three deaths, so after
  // one death two monsters still count as alive and the 5 seconds run on.
  const Case cases[] = {
      {"all dead, 5 s away: 1 s", &grunt, 5, 1, 1},
      {"all dead, 0.5 s away: unchanged", &grunt, 0.5f, 1, 0.5f - dt},
      {"one alive: unchanged", &grunt, 5, 0, 5 - dt},
      {"split children still alive: unchanged", &splitter, 5, 1, 5 - dt},
      {"splitter and children dead: 1 s", &splitter, 5, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Equal bounds turn the random delay into a known number.
    GameManager& game = LoadBattle(MakeLevel("", {c.kind}, 3, c.delay, c.delay));
    game.StartGame();
    Frames(1);  // the first monster; the next is `delay` away
    ASSERT_EQ(game.EnemiesSpawnedCount(), 1);
    ASSERT_NEAR(game.CurrentEnemySpawnTime(), c.delay, 1e-5);
    game.GameStarted = true;
    // No monster is destroyed here. Each call adds one death to the manager's count, and the field
    // is judged empty by comparing that count with the deaths the spawned monsters stand for.
    for (int i = 0; i < c.deaths; ++i) game.CheckEnemies();
    Frames(1);
    EXPECT_NEAR(game.CurrentEnemySpawnTime(), c.expected, 1e-5);
  }
}

TEST_F(GameManagerTest, AMonsterCountsForItselfAndEverythingItSplitsInto) {
  Enemy_Base& c = MakeTemplate("C");
  Enemy_Base& b = MakeTemplate("B", {&c});
  Enemy_Base& a = MakeTemplate("A", {&b, &b});
  Enemy_Base& plain = MakeTemplate("Plain");
  Enemy_Base& wide = MakeTemplate("Wide", {&plain, &plain, &plain});
  GameManager& game = LoadBattle(MakeLevel("", {&plain}, 1));
  struct Case {
    Enemy_Base* kind;
    int deaths;
  };
  // The count is one for the monster plus the counts of its children. C is 1, B is 1 + 1 = 2, A is
  // 1 + 2 + 2 = 5 and Wide is 1 + 3 = 4; a child listed twice counts twice.
  for (const Case& k : {Case{&plain, 1}, Case{&c, 1}, Case{&b, 2}, Case{&a, 5}, Case{&wide, 4}}) {
    SCOPED_TRACE(k.kind->gameObject().name());
    EXPECT_EQ(game.GetThisEnemyCount(*k.kind), k.deaths);
  }

  // The catalogue rejects a template that splits into itself; one made at run time must still
  // give an answer instead of recursing without end.
  bl::LogCapture log;
  Enemy_Base& loop = MakeTemplate("Loop");
  loop.childs.emplace_back(&loop);
  // The exact number for a loop is left open; what matters is that the call returns and names the
  // template in the log.
  EXPECT_GT(game.GetThisEnemyCount(loop), 1);
  EXPECT_TRUE(log.Contains("'Loop'"));
}

// The monsters' death handling, as far as the battle sees it: a death of a monster that does not
// split is counted two seconds later, and the count that finds no monster left ends the battle.
class DeathReport final : public bl::Behaviour {
  BL_COMPONENT(DeathReport)

 public:
  void Report() { StartRoutine(CountLater()); }

 private:
  bl::Routine CountLater() {
    co_await bl::WaitSeconds(2);
    // CheckEnemies counts this death and returns false once no expected monster is left. The
    // argument false means that the player did not lose.
    if (!GameManager::instance->CheckEnemies()) GameManager::instance->EndGame(false);
  }
};

TEST_F(GameManagerTest, WonTwoSecondsAfterTheLastDeathAndCompleteNamesTheNextLevel) {
  UiParts menu = MakeUi(false);
  Enemy_Base& grunt = MakeTemplate("Grunt");
  Enemy_Base& splitter = MakeTemplate("Splitter", {&grunt, &grunt});
  save->CurrentLevel(2);  // shown as Level 3
  // Four deaths in all: one for the grunt and three for the splitter with its two children.
  GameManager& game = LoadBattle(MakeLevel("", {&grunt, &splitter}, 2));
  game.StartGame();
  game.GameStarted = true;
  auto& deaths = menu.ui->gameObject().AddComponent<DeathReport>();

  EXPECT_TRUE(game.CheckEnemies()) << "the splitter: 1 of 4";
  EXPECT_TRUE(game.CheckEnemies()) << "a split child: 2 of 4";
  EXPECT_TRUE(game.CheckEnemies()) << "the other child: 3 of 4";
  deaths.Report();  // the last one, the grunt
  // At 60 frames a second, 119 frames are about 1.98 seconds. The two frames that follow pass the
  // mark at 121, with one to spare for rounding.
  Frames(119);
  EXPECT_TRUE(game.GameStarted) << "not yet two seconds";
  EXPECT_FALSE(menu.win->gameObject().activeSelf());
  Frames(2);
  EXPECT_FALSE(game.GameStarted);
  EXPECT_EQ(game.EnemiesDieCount(), 4);
  EXPECT_TRUE(menu.win->gameObject().activeSelf());
  EXPECT_EQ(menu.ui->TopPage(), menu.win);
  EXPECT_EQ(save->CurrentLevel(), 3) << "the win page advanced the saved level";
  // The win page raises the saved level from 2 to 3 before the event is sent, and the shown number
  // is one higher than the saved one, so a battle started as Level 3 is completed as Level 4.
  EXPECT_EQ(Events(), (std::vector<SentEvent>{{"Level_Start", "Level_Start", "Level 3"},
                                              {"Level_Complete", "Level_Complete", "Level 4"}}));
}

TEST_F(GameManagerTest, TheBattleEndsOnlyOnce) {
  UiParts menu = MakeUi(false);
  GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("Grunt")}, 1));
  game.EndGame(true);
  EXPECT_FALSE(menu.lose->gameObject().activeSelf()) << "not started: nothing to end";

  game.StartGame();
  game.GameStarted = true;
  game.EndGame(true);   // the player dies...
  // The first end has cleared GameStarted, and EndGame does nothing while that is false, so
  // whichever result comes first stands.
  game.EndGame(false);  // ...and the last monster's count comes after
  EXPECT_TRUE(menu.lose->gameObject().activeSelf());
  EXPECT_FALSE(menu.win->gameObject().activeSelf());
  EXPECT_EQ(save->CurrentLevel(), 0) << "no win, no advance";
  EXPECT_EQ(Events(), (std::vector<SentEvent>{{"Level_Start", "Level_Start", "Level 1"},
                                              {"Level_Fail", "Level_Fail", "Level 1"}}));
}

TEST_F(GameManagerTest, WithoutAUiManagerTheEndIsOnlyLogged) {
  for (bool loose : {true, false}) {
    bl::LogCapture log;
    GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("Grunt")}, 1));
    // Set by hand without StartGame, which would send a Level_Start event and spoil the check that
    // no event was sent.
    game.GameStarted = true;
    game.EndGame(loose);
    EXPECT_EQ(log.Count(loose ? "Loose" : "Win"), 1);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(game.GameStarted);
  }
}

TEST_F(GameManagerTest, StartReportsTheShownLevelAndWakesTheTutorialWhileItIsDue) {
  struct Case {
    int savedLevel, savedTutorial;
    const char* name;
    bool tutorialShown;
  };
  // The shown level is the saved one plus one, and a missing value counts as level 0. The tutorial
  // is due while its index is missing or 0 and passed from 1 on.
  const Case cases[] = {{-100, -100, "Level 1", true},  // -100: nothing stored (a fresh save)
                        {2, 0, "Level 3", true},
                        {0, 1, "Level 1", false},
                        {4, 2, "Level 5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store outlives the loop pass, so the last case's values must go before a case can count
    // as a fresh save.
    for (const char* tag : {"CURRENT_LEVEL", "TUTORIAL_INDEX"}) Store().DeleteKey(SaveOrLoadManager::Key(tag));
    if (c.savedLevel != -100) save->CurrentLevel(c.savedLevel);
    if (c.savedTutorial != -100) save->TutorialIndex(c.savedTutorial);
    // Events pile up over the cases, so each case checks that exactly one was added and looks at
    // the last.
    const size_t before = Events().size();
    GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("Grunt")}, 1));
    ASSERT_FALSE(game.tutorial->gameObject().activeSelf());
    game.StartGame();
    ASSERT_EQ(Events().size(), before + 1);
    EXPECT_EQ(Events().back(), (SentEvent{"Level_Start", "Level_Start", c.name}));
    EXPECT_EQ(game.tutorial->gameObject().activeSelf(), c.tutorialShown);
    EXPECT_EQ(game.CheckTutorialPassed(), !c.tutorialShown);
  }
}

TEST_F(GameManagerTest, CameraSwitches) {
  GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("Grunt")}, 1));
  bl::VirtualCamera& main = *game.MainVirtualCamera;
  auto& other = engine->GetSceneAt(1)->CreateObject("End Shot").AddComponent<bl::VirtualCamera>();
  auto& third = engine->GetSceneAt(1)->CreateObject("Third").AddComponent<bl::VirtualCamera>();
  // Three different starting values, none of them 0, 10 for the main camera alone, make it visible
  // which cameras a call has touched.
  main.priority = 10;
  other.priority = 5;
  third.priority = 7;

  // Neither a null camera nor the current one changes anything: the main camera keeps 10 where a
  // real switch would give it 1000.
  game.ChangeCamera(nullptr);
  game.ChangeCamera(&main);  // already current
  EXPECT_EQ(main.priority, 10);
  game.ChangeCamera(&other);
  EXPECT_EQ(main.priority, 0);
  EXPECT_EQ(other.priority, 1000);
  EXPECT_EQ(game.currentVirtualCamera.Get(), &other);

  bl::Time::SetTimeScale(0);  // an end page opened from a paused battle
  // Unlike ChangeCamera, this one restores the time scale, gives the new camera 10 and leaves
  // currentVirtualCamera alone. Ten is enough to win here because the other two cameras are at 0,
  // the second one having dropped from 1000.
  game.ChangeVirtualCamera(&third);
  EXPECT_EQ(bl::Time::TimeScale(), 1);
  EXPECT_EQ(third.priority, 10);
  EXPECT_EQ(other.priority, 0);
  EXPECT_EQ(main.priority, 0);
  EXPECT_EQ(game.currentVirtualCamera.Get(), &other) << "left as it was";
}

TEST_F(GameManagerTest, DisableCharactersRemovesTheAlliesBehavioursButKeepsTheirBodies) {
  GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("Grunt")}, 1));
  bl::Scene& level = *engine->GetSceneAt(1);
  bl::GameObject& onWall = level.CreateObject("Wall ally");
  bl::GameObject& onField = level.CreateObject("Field ally");
  game.allWallDummies.emplace_back(&onWall.AddComponent<TestWallDummy>());
  game.allFieldDummies.emplace_back(&onField.AddComponent<TestFieldDummy>());
  game.allEnemies.emplace_back(nullptr);  // a destroyed monster stays listed as a dead Ref
  game.DisableCharacters();
  // The frame gives component removal time to take effect before the checks.
  Frames(1);
  EXPECT_TRUE(onWall.IsAlive());
  EXPECT_TRUE(onField.IsAlive());
  EXPECT_EQ(onWall.GetComponent<WallDummies_Base>(), nullptr);
  EXPECT_EQ(onField.GetComponent<FieldDummies_Base>(), nullptr);
  // The entry stays after its component is gone, so code that walks these lists must expect dead
  // references.
  EXPECT_EQ(game.allWallDummies.size(), 1u) << "the lists are not emptied";
}

TEST_F(GameManagerTest, CheckWallsIsTrueWhileAnyWallStands) {
  GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("Grunt")}, 1));
  auto wall = [&](int health) -> Wall_Base* {
    bl::GameObject& o = engine->GetSceneAt(1)->CreateObject("Wall");
    // The wall takes its health from maxHealth when it wakes, so the value has to be set while the
    // object is still inactive.
    o.SetActive(false);
    auto& w = o.AddComponent<TestWall>();
    w.maxHealth = health;
    o.SetActive(true);
    return &w;
  };
  EXPECT_FALSE(game.CheckWalls()) << "no walls";
  game.allWalls = {wall(0), wall(0)};
  EXPECT_FALSE(game.CheckWalls());
  // The standing wall comes last, so the check must look past the two fallen ones. A wall with no
  // health stays listed but does not count.
  game.allWalls.emplace_back(wall(50));
  EXPECT_TRUE(game.CheckWalls());
  EXPECT_EQ(game.allWalls.back()->Health(), 50);
}

TEST_F(GameManagerTest, ObjectsMovedIntoTheLevelGoWithIt) {
  GameManager& game = LoadBattle(MakeLevel("", {&MakeTemplate("Grunt")}, 1));
  // The bullet starts in the menu scene, which outlives the level. The reference turns false when
  // the object is destroyed, which tells at the end whether it went with the level scene.
  bl::Ref<bl::GameObject> bullet = &Menu().CreateObject("Bullet");
  game.MoveObjectToGameScene(*bullet);
  EXPECT_EQ(bullet->scene(), engine->GetSceneAt(1));
  engine->UnloadScene(*engine->GetSceneAt(1));
  EXPECT_FALSE(bullet);
}

}  // namespace
}  // namespace gametest
