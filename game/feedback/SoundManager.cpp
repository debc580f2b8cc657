#include "game/feedback/SoundManager.h"

#include "platform/core/Engine.h"

void SoundManager::Awake() { instance = this; }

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
  return self->mute;
}

void SoundManager::SetLoadSetting(bool isMute) {
  if (SoundManager* self = instance.Get()) self->mute = isMute;
}
