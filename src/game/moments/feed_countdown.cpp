// Reads the feed clock as Slot keeps it; while the game is paused the clock holds an elapsed time
// instead of a scene time, so the figure simply stays as it was.
#include "game/moments/feed_countdown.h"

#include <cmath>

#include "game/gameplay/game_loop.h"
#include "game/gameplay/slot.h"
#include "game/states.h"

void FeedCountdown::onSceneStart() {
  eng::SceneObject& o = object();
  if (!o.label) o.label = eng::TextLabel{};
  o.label->text.reserve(8);
  o.label->color = calm;
  shown_ = -1;
}

void FeedCountdown::onFrame() {
  if (GameLoop::gameState != kGameplay) return;
  const float left = Slot::slotPrevTime + Slot::feedInterval() - engine().time().sceneTime;
  const int seconds = std::max(0, static_cast<int>(std::ceil(left)));
  if (seconds == shown_) return;
  shown_ = seconds;
  eng::TextLabel& l = *object().label;
  // At most two digits: the longest interval is under eight seconds.
  l.text.clear();
  if (seconds >= 10) l.text.push_back(static_cast<char>('0' + seconds / 10 % 10));
  l.text.push_back(static_cast<char>('0' + seconds % 10));
  l.color = seconds <= 1 ? urgent : calm;
  engine().markChanged();
}
