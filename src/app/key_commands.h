// What the main loop's own keys do: the end keys, help, the view keys and the menu keys, each of
// which opens its pull-down menu and runs the command of the chosen entry.
#pragma once
#include "state/program.h"

namespace app {

void escape_key(state::Program& p);           // ESC: ESC again ends the run, "U" saves and ends it
void save_and_exit(state::Program& p);        // "U", "[S]AVE"
void exit_without_saving(state::Program& p);  // "[E]XIT"
void help_key(state::Program& p);             // "H": the general help, then the loop top
void pan_west(state::Program& p);             // the cursor keys move the view a screen step
void pan_east(state::Program& p);
void pan_north(state::Program& p);
void pan_south(state::Program& p);
void alt_menu_key(state::Program& p);    // Alt and a menu letter: that menu's key
void alt_repeat_key(state::Program& p);  // Alt and R: "[R]EPEAT" of the [F]IND menu
void zoom_in(state::Program& p);         // "+"
void zoom_out(state::Program& p);        // "-"
void zoom_preset(state::Program& p);     // "1" to "9"
void zoom_one(state::Program& p);        // "0"
// "[F]ULL" or the space key: the overview, then the screen anew.
void full_view(state::Program& p);

void display_menu(state::Program& p);
void view_menu(state::Program& p);
void scenery_menu(state::Program& p);
void mode_menu(state::Program& p);
void plane_command(state::Program& p);  // "[P]LANE": the aircraft selection, then the screen anew
void find_menu(state::Program& p);
void info_menu(state::Program& p);
void comm_menu(state::Program& p);
void output_menu(state::Program& p);
void exit_menu(state::Program& p);

}  // namespace app
