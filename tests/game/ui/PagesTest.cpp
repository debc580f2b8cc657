// The end pages, the coin rewards, the dialogs and the small items on a hand-made UI: what each
// shows and stores, and the faults they must not have (gone monsters, a second advance, a total
// never stored, a dropped flight, a gear out of step, the back key over a battle).
#include <gtest/gtest.h>

#include <climits>

#include "game/feedback/Mox_Vibration.h"
#include "game/feedback/SoundManager.h"
#include "game/ui/Coin_Element.h"
#include "game/ui/WarningDialog.h"
#include "game/ui/WinStars.h"
#include "game/ui/framework/BackBTN_Element.h"
#include "game/ui/framework/BackKeyListener.h"
#include "game/ui/framework/Setting_Item.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// Puts a hand-made UI through the end pages, coin rewards, dialogs and small items, and reads the
// results back from label texts, the page on top, active flags and the save. The constructor makes
// the save manager first and then the UI parts; a test wires its own buttons and labels in with
// SetSceneData before it opens a page through parts.ui. A press is simulated by invoking a
// button's onClick. The level's coin counter sits behind static Zel_Page functions, so the pages
// share it. The star and encouragement tests at the end need no UI and call static functions
// directly.
class PagesTest : public GameTest {
 protected:
  PagesTest() {
    save = &MakeSaveStore();
    parts = MakeUi(false);
  }

  // A battle scene with its manager (no catalogue: an empty spawn list).
  GameManager& Battle(const std::string& name = "Level") {
    bl::Scene& scene = MakeScene(name);
    return scene.CreateObject("Game Manager").AddComponent<GameManager>();
  }
  // maxHealth is set on the template before Instantiate, so the copy starts with it; 0 gives a
  // monster that counts as dead from the start. The running number gives each template its own
  // name.
  Enemy_Base& Monster(int maxHealth) {
    Enemy_Base& t = MakeTemplate("Monster " + std::to_string(next++));
    t.maxHealth = maxHealth;
    return *bl::Instantiate(t, bl::Vec3(0), bl::IdentityRotation());
  }
  bl::Button& NewButton(const std::string& name) { return Menu().CreateObject(name).AddComponent<bl::Button>(); }
  bl::Text& NewText(const std::string& name) { return Menu().CreateObject(name).AddComponent<bl::Text>(); }

  SaveOrLoadManager* save = nullptr;
  UiParts parts;
  int next = 0;
};

TEST_F(PagesTest, TheWinPageCountsGoneMonstersAsDeadAndAdvancesOncePerBattle) {
  // This local hides the fixture's counter of the same name inside the test; Monster still counts
  // with the member.
  bl::Button& next = NewButton("Next");
  bl::Text& coins = NewText("Coins");
  bl::Text& monsters = NewText("Monsters");
  parts.win->SetSceneData(&next, &coins, &monsters, nullptr);
  GameManager& game = Battle();
  for (int i = 0; i < 2; ++i) Monster(100);  // alive
  for (int i = 0; i < 3; ++i) Monster(0);    // dead, still there
  // The pointers are gathered first and destroyed in a second pass; the frame after that lets the
  // destruction take effect before the page counts.
  std::vector<Enemy_Base*> gone;
  for (int i = 0; i < 7; ++i) gone.push_back(&Monster(0));
  for (Enemy_Base* m : gone) bl::Destroy(m->gameObject());
  Frames(1);
  // 2 alive + 3 dead + 7 destroyed = 12: the manager's list still has an entry for each destroyed
  // monster. The page must count those entries as dead without reading the monsters behind them,
  // which gives 3 + 7 = 10.
  ASSERT_EQ(game.allEnemies.size(), 12u);

  save->CurrentLevel(4);
  Zel::UI::Zel_Page::GetCoinReward(30);
  parts.ui->OpenPage(parts.win);
  EXPECT_EQ(monsters.text, "10") << "the 7 destroyed ones died too";
  EXPECT_EQ(coins.text, "30");
  EXPECT_EQ(save->CurrentLevel(), 5);
  // A refresh and a second opening both run the page's update again for the same GameManager. The
  // level went from 4 to 5 on the first opening and has to stay there.
  parts.ui->UpdateUI();
  parts.ui->OpenPage(parts.win);
  EXPECT_EQ(save->CurrentLevel(), 5) << "a refresh of the same battle's page does not advance again";
  EXPECT_EQ(monsters.text, "10");

  // A new scene with its own GameManager is what makes this another battle, so the same page may
  // advance once more, from 5 to 6.
  Battle("Level 2");
  parts.ui->OpenPage(parts.win);
  EXPECT_EQ(save->CurrentLevel(), 6) << "the next battle's win advances";
}

