/*
 * Lends out bullets and hit effects and takes them back, with one shelf for each template. Taking
 * pops entries off the end of the shelf, drops those whose object is gone, and makes a new copy
 * only when the shelf runs out. A new copy is marked with its pool and shelf index, which Park
 * checks before putting it back. Shelves are added but not removed or reordered, so an index stays
 * right even when the vector moves its elements.
 */
#include "game/weapons/BulletPool.h"

#include "game/flow/GameManager.h"
#include "game/weapons/Bullet_Base.h"
#include "game/weapons/PooledEffect.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace {
// Parked bullets stand on a grid far below the ground, a unit apart: their triggers (a fraction
// of a unit wide) never overlap, so the broadphase pairs none of them.
constexpr int kParkRow = 1024;
constexpr float kParkDepth = -1000;

// Slot 0 stands at x -512 and slot 1023 at x 511; slot 1024 begins the next row, back at x -512
// and two units lower, at y -1002.
bl::Vec3 ParkSpot(int slot) {
  return {static_cast<float>(slot % kParkRow) - kParkRow / 2, kParkDepth - static_cast<float>(slot / kParkRow) * 2, 0};
}
}  // namespace

BulletPool* BulletPool::Get() {
  // A pool already being destroyed is passed over, so a shot fired during unloading is not given
  // bullets that are about to go.
  if (BulletPool* pool = instance.Get(); pool && !pool->gameObject().IsBeingDestroyed()) return pool;
  GameManager* game = GameManager::instance.Get();
  if (!game || game->gameObject().IsBeingDestroyed()) return nullptr;
  bl::Scene* level = game->gameObject().scene();
  if (!level) return nullptr;
  BulletPool& pool = level->CreateObject("Bullet Pool").AddComponent<BulletPool>();
  instance = &pool;
  return &pool;
}

void BulletPool::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  for (BulletShelf& shelf : bullets_.get()) {
    v(shelf.kind);
    v(shelf.parked);
  }
  for (EffectShelf& shelf : effects_.get()) {
    v(shelf.kind);
    v(shelf.parked);
  }
}

BulletPool::BulletShelf& BulletPool::ShelfOf(const Bullet_Base& kind) {
  for (BulletShelf& shelf : bullets_.get())
    if (shelf.kind == &kind) return shelf;
  // The cast only lets the reference hold the template; nothing here changes it. The returned
  // shelf reference is good until another template is added, since push_back may move the shelves.
  bullets_->push_back({bl::Ref<Bullet_Base>(const_cast<Bullet_Base*>(&kind)), {}});
  return bullets_->back();
}

BulletPool::EffectShelf& BulletPool::ShelfOf(const bl::GameObject& kind) {
  for (EffectShelf& shelf : effects_.get())
    if (shelf.kind == &kind) return shelf;
  effects_->push_back({bl::Ref<bl::GameObject>(const_cast<bl::GameObject*>(&kind)), {}});
  return effects_->back();
}

int BulletPool::ParkedBullets() const {
  int n = 0;
  // References to bullets destroyed while parked stay listed until a take drops them, so they are
  // left out of the count.
  for (const BulletShelf& shelf : bullets_.get())
    for (const bl::Ref<Bullet_Base>& b : shelf.parked) n += b ? 1 : 0;
  return n;
}

Bullet_Base* BulletPool::TakeBullet(const Bullet_Base& kind, const bl::Vec3& position) {
  BulletShelf& shelf = ShelfOf(kind);
  while (!shelf.parked.empty()) {
    Bullet_Base* b = shelf.parked.back().Get();
    shelf.parked.pop_back();
    if (!b || b->gameObject().IsBeingDestroyed()) continue;
    b->transform().SetPositionAndRotation(position, bl::IdentityRotation());
    b->parked = false;
    b->spent = false;
    // The last flight used this up, and without a refill the bullet would finish early or at once.
    // Damage is not reset and still holds the last shot's value, so the shooter must call
    // SetDamage.
    b->lifeTime = kind.lifeTime;
    b->destinationObj = nullptr;
    for (const bl::Ref<bl::Renderer>& r : b->looks.get())
      if (bl::Renderer* look = r.Get()) look->SetEnabled(true);
    b->SetEnabled(true);
    return b;
  }
  Bullet_Base* b = bl::Instantiate(kind, position, bl::IdentityRotation());
  if (!b) return nullptr;
  b->pool = this;
  b->shelf = static_cast<int>(&shelf - bullets_->data());
  // The count only grows, so each bullet of this pool keeps a parking spot of its own: the third
  // one made gets slot 2.
  b->slot = madeBullets_.get();
  madeBullets_ = madeBullets_ + 1;
  std::vector<bl::Renderer*> found;
  b->gameObject().GetComponentsInChildren(found, false);
  for (bl::Renderer* r : found) b->looks->emplace_back(r);
  if (bl::Scene* level = gameObject().scene()) bl::Engine::Current().MoveObjectToScene(b->gameObject(), *level);
  return b;
}

