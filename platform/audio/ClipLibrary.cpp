#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Log.h"

namespace bl {

namespace {

// Recipes and the clips made from them belong to the process: engines on other threads share them.
struct Recipes {
  std::mutex mutex;
  std::vector<std::pair<std::string, ClipLibrary::Recipe>> recipes;
  std::unordered_map<std::string, AudioClipPtr> made;
  const ClipLibrary::Recipe* FindRecipe(std::string_view name) const {
    for (const auto& [n, r] : recipes)
      if (n == name) return &r;
    return nullptr;
  }
};
Recipes& Shared() {
  static Recipes shared;
  return shared;
}

}  // namespace

void ClipLibrary::Register(std::string name, Recipe recipe) {
  if (!recipe) return;
  Recipes& s = Shared();
  std::lock_guard lock(s.mutex);
  for (auto& [n, r] : s.recipes)
    if (n == name) {
      r = std::move(recipe);
      return;
    }
  s.recipes.emplace_back(std::move(name), std::move(recipe));
}

std::vector<std::string> ClipLibrary::RecipeNames() {
  Recipes& s = Shared();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> names;
  names.reserve(s.recipes.size());
  for (const auto& [n, r] : s.recipes) names.push_back(n);
  return names;
}

AudioClipData ClipLibrary::Synthesize(std::string_view name, int rate) {
  rate = std::clamp(rate, 8000, 192000);
  Recipe recipe;
  {
    Recipes& s = Shared();
    std::lock_guard lock(s.mutex);
    if (const Recipe* r = s.FindRecipe(name)) recipe = *r;
  }
  AudioClipData d;
  if (recipe) d = recipe(rate);
  else d.sampleRate = rate;
  d.name = std::string(name);
  return d;
}

AudioClipPtr ClipLibrary::Find(std::string_view name) {
  if (auto it = clips_.find(std::string(name)); it != clips_.end()) return it->second;
  Recipes& s = Shared();
  bool known;
  {
    std::lock_guard lock(s.mutex);
    known = s.FindRecipe(name) != nullptr;
    if (known)
      if (auto it = s.made.find(std::string(name)); it != s.made.end()) {
        clips_.emplace(std::string(name), it->second);
        return it->second;
      }
  }
  if (known) {
    // The data is made when first played or measured, not when a scene takes the clip.
    AudioClipPtr clip = AudioClip::MakeLazy(std::string(name), [n = std::string(name)] { return Synthesize(n); });
    std::lock_guard lock(s.mutex);
    AudioClipPtr& cached = s.made[std::string(name)];
    if (!cached) cached = std::move(clip);
    clips_.emplace(std::string(name), cached);
    return cached;
  }
  if (reported_.insert(std::string(name)).second) Log::Warning("AUDIO", "no sound clip named '", name, "'");
  return nullptr;
}

bool ClipLibrary::Has(std::string_view name) const {
  if (clips_.count(std::string(name)) > 0) return true;
  Recipes& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.FindRecipe(name) != nullptr;
}

void ClipLibrary::Add(AudioClipPtr clip) {
  if (!clip) return;
  clips_[clip->name()] = std::move(clip);
}

}  // namespace bl
