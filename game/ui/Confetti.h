#pragma once
// A shower of paper pieces over a celebrating page: each time it becomes active the pieces start
// above the top edge at spread-out places and fall through the page's rect, drifting sideways
// and flipping (their width follows a turning angle), for about `seconds`, then stay below the
// bottom edge. The placement comes from a fixed sequence of its own, so the game's random draws
// are not touched. Unscaled time; nothing is allocated after the first showing.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

class Confetti final : public bl::Behaviour {
  BL_COMPONENT(Confetti)

 public:
  // Scene data: the pieces, children of this object's rect, pinned to its top centre.
  std::vector<bl::Ref<bl::RectTransform>> pieces;
  float seconds = 3.2f;  // by then the slowest piece has left the rect

  bool Falling() const { return falling_; }

  void OnEnable() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(pieces);
  }

 private:
  struct Piece {
    float x = 0, y = 0, speed = 0, drift = 0, phase = 0, spin = 0;
  };
  void Place(size_t index, const Piece& piece, float time) const;
  bl::NotCopied<std::vector<Piece>> state_;
  bl::NotCopied<float> elapsed_;
  bl::NotCopied<bool> falling_;
};
