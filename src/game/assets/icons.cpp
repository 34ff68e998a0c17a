// Draws the interface pictures from distance functions and flag geometry.
#include "game/assets/icons.h"

#include <array>

#include "game/assets/sdf.h"

namespace assets {
namespace {

using namespace sdf;

// Renders fn(p, px) for every pixel; `samples` per axis supersample shapes drawn with hard edges.
template <class Fn>
eng::Image render(int w, int h, int samples, const Fn& fn) {
  eng::Image img(std::max(w, 0), std::max(h, 0));
  if (img.empty()) return img;
  const Frame f = frameOf(w, h);
  const float inv = 1.0f / float(samples * samples);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Colour acc{0, 0, 0, 0};
      const V2 centre = f.at(x, y);
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const V2 off{((sx + 0.5f) / float(samples) - 0.5f) * f.px,
                       ((sy + 0.5f) / float(samples) - 0.5f) * f.px};
          const Colour c = fn(centre + off, f.px);
          // Accumulate premultiplied so transparent samples do not darken edges.
          acc.r += c.r * c.a, acc.g += c.g * c.a, acc.b += c.b * c.a, acc.a += c.a;
        }
      Colour out{0, 0, 0, acc.a * inv};
      if (acc.a > 0) out = {acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a * inv};
      img.setPixel(x, y, toRgba(out));
    }
  return img;
}

Colour withAlpha(Colour c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}
Colour layer(Colour dst, Colour src, float coverage) {
  return over(dst, withAlpha(src, coverage));
}

// ---- flags -------------------------------------------------------------------------------------

// Flag colour at (u, v) in [0, 1]^2, u to the fly, v downwards.
Colour unionFlag(float u, float v) {
  const Colour blue = rgb(0x012169), red = rgb(0xC8102E), white = rgb(0xFFFFFF);
  // Flag units: 30 high; the 3:2 card is 45 wide.
  const float X = (u - 0.5f) * 45.0f, Y = (0.5f - v) * 30.0f;
  if (std::fabs(X) < 3.0f || std::fabs(Y) < 3.0f) return red;
  if (std::fabs(X) < 5.0f || std::fabs(Y) < 5.0f) return white;
  // Diagonal arm towards the corner of this quadrant; the red stripe lies on its
  // anticlockwise side, which gives the flag its half-turn symmetry.
  const V2 arm{X >= 0 ? 22.5f : -22.5f, Y >= 0 ? 15.0f : -15.0f};
  const V2 a = arm * (1.0f / length(arm));
  const V2 n{-a.y, a.x};
  const float side = dot(V2{X, Y}, n);
  if (side > 0.0f && side < 2.0f) return red;
  if (std::fabs(side) < 3.0f) return white;
  return blue;
}

Colour flagColour(int lang, float u, float v) {
  auto bands = [&](float t, uint32_t a, uint32_t b, uint32_t c) {
    return rgb(t < 1.0f / 3 ? a : t < 2.0f / 3 ? b : c);
  };
  switch (lang) {
    case 0:
      return unionFlag(u, v);
    case 1: {
      const float dx = (u - 0.5f) * 1.5f, dy = v - 0.5f;
      return dx * dx + dy * dy < 0.3f * 0.3f ? rgb(0xBC002D) : rgb(0xFFFFFF);
    }
    case 2:
      return rgb(v < 0.25f || v >= 0.75f ? 0xAA151B : 0xF1BF00);
    case 3:
      return bands(v, 0x161616, 0xDD0000, 0xFFCE00);
    case 4:
      return bands(v, 0xCD2A3E, 0xFFFFFF, 0x436F4D);
    case 5:
      return bands(u, 0x0055A4, 0xFFFFFF, 0xEF4135);
    case 6:
      return bands(u, 0x009246, 0xFFFFFF, 0xCE2B37);
    default:
      return rgb(0x9AA0A8);
  }
}

// ---- shared button look ------------------------------------------------------------------------

