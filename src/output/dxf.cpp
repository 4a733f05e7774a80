// The DXF writer: header, tables and the section frame around the blocks that the map drawing
// writes with the DXF format on.
#include "output/dxf.h"

#include <cmath>
#include <string_view>

#include "output/coords.h"
#include "output/dxf_format.h"
#include "output/format.h"
#include "output/plot.h"
#include "platform/errors.h"

namespace output {
namespace {

// The LAYER table in header() announces 10 entries as a literal number, so a name added or removed
// here needs that count changed with it.
constexpr const char* k_layers[] = {"MAP",  "MOUNT",  "POLY", "RIVER", "ROAD",
                                    "LINE", "RUNWAY", "NAV",  "OTHER", "SCENERY"};

// The text ends inside the BLOCKS section, which is left open on purpose: the drawing's blocks
// follow it, and write_dxf writes the ENDSEC after them.
std::string header(const state::Program& p) {
    const state::View& v = p.view;
    DxfItems i;
    i.pair(0, "SECTION").pair(2, "HEADER");
    i.pair(9, "$EXTMIN").code(10).value(v.east_min).code(20).value(v.north_min);
    i.pair(9, "$EXTMAX").code(10).value(v.east_max).code(20).value(v.north_max);
    i.pair(9, "$LIMMIN").code(10).value(v.east_min).code(20).value(v.north_min);
    i.pair(9, "$LIMMAX").code(10).value(v.east_max).code(20).value(v.north_max);
    i.pair(9, "$VIEWCTR").code(10).value(v.centre_east).code(20).value(v.centre_north);
    i.pair(9, "$VIEWSIZE")
        .code(40)
        .text(apply_template("######.0", {std::fabs(v.east_max - v.east_min) / 2}));
    i.pair(0, "ENDSEC");
    i.pair(0, "SECTION").pair(2, "TABLES");
    i.pair(0, "TABLE").pair(2, "LTYPE").pair(70, 1);
    i.pair(0, "LTYPE")
        .pair(2, "CONTINUOUS")
        .pair(70, 0)
        .pair(3, "Solid line")
        .pair(72, 65)
        .pair(73, 0);
    i.pair(40, "0.0").pair(0, "ENDTAB");
    i.pair(0, "TABLE").pair(2, "LAYER").pair(70, 10);
    for (const char* layer : k_layers)
        i.pair(0, "LAYER").pair(2, layer).pair(70, 0).pair(62, 7).pair(6, "CONTINUOUS");
    i.pair(0, "ENDTAB").pair(0, "ENDSEC");
    i.pair(0, "SECTION").pair(2, "BLOCKS");
    return i.out;
}

// The parts are joined without a separator, so a dxf_dir that is not empty has to bring its own at
// the end.
std::string file_name(const state::Program& p) {
    return p.settings.dxf_dir + p.settings.output_name + ".DXF";
}

}  // namespace

void write_dxf(state::Program& p, const MapDrawing& drawing) {
    p.input.key.clear();
    output::set_map_view(p);
    p.host.surface.clear_viewport();
    const std::string name = file_name(p);
    try {
        ExportTarget target = ExportTarget::to_file(p, name);
        export_write(p, header(p));
        drawing.empty_segment_caches(p);
        // Declared outside the scope of FormatOn because the INSERT records it gathers are still
        // needed once the format is off again.
        DxfFormat dxf(p);
        {
            FormatOn on(p, dxf);
            set_layer(p, "MAP");
            group_begin(p);
            drawing.background(p);
            // Closes the background's block if anything was written into it. After an empty
            // background block 1 stays open, and the frame's first elements go into it instead of
            // starting block 2.
            group_end(p);
            drawing.frame(p);
            if (dxf.empty_block_open()) {
                // The last block header has no entities yet: a dot closes it.
                output::set_map_view(p);
                // group_end passes over a block without entities, which would leave a BLOCK with
                // neither ENDBLK nor INSERT. The point is given in map units, hence the map view
                // set just before.
                line(p, p.view.centre_east, p.view.centre_north, p.view.centre_east,
                     p.view.centre_north, 0);
            }
            // Does nothing when the frame has already closed its last block; otherwise it ends
            // that block and adds its INSERT.
            group_end(p);
        }
        export_write(p, DxfItems{}.pair(0, "ENDSEC").pair(0, "SECTION").pair(2, "ENTITIES").out);
        // One INSERT for each closed block, held back until now because they belong in ENTITIES,
        // while the blocks themselves had to be written in the section before.
        export_write(p, dxf.inserts());
        export_write(p, DxfItems{}.pair(0, "ENDSEC").pair(0, "EOF").out);
        // Finishing comes before the success message, so a RuntimeError raised here is reported as
        // a file problem instead.
        target.finish();
        drawing.message(p, "DXF OUTPUT WRITTEN TO " + name);
    } catch (const platform::RuntimeError&) {
        drawing.message(p, "PROBLEM WITH FILE HANDLING FOR " + name);
    }
    // Reached after success and after a reported failure alike, since the map viewport was cleared
    // in both cases.
    p.view.redraw = true;
}

}  // namespace output
