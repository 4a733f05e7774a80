// The DXF writer: header, tables and the section frame around the blocks that the map drawing
// writes with the DXF flag on, and the block brackets the drawing calls around its groups.
#include "output/dxf.h"

#include <cmath>
#include <string_view>

#include "output/coords.h"
#include "output/format.h"
#include "output/plot.h"
#include "platform/errors.h"

namespace output {
namespace {

constexpr const char* k_layers[] = {"MAP",  "MOUNT",  "POLY", "RIVER", "ROAD",
                                    "LINE", "RUNWAY", "NAV",  "OTHER", "SCENERY"};

// A DXF item list: group codes in the plain integer form, every item a line ending in CR LF.
struct Items {
    std::string out;
    Items& code(int c) { return text(plain_int(c)); }
    Items& text(std::string_view t) {
        out += t;
        out += "\r\n";
        return *this;
    }
    Items& value(double v) { return text(apply_template("######.####", {v})); }
    Items& pair(int c, std::string_view t) { return code(c).text(t); }
    Items& pair(int c, int v) { return code(c).code(v); }
};

std::string header(const state::Program& p) {
    const state::View& v = p.view;
    Items i;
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

std::string file_name(const state::Program& p) {
    return p.settings.dxf_dir + p.settings.output_name + ".DXF";
}

}  // namespace

void dxf_block_begin(state::Program& p) {
    state::Exports& e = p.exports;
    if (e.dxf_block_open) {
        if (e.written == e.dxf_block_mark) return;  // still empty: the group joins it
        dxf_block_end(p);  // one that an element opened by itself (see dxf_entity_block)
    }
    ++e.dxf_blocks;
    Items i;
    i.pair(0, "BLOCK").pair(8, e.dxf_layer).pair(2, "SC1-" + std::to_string(e.dxf_blocks));
    i.code(10).value(p.view.centre_east).code(20).value(p.view.centre_north).pair(70, 0);
    export_write(p, i.out);
    e.dxf_block_mark = e.written;
    e.dxf_block_open = true;
}

void dxf_block_end(state::Program& p) {
    state::Exports& e = p.exports;
    if (!e.dxf_block_open) return;
    if (e.written <= e.dxf_block_mark) return;  // empty: it stays open for the next group
    export_write(p, Items{}.pair(0, "ENDBLK").out);
    e.dxf_block_open = false;
    Items i;
    i.pair(0, "INSERT").pair(2, "SC1-" + std::to_string(e.dxf_blocks));
    i.code(10).value(p.view.centre_east).code(20).value(p.view.centre_north).pair(8, e.dxf_layer);
    e.dxf_inserts += i.out;
}

void dxf_entity_block(state::Program& p) {
    // Elements drawn between groups (the labels, a line section's segments before its first
    // object header) would stand outside every block, where no INSERT shows them.
    if (!p.exports.dxf_block_open) dxf_block_begin(p);
}

void write_dxf(state::Program& p, const MapDrawing& drawing) {
    state::Exports& e = p.exports;
    e.dxf_blocks = 0;
    e.dxf_block_mark = 0;
    e.dxf_block_open = false;
    e.dxf_inserts.clear();
    p.input.key.clear();
    output::set_map_view(p);
    p.host.surface.clear_viewport();
    const std::string name = file_name(p);
    try {
        ExportTarget target = ExportTarget::to_file(p, name);
        export_write(p, header(p));
        drawing.empty_segment_caches(p);
        e.dxf = true;
        e.dxf_layer = "MAP";
        dxf_block_begin(p);
        drawing.background(p);
        dxf_block_end(p);
        drawing.frame(p);
        if (e.dxf_block_open && e.written == e.dxf_block_mark) {
            // The last block header has no entities yet: a dot closes it.
            output::set_map_view(p);
            line(p, p.view.centre_east, p.view.centre_north, p.view.centre_east,
                 p.view.centre_north, 0);
        }
        dxf_block_end(p);
        e.dxf = false;
        export_write(p, Items{}.pair(0, "ENDSEC").pair(0, "SECTION").pair(2, "ENTITIES").out);
        export_write(p, e.dxf_inserts);
        export_write(p, Items{}.pair(0, "ENDSEC").pair(0, "EOF").out);
        target.finish();
        e.dxf_inserts.clear();
        drawing.message(p, "DXF OUTPUT WRITTEN TO " + name);
    } catch (const platform::RuntimeError&) {
        e.dxf = false;
        e.dxf_inserts.clear();
        drawing.message(p, "PROBLEM WITH FILE HANDLING FOR " + name);
    }
    p.view.redraw = true;
}

}  // namespace output
