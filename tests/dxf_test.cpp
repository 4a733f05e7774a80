// The DXF writer: the whole file of an empty view, blocks and INSERTs of a fixture view, the
// empty-block rule, replacing an older export, and the failure path.
#include "export/dxf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_test_support.h"
#include "labels/label_file.h"
#include "output/coords.h"
#include "state/menu_tree.h"

using export_test::crlf;
using export_test::messages;
using frame_test::Rig;

namespace {

struct Dxf {
    Rig rig{frame_test::WithFakeHost{}};
    Dxf() {
        export_test::answer_boxes(rig);
        std::filesystem::create_directory(rig.dir / "CAD");
        rig.prog().settings.dxf_dir = "C:\\CAD\\";
    }
    std::string run() {
        export_test::run(exports::write_dxf, rig.prog());
        return rig.get("CAD/OUT.DXF");
    }
};

// (group code, value) pairs of a DXF file.
std::vector<std::pair<std::string, std::string>> pairs(const std::string& dxf) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < dxf.size();) {
        const std::size_t end = dxf.find("\r\n", at);
        lines.push_back(dxf.substr(at, end - at));
        at = end == std::string::npos ? dxf.size() : end + 2;
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) out.emplace_back(lines[i], lines[i + 1]);
    return out;
}

// Blocks as "name layer: entity/layer ..." and INSERTs as "name layer", in file order.
struct Structure {
    std::vector<std::string> blocks, inserts;
    std::vector<std::string> loose;  // entities outside every block
};

Structure structure(const std::string& dxf) {
    Structure s;
    std::string section, *current = nullptr, kind;
    for (const auto& [code, value] : pairs(dxf)) {
        if (code == " 2 " && kind == "SECTION") section = value;
        if (code == " 0 " || code == "0") {
            kind = value;
            if (value == "BLOCK") current = &s.blocks.emplace_back();
            if (value == "INSERT") current = &s.inserts.emplace_back();
            const bool entity = value == "LINE" || value == "CIRCLE" || value == "TEXT";
            if (entity && current == nullptr) s.loose.push_back(value);
            if (entity && current != nullptr) *current += " " + value;
            if (value == "ENDBLK") current = nullptr;
            continue;
        }
        if (current == nullptr) continue;
        if ((kind == "BLOCK" || kind == "INSERT") && (code == " 2 " || code == " 8 "))
            *current += (current->empty() ? "" : " ") + value;
        if ((kind == "LINE" || kind == "CIRCLE" || kind == "TEXT") && code == " 8 ")
            *current += "/" + value;
    }
    return s;
}

std::vector<std::string> layer_table() {
    std::vector<std::string> out = {" 0 ", "TABLE", " 2 ", "LAYER", " 70 ", " 10 "};
    for (const char* l :
         {"MAP", "MOUNT", "POLY", "RIVER", "ROAD", "LINE", "RUNWAY", "NAV", "OTHER", "SCENERY"})
        out.insert(out.end(),
                   {" 0 ", "LAYER", " 2 ", l, " 70 ", " 0 ", " 62 ", " 7 ", " 6 ", "CONTINUOUS"});
    return out;
}

