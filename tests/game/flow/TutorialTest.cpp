// The tutorial: steps done by the actions they teach, finished after the last, saved only
// upward, going on where it was after an unfinished battle and never shown again once finished.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/flow/TutorialManager.h"
#include "game/weapons/Item_Damage.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class TutorialTest : public GameTest {
 protected:
  TutorialTest() : save(&MakeSaveStore()) {}

  // A dormant tutorial with `steps` steps "1", "2"...; woken as the battle would.
  TutorialManager& Tutorial(int steps, bool wake = true) {
    bl::GameObject& o = MakeScene("Level").CreateObject("Tutorial");
    // Deactivated before the component is added, so the tutorial cannot wake until its text and
    // steps are in place.
    o.SetActive(false);
    auto& tutorial = o.AddComponent<TutorialManager>();
    tutorial.mainTxt = &o.AddComponent<bl::Text>();
    for (int i = 1; i <= steps; ++i) tutorial.tutorialSequences.push_back({std::to_string(i), TutorialAction::Walk});
    if (wake) {
      o.SetActive(true);
      // One frame lets the woken tutorial show its first step, or finish at once when it has none.
      Frames(1);
    }
    return tutorial;
  }
  SaveOrLoadManager* save;
};

TEST_F(TutorialTest, ThreeStepsAndFourSplitsShowEachStepThenSaveAndHide) {
  TutorialManager& t = Tutorial(3);
  EXPECT_EQ(t.mainTxt->text, "1") << "the first frame shows step 1";
  t.PlaySequence();
  EXPECT_EQ(t.mainTxt->text, "2");
  t.PlaySequence();
  EXPECT_EQ(t.mainTxt->text, "3");
  // -1 is what a save with no finished tutorial reads, so showing the last step does not yet count
  // as finishing.
  EXPECT_EQ(save->TutorialIndex(), -1);
  // With three steps, the waking frame shows "1" and two calls show "2" and "3"; this third call
  // runs past the end, saves and hides.
  t.PlaySequence();
  EXPECT_EQ(save->TutorialIndex(), 1);
  EXPECT_FALSE(t.gameObject().activeSelf());
  t.PlaySequence();  // a later split on the hidden tutorial
  EXPECT_EQ(save->TutorialIndex(), 1);
}

TEST_F(TutorialTest, AnEmptyListFinishesOnTheFirstFrame) {
  TutorialManager& t = Tutorial(0);
  EXPECT_EQ(save->TutorialIndex(), 1);
  EXPECT_FALSE(t.gameObject().activeSelf());
  EXPECT_EQ(t.mainTxt->text, "");
}

TEST_F(TutorialTest, TheSavedIndexIsOnlyEverRaised) {
  save->TutorialIndex(5);
  // Left dormant so that no frame finishes it first: with an empty list, each direct PlaySequence
  // call goes straight to the finish and its save.
  TutorialManager& t = Tutorial(0, false);
  t.PlaySequence();
  EXPECT_EQ(save->TutorialIndex(), 5) << "an older tutorial does not undo later progress";
  // Now above the saved 5, so the same finish writes it.
  t.tutorialIndex = 7;
  t.PlaySequence();
  EXPECT_EQ(save->TutorialIndex(), 7);
}

