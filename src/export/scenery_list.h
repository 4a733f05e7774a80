// The scenery list: every scenery of the catalogue with its position, radius and size, to the
// file TOPOVU.LST in the report directory or to the printer, optionally sorted first.
#pragma once
#include <string>

#include "state/program.h"

namespace exports {

enum class CatalogueSort { none, by_name, by_position };

// The exchange sort of the catalogue records: by name text ascending, or by east ascending
// and the result by north descending. Not stable.
void sort_catalogue(state::Program& p, CatalogueSort order);
// The list for the catalogue as it stands; for the printer with the PCL preamble (when the
// PCL printer switch is on) and the form feed line.
std::string scenery_list_document(state::Program& p, bool to_printer);

}  // namespace exports
