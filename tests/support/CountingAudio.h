#pragma once
// A sound device for tests that only counts the clips it is asked to start; it is the current
// engine's output while it lives.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"

namespace bl::test {

class CountingAudio final : public AudioOutput {
 public:
  CountingAudio() { AudioSystem::Get().SetOutput(this); }
  ~CountingAudio() override { AudioSystem::Get().SetOutput(nullptr); }
  CountingAudio(const CountingAudio&) = delete;
  CountingAudio& operator=(const CountingAudio&) = delete;

  VoiceId Play(std::shared_ptr<const AudioClipData> clip, float, float, bool) override {
    ++started_[clip ? clip->name : ""];
    return ++last_;
  }
  void SetGains(VoiceId, float, float) override {}
  void Stop(VoiceId) override {}
  void SetSuspended(bool) override {}
  // Clips of this name started so far.
  int Count(std::string_view name) const {
    const auto found = started_.find(std::string(name));
    return found == started_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, int> started_;
  VoiceId last_ = 0;
};

}  // namespace bl::test
