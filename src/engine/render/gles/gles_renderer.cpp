// GLES 3 drawing: a lit, bevelled cube pass and one sorted sprite pass for quads, text and particles.
#include "engine/render/gles/gles_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/render/gles/gles_shader.h"
#include "engine/render/selection_cue.h"
#include "engine/scene/engine.h"

namespace eng {

namespace {

const char* kCubeVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aFace;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iUv;
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProj;
uniform vec3 uLight;  // towards the light, world
uniform vec3 uEye;
uniform sampler2D uAtlas;
uniform vec3 uCueLight;
uniform vec3 uCueDark;
uniform float uCueSwitch;
out vec2 vUv;
out vec3 vColor;
out vec3 vCue;  // face coordinates, and 1 on a highlighted cube
flat out vec3 vCueColor;
vec3 linear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}
void main() {
  vCue = vec3(aFace, iTint.a);
  vec4 p = vec4(aPos, 1.0);
  vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  mat3 m = mat3(iRow0.x, iRow1.x, iRow2.x, iRow0.y, iRow1.y, iRow2.y, iRow0.z, iRow1.z, iRow2.z);
  vec3 n = normalize(m * aNormal);
  vec3 v = normalize(uEye - w);
  // Sky and ground light, a warm key light and a cool rim so the stack reads as solid; the
  // rounded edges are in the pictures' own bevel. Lit per corner: a face is flat. A face turned
  // straight at sky and key together comes to about 1, so no top face burns out to white and
  // the faces turned away keep three quarters of their light for their pictures.
  vec3 hemi = mix(vec3(0.46, 0.45, 0.50), vec3(0.64, 0.67, 0.74), n.y * 0.5 + 0.5);
  float key = max(dot(n, uLight), 0.0);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  vec3 tint = iUv.x < 0.0 ? iTint.rgb * 0.92 : iTint.rgb;
  vColor = tint * (hemi + vec3(0.46, 0.43, 0.38) * key) + vec3(0.10, 0.13, 0.18) * rim;
  // A cube without a picture (uv -1) shows its tint alone.
  vUv = iUv.x < 0.0 ? vec2(-1.0) : vec2(mix(iUv.x, iUv.z, aFace.x), mix(iUv.w, iUv.y, aFace.y));
  // The cue's colour is the one that stands out from this face as lit: read where the picture
  // shows its plain face colour, near a corner, clear of the symbol, the bevel and the shine.
  vCueColor = uCueLight;
  if (iTint.a > 0.5) {
    vec2 plain = vec2(mix(iUv.x, iUv.z, 0.12), mix(iUv.w, iUv.y, 0.12));
    vec3 face = min((iUv.x < 0.0 ? vec3(1.0) : textureLod(uAtlas, plain, 0.0).rgb) * vColor, vec3(1.0));
    vCueColor = dot(linear(face), vec3(0.2126, 0.7152, 0.0722)) > uCueSwitch ? uCueDark : uCueLight;
  }
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Most cubes need the picture and the light alone; a selected one is drawn by a second program,
// because a software rasteriser shades every path of a branch for every pixel.
const char* kCubeFs = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec3 vColor;
out vec4 oColor;
void main() {
  vec3 tex = vUv.x < 0.0 ? vec3(1.0) : texture(uAtlas, vUv).rgb;
  oColor = vec4(min(tex * vColor, vec3(1.0)), 1.0);
}
)";

const char* kMarkedCubeFs = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec3 vColor;
in vec3 vCue;
flat in vec3 vCueColor;
uniform float uCueBand;
out vec4 oColor;
void main() {
  vec3 tex = vUv.x < 0.0 ? vec3(1.0) : texture(uAtlas, vUv).rgb;
  vec3 c = min(tex * vColor, vec3(1.0));
  // Selected: an unlit band along every face edge in the colour that stands out from the face.
  vec2 e = min(vCue.xy, 1.0 - vCue.xy);
  float d = min(e.x, e.y), w = fwidth(d);
  c = mix(c, vCueColor, 1.0 - smoothstep(uCueBand - w, uCueBand + w, d));
  oColor = vec4(c, 1.0);
}
)";

// The backdrop: a coarse screen grid whose corners carry the gradient, glow and vignette, so each
// pixel the cubes leave uncovered does no more than the lattice.
const char* kBackdropVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uGlow;
uniform vec4 uShape;  // glow centre x y, glow strength, vignette
uniform float uAspect;
out vec3 vColor;
void main() {
  vec3 c = mix(uBottom, uTop, smoothstep(-1.0, 1.0, aPos.y));
  vec2 d = (aPos - uShape.xy) * vec2(uAspect, 1.0) / max(uAspect, 1.0);
  c = mix(c, uGlow, uShape.z * exp(-dot(d, d) * 2.2));
  c *= 1.0 - uShape.w * smoothstep(0.55, 1.45, length(aPos));
  vColor = c;
  gl_Position = vec4(aPos, 0.99999, 1.0);
}
)";

const char* kBackdropFs = R"(#version 300 es
precision highp float;
uniform vec2 uPattern;  // brightness step, period in pixels
in vec3 vColor;
out vec4 oColor;
void main() {
  vec2 p = gl_FragCoord.xy / uPattern.y;
  vec2 f = abs(fract(vec2(p.x + p.y, p.x - p.y)) - 0.5);
  float diamond = 1.0 - smoothstep(0.33, 0.37, max(f.x, f.y));
  oColor = vec4(vColor * (1.0 + uPattern.x * diamond), 1.0);
}
)";

