// The pictures and glyph atlases a renderer draws from; the game fills it once at start-up.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/image.h"
#include "engine/scene/components.h"

namespace eng {

// A rectangle of an atlas: (u0, v0) its top-left corner, (u1, v1) its bottom-right; v grows with
// the picture's rows.
struct AtlasRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Contract: the registry is changed only between frames, on the thread that draws (a part that
// takes long, such as a glyph atlas, is made elsewhere and handed in with a setter). A renderer
// uploads each part once, and again only when that part's revision moves. Every setter may replace
// an earlier entry of the same id. The null renderer never reads it.
class RenderAssets {
 public:
  struct ImageEntry {
    int id = -1;
    Image image;          // straight alpha
    int sliceBorder = 0;  // pixels; > 0: nine-sliced, the border keeps its shape when stretched
  };

  // A picture quads (Visual::image), particle sprites (ParticleEffect::image) and camera
  // backgrounds (Camera::background) name by id (>= 0). An empty picture removes the id.
  void setImage(int id, Image image, int sliceBorder = 0);
  const ImageEntry* image(int id) const;
  const std::vector<ImageEntry>& images() const { return images_; }

  // The pictures cubes show: one atlas, rects[i] the picture of index i (Visual::image of a cube).
  // plainFace is the index of a face with no symbol, drawn tinted for cubes whose image is -1 or
  // out of range; -1 draws those cubes in their plain tint.
  void setCubeAtlas(Image atlas, std::vector<AtlasRect> rects, int plainFace = -1);
  const Image& cubeAtlas() const { return cubeAtlas_; }
  const std::vector<AtlasRect>& cubeRects() const { return cubeRects_; }
  int plainFace() const { return plainFace_; }

  // The glyph atlas of a font (TextLabel::font), ids 0 and up; a label whose font has no atlas is
  // not drawn.
  void setFont(FontId id, FontAtlas atlas);
  const FontAtlas* font(FontId id) const;
  static constexpr int kMaxFonts = 3;

  // Frees the CPU copy of every picture, the cube atlas and the glyph fields once a renderer has
  // uploaded them (the GL keeps its own); rects and glyph metrics stay, so labels still lay out.
  // Revisions do not move. Call it only when no part will be set again: a sprite atlas packed
  // anew after it lacks the released pictures and fields.
  void releasePixels();

  // Move on every change of everything / of one part.
  uint64_t revision() const { return revision_; }
  uint64_t imagesRevision() const { return imagesRevision_; }
  uint64_t cubeRevision() const { return cubeRevision_; }
  uint64_t fontRevision(FontId id) const { return id >= 0 && id < kMaxFonts ? fontRevision_[id] : 0; }

 private:
  std::vector<ImageEntry> images_;
  Image cubeAtlas_;
  std::vector<AtlasRect> cubeRects_;
  int plainFace_ = -1;
  FontAtlas fonts_[kMaxFonts];
  uint64_t revision_ = 1, imagesRevision_ = 1, cubeRevision_ = 1;
  uint64_t fontRevision_[kMaxFonts] = {1, 1, 1};
};

}  // namespace eng
