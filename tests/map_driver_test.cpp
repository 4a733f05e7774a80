// The map drawing driver: the active scenery choice, circles and names, the border rule, the
// header-bar lines, a key breaking off the scenery pass, the pass over all sceneries.
#include "render/map_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_test_support.h"
#include "output/coords.h"
#include "scenery/objects.h"

using frame_test::Export;
using frame_test::Rig;
using frame_test::set_switch;

namespace {

// Switch numbers in the display menu; set_switch takes one of these together with the menu it
// belongs to.
constexpr int k_scenery = 1, k_filename = 2, k_detail = 5, k_km_nm = 19, k_header = 22;
// This number counts in the scenery menu, so it goes with state::menu::scenery and not with
// state::menu::display.
constexpr int k_show_all = 6;

// Appends a catalogue record and makes sure a matching .SC1 file exists on the rig's drives. The
// first nine characters of name are an eight-character file field padded with blanks and one
// separating blank; the title follows.
void add_record(state::Program& p, const std::string& name, float east, float north, int radius,
                float size = 1000) {
    state::Catalogue& c = p.catalogue;
    ++c.count;
    // Records count from 1: the count is raised first and is then the index, so slot 0 stays
    // unused. The vector must therefore hold count + 1 elements; the first record needs a size of
    // 2.
    if (c.records.size() <= static_cast<std::size_t>(c.count)) c.records.resize(c.count + 1);
    c.records[c.count] = {name, east, north, static_cast<std::int16_t>(radius), size};
    // The scenery's file, a header without objects, for the object loading of the frame.
    std::string base = name.substr(0, 8);
    // Cuts the padding: "R99     " becomes "R99". For a field of blanks find_last_not_of gives
    // npos, npos + 1 wraps to 0 and the whole string is erased.
    base.erase(base.find_last_not_of(' ') + 1);
    // A file put there beforehand keeps its bytes; the RAM drive test relies on this.
    if (p.host.drives.file_exists(base + ".SC1")) return;
    platform::File f(p.host.drives, base + ".SC1", platform::File::Mode::output);
    f.write(std::string(72, '\0'));
    f.close();
}

// The entities of a DXF stream as (kind, colour, value) where value is the radius of a circle
// and the text of a text; the block brackets around them are left out.
struct Entity {
    std::string kind;
    // Colour and value keep the blanks the DXF writer puts around numbers, so expected entities
    // are written as " 7 " or " 99 ".
    std::string colour;
    std::string value;
    // Memberwise equality lets whole vectors of entities be compared, which checks the drawing
    // order as well as the content.
    bool operator==(const Entity&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entity& e) {
    return os << e.kind << "/" << e.colour << "/" << e.value;
}

// Splits the stream at CR LF and then reads it as group code and value pairs. Each group 0 opens a
// new entity, and the pairs after it fill that entity until the next group 0.
std::vector<Entity> entities(const std::string& dxf) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < dxf.size();) {
        const std::size_t end = dxf.find("\r\n", at);
        lines.push_back(dxf.substr(at, end - at));
        // Without a closing CR LF the last line runs to the end of the text, and setting at to the
        // size ends the loop.
        at = end == std::string::npos ? dxf.size() : end + 2;
    }
    // Group code and value lines in pairs; group 0 starts an entity.
    std::vector<Entity> out;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string& code = lines[i];
        const std::string& value = lines[i + 1];
        if (code == " 0 " || code == "0") out.push_back({value, "", ""});
        // Pairs ahead of the first group 0 belong to no entity; without this check back() would be
        // called on an empty vector.
        if (out.empty()) continue;
        Entity& e = out.back();
        if (code == " 62 ") e.colour = value;
        // Group 40 is a radius in a CIRCLE but the height in a TEXT, so the kind has to be checked
        // or a text's value could become its height.
        if (code == " 40 " && e.kind == "CIRCLE") e.value = value;
        if (code == " 1 ") e.value = value;
    }
    std::erase_if(out, [](const Entity& e) { return e.kind == "BLOCK" || e.kind == "ENDBLK"; });
    return out;
}

// ---- The active scenery --------------------------------------------------------------------

