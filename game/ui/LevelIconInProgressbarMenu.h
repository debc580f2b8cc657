#pragma once
// One icon of the menu's level progress slider. The main-level icon shows the run's main monster
// and keeps its own colour; the others are tinted by their state.
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/RefVisitor.h"
#include "platform/ui/Image.h"

struct LevelIconInProgressbarMenu {
  bl::Ref<bl::Image> image;
  bool isMainLevel = false;
  bl::Ref<bl::Animator> mainLevelImageAnimator;

  void SetMainImage(bl::TextureId sprite) {
    if (isMainLevel && image) image->SetSprite(sprite);
  }
  void SetColorOnImage(const bl::Color& color) {
    if (!isMainLevel && image) image->color = color;
  }
  void ActivateAnimator() {
    if (isMainLevel && mainLevelImageAnimator) mainLevelImageAnimator->SetTrigger("Active");
  }
  void VisitRefs(bl::RefVisitor& v) {
    v(image);
    v(mainLevelImageAnimator);
  }
};
