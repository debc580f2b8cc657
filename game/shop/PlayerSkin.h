#pragma once
// One skin: a character model and the head and body part it wears. A skin is named everywhere by
// its index in DataManager::allSkins.
#include <string>

#include "platform/render/DrawList.h"

struct PlayerSkin {
  // The model; the menu and the shop show the template "<templateName>_MENU".
  std::string templateName;
  int headSkinNumber = 0;  // index into the model's SkinManager::headSkins
  int bodySkinNumber = 0;  // index into the model's SkinManager::bodySkins
  bl::TextureId image = 0;  // the picture on its shop button
};
