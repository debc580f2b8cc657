// The renderer's shader programs. One source per stage for both GL 3.3 core and GLES 3.0; only
// the first lines differ.
#include <string>

#include "platform/backend/GlRenderer_internal.h"
#include "platform/core/Log.h"

namespace bl {

namespace {

// Holds the GLSL sources and turns them into five linked programs. BuildPrograms picks a header by
// gles and calls Link, which compiles both stages through Compile; Locate then stores the uniform
// locations that the draw code uses. Two sources are reused: kMeshFs is built with and without
// PLAIN, and kColorFs serves both the colour and the billboard program. A failure travels upwards
// as id 0 and makes BuildPrograms return false.
constexpr const char* kHeaderCore = "#version 330 core\n";
// GLSL ES has no default float precision in fragment shaders, so the header must state one before
// any body is read.
constexpr const char* kHeaderEs = "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";

// Light, rim and fog are worked out per vertex: a software rasteriser spends most of a frame on
// fragments, and flat-shaded toy primitives look the same either way. A fragment then costs one
// texture read and one multiply-add.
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
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, 1 / (end - start); a start beyond reach turns it off
out vec2 vUv;
out vec4 vMul;  // times the texture
out vec3 vAdd;  // then added
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  // For rotation * scale, M * (n / scale^2) is the inverse transpose applied to n.
  mat3 r = mat3(m);
  vec3 s = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
  vec3 n = normalize(r * (aNormal / max(s, vec3(1e-12))));
  vec3 toEye = uCameraPos - w.xyz;
  float dist = length(toEye);
  // Ambient as from a bright sky and a darker ground: tops read lighter than undersides, which
  // gives rounded toys their volume on the side away from the key light.
  vec3 ambient = uAmbient * (0.8 + 0.4 * (0.5 + 0.5 * n.y));
  vec3 light = mix(ambient + uLightColor * max(dot(n, uToLight), 0.0), vec3(1.0), iParams.x);
  float f = 1.0 - max(dot(n, toEye / max(dist, 1e-6)), 0.0);
  float fog = clamp((dist - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  vMul = vec4(iColor.rgb * light * (1.0 - fog), iColor.a);
  vAdd = iRim.rgb * (iRim.a * f * f * f) * (1.0 - fog) + uFogColor * fog;
  vUv = aUv * iUv.zw + iUv.xy;
  gl_Position = uViewProj * w;
}
)";

// The vignette measures distance from the frame's centre: the factor is 1 in the middle, 1 minus
// the strength in the corners and about 1 minus 0.32 times the strength at the middle of an edge.
// PLAIN replaces the texture read with white, so it suits only batches that use the white texture.
constexpr const char* kMeshFs = R"(
in vec2 vUv;
in vec4 vMul;
in vec3 vAdd;
uniform sampler2D uTex;
// Strength, and 2 / the frame's size. The ground fills the view, so darkening the world toward
// the corners frames the picture without a full-screen blend over it.
uniform vec3 uVignette;
layout(location = 0) out vec4 oColor;
void main() {
  vec2 off = gl_FragCoord.xy * uVignette.yz - 1.0;
  float keep = 1.0 - uVignette.x * smoothstep(0.2, 1.0, dot(off, off) * 0.5);
#ifdef PLAIN
  vec4 t = vec4(1.0);
#else
  vec4 t = texture(uTex, vUv);
#endif
  oColor = vec4((t.rgb * vMul.rgb + vAdd) * keep, t.a * vMul.a);
}
)";

constexpr const char* kShadowVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iShadow;  // centre x, centre z, radius, darkness
layout(location = 2) in vec2 iStretch;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vDarkness;
void main() {
  vCorner = aCorner;
  vDarkness = iShadow.w;
  // A disc, or an oval reaching `iStretch` further each way along it.
  float len = length(iStretch);
  vec2 u = len > 1e-5 ? iStretch / len : vec2(1.0, 0.0);
  vec2 p = iShadow.xy + u * (aCorner.x * (iShadow.z + len)) + vec2(-u.y, u.x) * (aCorner.y * iShadow.z);
  gl_Position = uViewProj * vec4(p.x, 0.01, p.y, 1.0);
}
)";

