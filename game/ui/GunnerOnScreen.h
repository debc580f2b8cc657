#pragma once
// Where the gunner is on the screen, for the overlays over the field that keep clear of him
// (DodgeTheGunner steps the tutorial's panel aside, GunnerClear fades the power-up sign): one
// idea of his shape for both.
#include "platform/ui/RectTransform.h"

namespace gunnerui {

// His rect in window pixels (top-left origin) through the main camera: from the bar in front of
// his feet to the top of his head (`height` world units up), his shoulders' width either side.
// False when he, the camera or his being in front of it is missing.
bool GunnerOnScreen(bl::UiRect& out, float height = 1.9f);

// `a` and `b` overlap, or come closer than `margin` pixels.
bool Overlap(const bl::UiRect& a, const bl::UiRect& b, float margin = 0);

}  // namespace gunnerui