struct ChoiceCase {
    const char* what;
    // Both active numbers count from 1 as in the catalogue; 0 before the frame stands for no
    // choice yet.
    std::int16_t active_before;
    bool switches_on;
    std::vector<state::CatalogueRecord> records;
    std::int16_t active_after;
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.what; }

// The view centre is 16384, 16384 in these cases. Record 2 of the first case is 16 units away with
// radius 500 and wins over record 3, whose distance is 0: order decides, not nearness. In the edge
// case the distance is 100, so radius 100 fails and 101 holds. In the last one the record's own
// centre lies 20000 units off, yet its radius of 25000 reaches the view centre.
const ChoiceCase k_choices[] = {
    {"first record holding the centre wins",
     1,
     true,
     {{"FAR      far away", 5000, 5000, 100, 1},
      {"NEAR     near", 16400, 16384, 500, 1},
      {"NEARER   nearer", 16384, 16384, 1000, 1}},
     2},
    {"no record holds the centre: the active one stays",
     3,
     true,
     {{"A        a", 5000, 5000, 100, 1},
      {"B        b", 6000, 5000, 100, 1},
      {"C        c", 7000, 5000, 100, 1}},
     3},
    {"at the very first frame record 1",
     0,
     true,
     {{"A        a", 5000, 5000, 100, 1}, {"B        b", 6000, 5000, 100, 1}},
     1},
    {"the distance must be smaller than the radius",
     1,
     true,
     {{"A        a", 5000, 5000, 100, 1},
      {"EDGE     edge", 16484, 16384, 100, 1},
      {"IN       in", 16484, 16384, 101, 1}},
     3},
    {"switches and visibility do not matter",
     1,
     false,
     {{"A        a", 5000, 5000, 100, 1}, {"OUTSIDE  outside", 16384 + 20000, 16384, 25000, 1}},
     2},
};

class ActiveChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ActiveChoice, Chosen) {
    const ChoiceCase& c = GetParam();
    Rig rig;
    state::Program& p = rig.prog();
    for (const state::CatalogueRecord& r : c.records)
        add_record(p, r.name, r.east, r.north, r.radius);
    // Set after the records are in place, so the frame starts from the case's own choice.
    p.catalogue.active = c.active_before;
    set_switch(p, state::menu::display, k_scenery, c.switches_on);
    set_switch(p, state::menu::display, k_filename, c.switches_on);
    render::draw_frame(p);
    EXPECT_EQ(p.catalogue.active, c.active_after);
    // The chosen scenery's objects are loaded.
    EXPECT_EQ(p.catalogue.loaded, c.active_after);
    // The case's vector counts from 0 and the catalogue from 1, hence the minus 1.
    const std::string& name = c.records[static_cast<std::size_t>(c.active_after - 1)].name;
    std::string base = name.substr(0, 8);
    base.erase(base.find_last_not_of(' ') + 1);
    EXPECT_EQ(p.driver.current_scenery, base + ".SC1");
}

INSTANTIATE_TEST_SUITE_P(Cases, ActiveChoice, ::testing::ValuesIn(k_choices),
                         frame_test::CaseName());

// ---- Circles, names, highlight -------------------------------------------------------------

TEST(SceneryPass, NoCircleForARadiusOfZoomTimes100000OrMore) {
    // The limit here is 0.001 * 100000 = 100: radius 99 gets its circle, radius 150 keeps its name
    // only. Both records lie 5 units from the view centre and hold it, so record 1 becomes active
    // by order.
    Rig rig;
    state::Program& p = rig.prog();
    p.view.zoom = 0.001;
    // The window limits are worked out from the view, so this call has to follow a change of zoom
    // or centre.
    output::world_window(p);
    add_record(p, "R99      small", 16389, 16384, 99);
    add_record(p, "R150     large", 16379, 16384, 150);
    // A different layer is set first, so that finding SCENERY in the export shows that the pass
    // chose its layer itself.
    rig.layer = "MAP";
    const std::string dxf = rig.exported(Export::dxf, [&] { render::draw_frame(p); });
    // The circles and names are on layer SCENERY; the object pass names its own layers after.
    EXPECT_NE(dxf.find(" 8 \r\nSCENERY\r\n"), std::string::npos);
    EXPECT_EQ(dxf.find(" 8 \r\nMAP\r\n"), std::string::npos);
    const std::vector<Entity> want = {
        {"CIRCLE", " 7 ", " 99 "}, {"TEXT", " 7 ", "R99"},   // record 1
        {"TEXT", " 7 ", "R150"},                             // record 2: name only
        {"CIRCLE", " 3 ", " 99 "}, {"TEXT", " 10 ", "R99"},  // highlight of the active record 1
    };
    EXPECT_EQ(entities(dxf), want);
    EXPECT_EQ(p.catalogue.active, 1);
}

