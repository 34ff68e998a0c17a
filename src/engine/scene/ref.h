// A weak reference to a scene object that reads as empty once the object is gone.
#pragma once
#include <cstdint>

namespace eng {

class Engine;
class SceneObject;

class Ref {
 public:
  Ref() = default;
  Ref(SceneObject* o);  // NOLINT: references are made from objects everywhere
  SceneObject* get() const;
  SceneObject* operator->() const { return get(); }
  SceneObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const SceneObject* o) const { return get() == o; }
  void reset() { engine_ = nullptr; }

 private:
  Engine* engine_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eng
