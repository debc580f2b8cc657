#pragma once
// Keeps a one-line label inside its rect: whenever its text changes, the font goes back to
// `largest` and shrinks, in proportion, just enough for the text's width to fit (a big coin
// total, a three-digit level). Runs after the frame's updates, before drawing.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class TextFit final : public bl::Behaviour {
  BL_COMPONENT(TextFit)

 public:
  bl::Ref<bl::Text> label;  // empty: the label on this object
  float largest = 0;        // 0: the label's font size when it wakes

  // Fits the current text now.
  void Fit();

  void Awake() override;
  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(label);
  }

 private:
  bl::NotCopied<std::string> fitted_;
  bl::NotCopied<bool> done_;
};