// Round glossy button filling most of the square, with a soft shadow below it.
Colour roundButton(V2 p, float px, Colour top, Colour bottom) {
  const float r = 0.84f;
  Colour c{0, 0, 0, 0};
  const float shadow = 1.0f - smoothstep(-0.08f, 0.08f, circle(p - V2{0, -0.06f}, r));
  c = layer(c, rgb(0x000000), 0.35f * shadow);
  const float d = circle(p, r);
  Colour face = lerp(bottom, top, clamp01(0.5f + 0.6f * p.y));
  // Darker rim ring, then an inner highlight crescent near the top.
  face = lerp(face, scale(bottom, 0.75f), smoothstep(-0.1f, 0.0f, d));
  const float gloss = cover(ellipse(p - V2{0, 0.42f}, {0.62f, 0.36f}), px * 6.0f);
  face = lerp(face, rgb(0xFFFFFF), 0.18f * gloss * clamp01((p.y - 0.05f) * 2.0f));
  c = layer(c, face, cover(d, px));
  return c;
}

// A white symbol with a soft dark shadow, composited over c.
Colour whiteSymbol(Colour c, float d, float dShadow, float px) {
  c = layer(c, rgb(0x000000), 0.3f * (1.0f - smoothstep(-0.02f, 0.08f, dShadow)));
  return layer(c, rgb(0xFFFFFF), cover(d, px));
}

const Colour kButtonTop = rgb(0x4FA3F0), kButtonBottom = rgb(0x1E5FBF);

float arrowShape(V2 p) {
  // Points right; a broad rounded head on a short shaft.
  const V2 v[7] = {{0.52f, 0},       {0.0f, 0.46f},  {0.0f, 0.16f}, {-0.46f, 0.16f},
                   {-0.46f, -0.16f}, {0.0f, -0.16f}, {0.0f, -0.46f}};
  return polygon(p, v, 7) - 0.05f;
}

}  // namespace

eng::Image makeFlag(int lang, int width, int height) {
  const float aspect = float(width) / float(std::max(height, 1));
  return render(width, height, 3, [&](V2 p, float px) {
    const float u = (p.x / aspect + 1.0f) * 0.5f, v = (1.0f - p.y) * 0.5f;
    const float d = roundBox(p, {aspect - px, 1.0f - px}, 0.14f);
    if (d > 0) return Colour{0, 0, 0, 0};
    Colour c = flagColour(lang, u, v);
    // A soft ripple and a diagonal sheen make the card read as cloth under light.
    const float wave = 0.05f * std::sin((u * 2.2f + v * 0.6f) * kPi * 2.0f);
    c = scale(c, 0.96f + wave);
    const float sheen = std::exp(-std::pow((u - v * 0.5f - 0.18f) * 5.0f, 2.0f)) * 0.16f;
    c = lerp(c, rgb(0xFFFFFF), sheen);
    // Thin dark rim so white fields stay outlined on light backgrounds.
    c = lerp(c, rgb(0x000000), 0.28f * smoothstep(-2.0f * px, 0.0f, d));
    return c;
  });
}

