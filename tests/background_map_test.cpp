// Background map files: record kinds, beacon labels, variation zones and their lookup, the
// preview, drawing through the line primitive and a key breaking it off.
#include "render/background_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame_test_support.h"

using frame_test::Export;
using frame_test::map_record;
using frame_test::Rig;
using frame_test::set_switch;

namespace {

// The scenery menu's item that turns the variation lookup on; while it is off, the lookup gives 0
// even inside a zone.
constexpr int k_use_cant = 8;

// Counts the word LINE, which stands once in each segment of both the ASCII and the DXF export, so
// one helper serves both. A layer name or heading with LINE in it would be counted as well. The
// count comes back as text, so callers compare it with "2" or "3".
std::string lines_of(const std::string& ascii) {
    std::string out;
    std::size_t n = 0;
    for (std::size_t at = ascii.find("LINE"); at != std::string::npos;
         at = ascii.find("LINE", at + 1))
        ++n;
    return std::to_string(n);
}

// The first two numbers of a record decide its kind: a second number of 0 drops the record, a
// first number of 0 makes a beacon with the second as its frequency, and a first number of 99
// makes a variation zone. Other records are segments.
TEST(LoadMap, RecordKindsFillTheirTables) {
    Rig rig;
    state::Program& p = rig.prog();
    rig.put("EUR.MAP", map_record(1000, 2000, 31000, 32000) +     // extent record
                           map_record(5000, 6000, 7000, 8000) +   // segment
                           map_record(5, 0, 1, 1) +               // b = 0: ignored
                           map_record(0, 1025, 100, 200) +        // NDB beacon, label cut to 3
                           map_record(0, 117.95f, 300, 400) +     // VOR beacon
                           map_record(0, 119, 500, 600) +         // 119 is not above 119
                           map_record(99, 10000, 17000, -2.6f) +  // variation zone
                           map_record(0, 0, 9, 9));               // b = 0 again, even with a = 0
    p.view.redraw = true;                                         // no preview
    render::load_background_map(p);

    // The extent record is kept as entry 0 of the segment table, so one real segment gives a size
    // of 2.
    ASSERT_EQ(p.map.segments.size(), 2u);
    EXPECT_EQ(p.map.segments[0].east1, 1000);
    EXPECT_EQ(p.map.segments[0].north2, 32000);
    EXPECT_EQ(p.map.segments[1].east2, 7000);
    ASSERT_EQ(p.map.beacons.size(), 3u);
    // Above 119 the label is the first three characters, so 1025 becomes 102. Up to and including
    // 119 it is the frequency with two decimals, so 119 becomes 119.00.
    EXPECT_EQ(p.map.beacons[0].label, "102");
    EXPECT_EQ(p.map.beacons[1].label, "117.95");
    EXPECT_EQ(p.map.beacons[2].label, "119.00");
    EXPECT_EQ(p.map.beacons[1].east, 300);
    EXPECT_EQ(p.map.beacons[1].north, 400);
    ASSERT_EQ(p.map.variations.size(), 1u);
    // A single zone is opened to cover the whole plane; its variation is rounded.
    EXPECT_EQ(p.map.variations[0].east_low, -32000);
    EXPECT_EQ(p.map.variations[0].east_high, 60000);
    // The stored -2.6 goes to the nearest whole number; cutting off the decimals would give -2.
    EXPECT_EQ(p.map.variations[0].variation, -3);

    EXPECT_TRUE(p.view.redraw);
    EXPECT_TRUE(rig.surface().has_window());  // the text frame: y downward
    EXPECT_FALSE(rig.surface().y_up());
}

struct ZoneCase {
    const char* what;
    std::vector<state::VariationZone> zones;  // as stored in the file
    std::vector<state::VariationZone> opened;
};

TEST(LoadMap, OuterVariationZonesAreOpened) {
    const ZoneCase cases[] = {
        {"ascending",
         {{100, 10000, 2}, {10000, 20000, -3}},
         {{-32000, 10000, 2}, {10000, 60000, -3}}},
        {"descending",
         {{20000, 30000, 4}, {10000, 20000, 1}, {100, 10000, -1}},
         {{20000, 60000, 4}, {10000, 20000, 1}, {-32000, 10000, -1}}},
        {"single", {{10000, 17000, 5}}, {{-32000, 60000, 5}}},
        // A zone whose value is no whole number of degrees of a compass is skipped like an
        // ignored record; the zones around it are opened as if it were not there.
        {"no compass value",
         {{100, 10000, 2},
          {10000, 20000, std::nanf("")},
          {20000, 25000, 40000},
          {25000, 26000, 180.4f},
          {26000, 27000, -180.6f},
          {27000, 30000, -3},
          {30000, 31000, HUGE_VALF}},
         {{-32000, 10000, 2}, {25000, 26000, 180}, {27000, 60000, -3}}},
    };
    for (const ZoneCase& c : cases) {
        Rig rig;
        std::string file = map_record(1000, 1000, 2000, 2000);
        for (const state::VariationZone& z : c.zones)
            file += map_record(99, z.east_low, z.east_high, z.variation);
        rig.put("EUR.map", file);
        rig.prog().view.redraw = true;
        render::load_background_map(rig.prog());
        const auto& got = rig.prog().map.variations;
        ASSERT_EQ(got.size(), c.opened.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].east_low, c.opened[i].east_low) << c.what << " zone " << i;
            EXPECT_EQ(got[i].east_high, c.opened[i].east_high) << c.what << " zone " << i;
            EXPECT_EQ(got[i].variation, c.opened[i].variation) << c.what << " zone " << i;
        }
    }
}

