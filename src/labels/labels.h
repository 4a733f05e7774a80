// User labels: texts pinned to map points, kept in ".lbl" files (one per scenery, one per map).
#pragma once
#include "state/program.h"

namespace labels {

// "[P]UT LABEL": asks for the file (map or scenery), the text and the point, creates the file
// with its header when it is missing and adds one label line; turns "[L]ABEL" on when it did.
// A file that cannot be written shows "PROBLEM WITH FILE HANDLING FOR " and the file's name,
// and leaves the file as it was. Ends with the redraw request and the input key "$".
void put_label(state::Program& p);

// Mode 1 shows the header of the current scenery's label file from the pen; any other mode
// draws its labels on the map (only while "[L]ABEL" is on), stopping after the line at which a
// key or click arrives (the key stays pending).
void draw_labels(state::Program& p, int mode);

}  // namespace labels
