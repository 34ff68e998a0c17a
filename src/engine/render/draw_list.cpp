// Gathering a frame: cube instances nearest first, sprites back to front, particles from their seed.
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/engine.h"

namespace eng {

namespace {

// Mixes all 32 bits by xor-shifts and odd multiplies, each reversible, so different inputs never
// collide. Zero maps to zero.
uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// A repeatable number in [0, 1) for particle i of an effect, property k.
float rnd(uint32_t seed, int i, int k) {
  // Each particle gets eight slots, so k must stay in 0..7; the + 1 keeps the inner hash off its
  // fixed point at zero. Only the top 24 bits are kept, which a float holds exactly, so the result
  // tops out just below 1 and never rounds up to it.
  return static_cast<float>(
             hash32(seed ^ hash32(static_cast<uint32_t>(i) * 8u + static_cast<uint32_t>(k) + 1u)) >> 8) *
         (1.0f / 16777216.0f);
}

void put3(float* d, Vec3 v, float w) {
  d[0] = v.x;
  d[1] = v.y;
  d[2] = v.z;
  d[3] = w;
}

void put4(float* d, float a, float b, float c, float e) {
  d[0] = a;
  d[1] = b;
  d[2] = c;
  d[3] = e;
}

// Columns 0 to 2 are the object's axes with their scale still in them; column 3 is its position.
Vec3 column(const Mat4& m, int c) {
  return {m.at(0, c), m.at(1, c), m.at(2, c)};
}

float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

// --- image atlas ---------------------------------------------------------------------------------

Image packImages(const RenderAssets& assets, std::vector<PackedImage>& byId, int padding) {
  std::vector<PackInput> inputs;
  for (const auto& e : assets.images()) inputs.push_back({e.id, &e.image, e.sliceBorder});
  return packImages(inputs, byId, padding);
}

// Packs the pictures into one atlas and fills byId, indexed by picture id, so ids must not be
// negative and a large id makes a long table. With a repeated id both copies take room, but the
// later one's entry wins. No entries give an empty image and an empty table.
Image packImages(const std::vector<PackInput>& entries, std::vector<PackedImage>& byId, int padding) {
  byId.clear();
  if (entries.empty()) return {};
  int maxId = 0, widest = 0;
  long area = 0;
  for (auto& e : entries) {
    maxId = std::max(maxId, e.id);
    widest = std::max(widest, e.image->width + 2 * padding);
    area += static_cast<long>(e.image->width + 2 * padding) * (e.image->height + 2 * padding);
  }
  byId.resize(static_cast<size_t>(maxId) + 1);

  // Tallest pictures first, each put where it rests lowest on the skyline of those before it:
  // short ones fill the room beside and above the tall glyph fields instead of opening new rows.
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // std::sort is not stable, so the final tie on id is what makes the same set of pictures pack
  // the same way whatever order it arrives in.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Image &ia = *entries[a].image, &ib = *entries[b].image;
    if (ia.height != ib.height) return ia.height > ib.height;
    if (ia.width != ib.width) return ia.width > ib.width;
    return entries[a].id < entries[b].id;
  });
  std::vector<std::pair<int, int>> at(entries.size());
  struct Segment {
    int x, y, w;
  };
  std::vector<Segment> sky;
  // Lays every picture out in width w, writes its corner (past the padding) to `at` and returns
  // the height used. The skyline's segments stay sorted by x and cover 0..w without gaps. Each
  // call overwrites the positions of the one before.
  auto pack = [&](int w) {
    sky.assign(1, {0, 0, w});
    int top = 0;
    for (size_t i : order) {
      const int iw = entries[i].image->width + 2 * padding, ih = entries[i].image->height + 2 * padding;
      // -1 means no place found yet. Since w is at least `widest`, the segment at x = 0 always
      // fits, so a place is always found.
      int bestY = -1, bestX = 0;
      for (size_t k = 0; k < sky.size(); ++k) {
        const int x = sky[k].x;
        // Segments run left to right, so once one start overruns the width all later ones do too.
        if (x + iw > w) break;
        int y = 0;
        // The picture rests on the highest segment under its span: 60 wide at x = 0 over heights
        // 10 (0..50) and 4 (50..100), it lands at y = 10.
        for (size_t j = k; j < sky.size() && sky[j].x < x + iw; ++j) y = std::max(y, sky[j].y);
        if (bestY < 0 || y < bestY) {
          bestY = y;
          bestX = x;
        }
      }
      at[i] = {bestX + padding, bestY + padding};
      top = std::max(top, bestY + ih);
      // The placed picture's top becomes the skyline over [bestX, bestX + iw).
      std::vector<Segment> next;
      next.reserve(sky.size() + 2);
      for (const Segment& g : sky) {
        if (g.x + g.w <= bestX || g.x >= bestX + iw) {
          next.push_back(g);
          continue;
        }
        if (g.x < bestX) next.push_back({g.x, g.y, bestX - g.x});
        // Pushed once, by the segment in which the picture starts; segments starting further along
        // the span add only what sticks out on the right. On an empty 256-wide skyline a 100 by 50
        // picture at x = 0 leaves {0, 50, 100} and {100, 0, 156}.
        if (g.x <= bestX) next.push_back({bestX, bestY + ih, iw});
        if (g.x + g.w > bestX + iw) next.push_back({bestX + iw, g.y, g.x + g.w - bestX - iw});
      }
      sky.clear();
      // Neighbours of equal height are joined, so the skyline stays short and each stretch offers
      // a single starting point.
      for (const Segment& g : next)
        if (!sky.empty() && sky.back().y == g.y)
          sky.back().w += g.w;
        else
          sky.push_back(g);
    }
    return top;
  };
  // The narrowest power of two that holds the widest picture and leaves room, or half of it when
  // that packs into fewer pixels.
  int width = 256;
  while (width < widest || static_cast<long>(width) * width < area * 5 / 4) width *= 2;
  if (width / 2 >= widest && width / 2 >= 256) {
    // The comparison is in pixels, and a tie keeps the wider atlas. If 1024 wide needs 300 rows
    // (307200 pixels), 512 wide wins with 560 rows (286720) but not with 700 (358400).
    const long narrow = pack(width / 2), wide = pack(width);
    if (narrow <= 4096 && narrow * (width / 2) < wide * width) width /= 2;  // 4096: every GLES 3 takes it
  }
  // This last pass is needed even though the width was tried above: `at` holds the positions of
  // the latest trial, which may have been for the other width.
  int height = pack(width);
  Image atlas(width, height);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Image& src = *entries[i].image;
    auto [ox, oy] = at[i];
    for (int py = -padding; py < src.height + padding; ++py)
      for (int px = -padding; px < src.width + padding; ++px) {
        // Padding repeats the nearest edge pixel, so filtering at a picture's border blends with
        // its own colour and not its neighbour's. In a 16-wide picture px = -2 reads column 0 and
        // px = 17 reads column 15.
        int sx = std::clamp(px, 0, src.width - 1), sy = std::clamp(py, 0, src.height - 1);
        const uint8_t* s = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
        uint8_t* d = &atlas.rgba[(static_cast<size_t>(oy + py) * width + ox + px) * 4];
        std::memcpy(d, s, 4);
      }
    PackedImage& p = byId[static_cast<size_t>(entries[i].id)];
    p.present = true;
    p.width = src.width;
    p.height = src.height;
    p.rect = {static_cast<float>(ox) / width, static_cast<float>(oy) / height,
              static_cast<float>(ox + src.width) / width, static_cast<float>(oy + src.height) / height};
    // The border is held to half of each side so opposite borders cannot cross: 20 in a 64 by 32
    // picture becomes 16, giving sliceU 0.25 and sliceV 0.5. A zero border turns slicing off.
    int b = std::min({entries[i].sliceBorder, src.width / 2, src.height / 2});
    p.sliceU = b > 0 ? static_cast<float>(b) / src.width : 0;
    p.sliceV = b > 0 ? static_cast<float>(b) / src.height : 0;
  }
  return atlas;
}

