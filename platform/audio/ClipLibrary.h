#pragma once
// Named sound clips. A game registers recipes by name (code that synthesises the clip, with its
// bus and priority; no sound files): each is made at first use and shared by every engine of the
// process. Ready-made clips can be added to one engine. Find of an unknown name returns null and
// logs one line per name.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace bl {

class ClipLibrary final : public EngineSystem {
 public:
  explicit ClipLibrary(Engine&) {}
  static ClipLibrary& Get() { return Engine::Current().System<ClipLibrary>(); }

  // Makes a clip's data at a sample rate (the recipe may choose a lower one of its own).
  using Recipe = std::function<AudioClipData(int sampleRate)>;

  AudioClipPtr Find(std::string_view name);
  bool Has(std::string_view name) const;
  // Adds or replaces a clip under its name, on this engine.
  void Add(AudioClipPtr clip);

  // Registers a recipe for every engine of the process; registering a name again replaces its
  // recipe for clips not made yet.
  static void Register(std::string name, Recipe recipe);
  // The registered names, in registration order.
  static std::vector<std::string> RecipeNames();
  // The data a registered recipe makes (empty data for an unknown name). Deterministic.
  static AudioClipData Synthesize(std::string_view name, int sampleRate = 44100);

 private:
  std::unordered_map<std::string, AudioClipPtr> clips_;
  std::unordered_set<std::string> reported_;
};

}  // namespace bl
