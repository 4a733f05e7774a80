// Object drawing: what reaches the screen and the export forms for each kind of object, the zoom
// thresholds, the window borders, the caches replayed on later frames, the aircraft and the
// variation arrow, and what a key does to a drawing in progress.
#include "render/object_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "description.h"
#include "frame_test_support.h"
#include "output/coords.h"
#include "output/plot.h"
#include "platform/errors.h"
#include "render/map_driver.h"
#include "sc1.h"

using frame_test::Export;
using frame_test::Rig;
using frame_test::set_switch;

namespace {

// Draws small sceneries and looks at the result in two ways: as pixels copied from the screen and
// as entities parsed from the export text. A scenery is written as text, turned into SC1 bytes,
// put on the rig's drive and loaded into the program state, which the drawing calls then read
// together with the menu switches. The drawing runs inside the rig's export call, whose text is
// split into entities and then counted or searched. Switches, view and keys live in that same
// program state, so they have to be set before drawing. These constants are the entry numbers
// handed to the switch helper for the display menu.
constexpr int k_mode = 3, k_detail = 5, k_ndb = 6, k_vor = 7, k_ils = 8, k_runway = 10,
              k_scn_data = 11, k_polygon = 12, k_river = 13, k_road = 14, k_line = 15,
              k_mountain = 16, k_tower = 17, k_fuel = 18, k_header = 22;
// This entry belongs to the scenery menu, unlike the display entries above, so it has to be set
// with that menu's name.
constexpr int k_show_all = 6;
// A single byte of value 248, built with a cast because the value does not fit a signed char. It
// follows the number of degrees in the arrow's text.
const std::string k_deg(1, static_cast<char>(248));

// A scenery on the C: drive made current and loaded, with the view on (16000, 16000).
void scenery(Rig& rig, const std::string& objects, double zoom) {
    state::Program& p = rig.prog();
    const sc1::Bytes b = sc1::write_sc1(
        sc1::parse_scenery("description T\ncentre 16000 16000\nradius 300\n" + objects));
    rig.put("FIELD.SC1", std::string(b.begin(), b.end()));
    p.catalogue.count = 1;
    // Two records for a count of one: the catalogue is indexed from 1 here, and record 0 stays
    // unused.
    p.catalogue.records.resize(2);
    p.catalogue.records[1] = {"FIELD    T", 16000, 16000, 300, static_cast<float>(b.size())};
    // Marks the scenery as loaded already, which suits tests that call the object drawing
    // directly. Tests of the whole frame set loaded back to 0 so that the frame has to do the
    // loading itself.
    p.catalogue.active = p.catalogue.loaded = 1;
    p.driver.current_scenery = "FIELD.SC1";
    p.view.centre_east = 16000;
    p.view.centre_north = 16000;
    p.view.zoom = zoom;
    // The window is worked out from the centre and the zoom factor, so these have to be set first.
    // At zoom 0.01 it is 200 map units high.
    output::world_window(p);
    render::load_objects(p);
}

// Leaves the beacon, ILS and runway switches as the rig set them; tests that do not call this
// still find those texts. A test that wants one of these classes off has to switch it off
// afterwards.
void all_classes_on(state::Program& p) {
    for (int e : {k_polygon, k_river, k_road, k_line, k_mountain, k_tower, k_fuel})
        set_switch(p, state::menu::display, e, true);
}

// DXF entities as written by the plot layer: kind, layer, colour and the text or the first x.
struct Entity {
    // Layer and colour are kept as they stand in the export, blanks around a number included, so a
    // colour is compared as " 14 " and not as "14".
    std::string kind, layer, colour, value;
};

// Splits the export into lines and reads them as pairs of group code and value. A code 0 opens an
// entity, and the pairs up to the next code 0 belong to it. An empty export gives an empty list.
std::vector<Entity> entities(const std::string& dxf) {
    std::vector<std::string> lines;
    std::string::size_type at = 0;
    while (at < dxf.size()) {
        const auto end = dxf.find("\r\n", at);
        lines.push_back(dxf.substr(at, end - at));
        // Reached when the last line has no line end; it has been stored already. Text that does
        // end in CR LF leaves the loop through its condition and adds no empty line.
        if (end == std::string::npos) break;
        at = end + 2;
    }
    std::vector<Entity> out;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != "0" && lines[i] != " 0 ") continue;
        Entity e{lines[i + 1], "", "", ""};
        for (std::size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0" && lines[j] != " 0 ";
             j += 2) {
            if (lines[j] == " 8 ") e.layer = lines[j + 1];
            if (lines[j] == " 62 ") e.colour = lines[j + 1];
            // A text replaces whatever value is there, while an x coordinate is taken just when
            // the value is still empty. A TEXT entity thus ends up with its text whichever of the
            // two comes first, and a LINE with the x of its first end.
            if (lines[j] == " 1 " || (lines[j] == " 10 " && e.value.empty()))
                e.value = lines[j + 1];
        }
        out.push_back(e);
    }
    return out;
}

