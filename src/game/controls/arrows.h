// The four arrow buttons: each steps one shared rotation index when a press begins on it.
#pragma once
#include "engine/scene/engine.h"

// The step rules, shared by the arrows and the swipe; values out of range stay as they are.
namespace arrow_steps {
int left(int horRot);
int right(int horRot);
int up(int vertRot);
int down(int vertRot);
bool playing();  // arrows and swipes act only during play
}  // namespace arrow_steps

class LeftArrow : public eng::BehaviourOf<LeftArrow> {
 public:
  static constexpr std::string_view kName = "LeftArrow";
  void onPressBegin() override;
};

class RightArrow : public eng::BehaviourOf<RightArrow> {
 public:
  static constexpr std::string_view kName = "RightArrow";
  void onPressBegin() override;
};

class UpArrow : public eng::BehaviourOf<UpArrow> {
 public:
  static constexpr std::string_view kName = "UpArrow";
  void onPressBegin() override;
};

class DownArrow : public eng::BehaviourOf<DownArrow> {
 public:
  static constexpr std::string_view kName = "DownArrow";
  void onPressBegin() override;
};
