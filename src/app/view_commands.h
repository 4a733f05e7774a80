// The commands that change which part of the map is shown, measure on it and find a place.
#pragma once
#include "state/program.h"

namespace app {

void zoom_factor_input(state::Program& p);  // "[X] ZOOM"
void view_reset(state::Program& p);         // "[C]ENTER" of the [V]IEW menu
void redraw_command(state::Program& p);     // "[R]EDRAW"
void window_command(state::Program& p);     // "[W]INDOW" or the "  WIN" field
void map_overview(state::Program& p);       // "[F]ULL" or the space key; the full rebuild follows
void distance_step(state::Program& p);      // Enter, or a left click in view mode DISTANCE
void scenery_search(state::Program& p);     // "[G]OTO"
void repeat_search(state::Program& p);      // "[R]EPEAT" or Alt+R
void centre_on_mode(state::Program& p);     // "[M]ODE" of the [F]IND menu

// Keep the zoom factor within 0.00001 to 2 and recompute the world window.
void clamp_zoom(state::Program& p);

}  // namespace app
