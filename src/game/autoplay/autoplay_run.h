// `cubetrio --headless --autoplay`: the bot plays the level the store names and prints one line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/headless/headless_loop.h"
#include "engine/platform/run_options.h"

namespace autoplay {

class Bot;

// Puts the bot into every frame of a loop, headless or in a window, after the riders already there:
// it plans its input before the update and looks at the outcome between the update and the drawing.
void rideAlong(Bot& bot, eng::FrameRiders& riders);

// Runs the headless loop with the bot until a result panel comes up (or its safety cap), then
// writes formatResultLine() and a newline to `out`. `hooks` are the caller's own, run before the
// bot's. The Game scene must be open (--scene Game): anything else is exit code 2 with `error` set.
// Returns runHeadless's exit code otherwise; a run stopped by --frames or a quit before the panel
// prints result=stopped.
int runHeadless(eng::Engine& engine, const eng::RunOptions& options, uint64_t seed, eng::ScriptPlayer* script,
                eng::RenderBackend* renderer, eng::FrameRiders hooks, std::string& error, std::FILE* out);

}  // namespace autoplay