TEST_F(PagesTest, CoinsArePaidFromZeroOnAFreshSaveAndStopAtTheLargestTotal) {
  ASSERT_FALSE(Store().HasKey(SaveOrLoadManager::Key("COIN")));
  Zel::UI::Zel_Page::GetCoinReward(12);
  EXPECT_EQ(save->Coins(), 12) << "nothing stored reads -1, which is not a balance";
  EXPECT_EQ(Zel::UI::Zel_Page::CoinCount(), 12);

  save->Coins(INT_MAX - 5);
  Zel::UI::Zel_Page::GetCoinReward(10);
  EXPECT_EQ(save->Coins(), INT_MAX);
  Zel::UI::Zel_Page::AddCoins(150);
  EXPECT_EQ(save->Coins(), INT_MAX);
  Zel::UI::Zel_Page::AddCoins(-INT_MAX);
  EXPECT_EQ(save->Coins(), 0);
  Zel::UI::Zel_Page::AddCoins(-1);
  EXPECT_EQ(save->Coins(), 0) << "never below 0";
}

TEST_F(PagesTest, TheLevelCoinCounterStartsOverWhenTheHudOpensAndWhenTheWinPageCloses) {
  Battle();
  Zel::UI::Zel_Page::GetCoinReward(7);
  parts.ui->OpenPage(parts.lose);
  parts.ui->OpenPage(parts.hud);  // retry: the next battle
  EXPECT_EQ(Zel::UI::Zel_Page::CoinCount(), 0) << "a lost level's coins are not shown again";
  Zel::UI::Zel_Page::GetCoinReward(5);
  // The counter must survive the opening of the win page, which shows it, and is cleared when the
  // menu takes that page's place. Clearing it on opening would show 0 instead of 5.
  parts.ui->OpenPage(parts.win);
  EXPECT_EQ(Zel::UI::Zel_Page::CoinCount(), 5);
  parts.ui->OpenPage(parts.menu);
  EXPECT_EQ(Zel::UI::Zel_Page::CoinCount(), 0);
}

TEST_F(PagesTest, NextLevelPaysTheBonusOnceAndRetryPaysNothing) {
  bl::Button& next = NewButton("Next");
  bl::Button& retry = NewButton("Retry");
  // The labels are passed as null, so these pages have to open with nothing but their button
  // wired.
  parts.win->SetSceneData(&next, nullptr, nullptr, nullptr);
  parts.lose->SetSceneData(&retry, nullptr, nullptr, nullptr);
  Battle();
  // 40 coins make both outcomes readable: retry leaves 40, and next adds the bonus of 10 to reach
  // 50. If the second opening of the win page added another listener, one press would pay twice
  // and give 60.
  save->Coins(40);
  parts.ui->OpenPage(parts.lose);
  retry.onClick.Invoke();
  EXPECT_EQ(save->Coins(), 40);
  EXPECT_EQ(parts.ui->TopPage(), parts.menu);
  parts.ui->OpenPage(parts.win);
  parts.ui->OpenPage(parts.win);  // opened twice: still one listener
  next.onClick.Invoke();
  EXPECT_EQ(save->Coins(), 50);
  EXPECT_EQ(parts.coinBar->coinsAmount->text, "50");
  EXPECT_EQ(parts.ui->TopPage(), parts.menu);
}

TEST_F(PagesTest, EachCoinFlightLandsWithItsOwnSoundAfterItsSeconds) {
  bl::GameObject& root = Menu().CreateObject("Flight");
  // The object stays inactive until its fields are filled in; SetValues is what switches it on.
  root.SetActive(false);
  auto& flight = root.AddComponent<Coin_Element>();
  bl::GameObject& coins = Menu().CreateObject("Coins", &root.transform());
  bl::GameObject& from = Menu().CreateObject("From");
  from.transform().SetPosition({0, 0, 0});
  bl::GameObject& to = Menu().CreateObject("To");
  to.transform().SetPosition({10, 0, 0});
  flight.coins = &coins;
  flight.startPosition = &from.transform();
  flight.distanationPosition = &to.transform();
  flight.speed = 1;
  auto& sound = Menu().CreateObject("Sound").AddComponent<SoundManager>();
  // The clip outlasts both flights, so the first landing's sound is still playing when the second
  // one lands. Two overlapping sounds need two sources, which is what the count at the end looks
  // for.
  flight.clip = bl::AudioClip::Make(bl::AudioClipData{"coin", 1000, std::vector<float>(5000, 0.f)});  // 5 s

  flight.SetValues();
  EXPECT_TRUE(root.activeSelf());
  EXPECT_TRUE(coins.activeSelf());
  // The path runs from x = 0 to x = 10, so half-way is 5; the tolerance of 0.5 allows for a
  // frame's difference in timing.
  Frames(30);  // half-way
  EXPECT_NEAR(coins.transform().position().x, 5, 0.5f);
  flight.SetValues();  // a second flight before the first lands
  EXPECT_EQ(flight.FlightsInAir(), 2);
  // The first flight is about half-way when the second starts, so they land at different times.
  // The shared coins object may be hidden only when the count of flights reaches 0, not at the
  // first landing. The 120 is a limit on frames, so a flight that never lands cannot hang the
  // test.
  FramesUntil([&] { return flight.FlightsInAir() == 1; }, 120);
  EXPECT_TRUE(coins.activeSelf()) << "the second flight is still in the air";
  FramesUntil([&] { return flight.FlightsInAir() == 0; }, 120);
  EXPECT_FALSE(coins.activeSelf());
  std::vector<bl::AudioSource*> sources;
  sound.gameObject().GetComponents(sources);
  EXPECT_EQ(sources.size(), 2u) << "one arrival sound per flight";
}

