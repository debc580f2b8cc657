#pragma once
// A material: colour, main texture with offset and scale, and named colour properties. Materials
// are shared by std::shared_ptr: renderers that hold the same material all change when it does
// (a scrolling path texture scrolls every line that uses it). Clone() for a private copy.
//
// Named colours: "_Color" is the main colour; "_FresnelColor" is the rim (fresnel) colour drawn
// on top of lit meshes, its alpha the rim strength (0 = no rim). Any other name is stored and
// can be read back, but draws nothing.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace bl {

class TextureStore;

class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kFresnelColor = "_FresnelColor";

  explicit Material(std::string name = "Material", const Color& color = Colors::White);
  static std::shared_ptr<Material> Create(std::string name, const Color& color = Colors::White);
  // A lit material with a fresnel rim ("_FresnelColor" declared with `rim`).
  static std::shared_ptr<Material> CreateRim(std::string name, const Color& color, const Color& rim);
  // An independent copy (same properties and texture).
  std::shared_ptr<Material> Clone() const;

  std::string name;
  Color color{1, 1, 1, 1};
  Vec2 mainTextureOffset{0};  // texture units; the line and mesh shaders add it to every uv
  Vec2 mainTextureScale{1};
  bool unlit = false;

  // The main texture, by id of the engine's TextureLibrary or by image name (resolved when
  // first drawn; an unknown name draws untextured and logs one line).
  void SetMainTexture(TextureId id);
  void SetMainTexture(std::string_view imageName);
  const std::string& mainTextureName() const { return textureName_; }
  // The id in `store` (the engine's library when null); 0 = none.
  TextureId mainTexture(const TextureStore* store = nullptr) const;

  // Named colours. SetColor declares the property when the material lacks it. GetColor of an
  // unknown name returns clear black and logs one line per name.
  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  // The rim to draw: "_FresnelColor" when declared, else clear (no rim).
  Color rimColor() const;

 private:
  std::vector<std::pair<std::string, Color>> colors_;  // besides "_Color"; a handful at most
  std::string textureName_;
  TextureId textureId_ = 0;
  mutable TextureId resolvedId_ = 0;
  mutable const TextureStore* resolvedIn_ = nullptr;
  mutable size_t resolvedAtCount_ = static_cast<size_t>(-1);
  mutable std::unordered_set<std::string> reportedMissing_;
};

}  // namespace bl
