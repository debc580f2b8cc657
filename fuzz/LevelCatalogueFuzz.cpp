// The level catalogue loader: any bytes are accepted or refused with one message naming the file,
// never a crash; what it accepts is a catalogue a battle can play and win.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/Content.h"
#include "content/LevelCatalogue.h"
#include "fuzz/FuzzSupport.h"
#include "game/enemies/Enemy_Base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bl::Engine* engine = [] {
    fuzz::QuietLog();
    auto* e = new bl::Engine;  // the templates and scenes a catalogue names, made once
    content::RegisterTemplatesAndLevels(*e);
    return e;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const content::LevelCatalogue c = content::ParseLevelCatalogue(text, "levels.json", *engine);
  if (!c.ok()) {
    fuzz::Require(c.levels.empty(), "a refused catalogue kept levels");
    fuzz::Require(c.error.rfind("levels.json: ", 0) == 0, "a refusal does not name the file first");
    return 0;
  }
  fuzz::Require(text.find('\0') == std::string_view::npos, "a catalogue with a NUL byte was accepted");
  fuzz::Require(!c.levels.empty(), "an accepted catalogue holds no level");
  fuzz::Require(c.levels.size() == static_cast<size_t>(c.authoredCount) * (1 + c.repeatCountForLevels),
                "the repeats do not add up");
  for (const auto& level : c.levels) {
    fuzz::Require(level != nullptr, "a null level");
    fuzz::Require(level->monsterCount >= 1 && level->monsterCount <= LevelInfo::kMaxMonsterCount,
                  "a level that can never be won, or counts without end, was accepted");
    fuzz::Require(!level->enemiesTemplates.empty(), "a level without monster kinds was accepted");
    for (const auto& t : level->enemiesTemplates) fuzz::Require(t != nullptr, "a level names a missing template");
    fuzz::Require(engine->HasScene(level->sceneName), "a level names a missing scene");
    fuzz::Require(level->SpawnMaxDelay() >= level->spawnMinDelay, "a maximum delay below its minimum");
    fuzz::Require(level->MaxWallDummyCount() >= level->minWallDummyCount, "a maximum ally count below its minimum");
  }
  return 0;
}
