// Start-up asset work: one job per picture or font on a few threads, so the first frame comes soon.
#include "app/app_assets.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/render/ad_review_overlay.h"
#include "engine/render/render_assets.h"
#include "game/assets/fonts.h"
#include "game/assets/icons.h"
#include "game/assets/tiles.h"
#include "game/texts/all_texts.h"

namespace app {

struct AssetMaker::Work {
  std::string fontPath[2];
  std::vector<eng::Image> tiles;  // 27 types, then the plain face
  eng::Image images[kImageCount];
  int slice[kImageCount] = {};
  eng::FontAtlas font[2];
  std::string fontError[2];
  std::vector<std::function<void()>> jobs;
  std::function<void()> japaneseJob;
  std::atomic<size_t> next{0};
  std::atomic<bool> japaneseReady{false};
};

namespace {

void bake(const std::string& path, const std::u32string& glyphs, eng::FontAtlas& atlas, std::string& error) {
  eng::FontAtlasOptions options;
  options.pixelHeight = 40.0f;
  if (!atlas.bake(path, glyphs, options, &error) && error.empty()) error = "cannot read the font " + path;
}

}  // namespace

AssetMaker::AssetMaker() = default;

AssetMaker::~AssetMaker() {
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  if (japanese_.joinable()) japanese_.join();
}

bool AssetMaker::start(std::string& error, const AssetOptions& options) {
  work_ = std::make_unique<Work>();
  Work& w = *work_;
  threaded_ = options.workerThreads;
  const assets::FontKind kinds[2] = {assets::FontKind::Latin, assets::FontKind::Japanese};
  for (int i = 0; i < 2; ++i) {
    const std::vector<std::string>& candidates = options.fontCandidates[i];
    assets::FontLocation loc = candidates.empty() ? assets::findSystemFont(kinds[i])
                                                  : assets::findSystemFont(kinds[i], candidates);
    if (!loc.found()) {
      error = loc.error;
      return false;
    }
    w.fontPath[i] = loc.path;
  }
  // The Japanese atlas takes longest: it gets a thread of its own and arrives after the first frame.
  w.japaneseJob = [&w] {
    bake(w.fontPath[1], gameGlyphs(), w.font[1], w.fontError[1]);
    w.japaneseReady = true;
  };
  if (threaded_) japanese_ = std::thread(w.japaneseJob);

  // The longest job first, so no thread is left with it at the end.
  w.jobs.push_back([&w] {
    std::u32string latin;  // Latin labels need no CJK glyphs; the ad and review cards' words are Latin
    for (char32_t c : gameGlyphs())
      if (c < 0x2E80) latin.push_back(c);
    latin += eng::adReviewOverlayGlyphs();
    bake(w.fontPath[0], latin, w.font[0], w.fontError[0]);
  });
  w.tiles.resize(assets::kTileTypes + 1);
  for (int t = 0; t < assets::kTileTypes; ++t)
    w.jobs.push_back([&w, t] { w.tiles[static_cast<size_t>(t)] = assets::makeTile(t + 1); });
  w.jobs.push_back([&w] { w.tiles.back() = assets::makeFace({236, 236, 240, 255}, assets::kTileSize); });
  for (int l = 0; l < assets::kFlagCount; ++l)
    w.jobs.push_back([&w, l] { w.images[kImageFlagFirst + l] = assets::makeFlag(l); });
  auto image = [&w](int id, std::function<eng::Image()> make, int slice = 0) {
    w.slice[id] = slice;
    w.jobs.push_back([&w, id, make] { w.images[id] = make(); });
  };
  using assets::ArrowDirection;
  image(kImageWatch, [] { return assets::makeWatchIcon(); });
  image(kImageArrowLeft, [] { return assets::makeArrowIcon(ArrowDirection::Left); });
  image(kImageArrowRight, [] { return assets::makeArrowIcon(ArrowDirection::Right); });
  image(kImageArrowUp, [] { return assets::makeArrowIcon(ArrowDirection::Up); });
  image(kImageArrowDown, [] { return assets::makeArrowIcon(ArrowDirection::Down); });
  image(kImagePause, [] { return assets::makePauseIcon(); });
  image(kImageMoreGames, [] { return assets::makeMoreGamesIcon(); });
  image(kImageCheckBox, [] { return assets::makeCheckBox(false); });
  image(kImageCheckBoxTicked, [] { return assets::makeCheckBox(true); });
  image(kImageButton, [] { return assets::makeButtonBackground(); }, assets::buttonCornerRadius(128));
  image(kImagePanel, [] { return assets::makePanelBackground(); }, assets::panelCornerRadius(256, 256));
  image(kImageGlow, [] { return assets::makeGlowSprite(); });
  image(kImageSparkle, [] { return assets::makeSparkleSprite(); });

  if (!threaded_) return true;
  // Few enough threads that the window and its software rasteriser can start beside them.
  unsigned n = std::max(2u, std::min(6u, std::thread::hardware_concurrency() / 2));
  for (unsigned i = 0; i < n; ++i)
    threads_.emplace_back([&w] {
      for (size_t j = w.next++; j < w.jobs.size(); j = w.next++) w.jobs[j]();
    });
  return true;
}

bool AssetMaker::installFirst(eng::RenderAssets& out, std::string& error) {
  if (firstDone_) return true;
  if (!work_) {
    error = "assets were never started";
    return false;
  }
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  Work& w = *work_;
  if (!threaded_)
    for (size_t j = w.next++; j < w.jobs.size(); j = w.next++) w.jobs[j]();
  if (!w.fontError[0].empty()) {
    error = w.fontError[0];
    return false;
  }
  assets::TileAtlas atlas = assets::packTileAtlas(w.tiles);
  std::vector<eng::Image>().swap(w.tiles);
  std::vector<eng::AtlasRect> rects;
  for (const auto& r : atlas.uv) rects.push_back({r.u0, r.v0, r.u1, r.v1});
  out.setCubeAtlas(std::move(atlas.image), std::move(rects), kPlainCubeFace);
  for (int id = 0; id < kImageCount; ++id) out.setImage(id, std::move(w.images[id]), w.slice[id]);
  out.setFont(0, std::move(w.font[0]));
  firstDone_ = true;
  return true;
}

bool AssetMaker::installLate(eng::RenderAssets& out, std::string& error) {
  if (lateDone_ || !work_) return true;
  if (!threaded_ && !work_->japaneseReady) work_->japaneseJob();
  if (!work_->japaneseReady) return false;
  if (japanese_.joinable()) japanese_.join();
  lateDone_ = true;
  if (!work_->fontError[1].empty()) {
    error = work_->fontError[1];
    return true;
  }
  out.setFont(1, std::move(work_->font[1]));
  return true;
}

bool AssetMaker::installAll(eng::RenderAssets& out, std::string& error) {
  if (!installFirst(out, error)) return false;
  if (japanese_.joinable()) japanese_.join();
  if (!threaded_ && !work_->japaneseReady) work_->japaneseJob();
  installLate(out, error);
  return error.empty();
}

}  // namespace app
