#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace bl {

namespace {
// An id holds the slot in its low 8 bits and the serial in the upper 24: serial 3 in slot 5 is 3 *
// 256 + 5 = 773.
constexpr uint32_t kSlotBits = 8;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kMergedSlot = kSlotMask;  // ids of merged starts point at no voice
// NaN fails g == g and becomes 0, because clamp would let it through.
float Gain(float g) { return g == g ? std::clamp(g, 0.f, 1.f) : 0.f; }
float Sample(float s) { return std::isfinite(s) ? s : 0.f; }
// -1..1, spread evenly over successive serials.
float Jitter(uint32_t serial) {
  // Scrambles the serial so that neighbours land far apart; the top 24 bits are then scaled from
  // 0..2^24-1 to -1..1.
  uint32_t h = serial * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h >> 8) * (2.f / 16777216.f) - 1.f;
}
}  // namespace

AudioMixer::AudioMixer(const MixerSettings& settings) : settings_(settings) {
  settings_.sampleRate = std::clamp(settings_.sampleRate, 8000, 192000);
  settings_.voices = std::clamp(settings_.voices, 1, static_cast<int>(kMergedSlot) - 1);
  settings_.limiterCeiling = std::clamp(settings_.limiterCeiling, 0.1f, 1.f);
  settings_.limiterKnee = std::clamp(settings_.limiterKnee, 0.05f, settings_.limiterCeiling * 0.99f);
  const float release = std::max(0.001f, settings_.limiterReleaseSeconds);
  release_ = std::exp(-1.f / (release * static_cast<float>(settings_.sampleRate)));
  voices_.resize(static_cast<size_t>(settings_.voices));
  const float rampSeconds = std::isfinite(settings_.rampSeconds) ? std::clamp(settings_.rampSeconds, 0.001f, 0.1f) : 0.01f;
  rampFrames_ = std::max(1, static_cast<int>(rampSeconds * static_cast<float>(settings_.sampleRate)));
  const float musicSeconds = std::isfinite(settings_.musicFadeSeconds) ? std::clamp(settings_.musicFadeSeconds, rampSeconds, 5.f) : 0.5f;
  musicFadeFrames_ = std::max(rampFrames_, static_cast<int>(musicSeconds * static_cast<float>(settings_.sampleRate)));
  if (settings_.highPassHz > 0 && std::isfinite(settings_.highPassHz))
    highPassCoefficient_ = std::exp(-6.2831853f * std::min(settings_.highPassHz, 1000.f) /
                                    static_cast<float>(settings_.sampleRate));
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  const uint32_t slot = id & kSlotMask;
  if (id == 0 || slot >= voices_.size()) return nullptr;
  const Voice& v = voices_[slot];
  // The full id is compared, not just the slot, so an old id stops matching once its slot has been
  // reused.
  return v.active && v.id == id ? &v : nullptr;
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  return const_cast<Voice*>(static_cast<const AudioMixer*>(this)->Find(id));
}

bool AudioMixer::playing(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  return Find(voice) != nullptr;
}

int AudioMixer::ChooseVictim() const {
  int best = -1;
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (best < 0) {
      best = i;
      continue;
    }
    const Voice& b = voices_[static_cast<size_t>(best)];
    const float loud = std::max(v.toLeft, v.toRight), bestLoud = std::max(b.toLeft, b.toRight);
    if (v.clip->priority != b.clip->priority) {
      if (v.clip->priority < b.clip->priority) best = i;
    } else if (loud != bestLoud) {
      if (loud < bestLoud) best = i;
    } else if (v.position * b.step > b.position * v.step) {  // further along in its own clip
      best = i;
    }
  }
  return best;
}

void AudioMixer::StartTail(Voice& v) {
  const bool music = v.loop && v.clip->bus == AudioBus::Music;
  if (music) {
    auto it = std::find_if(musicPlace_.begin(), musicPlace_.end(), [&](const auto& p) { return p.first == v.clip.get(); });
    if (it == musicPlace_.end()) it = musicPlace_.begin() + static_cast<std::ptrdiff_t>(nextMusicPlace_++ % musicPlace_.size());
    *it = {v.clip.get(), v.position + static_cast<double>(musicFadeFrames_) * v.step};  // past the tail heard now
  }
  if (v.loop || v.position < v.clip->samples.size())
    for (Voice& t : tails_)
      if (!t.active) {
        t = v;
        t.id = 0;
        t.fade = t.fadeLength = music ? musicFadeFrames_ : rampFrames_;
        break;
      }
  v.active = false;
  v.clip.reset();
}