constexpr const char* kShadowFs = R"(
in vec2 vCorner;
in float vDarkness;
uniform vec2 uAlphaMap;  // alpha written = x + y * darkness
layout(location = 0) out vec4 oColor;
void main() {
  float a = vDarkness * (1.0 - smoothstep(0.3, 1.0, length(vCorner)));
  oColor = vec4(0.0, 0.0, 0.0, uAlphaMap.x + uAlphaMap.y * a);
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

// The size is a full edge length, so corners reach half of it along the camera's axes. The v
// coordinate is flipped so that the upper edge samples v = 0. Fog is taken at the centre and is
// uniform over the billboard: at fog 0.5 an additive alpha of 0.8 drops to 0.4, while a blended
// one keeps its alpha and moves halfway to the fog colour.
constexpr const char* kBillboardVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // as the meshes'
uniform float uAdditive;  // 1: fog fades the added light instead of tinting it
out vec2 vUv;
out vec4 vColor;
void main() {
  vec3 p = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * (0.5 * iPosSize.w);
  vUv = vec2(aCorner.x * 0.5 + 0.5, 0.5 - aCorner.y * 0.5);
  float fog = clamp((length(uCameraPos - iPosSize.xyz) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
  vColor = vec4(mix(iColor.rgb, uFogColor, fog * (1.0 - uAdditive)), iColor.a * (1.0 - fog * uAdditive));
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Its inputs must match the outputs of both kColorVs and kBillboardVs in name and type. On a white
// texel the vertex colour passes through unchanged.
constexpr const char* kColorFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Returns 0 after logging the compiler's message, with the failed shader already deleted;
// otherwise the caller owns the result.
GLuint Compile(GLenum type, const char* header, const char* body, const char* name) {
  const GLuint s = glCreateShader(type);
  // GL joins the strings in order, and the header has to come first because #version must precede
  // all other code.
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

// Both stages are compiled before either is checked, so one run logs the errors of both.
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
  // Attached shaders are only marked for deletion here; GL frees them once the program itself is
  // deleted.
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

}  // namespace

void GlRenderer::Impl::Program::Locate() {
  viewProj = glGetUniformLocation(id, "uViewProj");
  tex = glGetUniformLocation(id, "uTex");
  toLight = glGetUniformLocation(id, "uToLight");
  lightColor = glGetUniformLocation(id, "uLightColor");
  ambient = glGetUniformLocation(id, "uAmbient");
  cameraPos = glGetUniformLocation(id, "uCameraPos");
  camRight = glGetUniformLocation(id, "uCamRight");
  camUp = glGetUniformLocation(id, "uCamUp");
  fogColor = glGetUniformLocation(id, "uFogColor");
  fogRange = glGetUniformLocation(id, "uFogRange");
  vignette = glGetUniformLocation(id, "uVignette");
  additive = glGetUniformLocation(id, "uAdditive");
  alphaMap = glGetUniformLocation(id, "uAlphaMap");
}

bool GlRenderer::Impl::BuildPrograms() {
  const char* header = gles ? kHeaderEs : kHeaderCore;
  meshProgram.id = Link(header, kMeshVs, kMeshFs, "mesh");
  // The define sits after the version and precision lines and before the shader body, where the
  // #ifdef can see it.
  const std::string plainHeader = std::string(header) + "#define PLAIN\n";
  plainMeshProgram.id = Link(plainHeader.c_str(), kMeshVs, kMeshFs, "plain mesh");
  shadowProgram.id = Link(header, kShadowVs, kShadowFs, "shadow");
  colorProgram.id = Link(header, kColorVs, kColorFs, "colour");
  billboardProgram.id = Link(header, kBillboardVs, kColorFs, "billboard");
  // Tested after all five links, so every broken program is logged and not just the first.
  if (!meshProgram.id || !plainMeshProgram.id || !shadowProgram.id || !colorProgram.id || !billboardProgram.id)
    return false;
  for (Program* p : {&meshProgram, &plainMeshProgram, &shadowProgram, &colorProgram, &billboardProgram}) {
    p->Locate();
    // glUniform1i writes to the program in use, so each one is made current first. Samplers are
    // set once to unit 0, the unit that DrawMeshBatches activates.
    glUseProgram(p->id);
    if (p->tex >= 0) glUniform1i(p->tex, 0);
  }
  return true;
}

}  // namespace bl
