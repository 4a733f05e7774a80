// The menu bar of the header bar: the bar labels and the view-mode status fields.
#pragma once
#include "state/program.h"

namespace ui {

// Only while H[E]ADER is on: the bar labels in colour 0, the status fields in 14 for the
// active view mode and 0 otherwise ("  WIN" only while the mouse switch is on).
void draw_menu_bar(state::Program& p);

}  // namespace ui
