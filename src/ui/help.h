// The help viewer: one section of the help file over the map area.
#pragma once
#include "app/program_state.h"

namespace ui {

// Section 0 is the general help (99); menus show their own number.
void show_help(app::Program& p, int section);

}  // namespace ui
