#pragma once
// What one frame shows, as plain data: the render module's culling pass and the UI canvas fill
// it each frame, a backend draws it (OpenGL in a window, nothing headless). Every vector is
// cleared, never shrunk, between frames, so filling it allocates nothing once warmed up.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bl {

// Primitive meshes the renderer can draw. Each is unit-sized and centred on its origin:
// box and cube 1 x 1 x 1, sphere diameter 1, capsule and cylinder diameter 1 and height 2
// (like the engine's default collider sizes), plane 10 x 10 in XZ facing +Y, cone base
// diameter 1 at y = 0 with its tip at y = 1, quad 1 x 1 in XY facing -Z.
enum class PrimitiveMesh : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Cone, Quad, Count };

// Handle to a CPU-side RGBA image in the TextureStore; 0 means "no texture" (plain colour).
using TextureId = uint32_t;

struct CameraView {
  Mat4 view{1.f};        // world -> eye, left-handed world; the eye looks along +Z in view space
  Mat4 projection{1.f};  // eye -> clip, OpenGL clip conventions (z in [-1, 1])
  // (The GL backend accepts a right-handed projection, looking along -Z as glm::perspective
  // builds it, and flips Z after `view`; one built left-handed, e.g. glm::perspectiveLH_NO, is
  // used as it is. Both show what lies along +Z of the view.)
  Vec3 position{0};
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  bool clearsColor = true;
  // Linear distance fog from the eye toward clearColor: none before fogStart, full at fogEnd.
  bool fog = false;
  float fogStart = 30.f;
  float fogEnd = 90.f;
  // Darkens the world toward the frame's corners (0 = none, 1 = black corners); not the UI,
  // nor the clear colour where no ground covers it.
  float vignette = 0.f;
};

struct DirectionalLight {
  Vec3 direction{0.3f, -1.f, 0.4f};  // the way the light travels, world space
  Color color{1, 1, 1, 1};
  float intensity = 1.f;
};

// A mesh whose colour alpha is below 1 is transparent: drawn after every opaque mesh, back to
// front from the camera, without writing depth.
struct MeshInstance {
  Mat4 world{1.f};
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  Color color{1, 1, 1, 1};
  TextureId texture = 0;
  Vec2 textureOffset{0};
  Vec2 textureScale{1};
  Color rimColor{0, 0, 0, 0};  // fresnel rim added on top; alpha 0 = none
  bool castsShadow = true;     // a blob shadow under the instance on the ground plane
  bool unlit = false;
};

// A soft dark disc on the ground under a figure of many parts (one for the whole figure).
struct GroundShadow {
  Vec3 feet{0};         // the figure's root, world space; the disc fades as it rises
  float height = 0.f;   // of the figure's top above its feet: the shadow reaches along the light
                        // from under the feet to where the top's falls
  float radius = 0.5f;  // on the ground, world units
  float darkness = 1.f; // times the renderer's shadow darkness
};

// A ribbon through `points`, facing the camera unless `alignToZ` (then it lies flat in the
// transform's XY plane, normal along its Z).
struct LineStrip {
  uint32_t firstPoint = 0;  // into DrawList::linePoints
  uint32_t pointCount = 0;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color color{1, 1, 1, 1};
  TextureId texture = 0;
  Vec2 textureOffset{0};
  bool tileTexture = false;  // repeat the texture once per world unit of length instead of stretching
  bool alignToZ = false;
  Vec3 alignNormal{0, 1, 0};
  int sortingOrder = 0;
};

// A camera-facing square, for particles. Blended ones are drawn back to front after the
// transparent meshes and lines; additive ones (sparks, flashes: they brighten what is behind and
// need no order) come last.
struct Billboard {
  Vec3 position{0};
  float size = 0.1f;
  Color color{1, 1, 1, 1};
  TextureId texture = 0;
  bool additive = false;
};

// UI, in window pixels with the origin at the top-left, drawn in list order after the world.
struct UiQuad {
  Vec2 min{0};  // top-left
  Vec2 max{0};  // bottom-right
  Color color{1, 1, 1, 1};
  TextureId texture = 0;
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  // Horizontal fill from the left edge, as images with a fill amount show; 1 = whole.
  float fillAmount = 1.f;
  bool fillVertical = false;  // fill from the bottom edge instead
  Vec2 clipMin{-1e9f};
  Vec2 clipMax{1e9f};
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct UiText {
  std::string text;
  Vec2 min{0};  // the text's box, window pixels
  Vec2 max{0};
  float pixelSize = 32.f;  // line height in window pixels
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

// UI items interleave quads and texts in one draw order.
struct UiItem {
  enum class Kind : uint8_t { Quad, Text } kind = Kind::Quad;
  uint32_t index = 0;  // into uiQuads or uiTexts
};

struct DrawList {
  bool hasCamera = false;
  CameraView camera;
  DirectionalLight light;
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  std::vector<MeshInstance> meshes;
  std::vector<GroundShadow> shadows;
  std::vector<Vec3> linePoints;
  std::vector<LineStrip> lines;
  std::vector<Billboard> billboards;
  std::vector<UiQuad> uiQuads;
  std::vector<UiText> uiTexts;
  std::vector<UiItem> uiOrder;
  int viewportWidth = 1080;
  int viewportHeight = 1920;
  // A colour laid over the whole frame, UI included (alpha 0 = nothing), for fades.
  Color screenFade{0, 0, 0, 0};

  void Clear() {
    hasCamera = false;
    meshes.clear();
    shadows.clear();
    linePoints.clear();
    lines.clear();
    billboards.clear();
    uiQuads.clear();
    uiTexts.clear();
    uiOrder.clear();
  }
  void AddUiQuad(const UiQuad& q) {
    uiOrder.push_back({UiItem::Kind::Quad, static_cast<uint32_t>(uiQuads.size())});
    uiQuads.push_back(q);
  }
  void AddUiText(UiText t) {
    uiOrder.push_back({UiItem::Kind::Text, static_cast<uint32_t>(uiTexts.size())});
    uiTexts.push_back(std::move(t));
  }
};

}  // namespace bl
