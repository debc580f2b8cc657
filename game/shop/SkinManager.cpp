/*
 * Dresses a model by switching its part objects on and off as the skin table entry says, and
 * remembers the index so that Start does not override a skin set earlier.
 */
#include "game/shop/SkinManager.h"

#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/DataManager.h"
#include "platform/core/Log.h"

namespace {
void ShowOnly(const std::vector<bl::Ref<bl::GameObject>>& parts, int shown) {
  // With 3 parts, shown = 1 leaves only part 1 active; -1 or 3 hides them all.
  for (size_t i = 0; i < parts.size(); ++i)
    if (bl::GameObject* part = parts[i].Get()) part->SetActive(static_cast<int>(i) == shown);
}
}  // namespace

void SkinManager::SetSkin(int indexNumber) {
  const PlayerSkin* skin = DataManager::Find(indexNumber);
  if (!skin) {
    bl::Log::Warning("SKIN", gameObject().name(), ": no skin ", indexNumber, " in the skin table (",
                     DataManager::instance ? DataManager::instance->allSkins.size() : 0, " skins); left as it is");
    return;
  }
  // Each array with its own length: a model with fewer bodies than heads is still dressed.
  ShowOnly(headSkins, skin->headSkinNumber);
  ShowOnly(bodySkins, skin->bodySkinNumber);
  // Reached only when the skin was found, so after a failed first call Start still applies the
  // saved one.
  worn_ = indexNumber;
}

void SkinManager::Start() {
  if (worn_ >= 0) return;
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get()) SetSkin(save->CurrentSkinIndex());
}
