// How full the side containers are: a faint socket at each of the ten places, which a resting cube
// covers, and a red pulse of the free sockets and both backdrops while two places or fewer are free.
#pragma once
#include <array>
#include <string_view>

#include "engine/scene/engine.h"

class ContainerGauge : public eng::BehaviourOf<ContainerGauge> {
 public:
  static constexpr std::string_view kName = "ContainerGauge";
  static constexpr int kWarnAtFree = 2;

  std::array<eng::Ref, 10> sockets;  // by place
  eng::Ref backdrops[2];             // "LeftSlotBackdrop", "RightSlotBackdrop"
  eng::Color socketTint{0.75f, 0.82f, 1.0f, 0.13f}, warnTint{1.0f, 0.28f, 0.22f, 0.5f};

  void onSceneStart() override;
  void onFrame() override;
  int freePlaces() const;
  bool warning() const { return warning_; }

 private:
  void place();
  float placedAspect_ = 0;
  bool warning_ = false;
  eng::Color backdropBase_[2];
};