// The cached backdrop, pixel for pixel: one fetch, at the far end of the depth range.
const char* kStageVs = R"(#version 300 es
void main() {
  vec2 q = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 4.0 - 1.0;
  gl_Position = vec4(q, 0.99999, 1.0);
}
)";

const char* kStageFs = R"(#version 300 es
precision highp float;
uniform sampler2D uStage;
out vec4 oColor;
void main() { oColor = texelFetch(uStage, ivec2(gl_FragCoord.xy), 0); }
)";

const char* kSpriteVs = R"(#version 300 es
layout(location = 0) in vec4 iCenter;
layout(location = 1) in vec4 iAxisX;
layout(location = 2) in vec4 iAxisY;
layout(location = 3) in vec4 iUv;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iShape;
uniform mat4 uViewProj;
out vec2 vQ;
flat out vec4 vUv;
flat out vec4 vColor;
flat out vec4 vShape;
flat out vec3 vInfo;
void main() {
  vec2 q = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec3 w = iCenter.xyz + iAxisX.xyz * q.x + iAxisY.xyz * q.y;
  vQ = q;
  vUv = iUv;
  vColor = iColor;
  vShape = iShape;
  vInfo = vec3(iCenter.w, iAxisX.w, iAxisY.w);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kSpriteFs = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
uniform vec3 uFontRange;  // distance-field range of each font, atlas pixels
in vec2 vQ;
flat in vec4 vUv;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec3 vInfo;
out vec4 oColor;

// Nine-slice: the outer c of the quad shows the outer b of the picture, the middle stretches.
float slice(float t, float c, float b) {
  float lo = t / c * b, hi = 1.0 - (1.0 - t) / c * b, mid = b + (t - c) / (1.0 - 2.0 * c) * (1.0 - 2.0 * b);
  return t < c ? lo : (t > 1.0 - c ? hi : mid);
}

// One texel fetch and no branches that matter: a software rasteriser runs every path of a branch.
void main() {
  float kind = vInfo.x;
  vec2 halfSize = max(vInfo.yz, vec2(1e-5));
  vec2 t = vQ * 0.5 + 0.5;
  vec2 cf = clamp(vec2(vShape.w) / (2.0 * halfSize), vec2(1e-5), vec2(0.5));
  vec2 s = vShape.w > 0.0 ? vec2(slice(t.x, cf.x, vShape.y), slice(t.y, cf.y, vShape.z)) : t;
  vec2 uv = vec2(mix(vUv.x, vUv.z, s.x), mix(vUv.w, vUv.y, s.y));
  vec2 duv = fwidth(uv) * uAtlasSize;
  vec4 texel = textureLod(uAtlas, uv, 0.0);
  vec4 tint = vec4(vColor.rgb * vColor.a, vColor.a);

  // Pictures: tinted, with rounded corners cut in the quad's own units.
  vec2 p = vQ * halfSize;
  vec2 dp = fwidth(p);
  float r = min(vShape.x, min(halfSize.x, halfSize.y));
  vec2 d = abs(p) - (halfSize - r);
  float dist = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r;
  float cover = clamp(0.5 - dist / max(max(dp.x, dp.y), 1e-6), 0.0, 1.0);
  vec4 picture = tint * texel * cover;

  // Glyphs: the field falls by 0.5 over `range` atlas pixels; smooth over one screen pixel, with a
  // thin dark outline that keeps light text readable on light pictures (shape.x 1: none, for dark
  // text on a plain card).
  float range = kind > 3.5 ? uFontRange.z : kind > 2.5 ? uFontRange.y : uFontRange.x;
  float perPixel = 0.5 / max(range, 1.0);
  float w = max(0.5 * max(duv.x, duv.y) * perPixel, 0.004);
  float body = smoothstep(0.5 - w, 0.5 + w, texel.a);
  float edge = 0.5 - 1.4 * perPixel;
  float outline = smoothstep(edge - w, edge + w, texel.a) * 0.45 * vColor.a * (1.0 - vShape.x);
  vec4 glyph = tint * body + vec4(0.0, 0.0, 0.0, outline) * (1.0 - body);

  oColor = kind > 1.5 ? glyph : picture;
}
)";

// A picture with no rounding or slicing (the stage's floor, particles, dimming and fading
// patches): its texel, tinted. Such sprites are the largest and take the cheap program.
const char* kPlainSpriteFs = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
in vec2 vQ;
flat in vec4 vUv;
flat in vec4 vColor;
out vec4 oColor;
void main() {
  vec2 t = vQ * 0.5 + 0.5;
  vec2 uv = vec2(mix(vUv.x, vUv.z, t.x), mix(vUv.w, vUv.y, t.y));
  oColor = vec4(vColor.rgb * vColor.a, vColor.a) * textureLod(uAtlas, uv, 0.0);
}
)";

bool plainSprite(const SpriteInstance& s) {
  return static_cast<int>(s.center[3] + 0.5f) == kSpriteImage && s.shape[0] == 0 && s.shape[1] == 0 &&
         s.shape[2] == 0 && s.shape[3] == 0;
}

