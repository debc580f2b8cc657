// The tutorial: steps shown one by one, finished after the last, saved only upward, and shown
// again after an unfinished battle.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/flow/TutorialManager.h"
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

TEST_F(TutorialTest, TheBattleShowsItUntilItIsFinishedAndStartsOverAfterALostBattle) {
  Enemy_Base& grunt = MakeFramedTemplate("Grunt");
  MakeCatalogue({MakeLevel("Level01", {&grunt}, 1)});
  RegisterLevelScene("Level01");
  // Plays one battle with the given number of splits and returns whether the tutorial was shown
  // and its first text. Unloading the level at the end stands for leaving the battle, and the next
  // call loads it afresh.
  auto battle = [&](int splits) {
    bl::Scene* level = engine->LoadScene("Level01");
    TutorialManager* t = GameManager::instance->tutorial.Get();  // dormant: not awake yet
    t->mainTxt = &t->gameObject().AddComponent<bl::Text>();
    // Set before StartGame, which is what wakes the tutorial if the save still calls for it.
    t->tutorialSequences = {{"walk", TutorialAction::Walk}, {"avoid", TutorialAction::AvoidEnemy}};
    GameManager::instance->StartGame();
    Frames(1);
    // Read before the splits, because the finishing split hides the tutorial again.
    const bool shown = t->gameObject().activeSelf();
    const std::string first = t->mainTxt->text;
    for (int i = 0; i < splits; ++i) GameManager::instance->PlayTutorial();
    engine->UnloadScene(*level);
    return std::make_pair(shown, first);
  };
  EXPECT_EQ(battle(1), std::make_pair(true, std::string("walk"))) << "a fresh save shows it";
  EXPECT_EQ(save->TutorialIndex(), -1) << "lost after step 2: nothing saved";
  // Two steps need two splits: the first moves from "walk" to "avoid", the second finishes and
  // saves.
  EXPECT_EQ(battle(2), std::make_pair(true, std::string("walk"))) << "from step 1 again";
  EXPECT_EQ(save->TutorialIndex(), 1);
  EXPECT_FALSE(battle(0).first) << "finished once: dormant from then on";
}

}  // namespace
}  // namespace gametest
