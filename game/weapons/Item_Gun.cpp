/*
 * Hands a gun over and ends at once, without calling the base Use.
 */
#include "game/weapons/Item_Gun.h"

#include "game/defenders/PlayerControl.h"
#include "game/ui/HUDPage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void Item_Gun::Use() {
  HUDPage::ChangeGun(iconImage);
  PlayerControl* player = PlayerControl::instance.Get();
  if (!gun) {
    bl::Log::Warning("ITEM", "gun power-up '", gameObject().name(), "' carries no gun template; the gun stays");
  } else if (player) {
    player->CurrentGun(gun.Get());
    // The seconds go to the gun read back from the player after the change, since `gun` is only
    // the template.
    if (Guns_Base* current = player->CurrentGun()) current->useRemainingTime = usageTime;
  }
  bl::Destroy(gameObject());
}
