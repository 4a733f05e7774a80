// The HPGL writer: the map in view as an HP-GL/2 plot, scaled isotropically onto the device with
// a quarter turn, to a file or to the printer (wrapped for a PCL 5 printer with +HP).
#pragma once
#include "state/program.h"

namespace exports {

// HP[G]L: HPGL output directory + output file name + ".PLT", or the printer with
// "[2] PRINTER" and +HPGL. Ends with the redraw request set.
void write_hpgl(state::Program& p);

}  // namespace exports
