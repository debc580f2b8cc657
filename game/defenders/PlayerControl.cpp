#include "game/defenders/PlayerControl.h"

#include <limits>

#include "game/defenders/PlayerFireRangeObject.h"
#include "game/enemies/AnimationTags.h"
#include "game/enemies/CharacterAnimatorController.h"
#include "game/feedback/Mox_Vibration.h"
#include "game/flow/BattleTrace.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/flow/TutorialManager.h"
#include "game/shop/UpgradeTable.h"
#include "game/weapons/DamageInRange.h"
#include "game/weapons/Guns_Base.h"
#include "game/weapons/HealthBar_Base.h"
#include "game/weapons/Item_Base.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace {
constexpr const char* kTag = "PLAYER";
// The engine's zero-vector tolerance, as a squared length.
constexpr float kMoveThreshold = 9.99999944e-11f;
constexpr float kRedSeconds = 1.f;
// Length of each half of a blink, so a full on and off takes 0.2 s.
constexpr float kBlinkSeconds = 0.1f;

// One bit per kind of missing part, kept together in reportedMissing, so each value must be a
// separate power of two.
enum Missing : uint32_t {
  kNoJoystick = 1u << 0,
  kNoMeshParent = 1u << 1,
  kNoInvinsibleMaterial = 1u << 2,
  kNoDefaultGun = 1u << 3,
  kNoGunHand = 1u << 4,
  kNoFireRange = 1u << 5,
  kNoBlast = 1u << 6,
  kNoGun = 1u << 7,
};

bl::Renderer* RendererOf(const bl::Ref<bl::GameObject>& obj) {
  const bl::GameObject* o = obj.Get();
  return o ? o->GetComponent<bl::Renderer>() : nullptr;
}
}  // namespace

// --- SwitchableMeshChilds ---

PlayerControl::SwitchableMeshChilds::SwitchableMeshChilds(bl::GameObject& o) : obj(&o) {
  // Without a renderer the default stays empty, and SwitchBack then does nothing.
  if (const bl::Renderer* r = o.GetComponent<bl::Renderer>()) defaultMaterial = r->material();
}

// For a body whose renderer may be showing the blink material now: the caller says which material
// is its own.
PlayerControl::SwitchableMeshChilds::SwitchableMeshChilds(bl::GameObject& o, std::shared_ptr<bl::Material> material)
    : obj(&o), defaultMaterial(std::move(material)) {}

void PlayerControl::SwitchableMeshChilds::SwitchRed(bool red) {
  // Only the material this entry put there: once it is switched back, the renderer holds the
  // skin's material, which other bodies share.
  const bl::Renderer* r = RendererOf(obj);
  // Compares the material objects themselves. After SwitchBack the renderer holds another one, so
  // a late call changes no colour.
  if (!r || !switchedMaterial || r->material() != switchedMaterial) return;
  switchedMaterial->SetColor(bl::Material::kFresnelColor, red ? bl::Color(1, 0, 0, 1) : bl::Color(1, 1, 1, 1));
}

void PlayerControl::SwitchableMeshChilds::Switch(std::shared_ptr<bl::Material> otherMat) {
  bl::Renderer* r = RendererOf(obj);
  if (!r) return;
  // Remembered before otherMat is moved from on the next line; afterwards it would be empty.
  switchedMaterial = otherMat;
  r->SetMaterial(std::move(otherMat));
}

void PlayerControl::SwitchableMeshChilds::SwitchBack() {
  bl::Renderer* r = RendererOf(obj);
  if (!defaultMaterial || !r) return;
  r->SetMaterial(defaultMaterial);
}

// --- PlayerControl ---

void PlayerControl::ReportMissing(uint32_t bit, const char* what) {
  // Several callers run every frame, so without this test they would fill the log.
  if (reportedMissing & bit) return;
  reportedMissing = reportedMissing | bit;
  bl::Log::Warning(kTag, "'", gameObject().name(), "' has no ", what);
}

Guns_Base* PlayerControl::CurrentGun() const { return currentGun.Get(); }

void PlayerControl::Awake() {
  instance = this;
  rb = gameObject().GetComponent<bl::Rigidbody>();
  activatedItems.clear();
  // The player starts out invincible: Health ignores writes until this has run down, though no
  // blink is started here.
  invinsibleTime = maxInvinsibleTime;
}

