#include "app/BotPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

constexpr const char* kNames[] = {"idle", "random", "greedy", "careful", "blast"};

bl::Vec2 Direction(bl::Vec2 v) {
  const float len = glm::length(v);
  return len > 1e-4f ? v / len : bl::Vec2(0);
}

// The nearest living monster, or null.
const BattleView::Monster* Nearest(const BattleView& view, float& distance) {
  const BattleView::Monster* best = nullptr;
  distance = std::numeric_limits<float>::max();
  for (const BattleView::Monster& m : view.monsters) {
    const float d = glm::length(m.at - view.gunner);
    if (d < distance) distance = d, best = &m;
  }
  return best;
}

int CountWithin(const BattleView& view, float radius) {
  int n = 0;
  for (const BattleView::Monster& m : view.monsters)
    if (glm::length(m.at - view.gunner) <= radius) ++n;
  return n;
}

class IdlePilot final : public BotPilot {
 public:
  bl::Vec2 Steer(const BattleView&, float) override { return bl::Vec2(0); }
};

class RandomPilot final : public BotPilot {
 public:
  explicit RandomPilot(uint32_t seed) : rng_(seed) {}
  bl::Vec2 Steer(const BattleView&, float delta) override {
    left_ -= delta;
    if (left_ <= 0) {
      std::uniform_real_distribution<float> spell(0.3f, 1.5f), angle(0, 6.2831853f), chance(0, 1);
      left_ = spell(rng_);
      const float a = angle(rng_);
      // One spell in five is a let-go.
      steer_ = chance(rng_) < 0.2f ? bl::Vec2(0) : bl::Vec2(std::cos(a), std::sin(a));
    }
    return steer_;
  }

 private:
  std::mt19937 rng_;
  float left_ = 0;
  bl::Vec2 steer_{0};
};

class GreedyPilot final : public BotPilot {
 public:
  bl::Vec2 Steer(const BattleView& view, float delta) override {
    if (view.hurt) fleeFor_ = kFleeSeconds;
    fleeFor_ -= delta;
    float best = 0;
    const BattleView::Monster* nearest = Nearest(view, best);
    if (!nearest) return bl::Vec2(0);
    const bl::Vec2 dir = Direction(nearest->at - view.gunner + bl::Vec2(1e-4f));
    if (fleeFor_ > 0) return -dir;
    return best > kStandOff ? dir : bl::Vec2(0);
  }

 private:
  static constexpr float kStandOff = 5;  // stops closing in here and stands to shoot
  static constexpr float kFleeSeconds = 1;
  float fleeFor_ = 0;
};

class CarefulPilot final : public BotPilot {
 public:
  bl::Vec2 Steer(const BattleView& view, float delta) override {
    holdFor_ -= delta;
    float nearestDistance = 0;
    const BattleView::Monster* nearest = Nearest(view, nearestDistance);
    // A charged blast that catches two or more pays: let go for a moment.
    if (nearest && view.blastRadius > kMinBlastRadius && CountWithin(view, view.blastRadius * 0.9f) >= 2 &&
        holdFor_ <= -kBlastPause)
      holdFor_ = kHoldSeconds;
    if (holdFor_ > 0) return bl::Vec2(0);

    // Away from the crowd: every monster nearer than the comfort distance pushes, the nearer the harder.
    const float comfort = std::max(3.f, view.fireRange * kComfortShare);
    bl::Vec2 push(0);
    for (const BattleView::Monster& m : view.monsters) {
      const bl::Vec2 away = view.gunner - m.at;
      const float d = glm::length(away);
      if (d < comfort) push += Direction(away) * (comfort - d) / comfort;
    }
    bl::Vec2 want(0);
    if (glm::length(push) > 0.05f) {
      want = Direction(push);
    } else if (const bl::Vec2* item = SafeItem(view)) {
      want = Direction(*item - view.gunner);
    } else if (nearest && nearestDistance > view.fireRange * kReachShare) {
      want = Direction(nearest->at - view.gunner);  // into range
    } else if (nearest) {
      // In range and at ease: circle the nearest monster so the stick never lets go by itself.
      const bl::Vec2 to = Direction(nearest->at - view.gunner);
      want = bl::Vec2(-to.y, to.x) * circle_;
    }
    // Leashed to the post: past the leash the pull home wins, and it turns the circling around.
    const bl::Vec2 fromHome = view.gunner - view.home;
    const float out = glm::length(fromHome);
    if (out > kLeash) {
      want = Direction(want + Direction(-fromHome) * ((out - kLeash) * 0.6f + 0.5f));
      circle_ = glm::dot(want, bl::Vec2(-fromHome.y, fromHome.x)) >= 0 ? circle_ : -circle_;
    }
    if (glm::length(want) < 0.01f) want = bl::Vec2(circle_, 0) * 0.5f;  // keep moving: no idle blast
    return want;
  }

