#include "game/weapons/Item_Base.h"

#include "game/flow/BattleTrace.h"
#include "game/flow/TutorialManager.h"

#include <vector>

#include "game/defenders/PlayerControl.h"
#include "game/feedback/SoundManager.h"
#include "game/ui/HUDPage.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

void Item_Base::OnEnable() {
  if (bl::Animator* a = animator.Get()) a->SetEnabled(true);
  if (!used && !counted_) {
    counted_ = true;
    ++lying_;
  }
}

void Item_Base::OnDisable() { LeaveTheField(); }

void Item_Base::LeaveTheField() {
  if (!counted_) return;
  counted_ = false;
  --lying_;
}

void Item_Base::Start() { StartRoutine(DestroyIfUnused()); }

bl::Routine Item_Base::DestroyIfUnused() {
  co_await bl::WaitSeconds(destroyEstimatedTime);
  // A picked-up item must outlive this wait, since the player still counts its usageTime down and
  // ends it through Final.
  if (!used) bl::Destroy(gameObject());
}

void Item_Base::OnTriggerEnter(bl::Collider& other) {
  // Two colliders of the gunner can enter in the same step, before the colliders go off.
  if (used || other.isTrigger() || !other.gameObject().GetComponent<PlayerControl>()) return;
  used = true;
  LeaveTheField();
  if (pickUpSoundClip) SoundManager::PlaySoundAt(pickUpSoundClip, transform().position());
  if (BattleTrace* t = BattleTrace::active)
    t->Begin("pickup").Int("item", static_cast<int>(type)).Str("name", gameObject().name()).Num("value", value)
        .Num("seconds", usageTime).End();
  Use();
  TutorialManager::Report(TutorialAction::PickUp);
  std::vector<bl::Collider*> colliders;
  gameObject().GetComponents(colliders);
  for (bl::Collider* c : colliders) c->SetEnabled(false);
  if (bl::Animator* a = animator.Get()) a->SetTrigger("Destroy");
}

void Item_Base::Use() {
  if (type == ItemTypes::Gun) return;
  if (PlayerControl* player = PlayerControl::instance.Get()) {
    std::vector<bl::Ref<Item_Base>>& list = player->activatedItems;
    // Walks backwards because erase shifts later entries down: in a list of types 2, 3, 2 it
    // removes index 2, then index 0, and skips nothing. Empty references stay listed.
    for (size_t i = list.size(); i-- > 0;) {
      const Item_Base* listed = list[i].Get();
      if (listed && listed->type == type) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    list.emplace_back(this);
  }
  if (UI_Manager* ui = UI_Manager::instance.Get())
    if (HUDPage* hud = ui->GetPageOfType<HUDPage>()) hud->ShowPowerBoost();
}

void Item_Base::Final() { bl::Destroy(gameObject()); }