eng::Image makeWatchIcon(int size) {
  return render(size, size, 1, [](V2 p, float px) {
    const V2 c0{0, -0.08f};
    const float R = 0.72f;
    Colour c{0, 0, 0, 0};
    c = layer(c, rgb(0x000000), 0.3f * (1.0f - smoothstep(-0.06f, 0.1f, circle(p - c0 - V2{0, -0.06f}, R))));
    const Colour metal = rgb(0xF2A93B), metalDark = rgb(0xC8741A);
    // Crown and the two side pushers.
    const float crown =
        unite(roundBox(p - V2{0, 0.78f}, {0.13f, 0.09f}, 0.04f), box(p - V2{0, 0.68f}, {0.05f, 0.06f}));
    const float pushL = roundBox(rotate(p - c0, 45.0f) - V2{0, 0.8f}, {0.08f, 0.07f}, 0.03f);
    const float pushR = roundBox(rotate(p - c0, -45.0f) - V2{0, 0.8f}, {0.08f, 0.07f}, 0.03f);
    c = layer(c, lerp(metalDark, metal, clamp01(p.y)), cover(unite(crown, unite(pushL, pushR)), px));
    // Case: warm metal ring with light from above.
    const float dCase = circle(p - c0, R);
    c = layer(c, lerp(metalDark, metal, clamp01(0.5f + 0.7f * (p.y - c0.y))), cover(dCase, px));
    // Dial.
    const float dDial = circle(p - c0, R - 0.12f);
    const Colour dial = lerp(rgb(0xE4E9F0), rgb(0xFFFFFF), clamp01(0.5f + (p.y - c0.y)));
    c = layer(c, dial, cover(dDial, px));
    // Twelve ticks, the quarters longer.
    const V2 q = p - c0;
    const float a = std::atan2(q.y, q.x);
    const float k = std::round(a / (kPi / 6.0f));
    const V2 r = rotate(q, -k * 30.0f);
    const bool quarter = (int(k) % 3 + 3) % 3 == 0;
    const float tick = capsule(r, {quarter ? 0.38f : 0.44f, 0}, {0.5f, 0}, quarter ? 0.035f : 0.022f);
    const Colour ink = rgb(0x2B3445);
    c = layer(c, ink, cover(tick, px) * cover(dDial, px));
    // Hands at ten past ten, the seconds hand red.
    const float minute = capsule(q, {0, 0}, V2{std::cos(0.52f), std::sin(0.52f)} * 0.44f, 0.035f);
    const float hour = capsule(q, {0, 0}, V2{std::cos(2.6f), std::sin(2.6f)} * 0.3f, 0.045f);
    c = layer(c, rgb(0x000000), 0.18f * (1.0f - smoothstep(0.0f, 0.05f, unite(minute, hour) + 0.0f)));
    c = layer(c, ink, cover(unite(minute, hour), px));
    const float second = capsule(q, V2{std::cos(-0.5f), std::sin(-0.5f)} * -0.1f,
                                 V2{std::cos(-0.5f), std::sin(-0.5f)} * 0.5f, 0.016f);
    c = layer(c, rgb(0xE0342F), cover(unite(second, circle(q, 0.06f)), px));
    return c;
  });
}

eng::Image makeArrowIcon(ArrowDirection direction, int size) {
  const float angle = direction == ArrowDirection::Right  ? 0.0f
                      : direction == ArrowDirection::Up   ? 90.0f
                      : direction == ArrowDirection::Left ? 180.0f
                                                          : 270.0f;
  return render(size, size, 1, [angle](V2 p, float px) {
    Colour c = roundButton(p, px, kButtonTop, kButtonBottom);
    const V2 q = rotate(p, -angle);
    const V2 s = rotate(p - V2{0.03f, -0.05f}, -angle);
    return whiteSymbol(c, arrowShape(q), arrowShape(s), px);
  });
}

eng::Image makePauseIcon(int size) {
  return render(size, size, 1, [](V2 p, float px) {
    Colour c = roundButton(p, px, kButtonTop, kButtonBottom);
    auto bars = [](V2 q) {
      return unite(roundBox(q - V2{-0.19f, 0}, {0.11f, 0.4f}, 0.06f),
                   roundBox(q - V2{0.19f, 0}, {0.11f, 0.4f}, 0.06f));
    };
    return whiteSymbol(c, bars(p), bars(p - V2{0.03f, -0.05f}), px);
  });
}

eng::Image makeMoreGamesIcon(int size) {
  return render(size, size, 1, [](V2 p, float px) {
    Colour c = roundButton(p, px, rgb(0xB266E8), rgb(0x6A2DAE));
    const std::array<uint32_t, 4> colours = {0xFF6B6B, 0xFFC93C, 0x4CD07D, 0x4FB3FF};
    for (int i = 0; i < 4; ++i) {
      const V2 centre{i % 2 ? 0.2f : -0.2f, i / 2 ? -0.2f : 0.2f};
      const float d = roundBox(p - centre, {0.15f, 0.15f}, 0.05f);
      c = layer(c, rgb(0x000000),
                0.3f * (1.0f - smoothstep(-0.02f, 0.07f,
                                          roundBox(p - centre - V2{0.02f, -0.04f}, {0.15f, 0.15f}, 0.05f))));
      Colour tile = lerp(scale(rgb(colours[size_t(i)]), 0.85f), rgb(colours[size_t(i)]),
                         clamp01(0.5f + (p.y - centre.y) * 3.0f));
      c = layer(c, tile, cover(d, px));
    }
    return c;
  });
}

