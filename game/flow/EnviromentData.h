#pragma once
// A catalogue record: how many props of one kind a level shows. Records are shared objects (the
// catalogue and the level's dressing hold the same ones), hence kept by shared_ptr.
#include "game/flow/EnviromentObject.h"

class EnviromentData {
 public:
  // Filled in at run time with the level scene's group of this kind.
  bl::Ref<bl::GameObject> objectsParent;
  EnviromentObject::Type objectType = EnviromentObject::Type::Grass;
  int objectCount = 0;  // random picks to show
};
