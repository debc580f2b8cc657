#pragma once
// The menu's level progress slider: levels grouped into runs of as many levels as it has icons,
// the current one marked; the run's main level shows a picture of its first monster.
#include <vector>

#include "game/ui/LevelIconInProgressbarMenu.h"
#include "game/ui/framework/UI_Elements.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class MenuLevelSlider_Item final : public Zel::UI::UI_Elements {
  BL_COMPONENT(MenuLevelSlider_Item)

 public:
  bl::Ref<bl::Text> levelNameTxt;  // scene data
  std::vector<LevelIconInProgressbarMenu> levelIcons = std::vector<LevelIconInProgressbarMenu>(5);
  bl::Color remainedLevelColor{0.45f, 0.45f, 0.5f, 1};
  bl::Color currentLevelColor{1, 0.8f, 0.2f, 1};
  bl::Color passedLevelColor{0.3f, 0.8f, 0.35f, 1};
  // Optional labels, by icon, that show each icon's level number (empty entries are skipped).
  std::vector<bl::Ref<bl::Text>> levelNumbers;

 private:
  int waveIndex = 0;

 public:
  // "LEVEL <saved level + 1>" and the icons of the current run.
  void SetValues() override;
  // Index of the last level of the current run, as of the last SetValues.
  int WaveIndex() const { return waveIndex; }

  void VisitRefs(bl::RefVisitor& v) override {
    UI_Elements::VisitRefs(v);
    v(levelNameTxt);
    v(levelIcons);
    v(levelNumbers);
  }

 private:
  void SetLevels(int level);
  bl::NotCopied<bool> reportedNoIcons_;
};
