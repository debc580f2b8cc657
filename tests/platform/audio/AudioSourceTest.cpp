// Audio sources: their end after the clip length of scaled time, positional gains, the output.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Remembers what the audio engine asked of the device.
class RecordingOutput final : public AudioOutput {
 public:
  // A record of one Play call. SetGains overwrites left and right and Stop only sets the flag;
  // entries are not erased, so a test can still read a voice after its end.
  struct Voice {
    std::string clip;
    float left, right;
    bool loop;
    bool stopped = false;
  };
  std::map<VoiceId, Voice> voices;
  // Counts SetGains calls only. The gains handed to Play are not included, so a test can compare
  // the count before and after some frames.
  int gainUpdates = 0;
  // Ids start at 1 because next_ is raised before use. The tests lean on this: voices.at(1) is the
  // first sound started on this output, voices.at(2) the second.
  VoiceId Play(std::shared_ptr<const AudioClipData> clip, float l, float r, bool loop) override {
    voices[++next_] = {clip ? clip->name : "", l, r, loop};
    return next_;
  }
  void SetGains(VoiceId v, float l, float r) override {
    ++gainUpdates;
    voices[v].left = l;
    voices[v].right = r;
  }
  void Stop(VoiceId v) override {
    // Without the count check, operator[] would add an entry for an unknown id, and the tests that
    // look at the number of voices would see a sound that was not played.
    if (voices.count(v)) voices[v].stopped = true;
  }
  void SetSuspended(bool) override {}
  int Sounding() const {
    int n = 0;
    for (const auto& [id, v] : voices) n += !v.stopped;
    return n;
  }

 private:
  VoiceId next_ = 0;
};

// At 1000 samples a second, one sample is a millisecond: Clip(0.5f) holds 500. Silence is enough,
// as the tests look at time and gains and not at the sound itself.
AudioClipPtr Clip(float seconds, const std::string& name = "tone") {
  AudioClipData d;
  d.name = name;
  d.sampleRate = 1000;
  d.samples.assign(static_cast<size_t>(seconds * 1000), 0.f);
  return AudioClip::Make(std::move(d));
}

class AudioSourceTest : public test::EngineTest {
 protected:
  AudioSourceTest() : scene(&MakeScene()) { AudioSystem::Get().SetOutput(&out); }
  ~AudioSourceTest() override { AudioSystem::Get().SetOutput(nullptr); }
  AudioSource& Source(const Vec3& at, AudioClipPtr clip) {
    GameObject& o = scene->CreateObject("Speaker");
    o.transform().SetPosition(at);
    AudioSource& s = o.AddComponent<AudioSource>();
    s.clip = std::move(clip);
    return s;
  }
  AudioListener& Listener(const Vec3& at) {
    GameObject& o = scene->CreateObject("Ears");
    o.transform().SetPosition(at);
    return o.AddComponent<AudioListener>();
  }
  // The end of this frame, where asked-for voices start, without time passing.
  static void EndOfFrame() { AudioSystem::Get().OnPhase(FramePhase::Render); }
  RecordingOutput out;
  Scene* scene;
};

