#pragma once
// An ally roaming the field. The battle keeps a list of them and, when it ends, removes this
// behaviour (the body stays) so the ally stops acting.
#include "platform/core/Behaviour.h"

class FieldDummies_Base : public bl::Behaviour {
 public:
  // A monster ran into it.
  virtual void Die() {}

 protected:
  FieldDummies_Base() = default;
  FieldDummies_Base(const FieldDummies_Base&) = default;
};