int count(const std::vector<Entity>& es, const std::string& kind, const std::string& layer) {
    return static_cast<int>(std::count_if(
        es.begin(), es.end(), [&](const Entity& e) { return e.kind == kind && e.layer == layer; }));
}

// Compares the whole text and the colour but not the layer, so a label with one character more
// does not match.
bool has_text(const std::vector<Entity>& es, const std::string& text, const std::string& colour) {
    return std::any_of(es.begin(), es.end(), [&](const Entity& e) {
        return e.kind == "TEXT" && e.value == text && e.colour == colour;
    });
}

// Copies one byte per pixel. The copy is needed because the surface is drawn on again before the
// comparison.
std::vector<std::uint8_t> screen(Rig& rig) {
    const platform::Surface& s = rig.surface();
    return {s.pixels(), s.pixels() + s.width() * s.height()};
}

// ---- Layers, colours and texts ----------------------------------------------------------------

const std::string k_everything =
    "ndb 16010 16010 350\nvor 15990 16010 113.50\nils 16010 15990 110.30 87\ncom 15990 15990 "
    "118.10 TOWER\n"
    "runway 16000 16000 111 4 R 40 45 3000\n"
    "polygon\ncolour 1\nmove 15980 15980\nto 15985 15980\nto 15985 15985\nclose\nend\n"
    "river\ncolour 2\nmove 15980 15990\nto 15990 15990\nend\n"
    "road\ncolour 9\nmove 15980 16020\nto 15990 16020\nend\n"
    "line\ncolour 12\nmove 16020 15980\nto 16020 15990\nend\n"
    "mountain\npoint 1 16030 16030\npoint 2 16035 16030\npoint 3 16032 16035\ncolour 4\ntriangle 1 "
    "2 3\nend\n"
    "tower 16005 16005\nfuel 15995 15995\n";

TEST(ObjectDrawing, EveryGroupOnItsLayerInItsColours) {
    Rig rig;
    state::Program& p = rig.prog();
    // Zoom 0.05 lies between the two thresholds: below 0.11, where the area and line classes go,
    // and above 0.01, where the beacons lose their symbols.
    scenery(rig, k_everything, 0.05);
    all_classes_on(p);
    const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    // Two lines drawn to a point plus the one made by the close. In the same way the mountain's
    // single triangle gives three lines and the runway's outline four.
    EXPECT_EQ(count(es, "LINE", "POLY"), 3);
    EXPECT_EQ(count(es, "LINE", "RIVER"), 1);
    EXPECT_EQ(count(es, "LINE", "ROAD"), 1);
    EXPECT_EQ(count(es, "LINE", "LINE"), 1);
    EXPECT_EQ(count(es, "LINE", "MOUNT"), 3);
    EXPECT_EQ(count(es, "LINE", "RUNWAY"), 4);
    // Above zoom factor 0.01 the beacons are their texts alone.
    EXPECT_EQ(count(es, "CIRCLE", "NAV"), 0);
    EXPECT_TRUE(has_text(es, ".4R/22L", " 14 "));
    EXPECT_TRUE(has_text(es, "350", " 13 "));
    EXPECT_TRUE(has_text(es, "113.50", " 11 "));
    EXPECT_TRUE(has_text(es, "110.30 87", " 12 "));
    EXPECT_TRUE(has_text(es, "118.10", " 15 "));  // the COM label is the frequency alone
    // A slash puts "." in front in DXF; the designator's carriage return stays on the screen.
    EXPECT_TRUE(has_text(es, "TWR", " 7 "));
    EXPECT_TRUE(has_text(es, "FUEL", " 14 "));
    // One text for the tower and one for the fuel point; beacon and runway texts are not on this
    // layer.
    EXPECT_EQ(count(es, "TEXT", "OTHER"), 2);
    // Segments keep their scenery colours: river colour 2 is screen 9, DXF 5.
    for (const Entity& e : es)
        if (e.kind == "LINE" && e.layer == "RIVER") {
            EXPECT_EQ(e.colour, " 5 ");
        }
}

