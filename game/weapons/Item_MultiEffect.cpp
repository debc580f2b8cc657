#include "game/weapons/Item_MultiEffect.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

bool Visit(const Item_Base& node, std::vector<const Item_Base*>& path, std::unordered_set<const Item_Base*>& done,
           std::string& loop) {
  const auto* bundle = dynamic_cast<const Item_MultiEffect*>(&node);
  if (!bundle) return false;
  // The path holds the bundles now being walked, so meeting one again is a loop: if A holds B, B
  // holds C and C holds B, the text is "B -> C -> B".
  if (auto on = std::find(path.begin(), path.end(), &node); on != path.end()) {
    for (auto it = on; it != path.end(); ++it) loop += (*it)->gameObject().name() + " -> ";
    loop += node.gameObject().name();
    return true;
  }
  // A bundle reached through two parents is no loop, and its finished walk need not be repeated.
  if (done.count(&node)) return false;
  path.push_back(&node);
  for (const bl::Ref<Item_Base>& entry : bundle->items)
    if (entry && Visit(*entry, path, done, loop)) return true;
  path.pop_back();
  done.insert(&node);
  return false;
}

}  // namespace

std::string Item_MultiEffect::FindBundleLoop(const Item_Base& root) {
  std::vector<const Item_Base*> path;
  std::unordered_set<const Item_Base*> done;
  std::string loop;
  Visit(root, path, done, loop);
  return loop;
}

void Item_MultiEffect::UseNested(int depth) {
  for (const bl::Ref<Item_Base>& entry : items) {
    Item_Base* item = entry.Get();
    if (!item || item == this) continue;
    auto* inner = dynamic_cast<Item_MultiEffect*>(item);
    if (inner && depth >= kMaxDepth) {
      if (!reportedDepth) {
        bl::Log::Warning("ITEM", "bundle '", gameObject().name(), "' nests bundles deeper than ", kMaxDepth,
                         " (a loop of bundles?); the deeper ones are skipped");
        reportedDepth = true;
      }
      continue;
    }
    item->used = true;
    item->LeaveTheField();
    if (inner)
      inner->UseNested(depth + 1);
    else
      item->Use();
  }
  Item_Base::Use();
}
