#pragma once
// The dialog over the battle HUD that freezes the battle (time scale 0 while it is open, 1 again
// however it closes), with resume and restart (the same level again: the saved level has not
// changed).
#include "game/ui/framework/Zel_Dialog.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class PauseDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(PauseDialog)

 public:
  static inline bl::Ref<PauseDialog> instance;

 private:
  bl::Ref<bl::Button> resumeBtn;
  bl::Ref<bl::Button> restartBtn;

 public:
  // Scene data.
  void SetSceneData(bl::Button* resume, bl::Button* restart) {
    resumeBtn = resume;
    restartBtn = restart;
  }
  bl::Button* ResumeButton() const { return resumeBtn.Get(); }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void OnDisable() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Dialog::VisitRefs(v);
    v(resumeBtn);
    v(restartBtn);
  }
};
