/*
 * Wraps clip data for shared read-only use; null data becomes an empty clip, so the accessors can
 * dereference data_ unchecked.
 */
#include "platform/audio/AudioClip.h"

namespace bl {

AudioClip::AudioClip(std::shared_ptr<const AudioClipData> data)
    : data_(data ? std::move(data) : std::make_shared<const AudioClipData>()), length_(data_->Length()) {}

std::shared_ptr<const AudioClip> AudioClip::Make(AudioClipData data) {
  return std::make_shared<const AudioClip>(std::make_shared<const AudioClipData>(std::move(data)));
}

}  // namespace bl
