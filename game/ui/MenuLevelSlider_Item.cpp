#include "game/ui/MenuLevelSlider_Item.h"

#include <cstdint>
#include <string>

#include "game/enemies/Enemy_Base.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "platform/core/Log.h"

void MenuLevelSlider_Item::SetValues() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  // Never negative: the save store keeps a negative level aside and reads 0.
  const int level = save ? save->CurrentLevel() : 0;
  if (levelNameTxt) levelNameTxt->SetText("LEVEL " + std::to_string(static_cast<long long>(level) + 1));
  SetLevels(level);
}

void MenuLevelSlider_Item::SetLevels(int level) {
  const int n = static_cast<int>(levelIcons.size());
  if (n == 0) {
    if (!reportedNoIcons_) bl::Log::Warning("MENU", "the level slider has no icons");
    reportedNoIcons_ = true;
    return;
  }
  // With 5 icons, level 7 falls in run 1 at position 2: the run's last level is index 9, the
  // labels read 6 to 10, icons 0 and 1 are passed and icon 2 is current.
  const int run = level / n;
  // The last level of the run, in 64 bits: a run near the top of int would overflow.
  const long long last = static_cast<long long>(n) * (run + 1) - 1;
  waveIndex = last > INT32_MAX ? INT32_MAX : static_cast<int>(last);

  bl::TextureId sprite = 0;
  const std::shared_ptr<LevelInfo> info = LevelManager::GetLevelInfo(waveIndex);
  if (info && !info->enemiesTemplates.empty() && info->enemiesTemplates.front())
    sprite = info->enemiesTemplates.front()->monsterImage;
  for (LevelIconInProgressbarMenu& icon : levelIcons) {
    // Clears the colours of an earlier call, since the code below colours only up to the current
    // position.
    if (!icon.isMainLevel && icon.image) icon.image->color = remainedLevelColor;
    if (sprite) icon.SetMainImage(sprite);
  }
  for (size_t i = 0; i < levelNumbers.size(); ++i)
    if (bl::Text* number = levelNumbers[i].Get())
      number->SetText(std::to_string(static_cast<long long>(run) * n + static_cast<long long>(i) + 1));
  const int position = level % n;
  for (int i = 0; i < position; ++i) levelIcons[static_cast<size_t>(i)].SetColorOnImage(passedLevelColor);
  levelIcons[static_cast<size_t>(position)].SetColorOnImage(currentLevelColor);
  if (position == n - 1) levelIcons[static_cast<size_t>(position)].ActivateAnimator();
}
