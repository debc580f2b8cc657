// The sound mixer's cost per 10 ms device buffer, and the one-off cost of synthesising the clips.
//
//   audio_bench --wav=battle.wav   also writes one mixed second of a busy battle (16-bit stereo)
//                                  and prints its peak, RMS and the mixer's counters.
//   audio_bench --clips=DIR        writes every clip of the game to DIR/<name>.wav (mono) and prints
//                                  its length, peak, RMS and zero-crossing pitch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "content/SoundClips.h"
#include "platform/audio/ClipLibrary.h"

namespace {

constexpr int kRate = 44100;
// Sample frames per buffer, 44100 / 100 = 441; the stereo buffers below hold twice that, 882
// floats.
constexpr int kTenMs = kRate / 100;

using ClipPtr = std::shared_ptr<const bl::AudioClipData>;

ClipPtr Clip(const char* name) {
  content::RegisterSoundClips();
  static std::vector<std::pair<std::string, ClipPtr>> made;
  for (const auto& [n, c] : made)
    if (n == name) return c;
  made.emplace_back(name, std::make_shared<const bl::AudioClipData>(bl::ClipLibrary::Synthesize(name, kRate)));
  return made.back().second;
}

// A busy battle, 10 ms at a time: the ambient loop, the gunner's minigun, wall and field allies,
// hits, and now and then a death, a split, a wall hit and a coin.
struct Battle {
  bl::AudioMixer mixer;
  // Buffers mixed so far; this is the battle's only clock.
  int buffer = 0;

  Battle() { mixer.Play(Clip("ambient_battle"), 0.8f, 0.8f, true); }

  // Starts the sounds due at this buffer's time, then mixes them; `out` must hold kTenMs * 2
  // floats.
  void Step(float* out) {
    const int ms = buffer * 10;
    // True when ms + phase is a multiple of the period: every(100, 40) fires at 60, 160, 260 ms.
    // Time moves in steps of 10, so periods and phases must be multiples of 10 or beats are
    // missed.
    auto every = [ms](int period, int phase = 0) { return (ms + phase) % period == 0; };
    if (every(80)) mixer.Play(Clip("minigun"), 1.f, 0.95f, false);
    // The 130 ms phases keep the six allies from firing together: ally 0 fires at 0 ms, ally 1 at
    // 770, ally 5 at 250.
    for (int ally = 0; ally < 6; ++ally)
      if (every(900, ally * 130)) mixer.Play(Clip("allyshot"), 0.4f + 0.1f * static_cast<float>(ally % 3), 0.5f, false);
    if (every(100, 40)) mixer.Play(Clip("hit"), 0.9f, 0.9f, false);
    if (every(500, 250)) mixer.Play(Clip("monster_death"), 0.9f, 0.9f, false);
    if (every(1000, 620)) mixer.Play(Clip("split"), 0.9f, 0.9f, false);
    if (every(700, 300)) mixer.Play(Clip("wall_hit"), 0.8f, 0.8f, false);
    if (every(1000, 800)) mixer.Play(Clip("coin"), 1.f, 1.f, false);
    mixer.Mix(out, kTenMs);
    ++buffer;
  }
};

void BM_MixTenMsOfABusyBattle(benchmark::State& state) {
  Battle battle;
  std::vector<float> out(kTenMs * 2);
  // These 100 steps cover 0 to 990 ms, in which each sound of Step starts at least once, so no
  // clip is synthesised inside the timed loop.
  for (int i = 0; i < 100; ++i) battle.Step(out.data());  // warm: voices in flight
  for (auto _ : state) {
    battle.Step(out.data());
    benchmark::DoNotOptimize(out.data());
  }
  // Read once after the loop, so it describes the last buffer and is no average.
  state.counters["voices"] = battle.mixer.sounding();
}
BENCHMARK(BM_MixTenMsOfABusyBattle)->Unit(benchmark::kMicrosecond);

// Every voice busy with a looping shot: the worst a buffer can cost.
void BM_MixTenMsWithVoices(benchmark::State& state) {
  bl::MixerSettings settings;
  settings.voices = static_cast<int>(state.range(0));
  bl::AudioMixer mixer(settings);
  // Even voices loop the shotgun and odd ones the shot, so the one-voice run measures the shotgun
  // alone.
  for (int i = 0; i < settings.voices; ++i) {
    bl::AudioClipData d = bl::ClipLibrary::Synthesize(i % 2 ? "shot" : "shotgun", kRate);
    d.name += std::to_string(i);  // separate clips: nothing merges
    mixer.Play(std::make_shared<const bl::AudioClipData>(std::move(d)), 0.5f, 0.5f, true);
  }
  std::vector<float> out(kTenMs * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), kTenMs);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixTenMsWithVoices)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseEveryClip(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& name : (content::RegisterSoundClips(), bl::ClipLibrary::RecipeNames()))
      benchmark::DoNotOptimize(bl::ClipLibrary::Synthesize(name, kRate).samples.data());
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond)->Iterations(3);