TEST(ObjectDrawing, SwitchesLeaveTheirObjectsOut) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, k_everything, 0.05);
    all_classes_on(p);
    // Has to follow the call that switches the classes on, which would otherwise turn the river
    // and the tower back on.
    for (int e : {k_ndb, k_ils, k_runway, k_river, k_tower})
        set_switch(p, state::menu::display, e, false);
    const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    EXPECT_EQ(count(es, "LINE", "RUNWAY"), 4);  // outlines whatever [R]UNWAY says
    EXPECT_FALSE(has_text(es, ".4R/22L", " 14 "));
    EXPECT_FALSE(has_text(es, "350", " 13 "));
    EXPECT_FALSE(has_text(es, "110.30 87", " 12 "));
    EXPECT_TRUE(has_text(es, "113.50", " 11 "));
    EXPECT_EQ(count(es, "LINE", "RIVER"), 0);
    EXPECT_FALSE(has_text(es, "TWR", " 7 "));
    EXPECT_TRUE(has_text(es, "FUEL", " 14 "));
}

TEST(ObjectDrawing, FarOutOnlyRunwaysAndNavItemsWithoutDetail) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, k_everything, 0.11);
    all_classes_on(p);
    // Calls the object drawing directly. The frame as a whole leaves the objects out at this zoom,
    // as the test of the object pass shows, so the runway would be missing there.
    auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    EXPECT_EQ(count(es, "LINE", "POLY") + count(es, "LINE", "MOUNT") + count(es, "TEXT", "OTHER"),
              0);
    EXPECT_EQ(count(es, "LINE", "RUNWAY"), 4);
    // The zoom stays the same, so the polygon's return is due to the detail switch alone.
    set_switch(p, state::menu::display, k_detail, true);
    es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    EXPECT_EQ(count(es, "LINE", "POLY"), 3);
}

// ---- Zoom thresholds and borders --------------------------------------------------------------

struct SymbolCase {
    const char* what;
    double zoom;
    int circles;       // NDB rings and VOR circles
    bool ils_feather;  // the ILS's five lines
};
// Lets the test library print a failing case by its name instead of as a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const SymbolCase& c) { return os << c.what; }

// The threshold belongs to the symbols: exactly 0.01 still draws them and 0.0100001 does not. Four
// rings of the NDB and two circles of the VOR make the six.
const SymbolCase k_symbol_cases[] = {
    {"symbols at exactly 0.01", 0.01, 4 + 2, true},
    {"symbols closer", 0.002, 4 + 2, true},
    {"texts alone just above 0.01", 0.0100001, 0, false},
};

class Symbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(Symbols, ChangeFormAtZoomFactor001) {
    const SymbolCase& c = GetParam();
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, "ndb 16010 16010 350\nvor 15990 16010 113.50\nils 16005 15995 110.30 87\n",
            c.zoom);
    const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    EXPECT_EQ(count(es, "CIRCLE", "NAV"), c.circles);
    // Compares two truths, so the case without the feather also demands fewer than five lines. At
    // least five are asked for, since other symbols may put lines on the same layer.
    EXPECT_EQ(count(es, "LINE", "NAV") >= 5, c.ils_feather);
    EXPECT_TRUE(has_text(es, "350", " 13 "));
    EXPECT_TRUE(has_text(es, "110.30 87", " 12 "));
}

INSTANTIATE_TEST_SUITE_P(Cases, Symbols, ::testing::ValuesIn(k_symbol_cases),
                         frame_test::CaseName());

TEST(ObjectDrawing, NavItemOnTheWindowBorderIsLeftOutARunwayOutsideStillExported) {
    Rig rig;
    state::Program& p = rig.prog();
    // Zoom 0.01: the window is 200 map units high, north 15900 to 16100.
    scenery(rig,
            "ndb 16000 16100 350\nndb 16000 16099.5 351\nrunway 17000 17000 111 9 L 90 45 3000\n",
            0.01);
    const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    // North 16100 is the border itself and counts as outside, while 16099.5 is half a unit within.
    // The runway, 1000 units away, is exported all the same.
    EXPECT_FALSE(has_text(es, "350", " 13 "));
    EXPECT_TRUE(has_text(es, "351", " 13 "));
    EXPECT_TRUE(has_text(es, ".9L/27R", " 14 "));
}

TEST(ObjectDrawing, MapBeaconsByLabelLength) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, "", 0.05);
    set_switch(p, state::menu::display, k_scn_data, true);
    // The number of characters decides: three make an NDB in colour 13 and six a VOR in colour 11,
    // while two are neither. The scenery is empty, so the labels found come from this list.
    p.map.beacons = {{"355", 16010, 16010}, {"113.90", 15990, 15990}, {"11", 16000, 16005}};
    auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    EXPECT_TRUE(has_text(es, "355", " 13 "));
    EXPECT_TRUE(has_text(es, "113.90", " 11 "));
    EXPECT_FALSE(has_text(es, "11", " 13 "));
    set_switch(p, state::menu::display, k_vor, false);
    es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    EXPECT_TRUE(has_text(es, "355", " 13 "));
    EXPECT_FALSE(has_text(es, "113.90", " 11 "));
    // Counts the texts whatever their colour, which also rules out that "11" was drawn in a colour
    // not asked about above.
    EXPECT_EQ(count(es, "TEXT", "NAV"), 1);
}

// ---- Caches -----------------------------------------------------------------------------------

TEST(ObjectDrawing, LaterFramesReplayTheCachesWithoutReading) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, k_everything, 0.05);
    all_classes_on(p);
    set_switch(p, state::menu::display, k_tower,
               false);  // the tower scan reads the file each frame
    set_switch(p, state::menu::display, k_fuel, false);
    rig.surface().clear_screen();
    render::draw_objects(p);
    const auto first = screen(rig);
    // Caches 1 to 4 hold the polygon, river, road and line segments and cache 5 the mountains.
    // Without this check an empty cache could pass unseen.
    for (int k = 1; k <= 5; ++k)
        EXPECT_GT(p.objects.cache_counts[static_cast<std::size_t>(k)], 0) << k;
    p.objects.file.assign(p.objects.file.size(), 0);  // anything read from now on reads nothing
    rig.surface().clear_screen();
    render::draw_objects(p);
    // The screen was cleared before both frames, so equal pixels mean that the second frame drew
    // the picture again and did not merely leave the first one standing.
    EXPECT_EQ(screen(rig), first);
}

// ---- A key while drawing ----------------------------------------------------------------------

