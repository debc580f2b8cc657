#include "content/Upgrades.h"

#include <cmath>
#include <set>

#include "content/Content.h"
#include "platform/services/Json.h"

namespace content {

namespace {

// More buttons than this do not fit the menu's row.
constexpr int kMaxUpgrades = 6;
constexpr int kMaxPrice = 1000000;
constexpr int kMaxTopLevel = 1000;

struct Reject {
  std::string message;
};

std::string Shown(const bl::JsonValue& v) {
  std::string text = v.Print();
  return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

class Checker {
 public:
  explicit Checker(std::string_view fileName) : fileName_(fileName) {}
  void SetEntry(std::string entry) { entry_ = std::move(entry); }
  [[noreturn]] void Fail(const std::string& what) const {
    throw Reject{std::string(fileName_) + (entry_.empty() ? "" : ": " + entry_) + ": " + what};
  }
  bl::JsonValue Required(const bl::JsonValue& object, std::string_view key) const {
    if (!object.Has(key)) Fail("missing field " + std::string(key));
    return object.Get(key);
  }
  int Int(const bl::JsonValue& object, std::string_view key, int min, int max) const {
    const bl::JsonValue v = Required(object, key);
    const std::int64_t n = v.AsInt64(std::int64_t{min} - 1);
    if (v.GetType() != bl::JsonValue::Type::Int || n < min || n > max)
      Fail(std::string(key) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
           ", not " + Shown(v));
    return static_cast<int>(n);
  }
  float Number(const bl::JsonValue& object, std::string_view key, double min, double max) const {
    const bl::JsonValue v = Required(object, key);
    const double d = v.AsFloat(min - 1);
    if (!v.IsNumber() || !std::isfinite(d) || d < min || d > max)
      Fail(std::string(key) + " must be a number from " + bl::JsonValue(min).Print() + " to " +
           bl::JsonValue(max).Print() + ", not " + Shown(v));
    return static_cast<float>(d);
  }
  std::string String(const bl::JsonValue& object, std::string_view key) const {
    const bl::JsonValue v = Required(object, key);
    if (!v.IsString() || v.AsString().empty()) Fail(std::string(key) + " must be a non-empty string, not " + Shown(v));
    return v.AsString();
  }
  void OnlyKnown(const bl::JsonValue& object, const std::set<std::string_view>& known) const {
    for (const std::string& key : object.Keys())
      if (!known.count(key)) Fail("unknown field " + key.substr(0, 40));
  }

 private:
  std::string_view fileName_;
  std::string entry_;
};

UpgradeRule ParseRule(const bl::JsonValue& v, const Checker& check) {
  if (!v.IsObject()) check.Fail("must be an object, not " + Shown(v));
  check.OnlyKnown(v, {"caption", "effect", "perLevel", "basePrice", "priceStep", "maxLevel"});
  UpgradeRule rule;
  rule.caption = check.String(v, "caption");
  const std::string effect = check.String(v, "effect");
  if (effect == "damage") rule.effect = UpgradeEffect::Damage;
  else if (effect == "fireRate") rule.effect = UpgradeEffect::FireRate;
  else if (effect == "health") rule.effect = UpgradeEffect::Health;
  else check.Fail("effect must be one of damage, fireRate, health, not \"" + effect.substr(0, 40) + "\"");
  // Fractions for damage and fire rate (0.1 = +10% a level), points for health.
  rule.perLevel = rule.effect == UpgradeEffect::Health ? check.Number(v, "perLevel", 1, 1000)
                                                       : check.Number(v, "perLevel", 0.01, 2);
  rule.basePrice = check.Int(v, "basePrice", 1, kMaxPrice);
  rule.priceStep = check.Int(v, "priceStep", 0, kMaxPrice);
  rule.maxLevel = check.Int(v, "maxLevel", 1, kMaxTopLevel);
  return rule;
}

}  // namespace

UpgradeRules ParseUpgradeRules(std::string_view text, std::string_view fileName) {
  UpgradeRules result;
  Checker check(fileName);
  try {
    bl::JsonValue::ParseError parseError;
    const bl::JsonValue root = bl::JsonValue::Parse(text, fileName, &parseError);
    if (!root.IsValid())
      check.Fail("not valid JSON: " + parseError.problem + (parseError.path.empty() ? "" : " (near " + parseError.path + ")"));
    if (!root.IsObject()) check.Fail("must be an object with an \"upgrades\" array");
    check.OnlyKnown(root, {"upgrades"});
    const bl::JsonValue list = check.Required(root, "upgrades");
    if (!list.IsArray() || list.Count() == 0 || list.Count() > kMaxUpgrades)
      check.Fail("\"upgrades\" must be an array of 1 to " + std::to_string(kMaxUpgrades) + " upgrades, not " + Shown(list));
    for (int i = 0; i < list.Count(); ++i) {
      check.SetEntry("upgrade " + std::to_string(i));
      result.rules.push_back(ParseRule(list[i], check));
    }
  } catch (const Reject& reject) {
    result.rules.clear();
    result.error = reject.message;
  }
  return result;
}

UpgradeRules LoadUpgradeRules(const std::filesystem::path& file) {
  UpgradeRules result;
  std::string text;
  if (!ReadDataFile(file, text, result.error)) return result;
  return ParseUpgradeRules(text, file.string());
}

}  // namespace content
