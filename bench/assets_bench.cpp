// Start-up cost of the generated assets: sounds, tile atlas, icons and glyph atlases.
#include <benchmark/benchmark.h>

#include "engine/render/font_atlas.h"
#include "game/assets/fonts.h"
#include "game/assets/icons.h"
#include "game/assets/sounds.h"
#include "game/assets/tiles.h"

namespace {

// Measures how long the generators take to make each group of assets, handing the results to
// DoNotOptimize so that the compiler cannot drop the work. The sound, tile and icon benchmarks
// call their generators directly, while the two font benchmarks go through bakeBench with a font
// kind, a character set and two arguments per run. No asset is carried from one iteration to the
// next.
void BM_AllSounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(assets::makeAllSounds());
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond);

void BM_Soundtrack(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(assets::makeSoundtrack());
}
BENCHMARK(BM_Soundtrack)->Unit(benchmark::kMillisecond);

void BM_EffectSounds(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(assets::makePickSound());
    benchmark::DoNotOptimize(assets::makeRemoveSound());
    benchmark::DoNotOptimize(assets::makeFailSound());
  }
}
BENCHMARK(BM_EffectSounds)->Unit(benchmark::kMillisecond);

void BM_TileAtlas(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(assets::makeTileAtlas());
}
BENCHMARK(BM_TileAtlas)->Unit(benchmark::kMillisecond);

void BM_FlagsAndIcons(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < assets::kFlagCount; ++i) benchmark::DoNotOptimize(assets::makeFlag(i));
    benchmark::DoNotOptimize(assets::makeWatchIcon());
    for (auto d : {assets::ArrowDirection::Left, assets::ArrowDirection::Right, assets::ArrowDirection::Up,
                   assets::ArrowDirection::Down})
      benchmark::DoNotOptimize(assets::makeArrowIcon(d));
    benchmark::DoNotOptimize(assets::makePauseIcon());
    benchmark::DoNotOptimize(assets::makeMoreGamesIcon());
    benchmark::DoNotOptimize(assets::makeCheckBox(false));
    benchmark::DoNotOptimize(assets::makeCheckBox(true));
    benchmark::DoNotOptimize(assets::makeButtonBackground());
    benchmark::DoNotOptimize(assets::makePanelBackground());
    benchmark::DoNotOptimize(assets::makeGlowSprite());
    benchmark::DoNotOptimize(assets::makeSparkleSprite());
  }
}
BENCHMARK(BM_FlagsAndIcons)->Unit(benchmark::kMillisecond);

// Character sets of the size the game's texts need: printable ASCII plus Latin-1 letters (~190),
// and kana (~170 glyphs, about the count of the Japanese texts).
std::u32string latinSet() {
  std::u32string s;
  // 0x20 to 0x7E, 95 characters from space to tilde; the bound leaves out the DEL control code.
  for (char32_t c = 0x20; c < 0x7F; ++c) s.push_back(c);
  // 0xA1 to 0xFF, 95 more; the gap skips the C1 controls and the no-break space at 0xA0.
  for (char32_t c = 0xA1; c < 0x100; ++c) s.push_back(c);
  return s;
}
std::u32string kanaSet() {
  std::u32string s;
  // Both kana ranges include their end, so each gives 83 characters (0x3093 - 0x3041 + 1), 166 in
  // all.
  for (char32_t c = 0x3041; c <= 0x3093; ++c) s.push_back(c);
  for (char32_t c = 0x30A1; c <= 0x30F3; ++c) s.push_back(c);
  return s;
}

void bakeBench(benchmark::State& state, assets::FontKind kind, const std::u32string& cps) {
  // The lookup stays ahead of the loop, so it is not timed; without the font this run is reported
  // as skipped with the lookup's error.
  const assets::FontLocation loc = assets::findSystemFont(kind);
  if (!loc.found()) {
    state.SkipWithError(loc.error.c_str());
    return;
  }
  eng::FontAtlasOptions opt;
  opt.pixelHeight = float(state.range(0));
  // The second argument is a switch: Args({48, 1}) bakes at 48 pixels with sdf on, Args({48, 0})
  // at the same height with it off.
  opt.sdf = state.range(1) != 0;
  for (auto _ : state) {
    // A new atlas each pass makes every bake start from nothing; destroying it falls inside the
    // timing too.
    eng::FontAtlas f;
    f.bake(loc.path, cps, opt);
    benchmark::DoNotOptimize(f.pixels().data());
    state.counters["atlas_w"] = f.width();
    state.counters["atlas_h"] = f.height();
  }
  state.counters["glyphs"] = double(cps.size());
}

void BM_FontAtlasLatin(benchmark::State& state) {
  bakeBench(state, assets::FontKind::Latin, latinSet());
}
BENCHMARK(BM_FontAtlasLatin)->Args({48, 1})->Args({32, 1})->Args({48, 0})->Unit(benchmark::kMillisecond);

void BM_FontAtlasJapanese(benchmark::State& state) {
  bakeBench(state, assets::FontKind::Japanese, kanaSet());
}
BENCHMARK(BM_FontAtlasJapanese)->Args({48, 1})->Args({32, 1})->Args({48, 0})->Unit(benchmark::kMillisecond);

}  // namespace