// --- frame ---------------------------------------------------------------------------------------

bool FrameDraw::sameAs(const FrameDraw& o) const {
  // Lengths are compared first, since the byte comparisons below read as many items from the other
  // frame as this one has. Items are matched by position, so the same items in another order count
  // as a different frame.
  if (width != o.width || height != o.height || hasCamera != o.hasCamera || !(clear == o.clear) ||
      hasBackground != o.hasBackground || !(backdrop == o.backdrop) || cubes.size() != o.cubes.size() ||
      sprites.size() != o.sprites.size() || overlay.size() != o.overlay.size())
    return false;
  if (std::memcmp(viewProjection.m, o.viewProjection.m, sizeof viewProjection.m) != 0) return false;
  if (hasBackground && std::memcmp(&background, &o.background, sizeof background) != 0) return false;
  if (!cubes.empty() && std::memcmp(cubes.data(), o.cubes.data(), cubes.size() * sizeof(CubeInstance)) != 0)
    return false;
  if (!overlay.empty() &&
      std::memcmp(overlay.data(), o.overlay.data(), overlay.size() * sizeof(SpriteInstance)) != 0)
    return false;
  return sprites.empty() ||
         std::memcmp(sprites.data(), o.sprites.data(), sprites.size() * sizeof(SpriteInstance)) == 0;
}

Damage Damage::whole(int width, int height) {
  Damage d;
  d.add({0, 0, width, height});
  return d;
}