TEST_F(PagesTest, PauseFreezesUntilItClosesByAnyPath) {
  bl::Button& resume = NewButton("Resume");
  bl::Button& restart = NewButton("Restart");
  parts.pause->SetSceneData(&resume, &restart);
  parts.ui->OpenPage(parts.hud);
  // Path 0 closes by the resume button, 1 by closing everything, 2 by the restart button. Each
  // pass has to end at time scale 1, which is also where the next one begins. Restart comes last
  // because the check after the loop reads the page it leaves on top.
  for (int path = 0; path < 3; ++path) {
    SCOPED_TRACE(path);
    parts.ui->OpenDialog(parts.pause);
    EXPECT_EQ(bl::Time::TimeScale(), 0.f);
    if (path == 0) resume.onClick.Invoke();
    if (path == 1) parts.ui->CloseEverythings();
    if (path == 2) restart.onClick.Invoke();
    EXPECT_EQ(bl::Time::TimeScale(), 1.f);
    EXPECT_FALSE(parts.pause->gameObject().activeSelf());
  }
  EXPECT_EQ(parts.ui->TopPage(), parts.menu) << "restart goes back to the menu";
}

TEST_F(PagesTest, VibrationIsOnForAFreshSaveAndFollowsAStoredFlag) {
  bl::Button& sound = NewButton("Sound");
  bl::Button& vibration = NewButton("Vibration");
  bl::Image& soundImage = sound.gameObject().AddComponent<bl::Image>();
  bl::Image& vibrationImage = vibration.gameObject().AddComponent<bl::Image>();
  // Sprites 1 and 2 stand for sound on and muted, 3 and 4 for vibration on and off. Four different
  // numbers let the image checks tell a swapped pair from a right one.
  parts.settings->SetSceneData(&sound, &vibration, 1, 2, 3, 4);
  Menu().CreateObject("Sound Manager").AddComponent<SoundManager>();

  // Set to the opposite of what the load should give, so that the check below proves the load
  // decided it. The second load further down does the same with true before a stored off.
  Mox_Vibration::SetLoadSetting(false);
  parts.settings->LoadSetting();
  EXPECT_TRUE(Mox_Vibration::IsActive()) << "no stored flag: on";
  EXPECT_EQ(vibrationImage.sprite, 3u);
  EXPECT_EQ(soundImage.sprite, 1u);

  parts.ui->OpenDialog(parts.settings);
  vibration.onClick.Invoke();
  EXPECT_FALSE(Mox_Vibration::IsActive());
  EXPECT_EQ(vibrationImage.sprite, 4u);
  EXPECT_TRUE(Store().HasKey(SaveOrLoadManager::Key("VIBRATION_ENABLE_TAG")));
  EXPECT_FALSE(save->VibrationEnabled());
  sound.onClick.Invoke();
  sound.onClick.Invoke();
  EXPECT_FALSE(save->SoundMute()) << "twice: back where it was, and stored";
  // The third press leaves the sound muted, which is the state the checks after the next load
  // expect.
  sound.onClick.Invoke();

  Mox_Vibration::SetLoadSetting(true);
  parts.settings->LoadSetting();
  EXPECT_FALSE(Mox_Vibration::IsActive()) << "a stored off stays off";
  EXPECT_EQ(vibrationImage.sprite, 4u);
  EXPECT_TRUE(SoundManager::instance->mute);
  EXPECT_EQ(soundImage.sprite, 2u);
  // The flag is reached through static functions and belongs to no object of this test, so it is
  // put back to on for the tests that follow.
  Mox_Vibration::SetLoadSetting(true);
}