eng::Image makeCheckBox(bool ticked, int size) {
  return render(size, size, 1, [ticked](V2 p, float px) {
    Colour c{0, 0, 0, 0};
    const V2 half{0.72f, 0.72f};
    c = layer(c, rgb(0x000000),
              0.3f * (1.0f - smoothstep(-0.05f, 0.1f, roundBox(p - V2{0, -0.06f}, half, 0.2f))));
    const float outer = roundBox(p, half, 0.2f);
    c = layer(c, rgb(0x8A94A6), cover(outer, px));
    const float inner = roundBox(p, {half.x - 0.1f, half.y - 0.1f}, 0.12f);
    c = layer(c, lerp(rgb(0xDDE3EC), rgb(0xFFFFFF), clamp01(0.5f + 0.6f * p.y)), cover(inner, px));
    if (ticked) {
      auto tick = [](V2 q) {
        return unite(capsule(q, {-0.46f, 0.04f}, {-0.14f, -0.3f}, 0.11f),
                     capsule(q, {-0.14f, -0.3f}, {0.58f, 0.56f}, 0.11f));
      };
      c = layer(c, rgb(0x000000), 0.25f * (1.0f - smoothstep(-0.02f, 0.08f, tick(p - V2{0.03f, -0.05f}))));
      c = layer(c, lerp(rgb(0x1E9E4A), rgb(0x44C96E), clamp01(0.5f + 0.7f * p.y)), cover(tick(p), px));
    }
    return c;
  });
}

int buttonCornerRadius(int height) {
  return std::max(3, int(std::lround(height * 0.34f)));
}

eng::Image makeButtonBackground(int width, int height) {
  const float aspect = float(width) / float(std::max(height, 1));
  // The arcs stay two pixels inside the slice border, clear of their own anti-aliasing.
  const float radius = float(buttonCornerRadius(height) - 2) * 2.0f / float(std::max(height, 1));
  return render(width, height, 1, [=](V2 p, float px) {
    Colour c{0, 0, 0, 0};
    const V2 half{aspect - 2.0f * px, 1.0f - 2.0f * px};
    const float d = roundBox(p, half, radius);
    // The lower lip is darker, so the face seems raised above it.
    const float lip = 0.1f;
    // Neutral grey, so a button's tint alone gives its colour (a blue picture would turn a red tint
    // purple).
    const Colour shadeBottom = rgb(0xB4B8C0), shadeTop = rgb(0xFFFFFF);
    Colour face = lerp(shadeBottom, shadeTop, clamp01(0.5f + 0.55f * p.y));
    const float top = roundBox(p - V2{0, lip * 0.5f}, {half.x, half.y - lip * 0.5f}, radius);
    c = layer(c, scale(shadeBottom, 0.62f), cover(d, px));
    c = layer(c, face, cover(top, px));
    // Glassy band on the upper half and a thin bright line just inside the top edge.
    const float band =
        cover(roundBox(p - V2{0, 0.48f}, {half.x - 0.12f, 0.3f}, std::min(radius, 0.3f)), px * 4.0f);
    c = layer(c, rgb(0xFFFFFF), 0.14f * band);
    c = layer(c, rgb(0xFFFFFF), 0.35f * cover(std::fabs(top + 0.05f) - 0.012f, px) * clamp01(p.y * 2.0f));
    return c;
  });
}

int panelCornerRadius(int width, int height) {
  return std::max(3, int(std::lround(std::min(width, height) * 0.16f)));
}

eng::Image makePanelBackground(int width, int height) {
  const float aspect = float(width) / float(std::max(height, 1));
  const float radius = float(panelCornerRadius(width, height) - 2) * 2.0f / float(std::max(height, 1));
  return render(width, height, 1, [=](V2 p, float px) {
    Colour c{0, 0, 0, 0};
    const V2 half{aspect - px, 1.0f - px};
    const float d = roundBox(p, half, radius);
    const Colour fill = lerp(rgb(0x17213A), rgb(0x2B4070), clamp01(0.5f + 0.5f * p.y));
    c = layer(c, fill, cover(d, px));
    const float rim = std::fabs(d + 2.5f * px) - 1.5f * px;
    c = layer(c, rgb(0x8FB4FF, 0.8f), cover(rim, px));
    return c;
  });
}

int selectionFrameCornerRadius(int width, int height) {
  return panelCornerRadius(width, height) + std::max(2, int(std::lround(std::min(width, height) * 0.03f)));
}

