// --show NAME, headless: each screen is reached by playing there, the level picked with
// --level is the one played, and a screen that cannot be reached fails with the step it waited on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/ScreenShow.h"
#include "content/Content.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/ShopPage.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/framework/EndPageSteps.h"
#include "game/ui/framework/Zel_Page.h"
#include "game/ui/HUDPage.h"
#include "game/ui/LosePage.h"
#include "game/ui/MenuPage.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "game/ui/WinPage.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A temporary folder of its own for one test, removed with all it holds when the object goes. If
// the folder cannot be made, path_ stays empty, path() gives an empty string and the destructor
// removes nothing.
class FreshSave {
 public:
  FreshSave() {
    // mkdtemp writes the name it picked over the six X's in place, so the pattern has to be a
    // writable string and is only kept once the call has succeeded.
    std::string pattern = (fs::temp_directory_path() / "bl-show-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~FreshSave() {
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program from inside a destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// Levels count from 1 here; the default 0 is what the tests that pick no level pass.
Options ShowOptions(const std::string& screen, const std::string& saveDir, int level = 0) {
  Options o;
  o.headless = true;
  o.show = screen;
  o.level = level;
  o.saveDir = saveDir;  // what main() does for --show: a fresh folder of its own
  return o;
}

// Runs until the screen is up or the driver gives up; the frames it took, -1 when not reached.
int RunUntilShown(Game& game) {
  // The bound keeps a stuck run from hanging the suite: 8000 frames of 1/60 s are about 133
  // seconds of game time. A game that asks to quit ends the loop sooner, and both ends give -1.
  for (int i = 0; i < 8000 && !game.QuitRequested(); ++i) {
    game.Frame(1.f / 60.f);
    if (game.Show()->Reached()) return game.FrameCount();
  }
  return -1;
}

// A null pointer counts as not shown, and an object below an inactive parent does too, so the
// checks can pass singletons that may not exist yet.
bool Shows(const bl::Behaviour* b) { return b && b->gameObject().activeInHierarchy(); }

TEST(ScreenShow, EveryScreenIsReachedByPlayingThere) {
  struct Case {
    const char* name;
    bool (*check)();
  };
  // Each check runs only after its screen was reported as reached, while that game is still alive.
  // Pages are compared with the top page; settings and warning are dialogs, so the menu must still
  // show along with them.
  const Case cases[] = {
      {"menu", [] { return UI_Manager::instance->TopPage() == UI_Manager::instance->mainMenu.Get(); }},
      {"shop", [] { return UI_Manager::instance->TopPage() == ShopPage::instance.Get(); }},
      {"settings", [] { return Shows(SettingDialog::instance.Get()) && Shows(MenuPage::instance.Get()); }},
      {"warning", [] { return Shows(WarningDialog::instance.Get()) && Shows(MenuPage::instance.Get()); }},
      {"battle",
       [] {
         GameManager* g = GameManager::instance.Get();
         return g && g->GameStarted && !g->IsOver() && g->EnemiesSpawnedCount() >= 2 &&
                UI_Manager::instance->TopPage() == HUDPage::instance.Get();
       }},
      // The pause freezes the battle behind it.
      {"pause", [] { return Shows(PauseDialog::instance.Get()) && bl::Time::TimeScale() == 0.f; }},
      {"win", [] { return Shows(WinPage::instance.Get()) && GameManager::instance->IsOver(); }},
      {"lose", [] { return Shows(LosePage::instance.Get()) && GameManager::instance->IsOver(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the game so that it is destroyed after it: the folder must outlast the game
    // that saves into it. Each screen starts from an empty save, so no case builds on the progress
    // of the one before.
    FreshSave save;
    Game game(ShowOptions(c.name, save.path()));
    ASSERT_TRUE(game.Start()) << game.Error();
    const int frames = RunUntilShown(game);
    ASSERT_GT(frames, 0) << ShowFailure(game);
    // RunUntilShown asks after every single frame, so the frame the driver noted must be exactly
    // the one the loop stopped on.
    EXPECT_EQ(game.ShowUpFrame(), frames);
    EXPECT_TRUE(c.check()) << "reached after " << frames << " frames, but the screen is not what it should be";
    EXPECT_EQ(ShowFailure(game), "");
  }
}

// A staged end is one a real battle could end in: a win leaves no monster alive, and nothing
// pays coins or dies once the page has counted them, so the page's figures, the coin bar and the
// save agree (the gunner walked to a wall, where the stop sets off a blast just before the end).
TEST(ScreenShow, AStagedEndKeepsItsFiguresAndAWinLeavesNoMonsterAlive) {
  for (const char* name : {"win", "lose"}) {
    SCOPED_TRACE(name);
    FreshSave save;
    Options o = ShowOptions(name, save.path());
    o.nearWall = true;
    Game game(o);
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_GT(RunUntilShown(game), 0) << ShowFailure(game);
    const int coins = Zel::UI::Zel_Page::CoinCount(), dead = endpage::DeadMonsters();
    for (int i = 0; i < 300; ++i) game.Frame(1.f / 60.f);  // blasts and bullets still under way land
    EXPECT_EQ(Zel::UI::Zel_Page::CoinCount(), coins);
    EXPECT_EQ(endpage::DeadMonsters(), dead);
    EXPECT_EQ(SaveOrLoadManager::instance->Coins(), coins) << "a fresh save holds only this battle's coins";
    const CoinBar_Item* bar = UI_Manager::instance->GetItemOfType<CoinBar_Item>();
    ASSERT_TRUE(bar && bar->coinsAmount);
    EXPECT_EQ(bar->coinsAmount->text, std::to_string(coins));
    if (std::string(name) != "win") continue;
    for (const bl::Ref<Enemy_Base>& enemy : GameManager::instance->allEnemies) {
      EXPECT_FALSE(enemy && enemy->isAlive()) << enemy->gameObject().name() << " alive on a win";
    }
  }
}

TEST(ScreenShow, LevelPicksTheBattlePlayedAndIsRefusedBeyondTheCatalogueOrOnASaveWithProgress) {
  const fs::path catalogue = content::FindDataFile("levels.json");
  ASSERT_FALSE(catalogue.empty());
  std::string lastScene;
  int count = 0;
  {  // one engine at a time
    bl::Engine probe;
    const content::GameData data = content::LoadGameData(probe);
    ASSERT_TRUE(data.ok()) << data.Message();
    ASSERT_GE(data.levels.size(), 2u);
    lastScene = data.levels.back()->sceneName;
    count = static_cast<int>(data.levels.size());
  }
  {
    FreshSave save;
    Game game(ShowOptions("battle", save.path(), count));
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_GT(RunUntilShown(game), 0) << ShowFailure(game);
    EXPECT_EQ(SaveOrLoadManager::instance->CurrentLevel(), count - 1);
    EXPECT_EQ(GameManager::instance->gameObject().scene()->name(), lastScene);
  }
  FreshSave save;
  {
    Game game(ShowOptions("battle", save.path(), count + 1));
    EXPECT_FALSE(game.Start());
    EXPECT_NE(game.Error().find("--level " + std::to_string(count + 1)), std::string::npos) << game.Error();
    EXPECT_NE(game.Error().find("levels 1 to " + std::to_string(count)), std::string::npos) << game.Error();
  }
  {  // a save with progress of its own
    Game played(ShowOptions("menu", save.path()));
    ASSERT_TRUE(played.Start());
    ASSERT_GT(RunUntilShown(played), 0);
    SaveOrLoadManager::instance->CurrentLevel(1);
  }
  Game game(ShowOptions("battle", save.path(), 1));
  EXPECT_FALSE(game.Start());
  EXPECT_NE(game.Error().find("needs a fresh save"), std::string::npos) << game.Error();
  EXPECT_EQ(GameServices::Get().saveStore.GetInt(SaveOrLoadManager::Key("CURRENT_LEVEL")), 1) << "progress kept";
}

TEST(ScreenShow, TheWarningComesFromAnUpgradeTheCoinsDoNotPayFor) {
  struct Case {
    int coins;
    bool reached;
  };
  // Neither 0 nor 120 coins cover every upgrade, so one is left to be refused and raise the
  // warning. With 100000 all are affordable and the driver has to fail with that reason.
  for (const Case c : {Case{0, true}, Case{120, true}, Case{100000, false}}) {
    SCOPED_TRACE(c.coins);
    FreshSave save;
    Game game(ShowOptions("warning", save.path()));
    // Set before Start, so the hook is in place by the time the menu comes up.
    game.onMenuUp = [&](Game&) { SaveOrLoadManager::instance->Coins(c.coins); };
    ASSERT_TRUE(game.Start()) << game.Error();
    // A run that never gets there returns -1, which compares as not reached.
    EXPECT_EQ(RunUntilShown(game) > 0, c.reached) << ShowFailure(game);
    if (c.reached) {
      EXPECT_TRUE(Shows(WarningDialog::instance.Get()));
      EXPECT_EQ(SaveOrLoadManager::instance->Coins(), c.coins) << "nothing was bought on the way";
    } else {
      EXPECT_NE(ShowFailure(game).find("pays for every upgrade"), std::string::npos) << ShowFailure(game);
    }
  }
}

TEST(ScreenShow, AHeadlessRunStopsTheGivenFramesAfterTheScreenIsUp) {
  FreshSave save;
  Options o = ShowOptions("shop", save.path());
  o.frames = 7;
  int up = -1, last = -1;
  // The last callback reads both counters while the game still exists. The frames option counts
  // from the screen coming up, not from the start: up at frame 300 means the last frame is 307.
  EXPECT_EQ(RunHeadless(o, {}, [&](Game& game) { up = game.ShowUpFrame(), last = game.FrameCount(); }), 0);
  EXPECT_GT(up, 0);
  EXPECT_EQ(last - up, 7);
}

TEST(ScreenShow, AScreenThatNeverComesUpFailsNamingWhatItWaitedFor) {
  // No game at all: the menu never comes up.
  ScreenShow show(Screen::Shop);
  // Steps of a whole second use up the driver's patience in few calls; the cap of 100 ends the
  // loop even if it never gives up.
  for (int i = 0; i < 100 && !show.Failed(); ++i) show.Frame(1.f);
  ASSERT_TRUE(show.Failed());
  EXPECT_FALSE(show.Reached());
  EXPECT_NE(show.Error().find("--show shop"), std::string::npos) << show.Error();
  EXPECT_NE(show.Error().find("the main menu to come up"), std::string::npos) << show.Error();
}

TEST(ScreenShow, NamesRoundTripAndUnknownNamesAreNone) {
  for (const char* name : {"menu", "shop", "battle", "win", "lose", "pause", "settings", "warning"}) {
    const std::optional<Screen> s = ScreenNamed(name);
    ASSERT_TRUE(s) << name;
    EXPECT_STREQ(ScreenName(*s), name);
    EXPECT_NE(ScreenNames().find(name), std::string::npos);
  }
  // Names match by exact case, so a capital letter is enough to make one unknown.
  EXPECT_FALSE(ScreenNamed("Menu"));
  EXPECT_FALSE(ScreenNamed(""));
}

}  // namespace
}  // namespace app
