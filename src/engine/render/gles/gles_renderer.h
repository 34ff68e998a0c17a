// The OpenGL ES 3.0 renderer (WebGL2 in the browser): cubes in one instanced draw, sprites in another.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ad_review_overlay.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/stage_sprites.h"

namespace eng {

// Contract: every call needs the GLES 3 context it was initialised in to be current. The assets
// outlive the renderer; when their revision moves they are uploaded again before the next frame.
// A frame is: gather() (CPU, allocation-free once warm) then draw() at the engine's screen size;
// drawFrame() does both. The platform presents. The renderer keeps the frame on screen in a buffer
// of its own and redraws only the part gather() found changed (the whole frame when most of it
// changed), then copies the whole frame into the default framebuffer, which after a present may
// hold anything; large changes frame after frame (the second on) are drawn straight into the
// default framebuffer instead, single-sampled. Multisampled, the frame is resolved into a
// single-sampled buffer before the copy, as a browser's canvas requires.
class GlesRenderer final : public RenderBackend {
 public:
  struct Stats {
    int drawCalls = 0;
    int cubes = 0;
    int sprites = 0;
    int overlaySprites = 0;
    long redrawnPixels = 0;     // the last draw()'s redrawn area; the whole screen's when not partial
    bool partial = false;       // the last draw() redrew only the changed region
    int held = 0;               // small changes gather() has held back since the last draw()
    bool kept = false;          // the last draw() went through the kept frame (else straight to the window)
    int stageDrawn = 0;         // 1 when the last draw() shaded the backdrop anew into its cache
    int stageSprites = 0;       // sprites the last draw() took from the cache (StageSprites) instead
    int stageSpritesDrawn = 0;  // 1 when the last draw() drew them anew into it
  };

  explicit GlesRenderer(const RenderAssets& assets);
  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // Builds the shaders and uploads the assets; false with a one-line error.
  bool init(std::string& error);
  // Atlases built ahead with buildSpriteAtlas() / buildCubeMips() (on any thread, e.g. while the
  // window opens): the next upload takes them instead of building its own when they were built
  // from the registry as it is then, and frees them either way. Call before init() to make its
  // upload GL work alone.
  void adoptPrepared(SpriteAtlas sprites, CubeMips cubeMips);
  // True when the registry as it is now is on the GPU (the last gather() or init() uploaded it).
  bool assetsUploaded() const { return uploadedRevision_ == assets_.revision(); }

  // Draws each frame into a multisampled buffer of this many samples (at most what the GL
  // offers), resolved into the kept single-sampled frame; 0 or 1: no multisampled buffer.
  void setSamples(int samples) { samples_ = samples; }
  int samples() const { return samples_; }
  // The samples the last draw() took: what the GL gave for samples(), 0 when it drew single-sampled.
  int drawnSamples() const { return drawnSamples_; }
  // Whether cameras' backdrops are drawn (off, the clear shows instead). A backdrop is shaded once
  // into a screen-sized cache (again when the screen's size or the backdrop changes) and copied
  // from it after the opaque cubes, so only the pixels they leave uncovered pay, one fetch each.
  // The screen's still sprites that the cubes and the moving sprites leave alone (StageSprites)
  // are drawn into a second cache, over a copy of the backdrop's, and come from it with the
  // backdrop; when they change, the cache is drawn anew once the same ones are chosen two draws
  // in a row (until then every sprite is drawn in its turn).
  void setBackdrops(bool drawn) { backdrops_ = drawn; }
  // True when the current context is a software rasteriser, where multisampling costs a frame's
  // worth of memory per sample and as much again in fill.
  static bool softwareRasteriser();
  // The run's choices, -1 each for what suits the current context: 4 samples on a GPU, where they
  // smooth cube edges for little, none on a software rasteriser; backdrops drawn.
  void chooseQuality(int samples, int backdrop);

  // Writes the frame last drawn (read from the back buffer: call before presenting it).
  bool screenshot(const std::string& path) override;

