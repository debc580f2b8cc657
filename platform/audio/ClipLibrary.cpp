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

// Writes into a clip being built. A one-shot grows to fit what is written; a loop has a fixed
// length and what runs past its end wraps to its start, so tails ring on across the seam.
struct Canvas {
  std::vector<float>& s;
  int rate;
  bool wrap = false;
  float& At(size_t i) {
    if (wrap) {
      while (i >= s.size()) i -= s.size();  // nothing written is longer than the loop
      return s[i];
    }
    if (i >= s.size()) s.resize(i + 1, 0.f);
    return s[i];
  }
  size_t Index(float seconds) const { return static_cast<size_t>(std::max(0.f, seconds) * static_cast<float>(rate)); }
  float Dt() const { return 1.f / static_cast<float>(rate); }
};

enum class Wave : uint8_t { Sine, Triangle, Soft };  // Soft: sine with a little second harmonic

float Shape(Wave w, float phase) {
  switch (w) {
    case Wave::Sine:
      return std::sin(phase);
    case Wave::Triangle: {
      const float x = phase / kTau - std::floor(phase / kTau);
      return 4.f * std::abs(x - 0.5f) - 1.f;
    }
    case Wave::Soft:
      return 0.8f * std::sin(phase) + 0.2f * std::sin(2.f * phase);
  }
  return 0.f;
}

struct ToneSpec {
  float start = 0, seconds = 0.1f;
  float f0 = 440, f1 = 440;  // pitch glides exponentially from f0 to f1
  float gain = 0.5f;
  float attack = 0.004f;
  float decay = 0.1f;    // exponential time constant
  float release = 0;     // a linear fade over the last part; 0 = a few milliseconds
  float vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the pitch
  Wave wave = Wave::Sine;
};

// Pitch and decay step by a constant factor per sample; a steady sine or soft tone turns a phasor
// instead of calling sin, which keeps the long loops quick to make at start-up.
void Tone(Canvas& c, const ToneSpec& t) {
  const size_t first = c.Index(t.start), count = c.Index(t.seconds);
  if (count == 0 || t.f0 <= 0 || t.f1 <= 0) return;
  const double dt = c.Dt();
  const float release = t.release > 0 ? t.release : std::min(0.004f, t.seconds * 0.25f);
  const double glide = std::pow(static_cast<double>(t.f1) / t.f0, 1.0 / static_cast<double>(count));
  const double fall = std::exp(-dt / t.decay);
  const bool steady = t.f0 == t.f1 && t.vibratoHz <= 0 && t.wave != Wave::Triangle;
  const double turn = static_cast<double>(kTau) * t.f0 * dt;
  const double turnCos = std::cos(turn), turnSin = std::sin(turn);
  double f = t.f0, decay = 1, phase = 0, re = 1, im = 0;
  for (size_t i = 0; i < count; ++i) {
    const float time = static_cast<float>(static_cast<double>(i) * dt);
    const float env = std::min(1.f, time / t.attack) * static_cast<float>(decay) *
                      std::min(1.f, (t.seconds - time) / release);
    float wave;
    if (steady) {
      const double nextRe = re * turnCos - im * turnSin;
      im = re * turnSin + im * turnCos;
      re = nextRe;
      wave = t.wave == Wave::Soft ? static_cast<float>(0.8 * im + 0.4 * im * re) : static_cast<float>(im);
    } else {
      double step = f;
      if (t.vibratoHz > 0) step *= 1.0 + t.vibratoDepth * std::sin(static_cast<double>(kTau) * t.vibratoHz * time);
      phase = std::fmod(phase + static_cast<double>(kTau) * step * dt, static_cast<double>(kTau));
      wave = Shape(t.wave, static_cast<float>(phase));
      f *= glide;
    }
    decay *= fall;
    c.At(first + i) += t.gain * env * wave;
  }
}

struct NoiseSpec {
  float start = 0, seconds = 0.1f;
  float gain = 0.5f;
  float attack = 0.001f;
  float decay = 0.05f;
  float low0 = 0.5f, low1 = 0.5f;  // one-pole low-pass amount, swept: smaller is duller
  bool highPass = false;           // keep what the low pass takes away: a crack instead of a thump
};

