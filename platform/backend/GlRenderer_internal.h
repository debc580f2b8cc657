#pragma once
// What the parts of GlRenderer share: the renderer's state (GlRenderer::Impl) and the layouts
// of the buffers it fills. GlRenderer.cpp sets up, frees and runs the frame; the passes live in
// GlRendererShaders.cpp, GlRendererTextures.cpp (images and the text cache),
// GlRendererMeshes.cpp (meshes and their shadows) and GlRendererLinesBillboardsUi.cpp.
#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/GlRenderer.h"
#include "platform/backend/TextRasterizer_internal.h"
#include "platform/core/Math.h"

namespace bl {

namespace backend {
inline constexpr int kMeshKinds = static_cast<int>(PrimitiveMesh::Count);
// Round meshes come in four tessellations, picked by their radius on screen: a crowd of small
// figures costs a software rasteriser mostly vertex work.
inline constexpr int kLods = 4;
}  // namespace backend

struct GlRenderer::Impl {
  using Clock = std::chrono::steady_clock;

  // ---- per-frame data layouts (what the instance and vertex buffers hold) ---------------------

  struct MeshInstanceData {
    float world[16];
    float color[4];
    float rim[4];
    float uv[4];
    float params[4];
  };
  static_assert(sizeof(MeshInstanceData) == 32 * sizeof(float));

  struct ShadowData {
    float x, z, radius, darkness;
    float stretchX = 0, stretchZ = 0;  // added to the radius along this way (an upright figure's oval)
  };

  struct BillboardData {
    float pos[3];
    float size;
    float color[4];
  };

  struct ColorVertex {
    float pos[3];
    float uv[2];
    float color[4];
  };

