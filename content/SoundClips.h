#pragma once
// The game's sound clips: recipes on the engine's synthesis primitives, each with its bus,
// priority and pitch variation, registered in the clip library by name. The names are those the
// templates and scenes ask for ("shot", "coin", "ambient_battle"...).
#include <string_view>
#include <vector>

namespace content {

// Registers every clip below (again is harmless). RegisterTemplatesAndLevels calls it.
void RegisterSoundClips();
// The game's clip names, in a fixed order.
const std::vector<std::string_view>& SoundClipNames();

}  // namespace content