TEST(VariationLookup, FirstMatchingZoneWhileUseCantIsOn) {
    Rig rig;
    state::Program& p = rig.prog();
    // The zones are set directly rather than loaded, so nothing opens or sorts them. They leave a
    // gap from 10000 to 20000 and overlap from 25000 to 30000, where 26000 must take -3 from the
    // earlier zone and not 7. The upper border belongs to its zone, as 10000.7 shows once it is
    // rounded down.
    p.map.variations = {{-32000, 10000, 2}, {20000, 30000, -3}, {25000, 60000, 7}};
    struct Case {
        double east;
        bool use_cant;
        int variation;
    };
    const Case cases[] = {
        {5000, true, 2},    {-5000, true, 2},  {10000.7, true, 2},  // rounded down to 10000
        {15000, true, 0},                                           // between the zones
        {26000, true, -3},                                          // the first of two
        {59999.5, true, 7}, {70000, true, 0},                       // beyond every zone
        {5000, false, 0},   {26000, false, 0},
    };
    for (const Case& c : cases) {
        set_switch(p, state::menu::scenery, k_use_cant, c.use_cant);
        // A value no zone holds, so a lookup that returned its result without storing it, or kept
        // the old one on a miss, would be noticed.
        p.map.current_variation = 99;
        EXPECT_EQ(output::variation_lookup(p, c.east), c.variation) << c.east << " " << c.use_cant;
        EXPECT_EQ(p.map.current_variation, c.variation) << c.east;
    }
}

TEST(LoadMap, EmptyOrMissingMapGivesNothingAndNoPreview) {
    // The first round has a map file of no bytes, the second has no file; both must end in the
    // same state.
    for (bool present : {true, false}) {
        Rig rig;
        state::Program& p = rig.prog();
        p.settings.map_name = "NO";
        if (present) rig.put("NO.MAP", "");
        p.map.segments.push_back({1, 2, 3, 4});  // left over from before: emptied
        render::load_background_map(p);
        EXPECT_TRUE(p.map.segments.empty());
        EXPECT_TRUE(p.map.beacons.empty());
        EXPECT_TRUE(p.map.variations.empty());
        EXPECT_TRUE(p.view.redraw);
        // Every pixel of the 640 by 480 screen is still colour 0, so no preview was drawn.
        EXPECT_EQ(rig.count_colour(0), 640 * 480);
        EXPECT_EQ(std::filesystem::exists(rig.dir / "NO.map"), false)
            << "the load never creates the file";
        render::draw_background_map(p);  // nothing to draw, nothing breaks
    }
}

