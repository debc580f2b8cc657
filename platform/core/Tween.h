#pragma once
// Tweens move a 3-vector (a position, a local scale, or anything through a getter and a
// setter) to a target over a duration of scaled time. Each is bound to a target object and dies
// with it. Starting a tween on a target and channel that already has one replaces the old one,
// so overlapping requests settle on the last requested value.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace bl {

class GameObject;
class Transform;

enum class Ease : uint8_t { Linear, OutQuad, InQuad, InOutQuad, OutBack };
float Evaluate(Ease ease, float t);

struct TweenState;

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}
  TweenHandle& OnComplete(std::function<void()> callback);
  TweenHandle& SetEase(Ease ease);
  // Stops it where it is; with complete=true jumps to the end and runs the callback.
  void Kill(bool complete = false);
  bool IsActive() const;

 private:
  std::weak_ptr<TweenState> state_;
};

class TweenManager {
 public:
  using Getter = std::function<Vec3()>;
  using Setter = std::function<void(const Vec3&)>;

  TweenHandle To(GameObject& target, std::string channel, Getter get, Setter set, const Vec3& end, float duration);
  TweenHandle MoveTo(Transform& transform, const Vec3& worldEnd, float duration);
  TweenHandle ScaleTo(Transform& transform, const Vec3& localEnd, float duration);
  void KillAll(const GameObject& target);
  // Advances every tween by the scaled delta; completion callbacks run here.
  void Step(float scaledDelta);
  size_t Count() const { return tweens_.size(); }

 private:
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

struct TweenState {
  RefBase target;
  std::string channel;
  TweenManager::Getter get;
  TweenManager::Setter set;
  Vec3 start{0}, end{0};
  float duration = 0, elapsed = 0;
  Ease ease = Ease::OutQuad;
  std::function<void()> onComplete;
  bool dead = false;
};

}  // namespace bl