TEST(SceneryPass, ACentreOnTheWindowBorderGetsNoCircleOrName) {
    Rig rig;
    state::Program& p = rig.prog();
    p.view.zoom = 0.75;  // east 6384 to 26384, north 8884 to 23884: whole numbers
    output::world_window(p);
    // The test needs a centre exactly on the border. If the limit were off by a fraction, the
    // records below would test something else, so the test stops here.
    ASSERT_EQ(p.view.east_min, 6384);
    add_record(p, "BORDER   on the border", 6384, 16384, 50);
    add_record(p, "INSIDE   just inside", 6385, 16384, 50);
    add_record(p, "NORTH    on the north border", 16384, 23884, 50);
    const std::string dxf = rig.exported(Export::dxf, [&] { render::draw_frame(p); });
    // The comparison with the border is strict: east 6384 equals the limit and drops out, 6385 is
    // drawn, and north 23884 drops out at the upper limit. None of the radii of 50 reaches the
    // view centre, so record 1 is active by default.
    const std::vector<Entity> want = {{"CIRCLE", " 7 ", " 50 "}, {"TEXT", " 7 ", "INSIDE"}};
    EXPECT_EQ(entities(dxf), want);  // record 1 is active but on the border: no highlight
}

TEST(SceneryPass, SwitchesChooseCirclesAndNames) {
    struct Case {
        bool circles, names;
        std::vector<Entity> want;
    };
    // The highlight hangs on the circle switch alone: with circles on and names off the active
    // record still gets its name in colour 10, and with circles off there is no highlight even
    // when names are on.
    const Case cases[] = {
        {true,
         true,
         {{"CIRCLE", " 7 ", " 500 "},
          {"TEXT", " 7 ", "ONE"},
          {"CIRCLE", " 3 ", " 500 "},
          {"TEXT", " 10 ", "ONE"}}},
        {true,
         false,
         {{"CIRCLE", " 7 ", " 500 "}, {"CIRCLE", " 3 ", " 500 "}, {"TEXT", " 10 ", "ONE"}}},
        {false, true, {{"TEXT", " 7 ", "ONE"}}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps the catalogue at one record and carries no driver state
        // over.
        Rig rig;
        state::Program& p = rig.prog();
        add_record(p, "ONE      one", 16384, 16384, 500);
        set_switch(p, state::menu::display, k_scenery, c.circles);
        set_switch(p, state::menu::display, k_filename, c.names);
        EXPECT_EQ(entities(rig.exported(Export::dxf, [&] { render::draw_frame(p); })), c.want)
            << c.circles << c.names;
    }
}

TEST(SceneryPass, CirclesAndNamesOnTheScreen) {
    Rig rig;
    state::Program& p = rig.prog();
    add_record(p, "ACTIVE   holds the centre", 16384, 16384, 500);
    add_record(p, "OTHER    another", 10000, 20000, 700);
    render::draw_frame(p);
    output::set_map_view(p);
    EXPECT_TRUE(frame_test::ring_at(rig.surface(), 10000, 20000, 700, 7));  // record 2
    // On the screen the highlight circle has colour 10, while the DXF export gives it colour 3.
    EXPECT_TRUE(
        frame_test::ring_at(rig.surface(), 16384, 16384, 500, 10));  // highlight of record 1
    // The highlight is drawn after the plain circle and on the same ring, so colour 7 must be
    // covered there.
    EXPECT_FALSE(frame_test::ring_at(rig.surface(), 16384, 16384, 500, 7));
}

// ---- A key during the scenery pass ---------------------------------------------------------

TEST(SceneryPass, AKeyEndsThePassAndStaysPending) {
    // The key arrives at the second poll of the pass, after record 2: the first poll reads the
    // mouse and the keyboard, the second only the keyboard.
    Rig rig("after 3 key X\n");
    state::Program& p = rig.prog();
    // East runs 12000, 14000, 16000, 18000, 20000. Record 3 is 384 units from the view centre with
    // radius 50 and misses it; record 4 is 1616 away with radius 9000 and is the one a full pass
    // would choose.
    for (int i = 1; i <= 5; ++i)
        add_record(p, "S" + std::to_string(i) + "       s", 10000 + 2000 * i, 16384,
                   i == 4 ? 9000 : 50);
    // Starting from 0 makes the fallback to record 1 visible after the broken pass.
    p.catalogue.active = 0;
    const std::string dxf = rig.exported(Export::dxf, [&] { render::draw_frame(p); });
    std::vector<std::string> names;
    for (const Entity& e : entities(dxf))
        if (e.kind == "TEXT") names.push_back(e.value);
    // Records 3 to 5 are neither drawn nor chosen: record 4, which holds the centre, is not
    // reached and record 1 becomes active.
    EXPECT_EQ(names, (std::vector<std::string>{"S1", "S2", "S1"}));
    EXPECT_EQ(p.input.key, "X");
    EXPECT_EQ(p.catalogue.active, 1);
}

// ---- The pass over all sceneries -----------------------------------------------------------

TEST(ShowAll, BorderCountsAsVisibleAndTheActiveSceneryReturns) {
    Rig rig;
    state::Program& p = rig.prog();
    p.view.zoom = 0.75;
    output::world_window(p);
    add_record(p, "HOME     holds the centre", 16384, 16384, 500);
    add_record(p, "BORDER   on the border", 6384, 16384, 50);
    add_record(p, "FAR      outside", 1000, 16384, 50);
    // Show all adds a second pass, which loads the objects of the visible sceneries one after the
    // other. It compares with the border inclusively, unlike the pass for circles and names, so
    // BORDER at the east limit 6384 counts.
    set_switch(p, state::menu::scenery, k_show_all, true);
    // At this zoom the objects are loaded in the second pass because detail is on; the next test
    // shows the same pass with detail off.
    set_switch(p, state::menu::display, k_detail, true);
    p.view.redraw = true;
    render::draw_frame(p);
    EXPECT_EQ(p.catalogue.active, 1);
    EXPECT_EQ(p.catalogue.loaded, 2);  // the last visible scenery, the one on the border
    // The active number and the file name go back to HOME, but its objects are not loaded again:
    // loaded still names record 2.
    EXPECT_EQ(p.driver.current_scenery, "HOME.SC1");
    EXPECT_FALSE(p.view.redraw);
    EXPECT_TRUE(p.input.key.empty());
}

TEST(ShowAll, NoObjectsFarOutWithoutDetail) {
    Rig rig;
    state::Program& p = rig.prog();
    add_record(p, "HOME     holds the centre", 16384, 16384, 500);
    add_record(p, "OTHER    visible", 12000, 16384, 50);
    set_switch(p, state::menu::scenery, k_show_all, true);
    set_switch(p, state::menu::display, k_detail, false);
    render::draw_frame(p);
    EXPECT_EQ(p.catalogue.loaded, 1);  // only the scenery pass loaded; zoom 1 is not close enough
}

// ---- Object loading and the RAM drive -------------------------------------------------------

TEST(ObjectLoading, EmptiesTheTablesAndErasesItsNotice) {
    Rig rig;
    state::Program& p = rig.prog();
    // Leftovers of an earlier scenery. The catalogue is empty here, so the zeros checked below
    // come from the emptying itself and not from a newly read file.
    p.objects.nav_count = 3;
    p.objects.runway_count = 2;
    p.objects.caches[2].push_back({1, 2, 3, 4, 5});
    p.objects.cache_counts[2] = 1;
    render::load_objects(p);
    EXPECT_EQ(p.objects.nav_count, 0);
    EXPECT_EQ(p.objects.runway_count, 0);
    EXPECT_EQ(p.objects.cache_counts[2], 0);
    EXPECT_TRUE(p.objects.caches[2].empty());
    // The notice was written in 15 and overwritten in the bar colour 7 on line 2 at x = 540.
    EXPECT_EQ(rig.count_colour(15), 0);
    const platform::Surface& s = rig.surface();
    // The bar was not filled beforehand, so the text rewritten in colour 7 stays visible and its
    // place can be measured. On a filled bar it would vanish.
    int grey = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = s.pixels()[y * 640 + x];
            if (c == 7) {
                ++grey;
                EXPECT_GE(x, 540);
                EXPECT_GE(y, 16);
            }
        }
    // Without this the position checks in the loop would also pass if no notice had been written.
    EXPECT_GT(grey, 0);
}

