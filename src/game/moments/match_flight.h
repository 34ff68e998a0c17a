// The visual moment of a match: copies of the three matched cubes fly together and pop, while the
// cubes themselves are already gone for the rules.
#pragma once
#include <array>
#include <string_view>

#include "engine/scene/engine.h"

class MatchFlights : public eng::BehaviourOf<MatchFlights> {
 public:
  static constexpr std::string_view kName = "MatchFlights";
  static constexpr int kFlights = 4;  // matches still in the air at once; the oldest gives way
  static constexpr float kFlyTime = 0.2f, kPopTime = 0.14f;

  // The pooled copies ("MatchGhost", three per flight) and one burst per flight, made by the scene
  // set-up, inactive until a match needs them.
  std::array<eng::Ref, kFlights * 3> ghosts;
  std::array<eng::Ref, kFlights> bursts;

  // Copies the look and the world pose of the three cubes; allocates nothing.
  void launch(const eng::SceneObject& a, const eng::SceneObject& b, const eng::SceneObject& c);
  void onFrame() override;
  // How many flights are in the air (tests, the state dump).
  int flying() const;

 private:
  struct Flight {
    bool active = false;
    float start = 0;
    eng::Vec3 from[3], to;
    eng::Quat turn[3];
    eng::Vec3 scale[3];
    bool popped = false;
  };
  std::array<Flight, kFlights> flights_{};
  uint32_t seed_ = 0x9e3779b9u;
};
