// Map units, the world window and the two coordinate frames (map view and text frame), the
// strict inside test, the fixed-point formatter for screen texts and the magnetic variation at a
// map east.
#pragma once
#include <string>

#include "state/program.h"

namespace output {

// Recompute the world window from the view centre and the zoom factor.
void world_window(state::Program& p);
// Map viewport for the video mode and header-bar state, world window mapped onto it, north up.
void set_map_view(state::Program& p);
// The viewport with header bar, whatever the H[E]ADER switch says (help viewer, menus).
void set_map_viewport_with_header(state::Program& p);
// Logical screen 640 x 480, y downward, mapped onto the current viewport.
void set_text_frame(state::Program& p);
// The text frame on the whole screen: where the menu bar, the boxes, the prompts and the
// rubber band stand, whatever viewport the last command left.
void set_screen_frame(state::Program& p);
// east_min < east < east_max and north_min < north < north_max.
bool strictly_inside(const state::Program& p, double east, double north);
// Value to text with integer width w, d decimals (0..4) and zero fill; 0.0001 is added to the
// fraction before the decimals are cut.
std::string fixed(double value, int width, int decimals, bool zero_fill);
// Whole degrees of magnetic variation at the east coordinate (0 while "[U]SE CANT" is off);
// also stored as the current variation.
int variation_lookup(state::Program& p, double east);

}  // namespace output
