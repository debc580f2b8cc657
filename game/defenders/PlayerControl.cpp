#include "game/defenders/PlayerControl.h"

#include "game/enemies/AnimationTags.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void PlayerControl::Awake() {
  instance = this;
  rb = gameObject().GetComponent<bl::Rigidbody>();
  invinsibleTime = maxInvinsibleTime;
}

void PlayerControl::Start() {}

void PlayerControl::Update() {
  if (health > 0) CheckInvinsible();
}

PlayerControl::SwitchableMeshChilds::SwitchableMeshChilds(bl::GameObject& o) : obj(&o) {}
void PlayerControl::SwitchableMeshChilds::SwitchRed(bool) {}
void PlayerControl::SwitchableMeshChilds::Switch(std::shared_ptr<bl::Material>) {}
void PlayerControl::SwitchableMeshChilds::SwitchBack() {}
void PlayerControl::SetEnemiesList() {}
void PlayerControl::UpdateActivatedItems() {}
void PlayerControl::SetValues() {}
void PlayerControl::CheckMove() {}
void PlayerControl::AttackCheck() {}
bl::Routine PlayerControl::InvinsibleRoutine(std::vector<SwitchableMeshChilds>) { co_return; }
void PlayerControl::ReportMissing(uint32_t, const char*) {}

void PlayerControl::CheckInvinsible() {
  const float before = invinsibleTime;
  invinsibleTime = before - bl::Time::DeltaTime();
  if (before > 0 && invinsibleTime <= 0) gameObject().SetLayer(normalPlayerLayer);
}

void PlayerControl::Health(int value) {
  if (invinsibleTime > 0) return;
  const int before = health;
  health = value;
  if (HealthBar_Base* bar = healthBar.Get()) bar->HealthValueChanged(static_cast<float>(value), static_cast<float>(maxHealth));
  MakeInvinsible();
  if (before > 0 && health <= 0) Die();
}

void PlayerControl::MakeInvinsible() {
  invinsibleTime = maxInvinsibleTime;
  gameObject().SetLayer(invinsiblePlayerLayer);
}

void PlayerControl::Die() {
  if (CharacterAnimatorController* a = characterAnimatorController.Get()) a->SetAnimatorTrigger(AnimationTags::DieTrigger);
  if (bl::Rigidbody* body = rb.Get()) body->SetConstraints(bl::RigidbodyConstraints::FreezeAll);
  if (GameManager* game = GameManager::instance.Get()) game->EndGame(true);
}

void PlayerControl::CurrentGun(const Guns_Base* gun) {
  if (!gun) return;
  Guns_Base* copy = bl::Instantiate(*gun, bl::Vec3(0), bl::IdentityRotation(), gunHand.Get());
  if (!copy) return;
  copy->transform().SetLocalEulerAngles(bl::Vec3(0));
  copy->transform().SetLocalPosition(bl::Vec3(0));
  if (Guns_Base* old = currentGun.Get()) bl::Destroy(old->gameObject());
  currentGun = copy;
}
