// CPU-side RGBA picture: the common currency of generated art, atlases and screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// One pixel, 8 bits per channel, straight (not premultiplied) alpha.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Row-major RGBA8 picture. Row 0 is the top row; `rgba` holds width*height*4 bytes.
// Pixels are straight alpha unless a function says otherwise (see premultiply()).
// Every accessor that takes coordinates ignores (or reads as transparent) points outside the picture.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h, Rgba fillColour = {});

  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  void fill(Rgba c);
  void setPixel(int x, int y, Rgba c);
  Rgba pixel(int x, int y) const;
  // Source-over composition of c onto the pixel, straight alpha in and out.
  void blendPixel(int x, int y, Rgba c);
  // Copies src with its top-left corner at (dx, dy), clipped to this picture.
  void blit(const Image& src, int dx, int dy);
  // Composes src over this picture (source-over) at (dx, dy), clipped.
  void blendBlit(const Image& src, int dx, int dy);
  // Fills the axis-aligned rectangle [x0,x1) x [y0,y1), clipped.
  void fillRect(int x0, int y0, int x1, int y1, Rgba c);
};

// Source-over composition of two straight-alpha colours.
Rgba blendOver(Rgba dst, Rgba src);

// Multiplies colour by alpha in place, for renderers that blend with (ONE, ONE_MINUS_SRC_ALPHA).
void premultiply(Image& img);

// Writes an 8-bit RGBA PNG. Returns false (and writes nothing useful) on an empty picture or I/O error.
bool writePng(const std::string& path, const Image& img);

}  // namespace eng
