// An export to its file or to the printer.
#include "export/file_or_printer.h"

#include "export/export_file.h"
#include "output/coords.h"
#include "platform/errors.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"

namespace exports {

void export_to_file_or_printer(state::Program& p, const FileOrPrinter& e) {
    p.input.key.clear();
    output::set_map_view(p);
    p.host.surface.clear_viewport();
    const bool printer_chosen = p.switch_on(state::menu::output, state::output::to_printer);
    // A printer that the command line does not allow does not end the export: after the warning,
    // to_printer is false and the output goes to the file.
    if (printer_chosen && !e.printer_allowed) {
        p.host.text().bell();
        ui::message_box(p, "OUTPUT TO " + e.path + e.switch_warning);
        p.input.key.clear();
    }
    const bool to_printer = printer_chosen && e.printer_allowed;
    try {
        // Must exist before the first export_write, because creating it sets p.exports.file and
        // resets the byte count and failure code.
        ExportTarget target =
            to_printer ? ExportTarget::to_printer(p) : ExportTarget::to_file(p, e.path);
        output::export_write(p, e.head(p, to_printer));
        {
            // Declared before the FormatOn that refers to it, so it is destroyed after it. The
            // inner scope ends both before the tail is written.
            const auto format = e.format(p);
            output::FormatOn on(p, *format);
            render::draw_background_map(p);
            render::draw_frame(p);
        }
        output::export_write(p, e.tail(p, to_printer));
        // Comes before the message because write failures surface here as a RuntimeError.
        target.finish();
        ui::message_box(p, to_printer ? e.sent : e.written + e.path);
    } catch (const platform::RuntimeError&) {
        ui::message_box(p, to_printer ? "PLEASE CHECK THE PRINTER"
                                      : "PROBLEM WITH FILE HANDLING FOR " + e.path);
    }
    p.view.redraw = true;
}

}  // namespace exports
