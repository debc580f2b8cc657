#include "game/ui/GunnerOnScreen.h"

#include "game/defenders/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace gunnerui {

bool GunnerOnScreen(bl::UiRect& out, float height) {
  const PlayerControl* player = PlayerControl::instance.Get();
  const bl::Camera* camera = bl::Camera::Main();
  if (!player || !camera || !player->gameObject().activeInHierarchy()) return false;
  const bl::Vec3 feet = player->transform().position();
  const bl::Vec3 points[] = {feet + bl::Vec3(0, 0, -1.2f), feet + bl::Vec3(0, height, 0), feet + bl::Vec3(-0.8f, 0, 0),
                             feet + bl::Vec3(0.8f, 0, 0)};
  bool first = true;
  for (const bl::Vec3& p : points) {
    const bl::Vec3 s = camera->WorldToScreenPoint(p);
    if (s.z <= 0) return false;  // z: the distance in front of the camera
    const bl::Vec2 at(s.x, s.y);
    out.min = first ? at : glm::min(out.min, at);
    out.max = first ? at : glm::max(out.max, at);
    first = false;
  }
  return true;
}

bool Overlap(const bl::UiRect& a, const bl::UiRect& b, float margin) {
  return a.min.x - margin < b.max.x && b.min.x < a.max.x + margin && a.min.y - margin < b.max.y &&
         b.min.y < a.max.y + margin;
}

}  // namespace gunnerui
