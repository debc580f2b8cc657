#pragma once
// The on-screen steering stick. Its object's rect is the area that takes the pointer. When a
// pointer goes down inside the area (and nothing above it took the pointer), the base
// (`background`, a child of this object) appears centred there; the handle (a child of the base)
// follows the pointer up to Radius() from the base's centre. The direction is the handle's
// offset divided by the radius: length at most 1, each axis in [-1, 1]; zero inside the dead
// zone (deadZone x radius from the centre; no rescaling outside it, so half way reads 0.5).
// Releasing the pointer zeroes it and, with hideWhenReleased, hides the base again; without it,
// the base goes back to its resting spot (restSpot, a point of the area), which swaps sides when
// ScreenLayout is mirrored for a left-handed player.
//
// ScreenLayout's joystickScale scales the base (and the handle with it) about its centre, and
// the radius with it, so a bigger stick also takes a longer drag to reach full tilt.
//
// Direction() also adds Input::Current().Steer() (arrow keys, WASD, a controller), each axis of
// the sum clamped to [-1, 1]. An inactive or disabled joystick reports zero.
#include "platform/core/NotCopied.h"
#include "platform/ui/Selectable.h"

namespace bl {

class FloatingJoystick : public Selectable {
  BL_COMPONENT(FloatingJoystick)

 public:
  Ref<RectTransform> background;  // the base, a child of this object
  Ref<RectTransform> handle;      // a child of the base
  // Radius as a share of half the base's width (a base 300 wide and 1 give 150 canvas units).
  float handleRange = 1.f;
  // Share of the radius in [0, 1] inside which the pointer reads zero.
  float deadZone = 0.1f;
  bool hideWhenReleased = true;
  // Where the base rests while released (hideWhenReleased off), as a share of the area; its x is
  // reflected (1 - x) in a mirrored layout.
  Vec2 restSpot{0.72f, 0.35f};
  // Whether keys and controller steer add to the pointer.
  bool addSteer = true;
  // The area takes the pointer even without a graphic of its own.
  bool raycastArea = true;

  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  Vec2 Direction() const;
  // From the pointer only (dead zone applied, no steer).
  Vec2 PointerDirection() const;
  // In canvas units; 100 x handleRange without a base; times ScreenLayout's joystickScale.
  float Radius() const;
  // The resting spot for the current layout (restSpot, mirrored when the layout is).
  Vec2 RestSpot() const;

  void VisitRefs(RefVisitor& v) override {
    Selectable::VisitRefs(v);
    v(background);
    v(handle);
  }
  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool OnPointerDown(const PointerData& p) override;
  void OnPointerMove(const PointerData& p) override;
  void OnPointerUp(const PointerData& p) override;
  void OnPointerCancel() override;
  void OnLayout() override;
  bool IsPointerArea() const override { return raycastArea; }

 private:
  void Release();
  void FitBase();
  NotCopied<Vec2> raw_;     // handle offset / radius, length <= 1
  NotCopied<Vec2> centre_;  // base centre in this object's layout space
};

}  // namespace bl