  struct Batch {
    GLuint texture = 0;
    uint32_t first = 0;  // instance, index or quad, depending on the pass
    uint32_t count = 0;
    uint8_t mesh = 0;
    bool mirrored = false;
    bool transparent = false;
    bool atlas = false;  // UI: drawn from a text page (plain quads may join it)
  };

  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, tex = -1, toLight = -1, lightColor = -1, ambient = -1, cameraPos = -1, camRight = -1,
          camUp = -1, fogColor = -1, fogRange = -1, vignette = -1, additive = -1, alphaMap = -1;
    void Locate();
    // The camera's fog (off unless it is on), for the programs that apply it.
    void SetFog(const CameraView& cam) const;
  };

  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };

  struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    // Which image the upload came from: a new store reuses ids from 1 with version 1 again.
    const Bitmap* source = nullptr;
    std::string name;
    bool reported = false;
  };

  // A cached text: its image sits in an atlas page (or, too wide for one, in a page of its own).
  struct TextEntry {
    std::string text;
    int size = 0;
    bool bold = false;
    int align = 0;
    GLuint texture = 0;  // the page's texture; 0 = renders to nothing
    int32_t page = -1;
    int width = 0, height = 0;
    Vec2 uvMin{0}, uvMax{0};
    uint64_t lastUsed = 0;
    bool live = false;
  };

  // Atlas textures shared by every font size and style, filled shelf by shelf; a full page is
  // wiped for reuse once no text on it was drawn this frame, else another page is opened. Each
  // page's corner holds a white block, so plain UI quads share the texts' draw calls.
  struct TextPage {
    GLuint texture = 0;
    bool single = false;  // holds one text too wide for a shared page
    int width = 0, height = 0;
    int penX = 0, shelfY = 0, shelfHeight = 0;
    uint64_t lastUsed = 0;
  };
  static constexpr int kPageSize = 512;
  static constexpr int kPageWhite = 4;  // side of the white block at the page's origin
  // Inside that block on every shared page (and anywhere on the 1 x 1 white texture).
  static constexpr float kWhiteUv = 1.f / kPageSize;

  // The UI's sprite atlas (GlRendererUiAtlas.cpp): pages of kAtlasCell cells, each a sprite of up
  // to kAtlasSprite pixels inside a gutter of kAtlasGutter; cell 0 of every page is white.
  struct AtlasSlot {
    int32_t page = -1;
    int x = 0, y = 0;  // the sprite's corner in its page
    uint32_t version = 0;
    const Bitmap* source = nullptr;
  };
  struct AtlasPage {
    GLuint texture = 0;
    int used = 0;  // cells taken, row by row
    bool dirty = false;  // its mipmaps are out of date
  };
  static constexpr int kAtlasSprite = 128;
  static constexpr int kAtlasGutter = 8;  // mipmap level 3 still keeps one texel of it
  static constexpr int kAtlasCell = kAtlasSprite + 2 * kAtlasGutter;
  static constexpr int kAtlasLevels = 3;
  // 7 x 3 cells: a battle's HUD fits in one page, whose memory (mipmaps included) is about what
  // its sprites took as textures of their own.
  static constexpr int kAtlasColumns = 7, kAtlasRows = 3;
  static constexpr int kAtlasWidth = kAtlasColumns * kAtlasCell, kAtlasHeight = kAtlasRows * kAtlasCell;
  static_assert(kWhiteUv * kAtlasWidth + 1 < kAtlasCell, "the plain quads' white texel lies in the white cell");

  // ---- state ---------------------------------------------------------------------------------

  const Window* window = nullptr;
  std::weak_ptr<void> context;
  bool ready = false;
  bool gles = false;
  bool destAlphaShadows = false;  // the framebuffer has alpha bits for merging shadow discs

  // plainMeshProgram: the same without the texture read, for untextured batches (most).
  Program meshProgram, plainMeshProgram, shadowProgram, colorProgram, billboardProgram;
  std::array<std::array<GpuMesh, backend::kLods>, backend::kMeshKinds> meshes{};
  GLuint instanceVbo = 0, shadowVao = 0, shadowVbo = 0, cornerVbo = 0, billboardVao = 0, billboardVbo = 0;
  GLuint colorVao = 0, colorVbo = 0, colorIbo = 0, quadIbo = 0;
  size_t instanceCap = 0, shadowCap = 0, billboardCap = 0, colorVboCap = 0, colorIboCap = 0, quadIboCap = 0;
  GLuint white = 0;

  std::vector<GpuTexture> textures;  // by TextureId
  std::unique_ptr<backend::TextRasterizer> rasterizer;
  std::vector<TextEntry> texts;
  std::vector<uint32_t> freeTexts;
  std::vector<TextPage> pages;
  std::unordered_map<uint64_t, uint32_t> textIndex;
  std::vector<uint8_t> textPixels;
  std::vector<uint8_t> pagePixels;
  std::vector<AtlasSlot> atlasSlots;  // by TextureId
  std::vector<AtlasPage> atlasPages;
  std::vector<uint8_t> atlasPixels;
  int textLimit = 256;
  uint64_t frame = 0;
  bool reportedBadStrip = false, reportedBadUiItem = false;

  // Reused every frame.
  std::vector<uint64_t> keys;
  std::vector<uint8_t> meshProps;  // per list mesh: mesh and level (5 bits), mirrored (bit 5)
  std::vector<MeshInstanceData> instances;
  std::vector<ShadowData> shadows;
  std::vector<Batch> batches;
  std::vector<uint32_t> order;
  std::vector<ColorVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<BillboardData> billboards;
  std::vector<uint32_t> quadIndices;
  // The UI's quads resolved to textures and window rectangles, then reordered into batches.
  struct UiDraw {
    Vec2 a, b, uvA, uvB;
    Color color;
    GLuint texture = 0;
    uint32_t depth = 0;  // layers of other textures beneath it
    uint32_t index = 0;  // in list order
    bool atlas = false;
  };
  std::vector<UiDraw> uiDraws;
  std::vector<uint32_t> uiOrder;

  RenderStats stats;
  Clock::time_point phaseStart;

  // The world's own target while it is drawn smaller than the drawable (GlRendererWorldTarget.cpp).
  float worldScale = 1.f;
  GLuint worldFbo = 0, worldColor = 0, worldDepth = 0;
  int worldTargetW = 0, worldTargetH = 0;
  bool worldOffscreen = false;  // this frame's world went to worldFbo

  // Fill vs GL accounting: each phase ends where the next begins.
  void BeginFill() {
    const auto now = Clock::now();
    stats.glSeconds += std::chrono::duration<double>(now - phaseStart).count();
    phaseStart = now;
  }
  void BeginGl() {
    const auto now = Clock::now();
    stats.fillSeconds += std::chrono::duration<double>(now - phaseStart).count();
    phaseStart = now;
  }

  bool ContextAlive() const { return !context.expired(); }

  // Grows a GL buffer to hold `bytes` (never shrinks) and uploads them. An element buffer binds
  // into the current vertex array: bind the one that owns it first.
  static void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes);
  static void Attrib(GLuint loc, int size, GLsizei stride, size_t offset, GLuint divisor);

  // ---- set-up (GlRenderer.cpp and each part's Build*) -----------------------------------------

  bool Build();
  bool BuildPrograms();
  void BuildMeshes();
  void BuildLinesBillboardsUi();
  void BuildWhiteTexture();
  void Release();

  // ---- the world's target (GlRendererWorldTarget.cpp) -----------------------------------------

  // Binds where this frame's world is drawn, with its viewport, and gives its size: the back
  // buffer, or with worldScale < 1 (and a world to draw) a target of the scaled size.
  void BindWorldTarget(bool hasWorld, int width, int height, int& worldWidth, int& worldHeight);
  // Stretches the world's target over the back buffer (when it was used) and binds the back
  // buffer at full size for the UI.
  void ResolveWorldTarget(int width, int height);
  void ReleaseWorldTarget();

  // ---- textures and the text cache -----------------------------------------------------------

  GLuint Texture(TextureId id, const TextureStore& store);
  // Cached text image; null for text that renders to nothing.
  const TextEntry* Text(const std::string& s, int size, bool bold, int align);
  // Room for a w x h image in a page: the page, and the spot's corner.
  int32_t PlaceText(int w, int h, int& x, int& y);
  void ForgetPage(int32_t page);
  bool IsPage(GLuint texture) const;

  // ---- the UI's sprite atlas ----------------------------------------------------------------

  // The atlas page holding the sprite `id`, with uvA / uvB moved into its cell; 0 (uvs untouched)
  // for an image that does not go in the atlas (repeating, nearest-filtered, larger than a cell,
  // or drawn with coordinates outside it).
  GLuint AtlasSprite(TextureId id, const TextureStore& store, Vec2& uvA, Vec2& uvB);
  GLuint AtlasWhite();  // the first page, for plain quads
  bool IsAtlasPage(GLuint texture) const;
  GLuint NewAtlasPage();
  void FinishAtlas();  // mipmaps for the pages written this frame

  // ---- meshes and shadows --------------------------------------------------------------------

  void FillMeshes(const DrawList& list, const TextureStore& store, const Mat4& viewProj, bool perspective,
                  float halfHeightPx);
  void DrawMeshBatches(bool transparentPass, const Mat4& viewProj, const DrawList& list, int width, int height);
  void DrawShadows(const Mat4& viewProj);

  // ---- lines, billboards and UI --------------------------------------------------------------

  // Ribbon vertices for every strip, in sortingOrder; batches by texture.
  void FillLines(const DrawList& list, const TextureStore& store, const Vec3& viewDir, bool perspective);
  void DrawLines(const DrawList& list, const TextureStore& store, const Mat4& viewProj, const Vec3& viewDir,
                 bool perspective);
  void FillBillboards(const DrawList& list, const TextureStore& store, const Vec3& camForward);
  void DrawBillboards(const DrawList& list, const TextureStore& store, const Mat4& viewProj, const Vec3& camRight,
                      const Vec3& camUp, const Vec3& camForward);
  // `atlas`: tex is a text page. A plain quad (tex == white, uvs on a white texel) joins any batch.
  void PushQuad(GLuint tex, Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, const Color& c, bool atlas = false);
  void FillUi(const DrawList& list, const TextureStore& store, Vec2 scale);
  // Moves each UI quad as early as the quads it overlaps allow, so that quads of one texture draw
  // together; the picture is the same.
  void OrderUi();
  void DrawUi(const DrawList& list, const TextureStore& store, int width, int height);
  void DrawColorBatches(GLuint indexBuffer);
};

}  // namespace bl
