// The EPS writer: the map in view as Encapsulated PostScript, a quarter turn so that the 4 : 3
// map fills a tall page area of 600 by 800 points, to a file or to the printer.
#pragma once
#include "state/program.h"

namespace exports {

// [E]PS: EPS output directory + output file name + ".EPS", or the printer with "[2] PRINTER"
// and +PS. Ends with the redraw request set.
void write_eps(state::Program& p);

}  // namespace exports
