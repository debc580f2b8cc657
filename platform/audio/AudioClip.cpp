#include "platform/audio/AudioClip.h"

namespace bl {

AudioClip::AudioClip(std::shared_ptr<const AudioClipData> data) {
  contents_.data = data ? std::move(data) : std::make_shared<const AudioClipData>();
  contents_.length = contents_.data->Length();
  name_ = contents_.data->name;
  std::call_once(once_, [] {});
}

AudioClip::AudioClip(std::string name, Maker make) : name_(std::move(name)), make_(std::move(make)) {}

std::shared_ptr<const AudioClip> AudioClip::Make(AudioClipData data) {
  return std::make_shared<const AudioClip>(std::make_shared<const AudioClipData>(std::move(data)));
}

std::shared_ptr<const AudioClip> AudioClip::MakeLazy(std::string name, Maker make) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(make));
}

const AudioClip::Contents& AudioClip::Made() const {
  std::call_once(once_, [this] {
    AudioClipData d = make_ ? make_() : AudioClipData{};
    d.name = name_;
    contents_.data = std::make_shared<const AudioClipData>(std::move(d));
    contents_.length = contents_.data->Length();
    make_ = nullptr;
  });
  return contents_;
}

}  // namespace bl