VoiceId AudioMixer::Play(std::shared_ptr<const AudioClipData> clip, float gainLeft, float gainRight, bool loop) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
  const float left = Gain(gainLeft), right = Gain(gainRight);
  std::lock_guard lock(mutex_);
  serial_ = (serial_ + 1) & ((1u << (32 - kSlotBits)) - 1);
  if (serial_ == 0) serial_ = 1;
  const float variation = std::isfinite(clip->pitchVariation) ? std::clamp(clip->pitchVariation, 0.f, 0.5f) : 0.f;
  const double step = static_cast<double>(clip->sampleRate) / settings_.sampleRate * (1.f + variation * Jitter(serial_));
  if (!loop) {
    const float own = std::isfinite(clip->mergeSeconds) ? std::clamp(clip->mergeSeconds, 0.f, 2.f) : 0.f;
    const double window = static_cast<double>(own > 0 ? own : settings_.mergeSeconds) * clip->sampleRate;
    for (Voice& v : voices_)
      if (v.active && !v.loop && v.clip == clip && v.position < window) {
        GlideTo(v, std::max(v.toLeft, left), std::max(v.toRight, right));
        if (v.position == 0) {  // nothing heard yet: nothing to glide from
          v.left = v.toLeft;
          v.right = v.toRight;
        }
        ++counters_.merged;
        return (serial_ << kSlotBits) | kMergedSlot;
      }
  }
  int slot = -1;
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
    if (!voices_[static_cast<size_t>(i)].active) {
      slot = i;
      break;
    }
  if (slot < 0) {
    const int victim = ChooseVictim();
    Voice& v = voices_[static_cast<size_t>(victim)];
    const float loud = std::max(left, right), victimLoud = std::max(v.toLeft, v.toRight);
    const bool wins = clip->priority > v.clip->priority || (clip->priority == v.clip->priority && loud >= victimLoud);
    if (!wins) {
      ++counters_.dropped;
      return 0;
    }
    StartTail(v);
    ++counters_.stolen;
    slot = victim;
  }
  Voice& v = voices_[static_cast<size_t>(slot)];
  v.clip = std::move(clip);
  v.position = 0;
  v.step = step;
  // A one-shot starts at its gain (its own attack shapes the start); a loop may start anywhere
  // in its waveform, so it fades in.
  v.left = loop ? 0.f : left;
  v.right = loop ? 0.f : right;
  GlideTo(v, left, right);
  if (loop && v.clip->bus == AudioBus::Music) {
    // Half the old loop's fade-out: the two overlap, never a hole between them.
    const float frames = static_cast<float>(musicFadeFrames_ / 2);
    v.stepLeft = left / frames;
    v.stepRight = right / frames;
    for (auto& [clipData, place] : musicPlace_)
      if (clipData == v.clip.get()) {
        v.position = std::fmod(place, static_cast<double>(v.clip->samples.size()));
        clipData = nullptr;
      }
  }
  v.loop = loop;
  v.fade = 0;
  v.active = true;
  v.id = (serial_ << kSlotBits) | static_cast<uint32_t>(slot);
  ++counters_.played;
  return v.id;
}

void AudioMixer::SetGains(VoiceId voice, float gainLeft, float gainRight) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) GlideTo(*v, Gain(gainLeft), Gain(gainRight));
}

void AudioMixer::GlideTo(Voice& v, float left, float right) {
  v.toLeft = left;
  v.toRight = right;
  v.stepLeft = std::abs(left - v.left) / static_cast<float>(rampFrames_);
  v.stepRight = std::abs(right - v.right) / static_cast<float>(rampFrames_);
}

bool AudioMixer::FadedOut() const {
  std::lock_guard lock(mutex_);
  return suspended_ && output_ <= 0.f;
}

void AudioMixer::Stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) StartTail(*v);
}

void AudioMixer::SetSuspended(bool suspended) {
  std::lock_guard lock(mutex_);
  suspended_ = suspended;
}

AudioMixer::Counters AudioMixer::counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

int AudioMixer::sounding() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

float AudioMixer::limiterGain() const {
  std::lock_guard lock(mutex_);
  const float knee = settings_.limiterKnee, ceiling = settings_.limiterCeiling;
  if (envelope_ <= knee) return 1.f;
  return (knee + (ceiling - knee) * std::tanh((envelope_ - knee) / (ceiling - knee))) / envelope_;
}

bool AudioMixer::MixVoice(Voice& v, int frames, float duckFrom, float duckTo) {
  const bool music = v.clip->bus == AudioBus::Music;
  const float duckStep = (duckTo - duckFrom) / static_cast<float>(frames);
  const std::vector<float>& s = v.clip->samples;
  const size_t n = s.size();
  const double length = static_cast<double>(n);
  float* out = block_.data();
  for (int i = 0; i < frames; ++i) {
    if (v.position >= length) {
      if (!v.loop) return false;
      v.position = std::fmod(v.position, length);
    }
    const size_t i0 = static_cast<size_t>(v.position);
    // A loop's last sample blends into its first; a one-shot's into silence.
    const float next = i0 + 1 < n ? s[i0 + 1] : (v.loop ? s[0] : 0.f);
    const float t = static_cast<float>(v.position - static_cast<double>(i0));
    float x = Sample(s[i0] + (Sample(next) - Sample(s[i0])) * t);
    if (v.fade > 0) {
      x *= static_cast<float>(v.fade) / static_cast<float>(v.fadeLength);
      if (--v.fade == 0) return false;
    }
    if (music) x *= duckFrom + duckStep * static_cast<float>(i);
    if (v.left != v.toLeft) v.left = v.left < v.toLeft ? std::min(v.toLeft, v.left + v.stepLeft) : std::max(v.toLeft, v.left - v.stepLeft);
    if (v.right != v.toRight)
      v.right = v.right < v.toRight ? std::min(v.toRight, v.right + v.stepRight) : std::max(v.toRight, v.right - v.stepRight);
    out[i * 2] += x * v.left;
    out[i * 2 + 1] += x * v.right;
    v.position += v.step;
  }
  return true;
}

