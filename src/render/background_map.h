// The background map: coastlines, borders and beacons from the map file, the preview drawn while
// it loads, and its lines drawn under every frame.
#pragma once
#include "state/program.h"

namespace render {

// Fill the segment, beacon and variation tables from working directory + map name + ".map";
// draws the preview while the redraw request is still off (the first load at start-up). Ends
// with the redraw request set and the text frame in force. An unreadable file gives an empty map.
void load_background_map(state::Program& p);
// The map's lines in colour 2 through the line primitive; stops at the first key or click.
void draw_background_map(state::Program& p);

}  // namespace render