// 24 corners (4 per face) of a unit cube: position, normal, picture right, picture coordinates.
// Pictures stand upright on the side faces; each face is counter-clockwise seen from outside.
void cubeMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
  const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int f = 0; f < 6; ++f) {
    Vec3 n = normals[f], u = ups[f], r = cross(n, u);
    for (auto& c : st) {
      Vec3 p = n * 0.5f + r * (c[0] - 0.5f) + u * (c[1] - 0.5f);
      float vert[11] = {p.x, p.y, p.z, n.x, n.y, n.z, r.x, r.y, r.z, c[0], c[1]};
      v.insert(v.end(), vert, vert + 11);
    }
    uint16_t b = static_cast<uint16_t>(f * 4);
    uint16_t tri[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                       b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
    idx.insert(idx.end(), tri, tri + 6);
  }
}

// The backdrop's grid over the whole screen in clip coordinates, as indexed triangles.
constexpr int kBackdropColumns = 16, kBackdropRows = 10;
void backdropMesh(std::vector<float>& v, std::vector<uint16_t>& idx) {
  for (int r = 0; r <= kBackdropRows; ++r)
    for (int c = 0; c <= kBackdropColumns; ++c) {
      v.push_back(-1.0f + 2.0f * static_cast<float>(c) / kBackdropColumns);
      v.push_back(-1.0f + 2.0f * static_cast<float>(r) / kBackdropRows);
    }
  const auto at = [](int r, int c) { return static_cast<uint16_t>(r * (kBackdropColumns + 1) + c); };
  for (int r = 0; r < kBackdropRows; ++r)
    for (int c = 0; c < kBackdropColumns; ++c) {
      const uint16_t q[6] = {at(r, c), at(r, c + 1),     at(r + 1, c + 1),
                             at(r, c), at(r + 1, c + 1), at(r + 1, c)};
      idx.insert(idx.end(), q, q + 6);
    }
}

// Instance attributes from the bound array buffer, starting `base` instances in: GLES 3 has no
// first-instance argument, so a draw of a later run of instances points the attributes there.
void instanceAttribs(int firstLocation, int count, int stride, size_t base = 0) {
  for (int i = 0; i < count; ++i) {
    GLuint loc = static_cast<GLuint>(firstLocation + i);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(base * stride + i * 16)));
    glVertexAttribDivisor(loc, 1);
  }
}

constexpr int kCubeAttribs = 5, kSpriteAttribs = 6;

// `mips` (levels 1 and down) makes a mipmapped texture; they are made ahead rather than by
// glGenerateMipmap, which costs a software rasteriser ~0.1 s at start.
unsigned makeTexture(int w, int h, GLenum format, const void* pixels, const std::vector<Image>* mips) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mips && !mips->empty() && format == GL_RGBA) {
    for (size_t l = 0; l < mips->size(); ++l) {
      const Image& m = (*mips)[l];
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l + 1), GL_RGBA8, m.width, m.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, m.rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t;
}

// Grows a GL buffer to hold at least `bytes` (doubling) and writes `data` at its start.
void upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

GlesRenderer::GlesRenderer(const RenderAssets& assets) : assets_(assets) {
  next_.cubes.reserve(512);
  next_.sprites.reserve(2048);
  next_.overlay.reserve(256);
  shown_.cubes.reserve(512);
  shown_.sprites.reserve(2048);
  shown_.overlay.reserve(256);
  spriteRuns_.reserve(64);
  cubeUpload_.reserve(512);
  liveSprites_.reserve(2048);
  lastChosen_.reserve(2048);
  stillSprites_.reserve(256);
  stillNow_.reserve(256);
}

GlesRenderer::~GlesRenderer() {
  release();
}

void GlesRenderer::release() {
  GLuint progs[6] = {cubeProg_.program,        markedCubeProg_.program, spriteProg_.program,
                     plainSpriteProg_.program, backdropProg_,           stageProg_};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  GLuint vaos[7] = {cubeVao_, spriteVao_, backgroundVao_, overlayVao_, backdropVao_, stageVao_, stillVao_};
  glDeleteVertexArrays(7, vaos);
  GLuint bufs[9] = {cubeMesh_,         cubeIndices_,  cubeInstances_,   spriteInstances_, backgroundInstance_,
                    overlayInstances_, backdropMesh_, backdropIndices_, stillInstances_};
  glDeleteBuffers(9, bufs);
  GLuint texs[2] = {cubeTex_, spriteTex_};
  glDeleteTextures(2, texs);
  if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  GLuint rbs[4] = {frameColor_, frameDepth_, msColor_, msDepth_};
  glDeleteRenderbuffers(4, rbs);
  frameFbo_ = frameColor_ = frameDepth_ = 0;
  msFbo_ = msColor_ = msDepth_ = 0;
  cubeProg_ = markedCubeProg_ = {};
  spriteProg_ = plainSpriteProg_ = {};
  backdropProg_ = stageProg_ = 0;
  if (stageFbo_) glDeleteFramebuffers(1, &stageFbo_);
  if (stageTex_) glDeleteTextures(1, &stageTex_);
  stageFbo_ = stageTex_ = 0;
  stageValid_ = false;
  if (stillFbo_) glDeleteFramebuffers(1, &stillFbo_);
  if (stillTex_) glDeleteTextures(1, &stillTex_);
  stillFbo_ = stillTex_ = stillVao_ = stillInstances_ = 0;
  stillValid_ = false;
}