TEST(ObjectLoading, ActiveFileIsCopiedToTheRamDrive) {
    Rig rig;
    state::Program& p = rig.prog();
    std::filesystem::create_directories(rig.dir / "RAM");
    // The explicit length of 15 keeps the zero byte and the byte after it: 13 letters and blanks
    // plus 2. It must come before add_record, which would otherwise create an empty-header
    // ONE.SC1.
    rig.put("ONE.SC1", std::string("scenery bytes\0\x01", 15));
    rig.host->drives.set_current_drive('C');
    rig.host->drives.change_dir("C:\\");
    p.settings.ram_drive = "C:\\RAM\\";
    add_record(p, "ONE      one", 16384, 16384, 500);
    render::draw_frame(p);
    EXPECT_EQ(rig.get("RAM/topovu.sc1"), std::string("scenery bytes\0\x01", 15));
}

// ---- Header-bar lines ----------------------------------------------------------------------

struct ActiveLineCase {
    const char* what;
    bool km;
    std::vector<state::CatalogueRecord> records;
    std::string text;
};

std::ostream& operator<<(std::ostream& os, const ActiveLineCase& c) { return os << c.what; }

// The radius is in map units of 0.256 km: 100 gives 25.6, shown as 26 km, or 25.6 / 1.852 = 13.8,
// shown as 14 NM; 4000 gives 1024 km. The text is compared exactly, including the blank that ends
// the KM form and is absent after NM. The record name is shown in capitals with its padding kept.
const ActiveLineCase k_active_lines[] = {
    {"kilometres",
     true,
     {{"Rome     Rome and surroundings", 16384, 16384, 100, 12345}},
     "ACTIVE SC1: ROME     ROME AND SURROUNDINGS  SIZE: 12345 BYTES  RADIUS: 26 KM "},
    {"nautical miles",
     false,
     {{"Rome     Rome and surroundings", 16384, 16384, 100, 12345}},
     "ACTIVE SC1: ROME     ROME AND SURROUNDINGS  SIZE: 12345 BYTES  RADIUS: 14 NM"},
    {"a large file",
     true,
     {{"BIG      big", 16384, 16384, 4000, 1234567}},
     "ACTIVE SC1: BIG      BIG  SIZE: 1234567 BYTES  RADIUS: 1024 KM "},
    {"no SC1 files", true, {}, "ACTIVE SC1: NO SC1 FILES FOUND"},
};

