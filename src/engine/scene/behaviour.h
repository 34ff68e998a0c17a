// Base of every behaviour: the callbacks the engine may call, and the helpers behaviours use.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

namespace eng {

class Engine;
class SceneObject;

// Which callbacks a behaviour class overrides; the engine calls only those.
enum Callback : uint32_t {
  kOnCreate = 1u << 0,
  kOnSceneStart = 1u << 1,
  kOnFrame = 1u << 2,
  kOnFixedStep = 1u << 3,
  kOnPressBegin = 1u << 4,
  kOnPressEnd = 1u << 5,
  kOnDestroy = 1u << 6,
  kOnScreenChange = 1u << 7,
};

class Behaviour {
 public:
  virtual ~Behaviour() = default;

  // Called once when the behaviour is attached (for a scene's set-up, after the whole scene exists).
  virtual void onCreate() {}
  // Called before the object's first frame, also for clones and behaviours added later; no other
  // callback but onCreate comes before it.
  virtual void onSceneStart() {}
  virtual void onFrame() {}
  virtual void onFixedStep() {}
  // A press began over this object (or was delivered to it).
  virtual void onPressBegin() {}
  // A press that began over this object ended, wherever it ended.
  virtual void onPressEnd() {}
  // The object or the behaviour is going away (end of frame, or scene load).
  virtual void onDestroy() {}
  // The screen's size changed since the previous frame (a turned phone, a resized window). Called
  // on started behaviours after the scene starts and before the fixed steps and presses, so the
  // frame's taps already pick the new layout and no frame is drawn with the old one.
  virtual void onScreenChange() {}

  virtual std::unique_ptr<Behaviour> cloneBehaviour() const = 0;
  virtual std::string_view className() const = 0;
  virtual uint32_t callbacks() const = 0;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;
  bool started() const { return started_; }
  bool removed() const { return removed_; }

 private:
  friend class Engine;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  bool started_ = false;
  bool created_ = false;
  bool removed_ = false;
};

// CRTP base: copies the derived class for clones and works out which callbacks it overrides.
// The derived class names itself with `static constexpr std::string_view kName = "...";`.
template <class T>
class BehaviourOf : public Behaviour {
 public:
  std::unique_ptr<Behaviour> cloneBehaviour() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
  std::string_view className() const override { return T::kName; }
  uint32_t callbacks() const override { return kMask; }

 private:
  template <class M>
  static constexpr bool own(M) {
    return !std::is_same_v<M, void (Behaviour::*)()>;
  }
  static constexpr uint32_t computeMask() {
    uint32_t m = 0;
    if (own(&T::onCreate)) m |= kOnCreate;
    if (own(&T::onSceneStart)) m |= kOnSceneStart;
    if (own(&T::onFrame)) m |= kOnFrame;
    if (own(&T::onFixedStep)) m |= kOnFixedStep;
    if (own(&T::onPressBegin)) m |= kOnPressBegin;
    if (own(&T::onPressEnd)) m |= kOnPressEnd;
    if (own(&T::onDestroy)) m |= kOnDestroy;
    if (own(&T::onScreenChange)) m |= kOnScreenChange;
    return m;
  }
  static constexpr uint32_t kMask = computeMask();
};

}  // namespace eng
