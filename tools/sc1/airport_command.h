// topovu-sc1 --airports: real airports of an apt.dat (and the navaids of a nav.dat) written as
// one scenery each.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sc1 {

// The arguments after the program's name, starting with "--airports". Returns the exit status:
// 0 when every chosen airport was written, 1 when one could not be, 2 for a bad command line.
int airports_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline constexpr const char* k_airports_usage =
    "       topovu-sc1 --airports APT [--nav NAV] (--icao LIST | --box SOUTH WEST NORTH EAST |"
    " --all)\n"
    "                  [--radius-km KM] OUT_DIR\n";

}  // namespace sc1
