/*
 * Images sit in a vector at index id - 1 with a map from name to id beside it, so 0 is free to
 * mean no image.
 */
#include "platform/render/TextureStore.h"

#include "platform/core/Log.h"

namespace bl {

TextureId TextureStore::Add(Bitmap image) {
  auto it = byName_.find(image.name);
  if (it != byName_.end()) {
    Bitmap& old = images_[it->second - 1];
    // Counting on from the stored version, not the incoming one, turns 3 into 4 and so marks the
    // pixels as changed under the same id.
    image.version = old.version + 1;
    old = std::move(image);
    return it->second;
  }
  const TextureId id = static_cast<TextureId>(images_.size() + 1);
  byName_.emplace(image.name, id);
  images_.push_back(std::move(image));
  return id;
}

TextureId TextureStore::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it != byName_.end()) return it->second;
  if (!reportedMissing_[std::string(name)]) {
    reportedMissing_[std::string(name)] = true;
    Log::Warning("RENDER", "no texture named '", name, "'");
  }
  return 0;
}

// The pointer lasts until Add appends a new name, which may move the vector's storage.
const Bitmap* TextureStore::Get(TextureId id) const {
  return id >= 1 && id <= images_.size() ? &images_[id - 1] : nullptr;
}

Bitmap* TextureStore::GetMutable(TextureId id) {
  return id >= 1 && id <= images_.size() ? &images_[id - 1] : nullptr;
}

}  // namespace bl
