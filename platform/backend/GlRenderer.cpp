#include "platform/backend/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/backend/Png.h"
#include "platform/backend/PrimitiveGeometry_internal.h"
#include "platform/backend/TextRasterizer_internal.h"
#include "platform/backend/Window.h"
#include "platform/core/Log.h"

namespace bl {

namespace {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// Shaders. One source per stage for both GL 3.3 core and GLES 3.0; only the first lines differ.

constexpr const char* kHeaderCore = "#version 330 core\n";
constexpr const char* kHeaderEs = "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";

constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iRim;
layout(location = 9) in vec4 iUv;      // offset xy, scale zw
layout(location = 10) in vec4 iParams; // x: unlit
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vRim;
out float vUnlit;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  // For rotation * scale, M * (n / scale^2) is the inverse transpose applied to n.
  mat3 r = mat3(m);
  vec3 s = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
  vNormal = r * (aNormal / max(s, vec3(1e-12)));
  vWorld = w.xyz;
  vUv = aUv * iUv.zw + iUv.xy;
  vColor = iColor;
  vRim = iRim;
  vUnlit = iParams.x;
  gl_Position = uViewProj * w;
}
)";

constexpr const char* kMeshFs = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vRim;
in float vUnlit;
uniform sampler2D uTex;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
layout(location = 0) out vec4 oColor;
void main() {
  vec3 n = normalize(vNormal);
  vec4 t = texture(uTex, vUv);
  vec3 base = vColor.rgb * t.rgb;
  vec3 lit = base * (uAmbient + uLightColor * max(dot(n, uToLight), 0.0));
  lit = mix(lit, base, vUnlit);
  float f = 1.0 - max(dot(n, normalize(uCameraPos - vWorld)), 0.0);
  lit += vRim.rgb * (vRim.a * f * f * f);
  oColor = vec4(lit, vColor.a * t.a);
}
)";

constexpr const char* kShadowVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iShadow;  // centre x, centre z, radius, darkness
uniform mat4 uViewProj;
out vec2 vCorner;
out float vDarkness;
void main() {
  vCorner = aCorner;
  vDarkness = iShadow.w;
  gl_Position = uViewProj * vec4(iShadow.x + aCorner.x * iShadow.z, 0.01, iShadow.y + aCorner.y * iShadow.z, 1.0);
}
)";

constexpr const char* kShadowFs = R"(
in vec2 vCorner;
in float vDarkness;
layout(location = 0) out vec4 oColor;
void main() {
  float a = vDarkness * (1.0 - smoothstep(0.3, 1.0, length(vCorner)));
  oColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Ribbons and the UI: positioned, textured, tinted vertices.
constexpr const char* kColorVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kBillboardVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec3 p = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * (0.5 * iPosSize.w);
  vUv = vec2(aCorner.x * 0.5 + 0.5, 0.5 - aCorner.y * 0.5);
  vColor = iColor;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

constexpr const char* kColorFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// ---------------------------------------------------------------------------------------------
// Per-frame data layouts (what the instance and vertex buffers hold).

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
};

constexpr int kMeshKinds = static_cast<int>(PrimitiveMesh::Count);
// Round meshes come in four tessellations, picked by their radius on screen: a crowd of small
// figures costs a software rasteriser mostly vertex work.
constexpr int kLods = 4;
struct LodLevel {
  int segments, rings;
  float minPixels;  // used from this on-screen radius up
};
constexpr LodLevel kLodLevels[kLods] = {{32, 16, 40.f}, {16, 8, 10.f}, {8, 6, 4.f}, {6, 4, 0.f}};
constexpr float kShadowMaxHeight = 6.f;  // shadows fade out as the caster rises to this height
constexpr float kShadowDarkness = 0.45f;
constexpr float kShadowMaxLean = 2.f;  // world units a shadow may slide from under its caster

bool IsRound(PrimitiveMesh m) {
  return m == PrimitiveMesh::Sphere || m == PrimitiveMesh::Capsule || m == PrimitiveMesh::Cylinder ||
         m == PrimitiveMesh::Cone;
}

void CopyColor(float out[4], const Color& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Packs a UTF-8 string, pixel size, style and alignment into a cache key; equal keys are still
// confirmed against the stored string.
uint64_t TextKey(std::string_view s, int size, bool bold, int align) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  h ^= static_cast<uint64_t>(size) * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint64_t>(bold) << 1 | static_cast<uint64_t>(align) << 2) * 0xC2B2AE3D27D4EB4Full;
  return h;
}

