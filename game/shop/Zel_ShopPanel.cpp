#include "game/shop/Zel_ShopPanel.h"

#include <algorithm>
#include <cmath>

#include "game/defenders/PlayerControl.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/BattleTrace.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/ShopPage.h"
#include "game/shop/SkinManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/MenuCharacters.h"
#include "game/ui/MenuPage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "game/ui/MenuCharacters.h"
#include "platform/core/Time.h"

namespace {

// The roll: a highlight steps over the locked skins, each step a little slower than the last,
// and lands on the prize when the design's 0.8 seconds of flashing are over.
constexpr int kRollSteps = 8;
constexpr float kFirstStepSeconds = 0.05f;
constexpr float kRollSeconds = 0.8f;

// Seconds from step `i` to the next; the steps add up to kRollSeconds.
float StepSeconds(int i) {
  constexpr float n = kRollSteps;
  const float growth = (kRollSeconds - n * kFirstStepSeconds) / (n * (n - 1) / 2);
  return kFirstStepSeconds + growth * static_cast<float>(i);
}

void OpenWarning() {
  if (UI_Manager* ui = UI_Manager::instance.Get()) ui->OpenDialog(ui->GetDialogOfType<WarningDialog>());
}

}  // namespace

void Zel_ShopPanel::OnEnable() {
  instance = this;
  currentShopItems.clear();
  EndBuy();
}

// A buy cut short by the page closing was settled at the press; only its flashing is lost.
void Zel_ShopPanel::OnDisable() { EndBuy(); }

// Releases the flag and the button together, since the listener tests one and the button itself
// obeys the other. Repeating it changes nothing, so OnEnable, OnDisable and the end of RandomBuy
// can each call it.
void Zel_ShopPanel::EndBuy() {
  buying_ = false;
  if (buyButton) buyButton->interactable = true;
}

void Zel_ShopPanel::PreviewItem(ShopItem& item) {
  ShopPage* page = ShopPage::instance.Get();
  bl::GameObject* stage = page ? page->shop3DObject.Get() : nullptr;
  bl::Transform* spot = stage ? stage->transform().Find("Shop Model Position") : nullptr;
  if (!spot) {
    bl::Log::Warning("SHOP", stage ? "the shop stage has no \"Shop Model Position\"" : "no shop stage",
                     "; the preview is skipped");
    return;
  }
  previewTransform = spot;
  UI_Manager* ui = UI_Manager::instance.Get();
  if (previewObj && ui && ui->menuCharacters) ui->menuCharacters->Destroy(previewObj.Get());
  previewObj = item.GetModel();
  if (!previewObj) return;
  previewObj->transform().SetPositionAndRotation(spot->position(), spot->rotation());
  previewObj->transform().SetParent(spot, true);
}

void Zel_ShopPanel::FirstPreview() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  const int current = save ? save->CurrentSkinIndex() : 0;
  // The saved index may lie past this panel's list or meet an empty entry, and the list is empty
  // until the items are made.
  if (current < 0 || current >= static_cast<int>(currentShopItems.size()) || !currentShopItems[current]) {
    bl::Log::Info("SHOP", "no item for the current skin ", current, " on this panel; nothing to preview");
    return;
  }
  PreviewItem(*currentShopItems[current]);
}

bool Zel_ShopPanel::CanBuy(int itemIndex) {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  if (!save) return false;
  const bl::JsonValue owned = save->UnlockedSkins();
  for (int i = 0; i < owned.Count(); ++i) {
    const bl::JsonValue v = owned[i];
    // Truncation lets a stored 2.0 or 2.6 match skin 2; entries that are not numbers are passed
    // over.
    if (v.IsNumber() && std::trunc(v.AsFloat()) == static_cast<double>(itemIndex)) return true;
  }
  return false;
}

void Zel_ShopPanel::RefreshWornMarks() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  const int worn = save ? save->CurrentSkinIndex() : -1;
  for (const bl::Ref<ShopItem>& item : currentShopItems)
    if (item) item->ShowWorn(item->GetID() == worn);
}

void Zel_ShopPanel::SetPlayerSkin(int skinID) {
  for (PlayerControl* player : bl::FindObjectsOfType<PlayerControl>())
    if (SkinManager* skins = player->gameObject().GetComponent<SkinManager>()) skins->SetSkin(skinID);
}

void Zel_ShopPanel::EmptyList(bl::Transform& panel) {
  // Destroyed only at the end of the frame: hidden now so that nothing lays them out or taps them.
  const std::vector<bl::Transform*> children = panel.children();
  for (bl::Transform* child : children) {
    child->gameObject().SetActive(false);
    bl::Destroy(child->gameObject());
  }
}

