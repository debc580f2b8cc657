// The end pages, the pause and settings dialogs and the level dressing through the game's real
// menu and level content, pressing buttons by name. The gunner does not shoot here: a battle is
// won by killing each monster through its Health setter as it comes.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "content/Content.h"
#include "content/LevelCatalogue.h"
#include "game/feedback/Mox_Vibration.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/EnviromentManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/LosePage.h"
#include "game/ui/MenuLevelSlider_Item.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/WinPage.h"
#include "game/ui/WinStars.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "tests/game/GameFixture.h"
#include "tests/game/shop/MenuContentFixture.h"

namespace pagestest {
namespace {

class PagesFlowTest : public shoptest::MenuContentTest {
 protected:
  // The vibration setting is static and outlives the engine, so it is put back to true for
  // whichever test runs next.
  ~PagesFlowTest() override { Mox_Vibration::SetLoadSetting(true); }

  static GameManager* Game() { return GameManager::instance.Get(); }

  // The label on the object named `name` in the loaded scenes.
  std::string TextOf(const std::string& name) {
    for (int i = 0; i < engine->SceneCount(); ++i)
      for (bl::GameObject* root : engine->GetSceneAt(i)->roots())
        for (bl::Text* text : root->GetComponentsInChildren<bl::Text>(true))
          if (text->gameObject().name() == name) return text->text;
    ADD_FAILURE() << "no label " << name;
    return "";
  }
  bl::TextureId SpriteOf(const std::string& name) { return Find(name)->gameObject().GetComponent<bl::Image>()->sprite; }
  int CurrentIcon() {
    MenuLevelSlider_Item* slider = bl::FindObjectOfType<MenuLevelSlider_Item>();
    for (size_t i = 0; slider && i < slider->levelIcons.size(); ++i)
      if (slider->levelIcons[i].image && slider->levelIcons[i].image->color == slider->currentLevelColor)
        return static_cast<int>(i);
    return -1;
  }
  void WaitForTheLevel() {
    ASSERT_TRUE(FramesUntil([&] { return Ui().LevelLoad() && Ui().LevelLoad()->isDone(); }, 600));
    Frames(2);
  }
  void StartBattle() {
    Press("Start Button");
    ASSERT_TRUE(FramesUntil([] { return Game() && Game()->GameStarted; }, 60 * 20)) << "the first monster's entrance ends";
  }
  // Kills every live monster of the battle; adds what the kills pay to `paid`, returns how many.
  static int KillLiveMonsters(int& paid) {
    GameManager* game = Game();
    int killed = 0;
    for (size_t i = 0; game && i < game->allEnemies.size(); ++i) {
      Enemy_Base* monster = game->allEnemies[i].Get();
      if (!monster || !monster->isAlive()) continue;
      paid += monster->coinReward >= 0 ? monster->coinReward : monster->maxHealth / 10;
      monster->Health(0);
      ++killed;
    }
    return killed;
  }
  // Kills each monster as it comes until the win page opens.
  struct Won {
    int paid = 0, killed = 0;
  };
  Won WinBattle() {
    Won w;
    EXPECT_TRUE(FramesUntil(
        [&] {
          if (Game() && Game()->GameStarted) w.killed += KillLiveMonsters(w.paid);
          return IsOpen(WinPage::instance.Get());
        },
        60 * 120));
    return w;
  }
  void Key(bl::Key key) {
    bl::Input::Current().PushKey(key, true);
    Frames(1);
    bl::Input::Current().PushKey(key, false);
    Frames(1);
  }
};

TEST_F(PagesFlowTest, AFreshSaveWinsItsFirstLevelAndMovesOn) {
  Boot();
  EXPECT_EQ(Save().Coins(), 0);
  // Tells a stored 0 apart from a missing key, since both would read as 0 coins.
  EXPECT_TRUE(engine->System<GameServices>().saveStore.HasKey(SaveOrLoadManager::Key("COIN"))) << "0 is stored";
  EXPECT_EQ(TextOf("Level Slider Text"), "LEVEL 1");
  EXPECT_EQ(CurrentIcon(), 0);
  EXPECT_FALSE(ShopBadgeOn());

  StartBattle();
  TutorialManager* tutorial = Game()->tutorial.Get();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->gameObject().activeInHierarchy());
  ASSERT_FALSE(tutorial->tutorialSequences.empty());
  EXPECT_EQ(tutorial->mainTxt->text, tutorial->tutorialSequences[0].text);

