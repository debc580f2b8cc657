#pragma once
// Renderers that one reader asks about in order, as "is any of them in view", stopping at the
// first that is (a gun that fires only while its owner can be seen). A pass that builds a draw
// list keeps every renderer's isVisible() anyway. A pass that builds none (headless) tests the
// members in order only up to the first one a camera sees: it and those before it read as
// tested, the ones after it read false. So a reader that walks the members in order up to the
// first visible one learns what testing them all would tell, at the cost of one test where the
// owner is in view.
//
// It joins the current engine's render system when its members are set and leaves when
// destroyed. Hold it in a NotCopied member: it cannot be copied.
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

namespace bl {

class Renderer;
class RenderSystem;

class VisibilityGroup {
 public:
  VisibilityGroup() = default;
  VisibilityGroup(const VisibilityGroup&) = delete;
  VisibilityGroup& operator=(const VisibilityGroup&) = delete;
  ~VisibilityGroup();

  void Set(std::vector<Ref<Renderer>> members);
  const std::vector<Ref<Renderer>>& members() const { return members_; }
  std::vector<Ref<Renderer>>& members() { return members_; }  // for visiting the Refs

 private:
  friend class RenderSystem;
  std::vector<Ref<Renderer>> members_;
  int32_t systemIndex_ = -1;
};

}  // namespace bl
