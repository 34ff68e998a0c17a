// What one frame draws, gathered from the scene without GL into arrays a GPU takes as they are.
//
// Contract of the gathered frame:
//   - cubes: every object with visual.kind == Cube that is active (with its parents) and visible,
//     nearest first (so the depth test rejects hidden faces early);
//   - sprites: quads, text glyphs and particles of active, visible objects, back to front: by
//     distance along the view, then quads before text before particles at the same distance, then
//     by Visual::order, then by creation. Items wholly behind the camera are left out;
//   - a quad's picture and a label's text never read mirrored: an item seen from its back is
//     flipped about its vertical axis (so the scenes' negative x scales and plain ones both read
//     left to right);
//   - a particle effect is drawn only while it plays, animated from its start time and seed alone,
//     so the same scene time always draws the same particles; a RisingText effect carries its
//     object's label, which is drawn only while the effect plays, moved sideways as far as it takes
//     to keep the whole text inside the view (the object itself stays where it was put).
// Building allocates nothing once the arrays have grown, except when a label's text changes.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/font_atlas.h"
#include "engine/render/render_assets.h"
#include "engine/scene/components.h"

namespace eng {

class Engine;
class SceneObject;

struct CubeInstance {
  float row0[4], row1[4], row2[4];  // unit cube to world, by rows (last column: translation)
  float uv[4];                      // picture rect in the cube atlas: u0 v0 u1 v1
  float tint[4];                    // rgb; a: 1 for a highlighted cube, else 0 (cubes are opaque)
};
static_assert(sizeof(CubeInstance) == 80);

// What the sprite shader does with an instance's texel of the sprite atlas.
enum SpriteKind : int {
  kSpriteImage = 1,   // a picture (a plain quad shows a white patch), tinted, rounded, nine-sliced
  kSpriteGlyph0 = 2,  // a glyph of font 0's distance field (font n: kSpriteGlyph0 + n)
  kSpriteGlyph1 = 3,
  kSpriteGlyph2 = 4,
};

struct SpriteInstance {
  float center[4];  // world centre, w: SpriteKind
  float axisX[4];   // world half-extent along the picture's x, w: half width in local units
  float axisY[4];   // world half-extent along the picture's y, w: half height in local units
  float uv[4];      // u0 v0 (top-left) u1 v1
  float color[4];   // straight alpha
  float shape[4];   // pictures: corner radius (local units), slice border u and v (fraction of
                    // the picture), slice corner size (local units); 0: no rounding / no slicing.
                    // Glyphs: x 1 leaves out the dark outline (0: drawn)
};
static_assert(sizeof(SpriteInstance) == 96);

// Where a picture sits in a packed atlas.
struct PackedImage {
  bool present = false;
  AtlasRect rect;
  int width = 0, height = 0;
  float sliceU = 0, sliceV = 0;  // slice border as a fraction of the picture
};

struct PackInput {
  int id = 0;  // >= 0
  const Image* image = nullptr;
  int sliceBorder = 0;
};

// Packs pictures into one atlas (as they are, `padding` pixels of repeated edge around each),
// filling byId[id]. Returns an empty image when there are none.
Image packImages(const std::vector<PackInput>& inputs, std::vector<PackedImage>& byId, int padding = 2);
// The same for every picture of a registry.
Image packImages(const RenderAssets& assets, std::vector<PackedImage>& byId, int padding = 2);

// Where everything the sprites draw sits in the one sprite atlas: the registry's pictures by id,
// a white patch for plain quads, the default particle sprites and the two fonts' glyph fields
// (each font's own 0..1 coordinates map into its rect).
struct SpriteAtlasLayout {
  std::vector<PackedImage> images;
  AtlasRect white, glow, sparkle;
  AtlasRect fonts[RenderAssets::kMaxFonts];
};

// A rectangle of framebuffer pixels, [x0, x1) x [y0, y1), origin bottom-left.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Where a frame differs from the one before: a few rectangles that do not overlap, so two small
// motions far apart (a pulsing button and a turning cube) do not make one large box.
class Damage {
 public:
  static constexpr int kMaxRects = 4;
  static Damage whole(int width, int height);
  // Adds a rectangle: it swallows the rectangles it overlaps (and they it), and when there would be
  // more than kMaxRects the two whose common box grows least become one.
  void add(PixelRect r);
  bool empty() const { return count_ == 0; }
  int count() const { return count_; }
  const PixelRect& rect(int i) const { return rects_[i]; }
  long area() const;
  PixelRect bounds() const;
  bool contains(float x, float y) const;

