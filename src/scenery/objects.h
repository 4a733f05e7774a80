// The SC1 object reader: the objects of the current scenery into the object tables.
#pragma once
#include "state/program.h"

namespace scenery {

// Make the object tables hold the current scenery's objects: empties the nav and runway tables
// and the five segment caches, showing "LOADING OBJECTS" in the header bar meanwhile.
void load_objects(state::Program& p);

}  // namespace scenery