// Nothing in view and no background map: all sections, one block on layer MAP that holds a
// zero-length line at the centre, and its INSERT.
TEST(DxfWriter, AnEmptyViewIsAWholeFileWithOneBlock) {
    Dxf d;
    const std::string header = crlf(
        {" 0 ",  "SECTION",     " 2 ",  "HEADER",      " 9 ",  "$EXTMIN",     " 10 ", "  3050.6667",
         " 20 ", "  6384.0000", " 9 ",  "$EXTMAX",     " 10 ", " 29717.3333", " 20 ", " 26384.0000",
         " 9 ",  "$LIMMIN",     " 10 ", "  3050.6667", " 20 ", "  6384.0000", " 9 ",  "$LIMMAX",
         " 10 ", " 29717.3333", " 20 ", " 26384.0000", " 9 ",  "$VIEWCTR",    " 10 ", " 16384.0000",
         " 20 ", " 16384.0000", " 9 ",  "$VIEWSIZE",   " 40 ", " 13333.0",    " 0 ",  "ENDSEC",
         " 0 ",  "SECTION",     " 2 ",  "TABLES",      " 0 ",  "TABLE",       " 2 ",  "LTYPE",
         " 70 ", " 1 ",         " 0 ",  "LTYPE",       " 2 ",  "CONTINUOUS",  " 70 ", " 0 ",
         " 3 ",  "Solid line",  " 72 ", " 65 ",        " 73 ", " 0 ",         " 40 ", "0.0",
         " 0 ",  "ENDTAB"});
    const std::string rest =
        crlf(layer_table()) +
        crlf({" 0 ",  "ENDTAB",      " 0 ",  "ENDSEC",      " 0 ",  "SECTION",
              " 2 ",  "BLOCKS",      " 0 ",  "BLOCK",       " 8 ",  "MAP",
              " 2 ",  "SC1-1",       " 10 ", " 16384.0000", " 20 ", " 16384.0000",
              " 70 ", " 0 ",         "0",    "LINE",        " 8 ",  "SCENERY",
              " 62 ", " 7 ",         " 10 ", " 16384.0000", " 20 ", " 16384.0000",
              " 11 ", " 16384.0000", " 21 ", " 16384.0000", " 0 ",  "ENDBLK",
              " 0 ",  "ENDSEC",      " 0 ",  "SECTION",     " 2 ",  "ENTITIES",
              " 0 ",  "INSERT",      " 2 ",  "SC1-1",       " 10 ", " 16384.0000",
              " 20 ", " 16384.0000", " 8 ",  "SCENERY",     " 0 ",  "ENDSEC",
              " 0 ",  "EOF"});
    export_test::fill_a_cache(d.rig.prog());
    EXPECT_EQ(d.run(), header + rest);
    EXPECT_EQ(messages(), export_test::shown({"DXF OUTPUT WRITTEN TO C:\\CAD\\OUT.DXF"}));
    EXPECT_TRUE(d.rig.prog().objects.caches[2].empty())
        << "every line class is read again into blocks";
    EXPECT_TRUE(d.rig.prog().exports.formats.empty());
    EXPECT_EQ(d.rig.prog().exports.file, nullptr);
    EXPECT_TRUE(d.rig.prog().view.redraw);
    // The entity list is the program's own: no file of the scenery directory is touched.
    EXPECT_EQ(export_test::names_in(d.rig.dir), (std::set<std::string>{"CAD"}));
}

TEST(DxfWriter, EveryGroupIsABlockWithItsInsert) {
    Dxf d;
    export_test::fixture_map(d.rig.prog());
    export_test::fixture_sceneries(d.rig.prog());
    const Structure s = structure(d.run());
    // The background map's inside and cut lines (not the one outside), then one block per
    // scenery and one for the highlight of the active one.
    const std::vector<std::string> blocks = {
        "MAP SC1-1 LINE/MAP LINE/MAP",
        "SCENERY SC1-2 CIRCLE/SCENERY TEXT/SCENERY",
        "SCENERY SC1-3 CIRCLE/SCENERY TEXT/SCENERY",
        "SCENERY SC1-4 CIRCLE/SCENERY TEXT/SCENERY",
    };
    const std::vector<std::string> inserts = {"SC1-1 MAP", "SC1-2 SCENERY", "SC1-3 SCENERY",
                                              "SC1-4 SCENERY"};
    EXPECT_EQ(s.blocks, blocks);
    EXPECT_EQ(s.inserts, inserts);
}

// A group whose lines all lie outside leaves no block: the next group fills its header.
TEST(DxfWriter, AnEmptyGroupLeavesItsHeaderToTheNext) {
    Dxf d;
    state::Program& p = d.rig.prog();
    p.map.segments = {{0, 0, 32768, 32768}, {100, 100, 200, 200}};
    export_test::add_record(p, "CENTRE   holds the centre", 16384, 16384, 500);
    const Structure s = structure(d.run());
    const std::vector<std::string> blocks = {"MAP SC1-1 CIRCLE/SCENERY TEXT/SCENERY",
                                             "SCENERY SC1-2 CIRCLE/SCENERY TEXT/SCENERY"};
    const std::vector<std::string> inserts = {"SC1-1 SCENERY", "SC1-2 SCENERY"};
    EXPECT_EQ(s.blocks, blocks);
    EXPECT_EQ(s.inserts, inserts);
}

