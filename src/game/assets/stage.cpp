// The floor picture of the stage: smooth enough to be stretched under the largest stack.
#include "game/assets/stage.h"

#include "game/assets/sdf.h"

namespace assets {

using namespace sdf;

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