  const Won won = WinBattle();
  int expected = 0;
  // GetThisEnemyCount gives what one list entry stands for, the monsters it splits into included,
  // so the sum is the number of kills needed to win.
  for (const bl::Ref<Enemy_Base>& entry : Game()->enemyTemplates) expected += Game()->GetThisEnemyCount(*entry);
  EXPECT_EQ(won.killed, expected) << "the split-born monsters came and were killed too";
  EXPECT_EQ(TextOf("Win Monster Count"), std::to_string(expected)) << "dead monsters already removed still count";
  EXPECT_EQ(TextOf("Win Coin Count"), std::to_string(won.paid));
  EXPECT_EQ(Save().Coins(), won.paid);
  // The level already moves on when the win page opens, not when its button is pressed.
  EXPECT_EQ(Save().CurrentLevel(), 1);
  ASSERT_NE(PlayerControl::instance->virtualCamera.Get(), nullptr);
  EXPECT_EQ(PlayerControl::instance->virtualCamera->priority, 10) << "the end shot is live";
  EXPECT_FALSE(tutorial->gameObject().activeInHierarchy()) << "no tutorial text over the end shot";
  // Gives the running numbers time to reach their targets; the labels checked earlier hold the
  // final values from the start.
  Frames(90);
  EXPECT_EQ(TextOf("Win Coin Count Shown"), std::to_string(won.paid)) << "the shown numbers count up to the page's";
  EXPECT_EQ(TextOf("Win Monster Count Shown"), std::to_string(expected));
  const WinStars* stars = bl::FindObjectOfType<WinStars>();
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->Shown(), WinStars::EarnedNow());
  // Counts the stars by colour, so the page's own number is compared with what is actually drawn.
  int gold = 0;
  for (const bl::Ref<bl::Image>& star : stars->stars) gold += star->color == stars->earnedColor ? 1 : 0;
  EXPECT_EQ(gold, stars->Shown()) << "the earned stars light up";

  Press("Next Level Button");
  // Going on to the next level adds 10 coins on top of the kills: 30 earned would become 40.
  EXPECT_EQ(Save().Coins(), won.paid + 10);
  EXPECT_EQ(Ui().GetItemOfType<CoinBar_Item>()->coinsAmount->text, std::to_string(won.paid + 10));
  EXPECT_EQ(Ui().TopPage(), Ui().mainMenu.Get());
  EXPECT_EQ(TextOf("Level Slider Text"), "LEVEL 2");
  EXPECT_EQ(CurrentIcon(), 1);
}

TEST_F(PagesFlowTest, TheSwitchesBetweenMenuAndLevelFadeWithoutBeingDelayed) {
  Boot();
  ScreenFade* fade = ScreenFade::instance.Get();
  ASSERT_NE(fade, nullptr);
  EXPECT_GT(fade->Alpha(), 0.f) << "the first menu fades in";
  // Waits for a clear screen, so that the darkness measured after the press belongs to the new
  // fade and not to the first one.
  ASSERT_TRUE(FramesUntil([&] { return fade->Alpha() == 0; }, 60));

  Press("Start Button");
  float last = fade->Alpha();
  EXPECT_GT(last, 0.f) << "the menu darkens at once";
  int frames = 0;
  // Compares only while the menu is still on top, because the cover starts to lift once the HUD
  // has taken over. The limit of 10 frames ends the loop if the level does not open.
  while (Ui().TopPage() != Ui().hud.Get() && frames < 10) {
    Frames(1);
    ++frames;
    if (Ui().TopPage() != Ui().hud.Get()) {
      EXPECT_GT(fade->Alpha(), last) << "darker each frame before the switch";
      last = fade->Alpha();
    }
  }
  // The fade has to fit into the two frames the switch takes anyway, and must not add waiting
  // time.
  EXPECT_EQ(frames, 2) << "the level still opens two frames after the press";
  EXPECT_GT(fade->Alpha(), 0.9f) << "the level starts under the cover";
  EXPECT_TRUE(fade->Revealing());
  Frames(40);
  EXPECT_EQ(fade->Alpha(), 0.f);

  ASSERT_TRUE(FramesUntil([] { return Game() && Game()->GameStarted; }, 60 * 20));
  Key(bl::Key::P);
  Press("Restart Button");
  EXPECT_EQ(Ui().TopPage(), Ui().mainMenu.Get());
  EXPECT_GT(fade->Alpha(), 0.9f) << "the menu comes back under the cover and fades in";
  Frames(40);
  EXPECT_EQ(fade->Alpha(), 0.f);
}