const std::string k_many =
    "ndb 16010 16010 350\nndb 16012 16012 351\nrunway 16000 16000 111 4 R 40 45 3000\nrunway 16000 "
    "16005 111 9 L 90 45 3000\n"
    "polygon\ncolour 1\nmove 15980 15980\nto 15981 15980\nto 15982 15980\nto 15983 15980\nto 15984 "
    "15980\nto 15985 15980\nend\n"
    "river\ncolour 2\nmove 15980 15990\nto 15990 15990\nto 15991 15991\nto 15992 15992\nend\n"
    "road\ncolour 9\nmove 15980 16020\nto 15990 16020\nto 15991 16021\nto 15992 16022\nend\n"
    "line\ncolour 12\nmove 16020 15980\nto 16020 15990\nto 16021 15991\nto 16022 15992\nend\n";

TEST(KeyWhileDrawing, WithoutShowAllTheClassesStopAndRunwaysAndNavItemsAreDrawnWhole) {
    Rig rig("after 4 key X\n");  // a poll or two into the polygons
    state::Program& p = rig.prog();
    scenery(rig, k_many, 0.05);
    all_classes_on(p);
    const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    // The polygon has five segments; fewer mean that the key broke the class off on the way. Its
    // cache has to be empty then, or later frames would replay a part as if it were the whole.
    EXPECT_LT(count(es, "LINE", "POLY"), 5);
    EXPECT_EQ(p.objects.cache_counts[1], 0);
    for (const char* layer : {"RIVER", "ROAD", "LINE"})
        EXPECT_LE(count(es, "LINE", layer), 1) << layer;
    // Four lines for each of the two runways: these come from the table filled at loading and are
    // not cut short by the key.
    EXPECT_EQ(count(es, "LINE", "RUNWAY"), 8);
    EXPECT_TRUE(has_text(es, "350", " 13 "));
    EXPECT_TRUE(has_text(es, "351", " 13 "));
    EXPECT_TRUE(p.input.key.empty());  // the key is lost
    // The next frame reads the classes again and fills their caches.
    render::draw_objects(p);
    // The key is gone by now, so the polygon is read to its end and its five segments are kept.
    EXPECT_EQ(p.objects.cache_counts[1], 5);
}

TEST(KeyWhileDrawing, WithShowAllTheKeyStaysAndCutsTheRestShort) {
    Rig rig("after 4 key X\n");
    state::Program& p = rig.prog();
    scenery(rig, k_many, 0.05);
    all_classes_on(p);
    set_switch(p, state::menu::scenery, k_show_all, true);
    const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    EXPECT_EQ(p.input.key, "X");
    EXPECT_EQ(count(es, "LINE", "RUNWAY"), 4);  // the first runway, then the poll finds the key
    // With show all on, the key stays pending, so the nav items meet it too; without the switch
    // both labels were drawn.
    EXPECT_LE(count(es, "TEXT", "NAV"), 1);
}

TEST(KeyWhileDrawing, APendingKeyOnlyErasesTheNoticeAndDrawsTheAircraft) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, k_everything, 0.05);
    set_switch(p, state::menu::display, k_mode, true);
    p.view.saved_east = 16000;
    p.view.saved_north = 16000;
    // The key is there before drawing starts, unlike in the two tests above, where it arrives
    // during it.
    p.input.key = "X";
    const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_objects(p); }));
    std::vector<std::string> drawn;
    for (const Entity& e : es)
        if (e.kind == "LINE" || e.kind == "CIRCLE" || e.kind == "TEXT") drawn.push_back(e.value);
    // The list holds the label and nothing else: no runway, no beacon, and no lines from the
    // aircraft figure itself.
    EXPECT_EQ(drawn, std::vector<std::string>{"TOPOVU.MOD"});
    EXPECT_EQ(p.input.key, "X");
}

// ---- Aircraft and variation arrow -------------------------------------------------------------

struct AircraftCase {
    const char* what;
    float heading;
    int variation;
    const char* turn;  // the turtle turn the figure must be drawn with
};
std::ostream& operator<<(std::ostream& os, const AircraftCase& c) { return os << c.what; }

