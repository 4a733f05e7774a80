// The map drawing driver: one map frame of the sceneries (circles, names, the active scenery,
// its objects and labels), and the two texts of the header bar it owns.
#pragma once
#include <string>

#include "state/program.h"

namespace render {

// Scenery pass (choosing the active scenery), highlight, object loading, active-scenery line,
// object pass and the variation arrow. Stops the scenery pass at the first key or click.
void draw_frame(state::Program& p);
// Line 1 of the header bar: position and zoom, rewritten only when it changed.
void status_line(state::Program& p);
// The active record's circle and name in colour 10 (only while "[S]CENERY" is on).
void highlight_active(state::Program& p);
// Line 2 of the header bar: the active scenery's name, size and radius.
void active_scenery_line(state::Program& p);
// Take the active-scenery line off the screen and forget it, so that the next frame writes
// its text on a clean line.
void erase_active_scenery_line(state::Program& p);

// The texts of the header bar as they are composed (also for the information screens).
std::string status_text(const state::Program& p);
std::string active_scenery_text(const state::Program& p);

}  // namespace render