void Burst(Canvas& c, const NoiseSpec& b, Noise& n) {
  const size_t first = c.Index(b.start), count = c.Index(b.seconds);
  float low = 0;
  for (size_t i = 0; i < count; ++i) {
    const float time = static_cast<float>(i) * c.Dt();
    const float k = b.low0 + (b.low1 - b.low0) * (time / b.seconds);
    const float x = n.Next();
    low += (x - low) * k;
    const float env = std::min(1.f, time / b.attack) * std::exp(-time / b.decay) *
                      std::min(1.f, (b.seconds - time) / 0.003f);
    c.At(first + i) += b.gain * env * (b.highPass ? x - low : low);
  }
}

float PeakOf(const std::vector<float>& s) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  return m;
}

void Normalize(std::vector<float>& s, float peak, bool loop) {
  const float m = PeakOf(s);
  if (m <= 0) return;
  const float k = peak / m;
  for (float& v : s) v *= k;
  if (loop) return;  // a loop's end runs into its start
  // A short fade at the end so a clip never stops on a click.
  const size_t fade = std::min<size_t>(s.size(), 64);
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

float Note(int semitonesFromA4) { return 440.f * std::pow(2.f, static_cast<float>(semitonesFromA4) / 12.f); }

// Wind: noise filtered twice over a noise table as long as the loop, so the filters have
// settled when the second pass starts and its end meets its start; slow swells whose periods
// divide the loop.
void Wind(Canvas& c, float gain, Noise& n) {
  const size_t count = c.s.size();
  std::vector<float> table(count);
  for (float& v : table) v = n.Next();
  const float seconds = static_cast<float>(count) * c.Dt();
  float a = 0, b = 0, swell = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < count; ++i) {
      if (i % 64 == 0) {  // the swells are slow: a new value every 1.5 ms is plenty
        const float time = static_cast<float>(i) * c.Dt();
        swell = 0.55f + 0.3f * std::sin(kTau * time * 2.f / seconds) + 0.15f * std::sin(kTau * time * 5.f / seconds + 1.f);
      }
      const float k = 0.01f + 0.025f * swell;  // gusts are brighter
      a += (table[i] - a) * k;
      b += (a - b) * k;
      if (pass == 1) c.s[i] += gain * swell * b * 6.f;
    }
}