bool GlesRenderer::init(std::string& error) {
  const auto cube = [&](const char* fs, CubeProgram& out) {
    out.program = linkProgram(kCubeVs, fs, error);
    out.viewProj = glGetUniformLocation(out.program, "uViewProj");
    out.light = glGetUniformLocation(out.program, "uLight");
    out.eye = glGetUniformLocation(out.program, "uEye");
    out.atlas = glGetUniformLocation(out.program, "uAtlas");
    return out.program != 0;
  };
  const auto sprite = [&](const char* fs, SpriteProgram& out) {
    out.program = linkProgram(kSpriteVs, fs, error);
    out.viewProj = glGetUniformLocation(out.program, "uViewProj");
    out.atlas = glGetUniformLocation(out.program, "uAtlas");
    out.atlasSize = glGetUniformLocation(out.program, "uAtlasSize");
    out.fontRange = glGetUniformLocation(out.program, "uFontRange");
    return out.program != 0;
  };
  if (!cube(kCubeFs, cubeProg_) || !cube(kMarkedCubeFs, markedCubeProg_)) return false;
  {
    namespace cue = selection_cue;
    const GLuint marked = markedCubeProg_.program;
    glUseProgram(marked);
    glUniform3f(glGetUniformLocation(marked, "uCueLight"), cue::kLight.r, cue::kLight.g, cue::kLight.b);
    glUniform3f(glGetUniformLocation(marked, "uCueDark"), cue::kDark.r, cue::kDark.g, cue::kDark.b);
    glUniform1f(glGetUniformLocation(marked, "uCueSwitch"), cue::kSwitch);
    glUniform1f(glGetUniformLocation(marked, "uCueBand"), cue::kBand);
  }
  if (!sprite(kSpriteFs, spriteProg_) || !sprite(kPlainSpriteFs, plainSpriteProg_)) return false;
  backdropProg_ = linkProgram(kBackdropVs, kBackdropFs, error);
  if (!backdropProg_) return false;
  stageProg_ = linkProgram(kStageVs, kStageFs, error);
  if (!stageProg_) return false;
  stageSampler_ = glGetUniformLocation(stageProg_, "uStage");
  {
    int k = 0;
    for (const char* name : {"uTop", "uBottom", "uGlow", "uShape", "uAspect", "uPattern"})
      backdropUniforms_[k++] = glGetUniformLocation(backdropProg_, name);
  }

  std::vector<float> verts;
  std::vector<uint16_t> idx;
  cubeMesh(verts, idx);
  glGenVertexArrays(1, &cubeVao_);
  glBindVertexArray(cubeVao_);
  glGenBuffers(1, &cubeMesh_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeMesh_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(),
               GL_STATIC_DRAW);
  const int stride = 11 * sizeof(float);
  const int offsets[4] = {0, 3, 6, 9}, sizes[4] = {3, 3, 3, 2};
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(offsets[i] * sizeof(float))));
  }
  glGenBuffers(1, &cubeIndices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cubeIndices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &cubeInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeInstances_);
  instanceAttribs(4, kCubeAttribs, sizeof(CubeInstance));

  glGenVertexArrays(1, &spriteVao_);
  glBindVertexArray(spriteVao_);
  glGenBuffers(1, &spriteInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
  instanceAttribs(0, kSpriteAttribs, sizeof(SpriteInstance));

  glGenVertexArrays(1, &backgroundVao_);
  glBindVertexArray(backgroundVao_);
  glGenBuffers(1, &backgroundInstance_);
  glBindBuffer(GL_ARRAY_BUFFER, backgroundInstance_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(SpriteInstance), nullptr, GL_DYNAMIC_DRAW);
  instanceAttribs(0, kSpriteAttribs, sizeof(SpriteInstance));

  {
    std::vector<float> grid;
    std::vector<uint16_t> gridIdx;
    backdropMesh(grid, gridIdx);
    backdropIndexCount_ = static_cast<int>(gridIdx.size());
    glGenVertexArrays(1, &backdropVao_);
    glBindVertexArray(backdropVao_);
    glGenBuffers(1, &backdropMesh_);
    glBindBuffer(GL_ARRAY_BUFFER, backdropMesh_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &backdropIndices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, backdropIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gridIdx.size() * sizeof(uint16_t)),
                 gridIdx.data(), GL_STATIC_DRAW);
  }

  glGenVertexArrays(1, &stageVao_);
  glGenVertexArrays(1, &stillVao_);
  glBindVertexArray(stillVao_);
  glGenBuffers(1, &stillInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, stillInstances_);
  instanceAttribs(0, kSpriteAttribs, sizeof(SpriteInstance));
  glGenVertexArrays(1, &overlayVao_);
  glBindVertexArray(overlayVao_);
  glGenBuffers(1, &overlayInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayInstances_);
  instanceAttribs(0, kSpriteAttribs, sizeof(SpriteInstance));
  glBindVertexArray(0);

  uploadAssets();
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

void GlesRenderer::adoptPrepared(SpriteAtlas sprites, CubeMips cubeMips) {
  preparedSprites_ = std::move(sprites);
  preparedMips_ = std::move(cubeMips);
}

