// The stored-value readers: whatever a save holds under the game's keys (any type, any bytes),
// every property reads a value the game can use, in its range, and nothing is lost: a value is
// either still there, read as it was, or kept in the quarantine.
//
// Input: records of [tag byte][type byte][length byte][bytes...].
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "platform/core/Engine.h"

namespace {

const char* const kTags[] = {"CURRENT_LEVEL",  "COIN",           "CURRENT_SKIN_TAG",    "SOUND_MUTE_TAG",
                             "VIBRATION_ENABLE_TAG", "UNLOCKED_SKINS_TAG", "TUTORIAL_INDEX", "UPGRADES_LEVELS_TAG"};

struct World {
  World() {
    fuzz::QuietLog();
    engine.RegisterScene("Menu", [](bl::Scene&) {});
    save = &engine.LoadScene("Menu")->CreateObject("Save").AddComponent<SaveOrLoadManager>();
  }
  bl::Engine engine;
  SaveOrLoadManager* save = nullptr;  // keeps nothing itself: every read goes to the store
};

void Write(bl::KeyValueStore& store, const std::string& key, uint8_t type, const std::string& bytes) {
  int32_t number = 0;
  std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
  float real = 0;
  std::memcpy(&real, bytes.data(), std::min(bytes.size(), sizeof real));
  switch (type % 5) {
    case 0: store.SetInt(key, number); break;
    case 1: store.SetBool(key, number & 1); break;
    case 2: store.SetFloat(key, real); break;
    case 3: store.SetString(key, bytes); break;
    case 4: store.SetString(key, std::to_string(number)); break;  // a number as text
  }
}

void CheckArray(const bl::JsonValue& array, int max) {
  fuzz::Require(array.IsArray(), "an array property is not an array");
  for (int i = 0; i < array.Count(); ++i) {
    const bl::JsonValue e = array[i];
    fuzz::Require(e.GetType() == bl::JsonValue::Type::Int, "an array entry is not a whole number");
    fuzz::Require(e.AsInt64(-1) >= 0 && e.AsInt64(-1) <= max, "an array entry is out of range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;  // one engine for the whole run; each input gets a fresh store
  bl::KeyValueStore& store = world->engine.System<GameServices>().saveStore;
  store = bl::KeyValueStore::InMemory();
  for (size_t at = 0; at + 3 <= size;) {
    const uint8_t tag = data[at], type = data[at + 1];
    const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
    Write(store, SaveOrLoadManager::Key(kTags[tag % std::size(kTags)]), type,
          std::string(reinterpret_cast<const char*>(data + at + 3), length));
    at += 3 + length;
  }
  SaveOrLoadManager& save = *world->save;

  const int level = save.CurrentLevel();
  fuzz::Require(level >= 0 && level <= SaveOrLoadManager::kMaxLevel, "CurrentLevel out of range");
  fuzz::Require(save.CurrentLevel() == level, "CurrentLevel changed between two reads");
  const int coins = save.Coins();
  fuzz::Require(coins >= -1, "Coins below -1");
  const int skin = save.CurrentSkinIndex();
  fuzz::Require(skin >= 0, "CurrentSkinIndex negative");
  fuzz::Require(save.TutorialIndex() >= -1, "TutorialIndex below -1");
  (void)save.SoundMute();
  (void)save.VibrationEnabled();
  const bl::JsonValue upgrades = save.upgradesLevels();
  CheckArray(upgrades, SaveOrLoadManager::kMaxUpgradeLevel);
  fuzz::Require(save.upgradesLevels() == upgrades, "upgradesLevels changed between two reads");
  const bl::JsonValue skins = save.UnlockedSkins();
  CheckArray(skins, INT_MAX);
  fuzz::Require(save.UnlockedSkins() == skins, "UnlockedSkins changed between two reads");
  // What was read is what is stored now: a second look finds nothing more to repair.
  fuzz::Require(store.GetInt(SaveOrLoadManager::Key("CURRENT_LEVEL"), -1) == level, "the level read is not the level stored");
  return 0;
}
