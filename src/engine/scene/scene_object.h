// A scene object: name, active flag, transform hierarchy, components and behaviours.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/components.h"

namespace eng {

class Engine;

// Layers that picking skips unless asked for them explicitly.
constexpr int kIgnorePickingLayer = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultPickMask = ~(1u << kIgnorePickingLayer);

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void setName(std::string_view n) { name_ = n; }
  Engine& engine() const { return *engine_; }
  uint32_t id() const { return id_; }

  // Whether the object and every ancestor are active.
  bool active() const;
  void setActive(bool a);
  // Renderer visibility: whether the object's visual or label is drawn (picking is unaffected).
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }
  // True once destroy() was asked for; the object stays until the end of the frame.
  bool destroying() const { return destroying_; }
  void keepOnSceneLoad() { keepOnLoad_ = true; }
  bool keptOnSceneLoad() const { return keepOnLoad_; }

  // Hierarchy: children in order of attachment (destroyed ones stay until the end of the frame).
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int i) const { return children_[static_cast<size_t>(i)]; }
  SceneObject* findChild(std::string_view name) const;
  // Reparents; with keepWorld the world pose stays where it is. Refused under the object itself or
  // one of its descendants.
  void setParent(SceneObject* parent, bool keepWorld = true);

  // Local transform (relative to the parent).
  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) { localPos_ = p; }
  void setLocalRotation(Quat q) { localRot_ = q; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  // World transform through the parent chain.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEuler(Vec3 degrees) { setRotation(euler(degrees)); }
  // Moves along the object's own axes (rotation only, not scale).
  void translateLocal(Vec3 d);
  Vec3 forward() const { return rotate(rotation(), {0, 0, 1}); }
  Vec3 right() const { return rotate(rotation(), {1, 0, 0}); }
  Vec3 up() const { return rotate(rotation(), {0, 1, 0}); }
  // Local-to-world matrix.
  Mat4 worldMatrix() const;

  // Components (value data, copied by clone).
  std::optional<BoxCollider> collider;
  std::optional<Camera> camera;
  Visual visual;
  std::optional<TextLabel> label;
  std::optional<AudioSource> audio;
  std::optional<ParticleEffect> effect;

  // Sound and effect operations (through the engine's back ends).
  void playAudio();
  void stopAudio();
  bool audioPlaying() const;
  void playEffect();

  // Behaviours.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto b = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *b;
    attach(std::move(b));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& b : behaviours_)
      if (!b->removed_)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  // Removes the first behaviour of type T; it gets no further callbacks and is freed after the frame.
  template <class T>
  bool remove() {
    for (auto& b : behaviours_)
      if (!b->removed_ && dynamic_cast<T*>(b.get())) {
        detach(*b);
        return true;
      }
    return false;
  }
  Behaviour& attach(std::unique_ptr<Behaviour> b);
  void detach(Behaviour& b);
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  // Fluent set-up helpers for scene layouts.
  SceneObject& at(float x, float y, float z) {
    localPos_ = {x, y, z};
    return *this;
  }
  SceneObject& turned(float ex, float ey, float ez) {
    localRot_ = euler(ex, ey, ez);
    return *this;
  }
  SceneObject& scaled(float x, float y, float z) {
    localScale_ = {x, y, z};
    return *this;
  }
  SceneObject& scaled(float s) {
    localScale_ = {s, s, s};
    return *this;
  }
  SceneObject& box(Vec3 size = {1, 1, 1}, Vec3 center = {0, 0, 0}) {
    collider = BoxCollider{center, size, true};
    return *this;
  }
  SceneObject& onLayer(int l) {
    layer_ = l;
    return *this;
  }

 private:
  friend class Engine;
  friend class Ref;
  SceneObject(Engine* e, uint32_t id, std::string_view name) : name_(name), engine_(e), id_(id) {}
  void copyDataFrom(const SceneObject& o);

  std::string name_;
  Engine* engine_;
  uint32_t id_;
  uint32_t slot_ = 0;
  size_t orderIndex_ = 0;
  bool active_ = true;
  bool visible_ = true;
  bool destroying_ = false;
  bool keepOnLoad_ = false;
  int layer_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 localPos_{};
  Quat localRot_{};
  Vec3 localScale_{1, 1, 1};
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace eng