void PlayerControl::Start() {
  Guns_Base* gun = defaultGun.Get();
  if (!gun) {
    ReportMissing(kNoDefaultGun, "default gun; it holds none");
    return;
  }
  CurrentGun(gun);
  // The copy just made keeps the template's own time; every later default copy never runs out.
  gun->useRemainingTime = std::numeric_limits<float>::max();
}

// The order matters. Items that have ended leave the list before SetValues multiplies the rest,
// the new speed is ready for CheckMove, and AttackCheck comes last so that facing the target wins
// over facing the run. At zero health it all stops, the invincibility timer included.
void PlayerControl::Update() {
  if (health <= 0) return;
  CheckInvinsible();
  SetEnemiesList();
  UpdateActivatedItems();
  SetValues();
  CheckMove();
  AttackCheck();
}

void PlayerControl::CheckInvinsible() {
  const float before = invinsibleTime;
  invinsibleTime = before - bl::Time::DeltaTime();
  // True only on the frame that crosses zero, for example from 0.01 to -0.01; the timer goes on
  // falling afterwards without repeating the switch.
  if (before > 0 && invinsibleTime <= 0) {
    gameObject().SetLayer(normalPlayerLayer);
    for (SwitchableMeshChilds& entry : switchableMeshChilds.get()) entry.SwitchBack();
  }
}