// The labels are drawn after the last group, outside its brackets: they get a block of their
// own, with its INSERT, on the layer in force.
TEST(DxfWriter, ElementsBetweenGroupsStandInABlockOfTheirOwn) {
    Dxf d;
    state::Program& p = d.rig.prog();
    export_test::fixture_sceneries(p);
    p.view.zoom = 0.05;
    output::world_window(p);
    p.menus.state(state::menu::display, state::display::label) = state::entry::on;
    d.rig.put("CENTRE.lbl", labels::header_lines() + labels::label_line(16390, 16380, "TOWER") +
                                "\r\n" + labels::label_line(16370, 16395, "CHURCH") + "\r\n");
    const Structure s = structure(d.run());
    EXPECT_EQ(s.loose, std::vector<std::string>{});
    ASSERT_FALSE(s.blocks.empty());
    // The object drawing named the last layer.
    EXPECT_EQ(s.blocks.back(),
              "OTHER SC1-" + std::to_string(s.blocks.size()) + " TEXT/OTHER TEXT/OTHER");
    ASSERT_EQ(s.inserts.size(), s.blocks.size());
    for (std::size_t i = 0; i < s.blocks.size(); ++i)
        EXPECT_EQ(s.inserts[i].substr(0, s.inserts[i].find(' ')), "SC1-" + std::to_string(i + 1));
}

TEST(DxfWriter, ASecondExportReplacesTheFirst) {
    Dxf d;
    export_test::fixture_sceneries(d.rig.prog());
    const std::string first = d.run();
    d.rig.prog().catalogue.count = 0;
    const std::string second = d.run();
    EXPECT_NE(first, second);
    EXPECT_EQ(structure(second).blocks.size(), 1u);
    EXPECT_EQ(export_test::names_in(d.rig.dir / "CAD"), (std::set<std::string>{"OUT.DXF"}));
    // Each export starts its blocks from 1 again.
    EXPECT_EQ(structure(second).inserts, std::vector<std::string>{"SC1-1 SCENERY"});
}

// A target that cannot be written: the message names it, an older export stays as it was, no
// temporary is left, the flag is off and the next export works.
TEST(DxfWriter, AFailureLeavesTheOlderExportAndTheProgramGoesOn) {
    Dxf d;
    state::Program& p = d.rig.prog();
    for (int i = 0; i < 300; ++i)
        p.map.segments.push_back({10000.0f + i, 10000, 12000.0f + i, 11000});
    p.map.segments.insert(p.map.segments.begin(), {0, 0, 32768, 32768});
    d.rig.put("CAD/OUT.DXF", "an older export");
    {
        export_test::FullDisk full(6000);
        export_test::run(exports::write_dxf, p);
    }
    EXPECT_EQ(messages(), export_test::shown({"PROBLEM WITH FILE HANDLING FOR C:\\CAD\\OUT.DXF"}));
    EXPECT_EQ(d.rig.get("CAD/OUT.DXF"), "an older export");
    EXPECT_EQ(export_test::names_in(d.rig.dir / "CAD"), (std::set<std::string>{"OUT.DXF"}));
    EXPECT_TRUE(p.exports.formats.empty());
    EXPECT_EQ(p.exports.file, nullptr);
    EXPECT_TRUE(p.view.redraw);

    p.settings.dxf_dir = "C:\\GONE\\";
    export_test::run(exports::write_dxf, p);
    EXPECT_EQ(messages(), export_test::shown({"PROBLEM WITH FILE HANDLING FOR C:\\GONE\\OUT.DXF"}));

    p.settings.dxf_dir = "C:\\CAD\\";
    EXPECT_GT(d.run().size(), 300u * 100);
    EXPECT_EQ(messages(), export_test::shown({"DXF OUTPUT WRITTEN TO C:\\CAD\\OUT.DXF"}));
}

}  // namespace
