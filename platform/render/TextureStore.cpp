#include "platform/render/TextureStore.h"

#include "platform/core/Log.h"

namespace bl {

TextureId TextureStore::Add(Bitmap image) {
  auto it = byName_.find(image.name);
  if (it != byName_.end()) {
    Bitmap& old = images_[it->second - 1];
    image.version = old.version + 1;
    old = std::move(image);
    makers_[it->second - 1] = nullptr;
    return it->second;
  }
  const TextureId id = static_cast<TextureId>(images_.size() + 1);
  byName_.emplace(image.name, id);
  images_.push_back(std::move(image));
  makers_.emplace_back();
  return id;
}

TextureId TextureStore::AddLazy(std::string name, std::function<Bitmap()> make) {
  Bitmap placeholder;
  placeholder.name = std::move(name);
  const TextureId id = Add(std::move(placeholder));
  makers_[id - 1] = std::move(make);
  return id;
}

bool TextureStore::IsMade(TextureId id) const { return id >= 1 && id <= images_.size() && !makers_[id - 1]; }

void TextureStore::Make(size_t index) const {
  if (!makers_[index]) return;
  const std::function<Bitmap()> make = std::move(makers_[index]);
  makers_[index] = nullptr;
  Bitmap made = make();
  made.name = images_[index].name;
  made.version = images_[index].version;
  images_[index] = std::move(made);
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

const Bitmap* TextureStore::Get(TextureId id) const {
  if (id < 1 || id > images_.size()) return nullptr;
  Make(id - 1);
  return &images_[id - 1];
}

Bitmap* TextureStore::GetMutable(TextureId id) {
  if (id < 1 || id > images_.size()) return nullptr;
  Make(id - 1);
  return &images_[id - 1];
}

}  // namespace bl
