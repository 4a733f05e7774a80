// The world window, the strict inside test and the fixed-point formatter of the screen texts;
// the map view and text frame mappings on a real surface.
#include <gtest/gtest.h>

#include "output/coords.h"
#include "state/menu_tree.h"
#include "test_support.h"

namespace {

using output::fixed;

// One call of the formatter and its expected text: v is the value, w caps the digits of the whole
// part, d is the number of decimals and fill asks for leading zeros up to w. Without fill a short
// number is not padded, so 164 with w = 4 stays "164.0001".
struct FixedCase {
    double v;
    int w, d;
    bool fill;
    const char* text;
};

// The added 0.0001 moves a value away from zero, so -8333.25 gives "-8333.2501". With two decimals
// it is cut off again: 113.9 becomes 113.9001 and then "113.90". A width of 0 drops the whole
// part, as 5.2 giving ".2" shows.
TEST(Fixed, CutsDecimalsAfterAddingOneTenThousandth) {
    const FixedCase cases[] = {
        {113.9, 3, 2, false, "113.90"},
        {355, 3, 0, false, "355"},
        {1025, 3, 0, false, "102"},  // too many digits: cut, not rounded
        {7, 3, 0, true, "007"},
        {164, 4, 4, false, "164.0001"},
        {12345.6789, 5, 4, false, "12345.6790"},
        {-8333.25, 5, 4, false, "-8333.2501"},
        {3050.6667, 5, 4, false, "3050.6668"},  // in floating point this became 3050.6667
        {0.5, 3, 2, false, "0.50"},
        {7, 8, 0, true, "000007"},  // at most five zeros are put in front
        {5.2, 0, 1, false, ".2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixed(c.v, c.w, c.d, c.fill), c.text) << c.v << " " << c.w << " " << c.d;
}

// The smallest zoom here, 0.00001, becomes 0.001 after the multiplication, and the added
// ten-thousandth makes it .0011 behind a whole part filled to "000".
TEST(Fixed, StatusLineValues) {
    // Coordinates width 5 with zero fill, negatives raised by 65536; zoom x 100 width 3.
    const FixedCase cases[] = {
        {17000.25, 5, 4, true, "17000.2501"},      {21000.5, 5, 4, true, "21000.5001"},
        {-10.5 + 65536, 5, 4, true, "65525.5001"}, {-100 + 65536.0, 5, 4, true, "65436.0001"},
        {1 * 100.0, 3, 4, true, "100.0001"},       {2 * 100.0, 3, 4, true, "200.0001"},
        {0.00001 * 100, 3, 4, true, "000.0011"},   {0.7 * 100, 3, 4, true, "070.0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed(c.v, c.w, c.d, c.fill), c.text) << c.v;
}

TEST(Fixed, AFractionThatReachesOneCarriesIntoTheWholePart) {
    // Without the carry .9999 + .0001 would read as .0000 behind the unchanged whole part.
    EXPECT_EQ(fixed(12345.9999, 5, 4, false), "12346.0000");
    EXPECT_EQ(fixed(5.99996, 1, 2, false), "6.00");
    // 0.99999 + 0.0001 is 1.00009, which a plain cut would show as 1.0000. The expected 1.0001
    // needs the value brought to 1.0000 first, before the ten-thousandth is added.
    EXPECT_EQ(fixed(-0.99999, 1, 4, false), "-1.0001");
}

// The host is declared before the program because the program is constructed from it and members
// are built in declaration order. The menu tables are filled before each test, since the header
// switch is one of their entries.
struct ProgramFixture : ::testing::Test {
    test::FakeHost host{"", "/"};
    state::Program p{host};
    void SetUp() override { state::build_menu_tables(p); }
};

using WorldWindow = ProgramFixture;

// At zoom 1 the window reaches 13333.3333 east and west of the centre and 10000 north and south, a
// ratio of 4 to 3.
TEST_F(WorldWindow, ZoomOneAroundThePlaneCentre) {
    p.view.centre_east = p.view.centre_north = 16384;
    p.view.zoom = 1;
    output::world_window(p);
    EXPECT_NEAR(p.view.east_min, 3050.6667, 1e-4);
    EXPECT_NEAR(p.view.east_max, 29717.3333, 1e-4);
    EXPECT_DOUBLE_EQ(p.view.north_min, 6384);
    EXPECT_DOUBLE_EQ(p.view.north_max, 26384);
    // As written into the exports: the added ten-thousandth shows in every bound.
    EXPECT_EQ(fixed(p.view.east_min, 5, 4, false), "3050.6668");
    EXPECT_EQ(fixed(p.view.east_max, 5, 4, false), "29717.3334");
    EXPECT_EQ(fixed(p.view.north_min, 5, 4, false), "6384.0001");
}

// A larger zoom value shows more ground: 2 doubles both spans. The bounds are not clamped to the
// plane, so north_min is 500 - 20000 = -19500.
TEST_F(WorldWindow, LargestZoomNearTheEdgeGivesNegativeBounds) {
    p.view.centre_east = 1000;
    p.view.centre_north = 500;
    p.view.zoom = 2;
    output::world_window(p);
    EXPECT_NEAR(p.view.east_max - p.view.east_min, 53333.3333, 1e-3);
    EXPECT_NEAR(p.view.north_max - p.view.north_min, 40000, 1e-9);
    EXPECT_NEAR(p.view.east_min, 1000 - 26666.6667, 1e-3);
    EXPECT_DOUBLE_EQ(p.view.north_min, -19500);
}

// All four borders count as outside, while a point 0.001 within a corner counts as inside.
TEST_F(WorldWindow, StrictInsideExcludesTheBorder) {
    p.view.centre_east = p.view.centre_north = 16384;
    p.view.zoom = 1;
    output::world_window(p);
    const double e0 = p.view.east_min, e1 = p.view.east_max, n0 = p.view.north_min,
                 n1 = p.view.north_max;
    EXPECT_TRUE(output::strictly_inside(p, 16384, 16384));
    EXPECT_TRUE(output::strictly_inside(p, e0 + 0.001, n1 - 0.001));
    EXPECT_FALSE(output::strictly_inside(p, e0, 16384));
    EXPECT_FALSE(output::strictly_inside(p, e1, 16384));
    EXPECT_FALSE(output::strictly_inside(p, 16384, n0));
    EXPECT_FALSE(output::strictly_inside(p, 16384, n1));
    EXPECT_FALSE(output::strictly_inside(p, 40000, 16384));
}

}  // namespace

namespace {

struct Frames : ProgramFixture {
    platform::Surface& s = host.surface;
    // The mode is kept both by the surface and by the program, so the two must be set together.
    void use_mode(int mode) {
        s.set_mode(mode);
        p.screen.mode = static_cast<state::VideoMode>(mode);
    }
    // Entry 22 of the display menu is the header bar switch that the map view obeys.
    void header(bool on) {
        p.menus.state(state::menu::display, 22) = on ? state::entry::on : state::entry::off;
    }
    void expect_viewport(int top, int bottom) const {
        EXPECT_EQ(s.view_left(), 0);
        EXPECT_EQ(s.view_right(), 639);
        EXPECT_EQ(s.view_top(), top);
        EXPECT_EQ(s.view_bottom(), bottom);
    }
    // Sends a world point through the surface's current mapping, so the view or frame under test
    // must be set first. Half a pixel of tolerance absorbs rounding.
    void expect_pixel(double wx, double wy, double px, double py) const {
        double x = 0, y = 0;
        s.to_pixel(wx, wy, x, y);
        EXPECT_NEAR(x, px, 0.5) << wx << "," << wy;
        EXPECT_NEAR(y, py, 0.5) << wx << "," << wy;
    }
};

// With the header on, the map starts below the bar, whose height follows the screen: 41 of 480
// rows, 34 of 400 and 30 of 350. In mode 12 the plane centre then lies at row (41 + 479) / 2 =
// 260.
TEST_F(Frames, MapViewPerModeAndHeaderBarNorthUp) {
    struct Case {
        int mode;
        bool header;
        int top, bottom;
    };
    const Case cases[] = {{12, true, 41, 479}, {4, true, 34, 399}, {9, true, 30, 349},
                          {12, false, 0, 479}, {4, false, 0, 399}, {9, false, 0, 349}};
    p.view.centre_east = p.view.centre_north = 16384;
    p.view.zoom = 1;
    output::world_window(p);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " header " << c.header);
        use_mode(c.mode);
        header(c.header);
        output::set_map_view(p);
        expect_viewport(c.top, c.bottom);
        EXPECT_TRUE(s.y_up());
        // North lies at the top, so north_max belongs to the viewport's first row and north_min to
        // its last.
        expect_pixel(p.view.east_min, p.view.north_max, 0, c.top);
        expect_pixel(p.view.east_max, p.view.north_min, 639, c.bottom);
        expect_pixel(16384, 16384, 319.5, (c.top + c.bottom) / 2.0);
    }
}

// The new mapping gives the pen other world coordinates, so the test compares pixels, taken before
// and after the call.
TEST_F(Frames, MapViewLeavesThePenOnItsPixel) {
    use_mode(12);
    p.view.zoom = 1;
    output::world_window(p);
    s.set_cursor(200, 300);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    s.cursor_px(x0, y0);
    output::set_map_view(p);
    s.cursor_px(x1, y1);
    EXPECT_DOUBLE_EQ(x0, x1);
    EXPECT_DOUBLE_EQ(y0, y1);
}

// The switch is off in each mode, yet the top row stays below the bar.
TEST_F(Frames, ViewportWithHeaderIgnoresTheSwitch) {
    for (int mode : {12, 4, 9}) {
        use_mode(mode);
        header(false);
        output::set_map_viewport_with_header(p);
        expect_viewport(mode == 12  ? 41
                        : mode == 4 ? 34
                                    : 30,
                        mode == 12  ? 479
                        : mode == 4 ? 399
                                    : 349);
    }
}

// The text frame changes only the mapping and keeps the viewport. In mode 12 the 480 logical rows
// are squeezed into rows 41 to 479.
TEST_F(Frames, TextFrameMapsTheLogicalScreenOntoTheCurrentViewport) {
    use_mode(12);
    output::set_map_viewport_with_header(p);
    output::set_text_frame(p);
    expect_viewport(41, 479);
    EXPECT_FALSE(s.y_up());
    expect_pixel(0, 0, 0, 41);
    expect_pixel(639, 479, 639, 479);

    // Here the viewport is the full 350-row screen, so logical row 479 falls on pixel row 349.
    use_mode(9);
    header(false);
    p.view.zoom = 1;
    output::world_window(p);
    output::set_map_view(p);
    output::set_text_frame(p);
    expect_viewport(0, 349);
    expect_pixel(0, 0, 0, 0);
    expect_pixel(639, 479, 639, 349);
}

}  // namespace
