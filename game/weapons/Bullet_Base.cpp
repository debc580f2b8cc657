#include "game/weapons/Bullet_Base.h"

#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall_Base.h"
#include "game/enemies/Enemy_Base.h"
#include "game/enemies/Tags.h"
#include "game/flow/BattleTrace.h"
#include "game/weapons/BulletPool.h"
#include "game/weapons/DamageInRange.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

void Bullet_Base::Awake() { rb = gameObject().GetComponent<bl::Rigidbody>(); }

void Bullet_Base::SetDamage(int d, bool fromPlayer) {
  damage = d;
  shootingFromPlayer = fromPlayer;
}

void Bullet_Base::Move() {
  if (bl::Rigidbody* body = rb.Get()) body->SetVelocity(transform().forward() * speed);
}

void Bullet_Base::Update() {
  Move();
  lifeTime -= bl::Time::DeltaTime();
  if (lifeTime < 0) Finish();
}

void Bullet_Base::Finish() {
  if (BulletPool* own = pool.get().Get())
    own->Park(*this);
  else
    bl::Destroy(gameObject());
}

void Bullet_Base::OnTriggerEnter(bl::Collider& other) {
  if (spent) return;
  bl::GameObject& hit = other.gameObject();
  if (hit.CompareTag(Tags::Enemy)) {
    Enemy_Base* enemy = hit.GetComponent<Enemy_Base>();
    if (!enemy) return;
    spent = true;
    const BattleTrace::Source source(shootingFromPlayer ? "gunner" : "ally");
    enemy->Health(enemy->Health() - damage);
    if (const bl::GameObject* impact = enemyShotImpact.Get()) {
      if (BulletPool* effects = BulletPool::Get()) {
        effects->TakeEffect(*impact, other.transform(), transform().position());
      } else if (bl::GameObject* copy = bl::Instantiate(*impact, &other.transform())) {
        copy->transform().SetPosition(transform().position());
        copy->transform().SetEulerAngles(bl::Vec3(0));
      }
    }
    if (shootingFromPlayer)
      if (const PlayerControl* player = PlayerControl::instance.Get())
        if (DamageInRange* blast = player->damageInRangeObject.Get()) blast->DamageDealt(static_cast<float>(damage));
    Finish();
    return;
  }
  if (hit.GetComponent<Wall_Base>()) {
    spent = true;
    Finish();
  }
}
