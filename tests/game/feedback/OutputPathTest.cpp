// What reaches the speaker: the real game headless, its sound mixed by the real mixer and
// captured sample by sample. The saved settings already hold for the first sound; a short
// scripted battle is placed in stereo, sits at the loudness it should, and every volume change
// and the mute glide instead of stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/GameData.h"
#include "game/defenders/PlayerControl.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/ComfortSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/UI_Manager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr int kRate = 44100;

// The device: the mixer, pulled for each frame's worth, and a note of each voice's first gains.
class Speaker final : public bl::AudioOutput {
 public:
  struct Start {
    std::string clip;
    float left, right;
    size_t atSample;  // where in the capture it began
  };
  bl::AudioMixer mixer;
  std::vector<Start> starts;
  std::vector<float> heard;  // interleaved left, right

  bl::VoiceId Play(std::shared_ptr<const bl::AudioClipData> clip, float l, float r, bool loop) override {
    starts.push_back({clip ? clip->name : "", l, r, heard.size() / 2});
    return mixer.Play(std::move(clip), l, r, loop);
  }
  void SetGains(bl::VoiceId v, float l, float r) override { mixer.SetGains(v, l, r); }
  void Stop(bl::VoiceId v) override { mixer.Stop(v); }
  void SetSuspended(bool s) override { mixer.SetSuspended(s); }
  void Listen() {
    const size_t at = heard.size();
    heard.resize(at + 2 * (kRate / 60));
    mixer.Mix(heard.data() + at, kRate / 60);
  }
};

// Integrated loudness after ITU BS.1770: K-weighting at 44.1 kHz, 400 ms blocks every 100 ms,
// the absolute (-70) and relative (-10 LU) gates.
double Lufs(const std::vector<float>& stereo, size_t fromFrame, size_t toFrame) {
  struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      return y;
    }
  };
  std::vector<double> power;  // per frame, both channels summed
  power.reserve(toFrame - fromFrame);
  Biquad shelf[2], high[2];
  for (int c = 0; c < 2; ++c) {  // the standard's filters, designed for 44.1 kHz
    const double pi = 3.14159265358979, fs = kRate;
    {
      const double a = std::pow(10, 3.999843853973347 / 40), w = 2 * pi * 1681.974450955533 / fs;
      const double alpha = std::sin(w) / (2 * 0.7071752369554196), cw = std::cos(w), sa = 2 * std::sqrt(a) * alpha;
      const double a0 = (a + 1) - (a - 1) * cw + sa;
      shelf[c] = {a * ((a + 1) + (a - 1) * cw + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
                  a * ((a + 1) + (a - 1) * cw - sa) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
                  ((a + 1) - (a - 1) * cw - sa) / a0};
    }
    {
      const double w = 2 * pi * 38.13547087602444 / fs, alpha = std::sin(w) / (2 * 0.5003270373238773), cw = std::cos(w);
      const double a0 = 1 + alpha;
      high[c] = {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
    }
  }
  for (size_t f = fromFrame; f < toFrame; ++f) {
    double p = 0;
    for (int c = 0; c < 2; ++c) {
      const double y = high[c].Run(shelf[c].Run(stereo[2 * f + static_cast<size_t>(c)]));
      p += y * y;
    }
    power.push_back(p);
  }
  const size_t block = kRate * 4 / 10, hop = kRate / 10;
  std::vector<double> blocks;
  for (size_t at = 0; at + block <= power.size(); at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += power[i];
    blocks.push_back(sum / static_cast<double>(block));
  }
  auto gated = [&](double threshold) {
    double sum = 0;
    int n = 0;
    for (double b : blocks)
      if (-0.691 + 10 * std::log10(b + 1e-20) > threshold) sum += b, ++n;
    return n ? sum / n : 1e-20;
  };
  const double relative = -0.691 + 10 * std::log10(gated(-70)) - 10;
  return -0.691 + 10 * std::log10(gated(relative));
}

class OutputPathTest : public bl::test::EngineTest {
 protected:
  ~OutputPathTest() override { bl::AudioSystem::Get().SetOutput(nullptr); }
  // The game as it starts: the save (with whatever the test stored), the data, the menu.
  void StartGame() {
    engine->Seed(11);
    engine->System<GameServices>();
    bl::AudioSystem::Get().SetOutput(speaker.get());  // the device is there before the menu is
    const content::GameData data = content::LoadGameData(*engine);
    ASSERT_TRUE(data.ok()) << data.Message();
    content::RegisterMenuScene(*engine, data);
    ASSERT_TRUE(engine->LoadScene(content::kMenuScene, false));
  }
  bl::KeyValueStore& Store() { return GameServices::Get().saveStore; }
  void Heard(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      speaker->Listen();
    }
  }
  void ToBattle() {
    ASSERT_TRUE(FramesUntil([] { return UI_Manager::instance && UI_Manager::instance->LevelLoad(); }, 60));
    Heard(30);  // the menu, heard for half a second
    menuStarts = speaker->starts.size();
    UI_Manager::instance->StartGame();
    for (int i = 0; i < 600 && !(GameManager::instance && GameManager::instance->GameStarted); ++i) Heard(1);
    ASSERT_TRUE(GameManager::instance && GameManager::instance->GameStarted);
    PlayerControl::instance->maxInvinsibleTime = 1e6f;  // the scripted battle runs its full length
  }
  // A fresh engine and device, as at a new launch.
  void Relaunch() {
    bl::AudioSystem::Get().SetOutput(nullptr);
    engine.reset();
    engine = std::make_unique<bl::Engine>();
    speaker = std::make_unique<Speaker>();
  }
  std::unique_ptr<Speaker> speaker = std::make_unique<Speaker>();
  size_t menuStarts = 0;  // the sounds started while only the menu showed
};

