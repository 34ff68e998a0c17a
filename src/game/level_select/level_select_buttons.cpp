// The level-select buttons change only LevelSelectLoop's statics and the store; the loop redraws.
#include "game/level_select/level_select_buttons.h"

#include "game/gameplay/saved_keys.h"
#include "game/level_select/level_select_loop.h"
#include "game/startup/scene_flow.h"

template <int K, class Self>
void SelectSlotOf<K, Self>::onPressBegin() {
  const int level = LevelSelectLoop::curPage * level_select::kSlotCount + (K - 1);
  if (LevelSelectLoop::unlockedLevel >= level) LevelSelectLoop::selectedLevel = level;
}

template class SelectSlotOf<1, SelectSlot1>;
template class SelectSlotOf<2, SelectSlot2>;
template class SelectSlotOf<3, SelectSlot3>;
template class SelectSlotOf<4, SelectSlot4>;
template class SelectSlotOf<5, SelectSlot5>;
template class SelectSlotOf<6, SelectSlot6>;
template class SelectSlotOf<7, SelectSlot7>;
template class SelectSlotOf<8, SelectSlot8>;
template class SelectSlotOf<9, SelectSlot9>;

void addSelectSlot(eng::SceneObject& slot, int k) {
  switch (k) {
    case 1:
      slot.add<SelectSlot1>();
      break;
    case 2:
      slot.add<SelectSlot2>();
      break;
    case 3:
      slot.add<SelectSlot3>();
      break;
    case 4:
      slot.add<SelectSlot4>();
      break;
    case 5:
      slot.add<SelectSlot5>();
      break;
    case 6:
      slot.add<SelectSlot6>();
      break;
    case 7:
      slot.add<SelectSlot7>();
      break;
    case 8:
      slot.add<SelectSlot8>();
      break;
    case 9:
      slot.add<SelectSlot9>();
      break;
    default:
      break;
  }
}

void NextPage::onPressEnd() {
  if (LevelSelectLoop::curPage <= level_select::kPageCount - 2) {
    LevelSelectLoop::clearPage();
    ++LevelSelectLoop::curPage;
  }
}

void PreviousPage::onPressEnd() {
  if (LevelSelectLoop::curPage >= 1) {
    LevelSelectLoop::clearPage();
    --LevelSelectLoop::curPage;
  }
}

void StartGame::onPressBegin() {
  engine().store().setInt(kKeySelectedLevel, LevelSelectLoop::selectedLevel);
  handOver(engine(), scene_names::kGame);
}
