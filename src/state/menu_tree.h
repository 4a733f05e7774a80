// The fixed tree of menus: every label, hot key and initial state, as data.
#pragma once
#include "state/program.h"

namespace state {

// Fill the menu tables with their labels and initial entry states.
void build_menu_tables(Program& p);
// The hot key of a label: the character after the first "[", else its first character.
char hot_key(const std::string& label);
// The number of entries of a menu (position of ".." minus 1).
int entry_count(const Program& p, int menu);

}  // namespace state