namespace {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Strict comparisons: rectangles that merely share an edge, such as x 0..10 and x 10..20, do not
// overlap and are not merged.
bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

// Keeps two rules: the stored rectangles never overlap, and at most kMaxRects remain on return.
// area() depends on the first, as it simply sums them.
void Damage::add(PixelRect r) {
  if (r.empty()) return;
  // A grown rectangle may now overlap one it missed before: merge until none overlap.
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < count_; ++i) {
      if (!overlap(rects_[i], r)) continue;
      r = unite(r, rects_[i]);
      rects_[i] = rects_[--count_];
      merged = true;
      break;
    }
  }
  // The count may briefly reach kMaxRects + 1 here, so the array needs that one spare place.
  rects_[count_++] = r;
  if (count_ <= kMaxRects) return;
  int bi = 0, bj = 1;
  long best = -1;
  for (int i = 0; i < count_; ++i)
    for (int j = i + 1; j < count_; ++j) {
      // Growth is the area a merge would add that neither rectangle covers. It cannot be negative
      // for rectangles that do not overlap, which is why -1 can stand for "none yet". Two 10 by 10
      // squares with a gap of 10 between them unite to 300 pixels, a growth of 100.
      const long growth = unite(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
      if (best < 0 || growth < best) {
        best = growth;
        bi = i;
        bj = j;
      }
    }
  const PixelRect u = unite(rects_[bi], rects_[bj]);
  // The higher index goes first. Removing bi first could move the last rectangle, possibly bj
  // itself, into bi's place and leave bj pointing at a stale one.
  rects_[bj] = rects_[--count_];
  rects_[bi] = rects_[--count_];
  // The union may touch others, so it goes through add() again. Two rectangles left and at most
  // one comes back, so the limit holds and this recursion goes no deeper.
  add(u);
}

long Damage::area() const {
  long a = 0;
  for (int i = 0; i < count_; ++i) a += rects_[i].area();
  return a;
}

PixelRect Damage::bounds() const {
  if (!count_) return {};
  PixelRect b = rects_[0];
  for (int i = 1; i < count_; ++i) b = unite(b, rects_[i]);
  return b;
}

bool Damage::contains(float x, float y) const {
  for (int i = 0; i < count_; ++i)
    if (rects_[i].contains(x, y)) return true;
  return false;
}

namespace {

// The screen footprint of one item, from points given in world space and projected by `vp`;
// false when one lies on or behind the camera's plane, where its footprint is unbounded.
struct ScreenBox {
  const Mat4* vp = nullptr;  // null: the points are in pixels already
  float width = 0, height = 0;
  // The box starts inside out, so the first point sets all four sides; a box given no points stays
  // that way, and pixels() returns it as empty.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;

  void reset() { x0 = y0 = 1e30f, x1 = y1 = -1e30f; }
  bool add(Vec3 p) {
    float x = p.x, y = p.y;
    if (vp) {
      const Mat4& m = *vp;
      // The homogeneous w. At or below zero the divide would flip or blow up the point, so the
      // caller is told the footprint is unknown.
      float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
      if (w <= 1e-6f) return false;
      x = (m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3)) / w;
      y = (m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3)) / w;
      // From -1..1 to pixels: on a screen 800 wide, 0 becomes 400 and 1 becomes 800.
      x = (x * 0.5f + 0.5f) * width;
      y = (y * 0.5f + 0.5f) * height;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
    return true;
  }
  // The cube mesh spans -0.5..0.5 on each local axis.
  bool add(const CubeInstance& c) {
    const float* r[3] = {c.row0, c.row1, c.row2};
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose the sign on each axis: i = 5 is the corner (0.5, -0.5,
      // 0.5).
      const float l[3] = {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
      float w[3];
      for (int k = 0; k < 3; ++k) w[k] = r[k][0] * l[0] + r[k][1] * l[1] + r[k][2] * l[2] + r[k][3];
      if (!add(Vec3{w[0], w[1], w[2]})) return false;
    }
    return true;
  }
  bool add(const SpriteInstance& s) {
    const Vec3 c{s.center[0], s.center[1], s.center[2]};
    const Vec3 ax{s.axisX[0], s.axisX[1], s.axisX[2]}, ay{s.axisY[0], s.axisY[1], s.axisY[2]};
    // The axes are half extents, so the centre plus and minus both gives the four corners.
    return add(c - ax - ay) && add(c + ax - ay) && add(c + ax + ay) && add(c - ax + ay);
  }
  // The box's pixels, grown by `margin` (pixel centres a primitive touches lie within its box; the
  // margin covers rounding) and clipped to the screen.
  PixelRect pixels(int margin, int w, int h) const {
    if (x1 < x0) return {};
    // With margin 1, a box from 10.3 to 20.2 covers pixels 9 to 22, the end being exclusive.
    return {std::clamp(static_cast<int>(std::floor(x0)) - margin, 0, w),
            std::clamp(static_cast<int>(std::floor(y0)) - margin, 0, h),
            std::clamp(static_cast<int>(std::ceil(x1)) + margin, 0, w),
            std::clamp(static_cast<int>(std::ceil(y1)) + margin, 0, h)};
  }
};

template <typename T>
bool itemRect(const T& item, const Mat4& vp, int width, int height, int margin, PixelRect& out) {
  ScreenBox box{&vp, static_cast<float>(width), static_cast<float>(height)};
  // On false `out` is left untouched, so the caller must test the result before using it.
  if (!box.add(item)) return false;
  out = box.pixels(margin, width, height);
  return true;
}

// Adds both versions of every item that differs between `now` and `was` (the same length).
template <typename T>
bool addChanged(Damage& d, ScreenBox box, const std::vector<T>& now, const std::vector<T>& was, int margin,
                int w, int h) {
  for (size_t i = 0; i < now.size(); ++i) {
    if (std::memcmp(&now[i], &was[i], sizeof(T)) == 0) continue;
    // The old place must be redrawn to uncover what lay behind, the new one to show the item.
    // Resetting between them keeps two small rectangles for a far jump instead of one stretched
    // over the gap.
    for (const T* item : {&now[i], &was[i]}) {
      box.reset();
      // `d` may already hold some rectangles at this point; they are incomplete, so the caller has
      // to drop them and redraw everything.
      if (!box.add(*item)) return false;
      d.add(box.pixels(margin, w, h));
    }
  }
  return true;
}

}  // namespace

