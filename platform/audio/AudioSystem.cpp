#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace bl {

namespace {
constexpr float kGainEpsilon = 1e-3f;
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) { engine_.Subscribe(FramePhase::Render, *this); }

AudioSystem::~AudioSystem() {
  // Sources and listeners may outlive the system, so their state is reset to unregistered.
  for (AudioSource* s : sources_) {
    output_->Stop(s->voice_);
    s->voice_ = 0;
    s->playing_ = false;
    s->systemIndex_ = -1;
  }
  for (AudioListener* l : listeners_) l->systemIndex_ = -1;
  engine_.Unsubscribe(*this);
}

void AudioSystem::SetOutput(AudioOutput* output) {
  AudioOutput* next = output ? output : &null_;
  if (next == output_) return;
  for (AudioSource* s : sources_)
    if (s->voice_) output_->Stop(s->voice_);
  output_ = next;
  for (AudioSource* s : sources_) {
    if (s->starting_) continue;  // starts at the frame's end as planned
    if (output_ == &null_) {
      s->voice_ = null_.Play(nullptr, 0.f, 0.f, s->loop);
      continue;
    }
    float l, r;
    ComputeGains(*s, l, r);
    s->gainLeft_ = l;
    s->gainRight_ = r;
    s->voice_ = output_->Play(s->clip->data(), l, r, s->loop);
  }
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
  const auto i = static_cast<size_t>(bus);
  if (i < std::size(busVolume_)) busVolume_[i] = Unit(volume);
}

void AudioSystem::ComputeGains(const AudioSource& s, float& left, float& right) const {
  const auto bus = static_cast<size_t>(s.clip ? s.clip->data()->bus : AudioBus::Effects);
  const float volume = s.mute ? 0.f : Unit(s.volume) * busVolume_[bus < std::size(busVolume_) ? bus : 0];
  const float blend = Unit(s.spatialBlend);
  const AudioListener* l = listener();
  if (blend <= 0 || !l) {
    left = right = volume;
    return;
  }
  const Vec3 at = s.atPoint ? s.point : s.transform().position();
  const Transform& ear = l->transform();
  const Vec3 offset = at - ear.position();
  const float distance = glm::length(offset);
  const float near = std::isfinite(l->nearDistance) ? std::max(0.f, l->nearDistance) : 0.f;
  const float gain = volume * ((1.f - blend) + blend * s.Attenuation(std::max(0.f, distance - near)));
  float pan = 0;
  if (mono_ || distance <= 1e-4f) {
    pan = 0;
  } else if (l->viewHalfWidth > 0 && std::isfinite(l->viewHalfWidth)) {
    // Its place across the view: x over depth, as a fraction of the view's half width.
    const float x = glm::dot(offset, ear.right()), depth = glm::dot(offset, ear.forward());
    const float across = depth > 1e-3f ? x / (depth * l->viewHalfWidth) : (x >= 0 ? 1.f : -1.f);
    pan = std::clamp(across, -1.f, 1.f);
  } else {
    pan = std::clamp(glm::dot(offset / distance, ear.right()), -1.f, 1.f);
  }
  pan *= blend * (std::isfinite(l->panWidth) ? std::clamp(l->panWidth, 0.f, 1.f) : 1.f);
  left = gain * std::min(1.f, 1.f - pan);
  right = gain * std::min(1.f, 1.f + pan);
  if (!std::isfinite(left) || !std::isfinite(right)) left = right = 0.f;
}

void AudioSystem::Add(AudioListener& l) {
  if (l.systemIndex_ >= 0) return;
  // For listeners the index is only a registered mark; removal searches the vector and keeps its
  // order, so the next oldest listener takes over.
  l.systemIndex_ = 0;
  listeners_.push_back(&l);
}

void AudioSystem::Remove(AudioListener& l) {
  if (l.systemIndex_ < 0) return;
  l.systemIndex_ = -1;
  std::erase(listeners_, &l);
}

void AudioSystem::Start(AudioSource& s) {
  s.voice_ = 0;
  s.starting_ = true;
  if (s.systemIndex_ < 0) {
    s.systemIndex_ = static_cast<int32_t>(sources_.size());
    sources_.push_back(&s);
  }
}

void AudioSystem::Stop(AudioSource& s) {
  if (s.voice_) output_->Stop(s.voice_);
  s.voice_ = 0;
  s.playing_ = false;
  s.starting_ = false;
  const int32_t i = s.systemIndex_;
  s.systemIndex_ = -1;
  if (i < 0 || static_cast<size_t>(i) >= sources_.size() || sources_[static_cast<size_t>(i)] != &s) return;
  sources_[static_cast<size_t>(i)] = sources_.back();
  sources_[static_cast<size_t>(i)]->systemIndex_ = i;
  sources_.pop_back();
  s.systemIndex_ = -1;  // when it was the last entry, the line above gave it its old slot back
}

void AudioSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Render) return;
  for (size_t i = 0; i < sources_.size();) {
    AudioSource& s = *sources_[i];
    if (!s.isPlaying()) {
      Stop(s);  // the last entry moved into slot i
      continue;
    }
    // The null output (a headless run) plays nothing: it needs no gains and no samples, so a clip
    // made on first use is not made for it.
    if (output_ == &null_) {
      if (s.starting_) {
        s.starting_ = false;
        s.voice_ = null_.Play(nullptr, 0.f, 0.f, s.loop);
      }
      ++i;
      continue;
    }
    // Volume, mute and placement may change while it plays; the output hears of real changes only.
    float l, r;
    ComputeGains(s, l, r);
    if (s.starting_) {
      s.starting_ = false;
      s.gainLeft_ = l;
      s.gainRight_ = r;
      s.voice_ = output_->Play(s.clip->data(), l, r, s.loop);
    } else if (std::abs(l - s.gainLeft_) > kGainEpsilon || std::abs(r - s.gainRight_) > kGainEpsilon) {
      s.gainLeft_ = l;
      s.gainRight_ = r;
      output_->SetGains(s.voice_, l, r);
    }
    ++i;
  }
}

}  // namespace bl
