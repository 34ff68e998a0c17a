// Gathering a busy frame on the CPU: 170 cubes, labels, quads and a burst, as the renderer does per frame.
#include <benchmark/benchmark.h>

#include "engine/render/draw_list.h"
#include "engine/scene/engine.h"
#include "game/assets/fonts.h"

namespace {

struct BusyScene {
  eng::Engine e;
  eng::RenderAssets assets;
  BusyScene() {
    e.screen() = {1280, 720};
    e.create(eng::kMainCameraName).at(0, 0, 3).turned(0, 180, 0).camera = eng::Camera{};
    std::u32string ascii;
    for (char32_t c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
    eng::FontAtlas font;
    font.bake(assets::findSystemFont(assets::FontKind::Latin).path, ascii);
    assets.setFont(0, std::move(font));
    assets.setCubeAtlas(eng::Image(4, 4, {255, 255, 255, 255}), {{0, 0, 1, 1}}, 0);
    auto& stack = e.create("MainObject").at(0, 0, -22).turned(20, 35, 0);
    for (int i = 0; i < 160; ++i) {
      auto& c =
          e.create("Tile", &stack).at(2.0f * (i % 6) - 5, 2.0f * (i / 36) - 5, 2.0f * ((i / 6) % 6) - 5);
      c.visual.kind = eng::VisualKind::Cube;
      c.visual.image = 0;
    }
    for (int i = 0; i < 10; ++i) {
      auto& c = e.create("Slot").at(i < 5 ? 14.0f : -14.0f, 4.0f - 2.0f * (i % 5), -14);
      c.visual.kind = eng::VisualKind::Cube;
    }
    for (int i = 0; i < 6; ++i) {
      auto& q = e.create("Button").at(-6.0f + 2.5f * i, -6, -13.5f);
      q.visual.kind = eng::VisualKind::Quad;
      q.visual.cornerRadius = 0.3f;
    }
    const char* texts[] = {"Score:\n0000012345", "Level 38", "Normal", "Menu"};
    for (int i = 0; i < 4; ++i) {
      auto& l = e.create("Label").at(-9.0f + 6.0f * i, 8, -13.5f).scaled(-1, 1, 1);
      l.label = eng::TextLabel{texts[i]};
    }
    auto& fx = e.create("Burst").at(3, 2, -9);
    fx.effect = eng::ParticleEffect{};
    fx.effect->destroyWhenDone = false;
    fx.effect->duration = 1e6f;
    fx.playEffect();
    e.frame(1.0f / 60);
  }
};

void BM_GatherBusyFrame(benchmark::State& state) {
  BusyScene s;
  eng::DrawListBuilder builder;
  eng::FrameDraw frame;
  for (auto _ : state) {
    builder.build(s.e, s.assets, frame);
    benchmark::DoNotOptimize(frame.sprites.data());
  }
  state.counters["cubes"] = static_cast<double>(frame.cubes.size());
  state.counters["sprites"] = static_cast<double>(frame.sprites.size());
}
BENCHMARK(BM_GatherBusyFrame);

void BM_CompareUnchangedFrames(benchmark::State& state) {
  BusyScene s;
  eng::DrawListBuilder builder;
  eng::FrameDraw a, b;
  builder.build(s.e, s.assets, a);
  builder.build(s.e, s.assets, b);
  for (auto _ : state) benchmark::DoNotOptimize(a.sameAs(b));
}
BENCHMARK(BM_CompareUnchangedFrames);

}  // namespace
