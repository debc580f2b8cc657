#pragma once
// One prop group of a level scene: a parent whose direct children are the props, and their kind.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/RefVisitor.h"

struct EnviromentObject {
  enum class Type : int { Grass = 0, Bamboo = 1, Mudwall = 2, Stone = 3, Fence = 4, Barrel_Box = 5, Flower = 6, Trunk = 7, Water = 8 };

  bl::Ref<bl::GameObject> objectsParent;
  Type type = Type::Grass;

  void VisitRefs(bl::RefVisitor& v) { v(objectsParent); }
};
