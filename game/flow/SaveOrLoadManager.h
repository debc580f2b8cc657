#pragma once
// The one gateway to everything kept between runs. Every property reads from and writes straight
// through to the key-value save store (GameServices::saveStore) under "Data.txt?tag=" + tag; no
// value is cached, so read the properties on events, not every frame. A missing key is never an
// error: each property has its default (CurrentLevel, CurrentSkinIndex and the two arrays write
// theirs back; Coins, TutorialIndex, SoundMute and VibrationEnabled do not).
//
// The two arrays are returned as fresh JSON values on every read: change one and assign it back
// through its setter for the change to persist.
//
// A stored value of the wrong type is never silently replaced: text spelling a value of the
// wanted type ("500" under the coin key) is read as that value and saved back in the right type;
// anything else, and array text that is not an array of whole numbers, is moved to the store's
// quarantine (KeyValueStore::Quarantined) with a log line saying where, and then reads as
// missing. So is a number outside its range (a negative level, coin balance or skin index, a
// level whose shown number would pass int's top); an array with entries out of range is kept
// aside whole and saved again with those entries brought into range (upgrades) or dropped (skins).
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/services/Json.h"

class SaveOrLoadManager final : public bl::Behaviour {
  BL_COMPONENT(SaveOrLoadManager)

 public:
  // The highest level and upgrade level kept: each is shown as its number + 1, which must stay
  // an int. A win or a purchase at the top changes nothing.
  static constexpr int kMaxLevel = 2147483646;
  static constexpr int kMaxUpgradeLevel = 2147483646;

  // The live store; a second one removes its own behaviour when created.
  static inline bl::Ref<SaveOrLoadManager> instance;

  // Coin balance; -1 while nothing is stored. The setter refreshes the coin bar item.
  int Coins() const;
  void Coins(int value);
  // One entry per upgrade: times bought. Missing: "[0,0,0]" is stored and returned.
  bl::JsonValue upgradesLevels();
  void upgradesLevels(const bl::JsonValue& value);
  // Indices of owned skins in the order won. Missing: "[CurrentSkinIndex]" is stored and returned.
  bl::JsonValue UnlockedSkins();
  void UnlockedSkins(const bl::JsonValue& value);
  bool SoundMute() const;
  void SoundMute(bool value);
  bool VibrationEnabled() const;
  void VibrationEnabled(bool value);
  // Worn skin; a missing value reads 0 and stores 0.
  int CurrentSkinIndex();
  void CurrentSkinIndex(int value);
  // tutorialIndex of the last finished tutorial; -1 when none.
  int TutorialIndex() const;
  void TutorialIndex(int value);
  // 0-based level to play next, never reset; a missing value reads 0 and stores 0.
  int CurrentLevel();
  void CurrentLevel(int value);

  // Generic access by tag (the key is File + TagSign + tag). Missing keys, and values moved
  // aside for being of the wrong type: -1, none, false.
  int GetInt(std::string_view tag) const;
  void SetInt(int value, std::string_view tag);
  std::optional<std::string> GetString(std::string_view tag) const;
  void SetString(std::string_view value, std::string_view tag);
  bool GetBool(std::string_view tag) const;
  void SetBool(bool value, std::string_view tag);

  // The whole key a tag is stored under.
  static std::string Key(std::string_view tag);

  void Awake() override;
  void Start() override;

 private:
  // What an array entry out of range becomes when the array is repaired.
  enum class BadEntry { Clamped, Dropped };
  std::optional<bl::JsonValue> StoredArray(std::string_view tag, int max, BadEntry bad, bool& keepDefault) const;
  // The stored int when it lies in [min, max]; outside it, it is moved aside (with one log line)
  // and reads as missing. `keepDefault` is cleared when it could not be moved.
  std::optional<int> StoredInt(std::string_view tag, int min, int max, bool& keepDefault) const;

  static constexpr std::string_view File = "Data.txt";
  static constexpr std::string_view TagSign = "?tag=";
  static constexpr std::string_view currentLevelTag = "CURRENT_LEVEL";
  static constexpr std::string_view coinTag = "COIN";
  static constexpr std::string_view currentSkinIndexTag = "CURRENT_SKIN_TAG";
  static constexpr std::string_view soundMuteTag = "SOUND_MUTE_TAG";
  static constexpr std::string_view vibrationEnableTag = "VIBRATION_ENABLE_TAG";
  static constexpr std::string_view unlockedSkingTag = "UNLOCKED_SKINS_TAG";
  static constexpr std::string_view tutorialIndexTag = "TUTORIAL_INDEX";
  static constexpr std::string_view upgradesLevelsTag = "UPGRADES_LEVELS_TAG";
};
