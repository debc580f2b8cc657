/*
 * Stores a material's colours and works out which texture id it draws with. A texture is set
 * either by id or by image name; a name is looked up in a TextureStore on demand and the result
 * cached in mutable members, so const calls can update it. The main colour lives in its own field,
 * while the other named colours sit in a short list that is searched linearly.
 */
#include "platform/render/Material.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"

namespace bl {

Material::Material(std::string materialName, const Color& mainColor)
    : name(std::move(materialName)), color(mainColor) {}

std::shared_ptr<Material> Material::Create(std::string name, const Color& color) {
  return std::make_shared<Material>(std::move(name), color);
}

std::shared_ptr<Material> Material::CreateRim(std::string name, const Color& color, const Color& rim) {
  auto m = Create(std::move(name), color);
  m->SetColor(kFresnelColor, rim);
  return m;
}

// The lookup cache and the set of reported names are left out, so the copy resolves its texture
// and logs missing colours afresh.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(name, color);
  m->mainTextureOffset = mainTextureOffset;
  m->mainTextureScale = mainTextureScale;
  m->unlit = unlit;
  m->colors_ = colors_;
  m->textureName_ = textureName_;
  m->textureId_ = textureId_;
  return m;
}

void Material::SetMainTexture(TextureId id) {
  textureId_ = id;
  textureName_.clear();
  resolvedIn_ = nullptr;
}

void Material::SetMainTexture(std::string_view imageName) {
  textureName_ = std::string(imageName);
  textureId_ = 0;
  // Without this reset, an id already found for the previous name would still be returned for the
  // same store.
  resolvedIn_ = nullptr;
}

TextureId Material::mainTexture(const TextureStore* store) const {
  if (textureName_.empty()) return textureId_;
  if (!store) {
    if (!Engine::Exists()) return 0;
    store = &TextureLibrary::Store();
  }
  // A missing image is looked up again only when the store has grown, so a miss costs no
  // string work per frame.
  if (resolvedIn_ != store || (resolvedId_ == 0 && resolvedAtCount_ != store->Count())) {
    resolvedIn_ = store;
    resolvedAtCount_ = store->Count();
    resolvedId_ = store->Find(textureName_);
  }
  return resolvedId_;
}

void Material::SetColor(std::string_view property, const Color& value) {
  if (property == kColor) {
    color = value;
    return;
  }
  for (auto& [key, c] : colors_)
    if (key == property) {
      c = value;
      return;
    }
  colors_.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
  if (property == kColor) return color;
  for (const auto& [key, c] : colors_)
    if (key == property) return c;
  std::string key(property);
  // The insert succeeds only for a name not seen before, which limits the warning to one per name.
  if (reportedMissing_.insert(key).second)
    Log::Warning("RENDER", "material '", name, "' has no colour property '", key, "'");
  return Colors::Clear;
}

bool Material::HasProperty(std::string_view property) const {
  if (property == kColor) return true;
  for (const auto& entry : colors_)
    if (entry.first == property) return true;
  return false;
}

// Searches the list directly because GetColor would log a warning for a material that has no rim.
Color Material::rimColor() const {
  for (const auto& [key, c] : colors_)
    if (key == kFresnelColor) return c;
  return Colors::Clear;
}

}  // namespace bl
