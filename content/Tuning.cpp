#include "content/Tuning.h"

#include <algorithm>
#include <functional>
#include <set>

#include "content/DataCheck.h"

namespace content {

namespace {

// Bounds on tuned values: far past anything a battle is designed with, short of what would stall
// a phone or break the physics. A value beyond one is a typo, not a design.
constexpr int kMaxHealth = 1000000;
constexpr int kMaxCoins = 1000000;  // prices, rewards and bonuses
constexpr int kMaxDamage = 1000000;
constexpr int kMaxChilds = 4;       // a split's children; with depth this multiplies
constexpr double kMaxSeconds = 600;
constexpr double kMaxSpeed = 100;   // units a second, for walkers
// A bullet moves bulletSpeed * 0.02 a physics step; past 45 that is more than the 0.9 width of
// the smallest monster, and bullets would skip through it.
constexpr double kMaxBulletSpeed = 45;

template <class Map, class Value>
const Value* FindIn(const Map& map, std::string_view name) {
  const auto it = map.find(std::string(name));
  return it == map.end() ? nullptr : &it->second;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// `section` of `root`: an object with one member per name of `known`, each checked by `parse` as
// an entry of its own. A missing or unknown kind is a problem of the file.
void EachKind(DataChecker& check, const bl::JsonValue& root, const std::string& section, const std::string& singular,
              const std::vector<std::string>& known,
              const std::function<void(const std::string& name, const bl::JsonValue& value)>& parse) {
  const bl::JsonValue kinds = check.Required(root, section);
  check.Object(kinds, section);
  const std::set<std::string> names(known.begin(), known.end());
  for (const std::string& key : kinds.Keys())
    if (!names.count(key))
      check.Report("unknown " + singular + " \"" + Clip(key) + "\" in " + section + " (the " + singular + "s are " +
                   Listed(known) + ")");
  for (const std::string& name : known) {
    if (!kinds.Has(name)) {
      check.Report(section + " has no " + singular + " \"" + name + "\"");
      continue;
    }
    check.Entry(singular + " \"" + name + "\"", [&] {
      const bl::JsonValue v = kinds.Get(name);
      check.Object(v, "each " + singular);
      parse(name, v);
    });
  }
}

// The first chain of kinds that leads back to where it started ("A -> B -> A"); empty if none.
std::string SplitLoop(const std::map<std::string, MonsterTuning>& kinds, const std::string& from,
                      std::vector<std::string>& path) {
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] == from) {
      std::string loop;
      for (size_t j = i; j < path.size(); ++j) loop += path[j] + " -> ";
      return loop + from;
    }
  const MonsterTuning* kind = FindIn<std::map<std::string, MonsterTuning>, MonsterTuning>(kinds, from);
  if (!kind) return {};
  path.push_back(from);
  for (const std::string& child : kind->childs)
    if (std::string loop = SplitLoop(kinds, child, path); !loop.empty()) return loop;
  path.pop_back();
  return {};
}

}  // namespace

const MonsterTuning* Tuning::Monster(std::string_view name) const {
  return FindIn<decltype(monsters), MonsterTuning>(monsters, name);
}
const GunTuning* Tuning::Gun(std::string_view name) const { return FindIn<decltype(guns), GunTuning>(guns, name); }
const PowerUpTuning* Tuning::PowerUp(std::string_view name) const {
  return FindIn<decltype(powerUps), PowerUpTuning>(powerUps, name);
}

