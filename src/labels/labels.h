// User labels: texts pinned to map points, kept in ".lbl" files. The label file reader is not
// built yet: the map shows no labels.
#pragma once
#include "state/program.h"

namespace labels {

// Called by the map drawing driver while "[L]ABEL" is on; today it draws nothing.
void draw_labels(state::Program& p, int mode);

}  // namespace labels
