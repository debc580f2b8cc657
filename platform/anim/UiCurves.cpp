/*
 * Keeps the keys of a UI clip sorted and unique as they are added, so that sampling can find the
 * neighbours of a time by binary search and ease between them.
 */
#include "platform/anim/UiCurves.h"

#include <algorithm>
#include <cmath>

namespace bl {

namespace {

template <class Key, class V>
void Insert(std::vector<Key>& keys, float time, V value) {
  // A NaN time would break the ordering that both binary searches rely on.
  if (!std::isfinite(time)) return;
  auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
  if (it != keys.end() && it->time == time) {
    *it = Key{time, value};
    return;
  }
  keys.insert(it, Key{time, value});
}

float Ease(CurveEase ease, float t) { return ease == CurveEase::Smooth ? t * t * (3.f - 2.f * t) : t; }

template <class V, class Key, class Get>
V Sample(const std::vector<Key>& keys, float time, CurveEase ease, V none, Get get) {
  if (keys.empty()) return none;
  if (!(time > keys.front().time)) return get(keys.front());  // NaN reads as the start
  if (time >= keys.back().time) return get(keys.back());
  // The end checks above leave time strictly between the first and last key, so hi is a real key
  // and has one before it. With smooth keys of 1 at 0 s and 1.12 at 0.1 s, time 0.025 gives t =
  // 0.25, e = 0.156 and a value near 1.019.
  auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  const float t = span > 0.f ? (time - lo->time) / span : 1.f;
  const float e = Ease(ease, t);
  return get(*lo) + (get(*hi) - get(*lo)) * e;
}

}  // namespace

UiClipCurves& UiClipCurves::Scale(float time, Vec2 value) {
  Insert(scale, time, value);
  return *this;
}

UiClipCurves& UiClipCurves::Tint(float time, Color value) {
  Insert(color, time, value);
  return *this;
}

Vec2 UiClipCurves::ScaleAt(float time) const {
  return Sample(scale, time, ease, Vec2{1.f}, [](const ScaleKey& k) { return k.scale; });
}

Color UiClipCurves::ColorAt(float time) const {
  return Sample(color, time, ease, Color{1, 1, 1, 1}, [](const ColorKey& k) { return k.color; });
}

}  // namespace bl
