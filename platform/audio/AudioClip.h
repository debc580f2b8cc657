#pragma once
// A sound clip: a name and mono PCM (AudioClipData), shared read-only by every source that plays
// it (std::shared_ptr<const AudioClip>).
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace bl {

class AudioClip {
 public:
  explicit AudioClip(std::shared_ptr<const AudioClipData> data);
  static std::shared_ptr<const AudioClip> Make(AudioClipData data);

  const std::string& name() const { return data_->name; }
  // Seconds (samples / sample rate); 0 for an empty clip.
  float length() const { return length_; }
  int sampleRate() const { return data_->sampleRate; }
  const std::shared_ptr<const AudioClipData>& data() const { return data_; }

 private:
  std::shared_ptr<const AudioClipData> data_;  // never null
  float length_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace bl
