#include "content/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Synth.h"

namespace content {

namespace {

using namespace bl::synth;

void Synth(std::string_view name, Canvas& c, Noise& n, float& peak) {
  // Below about 300 Hz a phone's speaker plays next to nothing: every thump also carries a body
  // in the mid range (band-passed noise, harmonics, saturation) so it keeps its weight there.
  if (name == "shot") {
    Burst(c, {0, 0.06f, 0.7f, 0.0005f, 0.012f, 0.9f, 0.9f, true}, n);
    Burst(c, {0, 0.2f, 0.9f, 0.001f, 0.045f, 0.35f, 0.12f}, n);
    Tone(c, {0, 0.18f, 170, 60, 0.55f, 0.002f, 0.05f});
    BandBurst(c, {0, 0.12f, 0.45f, 0.001f, 0.03f, 1100, 550, 1.2f}, n);  // the crack's body
    Tone(c, {0, 0.1f, 510, 240, 0.2f, 0.001f, 0.03f, 0, 0, 0, Wave::Triangle});
  } else if (name == "minigun") {
    Burst(c, {0, 0.04f, 0.6f, 0.0005f, 0.008f, 0.95f, 0.95f, true}, n);
    Burst(c, {0, 0.08f, 0.7f, 0.001f, 0.018f, 0.5f, 0.25f}, n);
    Tone(c, {0, 0.08f, 320, 170, 0.45f, 0.001f, 0.02f});
    peak = 0.7f;
  } else if (name == "shotgun") {
    Burst(c, {0, 0.08f, 0.6f, 0.0005f, 0.02f, 0.85f, 0.85f, true}, n);
    Burst(c, {0, 0.45f, 0.8f, 0.002f, 0.11f, 0.3f, 0.06f}, n);
    Tone(c, {0, 0.4f, 110, 38, 0.55f, 0.003f, 0.12f});
    BandBurst(c, {0, 0.35f, 0.9f, 0.002f, 0.08f, 800, 320, 1.f}, n);  // the boom a phone can play
    Tone(c, {0, 0.3f, 330, 120, 0.3f, 0.002f, 0.08f, 0, 0, 0, Wave::Triangle});
    Burst(c, {0.09f, 0.2f, 0.25f, 0.01f, 0.05f, 0.6f, 0.3f}, n);  // the pellets' rattle
    Saturate(c.s, 1.8f);
  } else if (name == "allyshot") {
    Burst(c, {0, 0.14f, 0.8f, 0.001f, 0.025f, 0.25f, 0.1f}, n);
    Tone(c, {0, 0.12f, 210, 100, 0.4f, 0.002f, 0.03f});
    BandBurst(c, {0, 0.1f, 0.45f, 0.001f, 0.022f, 1400, 800, 1.3f}, n);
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
    Tone(c, {0, 0.32f, 180, 420, 0.25f, 0.005f, 0.15f, 0.05f, 9, 0.04f, Wave::Soft});
    Tone(c, {0, 0.32f, 180, 300, 0.25f, 0.005f, 0.15f, 0.05f, 9, 0.04f, Wave::Soft});
    // The same wobble an octave up, and a wet squelch: a splitting body a small speaker carries.
    Tone(c, {0, 0.3f, 360, 840, 0.4f, 0.005f, 0.12f, 0.05f, 9, 0.04f, Wave::Triangle});
    BandBurst(c, {0, 0.16f, 0.5f, 0.002f, 0.05f, 1300, 600, 3.f}, n);
    Burst(c, {0, 0.08f, 0.35f, 0.001f, 0.02f, 0.4f, 0.2f}, n);
  } else if (name == "wall_hit") {
    Burst(c, {0, 0.16f, 0.4f, 0.001f, 0.035f, 0.12f, 0.05f}, n);
    Tone(c, {0, 0.14f, 120, 75, 0.3f, 0.002f, 0.04f});
    // A knock on stone: a ringing band and a hollow tone over the thump.
    BandBurst(c, {0, 0.14f, 1.f, 0.001f, 0.035f, 950, 650, 2.5f}, n);
    Tone(c, {0, 0.12f, 360, 230, 0.35f, 0.001f, 0.035f, 0, 0, 0, Wave::Triangle});
    Burst(c, {0, 0.02f, 0.2f, 0.0005f, 0.004f, 0.7f, 0.7f, true}, n);
    Saturate(c.s, 2.f);
    peak = 0.7f;
  } else if (name == "wall_break") {
    Tone(c, {0, 0.6f, 80, 32, 0.35f, 0.004f, 0.2f});
    Tone(c, {0, 0.4f, 240, 96, 0.25f, 0.004f, 0.12f, 0, 0, 0, Wave::Triangle});
    Burst(c, {0, 0.8f, 0.35f, 0.003f, 0.25f, 0.2f, 0.05f}, n);
    BandBurst(c, {0, 0.7f, 1.f, 0.003f, 0.2f, 1100, 380, 0.9f}, n);  // the crumble
    for (int i = 0; i < 7; ++i) {  // falling stones, each a small knock
      const float at = 0.08f + 0.09f * static_cast<float>(i) + 0.02f * n.Next();
      const float fade = 1.f - 0.1f * static_cast<float>(i);
      Burst(c, {at, 0.05f, 0.3f * fade, 0.0005f, 0.012f, 0.5f, 0.3f}, n);
      BandBurst(c, {at, 0.06f, 0.45f * fade, 0.0005f, 0.015f, 1600.f + 150.f * n.Next(), 1300, 3.f}, n);
    }
    Saturate(c.s, 1.8f);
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
  } else if (name == "coin_drop") {
    // A kill's coins: two quick clinks, bright and short, so that many in a row sparkle.
    Tone(c, {0, 0.12f, 1568, 1568, 0.5f, 0.001f, 0.05f, 0.03f});
    Tone(c, {0, 0.12f, 3920, 3920, 0.12f, 0.001f, 0.025f, 0.03f});
    Tone(c, {0.05f, 0.16f, 2093, 2093, 0.55f, 0.001f, 0.06f, 0.05f});
    Tone(c, {0.05f, 0.16f, 5232, 5232, 0.1f, 0.001f, 0.03f, 0.05f});
    peak = 0.6f;
  } else if (name == "coin_tick") {
    // One step of the end page's count: a tiny tick of a coin on a pile.
    Tone(c, {0, 0.045f, 2637, 2637, 0.6f, 0.0008f, 0.015f});
    Tone(c, {0, 0.035f, 3951, 3951, 0.25f, 0.0008f, 0.01f});
    BandBurst(c, {0, 0.01f, 0.2f, 0.0003f, 0.003f, 3000, 3000, 2.f}, n);
    peak = 0.5f;
  } else if (name == "blast") {
    Burst(c, {0, 1.1f, 0.7f, 0.01f, 0.3f, 0.5f, 0.03f}, n);  // a whoosh closing to a rumble
    Tone(c, {0, 0.9f, 95, 28, 0.6f, 0.005f, 0.3f, 0.2f});
    Tone(c, {0, 0.7f, 285, 84, 0.3f, 0.005f, 0.2f, 0.15f, 0, 0, Wave::Triangle});
    BandBurst(c, {0, 0.9f, 0.9f, 0.008f, 0.25f, 1600, 260, 0.8f}, n);  // the rush of air, falling
    Burst(c, {0, 0.05f, 0.5f, 0.0005f, 0.01f, 0.9f, 0.9f, true}, n);
    Saturate(c.s, 1.6f);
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
    // battle without sounding like a hit. Each thump also knocks in the mid range, for a phone.
    for (int i = 0; i < 2; ++i) {
      const float at = 0.24f * static_cast<float>(i);
      Tone(c, {at, 0.22f, 92, 58, i == 0 ? 0.35f : 0.28f, 0.004f, 0.12f, 0.06f, 0, 0, Wave::Soft});
      Tone(c, {at, 0.16f, 368, 232, i == 0 ? 0.6f : 0.45f, 0.004f, 0.07f, 0.05f, 0, 0, Wave::Triangle});
      BandBurst(c, {at, 0.08f, i == 0 ? 0.8f : 0.6f, 0.002f, 0.025f, 800, 500, 2.f}, n);
    }
    Tone(c, {0, 0.12f, 880, 880, 0.18f, 0.003f, 0.06f, 0.04f, 0, 0, Wave::Triangle});
    Saturate(c.s, 1.5f);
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
    Wind(c, 0.3f, n);
    // The wind's hiss and howl where a phone plays them: two bands that gust on their own.
    Gusts(c, 0.4f, 650, 1.4f, 4, n);
    Gusts(c, 0.12f, 1700, 1.8f, 2, n);
    const size_t count = c.s.size();
    for (size_t i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) * c.Dt();
      const float breathe = 0.75f + 0.25f * std::sin(kTau * t / seconds);
      // The drone with overtones a small speaker plays (each a whole number of cycles per loop).
      c.s[i] += breathe * (0.08f * std::sin(kTau * 55.f * t) + 0.04f * std::sin(kTau * 82.5f * t) +
                           0.03f * std::sin(kTau * 110.25f * t) + 0.03f * std::sin(kTau * 220.f * t) +
                           0.02f * std::sin(kTau * 330.f * t) + 0.01f * std::sin(kTau * 441.f * t));
    }
    for (int beat = 0; beat < 4; ++beat)
      for (float off : {0.f, 0.28f}) {
        const float at = 2.f * static_cast<float>(beat) + off;
        Tone(c, {at, 0.5f, 70, 48, off > 0 ? 0.12f : 0.16f, 0.01f, 0.12f});
        BandBurst(c, {at, 0.12f, off > 0 ? 0.18f : 0.25f, 0.004f, 0.04f, 420, 300, 2.f}, n);  // the beat's knock
      }
    peak = 0.45f;  // a bed under the battle, never over it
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
    for (int b = 0; b < 4; ++b)  // the chords an octave up, soft: the pad still there on a phone
      for (int st : chords[b])
        Tone(c, {bar * static_cast<float>(b), bar + 1.5f, Note(st + 12), Note(st + 12), 0.035f, 1.2f, 6.f, 2.f, 0, 0, Wave::Triangle});
    const int tune[] = {3, 7, 10, 7, 12, 10, 7, 5, 0, 3, 5, 3, -2, 0, 2, 5};  // one note per half second, some rests
    for (int i = 0; i < 16; ++i) {
      if (i % 4 == 3) continue;
      Tone(c, {static_cast<float>(i), 0.9f, Note(tune[i]), Note(tune[i]), 0.16f, 0.006f, 0.35f, 0.3f, 0, 0, Wave::Soft});
      Tone(c, {static_cast<float>(i) + 0.5f, 0.8f, Note(tune[(i + 5) % 16] + 12), Note(tune[(i + 5) % 16] + 12), 0.05f, 0.006f, 0.3f, 0.3f});
    }
    peak = 0.8f;  // as loud as the battle: the menu is no quieter a place to be
  }
}

// How each clip takes part in the mix.
struct ClipRole {
  std::string_view name;
  bl::AudioBus bus = bl::AudioBus::Effects;
  uint8_t priority = bl::AudioPriority::Important;  // hits, deaths, coins, buttons, end chords: never lost
  float pitchVariation = 0;  // what repeats fast varies a little each time; tunes and chords stay in tune
  bool ducksMusic = false;
  float mergeSeconds = 0;  // 0: the mixer's own window
};
constexpr uint8_t kNormal = bl::AudioPriority::Normal;
const ClipRole kRoles[] = {
    {"shot", bl::AudioBus::Effects, kNormal, 0.05f},
    {"minigun", bl::AudioBus::Effects, kNormal, 0.06f},
    {"shotgun", bl::AudioBus::Effects, kNormal, 0.04f},
    {"allyshot", bl::AudioBus::Effects, bl::AudioPriority::Background, 0.08f},
    {"hit", bl::AudioBus::Effects, bl::AudioPriority::Important, 0.08f},
    {"monster_death", bl::AudioBus::Effects, bl::AudioPriority::Important, 0.05f},
    {"split", bl::AudioBus::Effects, bl::AudioPriority::Important, 0.04f},
    {"wall_hit", bl::AudioBus::Effects, kNormal, 0.06f},
    {"wall_break"},
    {"prop_break", bl::AudioBus::Effects, bl::AudioPriority::Important, 0.06f},
    {"pickup"},
    {"coin"},
    // Coins land in bunches (a splitter's children die together): one ring for all of them.
    {"coin_drop", bl::AudioBus::Effects, bl::AudioPriority::Important, 0.03f, false, 0.1f},
    {"coin_tick", bl::AudioBus::Effects, bl::AudioPriority::Important, 0.02f, false, 0.03f},
    {"blast"},
    {"click"},
    {"win", bl::AudioBus::Effects, bl::AudioPriority::Important, 0, true},
    {"lose", bl::AudioBus::Effects, bl::AudioPriority::Important, 0, true},
    {"stun"},
    {"low_health"},
    {"ambient_battle", bl::AudioBus::Music, bl::AudioPriority::Music},
    {"ambient_menu", bl::AudioBus::Music, bl::AudioPriority::Music},
};

bl::AudioClipData Make(const ClipRole& role, int rate) {
  bl::AudioClipData d;
  // The ambient loops hold nothing high: half the rate halves their memory and making time.
  if (role.bus == bl::AudioBus::Music) rate = std::max(8000, rate / 2);
  d.sampleRate = rate;
  Canvas canvas{d.samples, rate};
  Noise n{Seed(role.name)};
  float peak = 0.8f;
  Synth(role.name, canvas, n, peak);
  Normalize(d.samples, peak, canvas.wrap);
  d.bus = role.bus;
  d.priority = role.priority;
  d.pitchVariation = role.pitchVariation;
  d.ducksMusic = role.ducksMusic;
  d.mergeSeconds = role.mergeSeconds;
  return d;
}

}  // namespace

const std::vector<std::string_view>& SoundClipNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const ClipRole& r : kRoles) out.push_back(r.name);
    return out;
  }();
  return names;
}

void RegisterSoundClips() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const ClipRole& role : kRoles)
      bl::ClipLibrary::Register(std::string(role.name), [&role](int rate) { return Make(role, rate); });
  });
}

}  // namespace content
