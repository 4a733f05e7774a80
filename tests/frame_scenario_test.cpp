// A headless run from the start: after the intro key the full rebuild draws the header bar and
// the loop top one frame; the screen at the first wait is compared pixel for pixel with a
// picture this test draws itself from the fixture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/startup.h"
#include "frame_test_support.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "snapshot_reader.h"
#include "state/program.h"
#include "test_support.h"
#include "ui/menu_bar.h"

namespace fs = std::filesystem;
using frame_test::map_record;
using frame_test::Rig;

namespace {

struct Scenery {
    const char* file;
    const char* description;
    double east, north;
    int radius;
};

const Scenery k_sceneries[] = {
    {"ALPHA.SC1", "Alpha test scenery", 16384, 16384, 500},
    {"BETA.SC1", "Beta", 12000, 20000, 800},
};

struct Segment {
    float e1, n1, e2, n2;
};
const Segment k_segments[] = {{5000, 10000, 25000, 12000}, {8000, 22000, 9000, 25000}};

// The 72 bytes of an SC1 header the catalogue reads: centre, radius, description.
std::string sc1_header(const Scenery& s) {
    std::string b(72, '\0');
    auto put32 = [&b](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    put32(26, static_cast<std::int32_t>((s.east - 16384) * 65536));
    put32(30, static_cast<std::int32_t>((s.north - 16384) * 65536));
    b[34] = static_cast<char>(s.radius & 0xFF);
    b[35] = static_cast<char>(s.radius >> 8);
    std::string d = s.description;
    d.resize(30, ' ');
    b.replace(42, 30, d);
    return b;
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// ---- The expected picture, drawn straight on a surface -------------------------------------

void text_at(state::Program& p, double x, double y, const std::string& t, float colour) {
    p.host.surface.set_viewport_full();
    output::set_text_frame(p);
    p.host.surface.set_cursor(x, y);
    p.screen.text_colour = colour;
    output::write_text(p, t);
}

// The world window comes from the program's own rule: the scenery at the view centre falls on a
// pixel boundary, where the last bit of the window's edges decides the rounding.
void map_frame(state::Program& p) {
    platform::Surface& s = p.host.surface;
    output::world_window(p);
    s.set_viewport(0, 41, 639, 479);
    s.set_window(p.view.east_min, p.view.north_min, p.view.east_max, p.view.north_max, true);
}

// A scenery's circle and its name in a black box with a border in the colour.
void scenery_mark(state::Program& p, const Scenery& sc, int colour) {
    platform::Surface& s = p.host.surface;
    const std::string name = std::string(sc.file).substr(0, std::string(sc.file).find('.'));
    map_frame(p);
    s.circle(sc.east, sc.north, sc.radius, colour);
    const double x1 = sc.east - 123, y1 = sc.north + 123;
    s.fill_box(x1, y1, x1 + (6 * name.size() + 6) * 41, sc.north - 410, 0);
    s.box(x1, y1, x1 + (6 * name.size() + 6) * 41, sc.north - 410, colour);
    s.pset(sc.east, sc.north, 0);
    output::set_text_frame(p);
    p.screen.text_colour = static_cast<float>(colour);
    output::write_text(p, name);
}

void menu_bar(state::Program& p) {
    const std::pair<const char*, int> bar[] = {
        {" [D]ISPLAY", 1}, {" [V]IEW", 3},  {" [S]CENERY", 5}, {" [M]ODE", 7},      {" [F]IND", 9},
        {" [I]NFO", 11},   {" [C]OMM", 13}, {" [O]UTPUT", 15}, {" [E]XIT/SAVE", 22}};
    for (const auto& [label, column] : bar) text_at(p, 27 * (column - 1) + 2, 29, label, 0);
    text_at(p, 27 * 17 + 2, 29, "  POS", 14);  // the view mode at start
    text_at(p, 27 * 18 + 2, 29, " ZOOM", 0);
    text_at(p, 27 * 20 + 2, 29, " DIST", 0);  // no "  WIN" without a mouse
}

void expected_screen(state::Program& p, const std::string& attribution) {
    platform::Surface& s = p.host.surface;
    s.set_viewport_full();
    s.clear_window();
    s.fill_box(0, 0, 639, 40, 7);
    s.box(0, 0, 639, 40, 8);
    text_at(p, 5, 2, "TOPOVU V 0.92 - SCENERY FILE MAPPER BY " + attribution, 14);
    text_at(p, 595, 2, "[H]ELP", 14);
    menu_bar(p);
    text_at(p, 320, 2, "POS: N 16384.0001 E 16384.0001  ZOOM =100.0001%", 0);

    map_frame(p);
    for (const Segment& g : k_segments) s.line(g.e1, g.n1, g.e2, g.n2, 2);
    for (const Scenery& sc : k_sceneries) scenery_mark(p, sc, 7);
    scenery_mark(p, k_sceneries[0], 10);  // the active scenery holds the view centre
    text_at(p, 5, 16, "ACTIVE SC1: ALPHA    ALPHA TEST SCENERY  SIZE: 72 BYTES  RADIUS: 128 KM ",
            15);

    menu_bar(p);
    s.set_viewport_full();
    output::set_text_frame(p);
    s.line(0, 240, 639, 240, 7);
    s.line(320, 42, 320, 480, 7);
    s.pset(320, 240, 0);
    s.draw("C7BU4E3BG3F3BL3BU3R160G3BE3H3BR5");
    p.screen.text_colour = 14;
    output::write_text(p, " 1706.6667 KM");
}

TEST(FrameScenario, FirstFrameAfterTheIntroKey) {
    std::string tmpl = (fs::temp_directory_path() / "frame_scenario_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::string map = map_record(1000, 1000, 32000, 32000);
    for (const Segment& g : k_segments) map += map_record(g.e1, g.n1, g.e2, g.n2);
    write_file(dir / "EUR.MAP", map);
    write_file(dir / "NO.MAP", "");
    write_file(dir / "TOPOVU.HLP", "help\r\n");
    for (const Scenery& sc : k_sceneries) write_file(dir / sc.file, sc1_header(sc));
    const fs::path shot = dir / "first.png";

    platform::HostSettings hs;
    hs.display = platform::HostSettings::Display::headless;
    hs.drive_map = "C=" + dir.string();
    hs.mouse_absent = true;
    hs.input_script_text = "key SPACE\nsnapshot " + shot.string() + "\nkey ESC\nkey ESC\n";
    std::ostringstream terminal;
    const fs::path here = fs::current_path();
    fs::current_path(dir);  // the run starts in the directory that holds its files
    std::unique_ptr<platform::Host> host = platform::make_host(hs, terminal);
    fs::current_path(here);

    int status = -1;
    std::string attribution;
    std::vector<std::uint8_t> screen;
    {
        state::Program p(*host);
        status = test::end_status([&] { app::start(p); });
        attribution = p.attribution;
        ASSERT_EQ(p.catalogue.count, 2);
        EXPECT_EQ(p.catalogue.active, 1);
    }
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(fs::exists(shot));

    // The snapshot holds the screen at the wait as palette indices.
    const std::vector<std::uint8_t> got = test::read_snapshot(shot.string()).pixels;

    Rig want;
    expected_screen(want.prog(), attribution);
    const std::uint8_t* w = want.surface().pixels();
    ASSERT_EQ(got.size(), 640u * 480u);
    int differing = 0, first_x = -1, first_y = -1;
    for (int i = 0; i < 640 * 480; ++i)
        if (got[i] != w[i]) {
            if (differing++ == 0) first_x = i % 640, first_y = i / 640;
        }
    EXPECT_EQ(differing, 0) << "first difference at " << first_x << ", " << first_y;
    // The picture holds what the fixture promises.
    auto count = [&](int c) { return static_cast<int>(std::count(got.begin(), got.end(), c)); };
    EXPECT_GT(count(2), 0);   // background lines
    EXPECT_GT(count(10), 0);  // the active scenery
    EXPECT_GT(count(15), 0);  // the active-scenery line
    EXPECT_GT(count(8), 0);   // the header bar's border
    fs::remove_all(dir);
}

}  // namespace

namespace {

// ---- The menu bar and the aim cross on their own ---------------------------------------------

int count_in(const Rig& rig, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += rig.host->surface.pixels()[y * 640 + x] == colour;
    return n;
}

void grey_bar(Rig& rig) {
    rig.surface().set_viewport_full();
    rig.surface().clear_window();
    rig.surface().fill_box(0, 0, 639, 40, 7);
}

TEST(MenuBar, StatusFieldsFollowTheViewModeAndTheMouseSwitch) {
    struct Case {
        state::ViewMode mode;
        bool mouse;
        int highlighted_x;  // left edge of the field in colour 14
        bool win_field;
    };
    const Case cases[] = {
        {state::ViewMode::position, true, 27 * 17 + 2, true},
        {state::ViewMode::zoom, true, 27 * 18 + 2, true},
        {state::ViewMode::window, true, 27 * 19 + 2, true},
        {state::ViewMode::distance, false, 27 * 20 + 2, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        state::Program& p = rig.prog();
        p.input.mouse_switch = c.mouse;
        state::set_view_mode(p, c.mode);
        grey_bar(rig);
        ui::draw_menu_bar(p);
        EXPECT_GT(count_in(rig, c.highlighted_x, 29, c.highlighted_x + 29, 36, 14), 0);
        EXPECT_EQ(rig.count_colour(14),
                  count_in(rig, c.highlighted_x, 29, c.highlighted_x + 29, 36, 14));
        // "  WIN" is drawn in colour 0 or 14 at column 20 only with the mouse switch on.
        const int win = 27 * 19 + 2;
        EXPECT_EQ(count_in(rig, win, 29, win + 29, 36, 7) < 30 * 8, c.win_field);
        // The bar labels in colour 0 from x = 2 on.
        EXPECT_GT(count_in(rig, 2, 29, 60, 36, 0), 0);
    }
}

TEST(MenuBar, NothingWithoutTheHeaderBar) {
    Rig rig;
    frame_test::set_switch(rig.prog(), state::menu::display, 22, false);
    grey_bar(rig);
    ui::draw_menu_bar(rig.prog());
    EXPECT_EQ(rig.count_colour(7), 640 * 41);
}

TEST(LoopTop, ScaleBarLengthInKilometresOrNauticalMiles) {
    struct Case {
        double zoom;
        bool km;
        long long km_e4, nm_e4;  // ten-thousandths
        const char* text;
    };
    // Held with four decimals: never the 16 digits of a double (85.33329999999999).
    const Case cases[] = {
        {1, true, 17066667, 9215263, " 1706.6667 KM"},
        {1, false, 17066667, 9215263, " 921.5263 NM"},
        {0.5, true, 8533333, 4607631, " 853.3333 KM"},
        {0.05, true, 853333, 460763, " 85.3333 KM"},
        {0.005, true, 85333, 46076, " 8.5333 KM"},
        {0.05, false, 853333, 460763, " 46.0763 NM"},
        {0.75, false, 12800000, 6911447, " 691.1447 NM"},
        {0.0019, true, 32427, 17509, " 3.2427 KM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rig rig;
        state::Program& p = rig.prog();
        p.view.zoom = c.zoom;
        output::world_window(p);
        frame_test::set_switch(p, state::menu::display, 19, c.km);
        p.view.bar_refresh = true;
        app::loop_top(p);
        EXPECT_EQ(p.view.distance_km, c.km_e4);
        EXPECT_EQ(p.view.distance_nm, c.nm_e4);
        EXPECT_FALSE(p.view.bar_refresh);
        // The text sits right of the arrow's tip, in colour 14.
        EXPECT_GT(count_in(rig, 482, 226, 639, 245, 14), 0);
        EXPECT_EQ(count_in(rig, 0, 226, 480, 245, 14), 0);
        // The arrow: 160 pixels long, 4 above the centre line.
        EXPECT_EQ(count_in(rig, 320, 236, 480, 236, 7), 161);

        Rig want;
        state::Program& w = want.prog();
        w.host.surface.set_viewport_full();
        output::set_text_frame(w);
        w.host.surface.set_cursor(320, 240);
        w.host.surface.draw("C7BU4E3BG3F3BL3BU3R160G3BE3H3BR5");
        w.screen.text_colour = 14;
        output::write_text(w, c.text);
        for (int y = 226; y <= 245; ++y)
            for (int x = 482; x < 640; ++x)
                ASSERT_EQ(rig.surface().pixels()[y * 640 + x] == 14,
                          want.surface().pixels()[y * 640 + x] == 14)
                    << "at " << x << ", " << y;
    }
}

TEST(LoopTop, AKeyDuringTheBackgroundSkipsTheFrameAndTheBars) {
    // Poll 1 is the loop top's own, poll 2 follows the first map segment.
    Rig rig("after 2 key X\n");
    state::Program& p = rig.prog();
    for (int i = 0; i < 10; ++i)
        p.map.segments.push_back({5000.0f + 1000 * i, 10000, 5500.0f + 1000 * i, 20000});
    p.catalogue.count = 1;
    p.catalogue.records.resize(2);
    p.catalogue.records[1] = {"ONE      one", 16384, 16384, 500, 100};
    p.catalogue.active = 1;
    p.view.redraw = true;
    app::loop_top(p);
    EXPECT_EQ(p.input.key, "X");  // left for the dispatch
    EXPECT_FALSE(p.view.redraw);
    EXPECT_EQ(p.catalogue.loaded, 0);  // the driver did not run
    EXPECT_TRUE(p.driver.shown_active.empty());
    EXPECT_EQ(rig.count_colour(14), 0);  // neither menu bar nor scale bar
    EXPECT_EQ(rig.count_colour(10), 0);
    EXPECT_GT(rig.count_colour(2), 0);  // the first segment was drawn
}

TEST(LoopTop, RedrawDrawsBackgroundFrameBarsAndClearsTheRequests) {
    Rig rig;
    state::Program& p = rig.prog();
    p.map.segments = {{1000, 1000, 30000, 30000}, {5000, 10000, 25000, 12000}};
    p.catalogue.count = 1;
    p.catalogue.records.resize(2);
    p.catalogue.records[1] = {"ONE      one", 16384, 16384, 500, 100};
    rig.put("ONE.SC1", std::string(72, '\0'));  // its objects are loaded in the frame
    p.view.redraw = true;
    p.view.bar_refresh = true;
    app::loop_top(p);
    EXPECT_TRUE(p.input.key.empty());
    EXPECT_FALSE(p.view.redraw);
    EXPECT_FALSE(p.view.bar_refresh);
    EXPECT_EQ(p.catalogue.loaded, 1);
    EXPECT_GT(rig.count_colour(2), 0);
    EXPECT_GT(rig.count_colour(10), 0);
    EXPECT_GT(rig.count_colour(14), 0);
    EXPECT_EQ(p.driver.shown_status, "POS: N 16384.0001 E 16384.0001  ZOOM =100.0001%");
}

}  // namespace
