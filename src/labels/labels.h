// User labels: texts pinned to map points, kept in ".lbl" files.
#pragma once
#include "state/program.h"

namespace labels {

// Mode 1 shows the header of the current scenery's label file from the pen; any other mode
// draws its labels on the map (only while "[L]ABEL" is on).
void draw_labels(state::Program& p, int mode);

}  // namespace labels