void ParseMonsters(std::string_view text, DataChecker& check, Tuning& tuning) {
  check.File([&] {
    const bl::JsonValue root = check.Root(text, KeyedNamer("kinds", "kind"), "an object with a \"kinds\" object");
    check.OnlyKnown(root, {"kinds"});
    const std::vector<std::string>& known = MonsterKindNames();
    EachKind(check, root, "kinds", "kind", known, [&](const std::string& name, const bl::JsonValue& v) {
      check.OnlyKnown(v, {"maxHealth", "damageAmount", "reward", "stunCount", "stunTimeMax", "movementSpeedFactor",
                          "chaseSpeedFactor", "chaseMinTime", "chaseMaxTime", "rageTime", "size", "dropItemChance",
                          "childs"});
      MonsterTuning kind;
      kind.maxHealth = check.Int(v, "maxHealth", 1, kMaxHealth);
      kind.damageAmount = check.Int(v, "damageAmount", 0, kMaxDamage);
      kind.reward = check.Int(v, "reward", 0, kMaxCoins, kind.maxHealth / 10);
      kind.stunCount = check.Int(v, "stunCount", 0, 100);
      kind.stunTimeMax = check.Number(v, "stunTimeMax", 0, 60, "seconds");
      kind.movementSpeedFactor = check.Number(v, "movementSpeedFactor", 0, kMaxSpeed, "units a second");
      kind.chaseSpeedFactor = check.Number(v, "chaseSpeedFactor", 0, kMaxSpeed, "units a second");
      kind.chaseMinTime = check.Number(v, "chaseMinTime", 0, kMaxSeconds, "seconds");
      kind.chaseMaxTime = check.Number(v, "chaseMaxTime", 0, kMaxSeconds, "seconds");
      if (kind.chaseMaxTime < kind.chaseMinTime)
        check.Fail("chaseMaxTime " + FormatNumber(kind.chaseMaxTime) + " is below chaseMinTime " +
                   FormatNumber(kind.chaseMinTime));
      kind.rageTime = check.Number(v, "rageTime", 0, 60, "seconds", 1);
      kind.size = check.Number(v, "size", 0.2, 5);
      kind.dropItemChance = check.Number(v, "dropItemChance", 0, 1);
      kind.childs = v.Has("childs") ? check.Names(v, "childs", kMaxChilds) : std::vector<std::string>{};
      for (const std::string& child : kind.childs)
        if (std::find(known.begin(), known.end(), child) == known.end())
          check.Fail("childs names '" + Clip(child) + "', which is no monster kind (" + Listed(known) + ")");
      tuning.monsters[name] = kind;
    });
    // A kind that splits into itself, however far down, would never let a level end.
    for (const std::string& name : known) {
      std::vector<std::string> path;
      if (std::string loop = SplitLoop(tuning.monsters, name, path); !loop.empty()) {
        check.Entry("kind \"" + name + "\"", [&] { check.Fail("splits into itself through childs (" + loop + ")"); });
        break;
      }
    }
  });
}

void ParseGuns(std::string_view text, DataChecker& check, Tuning& tuning) {
  check.File([&] {
    const bl::JsonValue root = check.Root(text, KeyedNamer("guns", "gun"), "an object with a \"guns\" object");
    check.OnlyKnown(root, {"guns"});
    EachKind(check, root, "guns", "gun", GunNames(), [&](const std::string& name, const bl::JsonValue& v) {
      const bool shotgun = name == kShotgunName;
      if (shotgun)
        check.OnlyKnown(v, {"fireRateFactor", "damageFactor", "fireRangeFactor", "moveSpeedFactor", "bulletSpeed",
                            "countOfBullets", "spread"});
      else
        check.OnlyKnown(v, {"fireRateFactor", "damageFactor", "fireRangeFactor", "moveSpeedFactor", "bulletSpeed"});
      GunTuning gun;
      // Below a hundredth of a second a gun would fire every frame whatever the number says.
      gun.fireRateFactor = check.Number(v, "fireRateFactor", 0.01, 60, "seconds");
      gun.damageFactor = check.Int(v, "damageFactor", 0, kMaxDamage);
      gun.fireRangeFactor = check.Number(v, "fireRangeFactor", 0.5, 100, "units");
      gun.moveSpeedFactor = check.Number(v, "moveSpeedFactor", 0, kMaxSpeed, "units a second");
      gun.bulletSpeed = check.Number(v, "bulletSpeed", 1, kMaxBulletSpeed, "units a second");
      if (shotgun) {
        gun.countOfBullets = check.Int(v, "countOfBullets", 1, 50);
        gun.spread = check.Number(v, "spread", 0, 20, "units");
      }
      tuning.guns[name] = gun;
    });
  });
}