void GlesRenderer::uploadAssets() {
  static const uint8_t white[4] = {255, 255, 255, 255};
  if (uploadedCubes_ != assets_.cubeRevision() || !cubeTex_) {
    glDeleteTextures(1, &cubeTex_);
    const Image& cubes = assets_.cubeAtlas();
    if (cubes.empty()) {
      cubeTex_ = makeTexture(1, 1, GL_RGBA, white, nullptr);
    } else {
      if (!preparedMips_.builtFrom(assets_) || preparedMips_.levels.empty())
        preparedMips_ = buildCubeMips(assets_);
      cubeTex_ = makeTexture(cubes.width, cubes.height, GL_RGBA, cubes.rgba.data(), &preparedMips_.levels);
    }
    uploadedCubes_ = assets_.cubeRevision();
  }
  preparedMips_ = CubeMips();  // the GL keeps its own copy
  bool fontsMoved = false;
  for (int i = 0; i < RenderAssets::kMaxFonts; ++i)
    fontsMoved |= uploadedFonts_[i] != assets_.fontRevision(i);
  if (uploadedImages_ != assets_.imagesRevision() || fontsMoved || !spriteTex_) {
    glDeleteTextures(1, &spriteTex_);
    if (!preparedSprites_.builtFrom(assets_)) preparedSprites_ = buildSpriteAtlas(assets_);
    SpriteAtlas& a = preparedSprites_;
    spriteTex_ = makeTexture(a.pixels.width, a.pixels.height, GL_RGBA, a.pixels.rgba.data(), nullptr);
    atlasSize_[0] = static_cast<float>(a.pixels.width);
    atlasSize_[1] = static_cast<float>(a.pixels.height);
    for (int i = 0; i < RenderAssets::kMaxFonts; ++i) {
      fontRange_[i] = a.fontRange[i];
      uploadedFonts_[i] = a.fontRevision[i];
    }
    uploadedImages_ = a.imagesRevision;
    builder_.setAtlas(std::move(a.layout));
  }
  preparedSprites_ = SpriteAtlas();
  uploadedRevision_ = assets_.revision();
  drawnOnce_ = false;
  stillValid_ = false;  // its sprites' pictures may have moved in the atlas
}

bool GlesRenderer::gather(const Engine& engine) {
  if (uploadedRevision_ != assets_.revision()) uploadAssets();
  builder_.build(engine, assets_, next_);
  if (overlay_)
    overlayLayout_.build(*overlay_, next_.width, next_.height, assets_, builder_.atlas(), next_.overlay);
  else
    next_.overlay.clear();
  // The app's first scene has nothing to come in from: it shows as soon as it can.
  const Time& t = engine.time();
  if (sceneFade_ && t.totalTime - t.sceneTime > 0.05)
    addSceneFade(t.sceneTime, builder_.atlas().white, next_);
  const float dt = engine.time().frameTime;
  sinceShown_ += dt;
  sinceLarge_ += dt;
  region_ = drawnOnce_ ? next_.changedRegion(shown_) : Damage::whole(next_.width, next_.height);
  if (region_.empty()) return false;
  const long screen = static_cast<long>(next_.width) * next_.height;
  const bool small = static_cast<float>(region_.area()) <= kSmallShare * static_cast<float>(screen);
  const bool touched = engine.input().touchCount() > 0;
  // A decorative motion, however large, does not wake the display's rate for what moves with it,
  // nor does the part of one held back when it stops.
  const float pace = touched ? 0.0f : engine.motionPace();
  if ((!small && pace <= 0 && !pacedBehind_) || touched) sinceLarge_ = 0;
  float rate = small && sinceLarge_ >= kStillSeconds ? kStillRateHz : 0.0f;
  if (pace > 0 && (rate <= 0 || pace < rate)) rate = pace;
  // Half a frame of slack, so a 60 Hz clock shows every fourth frame rather than every fifth.
  if (rate > 0 && sinceShown_ + 0.5f * dt < 1.0f / rate) {
    ++stats_.held;
    pacedBehind_ = pacedBehind_ || pace > 0;
    return false;
  }
  pacedBehind_ = false;
  return true;
}

bool GlesRenderer::fitFrameBuffer(int width, int height) {
  if (noFrameBuffer_) return false;
  if (frameFbo_ && width == frameWidth_ && height == frameHeight_) return true;
  frameValid_ = false;
  if (!frameFbo_) {
    glGenFramebuffers(1, &frameFbo_);
    glGenRenderbuffers(1, &frameColor_);
    glGenRenderbuffers(1, &frameDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, frameColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    noFrameBuffer_ = true;
    return false;
  }
  frameWidth_ = width;
  frameHeight_ = height;
  return true;
}

void GlesRenderer::useProgram(const SpriteProgram& p, const Mat4& viewProjection) {
  glUseProgram(p.program);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProjection.m);
  glUniform1i(p.atlas, 0);
  glUniform2f(p.atlasSize, atlasSize_[0], atlasSize_[1]);
  glUniform3f(p.fontRange, fontRange_[0], fontRange_[1], fontRange_[2]);
}

// Blended, depth-tested but not depth-writing sprites; the scene's sprites and the overlay share it.
void GlesRenderer::useSpritePass(const Mat4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  useProgram(spriteProg_, viewProjection);
}

void GlesRenderer::splitSpriteRuns(const std::vector<SpriteInstance>& sprites) {
  spriteRuns_.clear();
  for (size_t i = 0; i < sprites.size(); ++i) {
    const bool plain = plainSprite(sprites[i]);
    if (spriteRuns_.empty() || spriteRuns_.back().plain != plain)
      spriteRuns_.push_back({static_cast<uint32_t>(i), 0, plain});
    ++spriteRuns_.back().count;
  }
}

