// The HPGL writer: initialisation and scaling before the pen moves the map drawing writes with
// the HPGL flag on, and the PCL commands around them for a PCL 5 printer.
#include "export/hpgl.h"

#include "export/export_file.h"
#include "output/coords.h"
#include "output/hpgl_format.h"
#include "platform/errors.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"

namespace exports {
namespace {

constexpr const char* k_pcl_enter =
    "\x1b"
    "E\r\n\x1b%0B\r\n";  // reset, into HP-GL/2
constexpr const char* k_pcl_leave =
    "\x1b%0A\r\n\x1b"
    "E\r\n";  // back to PCL, reset

std::string scaling(const state::View& v) {
    auto n = [](double x) { return output::fixed(x, 5, 4, false); };
    return "IN;SP1;PW0.1;SC" + n(v.north_max) + "," + n(v.north_min) + "," + n(v.east_min) + "," +
           n(v.east_max) + ",1;";
}

}  // namespace

void write_hpgl(state::Program& p) {
    p.input.key.clear();
    output::set_map_view(p);
    p.host.surface.clear_viewport();
    const std::string name = p.settings.hpgl_dir + p.settings.output_name + ".PLT";
    const bool printer_chosen = p.switch_on(state::menu::output, state::output::to_printer);
    if (printer_chosen && !p.settings.hpgl) {
        p.host.text().bell();
        ui::message_box(p, "OUTPUT TO " + name +
                               " - USE [+HPGL] command line option to enable HPGL PRINTER OUTPUT");
        p.input.key.clear();
    }
    const bool to_printer = printer_chosen && p.settings.hpgl;
    const bool pcl = to_printer && p.settings.pcl_printer;
    try {
        ExportTarget target =
            to_printer ? ExportTarget::to_printer(p) : ExportTarget::to_file(p, name);
        if (pcl) output::export_write(p, k_pcl_enter);
        output::export_write(p, scaling(p.view));
        {
            output::HpglFormat format(p);
            output::FormatOn on(p, format);
            render::draw_background_map(p);
            render::draw_frame(p);
        }
        if (pcl) output::export_write(p, k_pcl_leave);
        target.finish();
        ui::message_box(p,
                        to_printer ? "HPGL OUTPUT SENT TO PRN" : "HPGL OUTPUT WRITTEN TO " + name);
    } catch (const platform::RuntimeError&) {
        ui::message_box(
            p, to_printer ? "PLEASE CHECK THE PRINTER" : "PROBLEM WITH FILE HANDLING FOR " + name);
    }
    p.view.redraw = true;
}

}  // namespace exports
