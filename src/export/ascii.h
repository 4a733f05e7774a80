// The ASCII export: every visible line segment and text of the map in view, in map units, as a
// plain list with quoted section comments.
#pragma once
#include "state/program.h"

namespace exports {

// [A]SCII: output file name + ".ASC" in the current directory. A failure goes on to the
// general error handling, the flag off and the older file of the name as it was.
void write_ascii(state::Program& p);

}  // namespace exports
