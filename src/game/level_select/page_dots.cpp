// Follows the shared current page; a page outside the dots' range lights none of them.
#include "game/level_select/page_dots.h"

void PageDots::show() {
  shown_ = LevelSelectLoop::curPage;
  for (size_t i = 0; i < dots.size(); ++i) {
    eng::SceneObject* d = dots[i];
    if (!d) continue;
    const bool on = static_cast<int>(i) == shown_;
    d->visual.tint = on ? lit : dim;
    const float s = on ? litSize : dimSize;
    d->visual.size = {s, s};
    d->visual.cornerRadius = 0.5f * s;
  }
  engine().markChanged();
}
