// The background map: coastlines, borders and beacons from the map file, the preview drawn while
// it loads, its lines drawn under every frame, and the magnetic-variation lookup.
#pragma once
#include "state/program.h"

namespace render {

// Fill the segment, beacon and variation tables from working directory + map name + ".map";
// draws the preview while the redraw request is still off (the first load at start-up). Ends
// with the redraw request set and the text frame in force. An unreadable file gives an empty map.
void load_background_map(state::Program& p);
// The map's lines in colour 2 through the line primitive; stops at the first key or click.
void draw_background_map(state::Program& p);
// Whole degrees of magnetic variation at the east coordinate (0 while "[U]SE CANT" is off);
// also stored as the current variation.
int variation_lookup(state::Program& p, double east);

}  // namespace render