void AudioMixer::Limit(float* out, int frames) {
  const float knee = settings_.limiterKnee, ceiling = settings_.limiterCeiling, span = ceiling - knee;
  const float master = Gain(settings_.masterGain);
  const float outputStep = 1.f / static_cast<float>(rampFrames_);
  for (int i = 0; i < frames; ++i) {
    output_ = suspended_ ? std::max(0.f, output_ - outputStep) : std::min(1.f, output_ + outputStep);
    const float l = block_[static_cast<size_t>(i) * 2] * master * output_;
    const float r = block_[static_cast<size_t>(i) * 2 + 1] * master * output_;
    const float peak = std::max(std::abs(l), std::abs(r));
    envelope_ = std::max(peak, envelope_ * release_);
    float g = 1.f;
    // The envelope never falls below the frame's own peak, so peak x g stays under the ceiling.
    if (envelope_ > knee) g = (knee + span * std::tanh((envelope_ - knee) / span)) / envelope_;
    out[i * 2] = l * g;
    out[i * 2 + 1] = r * g;
  }
}

// y = x - (low-passed x): one pole, so the slope below the corner is a gentle 6 dB an octave.
void AudioMixer::HighPass(int frames) {
  const float a = highPassCoefficient_;
  if (a <= 0) return;
  for (int c = 0; c < 2; ++c) {
    float low = highPassState_[c];
    for (int i = 0; i < frames; ++i) {
      float& x = block_[static_cast<size_t>(i) * 2 + static_cast<size_t>(c)];
      low = x + a * (low - x);
      x -= low;
    }
    highPassState_[c] = std::isfinite(low) ? low : 0.f;
  }
}

void AudioMixer::Level(int frames) {
  const float seconds = settings_.levelerSeconds;
  if (!(seconds > 0) || !(settings_.levelerTarget > 0)) return;
  const float master = Gain(settings_.masterGain);
  double sum = 0;
  for (int i = 0; i < frames * 2; ++i) sum += static_cast<double>(block_[static_cast<size_t>(i)]) * block_[static_cast<size_t>(i)];
  const float blockSquare = static_cast<float>(sum / (frames * 2)) * master * master;
  const float target = settings_.levelerTarget;
  const float from = levelGain_;
  // Silence (and a near-silent tail) says nothing about loudness: the gain holds.
  if (std::isfinite(blockSquare) && blockSquare > target * target * 0.01f) {
    const float k = std::min(1.f, static_cast<float>(frames) / (seconds * static_cast<float>(settings_.sampleRate)));
    meanSquare_ = meanSquare_ < 0 ? blockSquare : meanSquare_ + (blockSquare - meanSquare_) * k;
  }
  if (meanSquare_ > 0) {
    const float range = std::max(1.f, settings_.levelerRange);
    const float wanted = std::clamp(target / std::sqrt(meanSquare_), 1.f / range, range);
    // Toward the wanted gain over the same seconds: it rides the level, never pumps with the beat.
    const float k = std::min(1.f, static_cast<float>(frames) / (seconds * static_cast<float>(settings_.sampleRate)));
    levelGain_ += (wanted - levelGain_) * k;
  }
  const float step = (levelGain_ - from) / static_cast<float>(frames);
  for (int i = 0; i < frames; ++i) {
    const float g = from + step * static_cast<float>(i + 1);
    block_[static_cast<size_t>(i) * 2] *= g;
    block_[static_cast<size_t>(i) * 2 + 1] *= g;
  }
}

void AudioMixer::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard lock(mutex_);
  if (suspended_ && output_ <= 0.f) {  // faded out: silent, every voice holding its place
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
    return;
  }
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlock, frames - done);
    std::fill(block_.begin(), block_.begin() + n * 2, 0.f);
    bool ducking = false;
    for (const Voice& v : voices_) ducking = ducking || (v.active && v.clip->ducksMusic);
    const float duckTarget = ducking ? std::clamp(settings_.duckLevel, 0.f, 1.f) : 1.f;
    const float duckStep = static_cast<float>(n) / (std::max(0.01f, settings_.duckSeconds) * static_cast<float>(settings_.sampleRate));
    const float duckFrom = duck_;
    duck_ += std::clamp(duckTarget - duck_, -duckStep, duckStep);
    for (Voice& v : voices_)
      if (v.active && !MixVoice(v, n, duckFrom, duck_)) {
        v.active = false;
        v.clip.reset();
      }
    for (Voice& t : tails_)
      if (t.active && !MixVoice(t, n, duckFrom, duck_)) {
        t.active = false;
        t.clip.reset();
      }
    HighPass(n);
    Level(n);
    Limit(out + static_cast<size_t>(done) * 2, n);
    done += n;
  }
}

}  // namespace bl
