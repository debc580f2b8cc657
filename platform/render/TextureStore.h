#pragma once
// CPU-side RGBA8 images, made procedurally (sprites, icons, line textures), at once or the first
// time something asks for the image (AddLazy): a headless run never paints a sprite, a window
// paints those it shows when it first shows them.
// A backend uploads an image the first time it draws it and again whenever `version` changes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"

namespace bl {

struct Bitmap {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
  uint32_t version = 1;
  bool repeat = true;   // wrap (for scrolling line textures) rather than clamp
  bool smooth = true;   // linear filtering
};

class TextureStore {
 public:
  // Adds or replaces the image under its name; returns its id (stable for that name).
  TextureId Add(Bitmap image);
  // Registers `name` now and makes its image with `make` when Get or GetMutable first asks for
  // it (`make` must stay valid until then: capture by value).
  TextureId AddLazy(std::string name, std::function<Bitmap()> make);
  // Whether the image has been made (always, for Add).
  bool IsMade(TextureId id) const;
  // 0 (and one log line per unknown name) when no image has that name.
  TextureId Find(std::string_view name) const;
  const Bitmap* Get(TextureId id) const;
  Bitmap* GetMutable(TextureId id);  // bump `version` after editing pixels
  size_t Count() const { return images_.size(); }

 private:
  void Make(size_t index) const;
  mutable std::vector<Bitmap> images_;  // id = index + 1
  mutable std::vector<std::function<Bitmap()>> makers_;  // per image; empty once made
  std::unordered_map<std::string, TextureId> byName_;
  mutable std::unordered_map<std::string, bool> reportedMissing_;
};

}  // namespace bl
