#include "game/flow/SaveOrLoadManager.h"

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

// One lookup each: the store hands back the default for a missing key.
int SaveOrLoadManager::GetInt(std::string_view tag) const { return Store().GetInt(Key(tag), -1); }

void SaveOrLoadManager::SetInt(int value, std::string_view tag) { Store().SetInt(Key(tag), value); }

std::optional<std::string> SaveOrLoadManager::GetString(std::string_view tag) const {
  const std::string key = Key(tag);
  if (!Store().HasKey(key)) return std::nullopt;
  return Store().GetString(key);
}

void SaveOrLoadManager::SetString(std::string_view value, std::string_view tag) { Store().SetString(Key(tag), value); }

bool SaveOrLoadManager::GetBool(std::string_view tag) const { return Store().GetBool(Key(tag), false); }

void SaveOrLoadManager::SetBool(bool value, std::string_view tag) { Store().SetBool(Key(tag), value); }

// --- properties ------------------------------------------------------------------------------

int SaveOrLoadManager::Coins() const { return GetInt(coinTag); }

void SaveOrLoadManager::Coins(int value) {
  SetInt(value, coinTag);
  if (!UI_Manager::instance) return;
  if (CoinBar_Item* bar = UI_Manager::instance->GetItemOfType<CoinBar_Item>()) bar->SetValues();
}

namespace {
// A stored text that is not a JSON array (hand-edited or damaged) counts as missing, so the
// callers, which index and append, always get an array.
std::optional<bl::JsonValue> StoredArray(const std::optional<std::string>& text, const std::string& key) {
  if (!text) return std::nullopt;
  bl::JsonValue value = bl::JsonValue::Parse(*text, key);
  if (value.IsArray()) return value;
  bl::Log::Warning("SAVE", "'", key, "' holds '", *text, "', not a JSON array; using the default");
  return std::nullopt;
}
}  // namespace

bl::JsonValue SaveOrLoadManager::upgradesLevels() {
  if (auto stored = StoredArray(GetString(upgradesLevelsTag), Key(upgradesLevelsTag))) return std::move(*stored);
  bl::JsonValue fresh = bl::JsonValue::Parse("[0,0,0]");
  upgradesLevels(fresh);
  return fresh;
}

void SaveOrLoadManager::upgradesLevels(const bl::JsonValue& value) { SetString(value.Print(), upgradesLevelsTag); }

bl::JsonValue SaveOrLoadManager::UnlockedSkins() {
  if (auto stored = StoredArray(GetString(unlockedSkingTag), Key(unlockedSkingTag))) return std::move(*stored);
  bl::JsonValue fresh = bl::JsonValue::MakeArray();
  fresh.Append(CurrentSkinIndex());
  UnlockedSkins(fresh);
  return fresh;
}

void SaveOrLoadManager::UnlockedSkins(const bl::JsonValue& value) { SetString(value.Print(), unlockedSkingTag); }

bool SaveOrLoadManager::SoundMute() const { return GetBool(soundMuteTag); }
void SaveOrLoadManager::SoundMute(bool value) { SetBool(value, soundMuteTag); }

bool SaveOrLoadManager::VibrationEnabled() const { return GetBool(vibrationEnableTag); }
void SaveOrLoadManager::VibrationEnabled(bool value) { SetBool(value, vibrationEnableTag); }

int SaveOrLoadManager::CurrentSkinIndex() {
  const int value = GetInt(currentSkinIndexTag);
  if (value != -1) return value;
  SetInt(0, currentSkinIndexTag);
  return 0;
}

void SaveOrLoadManager::CurrentSkinIndex(int value) { SetInt(value, currentSkinIndexTag); }

int SaveOrLoadManager::TutorialIndex() const { return GetInt(tutorialIndexTag); }
void SaveOrLoadManager::TutorialIndex(int value) { SetInt(value, tutorialIndexTag); }

int SaveOrLoadManager::CurrentLevel() {
  const int value = GetInt(currentLevelTag);
  if (value != -1) return value;
  SetInt(0, currentLevelTag);
  return 0;
}

void SaveOrLoadManager::CurrentLevel(int value) { SetInt(value, currentLevelTag); }
