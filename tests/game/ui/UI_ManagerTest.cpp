#include <gtest/gtest.h>

#include "game/shop/ShopPage.h"
#include "game/ui/MenuCharacters.h"
#include "game/ui/UI_Manager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// A page that counts its refreshes.
class CountingPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(CountingPage)

 public:
  // Tells a refresh apart from a mere activation: opening raises it, while switching the object on
  // by hand does not go through here.
  int refreshed = 0;
  int registered = 0;
  void SetValues() override { ++refreshed; }
  void SetValuesOnSceneLoad() override { ++registered; }
};

class CountingItem final : public Zel::UI::UI_Elements {
  BL_COMPONENT(CountingItem)

 public:
  int refreshed = 0;
  void SetValues() override { ++refreshed; }
};

class OtherItem final : public Zel::UI::UI_Elements {
  BL_COMPONENT(OtherItem)

 public:
  void SetValues() override {}
};

class CountingDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(CountingDialog)
};

// Pages wired to a UI manager whose flow is off: the page framework on its own.
class PageStackTest : public GameTest {
 protected:
  PageStackTest() {
    a = &Page<CountingPage>("A");
    b = &Page<CountingPage>("B");
    itemA = &Menu().CreateObject("item A").AddComponent<CountingItem>();
    itemB = &Menu().CreateObject("item B").AddComponent<CountingItem>();
    // Sits in the item lists of both pages, so a switch from A to B has to close it and open it
    // again.
    shared = &Menu().CreateObject("shared").AddComponent<CountingItem>();
    a->items = {itemA, shared};
    b->items = {itemB, shared};
    dialog = &Page<CountingDialog>("Dialog");
    dialogItem = &Menu().CreateObject("dialog item").AddComponent<CountingItem>();
    dialog->items = {dialogItem};
    bl::GameObject& o = Menu().CreateObject("UI");
    // The object stays off while the lists are filled, so the registration set off by
    // SetActive(true) below already finds both pages, the dialog and the main menu.
    o.SetActive(false);
    ui = &o.AddComponent<UI_Manager>();
    ui->allPages = {a, b};
    ui->allDialogs = {dialog};
    ui->mainMenu = a;
    // Must come before the activation: the manager still registers itself and its pages, but its
    // own opening of the menu and loading of a level stays out of these tests.
    ui->SetEnabled(false);
    o.SetActive(true);
  }
  // Reads the object's own flag, whatever its parents are set to.
  static bool Open(const bl::Component* c) { return c->gameObject().activeSelf(); }

  CountingPage* a = nullptr;
  CountingPage* b = nullptr;
  CountingItem* itemA = nullptr;
  CountingItem* itemB = nullptr;
  CountingItem* shared = nullptr;
  CountingDialog* dialog = nullptr;
  CountingItem* dialogItem = nullptr;
  UI_Manager* ui = nullptr;
};

TEST_F(PageStackTest, CreationRegistersEveryPageOnceAndClosesEverything) {
  EXPECT_EQ(UI_Manager::instance.Get(), ui);
  EXPECT_EQ(a->registered, 1);
  EXPECT_EQ(b->registered, 1);
  for (const bl::Component* c : std::initializer_list<const bl::Component*>{a, b, dialog, itemA, itemB, shared})
    EXPECT_FALSE(Open(c)) << c->gameObject().name();
  EXPECT_EQ(ui->OpenPageCount(), 0u);
  // The fixture never assigns this, so a non-null value shows that the manager provides it for
  // itself.
  ASSERT_NE(ui->menuCharacters, nullptr);
  EXPECT_TRUE(ui->menuCharacters->characters.empty());

  bl::GameObject& o = Menu().CreateObject("Second UI");
  o.AddComponent<UI_Manager>().SetEnabled(false);
  EXPECT_EQ(UI_Manager::instance.Get(), ui) << "later managers do not replace the first";
}