class ActiveLine : public ::testing::TestWithParam<ActiveLineCase> {};

TEST_P(ActiveLine, Text) {
    const ActiveLineCase& c = GetParam();
    Rig rig;
    state::Program& p = rig.prog();
    for (const state::CatalogueRecord& r : c.records)
        add_record(p, r.name, r.east, r.north, r.radius, r.size);
    set_switch(p, state::menu::display, k_km_nm, c.km);
    render::draw_frame(p);
    EXPECT_EQ(p.driver.shown_active, c.text);
    // The text function gives the same line on its own as the frame has stored in shown_active.
    EXPECT_EQ(render::active_scenery_text(p), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActiveLine, ::testing::ValuesIn(k_active_lines),
                         frame_test::CaseName());

// The header-bar rows of the screen.
std::vector<std::uint8_t> header_rows(const Rig& rig) {
    // Copies 41 rows of 640 pixels, rows 0 to 40, so the result does not change when the surface
    // is drawn on later.
    const std::uint8_t* px = rig.host->surface.pixels();
    return {px, px + 41 * 640};
}

void fill_header_bar(Rig& rig) {
    // The full viewport comes first, so that the box coordinates count from the corner of the
    // screen.
    rig.surface().set_viewport_full();
    rig.surface().clear_window();
    rig.surface().fill_box(0, 0, 639, 40, 7);
}

// The second call has to wipe the first text before writing its own. The bar is then compared
// pixel by pixel with one on which the first text was never shown; a leftover pixel of FIRST would
// make them differ.
TEST(HeaderLines, ActiveLineIsErasedByRewritingItInTheBarColour) {
    Rig rig;
    state::Program& p = rig.prog();
    add_record(p, "FIRST    first", 16384, 16384, 500);
    add_record(p, "SECOND   second", 16384, 16384, 600);
    fill_header_bar(rig);
    render::active_scenery_line(p);
    p.catalogue.active = 2;
    render::active_scenery_line(p);
    const std::vector<std::uint8_t> rewritten = header_rows(rig);

    Rig fresh;
    add_record(fresh.prog(), "FIRST    first", 16384, 16384, 500);
    add_record(fresh.prog(), "SECOND   second", 16384, 16384, 600);
    fill_header_bar(fresh);
    fresh.prog().catalogue.active = 2;
    render::active_scenery_line(fresh.prog());
    EXPECT_EQ(rewritten, header_rows(fresh));
    // Guards against two bars that match merely because neither has any text in colour 15.
    EXPECT_GT(fresh.count_colour(15), 0);
}

struct StatusCase {
    double east, north, zoom;
    const char* text;
};

// The printed numbers lie 0.0001 above the values, so 21000.5 reads 21000.5001. Positions wrap
// into 0 to 65536: -100 becomes 65436, and -65636 becomes 65436 too. They are padded to five whole
// digits and the zoom percentage to three: 0.00001 is 0.001 %, shown as 000.0011.
TEST(HeaderLines, StatusText) {
    const StatusCase cases[] = {
        {21000.5, 17000.25, 1, "POS: N 17000.2501 E 21000.5001  ZOOM =100.0001%"},
        {-100, -10.5, 1, "POS: N 65525.5001 E 65436.0001  ZOOM =100.0001%"},
        {16384, 16384, 2, "POS: N 16384.0001 E 16384.0001  ZOOM =200.0001%"},
        {16384, 16384, 0.00001, "POS: N 16384.0001 E 16384.0001  ZOOM =000.0011%"},
        {7, -65536 - 100, 0.5, "POS: N 65436.0001 E 00007.0001  ZOOM =050.0001%"},
    };
    for (const StatusCase& c : cases) {
        Rig rig;
        state::Program& p = rig.prog();
        p.view.centre_east = c.east;
        p.view.centre_north = c.north;
        p.view.zoom = c.zoom;
        render::status_line(p);
        EXPECT_EQ(p.driver.shown_status, c.text);
    }
}

TEST(HeaderLines, StatusLineIsErasedByRewritingItInTheBarColour) {
    Rig rig;
    fill_header_bar(rig);
    render::status_line(rig.prog());
    // The zoom alone changes between the two calls, so the position part is rewritten unchanged
    // while the percentage goes from the old value to 050.0001.
    rig.prog().view.zoom = 0.5;
    render::status_line(rig.prog());
    Rig fresh;
    fill_header_bar(fresh);
    fresh.prog().view.zoom = 0.5;
    render::status_line(fresh.prog());
    EXPECT_EQ(header_rows(rig), header_rows(fresh));
    EXPECT_GT(fresh.count_colour(0), 0);
}

TEST(HeaderLines, NothingInTheTopRowsWithoutTheHeaderBar) {
    Rig rig;
    state::Program& p = rig.prog();
    set_switch(p, state::menu::display, k_header, false);
    add_record(p, "TOP      near the top", 16384, 32000, 3000);
    p.view.centre_north = 24000;  // north 14000 to 34000
    output::world_window(p);
    // With the header bar off, each of the three calls that can write into the bar must leave it
    // alone: the status line, the frame with its active line, and the loading notice.
    render::status_line(p);
    render::draw_frame(p);
    render::load_objects(p);
    EXPECT_TRUE(p.driver.shown_status.empty());
    EXPECT_TRUE(p.driver.shown_active.empty());
    // The map view starts at the top of the screen: the circle reaches into rows 0 to 40.
    int top = 0;
    for (std::uint8_t c : header_rows(rig)) top += c != 0;
    EXPECT_GT(top, 0);
    // Only background, circle and highlight colours may appear; a header text in colour 15 would
    // fail here.
    for (std::uint8_t c : header_rows(rig)) EXPECT_TRUE(c == 0 || c == 7 || c == 10);
}

}  // namespace