bl::Transform* Zel_ShopPanel::GetItemPanel() const {
  if (!itemPanel || itemPanel->transform().childCount() == 0) return nullptr;
  return itemPanel->transform().GetChild(0);
}

void Zel_ShopPanel::SetBuyButton(bool isActive) {
  if (!buyButton) return;
  buyButton->gameObject().SetActive(isActive);
  // Clearing first leaves one listener however often this is called.
  buyButton->onClick.RemoveAllListeners();
  bl::Ref<Zel_ShopPanel> self(this);
  buyButton->onClick.AddListener([self] {
    if (self && !self->buying_) self->StartRoutine(self->RandomBuy(self->currentShopItems));
  });
}

std::vector<bl::Ref<ShopItem>> Zel_ShopPanel::UpdateShopItems(const std::vector<bl::Ref<ShopItem>>& shopItems) {
  std::vector<bl::Ref<ShopItem>> locked;
  for (const bl::Ref<ShopItem>& item : shopItems)
    if (item && !item->IsBuy()) locked.push_back(item);
  return locked;
}

bool Zel_ShopPanel::HasCoin(int price) {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  // Exactly the price is enough. Without a save manager the answer is false, so RandomBuy stops at
  // the warning and never pays.
  return save && save->Coins() >= price;
}

void Zel_ShopPanel::Purchase(ShopItem& chosen) {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  if (!save) return;
  save->Coins(std::max(0, save->Coins()) - std::max(0, chosen.price));
  if (UI_Manager* ui = UI_Manager::instance.Get())
    if (CoinBar_Item* bar = ui->GetItemOfType<CoinBar_Item>()) bar->SetValues();
  MenuPage::RefreshShopBadge();
  const int id = chosen.GetID();
  if (!CanBuy(id)) {
    bl::JsonValue owned = save->UnlockedSkins();
    owned.Append(id);
    save->UnlockedSkins(owned);
  }
  save->CurrentSkinIndex(id);
  SetPlayerSkin(id);
  if (BattleTrace* t = BattleTrace::active)
    t->Begin("purchase").Str("what", "skin").Int("skin", id).Int("price", std::max(0, chosen.price)).Int("coins", save->Coins()).End();
}

bl::Routine Zel_ShopPanel::RandomBuy(std::vector<bl::Ref<ShopItem>> shopItems) {
  const std::vector<bl::Ref<ShopItem>> candidates = UpdateShopItems(shopItems);
  const int count = static_cast<int>(candidates.size());
  if (count == 0) {
    bl::Log::Info("SHOP", "every skin is owned; nothing to buy");
    co_return;
  }
  const bl::Ref<ShopItem> chosen = candidates[static_cast<size_t>(bl::Random::Range(0, count))];
  if (!HasCoin(chosen->price)) {
    OpenWarning();
    co_return;
  }
  Purchase(*chosen);
  buying_ = true;
  if (buyButton) buyButton->interactable = false;
  // Stepping in screen order so that the step after the last is the prize.
  const int prizeAt = static_cast<int>(std::find(candidates.begin(), candidates.end(), chosen) - candidates.begin());
  const int start = ((prizeAt - kRollSteps) % count + count) % count;
  ShopItem* lit = nullptr;
  // Each step waits for its time since the roll began, so frame rounding does not pile up.
  const double rollStart = bl::Time::Now();
  double stepAt = 0;
  for (int i = 0; i < kRollSteps; ++i) {
    if (lit) lit->Highlight(false);
    lit = candidates[static_cast<size_t>((start + i) % count)].Get();
    if (lit) {
      lit->Highlight(true);
      lit->SelectAniamtion();
    }
    SoundManager::PlayByName(kRollTickClip);
    stepAt += StepSeconds(i);
    while (bl::Time::Now() - rollStart < stepAt - 1e-4) co_await bl::NextFrame();
  }
  if (lit) lit->Highlight(false);
  // Owned since the press; its button opens only now, so the roll keeps the surprise.
  if (ShopItem* prize = chosen.Get()) {
    prize->IsBuy(true);
    PreviewItem(*prize);
    prize->transform().SetAsFirstSibling();
    prize->SelectAniamtion();
    prize->Reveal();
  }
  RefreshWornMarks();  // the mark moves to the prize as it is revealed
  SoundManager::PlayByName(kRollLandClip);
  EndBuy();
}
