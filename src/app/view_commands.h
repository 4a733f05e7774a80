// The commands that change which part of the map is shown, measure on it and find a place.
#pragma once
#include "app/program_state.h"

namespace app {

void zoom_factor_input(Program& p);   // "[X] ZOOM"
void view_reset(Program& p);          // "[C]ENTER" of the [V]IEW menu
void redraw_command(Program& p);      // "[R]EDRAW"
void window_command(Program& p);      // "[W]INDOW" or the "  WIN" field
void map_overview(Program& p);        // "[F]ULL" or the space key; the full rebuild follows
void distance_step(Program& p);       // Enter, or a left click in view mode DISTANCE
void scenery_search(Program& p);      // "[G]OTO"
void repeat_search(Program& p);       // "[R]EPEAT" or Alt+R
void centre_on_mode(Program& p);      // "[M]ODE" of the [F]IND menu

// Keep the zoom factor within 0.00001 to 2 and recompute the world window.
void clamp_zoom(Program& p);

}  // namespace app
