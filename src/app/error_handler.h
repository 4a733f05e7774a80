// The error handler in force for the whole run: refused operations absorbed while the allowance
// lasts, overflows sent back to the previous zoom factor, everything else the final screen.
// Also the command interpreter of the [E]XIT/SAVE menu.
#pragma once
#include "state/program.h"

namespace app {

// Hook the handler into the graphics surface and unscramble the attribution lines.
void install_error_handler(state::Program& p);
// A refused operation: true when absorbed (the operation then does nothing).
bool absorb_refused(state::Program& p);
// An overflow: back to the previous zoom factor, the graphics mode again, a redraw.
void recover_overflow(state::Program& p);
// The final error screen with the coded number; ends the run with status 1.
[[noreturn]] void fatal_error(state::Program& p, int code);
// "SHE[L]L": the user's command interpreter, then the whole screen anew.
void shell(state::Program& p);

}  // namespace app
