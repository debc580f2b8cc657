#include "platform/render/VisibilityGroup.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace bl {

VisibilityGroup::~VisibilityGroup() {
  if (systemIndex_ >= 0 && Engine::Exists())
    if (auto* s = Engine::Current().FindSystem<RenderSystem>()) s->Remove(*this);
}

void VisibilityGroup::Set(std::vector<Ref<Renderer>> members) {
  members_ = std::move(members);
  if (systemIndex_ < 0) RenderSystem::Get().Add(*this);
}

}  // namespace bl
