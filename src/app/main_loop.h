// The main loop: full rebuild, loop top, idle wait and the dispatch of keys and clicks.
#pragma once
#include "state/program.h"

namespace app {

// Rebuild the whole screen (header bar, title, menu bar); a dispatch that runs it leaves for the
// loop top at once.
void full_rebuild(state::Program& p);
// One pass of drawing what is requested: status line, background map, map frame, menu bar and
// aim cross; clears both requests.
void loop_top(state::Program& p);
// Run the loop until the run ends (every end is an EndOfRun).
[[noreturn]] void run_main_loop(state::Program& p);

}  // namespace app
