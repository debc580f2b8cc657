#pragma once
// Sits on a character model that can wear skins (the level's gunner, beside PlayerControl, and the
// menu and shop characters) and switches its numbered head and body parts to match a skin.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

class SkinManager final : public bl::Behaviour {
  BL_COMPONENT(SkinManager)

 public:
  std::vector<bl::Ref<bl::GameObject>> headSkins;  // scene data
  std::vector<bl::Ref<bl::GameObject>> bodySkins;  // scene data

  // Shows exactly the head and body part of skin `indexNumber` of the skin table and hides the
  // others; a part number outside its array hides every part of that kind. An index outside the
  // table (or no table) changes nothing and logs.
  void SetSkin(int indexNumber);
  // The skin worn now: the index last given to SetSkin, -1 before any.
  int WornSkin() const { return worn_; }

  // Dresses the model in the saved current skin, unless it was dressed before its first frame
  // (a shop preview made this frame keeps its skin).
  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(headSkins);
    v(bodySkins);
  }

 private:
  bl::NotCopied<int, -1> worn_;
};
