// The 27 cube pictures (tile types 1..27) and the atlas they are drawn from in one instanced call.
#pragma once

#include <vector>

#include "engine/render/image.h"

namespace assets {

constexpr int kTileTypes = 27;
constexpr int kTileSize = 128;

// Atlas coordinates of a picture: (u0, v0) top-left, (u1, v1) bottom-right, v down with the rows.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Each type has its own symbol shape (so the tiles can be told apart without colour), a face
// colour and a symbol (ink) colour. Out-of-range types read as "", a neutral grey and no symbol.
const char* tileShapeName(int type);
eng::Rgba tileColour(int type);
eng::Rgba tileInk(int type);
// Signed distance to the type's symbol as drawn, in face units (the face spans [-1, 1]^2, y up;
// negative inside).
float tileSymbol(int type, float x, float y);

// A square, opaque cube face: rounded bevel lit from the top left, the type's symbol embossed in
// its ink colour with a soft shadow. An out-of-range type gives the bare face in neutral grey.
eng::Image makeTile(int type, int size = kTileSize);
// Index i holds type i + 1.
std::vector<eng::Image> makeAllTiles(int size = kTileSize);
// The bevelled face with no symbol, for cubes that carry only a colour (level-select thumbnails).
eng::Image makeFace(eng::Rgba colour, int size);

// Tiles in a grid, row-major by type: type t sits in column (t-1) % columns, row (t-1) / columns.
// Every cell is the tile plus `padding` pixels of its own edge colour repeated on each side, so
// filtering and mipmaps never bleed a neighbour in; the UV rects cover the tile without padding.
struct TileAtlas {
  eng::Image image;
  std::vector<UvRect> uv;  // uv[t - 1] for type t
  int tileSize = 0, padding = 0, columns = 0, rows = 0;
  const UvRect& rect(int type) const { return uv[size_t(type - 1)]; }
};
// All tiles must share one square size. Six columns of 128 px tiles with 4 px padding give 816 x 680.
TileAtlas packTileAtlas(const std::vector<eng::Image>& tiles, int columns = 6, int padding = 4);
TileAtlas makeTileAtlas(int tileSize = kTileSize);

}  // namespace assets
