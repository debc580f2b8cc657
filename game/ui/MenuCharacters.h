#pragma once
// The cache of 3D characters shown in the menu and the shop: one scene object per character
// model, only ever hidden and shown. A plain object owned by the UI manager; skins that share a
// model share its object, which the caller re-skins.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class MenuCharacters {
 public:
  struct Characters {
    Characters(std::string nameId, bl::Ref<bl::GameObject> obj) : nameId(std::move(nameId)), obj(obj) {}
    std::string nameId;
    bl::Ref<bl::GameObject> obj;
  };

  std::vector<Characters> characters;

  // The character of model `name`, switched on: the cached one, or a new unparented copy of the
  // template "<name>_MENU" at the template's own placement. nullptr, logged, when there is no
  // such template.
  bl::GameObject* Instantiate(const std::string& name);
  // Hides `obj` (nothing when it is gone or already hidden).
  void Destroy(bl::GameObject* obj);

  static constexpr const char* kSuffix = "_MENU";
};