bool screenRect(const CubeInstance& c, const Mat4& viewProjection, int width, int height, int margin,
                PixelRect& out) {
  return itemRect(c, viewProjection, width, height, margin, out);
}

bool screenRect(const SpriteInstance& s, const Mat4& viewProjection, int width, int height, int margin,
                PixelRect& out) {
  return itemRect(s, viewProjection, width, height, margin, out);
}

// Items are compared slot by slot, which works only for lists of equal length; a change in any
// count, in the camera or in the background returns the whole screen. Two cubes that swap places
// in the sorted list both count as changed even if neither moved.
Damage FrameDraw::changedRegion(const FrameDraw& o, int margin) const {
  const Damage whole = Damage::whole(width, height);
  if (width != o.width || height != o.height || hasCamera != o.hasCamera || !(clear == o.clear) ||
      hasBackground != o.hasBackground || !(backdrop == o.backdrop) || cubes.size() != o.cubes.size() ||
      sprites.size() != o.sprites.size() || overlay.size() != o.overlay.size())
    return whole;
  if (std::memcmp(viewProjection.m, o.viewProjection.m, sizeof viewProjection.m) != 0 ||
      std::memcmp(&eye, &o.eye, sizeof eye) != 0)
    return whole;
  if (hasBackground && std::memcmp(&background, &o.background, sizeof background) != 0) return whole;
  Damage d;
  const ScreenBox world{&viewProjection, static_cast<float>(width), static_cast<float>(height)};
  if (!addChanged(d, world, cubes, o.cubes, margin, width, height) ||
      !addChanged(d, world, sprites, o.sprites, margin, width, height))
    return whole;
  // Overlay sprites are in pixels already, so the box has no matrix and its add() cannot fail; the
  // result needs no check.
  addChanged(d, ScreenBox{}, overlay, o.overlay, margin, width, height);
  return d;
}

void addSceneFade(float sceneTime, const AtlasRect& white, FrameDraw& frame) {
  if (sceneTime >= kSceneFadeTime || sceneTime < 0 || frame.width <= 0 || frame.height <= 0) return;
  const float u = sceneTime / kSceneFadeTime;
  const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
  SpriteInstance s{};
  put4(s.center, w * 0.5f, h * 0.5f, 0, static_cast<float>(kSpriteImage));
  put4(s.axisX, w * 0.5f, 0, 0, w * 0.5f);
  put4(s.axisY, 0, h * 0.5f, 0, h * 0.5f);
  put4(s.uv, white.u0, white.v0, white.u1, white.v1);
  // Eased out: most of the light comes back early, the last of the dark lingers a little.
  put4(s.color, 0.02f, 0.02f, 0.04f, (1 - u) * (1 - u));
  frame.overlay.push_back(s);
}

DrawListBuilder::DrawListBuilder() {
  cubeOrder_.reserve(512);
  cubeScratch_.reserve(512);
  spriteScratch_.reserve(2048);
  items_.reserve(512);
  labels_.reserve(128);
}

// Closes the run of sprites from `first` to the end of the scratch list as one item, sorted by the
// depth of its centre. `extent` is how far the run may reach from that centre; if too small,
// sprites still in view are dropped with it.
void DrawListBuilder::pushItem(uint8_t kind, int order, Vec3 center, uint32_t first, float extent) {
  float depth = dot(center - eye_, forward_);
  if (depth < -extent) {  // wholly behind the camera
    // The run is the tail of the list, so cutting the list back to `first` removes just these
    // sprites.
    spriteScratch_.resize(first);
    return;
  }
  uint32_t count = static_cast<uint32_t>(spriteScratch_.size()) - first;
  if (!count) return;
  // Depth is rounded to 1/256 of a unit so that near-equal depths tie and kind and order decide:
  // 2.000 and 2.001 both give 512. Without this, rounding noise could swap a quad and the text
  // lying on it.
  items_.push_back({static_cast<int32_t>(std::lround(depth * 256.0f)), kind, order, seq_++, first, count});
}

// startFrame() must come first: it sets the camera vectors that the add functions read and empties
// the scratch lists they fill. Objects are gathered in scene order and sorted only once all are
// in. Without a camera the frame stays empty.
void DrawListBuilder::build(const Engine& engine, const RenderAssets& assets, FrameDraw& out) {
  ++builds_;
  const Camera* c = startFrame(engine, out);
  if (!c) return;
  const float sceneTime = engine.time().sceneTime;
  engine.forEachObject([&](SceneObject& o) { addObject(o, assets, sceneTime); });
  emitCubesNearestFirst(out);
  emitSpritesFarthestFirst(out);
  addBackground(*c, out);
  if ((builds_ & 127) == 0) evictOldLabels();
}

