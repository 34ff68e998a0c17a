// Writes the application icon: one cube seen from above a corner, its faces three tile pictures.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/image.h"
#include "game/assets/tiles.h"

namespace {

struct P {
  float x, y;
};

// Bilinear sample of a picture at (u, v) in 0..1.
eng::Rgba sample(const eng::Image& img, float u, float v) {
  float x = u * (img.width - 1), y = v * (img.height - 1);
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  float fx = x - x0, fy = y - y0;
  float out[4] = {};
  for (int k = 0; k < 4; ++k) {
    int dx = k & 1, dy = k >> 1;
    float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
    eng::Rgba p = img.pixel(std::min(x0 + dx, img.width - 1), std::min(y0 + dy, img.height - 1));
    out[0] += p.r * w;
    out[1] += p.g * w;
    out[2] += p.b * w;
    out[3] += p.a * w;
  }
  return {static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]), static_cast<uint8_t>(out[2]),
          static_cast<uint8_t>(out[3])};
}

// (a, b) with p = o + a * ea + b * eb, or false when p lies outside the face.
bool faceCoords(P p, P o, P ea, P eb, float& a, float& b) {
  float det = ea.x * eb.y - ea.y * eb.x;
  float px = p.x - o.x, py = p.y - o.y;
  a = (px * eb.y - py * eb.x) / det;
  b = (ea.x * py - ea.y * px) / det;
  return a >= 0 && a <= 1 && b >= 0 && b <= 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  const int size = 256, samples = 4;
  const eng::Image faces[3] = {assets::makeTile(4), assets::makeTile(2), assets::makeTile(5)};
  const float shade[3] = {1.0f, 0.86f, 0.70f};  // top, left, right
  const float s = 118.0f, c30 = std::cos(3.14159265f / 6);
  const P centre{128, 134};
  const P toLeft{-s * c30, -s * 0.5f}, toRight{s * c30, -s * 0.5f}, down{0, s};
  eng::Image icon(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float acc[4] = {};
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          P p{x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples};
          float a, b;
          int face = -1;
          float u = 0, v = 0;
          if (faceCoords(p, centre, toRight, toLeft, a, b)) {
            face = 0;  // top: the far corner is up
            u = a;
            v = 1 - b;
          } else if (faceCoords(p, centre, toLeft, down, a, b)) {
            face = 1;
            u = 1 - a;
            v = b;
          } else if (faceCoords(p, centre, toRight, down, a, b)) {
            face = 2;
            u = a;
            v = b;
          }
          if (face < 0) continue;
          eng::Rgba t = sample(faces[face], u, v);
          acc[0] += t.r * shade[face];
          acc[1] += t.g * shade[face];
          acc[2] += t.b * shade[face];
          acc[3] += 255;
        }
      float n = samples * samples, alpha = acc[3] / n;
      if (alpha <= 0) continue;
      float k = 255.0f / acc[3];  // colour of the covered part, alpha from the coverage
      icon.setPixel(x, y,
                    {static_cast<uint8_t>(std::min(255.0f, acc[0] * k)),
                     static_cast<uint8_t>(std::min(255.0f, acc[1] * k)),
                     static_cast<uint8_t>(std::min(255.0f, acc[2] * k)), static_cast<uint8_t>(alpha)});
    }
  if (!eng::writePng(argv[1], icon)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
