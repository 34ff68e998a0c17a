// How a colour looks to the three common kinds of colour blindness, and how far apart two colours look.
#pragma once

#include "engine/render/image.h"

namespace assets {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
const char* visionName(Vision v);

// The colour as a dichromat of that kind sees it (full severity), through the linear-light
// matrices of Machado, Oliveira and Fernandes (2009). Alpha is kept.
eng::Rgba simulateVision(eng::Rgba c, Vision v);

struct Lab {
  float L = 0, a = 0, b = 0;
};
// CIE L*a*b* of an sRGB colour (D65 white).
Lab toLab(eng::Rgba c);
// CIEDE2000 colour difference: about 1 is the smallest step people see side by side, and 10 or
// more tells two colours apart at a glance.
float deltaE2000(Lab x, Lab y);
float deltaE2000(eng::Rgba x, eng::Rgba y);

}  // namespace assets
