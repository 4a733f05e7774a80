// [P]LANE of the [M]ODE menu: the full-screen list of the aircraft files of the scenery
// directory, the outline of one ([S]HOW), and the choice of the mode file's aircraft.
#pragma once
#include "state/program.h"

namespace mode {

// Changes only the aircraft file name of the mode record, and only on [U]SE or Enter; asks for
// a full redraw at the end. Errors of the aircraft files are its own: a file that cannot be
// read ends the list there, or shows no outline.
void select_aircraft(state::Program& p);

}  // namespace mode