TEST_F(TutorialTest, EachStepIsDoneByTheActionItTeachesAfterItHasBeenReadable) {
  TutorialManager& t = Tutorial(0, false);
  t.tutorialSequences = {{"walk", TutorialAction::Walk, 1.5f},
                         {"blast", TutorialAction::Blast},
                         {"pick", TutorialAction::PickUp}};
  t.gameObject().SetActive(true);
  MakeScene("Field").CreateObject("Drop").AddComponent<Item_Damage>().destroyEstimatedTime = 100;  // to pick up
  Frames(1);
  struct Report {
    float after;  // seconds since the previous report
    TutorialAction action;
    float amount;
    const char* shown;  // the step on show afterwards
  };
  const Report reports[] = {
      {1.5f, TutorialAction::Blast, 1, "walk"},      // not what this step teaches
      {0, TutorialAction::PickUp, 1, "walk"},
      {0, TutorialAction::Walk, 1, "walk"},          // walking adds up: 1 of 1.5 s
      {0, TutorialAction::Walk, 0.6f, "blast"},
      {0.2f, TutorialAction::Blast, 1, "blast"},     // too soon to have been read
      {1.2f, TutorialAction::Blast, 1, "pick"},
      {1.5f, TutorialAction::AvoidEnemy, 1, "pick"},
  };
  for (const Report& r : reports) {
    SCOPED_TRACE(r.shown);
    Frames(static_cast<int>(r.after * 60 + 0.5f));
    TutorialManager::Report(r.action, r.amount);
    EXPECT_EQ(t.mainTxt->text, r.shown);
  }
  EXPECT_EQ(save->TutorialIndex(), -1);
  TutorialManager::Report(TutorialAction::PickUp);
  EXPECT_EQ(save->TutorialIndex(), 1);
  EXPECT_FALSE(t.gameObject().activeSelf());
  TutorialManager::Report(TutorialAction::PickUp);  // ignored once finished
  EXPECT_EQ(t.ShownStep(), -1);
}

TEST_F(TutorialTest, APickUpStepShowsOnlyWhileAPowerUpLiesOnTheField) {
  TutorialManager& t = Tutorial(0, false);
  bl::GameObject& panel = MakeScene("Panel").CreateObject("Panel");
  t.stepPop = &panel.AddComponent<PopIn>();
  t.tutorialSequences = {{"pick", TutorialAction::PickUp}};
  t.gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(t.ShownStep(), 0);
  EXPECT_FALSE(panel.activeSelf()) << "nothing to pick up yet";
  bl::GameObject& drop = panel.scene()->CreateObject("Drop");
  drop.AddComponent<Item_Damage>().destroyEstimatedTime = 100;
  Frames(1);
  EXPECT_TRUE(panel.activeSelf()) << "a power-up lies on the field";
  Frames(static_cast<int>(t.minShowSeconds * 60) + 2);
  TutorialManager::Report(TutorialAction::PickUp);
  EXPECT_EQ(save->TutorialIndex(), 1);
  engine->DestroyImmediate(drop);
  EXPECT_EQ(Item_Base::OnTheField(), 0);
}

TEST_F(TutorialTest, AnUnfinishedTutorialGoesOnWhereItWasAndAFinishedOneNeverShowsAgain) {
  Enemy_Base& grunt = MakeFramedTemplate("Grunt");
  MakeCatalogue({MakeLevel("Level01", {&grunt}, 1)});
  RegisterLevelScene("Level01");
  auto battle = [&](int steps) {
    bl::Scene* level = engine->LoadScene("Level01");
    TutorialManager* t = GameManager::instance->tutorial.Get();  // dormant: not awake yet
    t->mainTxt = &t->gameObject().AddComponent<bl::Text>();
    t->tutorialSequences = {{"walk", TutorialAction::Walk}, {"blast", TutorialAction::Blast}, {"pick", TutorialAction::PickUp}};
    GameManager::instance->StartGame();
    Frames(1);
    const bool shown = t->gameObject().activeSelf();
    const std::string first = t->mainTxt->text;
    for (int i = 0; i < steps; ++i) GameManager::instance->PlayTutorial();
    engine->UnloadScene(*level);
    return std::make_pair(shown, first);
  };
  EXPECT_EQ(battle(1), std::make_pair(true, std::string("walk"))) << "a fresh save shows it";
  EXPECT_EQ(save->TutorialIndex(), -1) << "lost during step 2: not finished";
  EXPECT_EQ(battle(1), std::make_pair(true, std::string("blast"))) << "step 1 stays done";
  EXPECT_EQ(battle(1), std::make_pair(true, std::string("pick")));
  EXPECT_EQ(save->TutorialIndex(), 1);
  for (int level = 0; level < 6; ++level) EXPECT_FALSE(battle(0).first) << "finished: dormant in battle " << level;
}

}  // namespace
}  // namespace gametest