GLuint Compile(GLenum type, const char* header, const char* body, const char* name) {
  const GLuint s = glCreateShader(type);
  const char* sources[2] = {header, body};
  glShaderSource(s, 2, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
    Log::Error("BACKEND", "shader ", name, " does not compile: ", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* header, const char* vs, const char* fs, const char* name) {
  const GLuint v = Compile(GL_VERTEX_SHADER, header, vs, name);
  const GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, name);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
    Log::Error("BACKEND", "shader ", name, " does not link: ", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void Attrib(GLuint loc, int size, GLsizei stride, size_t offset, GLuint divisor) {
  glEnableVertexAttribArray(loc);
  glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(loc, divisor);
}

// Grows a GL buffer to hold `bytes` (never shrinks) and uploads them.
void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

struct Program {
  GLuint id = 0;
  GLint viewProj = -1, tex = -1, toLight = -1, lightColor = -1, ambient = -1, cameraPos = -1, camRight = -1,
        camUp = -1;
  void Locate() {
    viewProj = glGetUniformLocation(id, "uViewProj");
    tex = glGetUniformLocation(id, "uTex");
    toLight = glGetUniformLocation(id, "uToLight");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    cameraPos = glGetUniformLocation(id, "uCameraPos");
    camRight = glGetUniformLocation(id, "uCamRight");
    camUp = glGetUniformLocation(id, "uCamUp");
  }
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

struct TextEntry {
  std::string text;
  int size = 0;
  bool bold = false;
  int align = 0;
  GLuint texture = 0;
  int width = 0, height = 0;
  uint64_t lastUsed = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct GlRenderer::Impl {
  const Window* window = nullptr;
  std::weak_ptr<void> context;
  bool ready = false;
  bool gles = false;
  bool destAlphaShadows = false;  // the framebuffer has alpha bits for merging shadow discs

  Program meshProgram, shadowProgram, colorProgram, billboardProgram;
  std::array<std::array<GpuMesh, kLods>, kMeshKinds> meshes{};
  GLuint instanceVbo = 0, shadowVao = 0, shadowVbo = 0, cornerVbo = 0, billboardVao = 0, billboardVbo = 0;
  GLuint colorVao = 0, colorVbo = 0, colorIbo = 0, quadIbo = 0;
  size_t instanceCap = 0, shadowCap = 0, billboardCap = 0, colorVboCap = 0, colorIboCap = 0, quadIboCap = 0;
  GLuint white = 0;

  std::vector<GpuTexture> textures;  // by TextureId
  std::unique_ptr<backend::TextRasterizer> rasterizer;
  std::vector<TextEntry> texts;
  std::unordered_map<uint64_t, uint32_t> textIndex;
  std::vector<uint8_t> textPixels;
  int textLimit = 256;
  uint64_t frame = 0;
  bool reportedBadStrip = false, reportedBadUiItem = false;

  // Reused every frame.
  std::vector<uint64_t> keys;
  std::vector<MeshInstanceData> instances;
  std::vector<ShadowData> shadows;
  std::vector<Batch> batches;
  std::vector<uint32_t> order;
  std::vector<ColorVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<BillboardData> billboards;
  std::vector<uint32_t> quadIndices;

  RenderStats stats;
  Clock::time_point phaseStart;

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

  // ---- textures ------------------------------------------------------------------------------

  GLuint Texture(TextureId id, const TextureStore& store) {
    if (id == 0) return white;
    if (id >= textures.size()) textures.resize(id + 1);
    GpuTexture& t = textures[id];
    const Bitmap* img = store.Get(id);
    if (!img) {
      if (!t.reported) Log::Warning("BACKEND", "texture id ", id, " is not in the store, drawing plain colour");
      t.reported = true;
      return white;
    }
    const bool same = t.version == img->version && t.source == img && t.name == img->name;
    if (same && t.id) return t.id;
    if (same && t.reported) return white;  // known broken image, already logged
    t.source = img;
    t.name = img->name;
    t.version = img->version;
    const size_t need = static_cast<size_t>(std::max(img->width, 0)) * std::max(img->height, 0) * 4;
    if (img->width <= 0 || img->height <= 0 || img->rgba.size() < need) {
      Log::Warning("BACKEND", "texture '", img->name, "' has ", img->rgba.size(), " bytes for ", img->width, "x",
                   img->height, ", drawing plain colour");
      t.reported = true;
      if (t.id) glDeleteTextures(1, &t.id);
      t.id = 0;
      return white;
    }
    t.reported = false;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
    const GLint wrap = img->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (img->smooth) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return t.id;
  }

  // Cached text image; 0 for text that renders to nothing.
  const TextEntry* Text(const std::string& s, int size, bool bold, int align) {
    const uint64_t key = TextKey(s, size, bold, align);
    auto it = textIndex.find(key);
    if (it != textIndex.end()) {
      TextEntry& e = texts[it->second];
      if (e.size == size && e.bold == bold && e.align == align && e.text == s) {
        e.lastUsed = frame;
        return e.texture ? &e : nullptr;
      }
    }
    // Miss: rasterise into a free slot, the least recently used one, or a new one.
    int w = 0, h = 0;
    const bool ok = rasterizer->Rasterize(s, size, bold, align, textPixels, w, h);
    uint32_t slot;
    if (it != textIndex.end()) {
      slot = it->second;  // hash collision: the newer text takes the slot
    } else if (static_cast<int>(texts.size()) < textLimit) {
      slot = static_cast<uint32_t>(texts.size());
      texts.emplace_back();
    } else {
      slot = 0;
      for (uint32_t i = 1; i < texts.size(); ++i)
        if (texts[i].lastUsed < texts[slot].lastUsed) slot = i;
      if (texts[slot].lastUsed == frame) {
        // Every cached text is on screen this frame: grow rather than overwrite one in use.
        slot = static_cast<uint32_t>(texts.size());
        texts.emplace_back();
      } else {
        textIndex.erase(TextKey(texts[slot].text, texts[slot].size, texts[slot].bold, texts[slot].align));
      }
    }
    TextEntry& e = texts[slot];
    e.text = s;
    e.size = size;
    e.bold = bold;
    e.align = align;
    e.lastUsed = frame;
    e.width = ok ? w : 0;
    e.height = ok ? h : 0;
    textIndex[key] = slot;
    if (!ok) {
      if (e.texture) glDeleteTextures(1, &e.texture);
      e.texture = 0;
      return nullptr;
    }
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, textPixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Drawn 1:1 at whole-pixel positions, so linear filtering samples texel centres exactly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return &e;
  }

  // ---- set-up --------------------------------------------------------------------------------

  bool Build() {
    const char* header = gles ? kHeaderEs : kHeaderCore;
    meshProgram.id = Link(header, kMeshVs, kMeshFs, "mesh");
    shadowProgram.id = Link(header, kShadowVs, kShadowFs, "shadow");
    colorProgram.id = Link(header, kColorVs, kColorFs, "colour");
    billboardProgram.id = Link(header, kBillboardVs, kColorFs, "billboard");
    if (!meshProgram.id || !shadowProgram.id || !colorProgram.id || !billboardProgram.id) return false;
    for (Program* p : {&meshProgram, &shadowProgram, &colorProgram, &billboardProgram}) {
      p->Locate();
      glUseProgram(p->id);
      if (p->tex >= 0) glUniform1i(p->tex, 0);
    }

    glGenBuffers(1, &instanceVbo);
    for (int k = 0; k < kMeshKinds; ++k)
      for (int lod = 0; lod < kLods; ++lod) {
        const auto kind = static_cast<PrimitiveMesh>(k);
        const backend::MeshData data =
            backend::BuildPrimitive(kind, kLodLevels[lod].segments, kLodLevels[lod].rings);
        GpuMesh& g = meshes[k][lod];
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(backend::MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(backend::MeshVertex));
        Attrib(0, 3, stride, offsetof(backend::MeshVertex, position), 0);
        Attrib(1, 3, stride, offsetof(backend::MeshVertex, normal), 0);
        Attrib(2, 2, stride, offsetof(backend::MeshVertex, uv), 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(data.indices.size());
        // Instance attributes point into instanceVbo per batch (see DrawMeshBatches).
        for (GLuint loc = 3; loc <= 10; ++loc) glEnableVertexAttribArray(loc);
      }

    // A unit square of corners in [-1, 1], shared by shadows and billboards.
    const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &cornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &shadowVao);
    glGenBuffers(1, &shadowVbo);
    glBindVertexArray(shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    Attrib(0, 2, 2 * sizeof(float), 0, 0);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
    Attrib(1, 4, sizeof(ShadowData), 0, 1);

    glGenVertexArrays(1, &billboardVao);
    glGenBuffers(1, &billboardVbo);
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    Attrib(0, 2, 2 * sizeof(float), 0, 0);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    Attrib(1, 4, sizeof(BillboardData), offsetof(BillboardData, pos), 1);
    Attrib(2, 4, sizeof(BillboardData), offsetof(BillboardData, color), 1);

    glGenVertexArrays(1, &colorVao);
    glGenBuffers(1, &colorVbo);
    glGenBuffers(1, &colorIbo);
    glGenBuffers(1, &quadIbo);
    glBindVertexArray(colorVao);
    glBindBuffer(GL_ARRAY_BUFFER, colorVbo);
    Attrib(0, 3, sizeof(ColorVertex), offsetof(ColorVertex, pos), 0);
    Attrib(1, 2, sizeof(ColorVertex), offsetof(ColorVertex, uv), 0);
    Attrib(2, 4, sizeof(ColorVertex), offsetof(ColorVertex, color), 0);
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLint alphaBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, gles ? GL_BACK : GL_BACK_LEFT,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    destAlphaShadows = alphaBits >= 8;
    if (!destAlphaShadows) Log::Info("BACKEND", "no framebuffer alpha, overlapping shadows darken each other");

    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Warning("BACKEND", "GL error 0x", std::hex, err, " while setting up the renderer");
    return true;
  }

  void Release() {
    if (!ContextAlive()) return;  // the context took its objects with it
    for (auto& lods : meshes)
      for (GpuMesh& g : lods) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
      }
    for (GLuint b : {instanceVbo, shadowVbo, cornerVbo, billboardVbo, colorVbo, colorIbo, quadIbo}) glDeleteBuffers(1, &b);
    for (GLuint a : {shadowVao, billboardVao, colorVao}) glDeleteVertexArrays(1, &a);
    for (GpuTexture& t : textures)
      if (t.id) glDeleteTextures(1, &t.id);
    for (TextEntry& e : texts)
      if (e.texture) glDeleteTextures(1, &e.texture);
    glDeleteTextures(1, &white);
    for (Program* p : {&meshProgram, &shadowProgram, &colorProgram, &billboardProgram})
      if (p->id) glDeleteProgram(p->id);
  }

  // ---- world ---------------------------------------------------------------------------------

  void DrawMeshBatches(bool transparentPass, const Mat4& viewProj, const DrawList& list) {
    bool any = false;
    for (const Batch& b : batches) any |= b.transparent == transparentPass;
    if (!any) return;
    glUseProgram(meshProgram.id);
    glUniformMatrix4fv(meshProgram.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    const Vec3 dir = SafeNormalize(list.light.direction);
    const Vec3 toLight = dir == Vec3(0) ? Vec3(0, 1, 0) : -dir;
    const Vec3 light = Vec3(list.light.color) * list.light.intensity;
    glUniform3f(meshProgram.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(meshProgram.lightColor, light.x, light.y, light.z);
    glUniform3f(meshProgram.ambient, list.ambient.r, list.ambient.g, list.ambient.b);
    glUniform3f(meshProgram.cameraPos, list.camera.position.x, list.camera.position.y, list.camera.position.z);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstanceData));
    for (const Batch& b : batches) {
      if (b.transparent != transparentPass) continue;
      const GpuMesh& g = meshes[b.mesh / kLods][b.mesh % kLods];
      glBindVertexArray(g.vao);
      // GL 3.3 / ES 3.0 have no base instance: point the instance attributes at the batch.
      const size_t base = static_cast<size_t>(b.first) * sizeof(MeshInstanceData);
      for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstanceData, world) + i * 16));
        glVertexAttribDivisor(3 + i, 1);
      }
      const size_t fields[4] = {offsetof(MeshInstanceData, color), offsetof(MeshInstanceData, rim),
                                offsetof(MeshInstanceData, uv), offsetof(MeshInstanceData, params)};
      for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + fields[i]));
        glVertexAttribDivisor(7 + i, 1);
      }
      // Mirrored transforms flip the winding (see the culling note in Draw).
      glFrontFace(b.mirrored ? GL_CCW : GL_CW);
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
      ++stats.drawCalls;
    }
    glFrontFace(GL_CW);
  }

  void FillMeshes(const DrawList& list, const TextureStore& store, const Mat4& viewProj, bool perspective,
                  float halfHeightPx) {
    keys.clear();
    shadows.clear();
    // Ground offset per unit of height along the light; none for a light that is near level.
    const Vec3 dir = SafeNormalize(list.light.direction);
    const Vec2 shadowLean = dir.y < -0.2f ? Vec2(dir.x, dir.z) / -dir.y : Vec2(0);
    const auto& meshList = list.meshes;
    for (uint32_t i = 0; i < meshList.size(); ++i) {
      const MeshInstance& m = meshList[i];
      if (m.mesh >= PrimitiveMesh::Count) continue;
      const glm::mat3 r(m.world);
      const float radius = 0.5f * std::max({glm::length(r[0]), glm::length(r[1]), glm::length(r[2])});
      const Vec3 pos(m.world[3]);
      int lod = 0;
      if (IsRound(m.mesh)) {
        const float w = perspective ? std::max(1e-4f, (viewProj * Vec4(pos, 1)).w) : 1.f;
        const float pixels = radius * std::abs(list.camera.projection[1][1]) / w * halfHeightPx;
        while (lod + 1 < kLods && pixels < kLodLevels[lod].minPixels) ++lod;
      }
      const uint64_t meshKey = static_cast<uint64_t>(m.mesh) * kLods + lod;
      const bool mirrored = glm::determinant(r) < 0;
      const bool transparent = m.color.a < 0.999f;
      // Sort key: transparent (1 bit) | mesh and level (5) | mirrored (1) | texture (25) | index (32).
      const uint64_t tex = m.texture & 0x1FFFFFF;
      keys.push_back(static_cast<uint64_t>(transparent) << 63 | meshKey << 58 | static_cast<uint64_t>(mirrored) << 57 |
                     tex << 32 | i);

      if (m.castsShadow && m.mesh != PrimitiveMesh::Plane && m.mesh != PrimitiveMesh::Quad && pos.y > -0.5f) {
        // Footprint on the ground: the horizontal reach of the unit mesh's axes, moved to where
        // the light ray through the centre meets the ground so shadows lean away from the light.
        const float reach = 0.5f * std::max(std::abs(r[0].x) + std::abs(r[1].x) + std::abs(r[2].x),
                                            std::abs(r[0].z) + std::abs(r[1].z) + std::abs(r[2].z));
        const float fade = 1.f - std::clamp(pos.y / kShadowMaxHeight, 0.f, 1.f);
        const float height = std::max(pos.y, 0.f);
        const Vec2 lean = glm::clamp(shadowLean * height, Vec2(-kShadowMaxLean), Vec2(kShadowMaxLean));
        if (fade > 0.f && reach > 0.f)
          shadows.push_back({pos.x + lean.x, pos.z + lean.y, reach * 1.3f,
                             kShadowDarkness * fade * std::min(1.f, m.color.a)});
      }
    }
    std::sort(keys.begin(), keys.end());

    instances.resize(keys.size());
    batches.clear();
    uint64_t prevKey = ~0ull;
    for (size_t k = 0; k < keys.size(); ++k) {
      const MeshInstance& m = meshList[keys[k] & 0xFFFFFFFFu];
      MeshInstanceData& d = instances[k];
      std::memcpy(d.world, &m.world[0][0], sizeof(d.world));
      CopyColor(d.color, m.color);
      CopyColor(d.rim, m.rimColor);
      d.uv[0] = m.textureOffset.x;
      d.uv[1] = m.textureOffset.y;
      d.uv[2] = m.textureScale.x;
      d.uv[3] = m.textureScale.y;
      d.params[0] = m.unlit ? 1.f : 0.f;
      d.params[1] = d.params[2] = d.params[3] = 0;
      const uint64_t batchKey = keys[k] >> 32;
      if (batchKey != prevKey) {
        Batch b;
        b.first = static_cast<uint32_t>(k);
        b.mesh = static_cast<uint8_t>((keys[k] >> 58) & 0x1F);
        b.mirrored = (keys[k] >> 57) & 1;
        b.transparent = keys[k] >> 63;
        BeginGl();
        b.texture = Texture(m.texture, store);
        BeginFill();
        batches.push_back(b);
        prevKey = batchKey;
      }
      ++batches.back().count;
    }
    stats.meshInstances = static_cast<int>(instances.size());
    stats.shadows = static_cast<int>(shadows.size());
  }

  void DrawShadows(const Mat4& viewProj) {
    if (shadows.empty()) return;
    Upload(GL_ARRAY_BUFFER, shadowVbo, shadowCap, shadows.data(), shadows.size() * sizeof(ShadowData));
    glUseProgram(shadowProgram.id);
    glUniformMatrix4fv(shadowProgram.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glBindVertexArray(shadowVao);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    glEnable(GL_BLEND);
    const auto n = static_cast<GLsizei>(shadows.size());
    if (destAlphaShadows) {
      // Overlapping discs (a character's limbs) should merge, not stack: collect the darkest
      // value per pixel in destination alpha (zero here, see Draw), then apply it once and zero
      // it behind us.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
      glBlendEquation(GL_MAX);
      glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_DST_ALPHA, GL_ZERO, GL_ZERO);
      glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
      stats.drawCalls += 2;
    } else {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
      ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
  }

  // Ribbon vertices for every strip, in sortingOrder; batches by texture.
  void FillLines(const DrawList& list, const TextureStore& store, const Vec3& viewDir, bool perspective) {
    vertices.clear();
    indices.clear();
    batches.clear();
    order.clear();
    for (uint32_t i = 0; i < list.lines.size(); ++i) order.push_back(i);
    // std::sort with the index as tie-break: stable without stable_sort's temporary buffer.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const int oa = list.lines[a].sortingOrder, ob = list.lines[b].sortingOrder;
      return oa != ob ? oa < ob : a < b;
    });
    for (uint32_t li : order) {
      const LineStrip& s = list.lines[li];
      if (s.pointCount < 2) continue;
      if (static_cast<size_t>(s.firstPoint) + s.pointCount > list.linePoints.size()) {
        if (!reportedBadStrip) Log::Warning("BACKEND", "line strip points out of range, skipping it");
        reportedBadStrip = true;
        continue;
      }
      const Vec3* p = list.linePoints.data() + s.firstPoint;
      float total = 0;
      for (uint32_t k = 1; k < s.pointCount; ++k) total += glm::length(p[k] - p[k - 1]);
      const auto firstVertex = static_cast<uint32_t>(vertices.size());
      const Vec3 normal = SafeNormalize(s.alignNormal);
      float along = 0;
      for (uint32_t k = 0; k < s.pointCount; ++k) {
        if (k > 0) along += glm::length(p[k] - p[k - 1]);
        const Vec3 tangent = SafeNormalize(p[std::min(k + 1, s.pointCount - 1)] - p[k > 0 ? k - 1 : 0]);
        const Vec3 facing = s.alignToZ ? normal
                            : perspective ? SafeNormalize(list.camera.position - p[k])
                                          : -viewDir;
        Vec3 side = SafeNormalize(glm::cross(tangent, facing));
        if (side == Vec3(0)) side = SafeNormalize(glm::cross(tangent, std::abs(tangent.y) < 0.9f ? kUp : kRight));
        const float t = total > 0 ? along / total : 0.f;
        const float half = 0.5f * (s.startWidth + (s.endWidth - s.startWidth) * t);
        const float u = (s.tileTexture ? along : t) + s.textureOffset.x;
        for (int edge = 0; edge < 2; ++edge) {
          const Vec3 q = p[k] + side * (edge ? -half : half);
          vertices.push_back({{q.x, q.y, q.z}, {u, static_cast<float>(edge) + s.textureOffset.y},
                              {s.color.r, s.color.g, s.color.b, s.color.a}});
        }
      }
      const auto firstIndex = static_cast<uint32_t>(indices.size());
      for (uint32_t k = 0; k + 1 < s.pointCount; ++k) {
        const uint32_t a = firstVertex + k * 2;
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
      }
      BeginGl();
      const GLuint tex = Texture(s.texture, store);
      BeginFill();
      if (batches.empty() || batches.back().texture != tex) batches.push_back({tex, firstIndex, 0});
      batches.back().count += static_cast<uint32_t>(indices.size() - firstIndex);
    }
  }

  void DrawColorBatches(GLuint indexBuffer) {
    glBindVertexArray(colorVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (const Batch& b : batches) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(b.first) * sizeof(uint32_t)));
      ++stats.drawCalls;
    }
  }

  void FillBillboards(const DrawList& list, const TextureStore& store) {
    batches.clear();
    order.clear();
    billboards.clear();
    for (uint32_t i = 0; i < list.billboards.size(); ++i) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const TextureId ta = list.billboards[a].texture, tb = list.billboards[b].texture;
      return ta != tb ? ta < tb : a < b;
    });
    for (uint32_t bi : order) {
      const Billboard& b = list.billboards[bi];
      billboards.push_back({{b.position.x, b.position.y, b.position.z}, b.size, {b.color.r, b.color.g, b.color.b, b.color.a}});
      BeginGl();
      const GLuint tex = Texture(b.texture, store);
      BeginFill();
      if (batches.empty() || batches.back().texture != tex)
        batches.push_back({tex, static_cast<uint32_t>(billboards.size() - 1), 0});
      ++batches.back().count;
    }
  }

  // ---- UI ------------------------------------------------------------------------------------

  void PushQuad(GLuint tex, Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, const Color& c) {
    const auto quad = static_cast<uint32_t>(vertices.size() / 4);
    const float col[4] = {c.r, c.g, c.b, c.a};
    const ColorVertex v[4] = {{{a.x, a.y, 0}, {uvA.x, uvA.y}, {col[0], col[1], col[2], col[3]}},
                              {{b.x, a.y, 0}, {uvB.x, uvA.y}, {col[0], col[1], col[2], col[3]}},
                              {{b.x, b.y, 0}, {uvB.x, uvB.y}, {col[0], col[1], col[2], col[3]}},
                              {{a.x, b.y, 0}, {uvA.x, uvB.y}, {col[0], col[1], col[2], col[3]}}};
    vertices.insert(vertices.end(), v, v + 4);
    // Consecutive items with the same texture share a draw call.
    if (batches.empty() || batches.back().texture != tex) batches.push_back({tex, quad * 6, 0});
    batches.back().count += 6;
  }

  void FillUi(const DrawList& list, const TextureStore& store, Vec2 scale) {
    vertices.clear();
    batches.clear();
    stats.uiQuads = 0;
    stats.texts = 0;
    for (const UiItem& item : list.uiOrder) {
      if (item.kind == UiItem::Kind::Quad) {
        if (item.index >= list.uiQuads.size()) {
          if (!reportedBadUiItem) Log::Warning("BACKEND", "UI item points past the quad list, skipping it");
          reportedBadUiItem = true;
          continue;
        }
        const UiQuad& q = list.uiQuads[item.index];
        Vec2 a = q.min, b = q.max, uvA = q.uvMin, uvB = q.uvMax;
        const float fill = std::clamp(q.fillAmount, 0.f, 1.f);
        if (fill < 1.f) {
          if (q.fillVertical) {
            a.y = b.y - (b.y - a.y) * fill;
            uvA.y = uvB.y - (uvB.y - uvA.y) * fill;
          } else {
            b.x = a.x + (b.x - a.x) * fill;
            uvB.x = uvA.x + (uvB.x - uvA.x) * fill;
          }
        }
        // Clip on the CPU (keeping the UVs in step) so clipped quads still batch.
        const Vec2 ca = glm::max(a, q.clipMin), cb = glm::min(b, q.clipMax);
        if (!(cb.x > ca.x && cb.y > ca.y)) continue;
        const Vec2 size = b - a;
        const Vec2 t0 = (ca - a) / size, t1 = (cb - a) / size;
        const Vec2 uvSpan = uvB - uvA;
        BeginGl();
        const GLuint tex = Texture(q.texture, store);
        BeginFill();
        PushQuad(tex, ca * scale, cb * scale, uvA + uvSpan * t0, uvA + uvSpan * t1, q.color);
        ++stats.uiQuads;
      } else {
        if (item.index >= list.uiTexts.size()) {
          if (!reportedBadUiItem) Log::Warning("BACKEND", "UI item points past the text list, skipping it");
          reportedBadUiItem = true;
          continue;
        }
        const UiText& t = list.uiTexts[item.index];
        const float size = t.pixelSize * scale.y;
        if (t.text.empty() || !(t.color.a > 0.f) || !(size >= 0.5f && size < 4096.f)) continue;  // NaN fails too
        const int px = static_cast<int>(std::lround(size));
        if (px <= 0) continue;
        const int align = t.align == TextAlign::Left ? 0 : t.align == TextAlign::Center ? 1 : 2;
        BeginGl();
        const TextEntry* e = Text(t.text, px, t.bold, align);
        BeginFill();
        if (!e) continue;
        const Vec2 lo = t.min * scale, hi = t.max * scale;
        const auto w = static_cast<float>(e->width), h = static_cast<float>(e->height);
        float x = align == 0 ? lo.x : align == 1 ? (lo.x + hi.x - w) * 0.5f : hi.x - w;
        float y = (lo.y + hi.y - h) * 0.5f;
        // Whole pixels: the glyph image then maps texel to pixel and stays sharp.
        x = std::round(x);
        y = std::round(y);
        PushQuad(e->texture, {x, y}, {x + w, y + h}, {0, 0}, {1, 1}, t.color);
        ++stats.texts;
      }
    }
    const size_t quads = vertices.size() / 4;
    if (quadIndices.size() < quads * 6) {
      const size_t have = quadIndices.size() / 6, want = std::max<size_t>(quads, have * 2);
      for (size_t q = have; q < want; ++q) {
        const auto v = static_cast<uint32_t>(q * 4);
        quadIndices.insert(quadIndices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
      }
    }
  }
};

