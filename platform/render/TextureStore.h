#pragma once
// CPU-side RGBA8 images, made procedurally at start-up (sprites, icons, line textures).
// A backend uploads an image the first time it draws it and again whenever `version` changes.
#include <cstdint>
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
  // 0 (and one log line per unknown name) when no image has that name.
  TextureId Find(std::string_view name) const;
  const Bitmap* Get(TextureId id) const;
  Bitmap* GetMutable(TextureId id);  // bump `version` after editing pixels
  size_t Count() const { return images_.size(); }

 private:
  std::vector<Bitmap> images_;  // id = index + 1
  std::unordered_map<std::string, TextureId> byName_;
  mutable std::unordered_map<std::string, bool> reportedMissing_;
};

}  // namespace bl
