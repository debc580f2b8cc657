#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace bl::synth {

namespace {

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

}  // namespace

uint32_t Seed(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h | 1u;
}

size_t Canvas::Index(float seconds) const {
  return static_cast<size_t>(std::max(0.f, seconds) * static_cast<float>(rate));
}

void Canvas::MakeLoop(float seconds) {
  s.assign(Index(seconds), 0.f);
  wrap = true;
}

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

void BandBurst(Canvas& c, const BandSpec& b, Noise& n) {
  const size_t first = c.Index(b.start), count = c.Index(b.seconds);
  if (count == 0 || b.f0 <= 0 || b.f1 <= 0) return;
  const float rate = static_cast<float>(c.rate);
  const float damp = 1.f / std::max(0.5f, b.q);
  const double glide = std::pow(static_cast<double>(b.f1) / b.f0, 1.0 / static_cast<double>(count));
  double f = b.f0;
  float low = 0, band = 0;
  // A band-pass's output is quieter than its input by about its bandwidth: make up for it.
  const float makeUp = 2.f * std::sqrt(std::max(0.5f, b.q));
  for (size_t i = 0; i < count; ++i) {
    const float time = static_cast<float>(i) * c.Dt();
    const float k = 2.f * std::sin(kTau * 0.5f * std::min(static_cast<float>(f), rate / 6.f) / rate);
    const float x = n.Next();
    low += k * band;
    const float high = x - low - damp * band;
    band += k * high;
    const float env = std::min(1.f, time / b.attack) * std::exp(-time / b.decay) *
                      std::min(1.f, (b.seconds - time) / 0.003f);
    c.At(first + i) += b.gain * makeUp * env * band * k;
    f *= glide;
  }
}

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

void Gusts(Canvas& c, float gain, float centreHz, float q, int swells, Noise& n) {
  const size_t count = c.s.size();
  if (count == 0 || centreHz <= 0) return;
  std::vector<float> table(count);
  for (float& v : table) v = n.Next();
  const float rate = static_cast<float>(c.rate);
  const float k = 2.f * std::sin(kTau * 0.5f * std::min(centreHz, rate / 6.f) / rate);
  const float damp = 1.f / std::max(0.5f, q);
  const float makeUp = 2.f * std::sqrt(std::max(0.5f, q));
  const float seconds = static_cast<float>(count) * c.Dt();
  float low = 0, band = 0, swell = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < count; ++i) {
      if (i % 64 == 0) {
        const float time = static_cast<float>(i) * c.Dt();
        const float turn = kTau * time * static_cast<float>(std::max(1, swells)) / seconds;
        swell = 0.6f + 0.25f * std::sin(turn) + 0.15f * std::sin(3.f * turn + 1.f);  // whole periods: the seam holds
      }
      low += k * band;
      const float high = table[i] - low - damp * band;
      band += k * high;
      if (pass == 1) c.s[i] += gain * makeUp * swell * band * k;
    }
}

void Saturate(std::vector<float>& s, float drive) {
  const float peak = PeakOf(s);
  if (peak <= 0 || drive <= 0) return;
  const float scale = peak / std::tanh(drive);
  for (float& v : s) v = scale * std::tanh(drive * v / peak);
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
  const size_t fade = std::min<size_t>(s.size(), 64);
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

float Note(int semitones) { return 440.f * std::pow(2.f, static_cast<float>(semitones) / 12.f); }

}  // namespace bl::synth
