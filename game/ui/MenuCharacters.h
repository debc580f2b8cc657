#pragma once
// The cache of 3D characters shown in the menu and the shop: one scene object per character
// model, only ever hidden and shown. A plain object owned by the UI manager.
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
};