TEST_F(PageStackTest, OpeningAPageClosesTheOneBeforeWithItsItems) {
  ui->OpenPage(a);
  EXPECT_TRUE(Open(a));
  EXPECT_TRUE(Open(itemA));
  EXPECT_EQ(a->refreshed, 1);
  EXPECT_EQ(itemA->refreshed, 1);

  // The shared item ends up open only if A's items are closed before B's are opened. The other
  // order would leave it closed on a page that uses it.
  ui->OpenPage(b);
  EXPECT_FALSE(Open(a));
  EXPECT_FALSE(Open(itemA));
  EXPECT_TRUE(Open(b));
  EXPECT_TRUE(Open(itemB));
  EXPECT_TRUE(Open(shared)) << "closed with A, then opened with B";
  EXPECT_EQ(ui->OpenPageCount(), 1u);
  EXPECT_EQ(ui->TopPage(), b);

  // Opening the page already on top must not stack it twice: its refresh count goes from 1 to 2
  // while the stack stays at 1.
  ui->OpenPage(b);
  EXPECT_TRUE(Open(b));
  EXPECT_EQ(b->refreshed, 2) << "reopening refreshes again";
  EXPECT_EQ(ui->OpenPageCount(), 1u);
}

TEST_F(PageStackTest, APageNotListedIsNotOpenedButThePreviousOneStillCloses) {
  auto* stranger = &Page<CountingPage>("Stranger");
  ui->OpenPage(a);
  // The page on top is closed and popped even though the new one is refused, so the count drops
  // from 1 to 0 and no page is left showing.
  ui->OpenPage(stranger);
  EXPECT_FALSE(Open(a));
  EXPECT_EQ(stranger->refreshed, 0);
  EXPECT_EQ(ui->OpenPageCount(), 0u);
  // Null is accepted by all three calls and leaves the empty stack as it is.
  ui->OpenPage(nullptr);
  ui->ClosePage(nullptr);
  ui->CloseDialog(nullptr);
  EXPECT_EQ(ui->OpenPageCount(), 0u);
}

TEST_F(PageStackTest, ClosingPopsOnlyTheTopPage) {
  ui->OpenPage(a);
  ui->ClosePage(b);  // not on top: closed (already), stack untouched
  EXPECT_EQ(ui->TopPage(), a);
  ui->ClosePage(a);
  EXPECT_EQ(ui->OpenPageCount(), 0u);
  EXPECT_FALSE(Open(a));
  EXPECT_FALSE(Open(itemA));
}

TEST_F(PageStackTest, DialogsOpenOverThePageAndCloseAlone) {
  ui->OpenPage(a);
  ui->OpenDialog(dialog);
  EXPECT_TRUE(Open(dialog));
  EXPECT_TRUE(Open(dialogItem));
  EXPECT_EQ(dialogItem->refreshed, 1);
  EXPECT_TRUE(Open(a)) << "the page underneath stays open";
  EXPECT_EQ(ui->TopPage(), a);
  // Unlike ClosePage, which also turns off the page's items, this leaves dialogItem on.
  // CloseEverythings is the call that clears such items too.
  ui->CloseDialog(dialog);
  EXPECT_FALSE(Open(dialog));
  EXPECT_TRUE(Open(dialogItem)) << "CloseDialog clears only the dialog's own flag";
}

TEST_F(PageStackTest, CloseEverythingsClosesAllButLeavesTheStack) {
  bl::LogCapture log;
  ui->OpenPage(b);
  ui->OpenDialog(dialog);
  ui->CloseEverythings();
  for (const bl::Component* c : std::initializer_list<const bl::Component*>{a, b, dialog, itemB, shared, dialogItem})
    EXPECT_FALSE(Open(c)) << c->gameObject().name();
  // B is still on top of the stack although its object is off, so TopPage alone does not prove
  // that a page is visible.
  EXPECT_EQ(ui->TopPage(), b);
  EXPECT_TRUE(log.Contains("Hame chi ro bastam :)"));
  ui->OpenPage(a);
  EXPECT_EQ(ui->OpenPageCount(), 1u) << "the next OpenPage empties it";
}

