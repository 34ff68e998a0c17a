// Weak references resolve through the engine's slot table and its generation counters.
#include "engine/scene/ref.h"

#include "engine/scene/engine.h"

namespace eng {

Ref::Ref(SceneObject* o) {
  if (!o) return;
  engine_ = &o->engine();
  slot_ = o->slot_;
  generation_ = engine_->generationOf(slot_);
}

SceneObject* Ref::get() const {
  return engine_ ? engine_->resolve(slot_, generation_) : nullptr;
}

}  // namespace eng
