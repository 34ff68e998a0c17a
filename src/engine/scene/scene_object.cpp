// Transform hierarchy, behaviours and component operations of a scene object.
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"

namespace eng {

namespace {
// Only local transforms are stored; a world pose is worked out on each query by walking up the
// parents, so moving a parent moves everything below it with nothing cached to refresh. The world
// setters invert that walk, and reparenting uses both directions to hold a pose. Behaviours belong
// to their object, but the engine also lists them, so attaching and detaching must go through here
// to keep both sides in step.
float safeDiv(float a, float b) {
  return std::fabs(b) < 1e-12f ? 0.0f : a / b;
}
}  // namespace

Engine& Behaviour::engine() const {
  return object_->engine();
}

SceneObject::~SceneObject() = default;

bool SceneObject::active() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::setActive(bool a) {
  // Only a real flip marks a change, so setting the same value again does not force a redraw.
  if (active_ != a) engine_->markChanged();
  active_ = a;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (SceneObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // Under its own descendant the object would be its own ancestor: every world query would recurse
  // for ever.
  for (const SceneObject* a = parent; a; a = a->parent_)
    if (a == this) return;
  // The world pose must be read before the links change, because these getters go through parent_.
  Vec3 wp = position(), ws = lossyScale();
  Quat wr = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    // World scale 2 under a parent of scale 4 becomes local 0.5; an axis the parent flattens to 0
    // becomes 0 instead of infinity.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
}

Vec3 SceneObject::position() const {
  if (!parent_) return localPos_;
  // Scale, then turn, then shift: local x 3 under an unrotated parent at x 10 with scale 2 lands
  // at 16.
  return parent_->position() + rotate(parent_->rotation(), mul(parent_->lossyScale(), localPos_));
}

Quat SceneObject::rotation() const {
  if (!parent_) return localRot_;
  return parent_->rotation() * localRot_;
}

Vec3 SceneObject::lossyScale() const {
  if (!parent_) return localScale_;
  return mul(parent_->lossyScale(), localScale_);
}

void SceneObject::setPosition(Vec3 p) {
  if (!parent_) {
    localPos_ = p;
    return;
  }
  // The same steps undone in reverse, (16 - 10) / 2 = 3. The conjugate is the inverse only while
  // rotations have unit length.
  Vec3 l = rotate(conjugate(parent_->rotation()), p - parent_->position());
  Vec3 s = parent_->lossyScale();
  localPos_ = {safeDiv(l.x, s.x), safeDiv(l.y, s.y), safeDiv(l.z, s.z)};
}

void SceneObject::setRotation(Quat q) {
  localRot_ = parent_ ? normalize(conjugate(parent_->rotation()) * q) : q;
}

void SceneObject::translateLocal(Vec3 d) {
  setPosition(position() + rotate(rotation(), d));
}

Mat4 SceneObject::worldMatrix() const {
  return trs(position(), rotation(), lossyScale());
}

Behaviour& SceneObject::attach(std::unique_ptr<Behaviour> b) {
  Behaviour& ref = *b;
  ref.object_ = this;
  ref.started_ = false;
  ref.created_ = false;
  ref.removed_ = false;
  behaviours_.push_back(std::move(b));
  engine_->registerBehaviour(ref);
  return ref;
}

void SceneObject::detach(Behaviour& b) {
  if (b.removed_) return;
  if (b.created_ && (b.callbacks() & kOnDestroy)) b.onDestroy();
  b.removed_ = true;
  engine_->services().routines().stopOwnedBy(&b);
  for (auto& p : behaviours_)
    if (p.get() == &b) {
      // Moved rather than freed, since a behaviour may detach itself from its own callback and the
      // engine's lists still point to it.
      engine_->graveyard_.push_back(std::move(p));
      break;
    }
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  engine_->listsDirty_ = true;
}

void SceneObject::copyDataFrom(const SceneObject& o) {
  active_ = o.active_;
  visible_ = o.visible_;
  layer_ = o.layer_;
  localPos_ = o.localPos_;
  localRot_ = o.localRot_;
  localScale_ = o.localScale_;
  collider = o.collider;
  camera = o.camera;
  visual = o.visual;
  label = o.label;
  audio = o.audio;
  // A voice belongs to one object; a copy sharing it could stop the original's sound.
  if (audio) audio->voice = -1;
  effect = o.effect;
  if (effect) effect->playing = false;
}

void SceneObject::playAudio() {
  if (!audio) return;
  auto& back = engine_->audio();
  // The old voice is stopped before its number is overwritten, or nothing here could stop it
  // later.
  if (audio->voice >= 0) back.stop(audio->voice);
  audio->voice = back.play(audio->clip, audio->loop, audio->volume);
}

void SceneObject::stopAudio() {
  if (!audio || audio->voice < 0) return;
  engine_->audio().stop(audio->voice);
  audio->voice = -1;
}

bool SceneObject::audioPlaying() const {
  return audio && audio->voice >= 0 && engine_->audio().playing(audio->voice);
}

void SceneObject::playEffect() {
  if (!effect) return;
  effect->playing = true;
  effect->startTime = engine_->time().sceneTime;
  effect->seed = static_cast<uint32_t>(engine_->random().next());
  engine_->effects_.push_back(Ref(this));
  engine_->markChanged();
}

}  // namespace eng
