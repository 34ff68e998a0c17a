// The two atlases as a GLES upload takes them, built without GL so they can be made on any thread.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/render_assets.h"

namespace eng {

// Every picture of a registry, a white patch for plain quads, the two default particle sprites and
// the glyph fields (alpha under white), packed and premultiplied, with where each sits.
struct SpriteAtlas {
  Image pixels;
  SpriteAtlasLayout layout;
  float fontRange[RenderAssets::kMaxFonts] = {1, 1, 1};  // distance-field range, atlas pixels
  uint64_t imagesRevision = 0;
  uint64_t fontRevision[RenderAssets::kMaxFonts] = {};
  // True when built from the registry's pictures and fonts as they are now.
  bool builtFrom(const RenderAssets& assets) const;
};
// Reads the registry only; empty pictures (see RenderAssets::releasePixels) are left out.
SpriteAtlas buildSpriteAtlas(const RenderAssets& assets);

// The cube atlas' smaller mip levels, level 1 first, down to 1 x 1, each a 2 x 2 box of the one above.
struct CubeMips {
  std::vector<Image> levels;
  uint64_t cubeRevision = 0;
  bool builtFrom(const RenderAssets& assets) const { return cubeRevision == assets.cubeRevision(); }
};
CubeMips buildCubeMips(const RenderAssets& assets);
std::vector<Image> mipChain(const Image& level0);

}  // namespace eng