// WAV stores numbers low byte first; writing byte by byte keeps that order on any host.
void Put16(std::ofstream& f, uint16_t v) { f.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v & 0xffff));
  Put16(f, static_cast<uint16_t>(v >> 16));
}

// Writes a 44-byte header and then the samples as 16-bit PCM; several channels must already be
// interleaved.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot write '%s'\n", path.c_str());
    return false;
  }
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  const auto ch = static_cast<uint16_t>(channels);
  f.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data header make 36.
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, ch);
  Put32(f, static_cast<uint32_t>(rate));
  // Bytes per second: 44100 * 2 * 2 = 176400 for the stereo battle.
  Put32(f, static_cast<uint32_t>(rate * 2 * channels));
  Put16(f, static_cast<uint16_t>(2 * ch));
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
  // Clamping comes first, since a sample of 1.2 would scale to 39320 and not fit 16 bits; full
  // scale becomes 32767 or -32767.
  for (float v : samples)
    Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f))));
  return static_cast<bool>(f);
}

bool WriteClips(const std::string& dir) {
  for (const std::string& name : (content::RegisterSoundClips(), bl::ClipLibrary::RecipeNames())) {
    const ClipPtr clip = Clip(name.c_str());
    const std::vector<float>& s = clip->samples;
    if (!WriteWav(dir + "/" + name + ".wav", s, 1, clip->sampleRate)) return false;
    float peak = 0;
    double square = 0;
    int crossings = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(s[i]));
      square += static_cast<double>(s[i]) * s[i];
      crossings += i > 0 && (s[i - 1] < 0) != (s[i] < 0);
    }
    const double seconds = static_cast<double>(s.size()) / clip->sampleRate;
    std::printf("%-15s %6.3f s  peak %.2f  RMS %.3f  ~%5.0f Hz\n", name.c_str(), seconds, peak,
                std::sqrt(square / static_cast<double>(s.size())), crossings / 2.0 / seconds);
  }
  return true;
}

// Starts from a fresh Battle, so the second includes the opening, when only a few sounds overlap.
bool WriteBattleSecond(const char* path) {
  Battle battle;
  std::vector<float> second;
  std::vector<float> part(kTenMs * 2);
  // Starts at 1 and keeps the smallest gain seen at the end of a buffer.
  float lowestGain = 1;
  for (int i = 0; i < 100; ++i) {
    battle.Step(part.data());
    second.insert(second.end(), part.begin(), part.end());
    lowestGain = std::min(lowestGain, battle.mixer.limiterGain());
  }
  if (!WriteWav(path, second, 2, kRate)) return false;
  float peak = 0;
  double square = 0;
  // Counts left and right samples separately, out of 88200 in the second.
  int clipped = 0;
  for (float v : second) {
    peak = std::max(peak, std::abs(v));
    square += static_cast<double>(v) * v;
    clipped += std::abs(v) >= 1.f;
  }
  // RMS over both channels together; the 1e-9 floors in the report keep log10 away from zero, so
  // silence prints as -180 dBFS.
  const double rms = std::sqrt(square / static_cast<double>(second.size()));
  const bl::AudioMixer::Counters c = battle.mixer.counters();
  std::printf("wrote %s: 1 s, peak %.3f (%.1f dBFS), RMS %.3f (%.1f dBFS), samples at full scale %d, "
              "lowest limiter gain %.2f; voices played %llu, merged %llu, taken over %llu, dropped %llu\n",
              path, peak, 20 * std::log10(std::max(peak, 1e-9f)), rms, 20 * std::log10(std::max(rms, 1e-9)), clipped,
              lowestGain, static_cast<unsigned long long>(c.played), static_cast<unsigned long long>(c.merged),
              static_cast<unsigned long long>(c.stolen), static_cast<unsigned long long>(c.dropped));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Collects the arguments meant for the benchmark library. The two options handled here are left
  // out, because ReportUnrecognizedArguments would reject them; argv[0] passes through and stays
  // first.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    // The 8 is the length of the prefix, so argv[i] + 8 is the directory. Files are written as the
    // options are met, and the benchmarks still run afterwards.
    if (std::strncmp(argv[i], "--clips=", 8) == 0) {
      if (!WriteClips(argv[i] + 8)) return 1;
      continue;
    }
    if (std::strncmp(argv[i], "--wav=", 6) == 0) {
      if (!WriteBattleSecond(argv[i] + 6)) return 1;
      continue;
    }
    rest.push_back(argv[i]);
  }
  // Initialize takes its own flags out and lowers the count, so whatever remains besides the
  // program name is unknown and ends the run with 1.
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
