// The more-games button's pulse between scale 1.9 and 2.0, and its link to the developer page.
#include "game/monetization/pulse_more_games.h"

#include "game/monetization/store_links.h"

void PulseMoreGames::onFrame() {
  const eng::Vec3 s = object().localScale();
  if (s.x <= kLeast) pulse = 0.5f;
  if (s.x >= kMost) pulse = -0.5f;
  const float d = engine().time().frameTime * pulse;
  object().setLocalScale({s.x + d, s.y + d, 0});
}

void PulseMoreGames::onPressEnd() {
  engine().services().openLink(developerPageLink());
}
