// The asset registry's bookkeeping.
#include "engine/render/render_assets.h"

#include <utility>

namespace eng {

// Stores pictures, the cube atlas and fonts, and counts changes so a renderer can compare
// revisions and upload again. Each setter that accepts its input raises the overall revision and
// the counter for its own kind. Here an empty picture removes the id's entry, and the revisions
// move even if there was none.
void RenderAssets::setImage(int id, Image image, int sliceBorder) {
  if (id < 0) return;
  ++revision_;
  ++imagesRevision_;
  for (size_t i = 0; i < images_.size(); ++i)
    if (images_[i].id == id) {
      if (image.empty()) {
        images_.erase(images_.begin() + static_cast<long>(i));
      } else {
        images_[i].image = std::move(image);
        images_[i].sliceBorder = sliceBorder;
      }
      return;
    }
  if (!image.empty()) images_.push_back({id, std::move(image), sliceBorder});
}

// The result points into images_, so do not keep it across a setImage() call.
const RenderAssets::ImageEntry* RenderAssets::image(int id) const {
  for (auto& e : images_)
    if (e.id == id) return &e;
  return nullptr;
}

void RenderAssets::setCubeAtlas(Image atlas, std::vector<AtlasRect> rects, int plainFace) {
  ++revision_;
  ++cubeRevision_;
  cubeAtlas_ = std::move(atlas);
  cubeRects_ = std::move(rects);
  // Checked against cubeRects_ because `rects` has been moved from: with 4 rectangles, 3 is kept
  // and 4 becomes -1.
  plainFace_ = plainFace >= 0 && plainFace < static_cast<int>(cubeRects_.size()) ? plainFace : -1;
}

void RenderAssets::setFont(FontId id, FontAtlas atlas) {
  if (id < 0 || id >= kMaxFonts) return;
  ++revision_;
  ++fontRevision_[id];
  fonts_[id] = std::move(atlas);
}

const FontAtlas* RenderAssets::font(FontId id) const {
  if (id < 0 || id >= kMaxFonts || fonts_[id].empty()) return nullptr;
  return &fonts_[id];
}

}  // namespace eng
