#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace bl {

namespace {

constexpr float kTau = 6.2831853f;

// A tiny deterministic noise source, so every run synthesises the same samples.
struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (2.f / 16777216.f) - 1.f;
  }
};

uint32_t Seed(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h | 1u;
}

// Appends a sine tone whose pitch glides from f0 to f1, with an attack and an exponential decay.
void Tone(std::vector<float>& out, int rate, float start, float seconds, float f0, float f1, float gain,
          float decay, float attack = 0.005f) {
  const size_t first = static_cast<size_t>(start * static_cast<float>(rate));
  const size_t count = static_cast<size_t>(seconds * static_cast<float>(rate));
  if (out.size() < first + count) out.resize(first + count, 0.f);
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float f = f0 + (f1 - f0) * (t / seconds);
    phase += kTau * f / static_cast<float>(rate);
    const float env = std::min(1.f, t / attack) * std::exp(-t / decay);
    out[first + i] += gain * env * std::sin(phase);
  }
}

// Appends a low-passed noise burst (a crack or a thump) with an exponential decay.
void Burst(std::vector<float>& out, int rate, float seconds, float gain, float decay, float smoothing, Noise& n) {
  const size_t count = static_cast<size_t>(seconds * static_cast<float>(rate));
  if (out.size() < count) out.resize(count, 0.f);
  float low = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    low += (n.Next() - low) * smoothing;  // one-pole low pass: smaller = duller
    out[i] += gain * std::exp(-t / decay) * low;
  }
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m <= 0) return;
  const float k = peak / m;
  for (float& v : s) v *= k;
  // A short fade at the end so a clip never stops on a click.
  const size_t fade = std::min<size_t>(s.size(), 64);
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

}  // namespace

const std::vector<std::string>& ClipLibrary::BuiltInNames() {
  static const std::vector<std::string> names = {"shot", "shotgun", "minigun", "hit", "coin", "click", "win", "lose"};
  return names;
}

AudioClipData ClipLibrary::Synthesize(std::string_view name, int rate) {
  AudioClipData d;
  d.name = std::string(name);
  d.sampleRate = rate = std::clamp(rate, 8000, 192000);
  auto& s = d.samples;
  Noise n{Seed(name)};
  if (name == "shot") {
    Burst(s, rate, 0.18f, 0.9f, 0.03f, 0.6f, n);
    Tone(s, rate, 0, 0.18f, 140, 60, 0.7f, 0.05f);
  } else if (name == "shotgun") {
    Burst(s, rate, 0.35f, 1.f, 0.08f, 0.35f, n);
    Tone(s, rate, 0, 0.35f, 90, 45, 0.8f, 0.09f);
  } else if (name == "minigun") {
    Burst(s, rate, 0.09f, 0.8f, 0.015f, 0.8f, n);
    Tone(s, rate, 0, 0.09f, 220, 150, 0.4f, 0.02f);
  } else if (name == "hit") {
    Tone(s, rate, 0, 0.12f, 240, 110, 0.8f, 0.04f);
    Burst(s, rate, 0.12f, 0.4f, 0.02f, 0.5f, n);
  } else if (name == "coin") {
    Tone(s, rate, 0, 0.09f, 988, 988, 0.6f, 0.08f);
    Tone(s, rate, 0.08f, 0.22f, 1319, 1319, 0.7f, 0.1f);
  } else if (name == "click") {
    Tone(s, rate, 0, 0.04f, 1500, 1200, 0.6f, 0.01f, 0.001f);
  } else if (name == "win") {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) Tone(s, rate, 0.16f * static_cast<float>(i), i == 3 ? 0.6f : 0.2f, notes[i], notes[i], 0.6f, i == 3 ? 0.3f : 0.12f);
  } else if (name == "lose") {
    const float notes[] = {392.f, 369.99f, 349.23f, 329.63f};
    for (int i = 0; i < 4; ++i) Tone(s, rate, 0.25f * static_cast<float>(i), i == 3 ? 0.5f : 0.28f, notes[i], notes[i] * 0.98f, 0.6f, 0.2f, 0.02f);
  } else {
    return d;
  }
  Normalize(s, 0.8f);
  return d;
}

AudioClipPtr ClipLibrary::Find(std::string_view name) {
  if (auto it = clips_.find(std::string(name)); it != clips_.end()) return it->second;
  const auto& builtIns = BuiltInNames();
  if (std::find(builtIns.begin(), builtIns.end(), name) != builtIns.end()) {
    // Built-ins are immutable: synthesised once per process and shared by every engine.
    static std::unordered_map<std::string, AudioClipPtr> cache;
    AudioClipPtr& cached = cache[std::string(name)];
    if (!cached) cached = AudioClip::Make(Synthesize(name));
    clips_.emplace(std::string(name), cached);
    return cached;
  }
  if (reported_.insert(std::string(name)).second) Log::Warning("AUDIO", "no sound clip named '", name, "'");
  return nullptr;
}

bool ClipLibrary::Has(std::string_view name) const {
  const auto& builtIns = BuiltInNames();
  return clips_.count(std::string(name)) > 0 || std::find(builtIns.begin(), builtIns.end(), name) != builtIns.end();
}

void ClipLibrary::Add(AudioClipPtr clip) {
  if (!clip) return;
  clips_[clip->name()] = std::move(clip);
}

}  // namespace bl
