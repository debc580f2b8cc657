#pragma once
// The field ally of the levels: the base behaviour as it is.
#include "game/defenders/FieldDummies_Base.h"

class NormalFieldDummy final : public FieldDummies_Base {
  BL_COMPONENT(NormalFieldDummy)
};