TEST_F(AudioSourceTest, ASourceEndsAfterItsClipLengthOfScaledTime) {
  AudioSource& s = Source(Vec3(0), Clip(0.5f));
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EndOfFrame();
  EXPECT_EQ(out.Sounding(), 1);
  EXPECT_EQ(AudioSystem::Get().playingCount(), 1);
  Frames(29);
  EXPECT_TRUE(s.isPlaying()) << "29 frames are not yet half a second";
  EXPECT_NEAR(s.time(), 29 * test::kFrameDelta, 1e-4f);
  Frames(1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(out.Sounding(), 0) << "the voice is stopped at the end";
  EXPECT_EQ(AudioSystem::Get().playingCount(), 0);
}

TEST_F(AudioSourceTest, APausedClockHoldsTheEndAndSlowTimeDelaysIt) {
  AudioSource& s = Source(Vec3(0), Clip(0.5f));
  s.Play();
  // Half of the 30 frames the clip needs. The 120 frames at time scale 0 then add nothing.
  Frames(15);
  Time::SetTimeScale(0);
  Frames(120);
  EXPECT_TRUE(s.isPlaying()) << "a pause does not let the clip run out";
  Time::SetTimeScale(0.5f);
  Frames(29);  // 14.5 frames of scaled time: 29.5 in all
  EXPECT_TRUE(s.isPlaying());
  // Two frames at half speed add one frame of scaled time: 30.5 in all, past the 30 of the clip.
  Frames(2);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopsPlayUntilStoppedAndPlayRestarts) {
  AudioSource& s = Source(Vec3(0), Clip(0.2f));
  s.loop = true;
  s.Play();
  Frames(60);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(out.voices.at(1).loop);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(out.Sounding(), 0);
  s.loop = false;
  s.Play();
  Frames(6);
  s.Play();  // from the start again: the old voice goes
  EndOfFrame();
  EXPECT_EQ(out.Sounding(), 1);
  EXPECT_LT(s.time(), 1e-4f);
  Frames(11);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, TurningTheSourceOrItsObjectOffStopsIt) {
  AudioSource& a = Source(Vec3(0), Clip(2));
  AudioSource& b = Source(Vec3(0), Clip(2));
  a.Play();
  b.Play();
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.isPlaying());
  Destroy(b.gameObject());
  // Turning an object off is checked at once, while the destroyed one is given a frame to go
  // before the voices are counted.
  Frames(1);
  EXPECT_EQ(out.Sounding(), 0);
  EXPECT_EQ(AudioSystem::Get().playingCount(), 0);
}

