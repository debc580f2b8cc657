#pragma once
// The battle HUD's widgets under its page object, and the power-up icons the tiles show.
#include "game/ui/HUDPage.h"
#include "platform/core/Scene.h"

namespace content {

inline constexpr const char* kHudTileTemplate = "HUD Power-Up Tile";

// Builds the HUD's widgets as children of `hud`'s object and wires them; the joystick is left to
// the caller. Icon-less power-up templates get a picture of their kind.
void BuildHud(bl::Scene& scene, HUDPage& hud);

}  // namespace content
