// The dispatch of one input: click translation, then the key and menu dispatch.
#pragma once
#include "state/program.h"

namespace app {

enum class Station { loop_top, idle_wait, dispatch };

// Wait for a key or a click (and, while online, tend the serial link); returns the dispatch, or
// the loop top when the map has to follow the remote aircraft.
Station idle_wait(state::Program& p);
// Dispatch the input key; returns where the loop goes next.
Station dispatch(state::Program& p);
// "[F]ILENAME" of the [O]UTPUT menu.
void output_file_name_input(state::Program& p);

}  // namespace app
