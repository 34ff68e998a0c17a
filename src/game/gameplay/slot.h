// The two side containers: ten places fed on a timer, and their shared static state.
#pragma once
#include <array>
#include <string>

#include "engine/scene/engine.h"
#include "game/gameplay/cube_templates.h"

class Slot : public eng::BehaviourOf<Slot> {
 public:
  static constexpr std::string_view kName = "Slot";
  static constexpr int kPlaces = 10;

  static inline std::array<eng::Ref, 10> slots{};
  static inline float slotPrevTime = 0;
  static inline eng::Ref m20;

  eng::Ref leftSlot, rightSlot, mainObject;

  void onSceneStart() override;
  // A screen turned between landscape and portrait re-places the holders and the held cubes.
  void onScreenChange() override;
  // Feed when due, then slide the fed cubes to their rest lines; only in "GAMEPLAY".
  void onFrame() override;

  // The first empty place 0..9, or 10 when all are taken. A place whose cube was removed this
  // frame is still taken until the frame ends.
  int findEmptySlot() const;
  // Whether `cube` is the very object held by one of the ten places.
  static bool isCubeInTheSlot(const eng::SceneObject* cube);
  // The template path of the next container cube: the tile type of a random stack cube other than
  // the last child. Empty when not in "GAMEPLAY" or when the stack has no cube.
  std::string nextCubeInSlot();
  // Removes every container cube, charging 20 points (with an "M20" effect) for each while the
  // score is at least 20.
  static void ClearSlots();

  // Feed interval in seconds for the current level and difficulty, in 32-bit float.
  static float feedInterval();
  // The view's aspect ratio relative to 4:3, which scales the containers' x.
  float aspectFactor() const;

 private:
  void placeHolders();

  CubeTemplates templates_;
  float holderY_[2] = {0, 0};
  bool rows_ = false;
};