const Camera* DrawListBuilder::startFrame(const Engine& engine, FrameDraw& out) {
  out.width = engine.screen().width;
  out.height = engine.screen().height;
  // The overlay is not cleared here, so a caller reusing a frame has to empty or replace it before
  // adding a fade.
  out.cubes.clear();
  out.sprites.clear();
  out.hasBackground = false;
  out.backdrop = Backdrop{};
  SceneObject* cam = engine.mainCamera();
  out.hasCamera = cam != nullptr;
  if (!cam) {
    out.clear = {0, 0, 0, 1};
    out.viewProjection = Mat4{};
    return nullptr;
  }
  const Camera& c = *cam->camera;
  out.clear = c.clear;
  out.viewProjection = engine.viewProjection();
  Quat cr = cam->rotation();
  eye_ = out.eye = cam->position();
  right_ = out.right = rotate(cr, {1, 0, 0});
  up_ = out.up = rotate(cr, {0, 1, 0});
  forward_ = out.forward = rotate(cr, {0, 0, 1});
  near_ = c.nearZ;
  // Half the view's height at distance 1; addLabel() uses it with the aspect to find how wide the
  // view is at a text's depth.
  tanHalfFov_ = std::tan(c.fovY * kDegToRad * 0.5f);
  aspect_ = out.height > 0 ? static_cast<float>(out.width) / out.height : 1.0f;

  items_.clear();
  spriteScratch_.clear();
  cubeOrder_.clear();
  cubeScratch_.clear();
  seq_ = 0;
  return &c;
}

void DrawListBuilder::addObject(const SceneObject& o, const RenderAssets& assets, float sceneTime) {
  const bool cube = o.visual.kind == VisualKind::Cube;
  const bool quad = o.visual.kind == VisualKind::Quad;
  const bool text = o.label && !o.label->text.empty();
  const bool fx = o.effect && o.effect->playing;
  if (!(cube || quad || text || fx) || !o.visible() || !o.active()) return;
  const Mat4 m = o.worldMatrix();
  if (cube) addCube(o, m, assets);
  if (quad) addQuad(o, m);
  if (text) addText(o, m, assets, sceneTime);
  // Rising text has no particles: its motion is applied to the label in addText().
  if (fx && o.effect->kind != EffectKind::RisingText) addEffect(o, m, sceneTime);
}

void DrawListBuilder::addCube(const SceneObject& o, const Mat4& m, const RenderAssets& assets) {
  const Vec3 p = column(m, 3), edge = o.visual.cubeSize;
  // Full edge vectors, since the mesh itself spans only -0.5..0.5.
  const Vec3 ax = column(m, 0) * edge.x, ay = column(m, 1) * edge.y, az = column(m, 2) * edge.z;
  float reach = ax.length() + ay.length() + az.length();
  float depth = dot(p - eye_, forward_);
  // Written as a negated test so that a depth that is not a number is dropped too, and never
  // reaches the sort, whose ordering it would break.
  if (!(depth > -reach)) return;  // wholly behind the camera
  CubeInstance ci;
  put4(ci.row0, ax.x, ay.x, az.x, p.x);
  put4(ci.row1, ax.y, ay.y, az.y, p.y);
  put4(ci.row2, ax.z, ay.z, az.z, p.z);
  const auto& rects = assets.cubeRects();
  int img = o.visual.image;
  if (img < 0 || img >= static_cast<int>(rects.size())) img = assets.plainFace();
  if (img >= 0) {
    const AtlasRect& a = rects[static_cast<size_t>(img)];
    put4(ci.uv, a.u0, a.v0, a.u1, a.v1);
  } else {
    put4(ci.uv, -1, -1, -1, -1);  // no picture: the tint alone
  }
  const Color& t = o.visual.tint;
  put4(ci.tint, t.r, t.g, t.b, o.visual.highlight ? 1.0f : 0.0f);
  // Only this small pair is sorted; the instance stays put in the scratch list and is copied once
  // at the end.
  cubeOrder_.push_back({depth, static_cast<uint32_t>(cubeScratch_.size())});
  cubeScratch_.push_back(ci);
}

void DrawListBuilder::addText(const SceneObject& o, const Mat4& m, const RenderAssets& assets,
                              float sceneTime) {
  if (!o.effect || o.effect->kind != EffectKind::RisingText) {
    addLabel(o, m, assets, 1.0f, 1.0f);
    return;
  }
  // A rising text that is not playing is hidden altogether, unlike an ordinary label.
  if (!o.effect->playing) return;
  const ParticleEffect& e = *o.effect;
  float u = clamp01((sceneTime - e.startTime) / std::max(e.duration, 1e-3f));
  // Fast at first, then slowing: at u = 0.5 three quarters of the climb is done, which for speed 2
  // is 0.525 of the full 0.7.
  float rise = e.speed * 0.35f * (1 - (1 - u) * (1 - u));
  // Opaque for the first 60% of the time, then fading evenly: at u = 0.8 alpha is 0.5.
  float alpha = u < 0.6f ? 1.0f : 1.0f - (u - 0.6f) / 0.4f;
  // Starts 30% larger and settles to normal size by u = 0.125.
  float pop = 1.0f + 0.3f * std::max(0.0f, 1.0f - u * 8.0f);
  Mat4 mm = m;
  // Added to the world position, so the text rises straight up however the object is turned.
  mm.at(1, 3) += rise;
  addLabel(o, mm, assets, alpha, pop, true);
}