 private:
  PixelRect rects_[kMaxRects + 1];
  int count_ = 0;
};

// The pixels an item covers on a width x height screen seen through `viewProjection`: the box of
// its corners, grown by `margin` pixels and clipped to the screen. False when a corner lies on or
// behind the camera's plane, where the footprint is unbounded.
bool screenRect(const CubeInstance& c, const Mat4& viewProjection, int width, int height, int margin,
                PixelRect& out);
bool screenRect(const SpriteInstance& s, const Mat4& viewProjection, int width, int height, int margin,
                PixelRect& out);
inline bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct FrameDraw {
  int width = 0, height = 0;
  bool hasCamera = false;
  Color clear{0, 0, 0, 1};
  Mat4 viewProjection;
  Vec3 eye, right, up, forward;  // camera position and axes (screen-right is the camera's +x)
  std::vector<CubeInstance> cubes;
  std::vector<SpriteInstance> sprites;
  bool hasBackground = false;
  SpriteInstance background{};  // in clip coordinates, drawn first with no depth test
  Backdrop backdrop;            // the camera's, when it has no background image
  // Drawn last, over everything, with or without a camera: sprites in screen pixels (origin
  // bottom-left, z 0), in order.
  std::vector<SpriteInstance> overlay;

  // True when both would put the same pixels on the screen.
  bool sameAs(const FrameDraw& o) const;
  // Where this frame's pixels can differ from `before`'s: the screen bounds, in both frames, of
  // every item that is not the same in both (compared place by place in the draw order), grown by
  // `margin` pixels and clipped to the screen. Outside it both frames draw the same items in the
  // same order, so a redraw limited to it makes this frame. Empty when no pixel differs (the
  // frames are the same, or what changed lies wholly off screen); the whole screen when they
  // differ as a whole (size, camera, clear colour, background or backdrop, the number of items) or an item
  // that changed reaches behind the camera.
  Damage changedRegion(const FrameDraw& before, int margin = 2) const;
};

// Every scene comes in from dark: for kSceneFadeTime seconds of scene time a screen-wide dark
// sprite, fading out, is drawn last over the frame. It is only drawn: the scene runs, and takes taps,
// from its first frame, so no timing of any scene changes.
inline constexpr float kSceneFadeTime = 0.2f;
void addSceneFade(float sceneTime, const AtlasRect& white, FrameDraw& frame);

class DrawListBuilder {
 public:
  DrawListBuilder();
  // Where the sprite atlas holds what; call again whenever it is packed anew.
  void setAtlas(SpriteAtlasLayout layout) { atlas_ = std::move(layout); }
  const SpriteAtlasLayout& atlas() const { return atlas_; }
  // Fills `out` with the frame the engine's main camera sees of the loaded scene.
  void build(const Engine& engine, const RenderAssets& assets, FrameDraw& out);

 private:
  struct Item {
    int32_t depthKey;
    uint8_t kind;  // 0 quad, 1 text, 2 particles
    int order;
    uint32_t seq;
    uint32_t first, count;
  };
  struct CachedLabel {
    std::string text;
    const FontAtlas* font = nullptr;
    const FontAtlas* fallback = nullptr;
    int drawnFont = 0;  // the label's font, or its fallback when that one lacks a character
    uint64_t revision = 0;
    float lineSpacing = 0;
    float wrapWidth = 0;
    std::vector<TextQuad> quads;
    uint64_t stamp = 0;
  };

  // The steps of build, in order. startFrame returns the main camera, or null when there is none.
  const Camera* startFrame(const Engine& engine, FrameDraw& out);
  void addObject(const SceneObject& o, const RenderAssets& assets, float sceneTime);
  void emitCubesNearestFirst(FrameDraw& out);
  void emitSpritesFarthestFirst(FrameDraw& out);
  void addBackground(const Camera& c, FrameDraw& out) const;

  void addCube(const SceneObject& o, const Mat4& m, const RenderAssets& assets);
  void addText(const SceneObject& o, const Mat4& m, const RenderAssets& assets, float sceneTime);
  void addQuad(const SceneObject& o, const Mat4& m);
  void addLabel(const SceneObject& o, const Mat4& m, const RenderAssets& assets, float alpha, float scale,
                bool keepInView = false);
  void addEffect(const SceneObject& o, const Mat4& m, float sceneTime);
  const CachedLabel* layout(const SceneObject& o, const RenderAssets& assets);
  void pushItem(uint8_t kind, int order, Vec3 center, uint32_t first, float extent);
  void evictOldLabels();

  const PackedImage* image(int id) const {
    return id >= 0 && id < static_cast<int>(atlas_.images.size()) &&
                   atlas_.images[static_cast<size_t>(id)].present
               ? &atlas_.images[static_cast<size_t>(id)]
               : nullptr;
  }

  SpriteAtlasLayout atlas_;
  std::vector<std::pair<float, uint32_t>> cubeOrder_;
  std::vector<CubeInstance> cubeScratch_;
  std::vector<SpriteInstance> spriteScratch_;
  std::vector<Item> items_;
  std::unordered_map<uint32_t, CachedLabel> labels_;
  uint64_t builds_ = 0;
  uint32_t seq_ = 0;
  // The frame being built.
  Vec3 eye_, right_, up_, forward_;
  float near_ = 0.3f;
  float tanHalfFov_ = 0.577f, aspect_ = 1;
};

}  // namespace eng
