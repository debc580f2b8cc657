// The level progress slider: runs of as many levels as icons, the current level marked, the run's
// main level showing its first monster.
#include <gtest/gtest.h>

#include "game/ui/MenuLevelSlider_Item.h"
#include "platform/ui/UiAnimation.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// Builds a slider of five icons over a catalogue of only three levels, then sets the saved level
// and reads back texts, colours and pictures. Levels are shown in runs of five, and the last icon
// stands for the run's main level. Show is the one way in: it stores the level first, because
// SetValues works from the saved one. No frames are run, so what the tests see is the direct
// result of that call.
constexpr bl::Color kWhite{1, 1, 1, 1};

class MenuLevelSliderTest : public GameTest {
 protected:
  MenuLevelSliderTest() {
    MakeSaveStore();
    std::vector<std::shared_ptr<LevelInfo>> levels;
    for (int i = 0; i < 3; ++i) {
      Enemy_Base& monster = MakeTemplate("Monster " + std::to_string(i));
      // Pictures 100 to 102 give each level its own number, so the picture on the slider tells
      // which level it came from.
      monster.monsterImage = static_cast<bl::TextureId>(100 + i);
      levels.push_back(MakeLevel("Level " + std::to_string(i), {&monster}, 1));
    }
    MakeCatalogue(levels);
    bl::GameObject& o = Menu().CreateObject("Slider");
    slider = &o.AddComponent<MenuLevelSlider_Item>();
    slider->levelNameTxt = &Menu().CreateObject("Text", &o.transform()).AddComponent<bl::Text>();
    for (size_t i = 0; i < slider->levelIcons.size(); ++i) {
      bl::GameObject& icon = Menu().CreateObject("Icon", &o.transform());
      slider->levelIcons[i].image = &icon.AddComponent<bl::Image>();
      slider->levelNumbers.emplace_back(&Menu().CreateObject("Number", &icon.transform()).AddComponent<bl::Text>());
    }
    // Only the last icon is marked as main and gets an animator, so the trigger checks look at
    // this one alone.
    LevelIconInProgressbarMenu& main = slider->levelIcons.back();
    main.isMainLevel = true;
    main.mainLevelImageAnimator = &bl::AddUiAnimation(main.image->gameObject());
  }
  void Show(int level) {
    SaveOrLoadManager::instance->CurrentLevel(level);
    slider->SetValues();
  }
  bl::Color ColorOf(int icon) const { return slider->levelIcons[static_cast<size_t>(icon)].image->color; }
  const LevelIconInProgressbarMenu& Main() const { return slider->levelIcons.back(); }

  MenuLevelSlider_Item* slider = nullptr;
};

TEST_F(MenuLevelSliderTest, MarksPassedCurrentAndAheadAndPicturesTheRunsMainLevel) {
  struct Case {
    int level;
    const char* text;
    int passed;        // icons 0 .. passed - 1
    int current;       // -1: the main icon is current
    int wave;          // last level of the run
    bl::TextureId picture;  // first monster of level `wave`, the catalogue wrapped (3 levels)
  };
  // Level 7 lies in the run 5 to 9: 7 - 5 = 2 icons are passed and icon 2 is current. The run ends
  // at level 9, and 9 % 3 = 0 picks the first catalogue level, picture 100. Level 4 ends its own
  // run, so all four small icons are passed, and 4 % 3 = 1 gives 101.
  for (const Case& c : {Case{0, "LEVEL 1", 0, 0, 4, 101}, Case{4, "LEVEL 5", 4, -1, 4, 101},
                        Case{5, "LEVEL 6", 0, 0, 9, 100}, Case{7, "LEVEL 8", 2, 2, 9, 100},
                        Case{9, "LEVEL 10", 4, -1, 9, 100}}) {
    SCOPED_TRACE(c.level);
    // The slider is shared by all the cases, so a trigger set by level 4 would still be set when
    // level 5 is checked.
    Main().mainLevelImageAnimator->ResetTrigger("Active");
    Show(c.level);
    EXPECT_EQ(slider->levelNameTxt->text, c.text);
    EXPECT_EQ(slider->WaveIndex(), c.wave);
    EXPECT_EQ(Main().image->sprite, c.picture);
    for (int i = 0; i < 4; ++i) {
      // For a current of -1 no small icon matches the middle choice; there `passed` is 4 and
      // covers them all.
      const bl::Color want = i < c.passed    ? slider->passedLevelColor
                             : i == c.current ? slider->currentLevelColor
                                              : slider->remainedLevelColor;
      EXPECT_EQ(ColorOf(i), want) << "icon " << i;
    }
    EXPECT_EQ(ColorOf(4), kWhite) << "the main icon keeps its own colour";
    // The run starts at wave - 4 and labels count from one, hence wave - 3: a wave of 9 gives the
    // numbers 6 to 10.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(slider->levelNumbers[static_cast<size_t>(i)]->text, std::to_string(c.wave - 3 + i)) << "icon " << i;
    EXPECT_EQ(Main().mainLevelImageAnimator->IsTriggerSet("Active"), c.current == -1);
  }
}

TEST_F(MenuLevelSliderTest, NoIconsOrANegativeLevelShowLevelOne) {
  bl::LogCapture log;
  Show(-3);
  EXPECT_EQ(slider->levelNameTxt->text, "LEVEL 1");
  EXPECT_EQ(ColorOf(0), slider->currentLevelColor);
  EXPECT_EQ(log.Count("holds -3, outside 0 to", bl::LogLevel::Warning), 1) << "kept aside by the save store";

  slider->levelIcons.clear();
  Show(12);
  Show(13);
  EXPECT_EQ(slider->levelNameTxt->text, "LEVEL 14");
  EXPECT_EQ(log.Count("no icons", bl::LogLevel::Warning), 1) << "said once";
}

}  // namespace
}  // namespace gametest
