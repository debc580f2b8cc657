#pragma once
// Dresses the level with random props: on its first frame it binds each of the current level's
// environment records to the scene's first prop group of the record's kind, hides that group's
// props, and then shows `objectCount` random picks of each bound group (a pick can repeat, so
// between 1 and objectCount different props show). Groups whose kind has no record keep their
// authored props.
//
// A record whose kind has no group in the scene (and no earlier binding) stops the dressing
// there: it and later records are left as they are. A record bound to a group without props is
// skipped with a log line.
#include <memory>
#include <vector>

#include "game/flow/EnviromentData.h"
#include "game/flow/EnviromentObject.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class EnviromentManager final : public bl::Behaviour {
  BL_COMPONENT(EnviromentManager)

  static inline bl::Ref<EnviromentManager> instance;
  std::vector<std::shared_ptr<EnviromentData>> enviromentDatas;  // the catalogue's own records

 public:
  std::vector<EnviromentObject> enviromenstObject;  // the scene's prop groups

  // Shows the random props of each bound group.
  static void Create();
  static EnviromentManager* Instance() { return instance.Get(); }

  void Awake() override;
  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override;

 private:
  void EnviromentSetup();
};
