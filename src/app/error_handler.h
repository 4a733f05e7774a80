// The error handler in force for the whole run: refused operations absorbed while the allowance
// lasts, overflows sent back to the previous zoom factor, everything else the final screen.
// Also the command interpreter of the [E]XIT/SAVE menu.
#pragma once
#include "app/program_state.h"

namespace app {

// Hook the handler into the graphics surface and unscramble the attribution lines.
void install_error_handler(Program& p);
// A refused operation: true when absorbed (the operation then does nothing).
bool absorb_refused(Program& p);
// An overflow: back to the previous zoom factor, the graphics mode again, a redraw.
void recover_overflow(Program& p);
// The final error screen with the coded number; ends the run with status 1.
[[noreturn]] void fatal_error(Program& p, int code);
// "SHE[L]L": the user's command interpreter, then the whole screen anew.
void shell(Program& p);

}  // namespace app