TEST_F(PagesFlowTest, ALostLevelIsRetriedAndTheNextWinShowsOnlyItsOwnCoins) {
  Boot();
  StartBattle();
  int lostCoins = 0;
  // Exactly one monster is alive when the battle starts. Killing it puts something on the lose
  // page and gives the next win an older sum that it must leave out.
  ASSERT_EQ(KillLiveMonsters(lostCoins), 1);
  // The gunner's health is set to 0 only after this time has run out, so that the loss does not
  // depend on how a hit during it is treated.
  ASSERT_TRUE(FramesUntil([] { return PlayerControl::instance->InvinsibleTime() <= 0; }, 600));
  PlayerControl::instance->Health(0);
  ASSERT_TRUE(FramesUntil([] { return IsOpen(LosePage::instance.Get()); }, 600));
  EXPECT_EQ(TextOf("Lose Monster Count"), "1");
  EXPECT_EQ(TextOf("Lose Coin Count"), std::to_string(lostCoins));
  int planned = 0;
  for (const bl::Ref<Enemy_Base>& entry : Game()->enemyTemplates) planned += Game()->GetThisEnemyCount(*entry);
  EXPECT_EQ(TextOf("Lose Encouragement"), LosePage::Encouragement(1, planned));
  EXPECT_EQ(Save().Coins(), lostCoins) << "a kill pays at once, lost or not";

  Press("Retry Button");
  EXPECT_EQ(Save().Coins(), lostCoins) << "no bonus for a retry";
  EXPECT_EQ(Save().CurrentLevel(), 0);
  EXPECT_EQ(TextOf("Level Slider Text"), "LEVEL 1");
  // A retry loads the level again in the background, so Start is not pressed until that load is
  // done.
  WaitForTheLevel();
  StartBattle();
  const Won won = WinBattle();
  EXPECT_EQ(TextOf("Win Coin Count"), std::to_string(won.paid)) << "the lost level's coins are not counted again";
  // The page shows one battle and the save keeps both: with 10 coins from the lost try and 50 from
  // the win, the page says 50 and the save holds 60.
  EXPECT_EQ(Save().Coins(), lostCoins + won.paid);
}

TEST_F(PagesFlowTest, PauseResumeRestartAndTheSwitchesSurviveARestartOfTheGame) {
  // Starts from the opposite setting, so the true read after booting must come from loading the
  // fresh save.
  Mox_Vibration::SetLoadSetting(false);
  Boot();
  EXPECT_TRUE(Mox_Vibration::IsActive()) << "a fresh save has vibration on";
  EXPECT_EQ(SpriteOf("Vibration Button"), bl::SpriteLibrary::Find(bl::sprites::kVibrationOn));

  StartBattle();
  Key(bl::Key::P);
  ASSERT_TRUE(IsOpen(PauseDialog::instance.Get()));
  EXPECT_EQ(bl::Time::TimeScale(), 0.f);
  // Read while the game is paused. The timer counts down, so after resuming it must be lower than
  // this value, which shows that the pause only held it.
  const float timer = Game()->CurrentEnemySpawnTime();
  Frames(60);
  EXPECT_EQ(Game()->CurrentEnemySpawnTime(), timer) << "the spawn timer stands still";
  Press("Resume Button");
  EXPECT_FALSE(IsOpen(PauseDialog::instance.Get()));
  EXPECT_EQ(bl::Time::TimeScale(), 1.f);
  Frames(10);
  EXPECT_LT(Game()->CurrentEnemySpawnTime(), timer);

  Key(bl::Key::Escape);
  EXPECT_EQ(Ui().TopPage(), Ui().hud.Get()) << "the back key never brings the menu over a battle";
  Key(bl::Key::P);
  Press("Restart Button");
  EXPECT_EQ(Ui().TopPage(), Ui().mainMenu.Get());
  // The dialog had stopped time; if the scale stayed at 0, the next battle would stand still.
  EXPECT_EQ(bl::Time::TimeScale(), 1.f);
  EXPECT_EQ(TextOf("Level Slider Text"), "LEVEL 1");
  WaitForTheLevel();
  StartBattle();
  // Fetched anew, because the restart has loaded the level again and the earlier battle's objects
  // may be gone.
  TutorialManager* tutorial = Game()->tutorial.Get();
  EXPECT_TRUE(tutorial->gameObject().activeInHierarchy()) << "an unfinished tutorial shows again";
  EXPECT_EQ(tutorial->mainTxt->text, tutorial->tutorialSequences[0].text);

  Key(bl::Key::P);
  Press("Restart Button");
  Press("Settings Button");
  // Each button flips its setting, so one press turns the fresh save's sound and vibration off.
  Press("Sound Button");
  Press("Vibration Button");
  EXPECT_TRUE(SoundManager::instance->mute);
  EXPECT_FALSE(Mox_Vibration::IsActive());

  Mox_Vibration::SetLoadSetting(true);  // a new run starts with the service on
  Restart();
  // From here on, both settings and both pictures must come from what was saved before the
  // restart.
  EXPECT_TRUE(SoundManager::instance->mute);
  EXPECT_FALSE(Mox_Vibration::IsActive());
  EXPECT_EQ(SpriteOf("Sound Button"), bl::SpriteLibrary::Find(bl::sprites::kSoundOff));
  EXPECT_EQ(SpriteOf("Vibration Button"), bl::SpriteLibrary::Find(bl::sprites::kVibrationOff));
}

