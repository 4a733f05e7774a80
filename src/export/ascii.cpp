// The ASCII export: section comments around the elements the map drawing writes with the ASCII
// format on.
#include "export/ascii.h"

#include "export/export_file.h"
#include "output/coords.h"
#include "output/plot_format.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "ui/dialogs.h"

namespace exports {

void write_ascii(state::Program& p) {
    p.input.key.clear();
    output::set_map_view(p);
    p.host.surface.clear_viewport();
    const std::string name = p.settings.output_name + ".ASC";
    {
        ExportTarget target = ExportTarget::to_file(p, name);
        output::export_write(p, "'ASCII OUTPUT OF SELECTED AREA'\r\n");
        {
            const auto ascii = output::ascii_format(p);
            output::FormatOn on(p, *ascii);
            output::export_write(
                p, "'MAP COORDINATES'\r\n' P1 EAST     P1 NORTH    P2 EAST     P2 NORTH'\r\n");
            render::draw_background_map(p);
            output::export_write(p, "'SCENERY NAMES AND CIRCLES'\r\n' P1 EAST     P1 NORTH'\r\n");
            render::draw_frame(p);
            output::export_write(p, "'END OF OUTPUT'\r\n");
        }
        target.finish();
    }
    // The file has no directory of its own; the message says which one it went to.
    ui::message_box(p, "ASCII OUTPUT WRITTEN TO " + p.host.drives.current_dir_text() + name);
    p.view.redraw = true;
    p.input.key = "$";
}

}  // namespace exports
