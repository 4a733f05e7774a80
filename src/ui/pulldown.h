// The pull-down menus below the menu bar with their switches and radio groups.
#pragma once
#include "state/program.h"

namespace ui {

// Shows menu m with n entries and handles keys and clicks until it closes; leaves the chosen
// entry, the input key, the entry states, the redraw request and the queued key.
void pull_down_menu(state::Program& p, int n, int m);
// The bar letter under a pointer x (click translation rule), or 0 when none.
char bar_letter(double x);
// The menu letter of Alt and a key, by the key's scan code, or 0 when it opens no menu.
char alt_menu_letter(unsigned char scan);

}  // namespace ui
