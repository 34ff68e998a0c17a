// Atlas building off the GL thread: packing, premultiplying and mip levels are CPU work alone.
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// White particle sprites for effects that name no picture of their own.
Image particleSprite(bool sparkle, int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float qx = (x + 0.5f) / size * 2 - 1, qy = (y + 0.5f) / size * 2 - 1;
      float a;
      if (sparkle) {
        float ax = std::fabs(qx), ay = std::fabs(qy);
        float rays = std::exp(-ax * 9) * (1 - ay) + std::exp(-ay * 9) * (1 - ax);
        a = std::clamp(rays * 0.9f + std::exp(-(qx * qx + qy * qy) * 9), 0.0f, 1.0f);
      } else {
        float g = 1 - std::clamp(std::sqrt(qx * qx + qy * qy), 0.0f, 1.0f);
        a = g * g * (3 - 2 * g);
        a *= a;
      }
      img.setPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255 + 0.5f)});
    }
  return img;
}

// A glyph field as a picture: the field in alpha, so one texel fetch serves pictures and text.
Image fieldImage(const FontAtlas& f) {
  Image img(f.width(), f.height());
  const std::vector<uint8_t>& px = f.pixels();
  const size_t n = std::min(px.size(), img.rgba.size() / 4);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* d = &img.rgba[i * 4];
    d[0] = d[1] = d[2] = 255;
    d[3] = px[i];
  }
  return img;
}

}  // namespace

bool SpriteAtlas::builtFrom(const RenderAssets& assets) const {
  if (pixels.empty() || imagesRevision != assets.imagesRevision()) return false;
  for (int i = 0; i < RenderAssets::kMaxFonts; ++i)
    if (fontRevision[i] != assets.fontRevision(i)) return false;
  return true;
}

SpriteAtlas buildSpriteAtlas(const RenderAssets& assets) {
  SpriteAtlas out;
  // Ids above every picture's hold the renderer's own patches and the glyph fields.
  std::vector<PackInput> inputs;
  int top = 0;
  for (const auto& e : assets.images()) {
    top = std::max(top, e.id + 1);
    if (!e.image.empty()) inputs.push_back({e.id, &e.image, e.sliceBorder});
  }
  static const Image white(4, 4, {255, 255, 255, 255});
  static const Image glow = particleSprite(false, 64), sparkle = particleSprite(true, 64);
  inputs.push_back({top, &white, 0});
  inputs.push_back({top + 1, &glow, 0});
  inputs.push_back({top + 2, &sparkle, 0});
  Image fields[RenderAssets::kMaxFonts];
  for (int i = 0; i < RenderAssets::kMaxFonts; ++i) {
    const FontAtlas* f = assets.font(i);
    out.fontRange[i] = f ? f->sdfPixelRange() : 1;
    out.fontRevision[i] = assets.fontRevision(i);
    if (!f) continue;
    fields[i] = fieldImage(*f);
    inputs.push_back({top + 3 + i, &fields[i], 0});
  }
  SpriteAtlasLayout& layout = out.layout;
  out.pixels = packImages(inputs, layout.images);
  for (Image& f : fields) f = Image();
  premultiply(out.pixels);  // so filtering blends colours by their coverage; fields keep their alpha
  layout.white = layout.images[static_cast<size_t>(top)].rect;
  layout.glow = layout.images[static_cast<size_t>(top + 1)].rect;
  layout.sparkle = layout.images[static_cast<size_t>(top + 2)].rect;
  for (int i = 0; i < RenderAssets::kMaxFonts; ++i) {
    size_t id = static_cast<size_t>(top + 3 + i);
    if (id < layout.images.size() && layout.images[id].present) layout.fonts[i] = layout.images[id].rect;
  }
  layout.images.resize(static_cast<size_t>(top));  // the scenes' ids only
  out.imagesRevision = assets.imagesRevision();
  return out;
}

std::vector<Image> mipChain(const Image& base) {
  std::vector<Image> levels;
  levels.reserve(32);
  const Image* above = &base;
  while (above->width > 1 || above->height > 1) {
    const int lw = above->width, lh = above->height;
    const int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
    Image next(nw, nh);
    const uint8_t* s = above->rgba.data();
    for (int y = 0; y < nh; ++y) {
      const int y0 = std::min(2 * y, lh - 1), y1 = std::min(2 * y + 1, lh - 1);
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, lw - 1), x1 = std::min(2 * x + 1, lw - 1);
        uint8_t* d = &next.rgba[(size_t(y) * nw + x) * 4];
        for (int c = 0; c < 4; ++c) {
          int sum = s[(size_t(y0) * lw + x0) * 4 + c] + s[(size_t(y0) * lw + x1) * 4 + c] +
                    s[(size_t(y1) * lw + x0) * 4 + c] + s[(size_t(y1) * lw + x1) * 4 + c];
          d[c] = static_cast<uint8_t>((sum + 2) / 4);
        }
      }
    }
    levels.push_back(std::move(next));
    above = &levels.back();
  }
  return levels;
}

CubeMips buildCubeMips(const RenderAssets& assets) {
  CubeMips m;
  m.cubeRevision = assets.cubeRevision();
  if (!assets.cubeAtlas().empty()) m.levels = mipChain(assets.cubeAtlas());
  return m;
}

}  // namespace eng
