// The report of one scenery: its position and size, then its runways, NDB, VOR, ILS and COM
// entries from the object tables, to the file <scenery>.rep in the report directory or to the
// printer.
#pragma once
#include <string>

#include "state/program.h"

namespace exports {

// The report for catalogue record `record` from the object tables as they stand; runway
// headings are written less `variation` degrees. For the printer with the PCL preamble (when
// the PCL printer switch is on) and the form feed line.
std::string scenery_report_document(state::Program& p, int record, float variation,
                                    bool to_printer);

}  // namespace exports