void GlesRenderer::splitRuns(const FrameDraw& f) {
  // Selected cubes go last, each group nearest first as gathered, so each takes its own program.
  markedCubes_ = 0;
  for (const CubeInstance& c : f.cubes) markedCubes_ += c.tint[3] > 0.5f;
  if (markedCubes_ == 0) return;
  cubeUpload_.clear();
  for (int pass = 0; pass < 2; ++pass)
    for (const CubeInstance& c : f.cubes)
      if ((c.tint[3] > 0.5f) == (pass == 1)) cubeUpload_.push_back(c);
}

// The sprites' runs in turn, each with its program; their buffer is bound.
void GlesRenderer::drawSprites(const Mat4& viewProjection) {
  const SpriteProgram* bound = &spriteProg_;
  for (const SpriteRun& run : spriteRuns_) {
    const SpriteProgram& want = run.plain ? plainSpriteProg_ : spriteProg_;
    if (&want != bound) {
      useProgram(want, viewProjection);
      bound = &want;
    }
    if (run.first > 0) instanceAttribs(0, kSpriteAttribs, sizeof(SpriteInstance), run.first);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(run.count));
    ++stats_.drawCalls;
  }
  if (spriteRuns_.size() > 1) instanceAttribs(0, kSpriteAttribs, sizeof(SpriteInstance));
}

