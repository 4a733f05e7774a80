// The simulator's mode file in the run: read once at start-up, the items of the [M]ODE menu
// that change it in memory, and [S]AVE, which writes it with the aircraft at the view centre.
#pragma once
#include "state/program.h"

namespace mode {

// Start-up, with the scenery directory current: the mode file name gets its ".MOD"; a file of
// that name sets the mode record, the menu entries and the view centre.
void load_mode_file(state::Program& p);
// Start-up, once the background map is loaded: from here on the heading is the one shown. A
// variation that is no number leaves it uncorrected.
void correct_heading(state::Program& p);
// The five display lines of the [M]ODE menu from the mode record.
void refresh_mode_lines(state::Program& p);

// [A]LTITUDE, H[E]ADING, [T]HROTTLE and [N]AME of the [M]ODE menu.
void altitude_input(state::Program& p);
void heading_input(state::Program& p);
void throttle_input(state::Program& p);
void name_input(state::Program& p);
// [S]AVE: the mode file, the scenery order and "cf.fs4"; a file that cannot be written is
// reported in the message box and left as it was.
void save_mode_file(state::Program& p);

}  // namespace mode
