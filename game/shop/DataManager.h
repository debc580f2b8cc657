#pragma once
// Holds the skin table, in skin-index order. One lives in the menu scene for the whole run.
#include <vector>

#include "game/shop/PlayerSkin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class DataManager final : public bl::Behaviour {
  BL_COMPONENT(DataManager)

 public:
  // The manager created last.
  static inline bl::Ref<DataManager> instance;

  std::vector<PlayerSkin> allSkins;

  // The skin at `index`, or nullptr outside the table.
  const PlayerSkin* Skin(int index) const {
    return index >= 0 && index < static_cast<int>(allSkins.size()) ? &allSkins[static_cast<size_t>(index)] : nullptr;
  }
  // The skin at `index` of the live table, or nullptr (no table, or outside it).
  static const PlayerSkin* Find(int index) { return instance ? instance->Skin(index) : nullptr; }

  void Awake() override { instance = this; }
};