void ParsePowerUps(std::string_view text, DataChecker& check, Tuning& tuning) {
  check.File([&] {
    const bl::JsonValue root = check.Root(text, KeyedNamer("items", "item"), "an object with an \"items\" object");
    check.OnlyKnown(root, {"items", "bundle"});
    auto statistic = [&](const bl::JsonValue& v, bool withValue) {
      PowerUpTuning item;
      if (withValue) check.OnlyKnown(v, {"usageTime", "value", "destroyEstimatedTime"});
      else check.OnlyKnown(v, {"usageTime", "destroyEstimatedTime"});
      item.usageTime = check.Number(v, "usageTime", 0.1, kMaxSeconds, "seconds");
      if (withValue) item.value = check.Number(v, "value", 0.05, 20);
      item.destroyEstimatedTime = check.Number(v, "destroyEstimatedTime", 0.1, kMaxSeconds, "seconds", 10);
      return item;
    };
    EachKind(check, root, "items", "item", PowerUpNames(), [&](const std::string& name, const bl::JsonValue& v) {
      // A gun item hands over its gun; it has no factor.
      tuning.powerUps[name] = statistic(v, !name.starts_with("Item_Gun_"));
    });
    check.Entry(std::string("bundle \"") + kBundleName + "\"", [&] {
      const bl::JsonValue v = check.Required(root, "bundle");
      check.Object(v, "bundle");
      check.OnlyKnown(v, {"usageTime", "destroyEstimatedTime", "damage", "fireRate"});
      BundleTuning bundle;
      bundle.self.usageTime = check.Number(v, "usageTime", 0.1, kMaxSeconds, "seconds");
      bundle.self.destroyEstimatedTime = check.Number(v, "destroyEstimatedTime", 0.1, kMaxSeconds, "seconds", 10);
      const bl::JsonValue damage = check.Required(v, "damage"), fireRate = check.Required(v, "fireRate");
      check.Object(damage, "damage");
      check.Object(fireRate, "fireRate");
      bundle.damage = statistic(damage, true);
      bundle.fireRate = statistic(fireRate, true);
      // Its end removes its parts with it: a part that outlived it would be cut short unseen.
      for (const auto& [part, t] : {std::pair{"damage", bundle.damage}, std::pair{"fireRate", bundle.fireRate}})
        if (t.usageTime > bundle.self.usageTime)
          check.Fail(std::string(part) + ".usageTime " + FormatNumber(t.usageTime) + " is longer than the bundle's " +
                     FormatNumber(bundle.self.usageTime));
      tuning.bundle = bundle;
    });
  });
}

void ParseBlast(std::string_view text, DataChecker& check, Tuning& tuning) {
  check.File([&] {
    const bl::JsonValue root = check.Root(text);
    check.OnlyKnown(root, {"startSize", "maxScaleForRangeX", "expandRatePerDamageAmount", "damageAmount",
                           "pushBackForce"});
    BlastTuning& blast = tuning.blast;
    blast.startSize = check.Number(root, "startSize", 0.05, 20);
    blast.maxScaleForRangeX = check.Number(root, "maxScaleForRangeX", 0.05, 20);
    if (blast.maxScaleForRangeX < blast.startSize)
      check.Fail("maxScaleForRangeX " + FormatNumber(blast.maxScaleForRangeX) + " is below startSize " +
                 FormatNumber(blast.startSize));
    blast.expandRatePerDamageAmount = check.Number(root, "expandRatePerDamageAmount", 0, 10);
    blast.damageAmount = check.Int(root, "damageAmount", 0, kMaxDamage);
    blast.pushBackForce = check.Int(root, "pushBackForce", 0, 100);
  });
}