// The turn is 360 less heading and variation, brought into 0 to 359: 360 - 30 - 5 = 325, 360 - 0
// becomes 0, and 360 - 370 = -10 becomes 350.
const AircraftCase k_aircraft_cases[] = {
    {"heading 90 turns to 270", 90, 0, "TA 270"},
    {"heading 0 turns to 360 corrected to 0", 0, 0, "TA 0"},
    {"variation 5 with heading 30", 30, 5, "TA 325"},
    {"heading 370 wraps once", 370, 0, "TA 350"},
};

class Aircraft : public ::testing::TestWithParam<AircraftCase> {};

TEST_P(Aircraft, FigureTurnedByHeadingAndVariation) {
    const AircraftCase& c = GetParam();
    // Both rigs get the same view and map, so that the pixels can differ through the drawing
    // alone.
    auto setup = [&](Rig& rig) {
        state::Program& p = rig.prog();
        p.catalogue.count = 0;
        p.view.centre_east = p.view.centre_north = 16000;
        p.view.zoom = 0.05;
        output::world_window(p);
        set_switch(p, state::menu::display, k_header, false);
        p.map.variations = {{0, 40000, static_cast<float>(c.variation)}};
        p.menus.state(state::menu::scenery, 8) = state::entry::on;  // [U]SE CANT
        p.view.saved_east = 16010;
        p.view.saved_north = 15990;
    };
    Rig drawn;
    setup(drawn);
    set_switch(drawn.prog(), state::menu::display, k_mode, true);
    drawn.prog().mode.heading = c.heading;
    render::draw_objects(drawn.prog());

    // The same figure drawn by hand with the expected turn, then the label.
    Rig expected;
    setup(expected);
    state::Program& e = expected.prog();
    // The point is set while map coordinates apply and gives the figure its place. The text frame
    // comes after it, since the turtle strings and the label are drawn in that frame.
    output::set_map_view(e);
    expected.surface().pset(16010, 15990, 0);
    output::set_text_frame(e);
    // The turn angle stays in force from one string to the next, so it is set to zero before the
    // figure and again after it, ahead of the label.
    expected.surface().draw("TA0");
    expected.surface().draw(c.turn);
    expected.surface().draw("C15BD5 BL2 R4 BL2 U9 BD4 BR4 L8");
    expected.surface().draw("TA0");
    output::text(e, 16010, 15990, "TOPOVU.MOD\r\n", 15, 0, 0);
    EXPECT_EQ(screen(drawn), screen(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Aircraft, ::testing::ValuesIn(k_aircraft_cases),
                         frame_test::CaseName());

TEST(Aircraft, OutsideTheWindowNothingIsDrawnNorExported) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, "", 0.05);
    set_switch(p, state::menu::display, k_mode, true);
    p.view.saved_east = 30000;
    p.view.saved_north = 16000;
    // The export is empty altogether, so not even a header is written when there is nothing to
    // draw.
    EXPECT_TRUE(rig.exported(Export::dxf, [&] { render::draw_objects(p); }).empty());
}

struct ArrowCase {
    const char* what;
    int variation;
    std::string text;
};
std::ostream& operator<<(std::ostream& os, const ArrowCase& c) { return os << c.what; }

// The text gives the amount without its sign; the letter after it tells the direction, and zero
// has no letter.
const ArrowCase k_arrow_cases[] = {
    {"west", -3, " VAR 3" + k_deg + " W"},
    {"east", 12, " VAR 12" + k_deg + " E"},
    {"none", 0, " VAR 0" + k_deg},
};

