// The SC1 object reader. Today it only empties the object tables: the scans that fill them from
// the SC1 file are not built yet, so a loaded scenery has no objects.
#pragma once
#include "state/program.h"

namespace scenery {

// Empties the nav and runway tables and the five segment caches, showing "LOADING OBJECTS" in
// the header bar meanwhile.
void load_objects(state::Program& p);

}  // namespace scenery
