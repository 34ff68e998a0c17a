// The landscape values are recorded lazily, at the first apply, so a set-up may fill a place's
// fields in any order after asking for it; both layouts are then exact copies of their tables.
#include "game/scenes/orientation_layout.h"

#include <algorithm>
#include <cmath>

#include "game/controls/screen_anchor.h"

OrientationLayout::Place& OrientationLayout::portrait(eng::SceneObject& o) {
  for (Entry& en : entries_)
    if (en.object.get() == &o) return en.portrait;
  entries_.push_back({eng::Ref(&o), {}, {}});
  return entries_.back().portrait;
}

OrientationLayout::Place& OrientationLayout::portrait(std::string_view name) {
  eng::SceneObject* o = engine().find(name);
  if (o) return portrait(*o);
  nowhere_ = {};
  return nowhere_;
}

void OrientationLayout::fitCamera(eng::SceneObject& camera, eng::Vec2 content, float distance) {
  camera_ = eng::Ref(&camera);
  content_ = content;
  distance_ = distance;
  if (camera.camera) landscapeFov_ = camera.camera->fovY;
}

void OrientationLayout::fitToWidth(eng::SceneObject& o, float width, float distance, float fill) {
  fits_.push_back({eng::Ref(&o), width, distance, fill, o.localScale()});
}

float OrientationLayout::viewWidth(const eng::Engine& e, float distance) {
  const eng::SceneObject* cam = e.mainCamera();
  if (!cam || !cam->camera) return 0;
  return 2 * distance * std::tan(cam->camera->fovY * eng::kDegToRad * 0.5f) * e.screen().aspect();
}

float OrientationLayout::fittingFovY(eng::Vec2 content, float distance, float aspect) {
  const float half = std::max(content.y * 0.5f, content.x * 0.5f / std::max(aspect, 0.1f));
  return 2.0f * std::atan(half / distance) / eng::kDegToRad;
}

OrientationLayout::Place OrientationLayout::read(const eng::SceneObject& o, const Place& like) {
  Place p;
  const eng::Vec3 at = o.localPosition();
  if (like.xy) p.xy = eng::Vec2{at.x, at.y};
  if (like.z) p.z = at.z;
  if (like.scale) p.scale = o.localScale();
  if (like.size) p.size = o.visual.size;
  if (like.box && o.collider) p.box = eng::Vec2{o.collider->size.x, o.collider->size.y};
  if (const ScreenAnchor* a = o.get<ScreenAnchor>()) {
    if (like.anchor) p.anchor = a->anchor;
    if (like.offset) p.offset = a->offset;
  }
  if (like.wrap && o.label) p.wrap = o.label->wrapWidth * std::fabs(o.localScale().x);
  if (like.corner) p.corner = o.visual.cornerRadius;
  return p;
}

void OrientationLayout::put(eng::SceneObject& o, const Place& p) {
  if (p.xy || p.z) {
    eng::Vec3 at = o.localPosition();
    if (p.xy) at.x = p.xy->x, at.y = p.xy->y;
    if (p.z) at.z = *p.z;
    o.setLocalPosition(at);
  }
  if (p.scale) o.setLocalScale(*p.scale);
  if (p.size) {
    o.visual.size = *p.size;
    if (o.collider) o.collider->size.x = p.size->x, o.collider->size.y = p.size->y;
  }
  if (p.box && o.collider) o.collider->size.x = p.box->x, o.collider->size.y = p.box->y;
  if (ScreenAnchor* a = o.get<ScreenAnchor>()) {
    if (p.anchor) a->anchor = *p.anchor;
    if (p.offset) a->offset = *p.offset;
  }
  if (p.wrap && o.label) {
    const float sx = std::fabs(o.localScale().x);
    o.label->wrapWidth = sx > 0 ? *p.wrap / sx : 0;
  }
  if (p.corner) o.visual.cornerRadius = *p.corner;
}

void OrientationLayout::apply(eng::Engine& e) {
  if (!recorded_) {
    for (Entry& en : entries_)
      if (eng::SceneObject* o = en.object.get()) en.landscape = read(*o, en.portrait);
    recorded_ = true;
  }
  const bool portrait = e.screen().portrait();
  for (Entry& en : entries_)
    if (eng::SceneObject* o = en.object.get()) put(*o, portrait ? en.portrait : en.landscape);
  if (eng::SceneObject* cam = camera_.get(); cam && cam->camera)
    cam->camera->fovY = portrait ? fittingFovY(content_, distance_, e.screen().aspect()) : landscapeFov_;
  for (const Fit& f : fits_)
    if (eng::SceneObject* o = f.object.get()) {
      const float s = portrait ? std::min(1.0f, f.fill * viewWidth(e, f.distance) / f.width) : 1.0f;
      o->setLocalScale({f.landscape.x * s, f.landscape.y * s, f.landscape.z});
    }
  for (auto& turn : onTurn) turn(e, portrait);
  // Anchored objects follow the camera that was just set.
  e.forEachObject([](eng::SceneObject& o) {
    if (ScreenAnchor* a = o.get<ScreenAnchor>()) a->place();
  });
  e.markChanged();
}