TEST_F(PagesTest, TheGearKeepsItsOwnIdeaOfWhetherThePanelIsOpen) {
  bl::GameObject& o = Menu().CreateObject("Gear");
  auto& gear = o.AddComponent<Zel::UI::Setting_Item>();
  bl::Button& button = o.AddComponent<bl::Button>();
  gear.SetButton(&button);
  parts.menu->items.emplace_back(&gear);
  parts.ui->OpenPage(parts.menu);
  bl::GameObject& panel = parts.settings->gameObject();
  button.onClick.Invoke();
  EXPECT_TRUE(panel.activeSelf());
  button.onClick.Invoke();
  EXPECT_FALSE(panel.activeSelf()) << "the gear closes the panel";
  button.onClick.Invoke();
  // This closes the panel without telling the gear, which still holds it as open after three
  // presses. The fourth press therefore only brings the two back in step, and the fifth opens the
  // panel.
  parts.ui->CloseEverythings();  // a level starts
  parts.ui->OpenPage(parts.menu);
  button.onClick.Invoke();
  EXPECT_FALSE(panel.activeSelf()) << "the first press closes the panel it believes open";
  button.onClick.Invoke();
  EXPECT_TRUE(panel.activeSelf());
}

TEST_F(PagesTest, TheBackKeyPressesOnlyTheTopPagesBackButton) {
  parts.ui->gameObject().AddComponent<Zel::UI::BackKeyListener>();
  bl::GameObject& o = Menu().CreateObject("Back");
  auto& back = o.AddComponent<Zel::UI::BackBTN_Element>();
  back.backButton = &o.AddComponent<bl::Button>();
  parts.lose->items.emplace_back(&back);  // a back button on the lose page only
  // Press and release each get a frame of their own, so that every call is seen as a fresh key
  // press and not as one key held down.
  auto escape = [&] {
    bl::Input::Current().PushKey(bl::Key::Escape, true);
    Frames(1);
    bl::Input::Current().PushKey(bl::Key::Escape, false);
    Frames(1);
  };

  parts.ui->OpenPage(parts.hud);
  escape();
  EXPECT_EQ(parts.ui->TopPage(), parts.hud) << "no back button on the HUD: the battle keeps running";
  parts.ui->OpenPage(parts.win);
  escape();
  EXPECT_EQ(parts.ui->TopPage(), parts.win);
  parts.ui->OpenPage(parts.lose);
  // The page does have a back button here, so this shows that the key respects the interactable
  // flag just as a tap would.
  back.backButton->interactable = false;
  escape();
  EXPECT_EQ(parts.ui->TopPage(), parts.lose) << "a disabled back button is not pressed";
  back.backButton->interactable = true;
  escape();
  EXPECT_EQ(parts.ui->TopPage(), parts.menu);
  escape();
  EXPECT_EQ(parts.ui->TopPage(), parts.menu) << "the menu has no back button: no quit on a stray key";
}

TEST(WinPageStars, OneForTheWinOneForStandingWallsOneForAHealthyGunner) {
  struct Case {
    bool walls;
    float health;
    int stars;
  };
  // One star is given for the win, one more for standing walls and one more for health of at least
  // half. The pair 0.5 and 0.49 pins that bound as inclusive: 0.5 without walls earns 1 + 1 = 2,
  // while 0.49 with walls earns 2 and not 3.
  const Case cases[] = {{false, 0.25f, 1}, {true, 0.25f, 2}, {false, 0.5f, 2}, {true, 0.49f, 2}, {true, 1.f, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(WinStars::Earned(c.walls, c.health), c.stars) << c.walls << " " << c.health;
}

TEST(LosePageLine, SaysHowFarThePlayerGotAndCheersANearWin) {
  struct Case {
    int beaten, total;
    const char* line;
  };
  // 5 of 12 is under half and gets the plain count, 9 of 12 is three quarters and gets the
  // near-win line. With nothing beaten, or with a total of 0, the line names no numbers, so the
  // last case never reads "3 of 0".
  const Case cases[] = {
      {0, 12, "Every try teaches the way. Upgrade your gunner and go again!"},
      {5, 12, "You beat 5 of 12 monsters. Upgrade your gunner and try again!"},
      {9, 12, "So close: 9 of 12 monsters down. One more try!"},
      {3, 0, "Every try teaches the way. Upgrade your gunner and go again!"},  // no spawn list
  };
  for (const Case& c : cases) EXPECT_EQ(LosePage::Encouragement(c.beaten, c.total), c.line) << c.beaten << "/" << c.total;
}

}  // namespace
}  // namespace gametest
