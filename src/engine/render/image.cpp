// RGBA picture helpers and PNG output; the one home of the stb_image_write implementation.
#include "engine/render/image.h"

#include <algorithm>

// The third-party implementation is compiled here only, with its own warnings silenced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

// Pixel operations on one packed RGBA byte array, addressed as (y * width + x) * 4. Single-pixel
// calls check their own coordinates, while the rectangle and picture copies clip their ranges
// first and then loop. The buffer is sized from the clamped members, which must therefore be
// declared before `rgba`: a size of -3 x 5 becomes 0 x 5 with no bytes.
Image::Image(int w, int h, Rgba fillColour)
    : width(std::max(w, 0)), height(std::max(h, 0)), rgba(size_t(width) * size_t(height) * 4) {
  fill(fillColour);
}

void Image::fill(Rgba c) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
  }
}

void Image::setPixel(int x, int y, Rgba c) {
  if (!contains(x, y)) return;
  uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

Rgba Image::pixel(int x, int y) const {
  if (!contains(x, y)) return {};
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

Rgba blendOver(Rgba dst, Rgba src) {
  if (src.a == 255) return src;
  if (src.a == 0) return dst;
  // Work in 0..255*255 fixed point so repeated blends do not drift darker.
  const int sa = src.a, da = dst.a;
  // Half-transparent over half-transparent: with both alphas 128 this is 128 * 255 + 128 * 127 =
  // 48896, which rounds to alpha 192. Channel values 200 over 100 then give 8153600 / 48896,
  // rounded to 167.
  const int outA255 = sa * 255 + da * (255 - sa);  // alpha * 255
  if (outA255 == 0) return {};
  auto ch = [&](int s, int d) {
    // At most 255 * 255 * 255, about 16.6 million, so an int holds it.
    const int num = s * sa * 255 + d * da * (255 - sa);
    return uint8_t((num + outA255 / 2) / outA255);
  };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), uint8_t((outA255 + 127) / 255)};
}

void Image::blendPixel(int x, int y, Rgba c) {
  if (!contains(x, y)) return;
  setPixel(x, y, blendOver(pixel(x, y), c));
}

void Image::blit(const Image& src, int dx, int dy) {
  const int x0 = std::max(0, dx), y0 = std::max(0, dy);
  const int x1 = std::min(width, dx + src.width), y1 = std::min(height, dy + src.height);
  // Without this, a picture wholly off to one side would make x1 - x0 negative, and the cast to
  // size_t below would turn it into a huge copy. Rows need no such test, as the loop simply does
  // not run.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) {
    // Clipping at the left or top skips source pixels: with dx = -3, x0 is 0 and reading starts at
    // source column 3.
    const uint8_t* s = &src.rgba[(size_t(y - dy) * size_t(src.width) + size_t(x0 - dx)) * 4];
    uint8_t* d = &rgba[(size_t(y) * size_t(width) + size_t(x0)) * 4];
    std::copy(s, s + size_t(x1 - x0) * 4, d);
  }
}

void Image::blendBlit(const Image& src, int dx, int dy) {
  const int x0 = std::max(0, dx), y0 = std::max(0, dy);
  const int x1 = std::min(width, dx + src.width), y1 = std::min(height, dy + src.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) blendPixel(x, y, src.pixel(x - dx, y - dy));
}

void Image::fillRect(int x0, int y0, int x1, int y1, Rgba c) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) setPixel(x, y, c);
}

void premultiply(Image& img) {
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    const int a = img.rgba[i + 3];
    // Adding 127 rounds to nearest: 200 at alpha 128 becomes 100. Running this twice on one
    // picture darkens it again.
    for (int k = 0; k < 3; ++k) img.rgba[i + k] = uint8_t((img.rgba[i + k] * a + 127) / 255);
  }
}

bool writePng(const std::string& path, const Image& img) {
  // The writer reads height rows of width * 4 bytes straight from the buffer, so its size must
  // match the dimensions exactly.
  if (img.empty() || img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) return false;
  return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

}  // namespace eng
