// The sandbox's demo scene: a cube that counts and turns on each press, and a label above it.
#pragma once

namespace eng {
class Engine;
}

namespace sandbox {

// "DemoCube" (a box; each press-begin turns it 15 degrees and stores the count under
// "DemoPresses"), "DemoLabel" above it; the count shows in the state dump as DemoCounter.presses.
void setupDemo(eng::Engine& engine);

}  // namespace sandbox
