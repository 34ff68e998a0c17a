// The level-select buttons: nine slot buttons, the two page buttons and the start button.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

// Press-begin on slot K selects the level it shows on the current page, when that level is open.
template <int K, class Self>
class SelectSlotOf : public eng::BehaviourOf<Self> {
  static_assert(K >= 1 && K <= 9);

 public:
  static constexpr int kSlot = K;
  void onPressBegin() override;
};

class SelectSlot1 : public SelectSlotOf<1, SelectSlot1> {
 public:
  static constexpr std::string_view kName = "SelectSlot1";
};
class SelectSlot2 : public SelectSlotOf<2, SelectSlot2> {
 public:
  static constexpr std::string_view kName = "SelectSlot2";
};
class SelectSlot3 : public SelectSlotOf<3, SelectSlot3> {
 public:
  static constexpr std::string_view kName = "SelectSlot3";
};
class SelectSlot4 : public SelectSlotOf<4, SelectSlot4> {
 public:
  static constexpr std::string_view kName = "SelectSlot4";
};
class SelectSlot5 : public SelectSlotOf<5, SelectSlot5> {
 public:
  static constexpr std::string_view kName = "SelectSlot5";
};
class SelectSlot6 : public SelectSlotOf<6, SelectSlot6> {
 public:
  static constexpr std::string_view kName = "SelectSlot6";
};
class SelectSlot7 : public SelectSlotOf<7, SelectSlot7> {
 public:
  static constexpr std::string_view kName = "SelectSlot7";
};
class SelectSlot8 : public SelectSlotOf<8, SelectSlot8> {
 public:
  static constexpr std::string_view kName = "SelectSlot8";
};
class SelectSlot9 : public SelectSlotOf<9, SelectSlot9> {
 public:
  static constexpr std::string_view kName = "SelectSlot9";
};

// Attaches the slot button class of slot k (1..9) to `slot`.
void addSelectSlot(eng::SceneObject& slot, int k);

// Press-end: on pages 0..3, clears the thumbnails and steps to the next page.
class NextPage : public eng::BehaviourOf<NextPage> {
 public:
  static constexpr std::string_view kName = "NextPage";
  void onPressEnd() override;
};

// Press-end: on pages 1..4, clears the thumbnails and steps to the previous page.
class PreviousPage : public eng::BehaviourOf<PreviousPage> {
 public:
  static constexpr std::string_view kName = "PreviousPage";
  void onPressEnd() override;
};

// Press-begin: saves "SelectedLevel" and hands over to the Game scene, without clearing this scene.
class StartGame : public eng::BehaviourOf<StartGame> {
 public:
  static constexpr std::string_view kName = "StartGame";
  void onPressBegin() override;
};
