// The exit: the text screen's farewell, the settings saved when the user asked for it, and the
// end of the run.
#pragma once
#include "state/program.h"

namespace app {

// End the run; saves the settings when the input key is "U" or "u". Never returns.
[[noreturn]] void exit_run(state::Program& p);

}  // namespace app
