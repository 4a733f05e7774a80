// The paper commands of the [O]UTPUT menu: the screen's hardcopy, the scenery list and the
// report, each to the printer or (list and report) to a file in the report directory.
#pragma once
#include "state/program.h"

namespace app {

// HARDCO[P]Y: the screen in the form the PCL printer switch chooses, as one printer job; a
// printer that fails gets the printer message. Ends in the text frame with a redraw request.
void print_hardcopy(state::Program& p);
// [L]IST: asks for the sort, writes the list to the file or the printer and rebuilds the
// catalogue in directory order. The input key is as it was before.
void write_scenery_list(state::Program& p);
// [R]EPORT: reads the active scenery's objects and writes its report to the file or the
// printer. Does nothing while the catalogue is empty. The input key is as it was before.
void write_report(state::Program& p);

}  // namespace app
