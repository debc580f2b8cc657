#include "game/ui/framework/Zel_Page.h"

#include "game/flow/BattleTrace.h"

#include <algorithm>
#include <climits>

#include "game/flow/SaveOrLoadManager.h"

namespace Zel::UI {

namespace {
int SaturatingAdd(int total, int amount) {
  // Summed in 64 bits because INT_MAX + 10 would overflow an int; here it clamps to INT_MAX.
  const long long sum = static_cast<long long>(total) + amount;
  return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}
}  // namespace

void Zel_Page::GetCoinReward(int rewardAmount) {
  coinCount = SaturatingAdd(coinCount, rewardAmount);
  AddCoins(rewardAmount);
}

void Zel_Page::AddCoins(int amount) {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  if (!save) return;
  save->Coins(SaturatingAdd(std::max(0, save->Coins()), amount));
  if (BattleTrace* t = BattleTrace::active) t->Begin("coins").Int("amount", amount).Int("total", save->Coins()).End();
}

}  // namespace Zel::UI
