#include "game/feedback/SoundManager.h"

#include "game/flow/ComfortSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

void SoundManager::Awake() {
  instance = this;
  bl::Ref<SoundManager> self(this);
  // The listener holds a Ref rather than a bare pointer, so it does nothing if this component is
  // gone when the settings change.
  comfortListener_ = ComfortSettings::Get().changed.AddListener([self] {
    if (SoundManager* s = self.Get()) s->ApplyVolumes();
  });
  ApplyVolumes();
  playing_.reserve(64);  // a busy battle's overlapping sounds, without growing mid-fight
}

void SoundManager::Update() {
  const double now = bl::Time::Now();
  std::erase_if(playing_.get(), [now](const Playing& p) {
    if (now < p.removeAt) return false;
    // Gone already when the object it played on was destroyed meanwhile.
    if (bl::AudioSource* s = p.source.Get()) bl::Destroy(*s);
    return true;
  });
}

void SoundManager::OnDestroy() {
  // During shutdown the engine or the settings may already be gone, so both are looked up before
  // unsubscribing.
  if (bl::Engine::Exists())
    if (ComfortSettings* comfort = bl::Engine::Current().FindSystem<ComfortSettings>())
      comfort->changed.RemoveListener(comfortListener_);
}

void SoundManager::ApplyVolumes() {
  const ComfortSettings& comfort = ComfortSettings::Get();
  bl::AudioSystem& audio = bl::AudioSystem::Get();
  audio.SetBusVolume(bl::AudioBus::Effects, comfort.effectsVolume);
  audio.SetBusVolume(bl::AudioBus::Music, mute ? 0.f : comfort.musicVolume);
  audio.SetMono(comfort.mono);
}

void SoundManager::PlayByName(std::string_view clipName) {
  if (SoundManager* self = instance.Get(); self && !self->mute) PlaySound2D(bl::ClipLibrary::Get().Find(clipName));
}

void SoundManager::PlayClick() { PlayByName("click"); }

void SoundManager::PlaySoundAt(const bl::AudioClipPtr& clip, const bl::Vec3& at) {
  SoundManager* self = instance.Get();
  if (!self || self->mute || !clip) return;
  auto& source = self->gameObject().AddComponent<bl::AudioSource>();
  source.clip = clip;
  source.spatialBlend = 1;
  source.rolloffMode = bl::AudioRolloffMode::Custom;
  source.maxDistance = kPlacedMaxDistance;
  source.atPoint = true;
  source.point = at;
  self->Play(source);
}

void SoundManager::PlayByNameAt(std::string_view clipName, const bl::Vec3& at) {
  if (SoundManager* self = instance.Get(); self && !self->mute) PlaySoundAt(bl::ClipLibrary::Get().Find(clipName), at);
}

void SoundManager::PlaySound(const bl::AudioClipPtr& clip, bl::GameObject* obj, float volume, bl::AudioRolloffMode mode,
                             float spatialBlend, float maxDistance) {
  SoundManager* self = instance.Get();
  // Checked before AddComponent, so a refused play leaves no unused source on the object.
  if (!self || self->mute || !clip || !obj || !obj->IsAlive()) return;
  auto& source = obj->AddComponent<bl::AudioSource>();
  source.spatialBlend = spatialBlend;
  source.maxDistance = maxDistance;
  source.rolloffMode = mode;
  source.volume = volume;
  source.clip = clip;
  self->Play(source);
}

void SoundManager::PlaySound2D(const bl::AudioClipPtr& clip) {
  SoundManager* self = instance.Get();
  if (!self || self->mute || !clip) return;
  auto& source = self->gameObject().AddComponent<bl::AudioSource>();
  source.clip = clip;
  self->Play(source);
}

void SoundManager::Play(bl::AudioSource& source) {
  source.Play();
  // Callers must have set the clip, as its length is read here: a 1.5 s clip started at 10 is due
  // at 11.5.
  playing_.push_back({bl::Ref<bl::AudioSource>(source), bl::Time::Now() + source.clip->length()});
}

bool SoundManager::ChangeActiveState() {
  SoundManager* self = instance.Get();
  if (!self) return false;
  self->mute = !self->mute;
  self->ApplyVolumes();
  return self->mute;
}

void SoundManager::SetLoadSetting(bool isMute) {
  if (SoundManager* self = instance.Get()) {
    self->mute = isMute;
    self->ApplyVolumes();
  }
}
