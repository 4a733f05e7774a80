// The commands of the [S]CENERY menu that change the catalogue or the SC1 files: a new radius or
// centre written into the active scenery's header, deletion of its file, and the catalogue
// rebuilt from an area of the map or from all files.
#pragma once
#include <string>

#include "state/program.h"

namespace scenery {

// The radius as text in the unit of the [K]M/NM switch, into the active scenery's file (the two
// bytes at offset 34) and record. A file that cannot be written throws RuntimeError and stays
// byte for byte as it was.
void write_radius(state::Program& p, const std::string& value);
// The centre in map units, into the active scenery's file (offsets 26 and 30) and record.
void write_centre(state::Program& p, double east, double north);
// The radius clicked on the map and confirmed, as text in the unit shown; empty after ESC or a
// refused confirmation. The input that closed the caller's message is the first one taken.
std::string pick_radius(state::Program& p);

void radius_command(state::Program& p);  // [R]ADIUS
void centre_command(state::Program& p);  // [C]ENTER
void delete_command(state::Program& p);  // [D]ELETE
void area_command(state::Program& p);    // [A]REA
void all_command(state::Program& p);     // A[L]L

}  // namespace scenery