TEST_F(AudioSourceTest, AttenuationByRolloffMode) {
  AudioSource& s = Source(Vec3(0), Clip(1));
  s.minDistance = 1;
  s.maxDistance = 10;
  struct Case {
    AudioRolloffMode mode;
    float distance;
    float gain;
  };
  // With distances 1 and 10, logarithmic gain is minimum over distance: 1/4 = 0.25 at 4, and 1/10
  // from 10 on. Linear gain falls from 1 at the minimum to 0 at the maximum: (10 - 5.5) / 9 = 0.5.
  // Custom, before the test sets a curve, gives a quarter at half the maximum distance.
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 0.5f, 1.f},  {AudioRolloffMode::Logarithmic, 2.f, 0.5f},
      {AudioRolloffMode::Logarithmic, 4.f, 0.25f}, {AudioRolloffMode::Logarithmic, 50.f, 0.1f},  // held at max
      {AudioRolloffMode::Linear, 1.f, 1.f},        {AudioRolloffMode::Linear, 5.5f, 0.5f},
      {AudioRolloffMode::Linear, 10.f, 0.f},       {AudioRolloffMode::Linear, 30.f, 0.f},
      {AudioRolloffMode::Custom, 0.f, 1.f},        {AudioRolloffMode::Custom, 5.f, 0.25f},
      {AudioRolloffMode::Custom, 10.f, 0.f},
  };
  for (const Case& c : cases) {
    s.rolloffMode = c.mode;
    EXPECT_NEAR(s.Attenuation(c.distance), c.gain, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
  }
  s.rolloffMode = AudioRolloffMode::Custom;
  // Each key pairs a fraction of maxDistance with a gain, with straight lines between. 2.5 of 10
  // is 0.25, halfway from 1 to 0.8, so 0.9; 7.5 is halfway from 0.8 to 0.2, so 0.5. Beyond the end
  // the last gain holds.
  s.customRolloff = {{0.f, 1.f}, {0.5f, 0.8f}, {1.f, 0.2f}};
  EXPECT_NEAR(s.Attenuation(2.5f), 0.9f, 1e-5f);
  EXPECT_NEAR(s.Attenuation(7.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(s.Attenuation(99.f), 0.2f, 1e-5f);
  // A distance that is not a number gives full gain, so no NaN is passed on to the output.
  EXPECT_EQ(s.Attenuation(std::numeric_limits<float>::quiet_NaN()), 1.f);
}

TEST_F(AudioSourceTest, PositionedSoundsFadeAndPanRelativeToTheListener) {
  Listener(Vec3(0));  // facing +Z: its right is +X
  AudioSource& flat = Source({30, 0, 0}, Clip(5));
  flat.volume = 0.5f;
  AudioSource& right = Source({2, 0, 0}, Clip(5));
  right.spatialBlend = 1;
  right.rolloffMode = AudioRolloffMode::Logarithmic;
  AudioSource& half = Source({0, 0, 4}, Clip(5));
  half.spatialBlend = 0.5f;
  half.rolloffMode = AudioRolloffMode::Linear;
  half.maxDistance = 5;
  flat.Play();
  right.Play();
  half.Play();
  EndOfFrame();
  const auto& v = out.voices;
  EXPECT_FLOAT_EQ(v.at(1).left, 0.5f) << "flat: the volume in both ears at any distance";
  EXPECT_FLOAT_EQ(v.at(1).right, 0.5f);
  EXPECT_FLOAT_EQ(v.at(2).right, 0.5f) << "log rolloff at twice the minimum distance";
  EXPECT_FLOAT_EQ(v.at(2).left, 0.f) << "hard right";
  EXPECT_NEAR(v.at(3).left, 0.5f + 0.5f * 0.25f, 1e-5f) << "half positioned, straight ahead";
  EXPECT_FLOAT_EQ(v.at(3).left, v.at(3).right);

  right.transform().SetPosition({-1, 0, 0});  // moves to the left, inside the minimum distance
  Frames(1);
  EXPECT_FLOAT_EQ(v.at(2).left, 1.f);
  EXPECT_FLOAT_EQ(v.at(2).right, 0.f);
  const int updates = out.gainUpdates;
  Frames(5);
  EXPECT_EQ(out.gainUpdates, updates) << "no updates while nothing changes";
  flat.mute = true;
  Frames(1);
  EXPECT_FLOAT_EQ(v.at(1).left, 0.f);
}

TEST_F(AudioSourceTest, WithoutAListenerEverythingPlaysFlat) {
  AudioSource& s = Source({100, 0, 0}, Clip(1));
  s.spatialBlend = 1;
  s.rolloffMode = AudioRolloffMode::Linear;
  s.Play();
  EndOfFrame();
  EXPECT_FLOAT_EQ(out.voices.at(1).left, 1.f);
  EXPECT_FLOAT_EQ(out.voices.at(1).right, 1.f);
}

TEST_F(AudioSourceTest, MissingClipsAndOffSourcesAreIgnoredWithOneLine) {
  AudioSource& s = Source(Vec3(0), nullptr);
  LogCapture log;
  // Repeated failures of one source must not flood the log: five calls, one line.
  for (int i = 0; i < 5; ++i) s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(log.Count("no clip"), 1);
  AudioSource& off = Source(Vec3(0), Clip(1));
  off.SetEnabled(false);
  off.Play();
  off.Play();
  EXPECT_FALSE(off.isPlaying());
  EXPECT_EQ(log.Count("is off"), 1);
  EXPECT_TRUE(out.voices.empty());
}

TEST_F(AudioSourceTest, ANewOutputTakesOverThePlayingSources) {
  AudioSource& s = Source(Vec3(0), Clip(0.5f, "coin"));
  s.Play();
  EndOfFrame();
  RecordingOutput other;
  AudioSystem::Get().SetOutput(&other);
  EXPECT_TRUE(out.voices.at(1).stopped);
  ASSERT_EQ(other.voices.size(), 1u);
  EXPECT_EQ(other.voices.begin()->second.clip, "coin");
  AudioSystem::Get().SetOutput(&out);
  EXPECT_EQ(other.Sounding(), 0);
  EXPECT_TRUE(s.isPlaying());
}

// A headless run plays into the null output: a looping clip made on first use is not made for
// it, and is made (and heard, with its gains) once a real output takes over.
TEST_F(AudioSourceTest, TheNullOutputMakesNoLazyClip) {
  AudioSystem::Get().SetOutput(nullptr);
  int made = 0;
  AudioSource& s = Source(Vec3(0), AudioClip::MakeLazy("loop", [&made] {
    ++made;
    return *Clip(2, "loop")->data();
  }));
  s.loop = true;
  s.volume = 0.5f;
  s.Play();
  Frames(3);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(made, 0);
  AudioSystem::Get().SetOutput(&out);
  EXPECT_EQ(made, 1);
  ASSERT_EQ(out.voices.size(), 1u);
  EXPECT_EQ(out.voices.begin()->second.left, 0.5f);
  EXPECT_TRUE(out.voices.begin()->second.loop);
}

TEST_F(AudioSourceTest, PlayOnEnableAndCopies) {
  AudioSource& s = Source(Vec3(0), Clip(1, "ambient"));
  s.loop = true;
  s.playOnEnable = true;
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  GameObject* copy = Instantiate(s.gameObject());
  AudioSource* c = copy->GetComponent<AudioSource>();
  EXPECT_TRUE(c->isPlaying()) << "the copy plays on its own enable";
  EndOfFrame();
  EXPECT_EQ(out.Sounding(), 2);
  EXPECT_EQ(c->clip, s.clip);
}

TEST_F(AudioSourceTest, ALoneSourceTurnedOffAndOnIsFollowedAgain) {
  AudioSource& s = Source(Vec3(0), Clip(1, "ambient"));
  s.loop = true;
  s.playOnEnable = true;
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  // Two rounds of off and on must leave the source listed once, neither dropped nor doubled.
  EXPECT_EQ(AudioSystem::Get().playingCount(), 1);
  s.volume = 0.5f;
  Frames(1);
  // The highest id is the newest voice, the one started by the last enable; earlier entries are
  // stopped.
  EXPECT_FLOAT_EQ(out.voices.rbegin()->second.left, 0.5f) << "its volume still reaches the output";
}

TEST_F(AudioSourceTest, BusVolumesScaleTheirClipsOnTheNextFrame) {
  AudioClipData music;
  music.name = "tune";
  music.bus = AudioBus::Music;
  music.samples.assign(44100, 0.f);
  AudioSource& tune = Source(Vec3(0), AudioClip::Make(std::move(music)));
  tune.loop = true;
  tune.volume = 0.5f;
  AudioSource& shot = Source(Vec3(0), Clip(5, "shot"));
  AudioSystem& audio = AudioSystem::Get();
  audio.SetBusVolume(AudioBus::Music, 0.4f);
  tune.Play();
  shot.Play();
  EndOfFrame();
  EXPECT_FLOAT_EQ(out.voices.at(1).left, 0.2f) << "a new voice starts at its bus's volume";
  EXPECT_FLOAT_EQ(out.voices.at(2).left, 1.f) << "effects keep theirs";
  audio.SetBusVolume(AudioBus::Effects, 0.25f);
  audio.SetBusVolume(AudioBus::Music, 0.f);
  Frames(1);
  EXPECT_FLOAT_EQ(out.voices.at(1).right, 0.f);
  EXPECT_FLOAT_EQ(out.voices.at(2).right, 0.25f);
  audio.SetBusVolume(AudioBus::Music, 7.f);
  EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 1.f) << "clamped";
  audio.SetBusVolume(AudioBus::Music, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Music), 0.f);
}

