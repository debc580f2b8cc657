#pragma once
// The audio engine: tracks playing sources, ends them after their clip length of scaled time,
// keeps their left/right gains up to date relative to the listener and plays them through an
// AudioOutput - a NullAudioOutput by default; the app installs the device's with SetOutput.
// Each clip answers to a bus (effects or music) whose volume scales its gains; a change reaches
// the playing sources on the next frame.
// Runs in the Render phase (after every placement of the frame). A source asked to play gets
// its voice there too, so a sound started while a scene is built already has the volumes and
// mute that the scene's first frame applied (the saved settings), never a moment at full volume.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"

namespace bl {

class AudioSource;
class AudioListener;

class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  static AudioSystem& Get() { return Engine::Current().System<AudioSystem>(); }

  // Not owned; must outlive its use here (null returns to the null output). Voices on the old
  // output are stopped and the sources still playing start again on the new one.
  void SetOutput(AudioOutput* output);
  AudioOutput& output() { return *output_; }

  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
  // Sources currently playing.
  int playingCount() const { return static_cast<int>(sources_.size()); }
  // 0..1; both start at 1.
  void SetBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const { return busVolume_[static_cast<size_t>(bus)]; }
  // Mono: every sound centred (for one speaker, or one ear). Reaches playing sources next frame.
  void SetMono(bool mono) { mono_ = mono; }
  bool mono() const { return mono_; }
  // Left and right gains for a source at this moment.
  void ComputeGains(const AudioSource& source, float& left, float& right) const;

  // Registration from the components.
  void Add(AudioListener& l);
  void Remove(AudioListener& l);
  // Starts / stops a source's voice.
  void Start(AudioSource& s);
  void Stop(AudioSource& s);

  void OnPhase(FramePhase phase) override;

 private:
  Engine& engine_;
  NullAudioOutput null_;
  AudioOutput* output_ = &null_;
  std::vector<AudioSource*> sources_;  // the playing ones
  std::vector<AudioListener*> listeners_;
  float busVolume_[2] = {1.f, 1.f};
  bool mono_ = false;
};

}  // namespace bl