void PlayerControl::SetEnemiesList() {
  PlayerFireRangeObject* range = fireRangeObject.Get();
  if (!range) {
    ReportMissing(kNoFireRange, "fire range; it never shoots");
    return;
  }
  std::vector<bl::Ref<Enemy_Base>>& list = range->inSightEnemies;
  // Walked from the back because erasing shifts the entries behind. It keeps the order, so the
  // first living monster stays the target.
  for (size_t i = list.size(); i-- > 0;)
    if (!list[i] || !list[i]->isAlive()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

void PlayerControl::UpdateActivatedItems() {
  const float dt = bl::Time::DeltaTime();
  bool running = false;
  for (size_t i = activatedItems.size(); i-- > 0;) {
    Item_Base* item = activatedItems[i].Get();
    if (!item) {
      // A bundle's parts can be destroyed with it: there is nothing left to end.
      activatedItems.erase(activatedItems.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // An item with 0.01 s left in a 0.02 s frame ends now, without a last EffectTick.
    item->usageTime -= dt;
    if (item->usageTime > 0) {
      item->EffectTick();
      running = true;
    } else {
      item->Final();
      // Final may itself have changed the list, so the slot is erased only if it still holds this
      // item.
      if (i < activatedItems.size() && activatedItems[i] == item)
        activatedItems.erase(activatedItems.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (bl::GameObject* sign = PowerUpSignObject.Get()) sign->SetActive(running);
}

void PlayerControl::SetValues() {
  if (Guns_Base* held = currentGun.Get(); held && held->useRemainingTime < 0)
    if (const Guns_Base* fallback = defaultGun.Get()) CurrentGun(fallback);
  Guns_Base* gun = currentGun.Get();
  if (!gun) {
    ReportMissing(kNoGun, "gun in the hand");
    return;
  }
  float speed = 1, damage = 1, range = 1, rate = 1;
  for (const bl::Ref<Item_Base>& ref : activatedItems) {
    const Item_Base* item = ref.Get();
    if (!item) continue;
    switch (item->type) {
      case Item_Base::ItemTypes::MovementSpeed: speed *= item->value; break;
      case Item_Base::ItemTypes::AttackDamage: damage *= item->value; break;
      case Item_Base::ItemTypes::AttackRange: range *= item->value; break;
      case Item_Base::ItemTypes::FireRate: rate *= item->value; break;
      case Item_Base::ItemTypes::Gun:
      case Item_Base::ItemTypes::MultiEffect: break;
    }
  }
  if (PlayerFireRangeObject* rangeObject = fireRangeObject.Get())
    if (bl::SphereCollider* sphere = rangeObject->RangeCollider()) sphere->SetRadius(range * gun->fireRangeFactor);
  gun->damage = static_cast<int>(damage * upgradeDamageFactor * static_cast<float>(gun->damageFactor));
  gun->fireRate = rate * upgradeIntervalFactor * gun->fireRateFactor;
  movementSpeed = speed * gun->moveSpeedFactor;
}

void PlayerControl::CheckMove() {
  bl::Rigidbody* body = rb.Get();
  const GameManager* game = GameManager::instance.Get();
  if (!game || !game->GameStarted) {
    if (body) body->SetVelocity(bl::Vec3(0));
    return;
  }
  const bl::FloatingJoystick* stick = game->gameJoyStick.Get();
  if (!stick) ReportMissing(kNoJoystick, "joystick; it stands still");
  const bl::Vec2 d = stick ? stick->Direction() : bl::Vec2(0);
  const bool moving = glm::dot(d, d) >= kMoveThreshold && stick && stick->gameObject().activeInHierarchy();
  CharacterAnimatorController* anim = characterAnimatorController.Get();
  if (moving) {
    movementIsZero = false;
    TutorialManager::Report(TutorialAction::Walk, bl::Time::DeltaTime());
    if (anim) anim->Run();
    const bl::Vec3 p = transform().position();
    transform().LookAt(bl::Vec3(p.x + d.x, p.y, p.z + d.y));
    if (body) body->SetVelocity(bl::Vec3(d.x * movementSpeed, 0, d.y * movementSpeed));
    return;
  }
  if (!movementIsZero) {
    movementIsZero = true;
    if (DamageInRange* blast = damageInRangeObject.Get()) blast->ReleaseTheDamage();
    else ReportMissing(kNoBlast, "area blast");
  }
  if (body) body->SetVelocity(bl::Vec3(0));
  if (anim) anim->Idle();
}

void PlayerControl::AttackCheck() {
  const GameManager* game = GameManager::instance.Get();
  const PlayerFireRangeObject* range = fireRangeObject.Get();
  if (!game || !game->GameStarted || !range || range->inSightEnemies.empty()) return;
  Enemy_Base* target = range->inSightEnemies.front().Get();
  // Only the first monster in the list is considered; while it cannot be hit, the others are not
  // tried.
  if (!target || !target->canHit) return;
  const bl::Vec3 at = target->transform().position();
  transform().LookAt(bl::Vec3(at.x, transform().position().y, at.z));
  Guns_Base* gun = currentGun.Get();
  if (!gun) return;
  // A monster may name a separate object to aim at; otherwise the shot goes at the monster itself.
  bl::GameObject* aim = target->playerShootDirection.Get();
  if (!aim) aim = &target->gameObject();
  if (gun->Shoot(aim, false, true))
    if (CharacterAnimatorController* anim = characterAnimatorController.Get())
      anim->SetAnimatorTrigger(AnimationTags::ShootTrigger);
}

void PlayerControl::ApplyUpgrades() {
  if (baseMaxHealth.get() >= 0) return;
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  const bl::JsonValue levels = save ? save->upgradesLevels() : bl::JsonValue::MakeArray();
  const UpgradeTable& table = UpgradeTable::Get();
  upgradeDamageFactor = table.DamageFactor(levels);
  upgradeIntervalFactor = table.FireIntervalFactor(levels);
  baseMaxHealth = maxHealth;
  maxHealth += table.ExtraHealth(levels);
  health = maxHealth;
  if (HealthBar_Base* bar = healthBar.Get())
    bar->HealthValueChanged(static_cast<float>(health), static_cast<float>(maxHealth));
}

void PlayerControl::Health(int value) {
  if (invinsibleTime > 0) return;
  const int before = health;
  health = value;
  if (BattleTrace* t = BattleTrace::active; t && value < before)
    t->Begin("gunnerHit").Int("damage", before - value).Int("health", value > 0 ? value : 0).End();
  if (HealthBar_Base* bar = healthBar.Get())
    bar->HealthValueChanged(static_cast<float>(value), static_cast<float>(maxHealth));
  MakeInvinsible();
  // Felt as well as seen (the vibration switch decides whether).
  if (before > 0 && health <= 0) Mox_Vibration::Vibrate(Mox_Vibration::fallPattern, -1);
  else if (health < before) Mox_Vibration::Vibrate(Mox_Vibration::hitMs);
  if (before > 0 && health <= 0) Die();
}

void PlayerControl::MakeInvinsible() {
  invinsibleTime = maxInvinsibleTime;
  gameObject().SetLayer(invinsiblePlayerLayer);
  if (PlayerFireRangeObject* range = fireRangeObject.Get()) range->gameObject().SetLayer(normalPlayerLayer);

  // Cloned once and reused, so that the red tint colours this player's copy and not the shared
  // material.
  if (invinsibleMaterial && !invinsibleMaterialCopy.get()) invinsibleMaterialCopy = invinsibleMaterial->Clone();
  const std::shared_ptr<bl::Material>& shown = invinsibleMaterialCopy;
  if (!shown) ReportMissing(kNoInvinsibleMaterial, "invincibility material; it does not blink");

  // Every body's own material must be read before any is switched, so the entries are completed
  // first and shown afterwards.
  std::vector<SwitchableMeshChilds> entries;
  if (const bl::GameObject* root = meshParent.Get()) {
    std::vector<bl::Renderer*> renderers;
    root->GetComponentsInChildren(renderers, false);
    entries.reserve(renderers.size());
    for (bl::Renderer* r : renderers) {
      bl::GameObject& o = r->gameObject();
      std::shared_ptr<bl::Material> own = r->material();
      // A blink still running from an earlier hit may show the copy now: remember the body's
      // own material from that hit's entry instead.
      if (shown && own == shown)
        for (const SwitchableMeshChilds& old : switchableMeshChilds.get())
          if (old.Object() == &o) own = old.DefaultMaterial();
      entries.emplace_back(o, std::move(own));
    }
  } else {
    ReportMissing(kNoMeshParent, "mesh parent; it does not blink");
  }
  if (shown)
    for (SwitchableMeshChilds& entry : entries) entry.Switch(shown);
  // Copied before the move below empties it. The member serves CheckInvinsible and the next hit,
  // the routine keeps its own set.
  switchableMeshChilds = entries;
  StartRoutine(InvinsibleRoutine(std::move(entries)));
}

// Takes the entries by value because it outlives the call and the member may be replaced while it
// waits. It shows red for 1 s, untinted for 0.1 s, then blinks: with 2 s of invincibility that
// leaves about five blinks.
bl::Routine PlayerControl::InvinsibleRoutine(std::vector<SwitchableMeshChilds> entries) {
  for (SwitchableMeshChilds& e : entries) e.SwitchRed(true);
  co_await bl::WaitSeconds(kRedSeconds);
  for (SwitchableMeshChilds& e : entries) e.SwitchRed(false);
  co_await bl::WaitSeconds(kBlinkSeconds);
  // Update stops the countdown on death, so the IsAlive test is what ends the blinking then.
  while (invinsibleTime > 0 && IsAlive()) {
    if (const std::shared_ptr<bl::Material>& shown = invinsibleMaterialCopy)
      for (SwitchableMeshChilds& e : entries) e.Switch(shown);
    co_await bl::WaitSeconds(kBlinkSeconds);
    for (SwitchableMeshChilds& e : entries) e.SwitchBack();
    co_await bl::WaitSeconds(kBlinkSeconds);
  }
  // Needed when the loop never ran, as after a death or a spell shorter than 1.1 s: the blink
  // material would stay on.
  for (SwitchableMeshChilds& e : entries) e.SwitchBack();
}

void PlayerControl::Die() {
  if (CharacterAnimatorController* a = characterAnimatorController.Get()) a->SetAnimatorTrigger(AnimationTags::DieTrigger);
  // Update no longer sets a velocity after death, so the freeze is what keeps the body in place.
  if (bl::Rigidbody* body = rb.Get()) body->SetConstraints(bl::RigidbodyConstraints::FreezeAll);
  if (GameManager* game = GameManager::instance.Get()) game->EndGame(true);
}

void PlayerControl::CurrentGun(const Guns_Base* gun) {
  if (!gun) return;
  bl::Transform* hand = gunHand.Get();
  if (!hand) {
    // Without a parent the copy would land in whichever scene is active (the menu's).
    ReportMissing(kNoGunHand, "gun hand; guns are held at its own position");
    hand = &transform();
  }
  Guns_Base* copy = bl::Instantiate(*gun, bl::Vec3(0), bl::IdentityRotation(), hand);
  // When no copy is made the old gun stays in the hand; it is destroyed only once its replacement
  // exists.
  if (!copy) return;
  copy->transform().SetLocalEulerAngles(bl::Vec3(0));
  copy->transform().SetLocalPosition(bl::Vec3(0));
  if (Guns_Base* old = currentGun.Get()) bl::Destroy(old->gameObject());
  currentGun = copy;
}
