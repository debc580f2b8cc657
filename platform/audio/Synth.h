#pragma once
// Building blocks for synthesising sound clips in code (no sound files): deterministic noise,
// tones with pitch glides and envelopes, filtered noise bursts, a wind bed for loops, soft
// saturation and normalisation. A game's clip recipes combine them (ClipLibrary::Register).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bl::synth {

inline constexpr float kTau = 6.2831853f;

// A tiny deterministic noise source, so every run synthesises the same samples.
struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (2.f / 16777216.f) - 1.f;
  }
};

// A seed for Noise from a clip's name.
uint32_t Seed(std::string_view name);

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
  size_t Index(float seconds) const;
  float Dt() const { return 1.f / static_cast<float>(rate); }
  // A loop of this many seconds, silent, that later writes wrap around.
  void MakeLoop(float seconds);
};

enum class Wave : uint8_t { Sine, Triangle, Soft };  // Soft: sine with a little second harmonic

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
void Tone(Canvas& c, const ToneSpec& t);

struct NoiseSpec {
  float start = 0, seconds = 0.1f;
  float gain = 0.5f;
  float attack = 0.001f;
  float decay = 0.05f;
  float low0 = 0.5f, low1 = 0.5f;  // one-pole low-pass amount, swept: smaller is duller
  bool highPass = false;           // keep what the low pass takes away: a crack instead of a thump
};
void Burst(Canvas& c, const NoiseSpec& b, Noise& n);

// Noise through a resonant band-pass whose centre glides from f0 to f1 (Hz): the crunch and body
// of an impact in the range a small speaker plays. `q` above 1 rings more narrowly.
struct BandSpec {
  float start = 0, seconds = 0.1f;
  float gain = 0.5f;
  float attack = 0.001f;
  float decay = 0.05f;
  float f0 = 800, f1 = 800;
  float q = 1.5f;
};
void BandBurst(Canvas& c, const BandSpec& b, Noise& n);

// Wind for a loop canvas: noise filtered twice over a noise table as long as the loop, so the
// filters have settled when the second pass starts and its end meets its start; slow swells
// whose periods divide the loop.
void Wind(Canvas& c, float gain, Noise& n);
// The same for a band of the wind a small speaker plays: noise through a resonant band-pass at
// `centreHz`, settled over the loop the same way, swelling `swells` times per loop.
void Gusts(Canvas& c, float gain, float centreHz, float q, int swells, Noise& n);

// Soft saturation of what is already written (tanh with `drive`, level kept): a low thump gains
// the harmonics that let a speaker too small for its fundamental still carry it.
void Saturate(std::vector<float>& s, float drive);

float PeakOf(const std::vector<float>& s);
// Scales to `peak`; a one-shot also gets a short fade at its end so it never stops on a click.
void Normalize(std::vector<float>& s, float peak, bool loop);
// The pitch `semitones` above A4 (440 Hz), in Hz.
float Note(int semitones);

}  // namespace bl::synth
