// The skin table loader: any bytes are accepted or refused with one message naming the file,
// never a crash; what it accepts dresses a model with parts it has.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/Content.h"
#include "content/Skins.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bl::Engine* engine = [] {
    fuzz::QuietLog();
    auto* e = new bl::Engine;  // the character models a skin names, made once
    content::RegisterCharacterTemplates(*e);
    return e;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const content::SkinTable t = content::ParseSkinTable(text, "skins.json", *engine);
  if (!t.ok()) {
    fuzz::Require(t.skins.empty(), "a refused table kept skins");
    fuzz::Require(t.error.rfind("skins.json", 0) == 0, "a refusal does not name the file first");
    return 0;
  }
  fuzz::Require(text.find('\0') == std::string_view::npos, "a table with a NUL byte was accepted");
  fuzz::Require(!t.skins.empty(), "an accepted table holds no skin (the saved skin index starts at 0)");
  for (const PlayerSkin& skin : t.skins) {
    fuzz::Require(skin.headSkinNumber >= 0 && skin.bodySkinNumber >= 0, "a negative part number was accepted");
    fuzz::Require(!skin.templateName.empty(), "a skin without a model was accepted");
  }
  return 0;
}
