// Which of a frame's sprites can be drawn once into the stage's cache instead of in every frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace eng {

// The stage's cache is shown only where no cube is, before the frame's other sprites. A sprite
// drawn into it instead of in its turn puts the same pixels on the screen when:
//   - it is the same as in the frame on screen (same screen, camera and number of sprites), so a
//     moving or counting piece is not drawn into the cache frame after frame;
//   - every cube whose footprint meets its own hides it wherever they overlap: a cube wholly on
//     the camera's side of the sprite's plane (a stack standing on its floor); a cube behind a
//     label, or one cut by its plane, keeps the label in its turn;
//   - no sprite before it in the draw order that is drawn in its turn meets its footprint (under
//     that one in the cache, it would change places with it).
// Allocation-free once its arrays have grown to the frame's size.
class StageSprites {
 public:
  StageSprites();
  // Chooses among `now`'s sprites; `before` is the frame on screen. Returns how many it took.
  int choose(const FrameDraw& now, const FrameDraw& before);
  // One flag per sprite of the frame chosen last: 1 for a sprite the cache holds.
  const std::vector<uint8_t>& chosen() const { return chosen_; }
  // Past this many sprites drawn in their turn, their footprints are kept as one box.
  static constexpr size_t kKeptRects = 64;

 private:
  bool hiddenByCubes(const FrameDraw& f, const SpriteInstance& s, const PixelRect& r) const;
  bool meetsLive(const PixelRect& r) const;
  void addLive(const PixelRect& r);

  std::vector<uint8_t> chosen_;
  std::vector<PixelRect> cubeRects_, liveRects_;
  PixelRect liveBox_;  // takes in the footprints past kKeptRects
};

}  // namespace eng