eng::Image makeSelectionFrame(int width, int height) {
  const float aspect = float(width) / float(std::max(height, 1));
  const float radius = float(selectionFrameCornerRadius(width, height)) * 2.0f / float(std::max(height, 1));
  const float ring = 0.05f;  // half the band's thickness, in the picture's half-height units
  return render(width, height, 1, [=](V2 p, float px) {
    Colour c{0, 0, 0, 0};
    const V2 half{aspect - ring - 2 * px, 1.0f - ring - 2 * px};
    const float d = roundBox(p, half, radius - ring);
    // A soft glow either side of a solid band, brighter on its upper edge.
    const float band = std::fabs(d) - ring * 0.55f;
    c = layer(c, rgb(0xFFC640, 0.45f), clamp01(1.0f - band / (ring * 0.9f)) * (band > 0 ? 1.0f : 0.0f));
    c = layer(c, lerp(rgb(0xF2A91C), rgb(0xFFE08A), clamp01(0.5f + 0.5f * p.y)), cover(band, px));
    return c;
  });
}

eng::Image makeLockIcon(int size) {
  return render(size, size, 2, [](V2 p, float px) {
    Colour c{0, 0, 0, 0};
    const V2 q = p - V2{0, -0.02f};
    const float body = roundBox(q - V2{0, -0.28f}, {0.58f, 0.46f}, 0.12f);
    const float shackle =
        subtract(std::fabs(length(q - V2{0, 0.2f}) - 0.33f) - 0.09f, box(q - V2{0, -0.2f}, {1, 0.4f}));
    const float legs =
        unite(box(q - V2{0.33f, 0.05f}, {0.09f, 0.2f}), box(q - V2{-0.33f, 0.05f}, {0.09f, 0.2f}));
    const float metal = unite(shackle, legs);
    const float keyhole =
        unite(circle(q - V2{0, -0.2f}, 0.11f), roundBox(q - V2{0, -0.38f}, {0.045f, 0.14f}, 0.03f));
    // A dark outline keeps it readable on any thumbnail.
    c = layer(c, rgb(0x0B0F1A, 0.85f), cover(unite(body, metal) - 0.07f, px));
    c = layer(c, lerp(rgb(0x9AA6BD), rgb(0xE6ECF7), clamp01(0.5f + 0.6f * q.y)), cover(metal, px));
    c = layer(c, lerp(rgb(0xC98A12), rgb(0xFFD25A), clamp01(0.7f + 0.8f * q.y)), cover(body, px));
    c = layer(c, rgb(0x3B2705), cover(keyhole, px));
    return c;
  });
}

eng::Image makeGlowSprite(int size) {
  return render(size, size, 1, [](V2 p, float) {
    const float r2 = dot(p, p);
    // Gaussian core that reaches exactly zero at the edge, so quads never show a rim.
    const float a = std::exp(-r2 * 4.5f) * (1.0f - smoothstep(0.7f, 1.0f, std::sqrt(r2)));
    return Colour{1, 1, 1, a};
  });
}

eng::Image makeSparkleSprite(int size) {
  return render(size, size, 1, [](V2 p, float) {
    const float r = length(p);
    auto ray = [](V2 q, float len, float width) {
      const float along = clamp01(1.0f - std::fabs(q.x) / len);
      return along * along * std::exp(-std::pow(q.y / (width * (0.2f + along)), 2.0f));
    };
    float a = 1.3f * (ray(p, 0.97f, 0.07f) + ray(rotate(p, 90.0f), 0.97f, 0.07f));
    a += 0.6f * (ray(rotate(p, 45.0f), 0.55f, 0.05f) + ray(rotate(p, -45.0f), 0.55f, 0.05f));
    a += 0.8f * std::exp(-r * r * 40.0f) + 0.35f * std::exp(-r * r * 8.0f);
    a *= 1.0f - smoothstep(0.85f, 1.0f, r);
    return Colour{1, 1, 1, clamp01(a)};
  });
}

eng::Rgba heightColour(int h) {
  // Sampled from a perceptually even ramp whose lightness falls steadily with height.
  static const std::array<uint32_t, 6> ramp = {0xFDE725, 0x8FD744, 0x35B779, 0x21908D, 0x31688E, 0x443A83};
  const int i = std::clamp(h, 1, 6) - 1;
  return toRgba(rgb(ramp[size_t(i)]));
}

}  // namespace assets
