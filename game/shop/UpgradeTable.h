#pragma once
// What each upgrade level buys, in the order of the saved upgradesLevels array (and of the menu's
// upgrade buttons). Each rule gives its effect per level, its price per level and its top level;
// content/ fills the table from data/upgrades.json, and until it does (tests, tools) it holds the
// shipped values. The gunner reads it when a battle starts, the buttons whenever they show.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Json.h"

enum class UpgradeEffect {
  Damage,    // every bullet of the gunner's gun: x (1 + perLevel x level)
  FireRate,  // shots per second x (1 + perLevel x level), so the interval is divided by that
  Health,    // maximum and starting health + perLevel x level points
};

struct UpgradeRule {
  std::string caption;
  UpgradeEffect effect = UpgradeEffect::Damage;
  float perLevel = 0.1f;
  int basePrice = 100;  // the price of the first level bought
  int priceStep = 50;   // added to the price by every level bought
  int maxLevel = 10;    // levels bought at most

  // The price of the next level from `level` bought so far.
  int Price(int level) const;
  bool AtTop(int level) const { return level >= maxLevel; }
  // What one more level gives, as a card shows it: "+10% damage", "+20 health".
  std::string NextGain() const;
};

class UpgradeTable final : public bl::EngineSystem {
 public:
  explicit UpgradeTable(bl::Engine&) : rules(ShippedRules()) {}

  std::vector<UpgradeRule> rules;  // by index in upgradesLevels

  // The rule at `index`, or nullptr outside the table.
  const UpgradeRule* Rule(int index) const;

  // The gunner's figures for the saved `levels` (a JSON array; levels past a rule's top count as
  // its top, missing or bad entries as 0). Several rules of one effect multiply (or add, for health).
  float DamageFactor(const bl::JsonValue& levels) const;
  float FireIntervalFactor(const bl::JsonValue& levels) const;
  int ExtraHealth(const bl::JsonValue& levels) const;

  // The values the game ships with: what data/upgrades.json holds.
  static std::vector<UpgradeRule> ShippedRules();
  static UpgradeTable& Get() { return bl::Engine::Current().System<UpgradeTable>(); }
  // Element `i` of a saved levels array cut to a whole number; missing, negative or not a number: 0.
  static int LevelAt(const bl::JsonValue& levels, int i);

 private:
  int Clamped(const bl::JsonValue& levels, int index) const;
};