void Synth(std::string_view name, Canvas& c, Noise& n, float& peak) {
  if (name == "shot") {
    Burst(c, {0, 0.06f, 0.7f, 0.0005f, 0.012f, 0.9f, 0.9f, true}, n);
    Burst(c, {0, 0.2f, 0.9f, 0.001f, 0.045f, 0.35f, 0.12f}, n);
    Tone(c, {0, 0.18f, 170, 60, 0.7f, 0.002f, 0.05f});
  } else if (name == "minigun") {
    Burst(c, {0, 0.04f, 0.6f, 0.0005f, 0.008f, 0.95f, 0.95f, true}, n);
    Burst(c, {0, 0.08f, 0.7f, 0.001f, 0.018f, 0.5f, 0.25f}, n);
    Tone(c, {0, 0.08f, 320, 170, 0.45f, 0.001f, 0.02f});
    peak = 0.7f;
  } else if (name == "shotgun") {
    Burst(c, {0, 0.08f, 0.6f, 0.0005f, 0.02f, 0.85f, 0.85f, true}, n);
    Burst(c, {0, 0.45f, 1.f, 0.002f, 0.11f, 0.3f, 0.06f}, n);
    Tone(c, {0, 0.4f, 110, 38, 0.9f, 0.003f, 0.12f});
    Burst(c, {0.09f, 0.2f, 0.25f, 0.01f, 0.05f, 0.6f, 0.3f}, n);  // the pellets' rattle
  } else if (name == "allyshot") {
    Burst(c, {0, 0.14f, 0.8f, 0.001f, 0.025f, 0.25f, 0.1f}, n);
    Tone(c, {0, 0.12f, 210, 100, 0.5f, 0.002f, 0.03f});
    peak = 0.45f;
  } else if (name == "hit") {
    Tone(c, {0, 0.11f, 420, 150, 0.8f, 0.001f, 0.04f, 0, 0, 0, Wave::Triangle});
    Burst(c, {0, 0.03f, 0.4f, 0.0005f, 0.006f, 0.8f, 0.8f, true}, n);
    peak = 0.7f;
  } else if (name == "monster_death") {
    Tone(c, {0, 0.38f, 520, 80, 0.8f, 0.004f, 0.2f, 0.06f, 18, 0.06f, Wave::Soft});
    Burst(c, {0.02f, 0.3f, 0.5f, 0.01f, 0.08f, 0.15f, 0.04f}, n);
    Tone(c, {0.03f, 0.25f, 140, 60, 0.5f, 0.005f, 0.1f});
  } else if (name == "split") {
    Tone(c, {0, 0.32f, 180, 420, 0.5f, 0.005f, 0.15f, 0.05f, 9, 0.04f, Wave::Soft});
    Tone(c, {0, 0.32f, 180, 300, 0.5f, 0.005f, 0.15f, 0.05f, 9, 0.04f, Wave::Soft});
    Burst(c, {0, 0.08f, 0.35f, 0.001f, 0.02f, 0.4f, 0.2f}, n);
  } else if (name == "wall_hit") {
    Burst(c, {0, 0.16f, 0.9f, 0.001f, 0.035f, 0.12f, 0.05f}, n);
    Tone(c, {0, 0.14f, 120, 75, 0.7f, 0.002f, 0.04f});
    Burst(c, {0, 0.02f, 0.2f, 0.0005f, 0.004f, 0.7f, 0.7f, true}, n);
    peak = 0.7f;
  } else if (name == "wall_break") {
    Tone(c, {0, 0.6f, 80, 32, 0.9f, 0.004f, 0.2f});
    Burst(c, {0, 0.8f, 0.8f, 0.003f, 0.25f, 0.2f, 0.05f}, n);
    for (int i = 0; i < 7; ++i) {  // falling stones
      const float at = 0.08f + 0.09f * static_cast<float>(i) + 0.02f * n.Next();
      Burst(c, {at, 0.05f, 0.45f * (1.f - 0.1f * static_cast<float>(i)), 0.0005f, 0.012f, 0.5f, 0.3f}, n);
    }
    peak = 0.85f;
  } else if (name == "prop_break") {
    for (int i = 0; i < 3; ++i) {  // splintering wood
      const float at = 0.035f * static_cast<float>(i);
      Burst(c, {at, 0.05f, 0.6f, 0.0005f, 0.01f, 0.7f, 0.6f, true}, n);
      Tone(c, {at, 0.07f, 300.f - 40.f * static_cast<float>(i), 180, 0.35f, 0.001f, 0.02f, 0, 0, 0, Wave::Triangle});
    }
    Burst(c, {0, 0.35f, 0.5f, 0.002f, 0.09f, 0.2f, 0.06f}, n);
    peak = 0.7f;
  } else if (name == "pickup") {
    const int steps[] = {7, 11, 14, 19};  // E5 G#5 B5 E6: a bright rising major arpeggio
    for (int i = 0; i < 4; ++i)
      Tone(c, {0.05f * static_cast<float>(i), 0.22f, Note(steps[i]) * 0.97f, Note(steps[i]), 0.45f, 0.003f, 0.09f, 0.06f, 0, 0, Wave::Soft});
    Tone(c, {0.15f, 0.25f, 2637, 2637, 0.12f, 0.002f, 0.06f});  // sparkle
  } else if (name == "coin") {
    Tone(c, {0, 0.09f, 988, 988, 0.6f, 0.002f, 0.08f, 0.01f});
    Tone(c, {0.075f, 0.3f, 1319, 1319, 0.7f, 0.002f, 0.1f, 0.08f});
    Tone(c, {0.075f, 0.3f, 2638, 2638, 0.12f, 0.002f, 0.05f, 0.08f});
  } else if (name == "blast") {
    Burst(c, {0, 1.1f, 1.f, 0.01f, 0.3f, 0.5f, 0.03f}, n);  // a whoosh closing to a rumble
    Tone(c, {0, 0.9f, 95, 28, 1.f, 0.005f, 0.3f, 0.2f});
    Burst(c, {0, 0.05f, 0.5f, 0.0005f, 0.01f, 0.9f, 0.9f, true}, n);
    peak = 0.9f;
  } else if (name == "click") {
    Tone(c, {0, 0.035f, 1600, 1150, 0.6f, 0.0008f, 0.008f});
    Burst(c, {0, 0.006f, 0.25f, 0.0003f, 0.0015f, 0.9f, 0.9f, true}, n);
    peak = 0.6f;
  } else if (name == "stun") {
    for (int i = 0; i < 3; ++i)  // little stars circling the head
      Tone(c, {0.09f * static_cast<float>(i), 0.2f, Note(15 - 2 * i), Note(12 - 2 * i), 0.4f, 0.004f, 0.08f, 0.06f, 14, 0.03f, Wave::Soft});
    Tone(c, {0, 0.45f, 330, 260, 0.25f, 0.02f, 0.3f, 0.1f, 6, 0.05f, Wave::Triangle});
    peak = 0.65f;
  } else if (name == "low_health") {
    // A warning heartbeat, two low thumps with a soft high tick over the first: heard over the
    // battle without sounding like a hit.
    for (int i = 0; i < 2; ++i) {
      const float at = 0.24f * static_cast<float>(i);
      Tone(c, {at, 0.22f, 92, 58, i == 0 ? 0.9f : 0.7f, 0.004f, 0.12f, 0.06f, 0, 0, Wave::Soft});
    }
    Tone(c, {0, 0.12f, 880, 880, 0.18f, 0.003f, 0.06f, 0.04f, 0, 0, Wave::Triangle});
    peak = 0.8f;
  } else if (name == "win") {
    const int steps[] = {3, 7, 10, 15};  // C5 E5 G5 C6, then the chord rings
    for (int i = 0; i < 4; ++i)
      Tone(c, {0.13f * static_cast<float>(i), i == 3 ? 1.f : 0.3f, Note(steps[i]), Note(steps[i]), 0.5f, 0.004f, i == 3 ? 0.5f : 0.15f, i == 3 ? 0.3f : 0.05f, 5, i == 3 ? 0.004f : 0, Wave::Soft});
    for (int st : {-9, -5, -2})  // C4 E4 G4 under the last note
      Tone(c, {0.39f, 1.f, Note(st), Note(st), 0.25f, 0.02f, 0.6f, 0.35f, 0, 0, Wave::Soft});
  } else if (name == "lose") {
    const int steps[] = {-2, -3, -4, -5};  // G4 F#4 F4 E4, sagging
    for (int i = 0; i < 4; ++i)
      Tone(c, {0.26f * static_cast<float>(i), i == 3 ? 1.f : 0.3f, Note(steps[i]), Note(steps[i]) * 0.985f, 0.5f, 0.02f, i == 3 ? 0.6f : 0.2f, i == 3 ? 0.35f : 0.06f, 4.5f, 0.006f, Wave::Triangle});
    for (int st : {-17, -14, -10})  // E3 G3 B3: a soft minor chord to console
      Tone(c, {0.78f, 1.f, Note(st), Note(st), 0.22f, 0.05f, 0.7f, 0.4f, 0, 0, Wave::Soft});
  } else if (name == "ambient_battle") {
    // 8 s: wind, a low drone whose tones fit the loop in whole cycles, and a slow heartbeat.
    const float seconds = 8.f;
    c.s.assign(c.Index(seconds), 0.f);
    c.wrap = true;
    Wind(c, 0.5f, n);
    const size_t count = c.s.size();
    for (size_t i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) * c.Dt();
      const float breathe = 0.75f + 0.25f * std::sin(kTau * t / seconds);
      c.s[i] += breathe * (0.12f * std::sin(kTau * 55.f * t) + 0.06f * std::sin(kTau * 82.5f * t) +
                           0.03f * std::sin(kTau * 110.25f * t));
    }
    for (int beat = 0; beat < 4; ++beat)
      for (float off : {0.f, 0.28f})
        Tone(c, {2.f * static_cast<float>(beat) + off, 0.5f, 70, 48, off > 0 ? 0.16f : 0.22f, 0.01f, 0.12f});
    peak = 0.45f;
  } else if (name == "ambient_menu") {
    // 16 s: four gentle pad chords with a plucked tune above; tails wrap over the seam.
    const float bar = 4.f;
    c.s.assign(c.Index(4 * bar), 0.f);
    c.wrap = true;
    const int chords[4][3] = {{-21, -14, -9}, {-24, -17, -12}, {-28, -21, -16}, {-26, -19, -10}};  // C Am F G
    for (int b = 0; b < 4; ++b)
      for (int st : chords[b])
        for (float detune : {1.f, 1.003f})  // a slightly detuned twin makes the pad shimmer
          Tone(c, {bar * static_cast<float>(b), bar + 1.5f, Note(st) * detune, Note(st) * detune, 0.07f, 1.2f, 6.f, 2.f, 0, 0, Wave::Soft});
    const int tune[] = {3, 7, 10, 7, 12, 10, 7, 5, 0, 3, 5, 3, -2, 0, 2, 5};  // one note per half second, some rests
    for (int i = 0; i < 16; ++i) {
      if (i % 4 == 3) continue;
      Tone(c, {static_cast<float>(i), 0.9f, Note(tune[i]), Note(tune[i]), 0.16f, 0.006f, 0.35f, 0.3f, 0, 0, Wave::Soft});
      Tone(c, {static_cast<float>(i) + 0.5f, 0.8f, Note(tune[(i + 5) % 16] + 12), Note(tune[(i + 5) % 16] + 12), 0.05f, 0.006f, 0.3f, 0.3f});
    }
    peak = 0.4f;
  }
}

}  // namespace

