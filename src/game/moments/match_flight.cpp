// The copies ease together (slow start, fast arrival), swell a little and shrink to nothing with a
// burst where they meet; the burst's seed is our own so the game's random sequence is untouched.
#include "game/moments/match_flight.h"

#include <algorithm>

namespace {

float easeIn(float u) {
  return u * u * (3 - 2 * u) * (0.4f + 0.6f * u);
}

}  // namespace

void MatchFlights::launch(const eng::SceneObject& a, const eng::SceneObject& b, const eng::SceneObject& c) {
  const float now = engine().time().sceneTime;
  size_t slot = 0;
  for (size_t i = 0; i < flights_.size(); ++i) {
    if (!flights_[i].active) {
      slot = i;
      break;
    }
    if (flights_[i].start < flights_[slot].start) slot = i;
  }
  Flight& f = flights_[slot];
  f.active = true;
  f.popped = false;
  f.start = now;
  const eng::SceneObject* cubes[3] = {&a, &b, &c};
  eng::Vec3 sum{0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    f.from[k] = cubes[k]->position();
    f.turn[k] = cubes[k]->rotation();
    f.scale[k] = cubes[k]->lossyScale();
    sum = sum + f.from[k];
    if (eng::SceneObject* g = ghosts[slot * 3 + static_cast<size_t>(k)].get()) {
      g->visual = cubes[k]->visual;
      g->visual.highlight = false;
      g->setPosition(f.from[k]);
      g->setRotation(f.turn[k]);
      g->setLocalScale(f.scale[k]);
      g->setActive(true);
    }
  }
  f.to = sum * (1.0f / 3.0f);
  if (eng::SceneObject* fx = bursts[slot].get(); fx && fx->effect) fx->effect->playing = false;
  engine().markChanged();
}

void MatchFlights::onFrame() {
  eng::Engine& e = engine();
  const float now = e.time().sceneTime;
  bool any = false;
  for (size_t i = 0; i < flights_.size(); ++i) {
    Flight& f = flights_[i];
    eng::SceneObject* fx = bursts[i].get();
    if (fx && fx->effect && fx->effect->playing && now - fx->effect->startTime >= fx->effect->duration) {
      fx->effect->playing = false;
      any = true;
    }
    if (fx && fx->effect && fx->effect->playing) any = true;
    if (!f.active) continue;
    any = true;
    const float t = now - f.start;
    const float u = std::clamp(t / kFlyTime, 0.0f, 1.0f);
    const float pop = std::clamp((t - kFlyTime) / kPopTime, 0.0f, 1.0f);
    // Swell to 1.2 in the first third of the pop, then shrink away.
    const float size = t < kFlyTime ? 1.0f - 0.15f * u
                                    : (pop < 0.33f ? 0.85f + 0.35f * pop / 0.33f : 1.2f * (1 - pop) / 0.67f);
    for (int k = 0; k < 3; ++k) {
      eng::SceneObject* g = ghosts[i * 3 + static_cast<size_t>(k)].get();
      if (!g) continue;
      if (pop >= 1) {
        g->setActive(false);
        continue;
      }
      g->setPosition(f.from[k] + (f.to - f.from[k]) * easeIn(u));
      g->setLocalScale(f.scale[k] * size);
      const float flash = pop > 0 ? pop : 0;
      g->visual.tint = {1 + flash, 1 + flash, 1 + flash, 1};
    }
    if (t >= kFlyTime && !f.popped) {
      f.popped = true;
      if (fx && fx->effect) {
        fx->setPosition(f.to);
        seed_ = seed_ * 1664525u + 1013904223u;
        fx->effect->seed = seed_;
        fx->effect->startTime = now;
        fx->effect->playing = true;
      }
    }
    if (pop >= 1) f.active = false;
  }
  if (any) e.markChanged();
}

int MatchFlights::flying() const {
  int n = 0;
  for (const Flight& f : flights_) n += f.active ? 1 : 0;
  return n;
}
