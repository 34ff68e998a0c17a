// The stage's backdrop colours and its floor picture, smooth enough to be stretched under the largest stack.
#include "game/assets/stage.h"

#include "game/assets/sdf.h"

namespace assets {

using namespace sdf;

eng::Backdrop stageBackdrop() {
  eng::Backdrop b;
  b.enabled = true;
  const Colour top = rgb(0x34446A), bottom = rgb(0x111727), glow = rgb(0x4F6794);
  b.top = {top.r, top.g, top.b, 1};
  b.bottom = {bottom.r, bottom.g, bottom.b, 1};
  b.glow = {glow.r, glow.g, glow.b, 1};
  b.glowAt = {0, 0.15f};
  b.glowStrength = 0.55f;
  b.vignette = 0.35f;
  b.pattern = 0.035f;
  b.patternPeriod = 0.065f;
  return b;
}

eng::Image makeStageFloor(int size) {
  eng::Image img(size, size);
  if (size <= 0) return img;
  const Frame f = frameOf(size, size);
  const Colour pool = rgb(0x8EA4CF), shade = rgb(0x05070D);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float r = length(f.at(x, y));
      const float light = 0.4f * (1.0f - smoothstep(0.5f, 1.0f, r));
      const float shadow = 0.6f * std::exp(-r * r * 3.2f) * (1.0f - smoothstep(0.75f, 1.0f, r));
      // Shadow over light, source-over with straight alpha.
      const float a = shadow + light * (1.0f - shadow);
      Colour c = a > 0 ? lerp(pool, shade, shadow / a) : pool;
      c.a = a;
      img.setPixel(x, y, toRgba(c));
    }
  return img;
}

}  // namespace assets
