// The one music object: it survives every scene load from the moment it is created.
#pragma once
#include "engine/scene/engine.h"

class Soundtrack : public eng::BehaviourOf<Soundtrack> {
 public:
  static constexpr std::string_view kName = "Soundtrack";
  void onCreate() override { object().keepOnSceneLoad(); }
};
