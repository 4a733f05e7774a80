// The DXF writer: header, tables and the section frame around the blocks that the map drawing
// writes with the DXF format on.
#include "export/dxf.h"

#include <cmath>
#include <string_view>

#include "export/export_file.h"
#include "output/coords.h"
#include "output/dxf_format.h"
#include "output/format.h"
#include "output/plot.h"
#include "platform/errors.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "scenery/object_tables.h"
#include "ui/dialogs.h"

namespace exports {
namespace {

// The LAYER table in header() announces its size as the literal 10, so a name added or removed
// here needs that number changed too.
constexpr const char* k_layers[] = {"MAP",  "MOUNT",  "POLY", "RIVER", "ROAD",
                                    "LINE", "RUNWAY", "NAV",  "OTHER", "SCENERY"};

// The text stops inside the BLOCKS section, which stays open for the blocks that the drawing adds;
// write_dxf writes its ENDSEC.
std::string header(const state::Program& p) {
    const state::View& v = p.view;
    output::DxfItems i;
    i.pair(0, "SECTION").pair(2, "HEADER");
    i.pair(9, "$EXTMIN").code(10).value(v.east_min).code(20).value(v.north_min);
    i.pair(9, "$EXTMAX").code(10).value(v.east_max).code(20).value(v.north_max);
    i.pair(9, "$LIMMIN").code(10).value(v.east_min).code(20).value(v.north_min);
    i.pair(9, "$LIMMAX").code(10).value(v.east_max).code(20).value(v.north_max);
    i.pair(9, "$VIEWCTR").code(10).value(v.centre_east).code(20).value(v.centre_north);
    // Half the east-west span, taken positive: a window from east 1000 to 1400 gives 200.
    i.pair(9, "$VIEWSIZE")
        .code(40)
        .text(output::apply_template("######.0", {std::fabs(v.east_max - v.east_min) / 2}));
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

std::string file_name(const state::Program& p) {
    return p.settings.dxf_dir + p.settings.output_name + ".DXF";
}

}  // namespace

void write_dxf(state::Program& p) {
    p.input.key.clear();
    output::set_map_view(p);
    p.host.surface.clear_viewport();
    const std::string name = file_name(p);
    // The target lives inside the try block, so a failure destroys it, and its temporary file with
    // it, before the handler shows its message. An older file of that name is left as it was.
    try {
        ExportTarget target = ExportTarget::to_file(p, name);
        output::export_write(p, header(p));
        scenery::empty_caches(p.objects);
        // Declared outside the drawing scope because its inserts are still needed after the format
        // is switched off.
        output::DxfFormat dxf(p);
        {
            output::FormatOn on(p, dxf);
            output::set_layer(p, "MAP");
            output::group_begin(p);
            render::draw_background_map(p);
            output::group_end(p);
            render::draw_frame(p);
            if (dxf.empty_block_open()) {
                // The last block header has no entities yet: a dot closes it.
                output::set_map_view(p);
                // Both ends are the view's centre, so the line has no length but still gives the
                // block an entity.
                output::line(p, p.view.centre_east, p.view.centre_north, p.view.centre_east,
                             p.view.centre_north, 0);
            }
            output::group_end(p);
        }
        // Ends the BLOCKS section begun in header() and opens ENTITIES. This has to wait until the
        // drawing is over, since blocks are written as elements are drawn.
        output::export_write(
            p, output::DxfItems{}.pair(0, "ENDSEC").pair(0, "SECTION").pair(2, "ENTITIES").out);
        // The INSERTs can only be written now, when drawing has produced the blocks they refer to.
        output::export_write(p, dxf.inserts());
        output::export_write(p, output::DxfItems{}.pair(0, "ENDSEC").pair(0, "EOF").out);
        // Throws if an earlier write failed, so the success message appears only once the file has
        // its final name.
        target.finish();
        ui::message_box(p, "DXF OUTPUT WRITTEN TO " + name);
    } catch (const platform::RuntimeError&) {
        ui::message_box(p, "PROBLEM WITH FILE HANDLING FOR " + name);
    }
    // Reached after success and after a caught RuntimeError alike; another exception type would
    // pass it by.
    p.view.redraw = true;
}

}  // namespace exports
