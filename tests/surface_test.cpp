// The graphics surface: modes, viewport clipping, window mappings, lines, boxes, circles,
// turtle strings, blocks, refusals and overflow, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/surface.h"

namespace {

using platform::BlockBuffer;
using platform::RuntimeError;
using platform::Surface;
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Reads the raw buffer row by row, so with 640 columns pixel (0, 41) is index 41 * 640 = 26240. It
// has no bounds check and ignores viewport and window, so callers must pass a pixel that is on the
// screen, whereas point() takes the mapping and the viewport into account.
int at(const Surface& s, int x, int y) {
    return s.pixels()[static_cast<std::size_t>(y) * s.width() + x];
}

// Scans the whole surface, not just the viewport, so a pixel that escapes clipping shows up in the
// set. Colours are dropped, which is why tests that care about them also use at().
PixelSet lit(const Surface& s) {
    PixelSet out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (at(s, x, y) != 0) out.insert({x, y});
    return out;
}

// A plain Bresenham walk over every step, rounding the minor offset half up; the surface must
// set exactly the pixels of this walk that fall into its viewport, however it gets there.
PixelSet reference_line(int x1, int y1, int x2, int y2, int vx1, int vy1, int vx2, int vy2) {
    PixelSet out;
    // The longer axis advances one pixel per step, with n steps in all, and m is the total offset
    // along the other axis. Taking the shorter axis instead would leave gaps.
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const long long n = x_major ? std::abs(x2 - x1) : std::abs(y2 - y1);
    const long long m = x_major ? std::abs(y2 - y1) : std::abs(x2 - x1);
    // The direction is applied after the minor offset has been rounded, so a half step rounds away
    // from the starting end. A line and its reverse can therefore differ: (10,10)-(14,12) sets
    // (11,11), while (14,12)-(10,10) sets (11,10).
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    for (long long i = 0; i <= n; ++i) {
        // Integer form of i * m / n rounded half up. For n = 4 and m = 2 the offsets are 0, 1, 1,
        // 2, 2. The test for n == 0 keeps a single-point line from dividing by zero, and 64 bits
        // are needed because two deltas of 65535 already push 2 * i * m past 32 bits.
        const long long minor = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
        const long long x = x1 + sx * (x_major ? i : minor);
        const long long y = y1 + sy * (x_major ? minor : i);
        // Pixels are dropped after rounding, so clipping cannot influence which minor offset a
        // step gets. This is the property that the clipped lines of the surface are held to.
        if (x >= vx1 && x <= vx2 && y >= vy1 && y <= vy2)
            out.insert({static_cast<int>(x), static_cast<int>(y)});
    }
    return out;
}

// The surface comes back without a refused_hook. A refusal in a test that does not install one
// surfaces as a RuntimeError instead of passing unnoticed.
Surface mode12() {
    Surface s;
    s.set_mode(12);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Modes and refusals

TEST(SurfaceMode, EachModeHasItsHeightAndAFreshState) {
    struct Case {
        int mode, height;
    };
    for (Case c : {Case{12, 480}, Case{4, 400}, Case{9, 350}}) {
        SCOPED_TRACE(c.mode);
        // Each round first moves every piece of state away from its default in mode 12 and then
        // switches. The first case enters mode 12 from mode 12, so setting the current mode again
        // has to reset everything as well.
        Surface s;
        s.set_mode(12);
        s.set_viewport(10, 10, 100, 100);
        s.set_window(0, 0, 1, 1, true);
        s.set_colour(3);
        s.draw("S8TA90");
        // The window spans 0 to 1 on both axes, so this lands in the middle of the viewport and
        // leaves a lit pixel for set_mode to wipe.
        s.pset(0.5, 0.5);

        s.set_mode(c.mode);
        EXPECT_EQ(s.mode(), c.mode);
        EXPECT_EQ(s.height(), c.height);
        EXPECT_EQ(s.width(), 640);
        EXPECT_TRUE(lit(s).empty());
        EXPECT_EQ(s.view_left(), 0);
        EXPECT_EQ(s.view_top(), 0);
        EXPECT_EQ(s.view_right(), 639);
        EXPECT_EQ(s.view_bottom(), c.height - 1);
        EXPECT_FALSE(s.has_window());
        EXPECT_EQ(s.colour(), 15);
        EXPECT_EQ(s.draw_scale(), 4);
        EXPECT_EQ(s.draw_angle(), 0);
        double x, y;
        s.cursor(x, y);
        EXPECT_DOUBLE_EQ(x, 320);
        // The integer division loses nothing here, since the heights are all even: 480, 400 and
        // 350 give 240, 200 and 175.
        EXPECT_DOUBLE_EQ(y, c.height / 2);
    }
}

TEST(SurfaceMode, ModeNotOfferedIsRefused) {
    // The constructor's list names the modes this display offers. With no hook installed, asking
    // for another mode throws straight away.
    Surface s({9});
    try {
        s.set_mode(12);
        FAIL() << "mode 12 accepted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, platform::err::refused);
    }
    int refusals = 0;
    // A hook that returns true lets the program carry on: the refused call returns normally and
    // has no effect. Mode 0 below therefore still means that no mode was ever set.
    s.refused_hook = [&] {
        ++refusals;
        return true;
    };
    s.set_mode(4);
    s.set_mode(7);  // not a mode of this program at all
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(s.mode(), 0);
    s.set_mode(9);
    // The count has not moved since the two refusals, so a mode that is accepted does not consult
    // the hook.
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(s.mode(), 9);
    EXPECT_EQ(s.height(), 350);
}

TEST(SurfaceMode, HookThatDeclinesMakesTheRefusalFatal) {
    Surface s({9});
    // Returning false hands the refusal back as an exception, so having a hook does not by itself
    // suppress the error.
    s.refused_hook = [] { return false; };
    EXPECT_THROW(s.set_mode(12), RuntimeError);
}

// Start-up goes on without a graphics mode when the display offers none; every graphics
// operation then costs one refusal, as the error handler's allowance expects.
TEST(SurfaceMode, GraphicsWithoutAModeAreRefused) {
    Surface s(std::vector<int>{});
    int refusals = 0;
    s.refused_hook = [&] {
        ++refusals;
        return true;
    };
    s.set_mode(12);
    s.pset(1, 1, 15);
    s.line(0, 0, 10, 10, 15);
    s.circle(100, 100, 10, 15);
    s.draw("R5");
    s.fill_box(0, 0, 5, 5, 15);
    EXPECT_EQ(s.point(1, 1), -1);
    // One refusal each for set_mode, pset, line, circle, draw, fill_box and point. An operation
    // built from others must not report twice, or this total goes up.
    EXPECT_EQ(refusals, 7);
    EXPECT_TRUE(lit(s).empty());

    // With the hook removed the same kind of call throws, so the refusals counted above were real
    // errors that the hook had absorbed.
    s.refused_hook = nullptr;
    try {
        s.line(0, 0, 10, 10, 15);
        FAIL() << "line drawn without a graphics mode";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, platform::err::refused);
    }
}

TEST(SurfaceMode, ColourOutsideThePaletteIsRefused) {
    Surface s = mode12();
    int refusals = 0;
    s.refused_hook = [&] {
        ++refusals;
        return true;
    };
    // The palette runs from 0 to 15, so 16 and -1 are the nearest values outside it on either
    // side. The colour is checked for explicit arguments and for set_colour alike, and a refused
    // set_colour leaves the old colour, 15, in place.
    s.pset(5, 5, 16);
    s.line(0, 0, 9, 0, -1);
    s.set_colour(99);
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(s.colour(), 15);
    EXPECT_TRUE(lit(s).empty());
}

// ---------------------------------------------------------------------------------------------
// Pixels, lines, boxes

TEST(SurfacePixels, PointReadsInsideAndGivesMinusOneOutsideTheViewport) {
    Surface s = mode12();
    s.pset(5, 5, 9);
    s.pset(200, 200, 4);
    EXPECT_EQ(s.point(5, 5), 9);
    // An unlit pixel inside the viewport reads 0, which keeps it distinct from the -1 that stands
    // for outside.
    EXPECT_EQ(s.point(6, 5), 0);
    s.set_viewport(100, 100, 300, 300);
    EXPECT_EQ(s.point(5, 5), -1);  // still on the screen, but outside the viewport
    EXPECT_EQ(s.point(200, 200), 4);
    // The viewport's edges are inclusive. These four reads are one pixel beyond each side of
    // 100..300.
    EXPECT_EQ(s.point(99, 200), -1);
    EXPECT_EQ(s.point(301, 200), -1);
    EXPECT_EQ(s.point(200, 99), -1);
    EXPECT_EQ(s.point(200, 301), -1);
    s.set_viewport_full();
    EXPECT_EQ(s.point(0, 480), -1);  // below the last row
    EXPECT_EQ(s.point(-1, 0), -1);
}

// A read far outside the 16-bit pixel range is outside the viewport too: -1, no overflow,
// also through a world window that magnifies a small step into a huge one.
TEST(SurfacePixels, PointFarOutsideThePixelRangeGivesMinusOne) {
    // Besides values beyond 16 bits, infinities and NaN, the table holds 32767 and -32768, which
    // fit the pixel range but are still off the screen. Reading differs from drawing here: a pset
    // at such oversized coordinates throws an overflow.
    const struct {
        double x, y;
    } far[] = {{40000, 0},       {0, -32769},       {1e12, 5},
               {-1e300, -1e300}, {std::nan(""), 0}, {0, std::numeric_limits<double>::infinity()},
               {32767, 32767},   {-32768, 0}};
    for (const auto& p : far) {
        Surface s = mode12();
        // Lighting the origin makes a mishandled coordinate visible: a NaN or an oversized value
        // that ended up as zero would read 7 instead of -1.
        s.pset(0, 0, 7);
        EXPECT_EQ(s.point(p.x, p.y), -1) << p.x << "," << p.y;
    }
    Surface s = mode12();
    s.pset(1, 1, 6);
    // The window maps 0.001 units onto 639 pixels across and 479 down. One unit is thus 639000
    // pixels in x, while 0.000002 units give 1.278 and 0.958, which both round to 1.
    s.set_window(0, 0, 0.001, 0.001, false);
    EXPECT_EQ(s.point(1, 1), -1);               // a pixel near a million, nowhere on the screen
    EXPECT_EQ(s.point(0.000002, 0.000002), 6);  // rounds onto the pixel drawn before
}

TEST(SurfacePixels, PsetOutsideTheViewportDrawsNothingButMovesTheCursor) {
    Surface s = mode12();
    s.set_viewport(100, 100, 200, 200);
    s.pset(50, 50, 15);
    EXPECT_TRUE(lit(s).empty());
    double x, y;
    // The cursor takes the requested position, not one clamped to the viewport. A later relative
    // move has to start from where the program asked to be.
    s.cursor(x, y);
    EXPECT_DOUBLE_EQ(x, 50);
    EXPECT_DOUBLE_EQ(y, 50);
}

TEST(SurfaceLine, BothEndsAreDrawnInEveryDirection) {
    struct Case {
        int x1, y1, x2, y2;
        PixelSet expected;
    };
    // The fifth and sixth cases fix the details: (13,10)-(10,13) runs the axes in opposite
    // directions, and (10,10)-(14,12) has minor offsets of 0.5 and 1.5, which must round up to 1
    // and 2.
    const std::vector<Case> cases = {
        {10, 10, 13, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {13, 10, 10, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {10, 10, 10, 12, {{10, 10}, {10, 11}, {10, 12}}},
        {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
        {13, 10, 10, 13, {{13, 10}, {12, 11}, {11, 12}, {10, 13}}},
        {10, 10, 14, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}},
        {7, 7, 7, 7, {{7, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        Surface s = mode12();
        s.line(c.x1, c.y1, c.x2, c.y2, 12);
        EXPECT_EQ(lit(s), c.expected);
        EXPECT_EQ(at(s, c.x2, c.y2), 12);
        double x, y;
        s.cursor(x, y);
        EXPECT_DOUBLE_EQ(x, c.x2);
        EXPECT_DOUBLE_EQ(y, c.y2);
    }
}

TEST(SurfaceLine, ClippingKeepsExactlyThePixelsOfTheWholeLine) {
    // A viewport of 200 by 100 pixels with inclusive edges, placed away from the screen's own
    // borders so that clipping to the screen and clipping to the viewport cannot be confused.
    const int vx1 = 100, vy1 = 120, vx2 = 299, vy2 = 219;
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
    };
    // Two cases turn on a single pixel. (50,70)-(150,170) enters exactly at the corner (100,120),
    // while (280,100)-(320,140) goes from (299,119) to (300,120) and so passes the corner
    // (299,120) without touching the viewport. The far ends stay inside the 16-bit range, since
    // beyond it the line would overflow instead of being clipped.
    const std::vector<Case> cases = {
        {"across the left edge", 20, 130, 150, 170},
        {"across the right edge", 250, 200, 400, 125},
        {"across the top edge", 150, 50, 190, 180},
        {"across the bottom edge", 280, 300, 210, 150},
        {"through two opposite edges, steep", 160, 0, 240, 479},
        {"through two opposite edges, shallow", 0, 125, 639, 215},
        {"through a corner", 50, 70, 150, 170},
        {"along the top edge", 0, 120, 639, 120},
        {"along the right edge", 299, 0, 299, 479},
        {"entirely above", 0, 0, 639, 100},
        {"passing by a corner outside", 280, 100, 320, 140},
        {"far off both sides", -30000, 100, 30000, 240},
        {"far off, steep and reversed", 250, 32000, 150, -32000},
        {"nearly flat, far off", -32768, 170, 32767, 171},
        {"inside", 120, 130, 280, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s = mode12();
        s.set_viewport(vx1, vy1, vx2, vy2);
        s.line(c.x1, c.y1, c.x2, c.y2, 14);
        // Comparing whole sets catches pixels that are missing, extra or shifted. A clipper that
        // restarts the line from a rounded crossing point would show up as shifted pixels.
        EXPECT_EQ(lit(s), reference_line(c.x1, c.y1, c.x2, c.y2, vx1, vy1, vx2, vy2));
    }
}

TEST(SurfaceBox, OutlineAndFillInAnyCornerOrderClippedToTheViewport) {
    Surface s = mode12();
    s.set_viewport(10, 10, 20, 20);
    // Sorted, the box spans x 15..25 and y 5..15. Inside the viewport that leaves the left edge
    // from row 10 to 15 and the bottom edge from column 15 to 20; no side may be drawn along the
    // viewport's border to close the shape.
    s.box(25, 15, 15, 5, 2);  // corners reversed; right and top edges lie outside
    PixelSet expected;
    for (int y = 10; y <= 15; ++y) expected.insert({15, y});
    for (int x = 15; x <= 20; ++x) expected.insert({x, 15});
    EXPECT_EQ(lit(s), expected);
    double x, y;
    s.cursor(x, y);
    // The cursor goes to the second corner as it was given, (15, 5), neither sorted nor clipped,
    // although row 5 is above the viewport.
    EXPECT_DOUBLE_EQ(x, 15);
    EXPECT_DOUBLE_EQ(y, 5);

    Surface f = mode12();
    f.set_viewport(10, 10, 20, 20);
    // The box covers x 0..18 and y 12..30, which the viewport cuts to x 10..18 and y 12..20.
    f.fill_box(18, 30, 0, 12, 3);
    PixelSet filled;
    for (int yy = 12; yy <= 20; ++yy)
        for (int xx = 10; xx <= 18; ++xx) filled.insert({xx, yy});
    EXPECT_EQ(lit(f), filled);
}

TEST(SurfaceClear, ViewportAndScreen) {
    Surface s = mode12();
    s.fill_box(0, 0, 639, 479, 7);
    s.set_viewport(0, 41, 639, 479);
    // Rows 0 to 40 must keep their colour, since a header above the viewport has to survive this
    // call. clear_screen() below ignores the viewport and wipes those rows too.
    s.clear_viewport();
    EXPECT_EQ(at(s, 0, 40), 7);
    EXPECT_EQ(at(s, 639, 40), 7);
    EXPECT_EQ(at(s, 0, 41), 0);
    EXPECT_EQ(at(s, 639, 479), 0);
    s.clear_screen();
    EXPECT_TRUE(lit(s).empty());
    EXPECT_EQ(s.view_top(), 41);  // the viewport survives clearing the screen
}

TEST(SurfaceClear, GenerationMovesWithEveryChangeOfPixels) {
    Surface s = mode12();
    auto g = s.generation();
    s.pset(1, 1, 3);
    // The tests compare with greater-than because they depend on the counter rising, not on the
    // size of the step. A drawing call may raise it by more than one.
    EXPECT_GT(s.generation(), g);
    g = s.generation();
    // Reads must leave the counter alone, otherwise whoever watches it would see a change where no
    // pixel has changed.
    s.point(1, 1);
    double x, y;
    s.cursor(x, y);
    EXPECT_EQ(s.generation(), g);
    s.draw("R3");
    EXPECT_GT(s.generation(), g);
    g = s.generation();
    s.clear_viewport();
    EXPECT_GT(s.generation(), g);
}

// ---------------------------------------------------------------------------------------------
// Viewport and window mappings

// The map: world window with north up, mapped onto the viewport below the header bar.
TEST(SurfaceWindow, MapWithYUpBelowTheHeader) {
    struct Case {
        int mode, top, bottom;
    };
    for (Case c : {Case{12, 41, 479}, Case{4, 34, 399}, Case{9, 30, 349}}) {
        SCOPED_TRACE(c.mode);
        Surface s;
        s.set_mode(c.mode);
        s.set_viewport(0, c.top, 639, c.bottom);
        // The window is 26666.67 units wide and 20000 high, a ratio of 4 to 3. Its bounds are
        // fractional, which is why the mapped corners are compared with a small tolerance.
        const double e1 = 16384 - 40000.0 / 3, e2 = 16384 + 40000.0 / 3, n1 = 6384, n2 = 26384;
        s.set_window(e1, n1, e2, n2, true);
        EXPECT_TRUE(s.y_up());
        double px, py;
        s.to_pixel(e1, n1, px, py);
        EXPECT_NEAR(px, 0, 1e-9);
        // With y up the smaller northing belongs to the bottom row. The window's limits map onto
        // the first and last pixel themselves, 0 and 639, so the scale divides by 639 steps and
        // not by 640 columns.
        EXPECT_NEAR(py, c.bottom, 1e-9);
        s.to_pixel(e2, n2, px, py);
        EXPECT_NEAR(px, 639, 1e-9);
        EXPECT_NEAR(py, c.top, 1e-9);
        double wx, wy;
        // A fractional pixel goes to world units and back, so to_world() must be the exact inverse
        // of to_pixel() and must not round.
        s.to_world(100.25, 200.5, wx, wy);
        s.to_pixel(wx, wy, px, py);
        EXPECT_NEAR(px, 100.25, 1e-9);
        EXPECT_NEAR(py, 200.5, 1e-9);

        s.pset(e1, n1, 10);
        s.pset(e2, n2, 11);
        EXPECT_EQ(at(s, 0, c.bottom), 10);
        EXPECT_EQ(at(s, 639, c.top), 11);
        s.line(e1, n2, e1, n2 + 5000, 12);  // runs up into the header bar: clipped there
        EXPECT_EQ(at(s, 0, c.top), 12);
        EXPECT_EQ(at(s, 0, c.top - 1), 0);
    }
}

// The text frame: the logical 640 x 480 screen, y down, squeezed onto the viewport.
TEST(SurfaceWindow, TextFrameWithYDown) {
    struct Case {
        int mode, bottom;
        int y450;  // the row of the boxes at logical y 450
    };
    // The rows come from scaling 0..479 onto 0..bottom: 450 * 399 / 479 = 374.8 gives 375, and 450
    // * 349 / 479 = 327.9 gives 328.
    for (Case c : {Case{12, 479, 450}, Case{4, 399, 375}, Case{9, 349, 328}}) {
        SCOPED_TRACE(c.mode);
        Surface s;
        s.set_mode(c.mode);
        s.set_window(0, 0, 639, 479, false);
        EXPECT_FALSE(s.y_up());
        s.pset(0, 0, 1);
        s.pset(639, 479, 2);
        s.pset(9, 450, 3);
        EXPECT_EQ(at(s, 0, 0), 1);
        EXPECT_EQ(at(s, 639, c.bottom), 2);
        EXPECT_EQ(at(s, 9, c.y450), 3);
    }
}

TEST(SurfaceWindow, ViewportRemovesTheMappingAndKeepsTheCursorOnItsPixel) {
    Surface s = mode12();
    s.set_viewport(0, 41, 639, 479);
    s.set_window(0, 0, 1000, 1000, true);
    s.set_cursor(500, 500);
    double px0, py0;
    // The cursor is at pixel (319.5, 260): half of 639 across, and 479 - 438 / 2 down. The half
    // pixel must survive the change of viewport, so the position has to be carried over unrounded.
    s.cursor_px(px0, py0);
    s.set_viewport(10, 10, 600, 400);
    EXPECT_FALSE(s.has_window());
    double x, y;
    s.cursor(x, y);  // now in pixels
    EXPECT_DOUBLE_EQ(x, px0);
    EXPECT_DOUBLE_EQ(y, py0);
    s.pset(30, 30, 5);  // absolute pixels again, not relative to the viewport
    EXPECT_EQ(at(s, 30, 30), 5);

    double px1, py1, px2, py2;
    s.cursor_px(px1, py1);
    s.set_window(-1, -1, 1, 1, false);
    s.cursor_px(px2, py2);
    EXPECT_DOUBLE_EQ(px2, px1);  // a new mapping does not move the cursor either
    EXPECT_DOUBLE_EQ(py2, py1);
}

TEST(SurfaceWindow, BadViewportsAndWindowsAreRefused) {
    Surface s = mode12();
    int refusals = 0;
    s.refused_hook = [&] {
        ++refusals;
        return true;
    };
    // Each call breaks one rule: right edge past column 639, negative left edge, bottom edge past
    // row 479, then windows of zero width and zero height, which would make the scale divide by
    // zero. Afterwards the earlier viewport and mapping must be intact.
    s.set_viewport(0, 0, 640, 100);
    s.set_viewport(-1, 0, 100, 100);
    s.set_viewport(0, 0, 100, 480);
    s.set_window(5, 0, 5, 1, true);
    s.set_window(0, 2, 1, 2, false);
    EXPECT_EQ(refusals, 5);
    EXPECT_EQ(s.view_right(), 639);
    EXPECT_EQ(s.view_bottom(), 479);
    EXPECT_FALSE(s.has_window());
    s.set_viewport(300, 200, 100, 50);  // any corner order
    EXPECT_EQ(s.view_left(), 100);
    EXPECT_EQ(s.view_top(), 50);
    EXPECT_EQ(s.view_right(), 300);
    EXPECT_EQ(s.view_bottom(), 200);
}

// ---------------------------------------------------------------------------------------------
// Overflow

TEST(SurfaceOverflow, PixelsBeyondSixteenBitsThrowOverflowPastTheHook) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the surface
        // comes in as the argument.
        void (*op)(Surface&);
    };
    const std::vector<Case> cases = {
        {"pset", [](Surface& s) { s.pset(40000, 0, 1); }},
        {"line end", [](Surface& s) { s.line(0, 0, 0, -32769, 1); }},
        {"box", [](Surface& s) { s.box(0, 0, 70000, 5, 1); }},
        {"circle centre", [](Surface& s) { s.circle(0, 99999, 5, 1); }},
        {"circle radius", [](Surface& s) { s.circle(320, 240, 40000, 1); }},
        {"zoomed window",
         [](Surface& s) {
             // One unit becomes 639000 pixels, so the range applies to the mapped pixel and not to
             // the small world coordinate that was passed in.
             s.set_window(0, 0, 0.001, 0.001, true);
             s.pset(1, 1, 1);
         }},
        {"turtle", [](Surface& s) { s.draw("BR32000R9000"); }},
        {"not a number", [](Surface& s) { s.pset(std::nan(""), 0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s = mode12();
        int refusals = 0;
        s.refused_hook = [&] {
            ++refusals;
            return true;
        };
        try {
            c.op(s);
            ADD_FAILURE() << "no overflow";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code, platform::err::overflow);
        }
        // The hook would have answered true, yet it must not be asked. Overflow goes to the caller
        // as an exception and cannot be waved through like a refusal.
        EXPECT_EQ(refusals, 0);
    }
    Surface s = mode12();
    // Both limits, 32767 and -32768, are accepted. The point is off the screen and draws nothing,
    // but being invisible is not an error.
    s.pset(32767, -32768, 1);  // the edge of the range is fine
    s.line(-32768, 0, 32767, 479, 1);
}

// ---------------------------------------------------------------------------------------------
// Circles

// Every pixel of the outline lies within one pixel of the ideal ellipse, the outline is closed
// and thin, and it is symmetric about both axes.
void expect_good_outline(const Surface& s, int cx, int cy, double a, double b) {
    const PixelSet px = lit(s);
    ASSERT_FALSE(px.empty());
    for (auto [x, y] : px) {
        const double dx = x - cx, dy = y - cy;
        // r is 1 on the ideal ellipse, and |r - 1| scaled by the shorter radius turns the
        // deviation into pixels. With radius 5, the offset (5, 2) gives r = 1.077 and a deviation
        // of 0.39, which passes.
        const double r = std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
        EXPECT_LT(std::fabs(r - 1) * std::min(a, b), 1.0) << x << "," << y;
        int neighbours = 0;
        for (int ny = -1; ny <= 1; ++ny)
            for (int nx = -1; nx <= 1; ++nx)
                if ((nx || ny) && px.count({x + nx, y + ny})) ++neighbours;
        // On a closed curve a pixel touches at least two others, counting diagonals. A gap leaves
        // an end pixel with a single neighbour.
        EXPECT_GE(neighbours, 2) << "gap at " << x << "," << y;
        EXPECT_TRUE(px.count({2 * cx - x, y}) && px.count({x, 2 * cy - y})) << x << "," << y;
    }
}

TEST(SurfaceCircle, RadiusAlongXAndTheVerticalRadiusFollowsTheMode) {
    struct Case {
        int mode;
        int ry;  // 100 * 4/3 * H/640, rounded
    };
    // The values of ry follow from the height: 133.33 * 480 / 640 = 100, 133.33 * 400 / 640 = 83.3
    // and 133.33 * 350 / 640 = 72.9. No window is set, so the radius of 100 is in pixels.
    for (Case c : {Case{12, 100}, Case{4, 83}, Case{9, 73}}) {
        SCOPED_TRACE(c.mode);
        Surface s;
        s.set_mode(c.mode);
        const int cy = s.height() / 2;
        s.circle(320, cy, 100, 13);
        EXPECT_EQ(at(s, 420, cy), 13);
        EXPECT_EQ(at(s, 220, cy), 13);
        EXPECT_EQ(at(s, 421, cy), 0);
        EXPECT_EQ(at(s, 320, cy - c.ry), 13);
        EXPECT_EQ(at(s, 320, cy + c.ry), 13);
        // Together with the lit pixel just inside, this fixes the vertical radius exactly; the
        // outline check alone would tolerate a deviation of almost a pixel.
        EXPECT_EQ(at(s, 320, cy - c.ry - 1), 0);
        EXPECT_EQ(at(s, 320, cy + c.ry + 1), 0);
        expect_good_outline(s, 320, cy, 100, c.ry);
        double x, y;
        s.cursor(x, y);
        EXPECT_DOUBLE_EQ(x, 320);
        EXPECT_DOUBLE_EQ(y, cy);
    }
}

TEST(SurfaceCircle, SmallRadiiAreClosedOutlines) {
    for (int r : {1, 2, 3, 5, 8, 13, 40}) {
        SCOPED_TRACE(r);
        Surface s = mode12();
        s.circle(100, 100, r, 15);
        expect_good_outline(s, 100, 100, r, r);
    }
    Surface s = mode12();
    // A zero radius draws the centre pixel. It is compared directly because the outline check
    // would divide by zero and look for neighbours.
    s.circle(100, 100, 0, 15);
    EXPECT_EQ(lit(s), (PixelSet{{100, 100}}));
}

TEST(SurfaceCircle, RadiusIsMeasuredInWorldUnitsAlongX) {
    Surface s;
    s.set_mode(9);
    // Two world units per pixel across, half a unit per pixel down: only x counts.
    s.set_window(0, 0, 1278, 174.5, false);
    // The vertical radius comes from the 50 horizontal pixels and the mode's aspect, not from the
    // y scale, which would turn 100 units into 200 pixels.
    s.circle(640, 87.5, 100, 15);  // 50 pixels across, at pixel (320, 175)
    EXPECT_EQ(at(s, 370, 175), 15);
    EXPECT_EQ(at(s, 270, 175), 15);
    EXPECT_EQ(at(s, 320, 175 - 36), 15);  // 50 * 0.7292 = 36.5 rounds to 36
    EXPECT_EQ(at(s, 320, 175 - 37), 0);
}

TEST(SurfaceCircle, HugeCircleShowsOnlyItsArcInTheViewport) {
    Surface s = mode12();
    s.set_viewport(0, 41, 639, 479);
    // Centre far below the screen; the top of the circle crosses row 200.
    s.circle(320, 200 + 30000, 30000, 15);
    EXPECT_EQ(at(s, 320, 200), 15);
    for (auto [x, y] : lit(s)) {
        EXPECT_GE(y, 200);
        EXPECT_GE(y, 41);
        const double dx = x - 320.0, dy = y - 30200.0;
        EXPECT_LT(std::fabs(std::sqrt(dx * dx + dy * dy) - 30000), 1.0);
    }
    // Every column of the screen is crossed by the arc exactly once or in one run.
    for (int x = 0; x < 640; ++x) {
        int rows = 0;
        for (int y = 41; y < 480; ++y) rows += at(s, x, y) != 0;
        // An arc this flat must leave a pixel in each column; a missing one would mean that steps
        // were skipped on the way to the visible part.
        EXPECT_GE(rows, 1) << x;
    }
}

TEST(SurfaceCircle, ClippedToTheViewport) {
    Surface s = mode12();
    s.set_viewport(100, 100, 150, 150);
    // The centre sits on the viewport's corner, so what remains is the lower right quarter,
    // including its two end pixels on the viewport's edges.
    s.circle(100, 100, 30, 15);
    for (auto [x, y] : lit(s)) {
        EXPECT_GE(x, 100);
        EXPECT_GE(y, 100);
    }
    EXPECT_EQ(at(s, 130, 100), 15);
    EXPECT_EQ(at(s, 100, 130), 15);
}

// ---------------------------------------------------------------------------------------------
// Turtle strings

TEST(SurfaceDraw, CommandsAgainstExactPixels) {
    struct Case {
        const char* commands;
        PixelSet expected;
        double end_x, end_y;
    };
    // At the default scale of 4 a unit is one pixel, and a letter without a number moves one unit.
    // B blanks just the next move, so BR3D1 draws again from (103,100). TA turns
    // counter-clockwise, which sends R upwards at 90. The unknown Q5 is skipped together with its
    // number. In S2R1R1R1R1 the pen passes 100.5, 101, 101.5 and 102; rounding each step up would
    // have ended at 104.
    const std::vector<Case> cases = {
        {"U2", {{100, 100}, {100, 99}, {100, 98}}, 100, 98},
        {"D2", {{100, 100}, {100, 101}, {100, 102}}, 100, 102},
        {"L2", {{100, 100}, {99, 100}, {98, 100}}, 98, 100},
        {"R2", {{100, 100}, {101, 100}, {102, 100}}, 102, 100},
        {"E2", {{100, 100}, {101, 99}, {102, 98}}, 102, 98},
        {"F2", {{100, 100}, {101, 101}, {102, 102}}, 102, 102},
        {"G2", {{100, 100}, {99, 101}, {98, 102}}, 98, 102},
        {"H2", {{100, 100}, {99, 99}, {98, 98}}, 98, 98},
        {"R", {{100, 100}, {101, 100}}, 101, 100},
        {"BR3", {}, 103, 100},
        {"BR3D1", {{103, 100}, {103, 101}}, 103, 101},
        {"B R3 D1", {{103, 100}, {103, 101}}, 103, 101},
        {"r1 d1", {{100, 100}, {101, 100}, {101, 101}}, 101, 101},
        {"R12",
         {{100, 100},
          {101, 100},
          {102, 100},
          {103, 100},
          {104, 100},
          {105, 100},
          {106, 100},
          {107, 100},
          {108, 100},
          {109, 100},
          {110, 100},
          {111, 100},
          {112, 100}},
         112,
         100},
        {"S8R2", {{100, 100}, {101, 100}, {102, 100}, {103, 100}, {104, 100}}, 104, 100},
        {"TA90R2", {{100, 100}, {100, 99}, {100, 98}}, 100, 98},
        {"TA180 R2", {{100, 100}, {99, 100}, {98, 100}}, 98, 100},
        {"TA-90R2", {{100, 100}, {100, 101}, {100, 102}}, 100, 102},
        {"R1 Q5 R1", {{100, 100}, {101, 100}, {102, 100}}, 102, 100},
        {"BD3R4 BU3BR2",
         {{100, 103}, {101, 103}, {102, 103}, {103, 103}, {104, 103}},
         106,
         100},  // "-"
        // Half-pixel steps add up in the cursor instead of being rounded one by one.
        {"S2R1R1R1R1", {{100, 100}, {101, 100}, {102, 100}}, 102, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        Surface s = mode12();
        s.set_cursor(100, 100);
        s.draw(c.commands);
        EXPECT_EQ(lit(s), c.expected);
        double x, y;
        // cursor_px() gives the unrounded pen position, so an error hidden by rounding in the
        // drawn pixels is still noticed here.
        s.cursor_px(x, y);
        EXPECT_NEAR(x, c.end_x, 1e-9);
        EXPECT_NEAR(y, c.end_y, 1e-9);
    }
}

TEST(SurfaceDraw, TurnByFortyFiveDegreesKeepsTheFractionalEnd) {
    Surface s = mode12();
    s.set_cursor(100, 100);
    s.draw("TA45 R4");
    double x, y;
    s.cursor_px(x, y);
    // The move ends 2.83 pixels to the right and 2.83 up, at about (102.83, 97.17). The pixel
    // drawn is (103, 97), while the pen keeps its fraction for the next move.
    EXPECT_NEAR(x, 100 + 4 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(y, 100 - 4 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(at(s, 103, 97), 15);
    EXPECT_EQ(at(s, 100, 100), 15);
}

TEST(SurfaceDraw, ColourScaleAndTurnPersistBetweenStrings) {
    Surface s = mode12();
    s.set_cursor(100, 100);
    s.draw("C 14");
    EXPECT_EQ(s.colour(), 14);
    // Scale and turn arrive in strings of their own that draw nothing, so the following R1 can
    // only go up two pixels if both were stored in the surface.
    s.draw("S8");
    s.draw("TA90");
    s.draw("R1");  // up, two pixels, colour 14
    EXPECT_EQ(lit(s), (PixelSet{{100, 100}, {100, 99}, {100, 98}}));
    EXPECT_EQ(at(s, 100, 98), 14);
    EXPECT_EQ(s.draw_scale(), 8);
    EXPECT_EQ(s.draw_angle(), 90);
    // The pen still stands at (100, 98) from the previous string. Settings take effect in the
    // order they are read, so R1 already uses turn 0, scale 4 and colour 4.
    s.draw("TA0 S4 C4 R1");
    EXPECT_EQ(at(s, 101, 98), 4);
    EXPECT_EQ(s.colour(), 4);
    s.pset(200, 200);  // the turtle's colour is the drawing colour of every operation
    EXPECT_EQ(at(s, 200, 200), 4);
}

TEST(SurfaceDraw, MovesAreScreenPixelsWhateverTheWindow) {
    Surface s = mode12();
    s.set_window(0, 0, 63.9, 47.9, true);  // ten pixels per unit, y up
    s.set_cursor(10, 20);                  // pixel (100, 279)
    // U3 goes up the screen by three rows, from 279 to 276. Neither the window's ten pixels per
    // unit nor its upward y axis may affect the turtle.
    s.draw("U3R2");
    EXPECT_EQ(lit(s),
              (PixelSet{{100, 279}, {100, 278}, {100, 277}, {100, 276}, {101, 276}, {102, 276}}));
}

TEST(SurfaceDraw, GlyphOfAIsSixPixelsHighAndAdvancesSix) {
    Surface s = mode12();
    s.set_cursor(100, 100);
    // The pen runs along the top to (103,100), down the right side to (104,106), back up to row
    // 103, across to (100,103) and down the left leg. After the blank BU3 it closes the upper left
    // and stops at (101,100), from where BR5 reaches (106,100), the start of the next character.
    s.draw("BR1R2 F1 D5 U3 L4 D3 BU3U2 E1 BR5");
    double x, y;
    s.cursor_px(x, y);
    EXPECT_DOUBLE_EQ(x, 106);
    EXPECT_DOUBLE_EQ(y, 100);
    // The extremes start beyond the opposite borders, so the first lit pixel replaces all four.
    // With nothing lit they would keep these values and fail the checks below.
    int top = 480, bottom = -1, left = 640, right = -1;
    for (auto [px, py] : lit(s)) {
        top = std::min(top, py);
        bottom = std::max(bottom, py);
        left = std::min(left, px);
        right = std::max(right, px);
    }
    EXPECT_EQ(top, 100);
    EXPECT_EQ(bottom, 106);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 104);
    EXPECT_EQ(at(s, 102, 103), 15);  // the cross bar
}

TEST(SurfaceDraw, BadArgumentsAreRefusedAndStopTheString) {
    // The errors are a colour above 15, a zero scale, a turn out of range and a C without its
    // number. R5 follows in each string to show that the rest is abandoned instead of being drawn
    // after the refusal.
    for (const char* bad : {"C16 R5", "S0 R5", "TA400 R5", "C R5"}) {
        SCOPED_TRACE(bad);
        Surface s = mode12();
        int refusals = 0;
        s.refused_hook = [&] {
            ++refusals;
            return true;
        };
        s.set_cursor(100, 100);
        s.draw(bad);
        EXPECT_EQ(refusals, 1);
        EXPECT_TRUE(lit(s).empty());
        EXPECT_EQ(s.colour(), 15);
        EXPECT_EQ(s.draw_scale(), 4);
    }
}

// Moves read once and drawn again must leave the pixels, the cursor and the colour exactly as
// draw() of "C n" and the string does, at any scale, turn and fractional pen, clipped or not.
TEST(SurfaceDraw, PreparedMovesDrawWhatTheirStringDraws) {
    const char* strings[] = {"BR1R2 F1 D5 U3 L4 D3 BU3U2 E1 BR5",
                             "BD6E6 BR2",
                             "R12 G7 BH30H2",
                             "D6 BU3R4 BD3U6 BR2",
                             "R",
                             "BR4"};
    struct Setting {
        const char* preset;  // scale and turn left by an earlier string
        double x, y;
    } settings[] = {{"", 100, 100},   {"", 100.5, 99.5},  {"S3", 200.25, 50.75},
                    {"S8", 635, 470}, {"TA30", 300, 300}, {"S6TA90", 10.5, 10.5}};
    // Each string runs under each setting. These cover fractional pens, a scale of 0.75 pixels per
    // unit, a start close to the right and bottom borders, and a turn that makes moves leave the
    // pixel grid.
    for (const char* str : strings) {
        for (const Setting& set : settings) {
            SCOPED_TRACE(std::string(str) + " after \"" + set.preset + "\" at " +
                         std::to_string(set.x) + "," + std::to_string(set.y));
            std::vector<platform::TurtleMove> moves;
            ASSERT_TRUE(Surface::read_moves(str, moves));
            Surface a = mode12(), b = mode12();
            for (Surface* s : {&a, &b}) {
                s->set_viewport(0, 41, 639, 479);
                // The preset goes to both surfaces, since draw_moves() has to pick up the scale
                // and turn stored there; the prepared moves hold plain units. The cursor is placed
                // afterwards so that both pens start from the same point.
                s->draw(set.preset);
                s->set_cursor(set.x, set.y);
            }
            const auto ga = a.generation(), gb = b.generation();
            a.draw(std::string("C 11") + str);
            b.draw_moves(11, moves.data(), moves.size());
            // The raw buffers are compared, so colours count as well as positions.
            EXPECT_TRUE(std::equal(a.pixels(), a.pixels() + 640 * 480, b.pixels()));
            // A window repaints only a surface marked changed.
            EXPECT_EQ(a.generation() > ga, b.generation() > gb);
            double ax, ay, bx, by;
            a.cursor(ax, ay);
            b.cursor(bx, by);
            // Exact equality of doubles is intended. A prepared path that summed its steps in
            // another order could end a tiny fraction away, and later moves could then round to
            // other pixels.
            EXPECT_EQ(ax, bx);
            EXPECT_EQ(ay, by);
            EXPECT_EQ(b.colour(), 11);
        }
    }
}

TEST(SurfaceDraw, OnlyPlainMovesAreReadAhead) {
    std::vector<platform::TurtleMove> moves;
    EXPECT_TRUE(Surface::read_moves("BR1R2 F1 d5", moves));
    // Lower-case letters count like capitals, and each letter with its number becomes one entry. A
    // blank move is kept with drawn set to false, because the pen still has to travel.
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_FALSE(moves[0].drawn);
    EXPECT_EQ(moves[1].dx, 1);
    EXPECT_EQ(moves[1].length, 2);
    EXPECT_EQ(moves[3].dy, 1);
    EXPECT_EQ(moves[3].length, 5);
    EXPECT_TRUE(Surface::read_moves("", moves));
    // The vector still held four moves, so read_moves() must replace its contents and not append.
    // An empty string is a valid sequence of no moves.
    EXPECT_TRUE(moves.empty());
    // Colour, scale, turn, signed or spaced numbers, stray letters and a dangling B: draw().
    for (const char* other : {"C4 R2", "S8R1", "TA90 R1", "R-2", "R 2", "X9", "R2 B"})
        EXPECT_FALSE(Surface::read_moves(other, moves)) << other;
}

TEST(SurfaceDraw, PreparedMovesRoundOnlyWhatTheyDraw) {
    std::vector<platform::TurtleMove> moves;
    ASSERT_TRUE(Surface::read_moves("BL40000 R2", moves));
    // A blank move from beyond the 16-bit range back onto the screen draws like draw() does.
    Surface a = mode12(), b = mode12();
    // The pen may stand beyond 32767 because nothing is rounded until something is drawn. BL40000
    // brings it back from 40100 to 100, and R2 then draws from there.
    a.set_cursor(40100, 100);
    b.set_cursor(40100, 100);
    a.draw("C 3BL40000 R2");
    b.draw_moves(3, moves.data(), moves.size());
    EXPECT_EQ(lit(a), lit(b));
    EXPECT_EQ(lit(b), (PixelSet{{100, 100}, {101, 100}, {102, 100}}));
    // A drawn move from there overflows in both.
    ASSERT_TRUE(Surface::read_moves("R2", moves));
    // The drawn move starts at 40000, so its first end cannot be expressed as a pixel, even though
    // the same pen position was harmless for a blank move.
    b.set_cursor(40000, 100);
    EXPECT_THROW(b.draw_moves(3, moves.data(), moves.size()), RuntimeError);
    // A colour outside the palette is refused before anything is drawn, like "C 16".
    Surface c = mode12();
    int refusals = 0;
    c.refused_hook = [&] {
        ++refusals;
        return true;
    };
    // The moves still hold R2, which would light pixels from the centre of the screen if the
    // colour were not checked first.
    c.draw_moves(16, moves.data(), moves.size());
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(lit(c).empty());
    EXPECT_EQ(c.colour(), 15);
}

// ---------------------------------------------------------------------------------------------
// Blocks

TEST(SurfaceBlock, UnitsFollowThePlanarLayout) {
    struct Case {
        int w, h, units;
    };
    for (Case c : {Case{1, 1, 2}, Case{8, 1, 2}, Case{9, 1, 3}, Case{16, 16, 33},
                   Case{71, 337, 3034}, Case{640, 480, 38401}}) {
        // The expected values equal 1 + h * ceil(w / 8): nine columns need two groups of eight,
        // giving 3, and 71 x 337 gives 1 + 337 * 9 = 3034. A buffer's capacity is given in the
        // same units.
        EXPECT_EQ(Surface::block_units(c.w, c.h), c.units) << c.w << "x" << c.h;
    }
}

// Fills the screen with scattered pixels, every third row and every fifth column, with the
// starting column shifting from row to row so that a misplaced copy does not match. The colours
// run from 1 to 15, so each of these pixels is lit. It needs a surface without a window, since x
// and y are meant as pixels.
void pattern(Surface& s) {
    for (int y = 0; y < s.height(); y += 3)
        for (int x = (y * 7) % 5; x < s.width(); x += 5) s.pset(x, y, (x + y) % 15 + 1);
}

TEST(SurfaceBlock, RoundTripIsExactAndIgnoresTheViewport) {
    Surface s = mode12();
    pattern(s);
    const std::vector<std::uint8_t> before(s.pixels(), s.pixels() + 640 * 480);
    BlockBuffer buf(7001);
    s.set_viewport(300, 300, 310, 310);  // the block lies outside it
    s.get_block(9, 450, 180, 465, buf);
    // Both corners belong to the block, so the width is 180 - 9 + 1 = 172 and the height 465 - 450
    // + 1 = 16.
    EXPECT_EQ(buf.width_px, 172);
    EXPECT_EQ(buf.height_px, 16);
    // fill_box() obeys the viewport, so it has to be opened before the area is overwritten and
    // narrowed again before the block is put back.
    s.set_viewport_full();
    s.fill_box(0, 440, 639, 479, 7);
    s.set_viewport(300, 300, 310, 310);
    s.put_block(9, 450, buf);
    s.set_viewport_full();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Inside the block and above row 440 the old pattern must be there; the rest holds the
            // fill colour 7. That detects a block that is shifted as well as one that writes
            // beyond its own rectangle.
            const bool in_block = x >= 9 && x <= 180 && y >= 450 && y <= 465;
            const int want =
                in_block || y < 440 ? before[static_cast<std::size_t>(y) * 640 + x] : 7;
            // ASSERT stops at the first wrong pixel. With EXPECT a single shift could report
            // thousands of them.
            ASSERT_EQ(at(s, x, y), want) << x << "," << y;
        }
}

TEST(SurfaceBlock, PlacementByTopLeftWithYDownAndBottomLeftWithYUp) {
    struct Case {
        const char* what;
        bool window, y_up;
        double x, y;
        int left, top;  // where the 4 x 3 block lands
    };
    const std::vector<Case> cases = {
        {"no window", false, false, 50, 60, 50, 60},
        {"y down window", true, false, 50, 60, 50, 60},
        {"y up window", true, true, 50, 60, 50, 479 - 60 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s = mode12();
        s.fill_box(0, 0, 3, 2, 9);
        // A block of one colour would look the same when flipped. The marked corner shows that the
        // content stays upright even where y points up.
        s.pset(0, 0, 4);  // marks the block's top-left pixel
        BlockBuffer buf(100);
        s.get_block(0, 0, 3, 2, buf);
        s.clear_screen();
        // This window maps one unit to one pixel, so the cases differ just in where y counts from.
        // With y up, y = 60 is row 419 and becomes the block's bottom row, which puts its top at
        // 417.
        if (c.window) s.set_window(0, 0, 639, 479, c.y_up);
        s.put_block(c.x, c.y, buf);
        PixelSet expected;
        for (int y = c.top; y < c.top + 3; ++y)
            for (int x = c.left; x < c.left + 4; ++x) expected.insert({x, y});
        EXPECT_EQ(lit(s), expected);
        EXPECT_EQ(at(s, c.left, c.top), 4);
    }
}

TEST(SurfaceBlock, YUpGetAndPutAtTheSameCornerRoundTrips) {
    Surface s = mode12();
    s.set_window(0, 0, 639, 479, true);
    s.fill_box(100, 100, 120, 110, 6);
    // In world terms this is the upper left corner, row 369 on the screen, while the fill reaches
    // down to row 379. The block is fetched and put back by its lower left corner (100, 100).
    s.pset(100, 110, 2);
    BlockBuffer buf(200);
    s.get_block(100, 100, 120, 110, buf);
    const std::vector<std::uint8_t> before(s.pixels(), s.pixels() + 640 * 480);
    s.clear_screen();
    s.put_block(100, 100, buf);
    EXPECT_EQ(std::vector<std::uint8_t>(s.pixels(), s.pixels() + 640 * 480), before);
}

TEST(SurfaceBlock, RefusedOffScreenOrTooBig) {
    struct Case {
        const char* what;
        void (*op)(Surface&, BlockBuffer&);
    };
    // The numbers sit right at the limits of a 640 x 350 screen: a 10 x 10 block at column 631
    // would end at 640, and at row 341 it would end at 350. With y up, 345 is row 4, so the
    // block's top would be row -5. A get of 640 x 51 pixels needs 51 * 80 + 1 = 4081 units, more
    // than the 2501 available.
    const std::vector<Case> cases = {
        {"get past the left edge",
         [](Surface& s, BlockBuffer& b) { s.get_block(-1, 0, 10, 10, b); }},
        {"get past the right edge",
         [](Surface& s, BlockBuffer& b) { s.get_block(630, 0, 640, 10, b); }},
        {"get past the last row",
         [](Surface& s, BlockBuffer& b) { s.get_block(0, 340, 10, 350, b); }},
        {"get too big for its buffer",
         [](Surface& s, BlockBuffer& b) { s.get_block(0, 0, 639, 50, b); }},
        {"put past the right edge", [](Surface& s, BlockBuffer& b) { s.put_block(631, 0, b); }},
        {"put past the last row", [](Surface& s, BlockBuffer& b) { s.put_block(0, 341, b); }},
        {"put above the screen with y up",
         [](Surface& s, BlockBuffer& b) {
             s.set_window(0, 0, 639, 349, true);
             s.put_block(0, 345, b);
         }},
        {"put an empty buffer",
         [](Surface& s, BlockBuffer&) {
             BlockBuffer e(10);
             s.put_block(0, 0, e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s;
        s.set_mode(9);
        s.fill_box(0, 0, 639, 349, 5);
        BlockBuffer buf(2501);
        // The buffer must hold a valid block first, otherwise the puts would be refused for being
        // empty and not for their position.
        s.get_block(0, 0, 9, 9, buf);  // 10 x 10, fits
        s.clear_screen();
        // A refused get must leave the buffer as it was, so that the block saved earlier can still
        // be put back.
        const BlockBuffer saved = buf;

        int refusals = 0;
        s.refused_hook = [&] {
            ++refusals;
            return true;
        };
        c.op(s, buf);
        EXPECT_EQ(refusals, 1);
        EXPECT_TRUE(lit(s).empty());
        EXPECT_EQ(buf.pixels, saved.pixels);
        EXPECT_EQ(buf.width_px, saved.width_px);

        s.refused_hook = nullptr;
        // One case leaves its window behind; removing it gives the second run the same mapping
        // that the first one started with. That run has no hook, so the same refusal must now
        // throw.
        s.clear_window();
        try {
            c.op(s, buf);
            ADD_FAILURE() << "not refused";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code, platform::err::refused);
        }
    }
}

TEST(SurfaceBlock, LargestMenuFitsTheSaveUnderBuffer) {
    Surface s = mode12();
    s.set_window(0, 0, 639, 479, false);
    BlockBuffer buf(7001);
    // Rows 42 to 378 make 337 rows: 14 for each of the 24 entries and one more because the end row
    // is included. At 71 columns that needs 3034 of the 7001 units. No hook is installed, so a
    // refusal would throw and fail the test.
    s.get_block(0, 42, 70, 42 + 14 * 24, buf);  // a pull-down menu of 24 entries
    EXPECT_EQ(buf.width_px, 71);
    EXPECT_EQ(buf.height_px, 337);
}

}  // namespace