void BulletPool::Park(Bullet_Base& b) {
  // A second call for the same bullet must stop here; listed twice, one object would be handed to
  // two shots.
  if (b.parked || b.gameObject().IsBeingDestroyed()) return;
  const int shelf = b.shelf;
  // A bullet of another pool, or one with the default shelf of -1, is refused before any of its
  // state changes.
  if (b.pool.get() != this || shelf < 0 || shelf >= static_cast<int>(bullets_->size())) return;
  b.parked = true;
  // Contacts can still be reported for the active body, and this makes OnTriggerEnter ignore them.
  b.spent = true;
  b.destinationObj = nullptr;
  b.SetEnabled(false);
  for (const bl::Ref<bl::Renderer>& r : b.looks.get())
    if (bl::Renderer* look = r.Get()) look->SetEnabled(false);
  // With its behaviour off, nothing renews the velocity, and the body would drift from its spot at
  // the last speed.
  if (bl::Rigidbody* body = b.rb.Get()) body->SetVelocity(bl::Vec3(0));
  b.transform().SetPositionAndRotation(ParkSpot(b.slot), bl::IdentityRotation());
  bullets_.get()[static_cast<size_t>(shelf)].parked.emplace_back(&b);
}

bl::GameObject* BulletPool::TakeEffect(const bl::GameObject& kind, bl::Transform& parent, const bl::Vec3& position) {
  if (parent.gameObject().IsBeingDestroyed()) return nullptr;
  EffectShelf& shelf = ShelfOf(kind);
  while (!shelf.parked.empty()) {
    PooledEffect* e = shelf.parked.back().Get();
    shelf.parked.pop_back();
    if (!e || e->gameObject().IsBeingDestroyed()) continue;
    // The parent comes first, so the position and angles set after it are not shifted by the
    // parent's own.
    e->transform().SetParent(&parent);
    e->transform().SetPosition(position);
    e->transform().SetEulerAngles(bl::Vec3(0));
    e->SetEnabled(true);
    e->Restart();
    return &e->gameObject();
  }
  bl::GameObject* copy = bl::Instantiate(kind, &parent);
  if (!copy) return nullptr;
  copy->transform().SetPosition(position);
  copy->transform().SetEulerAngles(bl::Vec3(0));
  // An effect without this component is handed out unmarked, so the pool has no way to take it
  // back.
  if (PooledEffect* e = copy->GetComponent<PooledEffect>()) {
    e->pool_ = this;
    e->shelf_ = static_cast<int>(&shelf - effects_->data());
  }
  return copy;
}

void BulletPool::Park(PooledEffect& e) {
  if (e.gameObject().IsBeingDestroyed()) return;
  const int shelf = e.shelf_;
  if (e.pool_.get() != this || shelf < 0 || shelf >= static_cast<int>(effects_->size())) return;
  for (const bl::Ref<bl::ParticleEffect>& p : e.particles_.get())
    if (bl::ParticleEffect* effect = p.Get()) effect->Stop();
  e.SetEnabled(false);
  // Moved off the thing it was stuck to, whose destruction would otherwise take the effect along.
  e.transform().SetParent(&transform(), false);
  e.transform().SetLocalPosition(bl::Vec3(0));
  effects_.get()[static_cast<size_t>(shelf)].parked.emplace_back(&e);
}
