#include "game/flow/SaveOrLoadManager.h"

#include <cstdint>
#include <limits>

#include "game/flow/GameServices.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
bl::KeyValueStore& Store() { return GameServices::Get().saveStore; }
}  // namespace

std::string SaveOrLoadManager::Key(std::string_view tag) {
  std::string key;
  key.reserve(File.size() + TagSign.size() + tag.size());
  key.append(File).append(TagSign).append(tag);
  return key;
}

void SaveOrLoadManager::Awake() {
  if (instance && instance.Get() != this) {
    bl::Destroy(*this);
    return;
  }
  instance = this;
  bl::Engine::Current().DontDestroyOnLoad(gameObject());
}

void SaveOrLoadManager::Start() {
  // A second store removes itself at the end of the frame it was created in, which is after its
  // first frame step; only the registered one applies the settings.
  if (instance.Get() != this || !UI_Manager::instance) return;
  if (SettingDialog* settings = UI_Manager::instance->GetDialogOfType<SettingDialog>()) settings->LoadSetting();
}

// --- generic access --------------------------------------------------------------------------

// One lookup each. A value of the wrong type is repaired or moved aside by the store (never
// silently replaced), and then reads as missing.
int SaveOrLoadManager::GetInt(std::string_view tag) const { return Store().RecoverInt(Key(tag)).value_or(-1); }

void SaveOrLoadManager::SetInt(int value, std::string_view tag) { Store().SetInt(Key(tag), value); }

std::optional<std::string> SaveOrLoadManager::GetString(std::string_view tag) const {
  return Store().RecoverString(Key(tag));
}

void SaveOrLoadManager::SetString(std::string_view value, std::string_view tag) { Store().SetString(Key(tag), value); }

bool SaveOrLoadManager::GetBool(std::string_view tag) const { return Store().RecoverBool(Key(tag)).value_or(false); }

void SaveOrLoadManager::SetBool(bool value, std::string_view tag) { Store().SetBool(Key(tag), value); }

// --- properties ------------------------------------------------------------------------------

namespace {
constexpr size_t kShown = 40;
std::string Shown(const std::string& text) { return text.substr(0, kShown) + (text.size() > kShown ? "..." : ""); }
}  // namespace

std::optional<int> SaveOrLoadManager::StoredInt(std::string_view tag, int min, int max, bool& keepDefault) const {
  keepDefault = true;
  const std::string key = Key(tag);
  const std::optional<int> value = Store().RecoverInt(key);
  if (!value || (*value >= min && *value <= max)) return value;
  const std::string range = "outside " + std::to_string(min) + " to " + std::to_string(max);
  if (Store().Quarantine(key, "the int " + std::to_string(*value) + " is " + range)) {
    bl::Log::Warning("SAVE", "'", key, "' holds ", *value, ", ", range, "; moved it to ", Store().QuarantineLocation(),
                     " and using the default");
  } else {
    keepDefault = false;
    bl::Log::Warning("SAVE", "'", key, "' holds ", *value, ", ", range,
                     "; it could not be moved aside, so it is kept and the default is used without saving it");
  }
  return std::nullopt;
}

int SaveOrLoadManager::Coins() const {
  bool keepDefault = true;
  return StoredInt(coinTag, 0, std::numeric_limits<int>::max(), keepDefault).value_or(-1);
}

void SaveOrLoadManager::Coins(int value) {
  SetInt(value, coinTag);
  if (!UI_Manager::instance) return;
  if (CoinBar_Item* bar = UI_Manager::instance->GetItemOfType<CoinBar_Item>()) bar->SetValues();
}

