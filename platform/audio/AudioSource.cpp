/*
 * Keeps a source's playing state on the scaled game clock and leaves its voice to AudioSystem.
 * Play records the start time before calling AudioSystem::Start, and isPlaying compares the clock
 * with the clip length, so the output never decides when a source ends. Attenuation supplies the
 * distance factor used by AudioSystem::ComputeGains. Freed source memory is recycled through a
 * per-thread list, and listeners register with the same system when enabled.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace bl {

namespace {
// Seconds; absorbs rounding in the clock, so a clip does not last a frame longer for a tiny
// remainder.
constexpr double kEndTolerance = 1e-6;

// Per thread, so that engines on separate threads never share it; released with the thread.
struct SpareSources {
  static constexpr std::size_t kKept = 256;  // more than a battle has sounding at once
  std::vector<void*> blocks;
  // Reserving up front means push_back in the noexcept operator delete never has to allocate.
  SpareSources() { blocks.reserve(kKept); }
  ~SpareSources() {
    for (void* p : blocks) ::operator delete(p);
    blocks.clear();
    gone = true;
  }
  static inline thread_local bool gone = false;  // a source freed after the list itself
};
thread_local SpareSources spareSources;
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void* AudioSource::operator new(std::size_t size) {
  if (!SpareSources::gone && size == sizeof(AudioSource) && !spareSources.blocks.empty()) {
    void* p = spareSources.blocks.back();
    spareSources.blocks.pop_back();
    return p;
  }
  return ::operator new(size);
}

void AudioSource::operator delete(void* p, std::size_t size) noexcept {
  if (!SpareSources::gone && size == sizeof(AudioSource) && spareSources.blocks.size() < SpareSources::kKept) {
    spareSources.blocks.push_back(p);
    return;
  }
  ::operator delete(p);
}

void AudioSource::Play() {
  if (!clip) {
    if (!reportedNoClip_) {
      reportedNoClip_ = true;
      Log::Warning("AUDIO", "audio source on '", gameObject().name(), "' has no clip; nothing plays");
    }
    return;
  }
  if (!IsActiveAndEnabled()) {
    if (!reportedNoClip_) {
      reportedNoClip_ = true;
      Log::Warning("AUDIO", "audio source on '", gameObject().name(), "' is off; '", clip->name(), "' not played");
    }
    return;
  }
  AudioSystem& system = AudioSystem::Get();
  // Must come before the assignments below, because stopping clears playing_.
  if (playing_) system.Stop(*this);
  startTime_ = Time::Now();
  playing_ = true;
  system.Start(*this);
}

void AudioSource::Stop() {
  if (!playing_) return;
  // During teardown the engine or the audio system may be gone already; then only the flag is left
  // to clear.
  if (Engine::Exists())
    if (AudioSystem* s = Engine::Current().FindSystem<AudioSystem>()) {
      s->Stop(*this);
      return;
    }
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  return Engine::Exists() && Time::Now() - startTime_ < static_cast<double>(clip->length()) - kEndTolerance;
}

float AudioSource::time() const {
  if (!isPlaying()) return 0.f;
  double t = Time::Now() - startTime_;
  // Wraps into the current pass: 2.5 s into a 1 s loop reads 0.5.
  if (loop && clip && clip->length() > 0) t = std::fmod(t, static_cast<double>(clip->length()));
  return static_cast<float>(t);
}

float AudioSource::Attenuation(float distance) const {
  const float minD = std::max(1e-3f, Finite(minDistance, 1.f));
  const float maxD = std::max(0.f, Finite(maxDistance, 500.f));
  float d = std::max(0.f, Finite(distance, 0.f));
  // A maxDistance of 0 sets no limit here.
  if (maxD > 0) d = std::min(d, maxD);
  switch (rolloffMode) {
    case AudioRolloffMode::Logarithmic:
      // With minDistance 2, a distance of 10 gives 0.2.
      return d <= minD ? 1.f : minD / d;
    case AudioRolloffMode::Linear:
      // Guards the division below against a zero or negative range.
      if (maxD <= minD) return d <= minD ? 1.f : 0.f;
      return std::clamp((maxD - d) / (maxD - minD), 0.f, 1.f);
    case AudioRolloffMode::Custom: {
      const float x = maxD > 0 ? d / maxD : 0.f;
      if (customRolloff.empty()) return (1.f - x) * (1.f - x);
      if (x <= customRolloff.front().x) return std::clamp(customRolloff.front().y, 0.f, 1.f);
      // Expects points in ascending x and takes the first segment ending at or beyond x: between
      // (0, 1) and (0.5, 0.4), x = 0.25 gives 0.7.
      for (size_t i = 1; i < customRolloff.size(); ++i) {
        const Vec2 a = customRolloff[i - 1], b = customRolloff[i];
        if (x <= b.x) {
          const float t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 1.f;
          return std::clamp(Lerp(a.y, b.y, t), 0.f, 1.f);
        }
      }
      return std::clamp(customRolloff.back().y, 0.f, 1.f);
    }
  }
  return 1.f;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

// --- AudioListener -------------------------------------------------------------------------------

void AudioListener::OnEnable() { AudioSystem::Get().Add(*this); }

// Looks the system up instead of calling Get, so disabling during teardown does not depend on it
// still being there.
void AudioListener::OnDisable() {
  if (Engine::Exists())
    if (AudioSystem* s = Engine::Current().FindSystem<AudioSystem>()) s->Remove(*this);
}

}  // namespace bl
