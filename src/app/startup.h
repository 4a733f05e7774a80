// Start of a run: program state, environment and command line, settings, video mode, mouse,
// the intro screen with the scenery scan and the map, then the main loop.
#pragma once
#include "state/program.h"

namespace app {

// Runs the whole start-up sequence and the main loop; every end of the run is an EndOfRun.
void start(state::Program& p);

}  // namespace app