namespace {
// Whole numbers within int's range, as the setters print them; the callers index and add to them.
bool IsIntArray(const bl::JsonValue& value) {
  if (!value.IsArray()) return false;
  for (int i = 0; i < value.Count(); ++i) {
    const bl::JsonValue e = value[i];
    constexpr std::int64_t kNotInt = std::numeric_limits<std::int64_t>::min();
    const std::int64_t n = e.AsInt64(kNotInt);
    if (e.GetType() != bl::JsonValue::Type::Int || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
      return false;
  }
  return true;
}
}  // namespace

// A stored text that is not an array of whole numbers (hand-edited or damaged) is moved aside,
// and the array then counts as missing. One with entries out of range is moved aside too, and
// saved again with those entries brought into range or dropped, so that the good ones are kept. If it cannot be
// moved, it stays, and `keepDefault` is cleared so the caller does not write its default over it.
std::optional<bl::JsonValue> SaveOrLoadManager::StoredArray(std::string_view tag, int max, BadEntry bad,
                                                            bool& keepDefault) const {
  keepDefault = true;
  const std::optional<std::string> text = GetString(tag);
  if (!text) return std::nullopt;
  const std::string key = Key(tag);
  bl::JsonValue::ParseError notJson;  // the one line below says it all
  bl::JsonValue value = bl::JsonValue::Parse(*text, key, &notJson);
  if (IsIntArray(value)) {
    bl::JsonValue repaired = bl::JsonValue::MakeArray();
    int outside = 0;
    for (int i = 0; i < value.Count(); ++i) {
      const int n = value[i].AsInt();
      if (n < 0 || n > max) ++outside;
      if (n >= 0 && n <= max) repaired.Append(n);
      else if (bad == BadEntry::Clamped) repaired.Append(n < 0 ? 0 : max);
    }
    if (outside == 0) return value;
    const std::string what = std::to_string(outside) + (outside == 1 ? " entry" : " entries") + " outside 0 to " +
                             std::to_string(max);
    if (Store().QuarantineAndReplace(key, "holds " + what, repaired.Print())) {
      bl::Log::Warning("SAVE", "'", key, "' holds '", Shown(*text), "' with ", what, "; moved it to ",
                       Store().QuarantineLocation(), " and saved '", Shown(repaired.Print()), "' in its place");
    } else {
      bl::Log::Warning("SAVE", "'", key, "' holds '", Shown(*text), "' with ", what,
                       "; it could not be moved aside, so it is kept and read as '", Shown(repaired.Print()), "'");
    }
    return repaired;
  }
  if (Store().Quarantine(key, "not a JSON array of whole numbers")) {
    bl::Log::Warning("SAVE", "'", key, "' holds '", Shown(*text), "', not a JSON array of whole numbers; moved it to ",
                     Store().QuarantineLocation(), " and using the default");
  } else {
    keepDefault = false;
    bl::Log::Warning("SAVE", "'", key, "' holds '", Shown(*text),
                     "', not a JSON array of whole numbers; it could not be moved aside, so it is kept and the default is "
                     "used without saving it");
  }
  return std::nullopt;
}

bl::JsonValue SaveOrLoadManager::upgradesLevels() {
  bool keepDefault = true;
  if (auto stored = StoredArray(upgradesLevelsTag, kMaxUpgradeLevel, BadEntry::Clamped, keepDefault)) return std::move(*stored);
  bl::JsonValue fresh = bl::JsonValue::Parse("[0,0,0]");
  if (keepDefault) upgradesLevels(fresh);
  return fresh;
}

void SaveOrLoadManager::upgradesLevels(const bl::JsonValue& value) { SetString(value.Print(), upgradesLevelsTag); }

bl::JsonValue SaveOrLoadManager::UnlockedSkins() {
  bool keepDefault = true;
  if (auto stored = StoredArray(unlockedSkingTag, std::numeric_limits<int>::max(), BadEntry::Dropped, keepDefault)) return std::move(*stored);
  bl::JsonValue fresh = bl::JsonValue::MakeArray();
  fresh.Append(CurrentSkinIndex());
  if (keepDefault) UnlockedSkins(fresh);
  return fresh;
}

void SaveOrLoadManager::UnlockedSkins(const bl::JsonValue& value) { SetString(value.Print(), unlockedSkingTag); }

bool SaveOrLoadManager::SoundMute() const { return GetBool(soundMuteTag); }
void SaveOrLoadManager::SoundMute(bool value) { SetBool(value, soundMuteTag); }

bool SaveOrLoadManager::VibrationEnabled() const { return GetBool(vibrationEnableTag); }
void SaveOrLoadManager::VibrationEnabled(bool value) { SetBool(value, vibrationEnableTag); }

int SaveOrLoadManager::CurrentSkinIndex() {
  bool keepDefault = true;
  if (const std::optional<int> value = StoredInt(currentSkinIndexTag, 0, std::numeric_limits<int>::max(), keepDefault))
    return *value;
  if (keepDefault) SetInt(0, currentSkinIndexTag);
  return 0;
}

void SaveOrLoadManager::CurrentSkinIndex(int value) { SetInt(value, currentSkinIndexTag); }

int SaveOrLoadManager::TutorialIndex() const {
  bool keepDefault = true;
  return StoredInt(tutorialIndexTag, -1, std::numeric_limits<int>::max(), keepDefault).value_or(-1);
}
void SaveOrLoadManager::TutorialIndex(int value) { SetInt(value, tutorialIndexTag); }

int SaveOrLoadManager::CurrentLevel() {
  bool keepDefault = true;
  if (const std::optional<int> value = StoredInt(currentLevelTag, 0, kMaxLevel, keepDefault)) return *value;
  if (keepDefault) SetInt(0, currentLevelTag);
  return 0;
}

void SaveOrLoadManager::CurrentLevel(int value) { SetInt(value, currentLevelTag); }
