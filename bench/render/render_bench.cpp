// The render benchmark: interleaved frames so that all three kinds see the same machine state.
#include "render/render_bench.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/platform/desktop/desktop_loop.h"
#include "engine/platform/desktop/desktop_window.h"
#include "engine/platform/process_start.h"
#include "engine/render/gles/gles_renderer.h"
#include "engine/render/gles/gles_shader.h"
#include "engine/scene/engine.h"

namespace bench {

using namespace eng;

namespace {

const char* kBareCubeVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aFace;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vUv = vec2(mix(iUv.x, iUv.z, aFace.x), mix(iUv.w, iUv.y, aFace.y));
  gl_Position = uViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";
const char* kBareCubeFs = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
in vec2 vUv;
out vec4 oColor;
void main() { oColor = vec4(texture(uAtlas, vUv).rgb, 1.0); }
)";
const char* kBareTextVs = R"(#version 300 es
layout(location = 0) in vec4 iCenter;
layout(location = 1) in vec4 iAxisX;
layout(location = 2) in vec4 iAxisY;
layout(location = 3) in vec4 iUv;
layout(location = 4) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vUv;
flat out vec4 vColor;
void main() {
  vec2 q = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vUv = vec2(mix(iUv.x, iUv.z, q.x), mix(iUv.w, iUv.y, q.y));
  vColor = iColor;
  q = q * 2.0 - 1.0;
  gl_Position = uViewProj * vec4(iCenter.xyz + iAxisX.xyz * q.x + iAxisY.xyz * q.y, 1.0);
}
)";
const char* kBareTextFs = R"(#version 300 es
precision highp float;
uniform sampler2D uFont;
in vec2 vUv;
flat in vec4 vColor;
out vec4 oColor;
void main() {
  float a = smoothstep(0.45, 0.55, texture(uFont, vUv).a) * vColor.a;
  oColor = vec4(vColor.rgb * a, a);
}
)";

void instanceAttribs(GLuint first, int count, int stride) {
  for (int i = 0; i < count; ++i) {
    glEnableVertexAttribArray(first + static_cast<GLuint>(i));
    glVertexAttribPointer(first + static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(i * 16)));
    glVertexAttribDivisor(first + static_cast<GLuint>(i), 1);
  }
}

// The least a frame of the scene's own cubes and glyphs can cost with these atlases: the yardstick.
// It draws exactly what the scene's last frame held (each cube once, every glyph of every label),
// with one minimal shader each, straight into the window: no backdrop, floor, pictures, particles
// or kept frame.
class BareFrame {
 public:
  bool init(const GlesRenderer& r) {
    std::string error;
    cubeProg_ = linkProgram(kBareCubeVs, kBareCubeFs, error);
    textProg_ = linkProgram(kBareTextVs, kBareTextFs, error);
    if (!cubeProg_ || !textProg_) return false;
    cubeViewProj_ = glGetUniformLocation(cubeProg_, "uViewProj");
    textViewProj_ = glGetUniformLocation(textProg_, "uViewProj");
    cubeTex_ = r.cubeAtlasTexture();
    fontTex_ = r.spriteAtlasTexture();
    // Same cube corners as the renderer's mesh: position and picture coordinates.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    std::vector<float> v;
    std::vector<uint16_t> idx;
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
      Vec3 n = normals[f], u = ups[f], rr = cross(n, u);
      for (auto& c : st) {
        Vec3 p = n * 0.5f + rr * (c[0] - 0.5f) + u * (c[1] - 0.5f);
        float vert[5] = {p.x, p.y, p.z, c[0], c[1]};
        v.insert(v.end(), vert, vert + 5);
      }
      uint16_t b = static_cast<uint16_t>(f * 4);
      uint16_t tri[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                         b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
      idx.insert(idx.end(), tri, tri + 6);
    }
    glGenVertexArrays(2, vao_);
    glGenBuffers(4, buf_);
    glBindVertexArray(vao_[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buf_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buf_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buf_[2]);
    instanceAttribs(4, 4, sizeof(CubeInstance));
    glBindVertexArray(vao_[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buf_[3]);
    instanceAttribs(0, 5, sizeof(SpriteInstance));
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
  }

  // Takes the cubes and glyphs of `scene` (the frame the renderer drew last) as the next draw's.
  void take(const FrameDraw& scene) {
    viewProj_ = scene.viewProjection;
    clear_ = scene.clear;
    cubes_.assign(scene.cubes.begin(), scene.cubes.end());
    glyphs_.clear();
    for (const SpriteInstance& s : scene.sprites) {
      const int kind = static_cast<int>(s.center[3] + 0.5f);
      if (kind >= kSpriteGlyph0 && kind <= kSpriteGlyph2) glyphs_.push_back(s);
    }
  }

  void draw(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(clear_.r, clear_.g, clear_.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(cubeProg_);
    glUniformMatrix4fv(cubeViewProj_, 1, GL_FALSE, viewProj_.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cubeTex_);
    glBindVertexArray(vao_[0]);
    upload(buf_[2], cubeBytes_, cubes_.data(), cubes_.size() * sizeof(CubeInstance));
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(cubes_.size()));
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(textProg_);
    glUniformMatrix4fv(textViewProj_, 1, GL_FALSE, viewProj_.m);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    glBindVertexArray(vao_[1]);
    upload(buf_[3], glyphBytes_, glyphs_.data(), glyphs_.size() * sizeof(SpriteInstance));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(glyphs_.size()));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }

  ~BareFrame() {
    glDeleteProgram(cubeProg_);
    glDeleteProgram(textProg_);
    glDeleteVertexArrays(2, vao_);
    glDeleteBuffers(4, buf_);
  }
  size_t cubes() const { return cubes_.size(); }
  size_t glyphs() const { return glyphs_.size(); }

 private:
  static void upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
      capacity = bytes;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
    } else if (bytes > 0) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
  }

  GLuint cubeProg_ = 0, textProg_ = 0, cubeTex_ = 0, fontTex_ = 0;
  GLint cubeViewProj_ = -1, textViewProj_ = -1;
  GLuint vao_[2] = {}, buf_[4] = {};
  size_t cubeBytes_ = 0, glyphBytes_ = 0;
  Mat4 viewProj_;
  Color clear_;
  std::vector<CubeInstance> cubes_;
  std::vector<SpriteInstance> glyphs_;
};

