// The ASCII export: section comments around the elements the map drawing writes with the ASCII
// flag on.
#include "output/ascii.h"

#include "output/ascii_format.h"
#include "output/coords.h"

namespace output {

void write_ascii(state::Program& p, const MapDrawing& drawing) {
    p.input.key.clear();
    output::set_map_view(p);
    p.host.surface.clear_viewport();
    const std::string name = p.settings.output_name + ".ASC";
    {
        ExportTarget target = ExportTarget::to_file(p, name);
        export_write(p, "'ASCII OUTPUT OF SELECTED AREA'\r\n");
        {
            AsciiFormat ascii(p);
            FormatOn on(p, ascii);
            export_write(p,
                         "'MAP COORDINATES'\r\n' P1 EAST     P1 NORTH    P2 EAST     P2 NORTH'\r\n");
            drawing.background(p);
            export_write(p, "'SCENERY NAMES AND CIRCLES'\r\n' P1 EAST     P1 NORTH'\r\n");
            drawing.frame(p);
            export_write(p, "'END OF OUTPUT'\r\n");
        }
        target.finish();
    }
    // The file has no directory of its own; the message says which one it went to.
    drawing.message(p, "ASCII OUTPUT WRITTEN TO " + p.host.drives.current_dir_text() + name);
    p.view.redraw = true;
    p.input.key = "$";
}

}  // namespace output
