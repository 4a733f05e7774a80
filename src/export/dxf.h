// The DXF writer: the map in view as a drawing exchange file for CAD programs, every group of
// elements in a block of its own and the ENTITIES section made of their INSERTs.
#pragma once
#include "state/program.h"

namespace exports {

// [D]XF: DXF output directory + output file name + ".DXF". Ends with the redraw request set.
void write_dxf(state::Program& p);

}  // namespace exports