TEST_F(AudioSourceTest, AVoiceStartsAtTheEndOfItsFrameWithThatFramesSettings) {
  // A loop asked for while a scene is built, then the saved settings applied on the same frame
  // (music down, sound muted): the device never hears it at full volume, not even briefly.
  AudioClipData music;
  music.name = "menu tune";
  music.bus = AudioBus::Music;
  music.samples.assign(1000, 0.f);
  AudioSource& tune = Source(Vec3(0), AudioClip::Make(std::move(music)));
  tune.loop = true;
  tune.Play();
  EXPECT_TRUE(tune.isPlaying());
  EXPECT_TRUE(out.voices.empty()) << "no voice before the frame's end";
  AudioSystem::Get().SetBusVolume(AudioBus::Music, 0.f);
  Frames(1);
  ASSERT_EQ(out.voices.size(), 1u);
  EXPECT_EQ(out.voices.at(1).left, 0.f) << "the first sound already has the saved volume";
  EXPECT_EQ(out.gainUpdates, 0) << "and never had another";

  AudioSource& once = Source(Vec3(0), Clip(1, "gone"));
  once.Play();
  once.Stop();
  Frames(1);
  EXPECT_EQ(out.voices.size(), 1u) << "stopped before its frame ended: never sounded";
  AudioSystem::Get().SetBusVolume(AudioBus::Music, 1.f);
}

