#include "game/weapons/Bullet_Base.h"

void Bullet_Base::SetDamage(int d, bool fromPlayer) {
  damage = d;
  shootingFromPlayer = fromPlayer;
}
void Bullet_Base::Move() {}
void Bullet_Base::Awake() { rb = gameObject().GetComponent<bl::Rigidbody>(); }
void Bullet_Base::Update() {}
void Bullet_Base::OnTriggerEnter(bl::Collider&) {}
