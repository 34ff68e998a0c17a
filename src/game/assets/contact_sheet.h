// One picture of every generated asset, for eyeballing the art, plus a CPU text rasteriser for previews.
#pragma once

#include <string_view>

#include "engine/render/font_atlas.h"
#include "engine/render/image.h"

namespace assets {

// Draws text centred on (cx, cy) in pixels, em units scaled by pxPerEm, reading the atlas the way
// the label shader does (SDF threshold at the edge value, bilinear samples). Returns the quad count.
int rasterizeText(eng::Image& target, const eng::FontAtlas& font, std::u32string_view text, float cx,
                  float cy, float pxPerEm, eng::Rgba colour);

// The 27 tiles in order of type, nine to a row, once as they are and once as each of the three
// common kinds of colour blindness sees them (labelled when a font is given).
eng::Image makeTileVisionSheet(const eng::FontAtlas* latin = nullptr);

// Tile atlas, flags, icons, sprites, height ramp and, for the fonts given, sample labels.
eng::Image makeContactSheet(const eng::FontAtlas* latin = nullptr, const eng::FontAtlas* japanese = nullptr);

}  // namespace assets
