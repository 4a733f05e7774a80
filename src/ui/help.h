// The help viewer: one section of the help file over the map area.
#pragma once
#include "state/program.h"

namespace ui {

// Section 0 is the general help (99); menus show their own number.
void show_help(state::Program& p, int section);

}  // namespace ui
