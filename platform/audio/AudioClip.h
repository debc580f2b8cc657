#pragma once
// A sound clip: a name and mono PCM (AudioClipData), shared read-only by every source that plays
// it (std::shared_ptr<const AudioClip>). A lazy clip makes its data on the first call that needs
// it (data, length, sampleRate), once, from any thread: building a scene that holds clips costs
// no synthesis.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace bl {

class AudioClip {
 public:
  using Maker = std::function<AudioClipData()>;
  explicit AudioClip(std::shared_ptr<const AudioClipData> data);
  AudioClip(std::string name, Maker make);
  static std::shared_ptr<const AudioClip> Make(AudioClipData data);
  // `make` must give data named `name`.
  static std::shared_ptr<const AudioClip> MakeLazy(std::string name, Maker make);

  const std::string& name() const { return name_; }
  // Seconds (samples / sample rate); 0 for an empty clip.
  float length() const { return Made().length; }
  int sampleRate() const { return Made().data->sampleRate; }
  const std::shared_ptr<const AudioClipData>& data() const { return Made().data; }

 private:
  struct Contents {
    std::shared_ptr<const AudioClipData> data;  // never null once made
    float length = 0;
  };
  const Contents& Made() const;

  std::string name_;
  mutable Maker make_;  // emptied once used
  mutable std::once_flag once_;
  mutable Contents contents_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace bl
