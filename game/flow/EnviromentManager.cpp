/*
 * Start makes two passes over the current level's shared records: the first ties each record to a
 * scene group and hides that group's props, the second switches random ones back on. The passes
 * meet only through objectsParent, written into the record itself, so their order matters: props
 * picked before the hiding would be hidden again.
 */
#include "game/flow/EnviromentManager.h"

#include "game/flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {
constexpr const char* kTag = "ENVIRONMENT";
}  // namespace

void EnviromentManager::Awake() {
  // Only an empty slot is filled, so a second manager leaves the first in place; Start and Create
  // work through the slot.
  if (!instance) instance = this;
}

void EnviromentManager::Start() {
  EnviromentManager* manager = instance.Get();
  if (!manager) return;
  manager->EnviromentSetup();
  Create();
}

void EnviromentManager::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  for (EnviromentObject& group : enviromenstObject) group.VisitRefs(v);
}

void EnviromentManager::EnviromentSetup() {
  enviromentDatas = LevelManager::GetEnviromentDatas();
  for (const std::shared_ptr<EnviromentData>& record : enviromentDatas) {
    if (!record) continue;
    for (const EnviromentObject& group : enviromenstObject) {
      if (group.type != record->objectType) continue;
      record->objectsParent = group.objectsParent;
      break;
    }
    bl::GameObject* parent = record->objectsParent.Get();
    if (!parent) return;
    parent->SetActive(true);
    for (bl::Transform* child : parent->transform().children()) child->gameObject().SetActive(false);
  }
}

void EnviromentManager::Create() {
  EnviromentManager* manager = instance.Get();
  if (!manager) return;
  for (const std::shared_ptr<EnviromentData>& record : manager->enviromentDatas) {
    if (!record) continue;
    bl::GameObject* parent = record->objectsParent.Get();
    if (!parent) return;
    const auto& props = parent->transform().children();
    const int count = static_cast<int>(props.size());
    if (count == 0) {
      if (record->objectCount > 0)
        bl::Log::Warning(kTag, "group '", parent->name(), "' has no props to show ", record->objectCount,
                         " of; skipping it");
      continue;
    }
    // Draws are independent: with 5 props and objectCount 3, picks 2, 4, 2 show two props. A count
    // above 5 just repeats picks.
    for (int i = 0; i < record->objectCount; ++i)
      props[static_cast<size_t>(bl::Random::Range(0, count))]->gameObject().SetActive(true);
  }
}
