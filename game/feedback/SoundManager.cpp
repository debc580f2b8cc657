#include "game/feedback/SoundManager.h"

#include "game/flow/ComfortSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Engine.h"

void SoundManager::Awake() {
  instance = this;
  bl::Ref<SoundManager> self(this);
  comfortListener_ = ComfortSettings::Get().changed.AddListener([self] {
    if (SoundManager* s = self.Get()) s->ApplyVolumes();
  });
  ApplyVolumes();
}

void SoundManager::OnDestroy() {
  if (bl::Engine::Exists())
    if (ComfortSettings* comfort = bl::Engine::Current().FindSystem<ComfortSettings>())
      comfort->changed.RemoveListener(comfortListener_);
}

void SoundManager::ApplyVolumes() {
  const ComfortSettings& comfort = ComfortSettings::Get();
  bl::AudioSystem& audio = bl::AudioSystem::Get();
  audio.SetBusVolume(bl::AudioBus::Effects, comfort.effectsVolume);
  audio.SetBusVolume(bl::AudioBus::Music, mute ? 0.f : comfort.musicVolume);
}

void SoundManager::PlayByName(std::string_view clipName) {
  if (SoundManager* self = instance.Get(); self && !self->mute) PlaySound2D(bl::ClipLibrary::Get().Find(clipName));
}

void SoundManager::PlayClick() { PlayByName("click"); }

void SoundManager::PlaySound(const bl::AudioClipPtr& clip, bl::GameObject* obj, float volume, bl::AudioRolloffMode mode,
                             float spatialBlend, float maxDistance) {
  SoundManager* self = instance.Get();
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
  StartRoutine(destroyAudiuoSource(bl::Ref<bl::AudioSource>(source), source.clip->length()));
}

bl::Routine SoundManager::destroyAudiuoSource(bl::Ref<bl::AudioSource> source, float seconds) {
  co_await bl::WaitSeconds(seconds);
  // Gone already when the object it played on was destroyed meanwhile.
  if (bl::AudioSource* s = source.Get()) bl::Destroy(*s);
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