class Arrow : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(Arrow, TextAndBarbAlongTheVariation) {
    const ArrowCase& c = GetParam();
    Rig rig;
    state::Program& p = rig.prog();
    p.view.centre_east = p.view.centre_north = 16000;
    p.view.zoom = 0.1;
    output::world_window(p);
    p.map.variations = {{0, 40000, static_cast<float>(c.variation)}};
    p.menus.state(state::menu::scenery, 8) = state::entry::on;
    const std::string ascii = rig.exported(Export::ascii, [&] { render::draw_variation_arrow(p); });
    // Two lines and the text, its field 31 characters wide.
    std::string field = c.text;
    // Pads the text with blanks to the width of the field: the comparison includes the line end,
    // so the number of blanks counts.
    field.resize(31, ' ');
    EXPECT_NE(ascii.find(": " + field + "\r\n"), std::string::npos) << ascii;
    std::istringstream in(ascii);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    // The shaft, the barb and the text. The reads below index the first line and need this to
    // hold.
    ASSERT_EQ(lines.size(), 3u);
    // The shaft runs from the base point L = 350 along the bearing of the variation.
    const double l = 350, be = p.view.east_min + l / 2, bn = p.view.north_min + l / 4;
    const double b = c.variation * 3.14159265358979323846 / 180;
    // A bearing counts clockwise from north, so the sine goes to the east. With variation 12 the
    // tip lies 350 * 0.208 = 73 units east and 350 * 0.978 = 342 units north of the base.
    const double te = be + l * std::sin(b), tn = bn + l * std::cos(b);
    double x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "@ %lf, %lf, %lf, %lf", &x1, &y1, &x2, &y2), 4);
    // The ASCII form has the ends ordered by east.
    const bool base_first = be < te || (be == te && bn < tn);
    // With variation -3 the tip lies west of the base and comes first. With 0 both ends have the
    // same east, and the lower north, the base, comes first.
    EXPECT_NEAR(x1, base_first ? be : te, 1e-3);
    EXPECT_NEAR(y1, base_first ? bn : tn, 1e-3);
    EXPECT_NEAR(x2, base_first ? te : be, 1e-3);
    EXPECT_NEAR(y2, base_first ? tn : bn, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Arrow, ::testing::ValuesIn(k_arrow_cases), frame_test::CaseName());

// ---- In the map driver ------------------------------------------------------------------------

TEST(ObjectPass, NoObjectsAtZoomFactor011WithoutDetail) {
    for (double zoom : {0.11, 0.1099}) {
        SCOPED_TRACE(zoom);
        Rig rig;
        state::Program& p = rig.prog();
        scenery(rig, "runway 16000 16000 111 4 R 40 45 3000\n", zoom);
        // Undoes what the helper set, so the runway can only appear if the frame loads the scenery
        // itself.
        p.catalogue.loaded = 0;
        const auto es = entities(rig.exported(Export::dxf, [&] { render::draw_frame(p); }));
        // Exactly 0.11 counts as too far out, while 0.1099 shows the four lines of the outline.
        EXPECT_EQ(count(es, "LINE", "RUNWAY"), zoom < 0.11 ? 4 : 0);
    }
}

TEST(ObjectPass, LaterFramesNeitherLoadNorReadTheFile) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, k_everything, 0.05);
    all_classes_on(p);
    set_switch(p, state::menu::display, k_tower, false);
    set_switch(p, state::menu::display, k_fuel, false);
    p.catalogue.loaded = 0;
    render::draw_frame(p);
    // Shows that the first frame did the loading; if it had not, the second would still need the
    // file that is about to be removed.
    ASSERT_EQ(p.catalogue.loaded, 1);
    const auto first = screen(rig);
    std::filesystem::remove(rig.dir / "FIELD.SC1");  // a read now would be a file error
    EXPECT_NO_THROW(render::draw_frame(p));
    EXPECT_EQ(screen(rig), first);
}

}  // namespace

namespace {

// Found by the fuzzer: a runway far beyond the pixel plane at a close zoom. Its designator box
// cannot be drawn; that is the overflow the main loop recovers from, not a crash.
TEST(ObjectDrawing, ARunwayBeyondThePixelPlaneIsTheOverflowError) {
    Rig rig;
    state::Program& p = rig.prog();
    scenery(rig, "runway 40000 16000 111 9 L 90 45 3000\n", 0.0001);
    // Caught by hand rather than with a throw check, because the error code matters and not just
    // the type. Another kind of exception would leave the test and be reported as a failure.
    try {
        render::draw_objects(p);
        FAIL() << "drawn";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.code, platform::err::overflow);
    }
}

}  // namespace
