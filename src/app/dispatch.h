// The dispatch of one input: the click translation, then the walk of the command table
// (app/commands.cpp), and the main loop's three stations around it.
#pragma once
#include <string_view>

#include "state/program.h"

namespace app {

enum class Station { loop_top, idle_wait, dispatch };

// Wait for a key or a click; returns the dispatch. The serial link's online wait is not built
// yet: the [O]NLINE switch cannot stay on.
Station idle_wait(state::Program& p);
// Dispatch the input key; returns where the loop goes next.
Station dispatch(state::Program& p);
// Open a pull-down menu; the entry chosen there is the chosen entry of that menu.
void open_menu(state::Program& p, int menu);
// Run the row of an entry of menu m that answers in the menu's own step; false when there is none.
bool run_entry(state::Program& p, int menu, std::string_view label);
// "[F]ILENAME" of the [O]UTPUT menu.
void output_file_name_input(state::Program& p);

}  // namespace app
