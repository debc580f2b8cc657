/*
 * Hands out characters from a list keyed by model name plus suffix. Instantiate looks for a live
 * cached object first and copies the template only when there is none; Destroy merely switches the
 * object off, so the next request for that model finds it again.
 */
#include "game/ui/MenuCharacters.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

bl::GameObject* MenuCharacters::Instantiate(const std::string& name) {
  const std::string key = name + kSuffix;
  for (Characters& entry : characters) {
    if (entry.nameId != key) continue;
    if (bl::GameObject* obj = entry.obj.Get()) {
      obj->SetActive(true);
      return obj;
    }
  }
  bl::Engine& engine = bl::Engine::Current();
  if (!engine.Templates().Has(key)) {
    bl::Log::Warning("MENU", "no character template '", key, "'; the character is not shown");
    return nullptr;
  }
  const bl::GameObject* original = engine.Templates().Find(key);
  const bl::Transform& placement = original->transform();
  bl::GameObject* obj = engine.Instantiate(*original, placement.position(), placement.rotation());
  if (!obj) return nullptr;
  // A cached object that was destroyed (its scene went) is replaced in place.
  for (Characters& entry : characters)
    if (entry.nameId == key) {
      entry.obj = obj;
      return obj;
    }
  // Reached only when no entry has this key, so the list gains no duplicates here.
  characters.emplace_back(key, obj);
  return obj;
}

void MenuCharacters::Destroy(bl::GameObject* obj) {
  if (obj && obj->activeSelf()) obj->SetActive(false);
}