 private:
  // The nearest lying power-up with no monster nearer to it than the gunner's comfort distance.
  const bl::Vec2* SafeItem(const BattleView& view) const {
    const bl::Vec2* best = nullptr;
    float bestD = kItemReach;
    for (const bl::Vec2& item : view.items) {
      const float d = glm::length(item - view.gunner);
      if (d >= bestD) continue;
      bool safe = true;
      for (const BattleView::Monster& m : view.monsters)
        if (glm::length(m.at - item) < kItemSafety) safe = false;
      if (safe) bestD = d, best = &item;
    }
    return best;
  }

  static constexpr float kMinBlastRadius = 1.2f;
  static constexpr float kHoldSeconds = 0.15f;
  static constexpr float kBlastPause = 0.6f;  // at least this long on the move between two releases
  static constexpr float kComfortShare = 0.55f;
  static constexpr float kReachShare = 0.85f;
  static constexpr float kLeash = 8;
  static constexpr float kItemReach = 9;
  static constexpr float kItemSafety = 3.5f;
  float holdFor_ = -1;
  float circle_ = 1;
};

class BlastPilot final : public BotPilot {
 public:
  bl::Vec2 Steer(const BattleView& view, float delta) override {
    clock_ += delta;
    float d = 0;
    const BattleView::Monster* nearest = Nearest(view, d);
    if (!nearest) return bl::Vec2(0);
    const bool inside = CountWithin(view, view.blastRadius) >= 1;
    // Once a second, a short let-go while something is inside the blast.
    if (inside && clock_ >= kPeriod) {
      clock_ = 0;
      letGo_ = kLetGo;
    }
    if (letGo_ > 0) {
      letGo_ -= delta;
      return bl::Vec2(0);
    }
    const bl::Vec2 to = Direction(nearest->at - view.gunner + bl::Vec2(1e-4f));
    // Close in, then wriggle beside the monster so that the next stop follows a run.
    return d > view.blastRadius * 0.6f ? to : bl::Vec2(-to.y, to.x);
  }

 private:
  static constexpr float kPeriod = 1;
  static constexpr float kLetGo = 0.1f;
  float clock_ = 0;
  float letGo_ = 0;
};

}  // namespace

std::optional<BotKind> BotNamed(std::string_view name) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) return static_cast<BotKind>(i);
  return std::nullopt;
}

const char* BotName(BotKind kind) { return kNames[static_cast<size_t>(kind)]; }

std::string BotNames() {
  std::string all;
  for (const char* n : kNames) all += (all.empty() ? "" : ", ") + std::string(n);
  return all;
}

std::unique_ptr<BotPilot> MakePilot(BotKind kind, uint32_t seed) {
  switch (kind) {
    case BotKind::Idle: return std::make_unique<IdlePilot>();
    case BotKind::Random: return std::make_unique<RandomPilot>(seed);
    case BotKind::Greedy: return std::make_unique<GreedyPilot>();
    case BotKind::Careful: return std::make_unique<CarefulPilot>();
    case BotKind::Blast: return std::make_unique<BlastPilot>();
  }
  return std::make_unique<IdlePilot>();
}

}  // namespace app