void DrawListBuilder::emitCubesNearestFirst(FrameDraw& out) {
  std::sort(cubeOrder_.begin(), cubeOrder_.end(), [](const auto& a, const auto& b) {
    // Nearest first lets the depth test reject hidden pixels early. The tie on index keeps the
    // order steady between frames, which the slot-by-slot frame comparison relies on.
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  for (auto& [d, i] : cubeOrder_) out.cubes.push_back(cubeScratch_[i]);
}

void DrawListBuilder::emitSpritesFarthestFirst(FrameDraw& out) {
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    // Blending needs the farthest first. At equal depth quads (0) come before text (1) and effects
    // (2), then the lower order, then the one gathered first.
    if (a.depthKey != b.depthKey) return a.depthKey > b.depthKey;
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  for (const Item& it : items_)
    out.sprites.insert(out.sprites.end(), spriteScratch_.begin() + it.first,
                       spriteScratch_.begin() + it.first + it.count);
}

void DrawListBuilder::addBackground(const Camera& c, FrameDraw& out) const {
  const PackedImage* bg = image(c.background);
  if (!bg || out.width <= 0 || out.height <= 0) {
    out.backdrop = c.backdrop;
    return;
  }
  const PackedImage& p = *bg;
  // Cover the screen, cropping the picture's longer side.
  float ia = static_cast<float>(p.width) / p.height, sa = static_cast<float>(out.width) / out.height;
  AtlasRect r = p.rect;
  if (ia > sa) {
    // For a 2:1 picture on a square screen keep is 0.5, so a quarter of the width is cut from each
    // side.
    float keep = sa / ia, du = (r.u1 - r.u0) * (1 - keep) * 0.5f;
    r.u0 += du;
    r.u1 -= du;
  } else {
    float keep = ia / sa, dv = (r.v1 - r.v0) * (1 - keep) * 0.5f;
    r.v0 += dv;
    r.v1 -= dv;
  }
  SpriteInstance& b = out.background;
  b = SpriteInstance{};
  // These are normalised screen coordinates: half axes of 1 about the centre span -1..1 both ways,
  // and 0.999 places the picture just short of the far end of the depth range.
  put4(b.center, 0, 0, 0.999f, kSpriteImage);
  put4(b.axisX, 1, 0, 0, 1);
  put4(b.axisY, 0, 1, 0, 1);
  put4(b.uv, r.u0, r.v0, r.u1, r.v1);
  put4(b.color, 1, 1, 1, 1);
  out.hasBackground = true;
}

void DrawListBuilder::addQuad(const SceneObject& o, const Mat4& m) {
  const Visual& v = o.visual;
  Vec3 X = column(m, 0) * (v.size.x * 0.5f), Y = column(m, 1) * (v.size.y * 0.5f), C = column(m, 3);
  // A negative product means the quad is seen from behind; turning X round keeps its picture from
  // appearing mirrored.
  if (dot(cross(X, Y), C - eye_) < 0) X = -X;
  uint32_t first = static_cast<uint32_t>(spriteScratch_.size());
  SpriteInstance s{};
  const AtlasRect& w = atlas_.white;
  put4(s.uv, w.u0, w.v0, w.u1, w.v1);
  put4(s.shape, std::max(0.0f, v.cornerRadius), 0, 0, 0);
  if (const PackedImage* img = image(v.image)) {
    const PackedImage& p = *img;
    put4(s.uv, p.rect.u0, p.rect.v0, p.rect.u1, p.rect.v1);
    if (p.sliceV > 0) {
      // The corner keeps the border's share of the height but never exceeds half the shorter side.
      // With sliceV 0.25, a 4 by 1 quad gets 0.25 and a 0.3 by 1 quad gets 0.15.
      float corner =
          std::min(p.sliceV * std::fabs(v.size.y), 0.5f * std::min(std::fabs(v.size.x), std::fabs(v.size.y)));
      s.shape[1] = p.sliceU;
      s.shape[2] = p.sliceV;
      s.shape[3] = corner;
    }
  }
  put3(s.center, C, static_cast<float>(kSpriteImage));
  put3(s.axisX, X, std::fabs(v.size.x) * 0.5f);
  put3(s.axisY, Y, std::fabs(v.size.y) * 0.5f);
  put4(s.color, v.tint.r, v.tint.g, v.tint.b, v.tint.a);
  spriteScratch_.push_back(s);
  pushItem(0, v.order, C, first, X.length() + Y.length());
}

const DrawListBuilder::CachedLabel* DrawListBuilder::layout(const SceneObject& o,
                                                            const RenderAssets& assets) {
  const TextLabel& tl = *o.label;
  const FontAtlas* f = assets.font(tl.font);
  const FontAtlas* fallback = tl.fallbackFont != tl.font ? assets.font(tl.fallbackFont) : nullptr;
  if (!f) return nullptr;
  auto [it, fresh] = labels_.try_emplace(o.id());
  CachedLabel& c = it->second;
  // The revision catches a font whose contents changed at the same address. The factor keeps
  // swapped values apart: 1 and 2 give 33, 2 and 1 give 63.
  const uint64_t revision = assets.fontRevision(tl.font) * 31 + assets.fontRevision(tl.fallbackFont);
  if (fresh || c.font != f || c.fallback != fallback || c.revision != revision ||
      c.lineSpacing != tl.lineSpacing || c.wrapWidth != tl.wrapWidth || c.text != tl.text) {
    c.text = tl.text;
    c.font = f;
    c.fallback = fallback;
    c.revision = revision;
    c.lineSpacing = tl.lineSpacing;
    c.wrapWidth = tl.wrapWidth;
    // The label's spacing is the line advance in em; the layout wants a factor of the font's own.
    auto lay = [&c, &tl](const FontAtlas& font) {
      LayoutOptions lo;
      lo.lineSpacing = font.lineAdvance() > 0 ? c.lineSpacing / font.lineAdvance() : 1.0f;
      lo.maxWidth = tl.characterSize > 0 ? c.wrapWidth / tl.characterSize : 0;
      return layoutText(font, std::string_view(c.text), c.quads, lo);
    };
    c.drawnFont = tl.font;
    // A text the font cannot spell whole is set in the fallback, never in a mix of the two.
    if (lay(*f).missing > 0 && fallback) {
      c.drawnFont = tl.fallbackFont;
      // Lays the text out again into the same quads, replacing the first attempt; drawnFont must
      // match, as addLabel() picks the atlas area by it.
      lay(*fallback);
    }
  }
  // Stamped on every use, cached or not, so evictOldLabels() spares labels still being drawn.
  c.stamp = builds_;
  return &c;
}

void DrawListBuilder::addLabel(const SceneObject& o, const Mat4& m, const RenderAssets& assets, float alpha,
                               float scale, bool keepInView) {
  const CachedLabel* c = layout(o, assets);
  if (!c || c->quads.empty()) return;
  const TextLabel& tl = *o.label;
  float cs = tl.characterSize * scale;
  Vec3 X = column(m, 0) * cs, Y = column(m, 1) * cs, C = column(m, 3);
  if (dot(cross(X, Y), C - eye_) < 0) X = -X;
  if (keepInView) {
    float x0 = 0, x1 = 0;
    for (const TextQuad& q : c->quads) {
      x0 = std::min(x0, q.x0);
      x1 = std::max(x1, q.x1);
    }
    // Half the text's width along the screen, and the room the view has at the text's depth (a
    // small margin kept from the edge).
    const float across = std::fabs(dot(X, right_));
    const float half = 0.5f * (x1 - x0) * across;
    const float depth = dot(C - eye_, forward_);
    // Half the view's width at this depth: depth 10, half-height 0.5 and aspect 0.6 give 3, or
    // 2.91 after the margin.
    const float room = depth * tanHalfFov_ * aspect_ * 0.97f;
    const float side = dot(C - eye_, right_) + 0.5f * (x0 + x1) * dot(X, right_);
    // Text nearer than the near plane or wider than the view is left where it is. Since half is
    // below room, only one of the two shifts can apply: side 2.5 with half 1 and room 2.91 moves
    // left by 0.59.
    if (depth > near_ && half < room) {
      if (side + half > room) C = C - right_ * (side + half - room);
      if (side - half < -room) C = C + right_ * (-room - (side - half));
    }
  }
  const int font = std::clamp(c->drawnFont, 0, RenderAssets::kMaxFonts - 1);
  const float kind = static_cast<float>(kSpriteGlyph0 + font);
  const AtlasRect& fr = atlas_.fonts[font];
  const float du = fr.u1 - fr.u0, dv = fr.v1 - fr.v0;
  uint32_t first = static_cast<uint32_t>(spriteScratch_.size());
  float reachX = 0, reachY = 0;
  for (const TextQuad& q : c->quads) {
    SpriteInstance s{};
    float hx = (q.x1 - q.x0) * 0.5f, hy = (q.y1 - q.y0) * 0.5f;
    put3(s.center, C + X * ((q.x0 + q.x1) * 0.5f) + Y * ((q.y0 + q.y1) * 0.5f), kind);
    put3(s.axisX, X * hx, hx);
    put3(s.axisY, Y * hy, hy);
    // Glyph coordinates are relative to their font's own area and are mapped into the shared
    // atlas: 0.2 in an area from 0.5 to 0.75 becomes 0.55.
    put4(s.uv, fr.u0 + q.u0 * du, fr.v0 + q.v0 * dv, fr.u0 + q.u1 * du, fr.v0 + q.v1 * dv);
    put4(s.color, tl.color.r, tl.color.g, tl.color.b, tl.color.a * alpha);
    spriteScratch_.push_back(s);
    reachX = std::max({reachX, std::fabs(q.x0), std::fabs(q.x1)});
    reachY = std::max({reachY, std::fabs(q.y0), std::fabs(q.y1)});
  }
  // The whole label sorts as one item, and its reach to the farthest glyph keeps it alive when the
  // anchor is behind the camera but some letters are not.
  pushItem(1, 0, C, first, X.length() * reachX + Y.length() * reachY);
}

// Keeps no particle state: each position follows from the seed and the time elapsed, so the same
// moment gives the same picture even if frames were skipped.
void DrawListBuilder::addEffect(const SceneObject& o, const Mat4& m, float sceneTime) {
  const ParticleEffect& e = *o.effect;
  const float dur = std::max(e.duration, 1e-3f);
  const float te = std::clamp(sceneTime - e.startTime, 0.0f, dur);
  const float u = te / dur;
  const float sc = (column(m, 0).length() + column(m, 1).length() + column(m, 2).length()) / 3.0f;
  const Vec3 c = column(m, 3);
  const float kind = static_cast<float>(kSpriteImage);
  AtlasRect uv = e.kind == EffectKind::Sparkle ? atlas_.sparkle : atlas_.glow;
  if (const PackedImage* img = image(e.image)) uv = img->rect;
  const int n = std::clamp(e.count, 0, 512);
  uint32_t first = static_cast<uint32_t>(spriteScratch_.size());
  float reach = 0;
  for (int i = 0; i < n; ++i) {
    // An even height and an even angle give directions spread evenly over the sphere, without
    // crowding at the poles.
    float z = rnd(e.seed, i, 0) * 2 - 1, phi = rnd(e.seed, i, 1) * 2 * kPi, rxy = std::sqrt(1 - z * z);
    Vec3 dir{rxy * std::cos(phi), rxy * std::sin(phi), z};
    Vec3 p;
    float size, alpha, angle = 0;
    if (e.kind == EffectKind::Sparkle) {
      // The cube root fills the ball evenly; a plain random radius would crowd the middle.
      float radius = e.speed * 0.25f * sc * std::cbrt(rnd(e.seed, i, 2));
      // Each sparkle lives for half the effect and starts within its first half, so all are done
      // by the end. One starting at 0.3 is brightest at u = 0.55.
      float start = rnd(e.seed, i, 3) * 0.5f, local = (u - start) / 0.5f;
      if (local <= 0 || local >= 1) continue;
      alpha = std::sin(kPi * local);
      size = e.size * sc * (0.5f + 0.5f * rnd(e.seed, i, 4)) * (0.4f + 0.6f * alpha);
      angle = rnd(e.seed, i, 5) * 2 * kPi + te * 3.0f;
      p = c + dir * radius + up_ * (u * 0.3f * e.speed * 0.25f * sc);
      // The upward drift is at most 0.075 of speed times scale, so the 0.1 allowed here covers it.
      reach = std::max(reach, radius + e.speed * 0.1f * sc);
    } else {
      float speed = e.speed * sc * (0.35f + 0.65f * rnd(e.seed, i, 2));
      // The distance under a speed that falls evenly to zero: speed 4 over 1 second ends 2 units
      // out, half of what full speed would cover.
      float travel = speed * dur * (u - 0.5f * u * u);
      p = c + dir * travel + Vec3{0, -0.8f * sc * te * te, 0};
      size = e.size * sc * (0.6f + 0.4f * rnd(e.seed, i, 4)) * (1 - 0.5f * u);
      alpha = std::pow(1 - u, 1.4f) * std::min(1.0f, u * 20 + 0.05f);
      reach = std::max(reach, speed * dur * 0.5f + 0.8f * sc * dur * dur);
    }
    if (alpha <= 0.002f) continue;
    float ca = std::cos(angle), sa = std::sin(angle), h = size * 0.5f;
    // Built from the camera's right and up vectors, so the particle always faces the viewer and
    // `angle` spins it in the screen plane.
    Vec3 ax = (right_ * ca + up_ * sa) * h, ay = (up_ * ca - right_ * sa) * h;
    float shade = 0.85f + 0.3f * rnd(e.seed, i, 6);
    SpriteInstance s{};
    put3(s.center, p, kind);
    put3(s.axisX, ax, h);
    put3(s.axisY, ay, h);
    put4(s.uv, uv.u0, uv.v0, uv.u1, uv.v1);
    put4(s.color, std::min(1.0f, e.color.r * shade), std::min(1.0f, e.color.g * shade),
         std::min(1.0f, e.color.b * shade), e.color.a * alpha);
    spriteScratch_.push_back(s);
  }
  pushItem(2, 0, c, first, reach + e.size * sc);
}

// Drops labels not drawn in the last 120 builds: at build 256 a stamp of 136 stays and 135 goes.
// This frees the entries of objects that have gone.
void DrawListBuilder::evictOldLabels() {
  for (auto it = labels_.begin(); it != labels_.end();)
    it = builds_ - it->second.stamp > 120 ? labels_.erase(it) : std::next(it);
}

}  // namespace eng
