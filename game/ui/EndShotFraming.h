#pragma once
// The end-of-level shot that keeps the gunner in view. Battles end near the walls, where the
// player's fixed end camera often had a wall, an ally or a tree between itself and the gunner.
// Framing tries a few placements around the gunner (in front, to the sides, higher, behind) and
// casts from each to his chest against the world boxes of everything drawn: a placement inside
// something is refused, and the one with the fewest things in the way wins (the first on a
// tie); monsters do not count there, as they walk off once the battle is over. What still stands in between, or stands right in front of the lens, is faded, and checked
// again a few times a second while the monsters wander off. The cast goes to several points of
// the gunner (hips, chest, head; along the body once he has fallen), not just one.
//
// A gunner who has lost falls on his back: before the fall he is turned, if need be, so that the
// ground behind him is clear and he does not land inside a wall.
//
// The gunner is placed where the end page leaves room for him: above the result card in
// portrait, left of it in landscape.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"

class EndShotFraming final : public bl::Behaviour {
  BL_COMPONENT(EndShotFraming)

 public:
  struct Placement {
    float yawDegrees;  // around the gunner, from the way he faces
    float distance;    // metres, on the ground
    float height;      // metres above his feet
  };
  static constexpr int kPlacements = 9;
  static constexpr Placement kTried[kPlacements] = {
      {0, 5.f, 2.2f},   {35, 5.f, 2.2f},   {-35, 5.f, 2.2f},  {70, 4.8f, 2.4f}, {-70, 4.8f, 2.4f},
      {0, 3.4f, 4.8f},  {140, 5.f, 2.6f},  {-140, 5.f, 2.6f}, {180, 4.6f, 3.4f}};

  float fadedAlpha = 0.25f;    // what stands between the camera and the gunner is drawn this clear
  float recheckSeconds = 0.2f; // how often the things in the way are looked for again
  float clearance = 0.3f;      // the camera keeps this far out of anything drawn (metres)
  float nearClear = 3.5f;      // anything in the frame this close to the lens (metres) stands in front of it

  // Frames `subject` (the gunner's model) with `camera`, which it places and turns from now on:
  // picks the placement and fades what is in the way. Nothing under `own` (the gunner's whole
  // object) counts as in the way. `fallen` aims lower, at a gunner lying on the ground.
  static EndShotFraming* Frame(bl::VirtualCamera& camera, bl::Transform& subject, bl::Transform& own, bool fallen);

  int chosenPlacement() const { return chosen_; }
  // Things between the camera and the gunner at the chosen placement before fading.
  int blockersAtChoice() const { return blockers_; }
  bl::Vec3 cameraPosition() const { return position_; }
  bl::Vec3 aimPoint() const { return Aim(); }
  // The points of the gunner the shot keeps clear: hips, chest and head standing; feet, middle
  // and head lying.
  static constexpr int kTargets = 3;
  std::array<bl::Vec3, kTargets> targets() const;
  // True when `renderer` is drawn faded now.
  bool IsFaded(const bl::Renderer& renderer) const;

  void LateUpdate() override;
  void OnDisable() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(subject_);
    v(own_);
    v(camera_);
  }

 private:
  struct Seen {
    bl::Ref<bl::Renderer> renderer;
    float alpha = 1;  // its own colour's alpha before fading
    bool faded = false;
    bool passing = false;  // a monster's: it walks off once the battle is over, so it is faded, never avoided
  };
  struct View {
    bl::Quat rotation{1, 0, 0, 0};
    float tanX = 1, tanY = 1;  // half the field of view's tangents
  };
  bl::Vec3 Aim() const;
  // The camera's turn at `from`, the gunner where the page leaves room for him, and its view.
  View ViewFrom(const bl::Vec3& from) const;
  bl::Vec3 Feet() const;
  bl::Vec3 PlacementPosition(const Placement& p) const;
  // True when `box` hides part of the gunner from `from`, or fills the view right in front of it.
  bool InTheWay(const bl::Vec3& from, const bl::Bounds& box) const;
  // Drawn things in the way from `from`; -1 when `from` is inside one.
  int Blockers(const bl::Vec3& from) const;
  // Turns the gunner about to fall so that the ground behind him is clear.
  void TurnToFallClear();
  void Choose();
  void Place();
  void FadeWhatIsInTheWay();
  void Restore(Seen& s);

  bl::NotCopied<bl::Ref<bl::Transform>> subject_;
  bl::NotCopied<bl::Ref<bl::Transform>> own_;
  bl::NotCopied<bl::Ref<bl::VirtualCamera>> camera_;
  bl::NotCopied<std::vector<Seen>> seen_;  // every renderer of the loaded scenes, gathered once
  bl::NotCopied<bl::Vec3> position_;
  bl::NotCopied<bl::Vec3> facing_;
  bl::NotCopied<float> recheckIn_;
  bl::NotCopied<int32_t, -1> chosen_;
  bl::NotCopied<int32_t> blockers_;
  bl::NotCopied<bool> fallen_;
};