TEST_F(AudioSourceTest, OnACameraSoundsPanByTheirPlaceOnScreenAndSoftenGentlyWithDistance) {
  // Ears at the origin looking along +Z, a view 90 degrees wide (half width 1), panning 80% of
  // the way; fall-off counts from 10 units.
  AudioListener& ears = Listener(Vec3(0));
  ears.viewHalfWidth = 1.f;
  ears.panWidth = 0.8f;
  ears.nearDistance = 10.f;
  struct Case {
    Vec3 at;
    float left, right;
    const char* where;
  };
  // Custom rolloff (1 - x)^2 over 60 units, counted past the near distance.
  const Case cases[] = {
      {{0, 0, 10}, 1.f, 1.f, "centre, near"},
      {{-10, 0, 10}, 1.f, 0.2f, "left edge"},
      {{-30, 0, 10}, 1.f, 0.2f, "beyond the left edge: as far as the edge"},
      {{5, 0, 10}, 0.6f, 1.f, "half way to the right"},
      {{0, 0, 20}, 1.f, 1.f, "centre, far: a little softer"},
      {{10, 0, -10}, 0.2f, 1.f, "behind, on the right"},
  };
  for (const Case& c : cases) {
    AudioSource& s = Source(c.at, Clip(1));
    s.spatialBlend = 1;
    s.rolloffMode = AudioRolloffMode::Custom;
    s.maxDistance = 60;
    s.Play();
    EndOfFrame();
    const auto& v = out.voices.rbegin()->second;
    const float gain = s.Attenuation(std::max(0.f, glm::length(c.at) - 10.f));
    EXPECT_NEAR(v.left, c.left * gain, 1e-4f) << c.where;
    EXPECT_NEAR(v.right, c.right * gain, 1e-4f) << c.where;
    if (c.at == Vec3(0, 0, 20)) {
      EXPECT_GT(v.left, 0.5f) << "gentle: twice as far is less than 6 dB softer";
      EXPECT_LT(v.left, 0.9f) << "but softer";
    }
    s.Stop();
  }

  // A sound heard at a point of its own (its object may move or go) and the mono switch.
  AudioSource& point = Source(Vec3(0), Clip(1));
  point.spatialBlend = 1;
  point.atPoint = true;
  point.point = {-10, 0, 10};
  point.rolloffMode = AudioRolloffMode::Custom;
  point.maxDistance = 60;
  const float gain = point.Attenuation(glm::length(point.point) - 10.f);
  point.Play();
  EndOfFrame();
  const VoiceId id = out.voices.rbegin()->first;
  EXPECT_NEAR(out.voices.at(id).right, 0.2f * gain, 1e-5f) << "heard at its point, not at its object";
  AudioSystem::Get().SetMono(true);
  Frames(1);
  EXPECT_FLOAT_EQ(out.voices.at(id).left, out.voices.at(id).right) << "mono: centred";
  EXPECT_NEAR(out.voices.at(id).left, gain, 1e-5f);
  AudioSystem::Get().SetMono(false);
  Frames(1);
  EXPECT_NEAR(out.voices.at(id).right, 0.2f * gain, 1e-5f) << "and back";
}

}  // namespace
}  // namespace bl