TEST(LoadMap, PreviewInTheUpperRightOnlyAtTheFirstLoad) {
    // The redraw flag on entry tells the two loads apart: false brings the preview, true leaves it
    // out.
    for (bool redraw : {false, true}) {
        Rig rig;
        state::Program& p = rig.prog();
        rig.put("EUR.map", map_record(1000, 1000, 2000, 2000) + map_record(1500, 1500, 1900, 1900) +
                               map_record(1200, 1900, 1950, 1100));
        p.view.redraw = redraw;
        render::load_background_map(p);
        const int green = rig.count_colour(2);
        if (redraw) {
            EXPECT_EQ(green, 0);
            continue;
        }
        EXPECT_GT(green, 0);
        // The pixels lie row by row from the top, 640 bytes to a row, so the upper right quarter
        // is x from 320 and y below 240.
        const std::uint8_t* px = rig.surface().pixels();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (px[y * 640 + x] == 2) {
                    EXPECT_GE(x, 320);
                    EXPECT_LT(y, 240);
                }
    }
}

// Both corners of the extent are 1000, 1000, which leaves no width or height to scale a preview
// by. The load itself must not suffer: both records still reach the table.
TEST(LoadMap, PreviewOfAMapWithoutExtentDrawsNothing) {
    Rig rig;
    rig.put("EUR.map", map_record(1000, 1000, 1000, 1000) + map_record(1500, 1500, 1900, 1900));
    render::load_background_map(rig.prog());
    EXPECT_EQ(rig.count_colour(2), 0);
    EXPECT_EQ(rig.prog().map.segments.size(), 2u);
}

TEST(DrawMap, SegmentsFromTheSecondOnInColour2) {
    Rig rig;
    state::Program& p = rig.prog();
    rig.put("EUR.map", map_record(5000, 8000, 28000, 25000) +  // the extent lies in the window
                           map_record(10000, 10000, 20000, 20000) +
                           map_record(12000, 12000, 13000, 15000) +
                           map_record(1000, 1000, 2000, 1500));  // outside the window
    p.view.redraw = true;
    render::load_background_map(p);
    rig.layer = "MAP";
    const std::string dxf = rig.exported(Export::dxf, [&] { render::draw_background_map(p); });
    EXPECT_EQ(lines_of(dxf), "2");
    EXPECT_NE(dxf.find("0\r\nLINE\r\n 8 \r\nMAP\r\n 62 \r\n 3 \r\n 10 \r\n 10000.0000\r\n"),
              std::string::npos);
    EXPECT_EQ(dxf.find(" 5000.0000"), std::string::npos);
    EXPECT_GT(rig.count_colour(2), 0);
    EXPECT_TRUE(p.input.key.empty());
}

TEST(DrawMap, AKeyStopsTheDrawingAndStaysPending) {
    // The first poll reads the mouse and the keyboard, each later one (within 0.12 s) only the
    // keyboard: the key comes at the third poll, after the third segment.
    Rig rig("after 4 key X\n");
    state::Program& p = rig.prog();
    std::string file = map_record(5000, 8000, 28000, 25000);
    // Ten segments that all lie inside the window, so a short count can only come from the key and
    // not from cutting at the border.
    for (int i = 0; i < 10; ++i) file += map_record(10000 + 100 * i, 10000, 11000 + 100 * i, 20000);
    rig.put("EUR.map", file);
    p.view.redraw = true;
    render::load_background_map(p);
    const std::string ascii = rig.exported(Export::ascii, [&] { render::draw_background_map(p); });
    // The keys are polled after a segment is drawn, so the third one is still in the file when the
    // drawing stops.
    EXPECT_EQ(lines_of(ascii), "3");
    // The key is left in the input, where whoever called the drawing can still act on it.
    EXPECT_EQ(p.input.key, "X");
}

}  // namespace
