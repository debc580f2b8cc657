#include "game/shop/UpgradeTable.h"

#include <climits>
#include <cmath>

int UpgradeRule::Price(int level) const {
  const long long price = static_cast<long long>(basePrice) + static_cast<long long>(priceStep) * (level < 0 ? 0 : level);
  return price < 0 ? 0 : price > INT_MAX ? INT_MAX : static_cast<int>(price);
}

std::string UpgradeRule::NextGain() const {
  switch (effect) {
    case UpgradeEffect::Damage:
      return "+" + std::to_string(static_cast<int>(std::lround(perLevel * 100))) + "% damage";
    case UpgradeEffect::FireRate:
      return "+" + std::to_string(static_cast<int>(std::lround(perLevel * 100))) + "% fire rate";
    case UpgradeEffect::Health: return "+" + std::to_string(static_cast<int>(std::lround(perLevel))) + " health";
  }
  return {};
}

const UpgradeRule* UpgradeTable::Rule(int index) const {
  return index >= 0 && index < static_cast<int>(rules.size()) ? &rules[static_cast<size_t>(index)] : nullptr;
}

int UpgradeTable::LevelAt(const bl::JsonValue& levels, int i) {
  const bl::JsonValue v = levels[i];
  if (!v.IsNumber()) return 0;
  const double d = std::trunc(v.AsFloat());
  if (!(d > 0)) return 0;
  return d >= INT_MAX ? INT_MAX : static_cast<int>(d);
}

int UpgradeTable::Clamped(const bl::JsonValue& levels, int index) const {
  const int level = LevelAt(levels, index);
  const int top = rules[static_cast<size_t>(index)].maxLevel;
  return level > top ? top : level;
}

float UpgradeTable::DamageFactor(const bl::JsonValue& levels) const {
  float f = 1;
  for (int i = 0; i < static_cast<int>(rules.size()); ++i)
    if (rules[static_cast<size_t>(i)].effect == UpgradeEffect::Damage)
      f *= 1 + rules[static_cast<size_t>(i)].perLevel * static_cast<float>(Clamped(levels, i));
  return f;
}

float UpgradeTable::FireIntervalFactor(const bl::JsonValue& levels) const {
  float f = 1;
  for (int i = 0; i < static_cast<int>(rules.size()); ++i)
    if (rules[static_cast<size_t>(i)].effect == UpgradeEffect::FireRate)
      f /= 1 + rules[static_cast<size_t>(i)].perLevel * static_cast<float>(Clamped(levels, i));
  return f;
}

int UpgradeTable::ExtraHealth(const bl::JsonValue& levels) const {
  float extra = 0;
  for (int i = 0; i < static_cast<int>(rules.size()); ++i)
    if (rules[static_cast<size_t>(i)].effect == UpgradeEffect::Health)
      extra += rules[static_cast<size_t>(i)].perLevel * static_cast<float>(Clamped(levels, i));
  return static_cast<int>(std::lround(extra));
}

std::vector<UpgradeRule> UpgradeTable::ShippedRules() {
  return {{"DAMAGE", UpgradeEffect::Damage, 0.08f, 100, 150, 15},
          {"FIRE RATE", UpgradeEffect::FireRate, 0.06f, 150, 150, 15},
          {"HEALTH", UpgradeEffect::Health, 10, 200, 150, 15}};
}
