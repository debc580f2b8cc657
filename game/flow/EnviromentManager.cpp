#include "game/flow/EnviromentManager.h"

void EnviromentManager::Awake() {
  if (!instance) instance = this;
}
void EnviromentManager::Start() {}
void EnviromentManager::Create() {}
void EnviromentManager::EnviromentSetup() {}
void EnviromentManager::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  for (EnviromentObject& group : enviromenstObject) group.VisitRefs(v);
}
