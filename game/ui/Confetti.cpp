/*
 * Computes every piece's position directly from its start values and the elapsed time, so no error
 * builds up from frame to frame. OnEnable draws those values into state_ and places the pieces at
 * time 0; Update then advances elapsed_ and calls Place until the shower ends.
 */
#include "game/ui/Confetti.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
// A small fixed sequence in [0, 1): the same shower every time.
float Hash(uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  // The low 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1.
  return static_cast<float>(n & 0xffffffu) / static_cast<float>(0x1000000);
}
}  // namespace

void Confetti::OnEnable() {
  elapsed_ = 0;
  falling_ = true;
  const auto* rect = gameObject().GetComponent<bl::RectTransform>();
  const bl::Vec2 size = rect ? rect->LayoutSize() : bl::Vec2{1080, 1920};
  std::vector<Piece>& state = state_.get();
  state.resize(pieces.size());
  for (size_t i = 0; i < state.size(); ++i) {
    // Each piece uses six draws, n to n + 5, and the step of 7 keeps them apart: 1 to 6, then 8 to
    // 13.
    const auto n = static_cast<uint32_t>(i * 7 + 1);
    Piece& p = state[i];
    p.x = (Hash(n) - 0.5f) * size.x;
    p.y = 40 + Hash(n + 1) * 0.35f * size.y;  // above the top edge, staggered
    // Through the whole rect and 60 units past its foot within 60 to 100 % of the shower.
    p.speed = (p.y + size.y + 60) / (std::max(seconds, 0.1f) * (0.6f + 0.4f * Hash(n + 2)));
    p.drift = 30 + 60 * Hash(n + 3);
    p.phase = 6.2832f * Hash(n + 4);
    p.spin = 3 + 6 * Hash(n + 5);
    Place(i, p, 0);
  }
}

void Confetti::Update() {
  if (!falling_) return;
  elapsed_ += bl::Time::UnscaledDeltaTime();
  const std::vector<Piece>& state = state_.get();
  for (size_t i = 0; i < state.size() && i < pieces.size(); ++i) Place(i, state[i], elapsed_);
  if (elapsed_ >= seconds) falling_ = false;
}

void Confetti::Place(size_t index, const Piece& p, float time) const {
  bl::RectTransform* piece = pieces[index].Get();
  if (!piece) return;
  piece->anchoredPosition = {p.x + p.drift * std::sin(p.phase + time * 2.1f), p.y - p.speed * time};
  const float turn = std::cos(p.phase + time * p.spin);
  // The width stays between 0.15 and 1, so a piece seen edge-on never vanishes.
  piece->transform().SetLocalScale({0.15f + 0.85f * std::abs(turn), 1, 1});
}
