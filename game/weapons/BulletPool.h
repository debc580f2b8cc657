#pragma once
// Keeps a battle's bullets and hit effects for reuse. Without it a battle with a couple of
// thousand bullets in flight creates and destroys hundreds of objects a frame, each with a body,
// a collider, a mesh and behaviours, and every one of them allocates.
//
// A spent bullet is parked, not destroyed: its behaviour and renderers are switched off and it
// stands still at a spot of its own on a row far below the battlefield (so parked triggers never
// overlap one another). Its object stays active: switching it off would take its body out of the
// physics world, and switching it on would build the body anew. The next shot of the same
// template takes it back. A spent hit effect is parked the same way under the pool's object.
//
// One pool per level: made on the first shot, moved into the level scene and unloaded with it.
// Without a battle manager nothing is pooled: bullets and effects are made and destroyed as
// before.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

class Bullet_Base;
class PooledEffect;

class BulletPool final : public bl::Behaviour {
  BL_COMPONENT(BulletPool)

 public:
  static inline bl::Ref<BulletPool> instance;

  // The level's pool, made on first use; nullptr without a battle manager.
  static BulletPool* Get();

  // A bullet of `kind` at `position`, unrotated, in the level scene: a parked one when there is
  // one, else a new copy of the template.
  Bullet_Base* TakeBullet(const Bullet_Base& kind, const bl::Vec3& position);
  // Parks a bullet that came from TakeBullet.
  void Park(Bullet_Base& bullet);

  // A copy of the effect template `kind` at `position` under `parent`, upright in the world, its
  // particles played: a parked one when there is one.
  bl::GameObject* TakeEffect(const bl::GameObject& kind, bl::Transform& parent, const bl::Vec3& position);
  // Parks an effect that came from TakeEffect; an effect going down with its parent is left alone.
  void Park(PooledEffect& effect);

  // Bullets made by this pool, and how many of them are parked now.
  int MadeBullets() const { return madeBullets_; }
  int ParkedBullets() const;

  void VisitRefs(bl::RefVisitor& v) override;

 private:
  struct BulletShelf {
    bl::Ref<Bullet_Base> kind;
    std::vector<bl::Ref<Bullet_Base>> parked;
  };
  struct EffectShelf {
    bl::Ref<bl::GameObject> kind;
    std::vector<bl::Ref<PooledEffect>> parked;
  };
  BulletShelf& ShelfOf(const Bullet_Base& kind);
  EffectShelf& ShelfOf(const bl::GameObject& kind);

  // A handful of templates per level: searched in order.
  bl::NotCopied<std::vector<BulletShelf>> bullets_;
  bl::NotCopied<std::vector<EffectShelf>> effects_;
  bl::NotCopied<int> madeBullets_;
};
