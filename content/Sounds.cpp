#include "content/Sounds.h"

#include <string_view>
#include <vector>

#include "game/feedback/CameraEars.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/GameManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"

namespace content {

namespace {

// The root named `name`, else the first root carrying a T (the screen switches all of them).
template <class T>
bl::GameObject* Holder(bl::Scene& scene, std::string_view name) {
  for (bl::GameObject* o : scene.roots())
    if (o && o->name() == name) return o;
  for (bl::GameObject* o : scene.roots())
    if (o && o->GetComponent<T>()) return o;
  return nullptr;
}

// Under `parent` when there is one, else on its own object that lasts as long as the scene.
bl::AudioSource& AddLoop(bl::Scene& scene, bl::GameObject* parent, std::string_view holder, const char* objectName,
                         const char* clipName) {
  if (!parent) bl::Log::Warning("AUDIO", "no '", holder, "' in the scene; '", clipName, "' plays all along");
  bl::GameObject& o = parent ? scene.CreateObject(objectName, &parent->transform()) : scene.CreateObject(objectName);
  o.SetActive(false);  // configured before it wakes, also outside a scene build
  auto& source = o.AddComponent<bl::AudioSource>();
  source.clip = bl::ClipLibrary::Get().Find(clipName);
  source.loop = true;
  source.playOnEnable = true;
  o.SetActive(true);
  return source;
}

}  // namespace

void AddBattleEars(bl::GameObject& camera, const BattleFeedback& feedback) {
  auto& ears = camera.AddComponent<bl::AudioListener>();
  ears.panWidth = feedback.panWidth;
  ears.nearDistance = feedback.nearDistance;
  camera.AddComponent<CameraEars>();
}

void AddBattleAmbience(bl::Scene& scene, const BattleFeedback& feedback) {
  bl::GameObject* camera = Holder<bl::Camera>(scene, "Main Camera");
  const bl::AudioSource& loop = AddLoop(scene, camera, "Main Camera", "Battle Ambience", "ambient_battle");
  if (camera) AddBattleEars(*camera, feedback);
  for (bl::GameObject* root : scene.roots())  // the battle's record of its ambience
    if (GameManager* game = root ? root->GetComponent<GameManager>() : nullptr) game->warAmbientClip = loop.clip;
}

void AddMenuAmbience(bl::Scene& scene) {
  AddLoop(scene, Holder<bl::Light>(scene, "Menu Light"), "Menu Light", "Menu Ambience", "ambient_menu");
}

void AddButtonClicks(bl::Scene& scene, std::initializer_list<const char*> templates) {
  SoundManager* sound = nullptr;
  std::vector<bl::Button*> buttons;
  for (bl::GameObject* root : scene.roots()) {
    if (!root) continue;
    if (!sound) sound = root->GetComponentInChildren<SoundManager>(true);
    std::vector<bl::Button*> found;
    root->GetComponentsInChildren(found, true);
    buttons.insert(buttons.end(), found.begin(), found.end());
  }
  if (!sound) {
    bl::Log::Warning("AUDIO", "no sound service in scene '", scene.name(), "'; its buttons stay silent");
    return;
  }
  for (const char* name : templates) {
    bl::GameObject* root = bl::Engine::Current().Templates().Find(name);  // logs an unknown name
    if (!root) continue;
    std::vector<bl::Button*> found;
    root->GetComponentsInChildren(found, true);
    buttons.insert(buttons.end(), found.begin(), found.end());
  }
  for (bl::Button* b : buttons) b->onClick.AddPersistentListener(*sound, &SoundManager::PlayClick);
}

}  // namespace content