TEST_F(OutputPathTest, TheSavedSettingsAlreadyHoldForTheFirstSound) {
  struct Case {
    const char* what;
    bool muted;
    float music;
  };
  const Case cases[] = {{"muted", true, 0.8f}, {"music turned down", false, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Relaunch();
    engine->System<GameServices>();
    Store().SetBool(SaveOrLoadManager::Key("SOUND_MUTE_TAG"), c.muted);
    Store().SetFloat(ComfortSettings::kMusicVolumeKey, c.music);
    StartGame();
    EXPECT_TRUE(speaker->starts.empty()) << "nothing sounds before the first frame has applied the settings";
    Heard(6);
    ASSERT_FALSE(speaker->starts.empty());
    const Speaker::Start& first = speaker->starts.front();
    EXPECT_EQ(first.clip, "ambient_menu");
    const float expected = c.muted ? 0.f : c.music;
    EXPECT_FLOAT_EQ(first.left, expected) << "the loop's first gain is the saved one";
    EXPECT_FLOAT_EQ(first.right, expected);
    float peak = 0;
    for (float v : speaker->heard) peak = std::max(peak, std::abs(v));
    if (c.muted) EXPECT_EQ(peak, 0.f) << "not a sample of music while muted";
    else EXPECT_GT(peak, 0.f);
  }
}

TEST_F(OutputPathTest, AScriptedBattleIsPlacedInStereoAtItsLoudnessAndEveryChangeGlides) {
  StartGame();
  ToBattle();
  const size_t battleFrom = speaker->heard.size() / 2;
  ASSERT_GT(menuStarts, 0u);
  for (size_t i = 0; i < menuStarts; ++i)
    EXPECT_EQ(speaker->starts[i].left, speaker->starts[i].right) << speaker->starts[i].clip << ": the menu's sounds are centred";
  Heard(60 * 10);
  const size_t battleTo = speaker->heard.size() / 2;

  // Placed: left and right differ, by sounds on both sides of the screen.
  double side = 0, mid = 0;
  int leftLouder = 0, rightLouder = 0;
  for (size_t f = battleFrom; f < battleTo; f += kRate / 20) {  // 50 ms pieces
    double l = 0, r = 0;
    for (size_t i = f; i < std::min(battleTo, f + kRate / 20); ++i) {
      const double a = speaker->heard[2 * i], b = speaker->heard[2 * i + 1];
      l += a * a, r += b * b;
      side += (a - b) * (a - b) / 4, mid += (a + b) * (a + b) / 4;
    }
    leftLouder += l > 1.5 * r;
    rightLouder += r > 1.5 * l;
  }
  EXPECT_GT(side / (side + mid), 0.003) << "the battle is not mono";
  EXPECT_GT(leftLouder, 0) << "something was heard on the left";
  EXPECT_GT(rightLouder, 0) << "and something on the right";
  bool pannedStart = false;
  for (const Speaker::Start& s : speaker->starts)
    if (s.atSample >= battleFrom && std::abs(s.left - s.right) > 0.05f) pannedStart = true;
  EXPECT_TRUE(pannedStart) << "battle sounds start panned by their place";

  // At its loudness, under the ceiling.
  const double lufs = Lufs(speaker->heard, battleFrom, battleTo);
  EXPECT_GT(lufs, -19.0);
  EXPECT_LT(lufs, -12.0);
  float peak = 0;
  for (size_t i = 2 * battleFrom; i < 2 * battleTo; ++i) peak = std::max(peak, std::abs(speaker->heard[i]));
  EXPECT_LE(peak, speaker->mixer.settings().limiterCeiling + 1e-6f);

  // Mono: left equals right once the switch's glide is over.
  ComfortSettings::Get().mono = true;
  ComfortSettings::Get().Commit();
  Heard(60);
  const size_t monoFrom = speaker->heard.size() / 2;
  Heard(60 * 2);
  for (size_t f = monoFrom; f < speaker->heard.size() / 2; ++f)
    ASSERT_EQ(speaker->heard[2 * f], speaker->heard[2 * f + 1]) << "mono at frame " << f;
}

// Two runs of the same battle, one with a change: the first sample where they part is where the
// change starts, and the difference grows over milliseconds instead of jumping there.
TEST_F(OutputPathTest, MuteAndVolumeChangesGlideIntoTheBattlesSound) {
  struct Change {
    const char* what;
    void (*make)();
  };
  const Change changes[] = {
      {"the mute switch", [] { SoundManager::ChangeActiveState(); }},
      {"the music slider", [] {
         ComfortSettings::Get().musicVolume = 0.1f;
         ComfortSettings::Get().Commit();
       }},
      {"the effects slider", [] {
         ComfortSettings::Get().effectsVolume = 0.2f;
         ComfortSettings::Get().Commit();
       }},
  };
  auto run = [&](void (*make)()) {
    Relaunch();
    StartGame();
    ToBattle();
    Heard(60 * 3);
    SoundManager::PlayByName("blast");  // a long sound on the effects bus, sounding at the change
    Heard(10);
    const size_t at = speaker->heard.size() / 2;
    if (make) make();
    Heard(20);
    return at;
  };
  const size_t at = run(nullptr);
  const std::vector<float> steady = speaker->heard;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run(c.make), at);
    const std::vector<float>& changed = speaker->heard;
    ASSERT_EQ(changed.size(), steady.size());
    size_t first = changed.size();
    for (size_t i = 0; i < changed.size() && first == changed.size(); ++i)
      if (changed[i] != steady[i]) first = i;
    ASSERT_GE(first / 2, at) << "the runs are the same battle up to the change";
    ASSERT_LT(first, changed.size()) << "the change was heard";
    // The difference in its first millisecond against what it is once the glide is done.
    auto largest = [&](size_t from, size_t to) {
      float m = 0;
      for (size_t i = from; i < std::min(to, changed.size()); ++i) m = std::max(m, std::abs(changed[i] - steady[i]));
      return m;
    };
    const size_t start = first - first % 2;
    const float early = largest(start, start + 2 * kRate / 1000);
    const float later = largest(start + 2 * kRate / 50, start + 2 * kRate / 10);
    ASSERT_GT(later, 0.f);
    EXPECT_LT(early, 0.35f * later) << "a step: the first millisecond already holds most of the change";
  }
}

}  // namespace
