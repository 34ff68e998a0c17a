// Flags, button icons, check boxes, panels and particle sprites drawn in code; the thumbnail height ramp.
#pragma once

#include "engine/render/image.h"

namespace assets {

// All pictures are straight-alpha RGBA with a transparent surround unless said otherwise.

constexpr int kFlagCount = 7;
// Flag of the language with this index (0 English, 1 Japanese, 2 Spanish, 3 German, 4 Hungarian,
// 5 French, 6 Italian), as a 3:2 card with rounded corners and a light sheen. English shows the
// Union Flag. An out-of-range index gives a plain grey card.
eng::Image makeFlag(int languageIndex, int width = 192, int height = 128);

// Stopwatch: the button that brings the next feed at once.
eng::Image makeWatchIcon(int size = 128);

enum class ArrowDirection { Left, Right, Up, Down };
// Round blue button with a white arrow.
eng::Image makeArrowIcon(ArrowDirection direction, int size = 128);
// Round blue button with the two bars of pause.
eng::Image makePauseIcon(int size = 128);
// Round purple button with four coloured squares.
eng::Image makeMoreGamesIcon(int size = 128);

// Rounded white box, with a green tick when ticked.
eng::Image makeCheckBox(bool ticked, int size = 96);

// Raised blue push-button face. Its corners are circular arcs of buttonCornerRadius(height)
// pixels, so it can be nine-sliced: the middle rows and columns may be stretched.
eng::Image makeButtonBackground(int width = 384, int height = 128);
int buttonCornerRadius(int height);

// Translucent dark rounded panel with a light rim; nine-slice with panelCornerRadius(width, height).
eng::Image makePanelBackground(int width = 256, int height = 256);
int panelCornerRadius(int width, int height);

// The level-select marker: a rounded golden band with a soft glow, transparent inside; nine-slice
// with selectionFrameCornerRadius(width, height).
eng::Image makeSelectionFrame(int width = 256, int height = 256);
int selectionFrameCornerRadius(int width, int height);

// A padlock for locked level slots, outlined so it reads on any thumbnail.
eng::Image makeLockIcon(int size = 128);

// White sprites for particles (tint them in the renderer): a soft round glow and a four-pointed sparkle.
eng::Image makeGlowSprite(int size = 64);
eng::Image makeSparkleSprite(int size = 64);

// Level-select thumbnails: the colour of a column of height h, a ramp that reads as height at a
// glance and keeps its order without colour vision (height 1 pale and light, 6 deep and dark).
// Heights outside 1..6 are clamped into it.
eng::Rgba heightColour(int h);

}  // namespace assets
