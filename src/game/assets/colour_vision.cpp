// Colour-blindness simulation in linear light and the CIEDE2000 difference the tile palette is checked with.
#include "game/assets/colour_vision.h"

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

constexpr float kPi = 3.14159265358979f;

float toLinear(uint8_t v) {
  const float c = float(v) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

uint8_t toByte(float lin) {
  lin = std::clamp(lin, 0.0f, 1.0f);
  const float c = lin <= 0.0031308f ? lin * 12.92f : 1.055f * std::pow(lin, 1.0f / 2.4f) - 0.055f;
  return uint8_t(std::lround(c * 255.0f));
}

// Rows of the severity-1 matrices from the paper's table.
const float kMachado[3][9] = {
    {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f},
    {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f},
    {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f},
};

float labF(float t) {
  return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
}

}  // namespace

const char* visionName(Vision v) {
  switch (v) {
    case Vision::Normal:
      return "normal";
    case Vision::Protanopia:
      return "protanopia";
    case Vision::Deuteranopia:
      return "deuteranopia";
    case Vision::Tritanopia:
      return "tritanopia";
  }
  return "";
}

eng::Rgba simulateVision(eng::Rgba c, Vision v) {
  if (v == Vision::Normal) return c;
  const float* m = kMachado[int(v) - 1];
  const float r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
  return {toByte(m[0] * r + m[1] * g + m[2] * b), toByte(m[3] * r + m[4] * g + m[5] * b),
          toByte(m[6] * r + m[7] * g + m[8] * b), c.a};
}

Lab toLab(eng::Rgba c) {
  const float r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
  const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
  const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
  const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
  const float fx = labF(x), fy = labF(y), fz = labF(z);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float deltaE2000(Lab x, Lab y) {
  // Sharma, Wu and Dalal's formulation, with kL = kC = kH = 1.
  const float deg = 180.0f / kPi;
  const float c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
  const float cm = 0.5f * (c1 + c2), cm7 = std::pow(cm, 7.0f);
  const float g = 0.5f * (1.0f - std::sqrt(cm7 / (cm7 + std::pow(25.0f, 7.0f))));
  const float a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
  const float C1 = std::hypot(a1, x.b), C2 = std::hypot(a2, y.b);
  auto hue = [&](float a, float b) {
    if (a == 0 && b == 0) return 0.0f;
    float h = std::atan2(b, a) * deg;
    return h < 0 ? h + 360.0f : h;
  };
  const float h1 = hue(a1, x.b), h2 = hue(a2, y.b);
  const float dL = y.L - x.L, dC = C2 - C1;
  float dh = 0;
  if (C1 * C2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const float dH = 2.0f * std::sqrt(C1 * C2) * std::sin(dh / 2.0f / deg);
  const float Lm = 0.5f * (x.L + y.L), Cm = 0.5f * (C1 + C2);
  float hm = h1 + h2;
  if (C1 * C2 != 0) {
    if (std::fabs(h1 - h2) <= 180)
      hm *= 0.5f;
    else
      hm = h1 + h2 < 360 ? 0.5f * (hm + 360) : 0.5f * (hm - 360);
  }
  const float t = 1 - 0.17f * std::cos((hm - 30) / deg) + 0.24f * std::cos(2 * hm / deg) +
                  0.32f * std::cos((3 * hm + 6) / deg) - 0.20f * std::cos((4 * hm - 63) / deg);
  const float dTheta = 30.0f * std::exp(-((hm - 275) / 25) * ((hm - 275) / 25));
  const float Cm7 = std::pow(Cm, 7.0f);
  const float rc = 2.0f * std::sqrt(Cm7 / (Cm7 + std::pow(25.0f, 7.0f)));
  const float sl = 1 + 0.015f * (Lm - 50) * (Lm - 50) / std::sqrt(20 + (Lm - 50) * (Lm - 50));
  const float sc = 1 + 0.045f * Cm, sh = 1 + 0.015f * Cm * t;
  const float rt = -std::sin(2 * dTheta / deg) * rc;
  const float l = dL / sl, c = dC / sc, h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

float deltaE2000(eng::Rgba x, eng::Rgba y) {
  return deltaE2000(toLab(x), toLab(y));
}

}  // namespace assets