// Objects in every loaded scene.
int ObjectCount(bl::Engine& engine) {
  // Counts transforms, one for each object, with inactive ones included, so hidden leftovers show
  // up too.
  int n = 0;
  for (int i = 0; i < engine.SceneCount(); ++i)
    for (bl::GameObject* root : engine.GetSceneAt(i)->roots())
      n += static_cast<int>(root->GetComponentsInChildren<bl::Transform>(true).size());
  return n;
}

TEST_F(PagesFlowTest, AHundredLevelReloadsLeaveObjectsAndMemoryWhereTheyWere) {
  Boot();
  for (int i = 0; i < 3; ++i) {  // warm-up: caches, sprites, pools
    Ui().StartNewLevel();
    WaitForTheLevel();
  }
  // The starting values are taken only after the warm-up, or the first fill of the caches would
  // look like a leak.
  const int objects = ObjectCount(*engine);
  // In glibc, uordblks is the number of bytes handed out by malloc and not yet freed.
  const size_t bytes = mallinfo2().uordblks;
  for (int i = 0; i < 100; ++i) {
    Ui().StartNewLevel();
    WaitForTheLevel();
  }
  EXPECT_EQ(ObjectCount(*engine), objects);
  // Both values are made signed before subtracting: if memory shrank, an unsigned difference would
  // wrap to a huge number and fail the check.
  const long grown = static_cast<long>(mallinfo2().uordblks) - static_cast<long>(bytes);
  // The object count must match exactly, but memory gets some slack: 512 KiB over 100 reloads is
  // about 5 KiB for each.
  EXPECT_LT(grown, 512 * 1024) << "bytes kept after 100 reloads";
}

// Starts without the menu, so the test registers the content and loads the level scene itself.
class EnvironmentContentTest : public gametest::GameTest {};

TEST_F(EnvironmentContentTest, TheLevelsShowEveryKindAndARecordForAnEmptyGroupIsLogged) {
  content::RegisterTemplatesAndLevels(*engine);
  const content::LevelCatalogue levels = content::LoadLevelCatalogue(content::FindDataFile("levels.json"), *engine);
  ASSERT_TRUE(levels.ok()) << levels.error;
  MakeSaveStore();
  // The catalogue and the save store are in place before the scene is loaded, so its manager can
  // find them when it starts.
  MakeCatalogue(levels.levels);
  bl::LogCapture log;
  bl::Scene* scene = engine->LoadScene("Level01");
  ASSERT_NE(scene, nullptr);
  EnviromentManager* manager = bl::FindObjectOfType<EnviromentManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->enviromenstObject.size(), 9u) << "a group of each kind";
  bl::GameObject* water = nullptr;
  for (const EnviromentObject& group : manager->enviromenstObject) {
    EXPECT_GT(group.objectsParent->transform().children().size(), 0u);
    if (group.type == EnviromentObject::Type::Water) water = group.objectsParent.Get();
  }
  ASSERT_NE(water, nullptr);
  // Relies on DestroyImmediate taking the child out of the list at once; with a delayed destroy,
  // the loop would not end. It runs before the first frame, so the manager meets the empty group
  // when that frame comes.
  while (!water->transform().children().empty())
    engine->DestroyImmediate(water->transform().children().back()->gameObject());
  Frames(1);
  EXPECT_EQ(log.Count("has no props", bl::LogLevel::Warning), 1);
  for (const EnviromentObject& group : manager->enviromenstObject) {
    // The emptied group has nothing to show; each other kind must have at least one active prop.
    if (group.type == EnviromentObject::Type::Water) continue;
    int shown = 0;
    for (bl::Transform* prop : group.objectsParent->transform().children()) shown += prop->gameObject().activeSelf();
    EXPECT_GT(shown, 0) << "kind " << static_cast<int>(group.type);
  }
}

}  // namespace
}  // namespace pagestest