bool GlesRenderer::softwareRasteriser() {
  const auto text = [](GLenum name) {
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  const auto soft = [](const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
      if (renderer.find(name) != std::string::npos) return true;
    return false;
  };
  if (soft(text(GL_RENDERER))) return true;
  // A browser names itself instead ("WebKit WebGL"); the rasteriser behind it is told through
  // WEBGL_debug_renderer_info, which the page enables where the browser has it.
  constexpr GLenum kUnmaskedRenderer = 0x9246;  // UNMASKED_RENDERER_WEBGL
  if (text(GL_EXTENSIONS).find("WEBGL_debug_renderer_info") == std::string::npos) return false;
  const bool found = soft(text(kUnmaskedRenderer));
  while (glGetError() != GL_NO_ERROR) {
  }
  return found;
}

void GlesRenderer::chooseQuality(int samples, int backdrop) {
  setSamples(samples >= 0 ? samples : (softwareRasteriser() ? 0 : 4));
  if (backdrop >= 0) setBackdrops(backdrop == 1);
}

bool GlesRenderer::bindMultisampled(int w, int h) {
  if (samples_ <= 1 || msFailed_ || w <= 0 || h <= 0) return false;
  if (!msFbo_ || w != msWidth_ || h != msHeight_) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const GLsizei n = std::min<GLint>(samples_, most);
    if (n <= 1) {
      msFailed_ = true;
      return false;
    }
    if (!msFbo_) {
      glGenFramebuffers(1, &msFbo_);
      glGenRenderbuffers(1, &msColor_);
      glGenRenderbuffers(1, &msDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Drawn straight from now on, as without multisampling.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      msFailed_ = true;
      return false;
    }
    msWidth_ = w;
    msHeight_ = h;
    msSamples_ = n;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
  return true;
}

void GlesRenderer::draw() {
  const FrameDraw& f = next_;
  stats_ = {};
  const Damage whole = Damage::whole(f.width, f.height);
  const bool small = !region_.empty() && drawnOnce_ &&
                     static_cast<float>(region_.area()) <= kPartialShare * static_cast<float>(whole.area());
  // Multisampled, the frame is kept between frames in the multisampled buffer and resolved into
  // the single-sampled one, which is what reaches the screen: a browser's canvas takes a copy from
  // a single-sampled buffer only. Otherwise the frame is kept in the single-sampled buffer, so a
  // small change costs its pixels and a copy of the frame.
  splitRuns(f);
  stageCached_ = backdropShown(f) && cacheStage(f);
  stillInUse_ = stageCached_ && cacheStageSprites(f);
  drawnSprites_ = stillInUse_ ? &liveSprites_ : &f.sprites;
  splitSpriteRuns(*drawnSprites_);
  const bool multisampled = bindMultisampled(f.width, f.height);
  drawnSamples_ = multisampled ? msSamples_ : 0;
  const bool single = f.width > 0 && f.height > 0 && fitFrameBuffer(f.width, f.height);
  // Large changes frame after frame (the stack turning) are drawn straight into the window: keeping
  // them would cost a copy of every pixel each frame (turning level 37 in SwiftShader at 390x844,
  // 56 frames a second straight against 51 kept, for the same CPU). The first of them is kept, so a lone
  // large change (a panel opening) leaves the kept frame whole for the small ones after it; after a run, the
  // first small change redraws the kept frame whole, once.
  const bool direct = directLarge_ && !multisampled && !small && lastLarge_;
  lastLarge_ = !small;
  const unsigned target = multisampled ? msFbo_ : (single && !direct ? frameFbo_ : 0);
  const bool holdsLast =
      target != 0 && frameValid_ && keptTarget_ == target && keptWidth_ == f.width && keptHeight_ == f.height;
  const bool partial = holdsLast && small;
  const Damage& d = partial ? region_ : whole;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, f.width, f.height);
  if (partial) {
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < d.count(); ++i) {
      const PixelRect& r = d.rect(i);
      glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      drawPasses(f, i == 0);
    }
    glDisable(GL_SCISSOR_TEST);
  } else {
    drawPasses(f, true);
  }
  stats_.partial = partial;
  stats_.redrawnPixels = d.area();
  if (multisampled) {
    // A resolve takes the same rectangle on both sides; outside the redrawn ones the
    // single-sampled buffer already holds the resolve of what the multisampled one still holds.
    const Damage& resolved = partial && single ? d : whole;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, single ? frameFbo_ : 0);
    for (int i = 0; i < resolved.count(); ++i) {
      const PixelRect& r = resolved.rect(i);
      glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  const bool kept = single && target != 0;
  if (kept) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Reads (screenshots) come from the single-sampled kept frame, which a present leaves as it is,
  // or from the default framebuffer when there is none.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, kept ? frameFbo_ : 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  frameValid_ = target != 0;
  stats_.kept = kept;
  keptTarget_ = target;
  keptWidth_ = f.width;
  keptHeight_ = f.height;
  std::swap(next_, shown_);
  drawnOnce_ = true;
  region_ = {};
  sinceShown_ = 0;
}

bool GlesRenderer::backdropShown(const FrameDraw& f) const {
  return backdrops_ && f.hasCamera && f.backdrop.enabled && !f.hasBackground;
}

void GlesRenderer::drawBackdropPass(const FrameDraw& f) {
  const Backdrop& b = f.backdrop;
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(backdropProg_);
  const int* u = backdropUniforms_;
  glUniform3f(u[0], b.top.r, b.top.g, b.top.b);
  glUniform3f(u[1], b.bottom.r, b.bottom.g, b.bottom.b);
  glUniform3f(u[2], b.glow.r, b.glow.g, b.glow.b);
  glUniform4f(u[3], b.glowAt.x, b.glowAt.y, b.glowStrength, b.vignette);
  glUniform1f(u[4], f.height > 0 ? static_cast<float>(f.width) / static_cast<float>(f.height) : 1.0f);
  glUniform2f(u[5], b.pattern, std::max(1.0f, b.patternPeriod * static_cast<float>(f.height)));
  glBindVertexArray(backdropVao_);
  glDrawElements(GL_TRIANGLES, backdropIndexCount_, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// A screen-sized colour texture drawn into through its own framebuffer, made on first use and grown
// with the screen; it is left bound. False when the driver cannot draw into it.
bool GlesRenderer::bindScreenTarget(unsigned& fbo, unsigned& tex, int& width, int& height, int wantWidth,
                                    int wantHeight) {
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &tex);
  }
  glBindTexture(GL_TEXTURE_2D, tex);
  if (width != wantWidth || height != wantHeight) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, wantWidth, wantHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    width = wantWidth;
    height = wantHeight;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool GlesRenderer::cacheStage(const FrameDraw& f) {
  if (stageFailed_ || f.width <= 0 || f.height <= 0) return false;
  if (stageValid_ && stageWidth_ == f.width && stageHeight_ == f.height && stageBackdrop_ == f.backdrop)
    return true;
  if (!bindScreenTarget(stageFbo_, stageTex_, stageWidth_, stageHeight_, f.width, f.height)) {
    // Shaded in every frame instead, as before it was cached.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stageFailed_ = true;
    return false;
  }
  glViewport(0, 0, f.width, f.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  drawBackdropPass(f);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stageBackdrop_ = f.backdrop;
  stageValid_ = true;
  stillValid_ = false;
  ++stats_.stageDrawn;
  return true;
}

bool GlesRenderer::cacheStageSprites(const FrameDraw& f) {
  const int taken = stillFailed_ ? 0 : stageSprites_.choose(f, shown_);
  const std::vector<uint8_t>& chosen = stageSprites_.chosen();
  // The same choice as in the draw before: a choice that flickers (a turning stack's floor that
  // moves in some frames and not in others) would draw the cache anew frame after frame.
  const bool settled = taken > 0 && chosen == lastChosen_;
  lastChosen_ = chosen;
  if (taken == 0) return false;
  stillNow_.clear();
  liveSprites_.clear();
  for (size_t i = 0; i < f.sprites.size(); ++i)
    (chosen[i] ? stillNow_ : liveSprites_).push_back(f.sprites[i]);
  const bool held =
      stillValid_ && stillWidth_ == f.width && stillHeight_ == f.height &&
      std::memcmp(stillViewProjection_.m, f.viewProjection.m, sizeof stillViewProjection_.m) == 0 &&
      stillNow_.size() == stillSprites_.size() &&
      std::memcmp(stillNow_.data(), stillSprites_.data(), stillNow_.size() * sizeof(SpriteInstance)) == 0;
  if (!held && !settled) return false;  // every sprite in its turn this time
  stats_.stageSprites = static_cast<int>(stillNow_.size());
  if (held) return true;
  if (!bindScreenTarget(stillFbo_, stillTex_, stillWidth_, stillHeight_, f.width, f.height)) {
    // Every sprite drawn in its turn from now on, as before there was this cache.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stillFailed_ = true;
    stillValid_ = false;
    return false;
  }
  // The backdrop as cached (a copy, not shaded again), then the still sprites over it, in order,
  // with the sprite pass's programs and blending: the pixels they would have made in their turn.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stageFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stillFbo_);
  glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
  glViewport(0, 0, f.width, f.height);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTex_);
  useSpritePass(f.viewProjection);
  glBindVertexArray(stillVao_);
  upload(stillInstances_, stillCapacity_, stillNow_.data(), stillNow_.size() * sizeof(SpriteInstance));
  splitSpriteRuns(stillNow_);
  drawSprites(f.viewProjection);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::swap(stillSprites_, stillNow_);
  stillViewProjection_ = f.viewProjection;
  stillValid_ = true;
  ++stats_.stageSpritesDrawn;
  return true;
}

void GlesRenderer::drawStage() {
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(stageProg_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, stillInUse_ ? stillTex_ : stageTex_);
  glUniform1i(stageSampler_, 2);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(stageVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void GlesRenderer::drawPasses(const FrameDraw& f, bool uploadInstances) {
  glDepthMask(GL_TRUE);
  glClearColor(f.clear.r, f.clear.g, f.clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (f.hasCamera) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spriteTex_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cubeTex_);

    if (f.hasBackground) {
      useProgram(spriteProg_, Mat4{});  // the background's corners are in clip coordinates
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glBindVertexArray(backgroundVao_);
      glBindBuffer(GL_ARRAY_BUFFER, backgroundInstance_);
      if (uploadInstances) glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(SpriteInstance), &f.background);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
      ++stats_.drawCalls;
    }

    if (!f.cubes.empty()) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(GL_CCW);
      // Key light from the upper left, in front of the stack, as seen by the camera.
      const Vec3 light = normalize(f.right * -0.45f + f.up * 0.75f + f.forward * -0.55f);
      const auto use = [&](const CubeProgram& p) {
        glUseProgram(p.program);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, f.viewProjection.m);
        glUniform3f(p.light, light.x, light.y, light.z);
        glUniform3f(p.eye, f.eye.x, f.eye.y, f.eye.z);
        glUniform1i(p.atlas, 1);
      };
      glBindVertexArray(cubeVao_);
      const std::vector<CubeInstance>& cubes = markedCubes_ ? cubeUpload_ : f.cubes;
      if (uploadInstances)
        upload(cubeInstances_, cubeCapacity_, cubes.data(), cubes.size() * sizeof(CubeInstance));
      const size_t plain = cubes.size() - static_cast<size_t>(markedCubes_);
      if (plain > 0) {
        use(cubeProg_);
        glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(plain));
        ++stats_.drawCalls;
      }
      if (markedCubes_ > 0) {
        use(markedCubeProg_);
        glBindBuffer(GL_ARRAY_BUFFER, cubeInstances_);
        instanceAttribs(4, kCubeAttribs, sizeof(CubeInstance), plain);
        glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, markedCubes_);
        instanceAttribs(4, kCubeAttribs, sizeof(CubeInstance));
        ++stats_.drawCalls;
      }
      stats_.cubes = static_cast<int>(f.cubes.size());
    }

    if (backdropShown(f)) {
      // After the opaque cubes, at the far end of the depth range: only the pixels they leave
      // uncovered are shaded.
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      if (stageCached_)
        drawStage();
      else
        drawBackdropPass(f);
      ++stats_.drawCalls;
    }

    const std::vector<SpriteInstance>& sprites = drawnSprites_ ? *drawnSprites_ : f.sprites;
    if (!sprites.empty()) {
      useSpritePass(f.viewProjection);
      glBindVertexArray(spriteVao_);
      if (uploadInstances)
        upload(spriteInstances_, spriteCapacity_, sprites.data(), sprites.size() * sizeof(SpriteInstance));
      else
        glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
      drawSprites(f.viewProjection);
    }
    stats_.sprites = static_cast<int>(f.sprites.size());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }

  if (!f.overlay.empty() && f.width > 0 && f.height > 0) {
    // The sprite pass's own state, so a software rasteriser reuses the shader it built for it: at
    // z 0 the overlay lies on the near plane, where LEQUAL lets it over everything.
    Mat4 pixels;
    pixels.at(0, 0) = 2.0f / static_cast<float>(f.width);
    pixels.at(1, 1) = 2.0f / static_cast<float>(f.height);
    pixels.at(2, 2) = 0;
    pixels.at(0, 3) = -1;
    pixels.at(1, 3) = -1;
    pixels.at(2, 3) = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spriteTex_);
    useSpritePass(pixels);
    glBindVertexArray(overlayVao_);
    if (uploadInstances)
      upload(overlayInstances_, overlayCapacity_, f.overlay.data(),
             f.overlay.size() * sizeof(SpriteInstance));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(f.overlay.size()));
    ++stats_.drawCalls;
    stats_.overlaySprites = static_cast<int>(f.overlay.size());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }
}

bool GlesRenderer::readPixels(Image& out) {
  int w = shown_.width, h = shown_.height;
  if (w <= 0 || h <= 0) return false;
  if (out.width != w || out.height != h) out = Image(w, h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run bottom-up; pictures run top-down.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t>& px = out.rgba;
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(px.begin() + static_cast<long>(y * row), px.begin() + static_cast<long>((y + 1) * row),
                     px.begin() + static_cast<long>((h - 1 - y) * row));
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return true;
}

bool GlesRenderer::screenshot(const std::string& path) {
  return readPixels(readback_) && writePng(path, readback_);
}

}  // namespace eng