TEST_F(PageStackTest, UpdateUiRefreshesTheTopPageWithoutTouchingFlags) {
  ui->UpdateUI();  // nothing open: nothing happens
  ui->OpenPage(a);
  // Switched off by hand so that a refresh can be seen without a reactivation: the count goes from
  // 1 at opening to 2, and the flag stays false.
  itemA->gameObject().SetActive(false);
  ui->UpdateUI();
  EXPECT_EQ(a->refreshed, 2);
  EXPECT_EQ(itemA->refreshed, 2);
  EXPECT_FALSE(Open(itemA));
}

TEST_F(PageStackTest, BackQuitsOnTheMainMenuAndReturnsToItFromElsewhere) {
  ui->OnBackPressed();  // nothing open
  EXPECT_FALSE(engine->QuitRequested());
  EXPECT_EQ(ui->OpenPageCount(), 0u);

  ui->OpenPage(b);
  ui->OnBackPressed();
  EXPECT_FALSE(Open(b));
  EXPECT_FALSE(Open(itemB));
  EXPECT_TRUE(Open(a));
  EXPECT_EQ(ui->TopPage(), a);
  EXPECT_FALSE(engine->QuitRequested());

  // The first press replaced B with the main menu, so this one finds the main menu on top and asks
  // to quit.
  ui->OnBackPressed();
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(PageStackTest, BackFromTheShopHidesItsStage) {
  bl::GameObject& stage = Menu().CreateObject("Shop Stage");
  auto& shop = Page<ShopPage>("Shop");
  shop.shop3DObject = &stage;
  // The shop joins the list after the manager has registered its pages, so its scene-load step is
  // run by hand.
  shop.SetValuesOnSceneLoad();
  ui->allPages.emplace_back(&shop);
  ui->OpenPage(&shop);
  // Turned on after the page opens, so the off state checked below can only come from the back
  // press.
  stage.SetActive(true);
  ui->OnBackPressed();
  EXPECT_FALSE(stage.activeSelf());
  EXPECT_EQ(ui->TopPage(), a);
}

TEST_F(PageStackTest, TypeLookupsReturnTheFirstMatchInListOrder) {
  auto* other = &Menu().CreateObject("other").AddComponent<OtherItem>();
  struct Case {
    std::vector<bl::Ref<Zel::UI::UI_Elements>> items;
    Zel::UI::UI_Elements* counting;  // expected for CountingItem
    Zel::UI::UI_Elements* any;       // expected for UI_Elements
  };
  // In the third row the CountingItem lookup skips `other` and stops at itemB, while the
  // UI_Elements lookup already matches `other`. List order decides, not creation order, since
  // itemA was made first.
  const Case cases[] = {
      {{}, nullptr, nullptr},
      {{other}, nullptr, other},
      {{other, itemB, itemA}, itemB, other},
      {{itemA, itemB}, itemA, itemA},
  };
  for (const Case& c : cases) {
    ui->allItems = c.items;
    EXPECT_EQ(ui->GetItemOfType<CountingItem>(), c.counting);
    EXPECT_EQ(ui->GetItemOfType<Zel::UI::UI_Elements>(), c.any) << "derived types match";
  }
  EXPECT_EQ(ui->GetPageOfType<CountingPage>(), a);
  EXPECT_EQ(ui->GetPageOfType<ShopPage>(), nullptr);
  EXPECT_EQ(ui->GetDialogOfType<CountingDialog>(), dialog);
  EXPECT_EQ(ui->GetShopPanelOfType<Zel_ShopPanel>(), nullptr);
  // The page object still exists; the lookup fails because it reads the list anew on each call.
  ui->allPages.clear();
  EXPECT_EQ(ui->GetPageOfType<CountingPage>(), nullptr);
}

// The whole switch between the menu and a level, with the real pages.
class LevelSwitchTest : public GameTest {
 protected:
  LevelSwitchTest() {
    save = &MakeSaveStore();
    MakeInitializes();
    RegisterLevelScene("L0");
    RegisterLevelScene("L1");
    // The saved level number is an index into this list, from 0: CurrentLevel(1) leads to "L1".
    MakeCatalogue({MakeLevel("L0", {&MakeTemplate("Grunt")}, 2), MakeLevel("L1", {&MakeTemplate("Brute")}, 2)});
  }
  // The menu alone makes a scene count of 1, so a loaded level is the second scene, at index 1.
  bl::Scene* Level() { return engine->GetSceneAt(1); }
  // A spawned enemy is the sign that the battle runs, since a loaded level may still be waiting.
  // The instance is tested first because there may be no level yet.
  bool BattleStarted() { return GameManager::instance && GameManager::instance->EnemiesSpawnedCount() > 0; }

  SaveOrLoadManager* save = nullptr;
};

TEST_F(LevelSwitchTest, TheMenuOpensWithTheCurrentLevelLoadingBehindIt) {
  // Saved before the UI's first frame, because that frame picks the level to load.
  save->CurrentLevel(1);
  UiParts parts = MakeUi();
  EXPECT_EQ(engine->SceneCount(), 1) << "nothing loads before the first frame";
  bl::LogCapture log;
  Frames(1);
  EXPECT_FALSE(log.Contains("no level scene")) << "the first StartNewLevel has nothing to unload";
  EXPECT_EQ(parts.ui->TopPage(), parts.menu);
  EXPECT_TRUE(parts.menu->gameObject().activeSelf());
  EXPECT_EQ(parts.coinBar->coinsAmount->text, "0") << "the coin bar corrected the missing total";
  EXPECT_EQ(save->Coins(), 0);
  ASSERT_NE(parts.ui->LevelLoad(), nullptr);
  EXPECT_EQ(parts.ui->LevelLoad()->sceneName(), "L1");
  Frames(1);
  ASSERT_NE(Level(), nullptr);
  EXPECT_EQ(Level()->name(), "L1");
  EXPECT_FALSE(BattleStarted()) << "the level waits, loaded, for the start press";
}

TEST_F(LevelSwitchTest, StartAfterTheLoadEntersTheLevelTwoFramesLater) {
  UiParts parts = MakeUi();
  Frames(3);
  ASSERT_TRUE(parts.ui->LevelLoad()->isDone());
  parts.ui->StartGame();
  EXPECT_EQ(parts.ui->TopPage(), parts.menu) << "no loading page when the level is ready";
  Frames(1);
  EXPECT_EQ(parts.ui->TopPage(), parts.menu);
  Frames(1);
  EXPECT_EQ(parts.ui->TopPage(), parts.hud);
  EXPECT_FALSE(parts.menu->gameObject().activeSelf());
  EXPECT_FALSE(parts.menuCamera->gameObject().activeSelf()) << "the menu's camera and light go off";
  EXPECT_FALSE(parts.menuLight->gameObject().activeSelf());
  // The event numbers levels from 1, so index 0 is sent as "Level 1".
  EXPECT_EQ(Events(), (std::vector<SentEvent>{{"Level_Start", "Level_Start", "Level 1"}}));
  Frames(1);
  EXPECT_TRUE(BattleStarted()) << "the first monster comes on the next update";
}

TEST_F(LevelSwitchTest, StartBeforeTheLoadWaitsBehindTheLoadingPage) {
  // Five frames of delay keep the load unfinished after the single frame below, so the start press
  // arrives too early.
  engine->SetLoadDelayFrames(5);
  UiParts parts = MakeUi();
  Frames(1);
  ASSERT_FALSE(parts.ui->LevelLoad()->isDone());
  parts.ui->StartGame();
  EXPECT_EQ(parts.ui->TopPage(), parts.loading);
  EXPECT_TRUE(parts.loading->gameObject().activeSelf());
  ASSERT_TRUE(FramesUntil([&] { return parts.ui->LevelLoad()->isDone(); }));
  // The completion handler ran in this frame; the level opens two frames after it.
  EXPECT_EQ(parts.ui->TopPage(), parts.loading);
  Frames(1);
  EXPECT_EQ(parts.ui->TopPage(), parts.loading);
  Frames(1);
  EXPECT_EQ(parts.ui->TopPage(), parts.hud);
  EXPECT_FALSE(parts.loading->gameObject().activeSelf());
}

TEST_F(LevelSwitchTest, ASecondStartPressWithinTheTwoFramesDoesNotStartTheBattleTwice) {
  UiParts parts = MakeUi();
  Frames(3);
  parts.ui->StartGame();
  Frames(1);
  // Pressed one frame into the two-frame wait. The four frames that follow outlast the wait of
  // either press, so a second start would have sent a second event by then.
  parts.ui->StartGame();
  Frames(4);
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(LevelSwitchTest, StartNewLevelUnloadsOnlyFromItsSecondCall) {
  UiParts parts = MakeUi();
  Frames(2);  // first call (first frame) loaded L0
  ASSERT_EQ(engine->SceneCount(), 2);
  bl::Scene* first = Level();
  parts.ui->StartGame();
  Frames(3);
  ASSERT_EQ(parts.ui->TopPage(), parts.hud);
  // Left open on purpose, to show that the switch back to the menu closes dialogs as well as the
  // HUD.
  parts.ui->OpenDialog(parts.pause);

  GameManager::instance->GameStarted = true;
  GameManager::instance->EndGame(false);  // the win page advances the saved level
  EXPECT_EQ(parts.ui->TopPage(), parts.win);
  // The unload and the return to the menu happen inside this call, but the next scene only arrives
  // a frame later, so the count goes 2, 1, 2.
  parts.ui->StartNewLevel();
  EXPECT_EQ(engine->SceneCount(), 1) << "the old level went at once";
  EXPECT_FALSE(first->isLoaded());
  EXPECT_EQ(parts.ui->TopPage(), parts.menu);
  EXPECT_FALSE(parts.hud->gameObject().activeSelf());
  EXPECT_FALSE(parts.pause->gameObject().activeSelf());
  EXPECT_TRUE(parts.menuCamera->gameObject().activeSelf());
  EXPECT_TRUE(parts.menuLight->gameObject().activeSelf());
  Frames(1);
  ASSERT_EQ(engine->SceneCount(), 2);
  EXPECT_EQ(Level()->name(), "L1") << "the level at the advanced index";
}

TEST_F(LevelSwitchTest, StartWithNoLoadStartedIsIgnored) {
  UiParts parts = MakeUi(false);
  bl::LogCapture log;
  parts.ui->StartGame();
  Frames(3);
  EXPECT_TRUE(log.Contains("before any level load"));
  EXPECT_EQ(engine->SceneCount(), 1);
}

TEST_F(LevelSwitchTest, CoinsSetterRefreshesTheCoinBarWhichNeverShowsANegativeTotal) {
  UiParts parts = MakeUi(false);
  save->Coins(35);
  EXPECT_EQ(parts.coinBar->coinsAmount->text, "35");
  save->Coins(-5);
  EXPECT_EQ(save->Coins(), 0);
  // The default of -9 would come back if nothing were stored, so a 0 proves that the corrected
  // total was written.
  EXPECT_EQ(Store().GetInt(SaveOrLoadManager::Key("COIN"), -9), 0);
  EXPECT_EQ(parts.coinBar->coinsAmount->text, "0");
}

}  // namespace
}  // namespace gametest
