#pragma once
// Named sound clips synthesised procedurally at first use (no sound files) and shared by every
// engine of the process: the game's shots, hits, deaths, breakages, pick-ups, interface sounds,
// end chords and two seamless ambient loops (BuiltInNames). Each carries its bus and priority.
// More can be added by name. Find of an unknown name returns null and logs one line per name.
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

  AudioClipPtr Find(std::string_view name);
  bool Has(std::string_view name) const;
  // Adds or replaces a clip under its name.
  void Add(AudioClipPtr clip);

  static const std::vector<std::string>& BuiltInNames();
  // The samples of a built-in clip (empty data for an unknown name). Deterministic.
  static AudioClipData Synthesize(std::string_view name, int sampleRate = 44100);

 private:
  std::unordered_map<std::string, AudioClipPtr> clips_;
  std::unordered_set<std::string> reported_;
};

}  // namespace bl