// ---------------------------------------------------------------------------------------------

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init(const Window& window) {
  Shutdown();
  Impl& m = *impl_;
  if (!window.IsOpen()) {
    Log::Error("BACKEND", "renderer needs an open window");
    return false;
  }
  m.window = &window;
  m.context = window.ContextToken();
  m.gles = window.IsGles();
  m.rasterizer = std::make_unique<backend::TextRasterizer>();
  if (!m.Build()) {
    m.Release();
    impl_ = std::make_unique<Impl>();
    return false;
  }
  m.ready = true;
  return true;
}

void GlRenderer::Shutdown() {
  if (!impl_->ready) return;
  impl_->Release();
  const int limit = impl_->textLimit;
  impl_ = std::make_unique<Impl>();
  impl_->textLimit = limit;
}

bool GlRenderer::Ready() const { return impl_->ready && impl_->ContextAlive(); }

void GlRenderer::Draw(const DrawList& list, const TextureStore& store) {
  Impl& m = *impl_;
  if (!Ready()) return;
  ++m.frame;
  m.stats = RenderStats{};
  m.phaseStart = Clock::now();
  const int width = std::max(1, m.window->DrawableWidth()), height = std::max(1, m.window->DrawableHeight());

  // The world is left-handed and the view looks along +Z. A right-handed OpenGL projection
  // expects the eye to look along -Z, so Z is flipped between view and projection; a
  // projection built left-handed (w = +z for perspective, z scale > 0 for orthographic)
  // already takes +Z as forward and is used as it is. Either way world -> window is one
  // mirror, so faces whose cross(b - a, c - a) points outward appear clockwise: GL_CW is front.
  const Mat4& proj = list.camera.projection;
  const bool perspective = proj[2][3] != 0.f;
  const bool flip = perspective ? proj[2][3] < 0.f : proj[2][2] < 0.f;
  Mat4 flipZ(1.f);
  flipZ[2][2] = flip ? -1.f : 1.f;
  const Mat4 viewProj = proj * flipZ * list.camera.view;

  if (list.hasCamera) m.FillMeshes(list, store, viewProj, perspective, height * 0.5f);
  // Destination alpha is scratch space for the shadows: zero under the world, opaque again at
  // the end of the frame.
  const bool alphaScratch = list.hasCamera && m.destAlphaShadows && !m.shadows.empty();
  const bool clearColor = list.camera.clearsColor || !list.hasCamera;
  m.BeginGl();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const Color clear = list.camera.clearColor;
  if (alphaScratch && !clearColor) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(clear.r, clear.g, clear.b, alphaScratch ? 0.f : 1.f);
  glClear(GL_DEPTH_BUFFER_BIT | (clearColor ? GL_COLOR_BUFFER_BIT : 0));
  glActiveTexture(GL_TEXTURE0);

  if (list.hasCamera) {
    const Vec3 camRight{list.camera.view[0][0], list.camera.view[1][0], list.camera.view[2][0]};
    const Vec3 camUp{list.camera.view[0][1], list.camera.view[1][1], list.camera.view[2][1]};
    const Vec3 camForward{list.camera.view[0][2], list.camera.view[1][2], list.camera.view[2][2]};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    Upload(GL_ARRAY_BUFFER, m.instanceVbo, m.instanceCap, m.instances.data(),
           m.instances.size() * sizeof(MeshInstanceData));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // opaque meshes leave alpha alone
    m.DrawMeshBatches(false, viewProj, list);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m.DrawShadows(viewProj);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    m.DrawMeshBatches(true, viewProj, list);

    glDisable(GL_CULL_FACE);
    if (!list.lines.empty()) {
      m.BeginFill();
      m.FillLines(list, store, camForward, perspective);
      m.BeginGl();
      if (!m.indices.empty()) {
        glUseProgram(m.colorProgram.id);
        glUniformMatrix4fv(m.colorProgram.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        Upload(GL_ARRAY_BUFFER, m.colorVbo, m.colorVboCap, m.vertices.data(), m.vertices.size() * sizeof(ColorVertex));
        Upload(GL_ELEMENT_ARRAY_BUFFER, m.colorIbo, m.colorIboCap, m.indices.data(), m.indices.size() * sizeof(uint32_t));
        m.DrawColorBatches(m.colorIbo);
      }
    }
    if (!list.billboards.empty()) {
      m.BeginFill();
      m.FillBillboards(list, store);
      m.BeginGl();
      glUseProgram(m.billboardProgram.id);
      glUniformMatrix4fv(m.billboardProgram.viewProj, 1, GL_FALSE, &viewProj[0][0]);
      glUniform3f(m.billboardProgram.camRight, camRight.x, camRight.y, camRight.z);
      glUniform3f(m.billboardProgram.camUp, camUp.x, camUp.y, camUp.z);
      Upload(GL_ARRAY_BUFFER, m.billboardVbo, m.billboardCap, m.billboards.data(),
             m.billboards.size() * sizeof(BillboardData));
      glBindVertexArray(m.billboardVao);
      for (const Batch& b : m.batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        // Corners come from the shared square; per-instance data starts at the batch.
        glBindBuffer(GL_ARRAY_BUFFER, m.billboardVbo);
        const size_t base = static_cast<size_t>(b.first) * sizeof(BillboardData);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                              reinterpret_cast<const void*>(base + offsetof(BillboardData, pos)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                              reinterpret_cast<const void*>(base + offsetof(BillboardData, color)));
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(b.count));
        ++m.stats.drawCalls;
      }
    }
    glDepthMask(GL_TRUE);
  }

  // UI: window pixels, origin top-left, in list order.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!list.uiOrder.empty()) {
    const Vec2 scale{list.viewportWidth > 0 ? static_cast<float>(width) / list.viewportWidth : 1.f,
                     list.viewportHeight > 0 ? static_cast<float>(height) / list.viewportHeight : 1.f};
    m.BeginFill();
    m.FillUi(list, store, scale);
    m.BeginGl();
    if (!m.vertices.empty()) {
      Mat4 ortho(1.f);
      ortho[0][0] = 2.f / width;
      ortho[1][1] = -2.f / height;
      ortho[3][0] = -1.f;
      ortho[3][1] = 1.f;
      glUseProgram(m.colorProgram.id);
      glUniformMatrix4fv(m.colorProgram.viewProj, 1, GL_FALSE, &ortho[0][0]);
      Upload(GL_ARRAY_BUFFER, m.colorVbo, m.colorVboCap, m.vertices.data(), m.vertices.size() * sizeof(ColorVertex));
      const size_t quadIndexBytes = m.quadIndices.size() * sizeof(uint32_t);
      if (quadIndexBytes > m.quadIboCap) Upload(GL_ELEMENT_ARRAY_BUFFER, m.quadIbo, m.quadIboCap, m.quadIndices.data(), quadIndexBytes);
      m.DrawColorBatches(m.quadIbo);
    }
  }

  // The window's alpha must read opaque (compositors, screenshots).
  if (alphaScratch) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  glBindVertexArray(0);
  m.BeginFill();  // closes the GL phase
  m.stats.textCacheSize = static_cast<int>(m.texts.size());
  m.stats.mergedShadows = m.destAlphaShadows;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!Ready()) return false;
  width = std::max(1, impl_->window->DrawableWidth());
  height = std::max(1, impl_->window->DrawableHeight());
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom to top.
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + row * y;
    uint8_t* b = rgba.data() + row * (height - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::SaveScreenshot(const std::string& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    Log::Warning("BACKEND", "cannot read the frame back for ", path);
    return false;
  }
  return WritePng(path, w, h, rgba);
}

void GlRenderer::SetTextCacheLimit(int entries) { impl_->textLimit = std::max(1, entries); }

bool GlRenderer::UsingBitmapFont() const { return impl_->rasterizer && impl_->rasterizer->UsingBitmapFont(); }

const RenderStats& GlRenderer::Stats() const { return impl_->stats; }

}  // namespace bl
