// The frame loop without a window: a fixed clock, scripted input, the riders' input and checks.
#pragma once
#include <string>

#include "engine/platform/frame_loop.h"
#include "engine/platform/run_options.h"

namespace eng {

class Engine;
class ScriptPlayer;
class RenderBackend;

// Runs FrameLoop frames of --dt (1/60 s by default) until --frames, the end of the script (plus one
// frame for its last release; longer while riders.keepRunning says so), or quit. Every frame is
// drawn. Returns the process exit code; error holds a one-line message for a non-zero code.
int runHeadless(Engine& engine, const RunOptions& options, ScriptPlayer* script, RenderBackend* renderer,
                const FrameRiders& riders, std::string& error);

}  // namespace eng
