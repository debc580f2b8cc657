#pragma once
// The character models that wear skins, and the skin table file (data/skins.json).
//
// Every model carries the same numbered head and body parts (kHeadParts, kBodyParts), so a skin
// of any model dresses the level's gunner too; the menu and the shop show a model through its
// template "<model>_MENU". The file:
//   { "skins": [ { "templateName": "Trooper", "headSkinNumber": 0, "bodySkinNumber": 1 },
//                { "templateName": "Scout", "headSkinNumber": 2, "bodySkinNumber": 0, "image": "star" } ] }
// "image" (optional) names a sprite of the sprite library; without it the skin's portrait is
// drawn from its model and parts. Every other field is required, unknown fields are rejected,
// and so are a model without a "_MENU" template, a part number the model does not carry and two
// skins that look the same. Any fault rejects the whole file with one message naming the file,
// the entry and the problem, e.g.
//   data/skins.json: skin 3 ("Scout"): headSkinNumber must be a whole number from 0 to 5, not 7
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/shop/PlayerSkin.h"
#include "game/shop/SkinManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace content {

inline constexpr int kHeadParts = 6;
inline constexpr int kBodyParts = 6;
// The models, each registered as a template "<name>_MENU": skin tone, limbs and height differ.
inline constexpr std::string_view kCharacterModels[] = {"Trooper", "Scout", "Heavy"};

struct SkinTable {
  std::vector<PlayerSkin> skins;  // empty when rejected
  std::string error;              // empty when accepted
  bool ok() const { return error.empty(); }
};

class DataChecker;

// `fileName` is how the file is named in messages. The "_MENU" templates must be registered.
SkinTable ParseSkinTable(std::string_view text, DataChecker& check, bl::Engine& engine);
SkinTable ParseSkinTable(std::string_view text, std::string_view fileName, bl::Engine& engine);
SkinTable LoadSkinTable(const std::filesystem::path& file, bl::Engine& engine);

// The menu characters "<model>_MENU" of kCharacterModels.
void RegisterCharacterTemplates(bl::Engine& engine);
// Gives `model` (built by BuildCharacterModel, `height` tall) the numbered head and body parts,
// and `holder` the SkinManager that switches them.
SkinManager& AddSkinParts(bl::GameObject& holder, bl::GameObject& model, float height);

}  // namespace content
