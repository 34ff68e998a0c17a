// The stage the stack stands on: a soft floor with the stack's contact shadow.
#pragma once

#include "engine/render/image.h"

namespace assets {

// Straight-alpha floor disc seen from above, to lie flat under the stack: a pale pool of light
// that fades out at the rim, darkened towards the middle by the stack's soft contact shadow.
eng::Image makeStageFloor(int size = 192);

}  // namespace assets