void ParsePrices(std::string_view text, DataChecker& check, Tuning& tuning) {
  check.File([&] {
    const bl::JsonValue root = check.Root(text);
    check.OnlyKnown(root, {"skinRoll", "upgrades"});
    tuning.prices.skinRoll = check.Int(root, "skinRoll", 0, kMaxCoins);
    std::vector<std::string> keys(std::begin(kUpgradeKeys), std::end(kUpgradeKeys));
    const bl::JsonValue upgrades = check.Required(root, "upgrades");
    check.Object(upgrades, "upgrades");
    for (const std::string& key : upgrades.Keys())
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        check.Fail("unknown upgrade \"" + Clip(key) + "\" in upgrades (the upgrades are " + Listed(keys) + ")");
    // The key says what the upgrade raises, in the saved array's order.
    constexpr UpgradeEffect kEffects[] = {UpgradeEffect::Damage, UpgradeEffect::FireRate, UpgradeEffect::Health};
    static_assert(std::size(kEffects) == std::size(kUpgradeKeys));
    for (size_t i = 0; i < keys.size(); ++i) {
      const bl::JsonValue entry = check.Required(upgrades, keys[i]);
      check.Object(entry, "upgrades." + keys[i]);
      check.OnlyKnown(entry, {"perLevel", "basePrice", "priceStep", "maxLevel"});
      UpgradeRule rule;
      rule.caption = keys[i];
      rule.effect = kEffects[i];
      // A fraction a level for damage and fire rate (0.1: +10%), health points for health.
      rule.perLevel = rule.effect == UpgradeEffect::Health ? check.Number(entry, "perLevel", 1, 1000)
                                                           : check.Number(entry, "perLevel", 0.01, 2);
      rule.basePrice = check.Int(entry, "basePrice", 0, kMaxCoins);
      rule.priceStep = check.Int(entry, "priceStep", 0, kMaxCoins);
      rule.maxLevel = check.Int(entry, "maxLevel", 1, 1000);
      tuning.prices.upgrades[keys[i]] = rule;
    }
  });
}

void ParseEconomy(std::string_view text, DataChecker& check, Tuning& tuning) {
  check.File([&] {
    const bl::JsonValue root = check.Root(text);
    check.OnlyKnown(root, {"nextLevelBonus", "rewardDialogCoins"});
    tuning.economy.nextLevelBonus = check.Int(root, "nextLevelBonus", 0, kMaxCoins);
    tuning.economy.rewardDialogCoins = check.Int(root, "rewardDialogCoins", 0, kMaxCoins);
  });
}

void ParseFeedback(std::string_view text, DataChecker& check, Tuning& tuning) {
  check.File([&] {
    const bl::JsonValue root = check.Root(text);
    check.OnlyKnown(root, {"damageNumbersShown", "damageNumberSeconds", "lowHealthShare", "lowHealthRepeatSeconds",
                           "panWidth", "nearDistance", "hitVibrationMs", "fallVibrationMs", "fallPauseMs",
                           "fallSecondVibrationMs", "coinTickSeconds", "tutorialWalkSeconds", "tutorialStepSeconds"});
    BattleFeedback& f = tuning.feedback;
    f.damageNumbersShown = check.Int(root, "damageNumbersShown", 1, 16);
    f.damageNumberSeconds = check.Number(root, "damageNumberSeconds", 0.2, 10);
    f.lowHealthShare = check.Number(root, "lowHealthShare", 0, 1);
    f.lowHealthRepeatSeconds = check.Number(root, "lowHealthRepeatSeconds", 0.5, 60);
    f.panWidth = check.Number(root, "panWidth", 0, 1);
    f.nearDistance = check.Number(root, "nearDistance", 1, 500);
    f.hitVibrationMs = check.Int(root, "hitVibrationMs", 1, 2000);
    f.fallVibrationMs = check.Int(root, "fallVibrationMs", 1, 2000);
    f.fallPauseMs = check.Int(root, "fallPauseMs", 0, 2000);
    f.fallSecondVibrationMs = check.Int(root, "fallSecondVibrationMs", 1, 2000);
    f.coinTickSeconds = check.Number(root, "coinTickSeconds", 0.02, 1);
    f.tutorialWalkSeconds = check.Number(root, "tutorialWalkSeconds", 0, 30);
    f.tutorialStepSeconds = check.Number(root, "tutorialStepSeconds", 0, 30);
  });
}

}  // namespace content
