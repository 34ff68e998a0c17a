// The stage the stack stands on: a backdrop with depth and a soft floor with the stack's contact shadow.
#pragma once

#include "engine/render/image.h"
#include "engine/scene/components.h"

namespace assets {

// The backdrop of the game's scenes: a cool gradient, lighter behind the middle where the stack
// stands, darker towards the corners, with a faint lattice of diamonds.
eng::Backdrop stageBackdrop();

// Straight-alpha floor disc seen from above, to lie flat under the stack: a pale pool of light
// that fades out at the rim, darkened towards the middle by the stack's soft contact shadow.
eng::Image makeStageFloor(int size = 192);

}  // namespace assets
