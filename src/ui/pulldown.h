// The pull-down menus below the menu bar with their switches and radio groups.
#pragma once
#include "state/program.h"

namespace ui {

// Shows the menu with its first entry_count entries and handles keys and clicks until it
// closes; leaves the chosen entry, the input key, the entry states, the redraw request and the
// queued key.
void pull_down_menu(state::Program& p, int entry_count, int menu);

}  // namespace ui