  // Collects what the main camera sees; true when a pixel of it differs from the frame drawn last
  // (or none was drawn yet), so a platform can skip drawing and presenting an unchanged screen.
  //
  // A still screen's small motion is paced: while no touch is down and nothing larger than
  // kSmallShare of the screen has changed for kStillSeconds, a change within kSmallShare is
  // reported at most kStillRateHz times a second (by the engine's frame clock). A frame whose
  // motion a behaviour marked decorative (Engine::paceMotion) is reported at most at that rate
  // while no touch is down, and its change, however large, does not count as one for the still
  // screen. What is held back is not lost: the next frame reported covers it, being compared with
  // the frame on screen.
  bool gather(const Engine& engine) override;
  // Draws what gather() collected: only the changed region when that is small, else all of it
  // (also when gather() found no change: a caller that draws anyway wants a whole frame).
  void draw() override;
  // The next gather() finds the whole screen changed, so draw() redraws every pixel of it.
  void invalidate() { drawnOnce_ = false; }
  // The part of the screen the next draw() would redraw, as gather() found it.
  const Damage& changedRegion() const { return region_; }
  // Redraws cover the whole frame when the changed region is above this share of the screen.
  static constexpr float kPartialShare = 0.5f;
  // A small pulse on an idle menu looks the same at this rate as at the display's, and each
  // present moves the whole frame (a software compositor's cost, and the battery's), however
  // little of it was redrawn. "Small" takes in the main menu's pulsing button with the tail of its
  // cube's easing turn (about 9 % of a 16:9 screen together), whose last seconds move by less than
  // a pixel a frame.
  static constexpr float kSmallShare = 0.12f;
  static constexpr float kStillSeconds = 1.5f;
  static constexpr float kStillRateHz = 15;

  // Draws the ad and review cards over every frame gathered from now on (null: none). The caller
  // keeps `overlay` alive and refreshes it between frames, e.g. `overlay = host.overlay()` after
  // AdReviewHost::pump(); a change to it makes the next gather() report a changed screen.
  void setOverlay(const AdReviewOverlay* overlay) { overlay_ = overlay; }
  // Brings every scene in from dark (addSceneFade); off by default, so a test's first frame shows
  // its scene as it is.
  void setSceneFade(bool on) { sceneFade_ = on; }
  // Reads the back buffer into `out` (row 0 on top, opaque).
  bool readPixels(Image& out);

  const Stats& stats() const { return stats_; }
  const FrameDraw& lastFrame() const { return shown_; }
  // GL names of the two atlases (the render benchmark draws its reference frame from them). The
  // sprite atlas holds pictures premultiplied, and glyph fields in its alpha channel.
  unsigned cubeAtlasTexture() const { return cubeTex_; }
  unsigned spriteAtlasTexture() const { return spriteTex_; }

 private:
  void uploadAssets();
  struct CubeProgram {
    unsigned program = 0;
    int viewProj = -1, light = -1, eye = -1, atlas = -1;
  };
  struct SpriteProgram {
    unsigned program = 0;
    int viewProj = -1, atlas = -1, atlasSize = -1, fontRange = -1;
  };
  // Sprites next to each other in the draw order that one program draws.
  struct SpriteRun {
    uint32_t first = 0, count = 0;
    bool plain = false;
  };
  void useProgram(const SpriteProgram& p, const Mat4& viewProjection);
  void useSpritePass(const Mat4& viewProjection);
  // The frame's sprites in runs of plain pictures and the rest, and its cubes with the selected
  // ones last (in cubeUpload_, when there are any), for the draws of every rectangle.
  void splitRuns(const FrameDraw& f);
  void splitSpriteRuns(const std::vector<SpriteInstance>& sprites);
  void drawSprites(const Mat4& viewProjection);
  // The frame's passes into the bound framebuffer (within the scissor, when on); instances are
  // uploaded only when asked, so the rectangles of one frame share one upload.
  void drawPasses(const FrameDraw& f, bool uploadInstances);
  bool backdropShown(const FrameDraw& f) const;
  void drawBackdropPass(const FrameDraw& f);
  // Shades the backdrop into its cache when the screen's size or the backdrop changed since it was
  // last shaded; false when this GL cannot keep it (then each frame shades it).
  bool bindScreenTarget(unsigned& fbo, unsigned& tex, int& width, int& height, int wantWidth, int wantHeight);
  bool cacheStage(const FrameDraw& f);
  // The frame's still sprites over the backdrop in the second cache, drawn anew when they are not
  // those it holds; false when there are none (or this GL cannot keep them), and the backdrop's
  // own cache serves.
  bool cacheStageSprites(const FrameDraw& f);
  // The cached backdrop (and still sprites) where the depth buffer is still clear.
  void drawStage();
  // Sizes the frame buffer to the screen; false when this GL cannot make one (then frames are
  // drawn whole, straight into the default framebuffer).
  bool fitFrameBuffer(int width, int height);
  // Binds the multisampled buffer for a frame of w x h (made or resized as needed); false when
  // multisampling is off or the GL refuses the buffer, and the frame goes to the default one.
  bool bindMultisampled(int w, int h);
  void release();