const std::vector<std::string>& ClipLibrary::BuiltInNames() {
  static const std::vector<std::string> names = {
      "shot",       "minigun", "shotgun", "allyshot", "hit",   "monster_death", "split",          "wall_hit",
      "wall_break", "prop_break", "pickup", "coin",   "blast", "click",         "win",            "lose",
      "stun",       "low_health", "ambient_battle", "ambient_menu"};
  return names;
}

AudioClipData ClipLibrary::Synthesize(std::string_view name, int rate) {
  AudioClipData d;
  d.name = std::string(name);
  rate = std::clamp(rate, 8000, 192000);
  // The ambient loops hold nothing high: half the rate halves their memory and making time.
  if (name.starts_with("ambient_")) rate = std::max(8000, rate / 2);
  d.sampleRate = rate;
  const auto& builtIns = BuiltInNames();
  if (std::find(builtIns.begin(), builtIns.end(), name) == builtIns.end()) return d;
  Canvas canvas{d.samples, rate};
  Noise n{Seed(name)};
  float peak = 0.8f;
  Synth(name, canvas, n, peak);
  Normalize(d.samples, peak, canvas.wrap);
  if (canvas.wrap) {
    d.bus = AudioBus::Music;
    d.priority = AudioPriority::Music;
  } else if (name == "allyshot") {
    d.priority = AudioPriority::Background;
  } else if (name == "shot" || name == "minigun" || name == "shotgun" || name == "wall_hit") {
    d.priority = AudioPriority::Normal;
  } else {
    d.priority = AudioPriority::Important;  // hits, deaths, coins, buttons, end chords: never lost
  }
  // What repeats fast varies a little each time; tunes and chords stay in tune.
  for (const auto& [clip, variation] : {std::pair{"shot", 0.05f}, {"minigun", 0.06f}, {"shotgun", 0.04f},
                                        {"allyshot", 0.08f}, {"hit", 0.08f}, {"wall_hit", 0.06f},
                                        {"monster_death", 0.05f}, {"split", 0.04f}, {"prop_break", 0.06f}})
    if (name == clip) d.pitchVariation = variation;
  d.ducksMusic = name == "win" || name == "lose";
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
