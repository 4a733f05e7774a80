// The SC1 object reader: the objects of the current scenery into the object tables.
#pragma once
#include "app/program_state.h"

namespace scenery {

// Make the object tables hold the current scenery's objects: empties the nav and runway tables
// and the five segment caches, showing "LOADING OBJECTS" in the header bar meanwhile.
void load_objects(app::Program& p);

}  // namespace scenery
