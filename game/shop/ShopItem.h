#pragma once
// One skin button of the skins panel: the skin's picture, open when owned and locked otherwise.
// Its own button calls PreviewItem (wired in the item template). The skin being worn carries a
// mark (set by the panel whenever the worn skin changes); the random buy's roll lights the card
// it passes over and flashes the prize's card when it lands. All three are optional scene data.
#include <string_view>

#include "game/shop/PlayerSkin.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class ShopItem final : public bl::Behaviour {
  BL_COMPONENT(ShopItem)

 public:
  static constexpr std::string_view selectTag = "isSelected";
  int price = 0;

 private:
  bl::Ref<bl::Image> icon;
  bl::Ref<bl::Image> background;
  bl::Ref<bl::GameObject> lockImage;

 public:
  bl::Ref<bl::Animator> animator;

 private:
  bl::Color normalColor{1, 1, 1, 1};
  bl::Color disableColor{0.35f, 0.35f, 0.4f, 1};
  bl::TextureId lockSprite = 0;
  bl::TextureId openSprite = 0;
  int itemID = 0;
  bool isBuy = false;

 public:
  // Scene data for the item template.
  void SetLook(bl::Image* iconImage, bl::Image* backgroundImage, bl::GameObject* lockSymbol, bl::Color disabled,
               bl::TextureId locked, bl::TextureId open) {
    icon = iconImage;
    background = backgroundImage;
    lockImage = lockSymbol;
    disableColor = disabled;
    lockSprite = locked;
    openSprite = open;
  }

  // Scene data: the roll's highlight over the card, the landing flash (an image faded out from
  // its colour's alpha) and the worn-skin mark.
  void SetMarks(bl::GameObject* highlight, bl::Image* flash, bl::GameObject* worn) {
    rollHighlight = highlight;
    revealFlash = flash;
    wornMark = worn;
  }
  // Lights the card while the roll is on it.
  void Highlight(bool on);
  bool Highlighted() const { return rollHighlight && rollHighlight->activeSelf(); }
  // The landing flash: shown at once and faded out over kRevealSeconds; not drawn for a player
  // who asked for reduced flashes (the card still pops and the chime still rings).
  void Reveal();
  bool Revealing() const { return revealLeft_ > 0; }
  bool FlashShown() const { return revealFlash && revealFlash->gameObject().activeSelf(); }
  static constexpr float kRevealSeconds = 0.5f;
  // Shows the worn-skin mark on an owned skin's card (never on a locked one).
  void ShowWorn(bool worn);
  bool WornMarkShown() const { return wornMark && wornMark->activeSelf(); }

  bool IsBuy() const { return isBuy; }
  // Owned: the lock hidden, the icon in normalColor on openSprite. Locked: the icon in
  // disableColor on lockSprite (the lock symbol is left as it is).
  void IsBuy(bool value);

  void ItemSetup(int itemIndex, const PlayerSkin& skin, int price);
  // The menu character of this item's skin, dressed in it; nullptr when it cannot be shown.
  bl::GameObject* GetModel();
  int GetID() const { return itemID; }
  // The tap on the item: an owned skin becomes the current one, on the stage and on the gunner.
  void PreviewItem();
  // The selection flash.
  void SelectAniamtion();
  // Selection flashes fired on this item so far (tests and tools).
  int SelectionCount() const { return selections_; }

  void Awake() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(icon);
    v(background);
    v(lockImage);
    v(animator);
    v(rollHighlight);
    v(revealFlash);
    v(wornMark);
  }

 private:
  void ShowFlash(float alpha);
  bl::Ref<bl::GameObject> rollHighlight;
  bl::Ref<bl::Image> revealFlash;
  bl::Ref<bl::GameObject> wornMark;
  float flashAlpha_ = 0.9f;  // the flash's alpha as built
  bl::NotCopied<int> selections_;
  bl::NotCopied<float> revealLeft_;
};
