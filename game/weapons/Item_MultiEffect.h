#pragma once
// A bundle of power-ups: on use each entry of `items`, in order, is marked used and used (so it
// replaces an active item of its own type and joins the player's list with its own time, value
// and icon), then the bundle itself joins the list as a MultiEffect entry, which changes no
// statistic. The entries are usually children of the bundle, so a copy carries its own.
//
// A bundle never uses itself, and nested bundles stop at kMaxDepth (one log line), so content
// with a loop of bundles cannot recurse without end; the level catalogue rejects such content
// when it loads (FindBundleLoop).
#include <string>
#include <vector>

#include "game/weapons/Item_Base.h"
#include "platform/core/NotCopied.h"

class Item_MultiEffect final : public Item_Base {
  BL_COMPONENT(Item_MultiEffect)

 public:
  static constexpr int kMaxDepth = 8;  // bundles inside bundles, this one counted

  std::vector<bl::Ref<Item_Base>> items;

  void EffectTick() override {}
  void Use() override { UseNested(1); }

  // The first chain of bundles reachable from `root` through `items` that comes back to a bundle
  // on it, by object name ("A -> B -> A"); empty when there is none.
  static std::string FindBundleLoop(const Item_Base& root);

  void VisitRefs(bl::RefVisitor& v) override {
    Item_Base::VisitRefs(v);
    v(items);
  }

 private:
  void UseNested(int depth);
  bl::NotCopied<bool> reportedDepth;
};
