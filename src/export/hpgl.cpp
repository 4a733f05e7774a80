// The HPGL writer: initialisation and scaling before the pen moves the map drawing writes with
// the HPGL format on, and the PCL commands around them for a PCL 5 printer.
#include "export/hpgl.h"

#include <string>
#include <string_view>

#include "export/file_or_printer.h"
#include "output/coords.h"

namespace exports {
namespace {

constexpr std::string_view k_pcl_enter =
    "\x1b"
    "E\r\n\x1b%0B\r\n";  // reset, into HP-GL/2
constexpr std::string_view k_pcl_leave =
    "\x1b%0A\r\n\x1b"
    "E\r\n";  // back to PCL, reset

std::string scaling(const state::View& v) {
    auto n = [](double x) { return output::fixed(x, 5, 4, false); };
    return "IN;SP1;PW0.1;SC" + n(v.north_max) + "," + n(v.north_min) + "," + n(v.east_min) + "," +
           n(v.east_max) + ",1;";
}

// A PCL 5 printer is switched into HP-GL/2 before the plot and back after it.
bool pcl_wrapped(const state::Program& p, bool to_printer) {
    return to_printer && p.settings.pcl_printer;
}
std::string head(const state::Program& p, bool to_printer) {
    return std::string(pcl_wrapped(p, to_printer) ? k_pcl_enter : "") + scaling(p.view);
}
std::string tail(const state::Program& p, bool to_printer) {
    return std::string(pcl_wrapped(p, to_printer) ? k_pcl_leave : "");
}

}  // namespace

void write_hpgl(state::Program& p) {
    export_to_file_or_printer(
        p, {p.settings.hpgl_dir + p.settings.output_name + ".PLT", p.settings.hpgl,
            " - USE [+HPGL] command line option to enable HPGL PRINTER OUTPUT",
            "HPGL OUTPUT WRITTEN TO ", "HPGL OUTPUT SENT TO PRN", head, tail, output::hpgl_format});
}

}  // namespace exports
