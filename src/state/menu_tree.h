// The fixed tree of menus: every label, hot key and initial state, as data.
#pragma once
#include "state/program.h"

namespace state {

// The entries that code tests, by menu: their numbers in the tables that build_menu_tables fills.
namespace display {
constexpr int scenery = 1, filename = 2, mode = 3, label = 4, detail = 5, ndb = 6, vor = 7, ils = 8,
              com = 9, runway = 10, scn_data = 11, polygon = 12, river = 13, road = 14, line = 15,
              mountain = 16, tower = 17, fuel = 18, km_nm = 19, cant = 20, aim = 21, header = 22;
constexpr int saved_switches = 22;  // entries 1 to 22 are what the settings file keeps
}  // namespace display
namespace view {
constexpr int position = 1, zoom = 2, window = 3, distance = 4;
}
namespace scenery {
constexpr int area = 4, show_all = 6, use_cant = 8;
}
namespace mode {
constexpr int pause = 5, slew = 6, first_display_line = 8, ground = 13, air = 14;
}
namespace comm {
constexpr int online = 1, com1 = 2, com2 = 3, speed_300 = 4, speed_9600 = 8, follow = 10;
}
namespace output {
constexpr int to_file = 8, to_printer = 9;
}

// Fill the menu tables with their labels and initial entry states.
void build_menu_tables(Program& p);
// The hot key of a label: the character after the first "[", else its first character.
char hot_key(const std::string& label);
// The number of entries of a menu (position of ".." minus 1).
int entry_count(const Program& p, int menu);

}  // namespace state