struct Figures {
  double median, p95;
};

Figures figures(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
  };
  return {at(0.5), at(0.95)};
}

constexpr float kDt = 1.0f / 60.0f;

}  // namespace

void startRenderBench(Engine& engine, DesktopWindow& window, GlesRenderer& renderer, std::FILE* out,
                      const std::function<void()>& afterFirstFrame) {
  window.setSwapInterval(0);
  window.poll();
  window.syncScreen();
  std::fflush(out);
  for (int i = 0; i < 3; ++i) {
    engine.update(kDt);
    renderer.drawFrame(engine);
    engine.endFrame();
    window.swap();
    if (i == 0) {
      std::fprintf(out, "first frame presented %.0f ms after process start\n", msSinceProcessStart());
      if (afterFirstFrame) afterFirstFrame();
    }
  }
}

int measureRenderBench(Engine& engine, DesktopWindow& window, GlesRenderer& renderer, int rounds,
                       std::FILE* out, std::string& error, const std::function<bool(int)>& ready,
                       const std::function<void()>& hold, RenderRatios* ratios) {
  using Clock = std::chrono::steady_clock;
  // Frames until the scene is loaded and, with `ready`, brought to the state to measure.
  for (int n = 0; n < 3600 && (engine.sceneLoadPending() || (ready && !ready(n))); ++n) {
    window.poll();
    engine.update(kDt);
    renderer.drawFrame(engine);
    engine.endFrame();
    window.swap();
  }
  BareFrame bare;
  if (!bare.init(renderer)) {
    error = "the reference frame's shaders do not build";
    return 1;
  }
  const int width = engine.screen().width, height = engine.screen().height;
  std::vector<double> cpu;
  cpu.reserve(static_cast<size_t>(rounds));
  auto timed = [&](auto&& body) {
    Clock::time_point t0 = Clock::now();
    body();
    window.swap();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  // A frame of the scene; `whole`: every pixel redrawn, as while the stack turns, else as the
  // platform draws it: only what changed since the frame before, and nothing when nothing did
  // (false then: such frames are not counted).
  double c = 0;
  auto sceneFrame = [&](bool whole) {
    Clock::time_point c0 = Clock::now();
    if (hold) hold();
    engine.update(kDt);
    if (whole) renderer.invalidate();
    const bool changed = renderer.gather(engine);
    c = std::chrono::duration<double, std::milli>(Clock::now() - c0).count();
    if (changed) renderer.draw();
    engine.endFrame();
    return changed;
  };
  // Two runs of interleaved rounds, each with its own empty and reference frames: a whole frame
  // leaves the window, not the kept frame, holding it, so a change-only frame right after one would
  // redraw the kept frame whole; that happens once when the stack stops, not in every frame.
  GlesRenderer::Stats fullStats;
  long pixels[2] = {0, 0};
  int stillRedrawn[2] = {0, 0};  // frames that drew the stage's still sprites anew
  std::vector<double> emptyOf[2], referenceOf[2], sceneOf[2];
  for (int run = 0; run < 2; ++run) {
    const bool whole = run == 0;
    for (auto* v : {&emptyOf[run], &referenceOf[run], &sceneOf[run]}) v->reserve(static_cast<size_t>(rounds));
    const int warmup = 10;
    for (int r = -warmup; r < rounds; ++r) {
      window.poll();
      double e = timed([&] {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      });
      // The reference draws what the scene's frame before held, so both draw the same cubes.
      bare.take(renderer.lastFrame());
      double b = timed([&] { bare.draw(width, height); });
      bool drawn = false;
      double f = timed([&] { drawn = sceneFrame(whole); });
      if (r < 0) continue;
      emptyOf[run].push_back(e);
      referenceOf[run].push_back(b);
      if (whole) cpu.push_back(c);
      if (!drawn) continue;
      sceneOf[run].push_back(f);
      pixels[run] += renderer.stats().redrawnPixels;
      stillRedrawn[run] += renderer.stats().stageSpritesDrawn;
      if (whole) fullStats = renderer.stats();
    }
  }
  const size_t changedFrames = sceneOf[1].size();
  for (auto& v : sceneOf)
    if (v.empty()) v.push_back(0);
  Figures fe = figures(emptyOf[0]), fb = figures(referenceOf[0]), ff = figures(sceneOf[0]),
          fb2 = figures(referenceOf[1]), fc = figures(sceneOf[1]), fu = figures(cpu);
  const GlesRenderer::Stats& st = fullStats;
  const double screen = static_cast<double>(width) * height;
  const auto share = [&](long px, size_t frames) {
    return frames ? 100.0 * static_cast<double>(px) / (screen * static_cast<double>(frames)) : 0.0;
  };
  std::fprintf(out, "render bench: %dx%d, %s context, %s, %d rounds\n", width, height, window.contextApi(),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)), rounds);
  std::fprintf(
      out,
      "scene: %d cubes, %d sprites (%d of them from the stage's cache, drawn into it anew in %d + %d "
      "frames), %d draw calls; reference: %zu cubes, %zu glyphs, 2 draw calls\n",
      st.cubes, st.sprites, st.stageSprites, stillRedrawn[0], stillRedrawn[1], st.drawCalls, bare.cubes(),
      bare.glyphs());
  std::fprintf(out, "empty           median %7.3f ms   p95 %7.3f ms\n", fe.median, fe.p95);
  std::fprintf(out, "reference       median %7.3f ms   p95 %7.3f ms\n", fb.median, fb.p95);
  std::fprintf(out, "scene, full     median %7.3f ms   p95 %7.3f ms   (%.1f %% of the screen redrawn)\n",
               ff.median, ff.p95, share(pixels[0], sceneOf[0].size()));
  std::fprintf(out, "reference       median %7.3f ms   p95 %7.3f ms   (beside the changed frames)\n",
               fb2.median, fb2.p95);
  std::fprintf(
      out,
      "scene, changed  median %7.3f ms   p95 %7.3f ms   (%.1f %% of the screen redrawn, %zu of %d frames "
      "drawn)\n",
      fc.median, fc.p95, share(pixels[1], changedFrames), changedFrames, rounds);
  std::fprintf(out, "  of which update + gather on the CPU: median %.3f ms   p95 %.3f ms\n", fu.median,
               fu.p95);
  RenderRatios r;
  r.full = fb.median > 0 ? ff.median / fb.median : 0.0;
  r.changed = fb2.median > 0 ? fc.median / fb2.median : 0.0;
  r.cubes = st.cubes;
  std::fprintf(out, "ratio full %.3f\n", r.full);
  std::fprintf(out, "ratio changed %.3f\n", r.changed);
  if (ratios) *ratios = r;
  return 0;
}

}  // namespace bench