  const RenderAssets& assets_;
  DrawListBuilder builder_;
  AdReviewOverlayLayout overlayLayout_;
  const AdReviewOverlay* overlay_ = nullptr;
  bool sceneFade_ = false;
  FrameDraw next_, shown_;
  bool drawnOnce_ = false;
  Damage region_;
  float sinceShown_ = 0, sinceLarge_ = 0;  // seconds since a draw, and since a large change or touch
  // The frame on screen: colour and depth, kept between frames for partial redraws.
  unsigned frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
  int frameWidth_ = 0, frameHeight_ = 0;
  bool frameValid_ = false;  // the kept buffer (keptTarget_, at keptWidth_ x keptHeight_) holds shown_
  unsigned keptTarget_ = 0;
  int keptWidth_ = 0, keptHeight_ = 0;
  bool noFrameBuffer_ = false;
  uint64_t uploadedRevision_ = 0, uploadedImages_ = 0, uploadedCubes_ = 0;
  uint64_t uploadedFonts_[RenderAssets::kMaxFonts] = {};
  Stats stats_;
  Image readback_;

  CubeProgram cubeProg_, markedCubeProg_;
  SpriteProgram spriteProg_, plainSpriteProg_;
  std::vector<SpriteRun> spriteRuns_;
  std::vector<CubeInstance> cubeUpload_;
  int markedCubes_ = 0;
  unsigned cubeVao_ = 0, cubeMesh_ = 0, cubeIndices_ = 0, cubeInstances_ = 0;
  unsigned spriteVao_ = 0, spriteInstances_ = 0, backgroundVao_ = 0, backgroundInstance_ = 0;
  unsigned overlayVao_ = 0, overlayInstances_ = 0;
  size_t cubeCapacity_ = 0, spriteCapacity_ = 0, overlayCapacity_ = 0;
  unsigned cubeTex_ = 0, spriteTex_ = 0;
  int samples_ = 0;
  bool backdrops_ = true;
  unsigned backdropProg_ = 0, backdropVao_ = 0, backdropMesh_ = 0, backdropIndices_ = 0;
  int backdropIndexCount_ = 0;
  int backdropUniforms_[6] = {-1, -1, -1, -1, -1, -1};
  unsigned stageProg_ = 0, stageVao_ = 0, stageFbo_ = 0, stageTex_ = 0;
  int stageSampler_ = -1, stageWidth_ = 0, stageHeight_ = 0;
  Backdrop stageBackdrop_;
  StageSprites stageSprites_;
  // Sprites drawn in their turn; in the sprites' cache; chosen for it this frame.
  std::vector<SpriteInstance> liveSprites_, stillSprites_, stillNow_;
  std::vector<uint8_t> lastChosen_;                            // StageSprites' choice in the draw before
  const std::vector<SpriteInstance>* drawnSprites_ = nullptr;  // this draw's sprites in their turn
  unsigned stillFbo_ = 0, stillTex_ = 0, stillVao_ = 0, stillInstances_ = 0;
  size_t stillCapacity_ = 0;
  int stillWidth_ = 0, stillHeight_ = 0;
  Mat4 stillViewProjection_;
  bool stillValid_ = false, stillFailed_ = false, stillInUse_ = false;
  bool stageValid_ = false, stageFailed_ = false, stageCached_ = false;
  bool directLarge_ = true, lastLarge_ = false;
  bool pacedBehind_ = false;  // a decorative change is held back, not yet shown
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int msWidth_ = 0, msHeight_ = 0, msSamples_ = 0, drawnSamples_ = 0;
  bool msFailed_ = false;
  float atlasSize_[2] = {1, 1};
  float fontRange_[RenderAssets::kMaxFonts] = {};
  SpriteAtlas preparedSprites_;
  CubeMips preparedMips_;
};

}  // namespace eng
