// What the EPS and HPGL writers share: an export that goes to its file, or to the printer when
// "[2] PRINTER" is on and the command line allows it, with the map drawn between a format's
// head and tail and the messages that say where it went.
#pragma once
#include <memory>
#include <string>

#include "output/plot_format.h"
#include "state/program.h"

namespace exports {

struct FileOrPrinter {
    std::string path;            // the file: output directory + output file name + extension
    bool printer_allowed;        // the command-line switch of this format's printer
    std::string switch_warning;  // after "OUTPUT TO " and the path, when it is not given
    std::string written, sent;   // the messages for the file (the path follows) and the printer
    // The bytes before and after the elements, for the printer or the file.
    std::string (*head)(const state::Program& p, bool to_printer);
    std::string (*tail)(const state::Program& p, bool to_printer);
    std::unique_ptr<output::PlotFormat> (*format)(state::Program& p);
};

// Clears the screen, draws the map into the target and shows where it went, or which target
// failed. Ends with the redraw request set.
void export_to_file_or_printer(state::Program& p, const FileOrPrinter& e);

}  // namespace exports
