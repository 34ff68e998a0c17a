// One cube that turns when tapped and one label: the engine end to end without the game.
#include "demo_scene.h"

#include "engine/scene/engine.h"

namespace {

// Counts presses on its object and turns it a little each time.
class DemoCounter : public eng::BehaviourOf<DemoCounter> {
 public:
  static constexpr std::string_view kName = "DemoCounter";
  static inline int presses = 0;
  void onPressBegin() override {
    ++presses;
    object().setRotation(eng::euler(0, 15.0f * presses, 0));
    engine().store().setInt("DemoPresses", presses);
  }
};

}  // namespace

namespace sandbox {

void setupDemo(eng::Engine& e) {
  e.create(eng::kMainCameraName).at(0, 0, 3).turned(0, 180, 0).camera = eng::Camera{};
  auto& cube = e.create("DemoCube").at(0, 0, -10).box();
  cube.visual.kind = eng::VisualKind::Cube;
  cube.visual.image = 0;
  cube.add<DemoCounter>();
  auto& label = e.create("DemoLabel").at(0, 3, -10).scaled(-0.5f, 0.5f, 0.5f);
  label.label = eng::TextLabel{"Tap the cube"};
  e.registerStatic("DemoCounter.presses", [] { return std::to_string(DemoCounter::presses); });
}

}  // namespace sandbox
