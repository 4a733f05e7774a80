// The plot device layer: line clipping on the screen and in every export form, circles and
// squares, the text box, the four text forms, and the geometry of the symbols.
#include "output/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "output/coords.h"

using frame_test::Export;
using frame_test::f11;
using frame_test::Rig;

namespace {

// One line with its expected result, run by each LineClipping test. `drawn` false means no pixel
// and no export text at all. The expected ends lie inside the window and are put in order, west
// end first, or south end first when the line is vertical, so they may be the reverse of the
// caller's ends.
struct ClipCase {
    const char* what;
    double centre_east, centre_north;
    double x1, y1, x2, y2;  // as the caller passes them
    bool drawn;
    double ex1, ey1, ex2, ey2;  // clipped and ordered
};

// Googletest prints a parameter through this operator, so a failing case shows its description
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ClipCase& c) { return os << c.what; }

// At zoom 1 the window reaches 40000/3 = 13333.3 units east and west of the centre and 10000 north
// and south. Around centre 16384 that is east 3050.7 to 29717.3 and north 6384 to 26384, the
// borders used in the cases below.
constexpr double k_east_max = 16384 + 40000.0 / 3;  // zoom 1, centre 16384
constexpr double k_east_min = 16384 - 40000.0 / 3;

// Clipped ends follow from the slope. "Leaving at the top" climbs 10000 over 2000 east, slope 5,
// so the 6384 units left to the border at 26384 take 1276.8 east and the end is 21276.8. A line
// with both ends outside is not drawn even when it crosses the window. In the cases around centre
// 5000, coordinate 0 is well inside the window, yet a 0 in the first end after ordering suppresses
// the line; in the second end it does not.
const ClipCase k_clip_cases[] = {
    {"both inside", 16384, 16384, 10000, 10000, 20000, 20000, true, 10000, 10000, 20000, 20000},
    {"ends ordered by east", 16384, 16384, 20000, 20000, 10000, 10000, true, 10000, 10000, 20000,
     20000},
    {"vertical ends ordered by north", 16384, 16384, 10000, 20000, 10000, 10000, true, 10000, 10000,
     10000, 20000},
    {"border is inside", 16384, 16384, 10000, 26384, 20000, 26384, true, 10000, 26384, 20000,
     26384},
    {"both outside across the window", 16384, 16384, 1000, 16384, 40000, 16384, false, 0, 0, 0, 0},
    {"both outside apart", 16384, 16384, 1000, 1000, 2000, 2000, false, 0, 0, 0, 0},
    {"vertical leaving at the top", 16384, 16384, 10000, 20000, 10000, 30000, true, 10000, 20000,
     10000, 26384},
    {"vertical entering at the bottom", 16384, 16384, 10000, 1000, 10000, 20000, true, 10000, 6384,
     10000, 20000},
    {"leaving at the right", 16384, 16384, 20000, 16384, 40000, 16384, true, 20000, 16384,
     k_east_max, 16384},
    {"leaving at the top", 16384, 16384, 20000, 20000, 22000, 30000, true, 20000, 20000, 21276.8,
     26384},
    {"leaving at the bottom", 16384, 16384, 20000, 10000, 22000, 1000, true, 20000, 10000,
     20000 + 3616 / 4.5, 6384},
    {"entering at the left", 16384, 16384, 1000, 16384, 10000, 16384, true, k_east_min, 16384,
     10000, 16384},
    {"entering at the bottom from the left", 16384, 16384, 9000, 1000, 10000, 11000, true, 9538.4,
     6384, 10000, 11000},
    {"entering at the top from the left", 16384, 16384, 9000, 31000, 10000, 21000, true, 9461.6,
     26384, 10000, 21000},
    {"first end on east 0", 5000, 5000, 0, 1000, 1000, 1000, false, 0, 0, 0, 0},
    {"end on east 0 ordered first", 5000, 5000, 1000, 1000, 0, 1000, false, 0, 0, 0, 0},
    {"first end on north 0", 5000, 5000, 1000, 0, 2000, 1000, false, 0, 0, 0, 0},
    {"second end on north 0", 5000, 5000, 1000, 1000, 2000, 0, true, 1000, 1000, 2000, 0},
    {"ends summing to 0", 0, 0, -100, 100, 100, -100, true, -100, 100, 100, -100},
};

class LineClipping : public ::testing::TestWithParam<ClipCase> {
protected:
    // The centre is set before world_window and set_map_view run, so that window and screen
    // mapping belong to the case's own view. "MAP" is the layer name the DXF test expects after
    // group 8.
    void SetUp() override {
        const ClipCase& c = GetParam();
        rig_.prog().view.centre_east = c.centre_east;
        rig_.prog().view.centre_north = c.centre_north;
        output::world_window(rig_.prog());
        output::set_map_view(rig_.prog());
        rig_.layer = "MAP";
    }
    // All five forms go through this one call in colour 2, a colour the screen test can count
    // because nothing else is drawn there.
    void draw() {
        const ClipCase& c = GetParam();
        output::line(rig_.prog(), c.x1, c.y1, c.x2, c.y2, 2);
    }
    Rig rig_;
};

TEST_P(LineClipping, Screen) {
    const ClipCase& c = GetParam();
    draw();
    if (!c.drawn) {
        EXPECT_EQ(rig_.count_colour(2), 0);
        return;
    }
    EXPECT_GT(rig_.count_colour(2), 0);
    // Both clipped ends are on the screen.
    for (auto [e, n] : {std::pair{c.ex1, c.ey1}, std::pair{c.ex2, c.ey2}}) {
        // The pixel position is worked out only for the failure message; the check itself reads
        // the point in map units through the current mapping.
        double px, py;
        rig_.surface().to_pixel(e, n, px, py);
        EXPECT_EQ(rig_.surface().point(e, n), 2)
            << "end " << e << ", " << n << " at pixel " << px << ", " << py;
    }
}

// EPS takes north first and east second, while the ASCII form has east first. An undrawn line must
// leave no trace, not even the "s" and "n" that open a path.
TEST_P(LineClipping, Eps) {
    const ClipCase& c = GetParam();
    const std::string expected = c.drawn ? "s\nn\n" + f11(c.ey1) + " " + f11(c.ex1) + " m\n" +
                                               f11(c.ey2) + " " + f11(c.ex2) + " l\n"
                                         : "";
    EXPECT_EQ(rig_.exported(Export::eps, [&] { draw(); }), expected);
}

TEST_P(LineClipping, Ascii) {
    const ClipCase& c = GetParam();
    const std::string expected = c.drawn ? "@ " + f11(c.ex1) + ", " + f11(c.ey1) + ", " +
                                               f11(c.ex2) + ", " + f11(c.ey2) + " LINE\r\n"
                                         : "";
    EXPECT_EQ(rig_.exported(Export::ascii, [&] { draw(); }), expected);
}

// HPGL also has north before east. The pen goes up to the first end and down to the second, and no
// line end follows the command.
TEST_P(LineClipping, Hpgl) {
    const ClipCase& c = GetParam();
    const std::string expected = c.drawn ? "PU" + f11(c.ey1) + " , " + f11(c.ex1) + ";PD" +
                                               f11(c.ey2) + " , " + f11(c.ex2) + ";"
                                         : "";
    EXPECT_EQ(rig_.exported(Export::hpgl, [&] { draw(); }), expected);
}

// The DXF line keeps the caller's ends in the caller's order; it is left out when the clipped
// ends add up to 0.
TEST_P(LineClipping, Dxf) {
    // Clipping decides only whether the entity is written, not its coordinates: "leaving at the
    // right" still writes east 40000, not the border at 29717.3. Colour 2 appears as 3 after group
    // 62. The last case is on the screen and in the other exports but not here, since -100 + 100 +
    // 100 - 100 is 0.
    const ClipCase& c = GetParam();
    std::string expected;
    if (c.drawn && c.ex1 + c.ey1 + c.ex2 + c.ey2 != 0)
        expected = "0\r\nLINE\r\n 8 \r\nMAP\r\n 62 \r\n 3 \r\n 10 \r\n" + f11(c.x1) +
                   "\r\n 20 \r\n" + f11(c.y1) + "\r\n 11 \r\n" + f11(c.x2) + "\r\n 21 \r\n" +
                   f11(c.y2) + "\r\n";
    EXPECT_EQ(rig_.exported(Export::dxf, [&] { draw(); }), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineClipping, ::testing::ValuesIn(k_clip_cases),
                         frame_test::CaseName());

// A write failure of the export file loses the element silently; the screen has it.
TEST(LineExport, BrokenFileEndsTheElementSilently) {
    Rig rig;
    output::set_map_view(rig.prog());
    platform::File f(rig.host->drives, "C:\\RO.OUT", platform::File::Mode::output);
    f.close();  // writing to a closed file fails
    // The program holds only a pointer to this local file, so it is set back to null before the
    // file goes out of scope.
    rig.prog().exports.file = &f;
    {
        const auto ascii = output::ascii_format(rig.prog());
        // The inner block ends the format before the file pointer is cleared. `on` is declared
        // after `ascii` and so is destroyed first, while the format it was given still exists.
        output::FormatOn on(rig.prog(), *ascii);
        EXPECT_NO_THROW(output::line(rig.prog(), 10000, 10000, 20000, 20000, 2));
        EXPECT_NO_THROW(output::text(rig.prog(), 16384, 16384, "ABC", 7, 0, -1));
    }
    rig.prog().exports.file = nullptr;
    // Without this count the test would also pass if the failed write had stopped the line before
    // it reached the screen.
    EXPECT_GT(rig.count_colour(2), 0);
}

// ---- Circles -------------------------------------------------------------------------------

struct CircleForm {
    Export kind;
    const char* expected;
};

TEST(Circle, ExportFormsAreWrittenEvenFarOutsideTheWindow) {
    // East 60000 is far beyond the window's east border at 29717.3, and still three forms write
    // the circle in full; the ASCII form has no circle entity. DXF numbers stand between blanks
    // without padding, the others have four decimals in a field of 11. 16384.5 is exact in single
    // precision, so no rounding shows in the DXF text.
    const CircleForm forms[] = {
        {Export::dxf,
         " 0 \r\nCIRCLE\r\n 8 \r\nSCENERY\r\n 62 \r\n 3 \r\n 10 \r\n 60000 \r\n 20 \r\n 16384.5 "
         "\r\n 40 \r\n 150 \r\n"},
        {Export::eps,
         "s\n 16384.5000  60000.0000 m\nn\n 16384.5000  60000.0000    150.0000 0 360 arc\n"},
        {Export::hpgl, "PU 16384.5000 ,  60000.0000;PD;CI    150.0000"},
        {Export::ascii, ""},
    };
    // A fresh Rig for each form keeps the screen and the export state of one form out of the next.
    for (const CircleForm& f : forms) {
        Rig rig;
        rig.layer = "SCENERY";
        EXPECT_EQ(
            rig.exported(f.kind, [&] { output::circle(rig.prog(), 60000, 16384.5f, 150, 10); }),
            f.expected);
    }
}

// The sum runs over east, north and radius: -100 + 50 + 50 = 0.
TEST(Circle, DxfLeavesOutACircleWhoseValuesAddUpToZero) {
    Rig rig;
    EXPECT_EQ(rig.exported(Export::dxf, [&] { output::circle(rig.prog(), -100, 50, 50, 7); }), "");
}

TEST(Circle, DrawsOnTheScreenInMapUnits) {
    Rig rig;
    output::circle(rig.prog(), 16384, 16384, 1000, 10);
    // A radius of 1000 map units is 24 pixels along the east axis at zoom 1.
    EXPECT_TRUE(frame_test::ring_at(rig.surface(), 16384, 16384, 1000, 10));
    // The larger radius would be 36 pixels; finding no ring there shows that the scale is right
    // and that ring_at does not accept just anything.
    EXPECT_FALSE(frame_test::ring_at(rig.surface(), 16384, 16384, 1500, 10));
}

TEST(Circle, SquareCirclesSwitchDrawsFourLines) {
    Rig rig;
    rig.prog().settings.square_circles = true;
    const std::string ascii =
        rig.exported(Export::ascii, [&] { output::circle(rig.prog(), 16384, 16384, 1000, 7); });
    // The square has the circle's diameter as its side, so its corners are at 16384 - 1000 and
    // 16384 + 1000 on both axes.
    const std::string lo = f11(15384), hi = f11(17384);
    EXPECT_EQ(ascii, "@ " + lo + ", " + hi + ", " + hi + ", " + hi + " LINE\r\n" +  // top, ordered
                         "@ " + lo + ", " + lo + ", " + lo + ", " + hi + " LINE\r\n" +  // left
                         "@ " + lo + ", " + lo + ", " + hi + ", " + lo + " LINE\r\n" +  // bottom
                         "@ " + hi + ", " + lo + ", " + hi + ", " + hi + " LINE\r\n");  // right
    const std::string dxf =
        rig.exported(Export::dxf, [&] { output::circle(rig.prog(), 16384, 16384, 1000, 7); });
    EXPECT_EQ(dxf.find("CIRCLE"), std::string::npos);
    std::size_t lines = 0;
    // The search goes on one character after each hit, so each entity name is counted once and the
    // position moves on until npos.
    for (std::size_t at = dxf.find("LINE"); at != std::string::npos; at = dxf.find("LINE", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u);
    // The corners are on the screen.
    EXPECT_EQ(rig.surface().point(15384, 15384), 7);
    EXPECT_EQ(rig.surface().point(17384, 17384), 7);
}

// ---- Text box and text ---------------------------------------------------------------------

TEST(TextBox, CornersFollowTheTextLengthAndTheZoom) {
    Rig rig;
    output::set_map_view(rig.prog());
    // "ABC" at zoom 1: left 123 and top 123 units off the point, 6 x 3 + 6 characters of 41 units
    // wide, 410 units down.
    const std::string x1 = f11(16261), y1 = f11(16507), x2 = f11(17245), y2 = f11(15974);
    EXPECT_EQ(
        rig.exported(Export::hpgl, [&] { output::text_box(rig.prog(), 16384, 16384, "ABC", 4); }),
        "TR0;SP0;PU" + y1 + ", " + x1 + ";RA" + y2 + ", " + x2 + ";SP1;PU" + y1 + ", " + x1 +
            ";EA" + y2 + ", " + x2 + ";");
    // The outline runs top left, bottom left, bottom right, top right and back, each point with
    // north first. EPS writes it twice: the first pass is filled white to cover what lies under
    // the label, the second draws the border in black.
    const std::string path = y1 + " " + x1 + " m\n" + y2 + " " + x1 + " l\n" + y2 + " " + x2 +
                             " l\n" + y1 + " " + x2 + " l\n" + y1 + " " + x1 + " l\n";
    EXPECT_EQ(
        rig.exported(Export::eps, [&] { output::text_box(rig.prog(), 16384, 16384, "ABC", 4); }),
        "s\nn\n" + path + "1 setgray\nfill\ns\nn\n0 setgray\n" + path);
    EXPECT_EQ(
        rig.exported(Export::dxf, [&] { output::text_box(rig.prog(), 16384, 16384, "ABC", 4); }),
        "");
    EXPECT_EQ(
        rig.exported(Export::ascii, [&] { output::text_box(rig.prog(), 16384, 16384, "ABC", 4); }),
        "");
}

TEST(TextBox, ScreenBoxIsBlackWithABorderInTheColour) {
    Rig rig;
    platform::Surface& s = rig.surface();
    output::set_map_view(rig.prog());
    // Nearly the whole window is painted in colour 9 first. Otherwise a 0 in the middle of the box
    // would prove nothing, because an untouched screen could give it too.
    s.fill_box(3100, 6400, 29700, 26300, 9);
    output::text_box(rig.prog(), 16384, 16384, "ABCDEFGHIJ", 4);
    const double z = rig.prog().view.zoom;
    // The width is 6 x 10 + 6 = 66 steps of 41 units, 2706 at zoom 1, so the box runs from east
    // 16261 to 18967 and from north 16507 down to 15974.
    const double x1 = 16384 - 123 * z, y1 = 16384 + 123 * z, x2 = x1 + 66 * 41 * z,
                 y2 = 16384 - 410 * z;
    EXPECT_EQ(s.point(x1, y1), 4);
    EXPECT_EQ(s.point(x2, y2), 4);
    EXPECT_EQ(s.point(x1, y2), 4);
    EXPECT_EQ(s.point(x2, y1), 4);
    EXPECT_EQ(s.point((x1 + x2) / 2, (y1 + y2) / 2), 0);
    // 100 units are a little over two pixels at zoom 1, enough to step off the border and find the
    // background again.
    EXPECT_EQ(s.point(x1 - 100, y1), 9);
    EXPECT_EQ(s.point(x2 + 100, y2), 9);
}

// One text with the exact export it must give. The zoom is part of the case because the DXF height
// and position depend on it.
struct TextForm {
    const char* what;
    std::string text;
    double zoom;
    Export kind;
    std::string expected;
};

std::ostream& operator<<(std::ostream& os, const TextForm& c) { return os << c.what; }

// DXF places the text by its lower edge: north is 16384 less the height. The height is 246 units
// (6 x 41) at zoom 1 and 123 at zoom 0.5; at 0.001 it is 0.246, which rounds down to 0 and leaves
// north at 16384. The numbers come with their blanks.
std::string dxf_text(const std::string& y, const std::string& h, const std::string& t) {
    return " 0 \r\nTEXT\r\n 8 \r\nNAV\r\n 62 \r\n 13 \r\n 10 \r\n 16384 \r\n 20 \r\n" + y +
           "\r\n 40 \r\n" + h + "\r\n 1 \r\n" + t + "\r\n";
}

// `field` must already be 31 characters long, padded with blanks or cut, as this helper does not
// adjust it.
std::string ascii_text(const std::string& field) {
    return "@ " + f11(16384) + ", " + f11(16384) + " : " + field + "\r\n";
}

// These strings are built at program start in the order of their definitions. k_text_forms joins
// them, so it has to stay below them. North and east are equal here, so this prefix cannot show
// the axis order.
const std::string k_eps_at = f11(16384) + " " + f11(16384) + " m\n";
// The strokes of "(", "7" and "\" at zoom 1: one unit is 41 map units.
const std::string k_eps_strokes =
    "-41.0001 0 rm\n41.0001 41.0001 rm\n0 41.0001 rl\n-246.0001 0 rm\n0 -41.0001 rl\n41.0001 "
    "-41.0001 rl\n"
    "164.0001 0 rl\n41.0001 0 rm\n0 164.0001 rm\n"
    "0 164.0001 rl\n-41.0001 0 rl\n-82.0001 -82.0001 rl\n-123.0001 0 rl\n246.0001 0 rm\n0 164.0001 "
    "rm\n"
    "-246.0001 246.0001 rl\n246.0001 0 rm\n0 82.0001 rm\n";
const std::string k_hpgl_at = "pu;pa" + f11(16384) + ", " + f11(16384) + ";";
// The same moves as in the EPS strokes, in the same order: "pu;pr" stands where EPS has rm and
// "pd;pr" where it has rl. Lengths are whole units, for example 164 for four and 246 for six.
const std::string k_hpgl_strokes =
    "pu;pr-41.0001, 0pu;pr41.0001,41.0001pd;pr0, 41.0001pu;pr-246.0001, 0pd;pr0, "
    "-41.0001pd;pr41.0001, -41.0001"
    "pd;pr164.0001,0pu;pr41.0001,0pu;pr0, 164.0001"
    "pd;pr0, 164.0001pd;pr-41.0001, 0pd;pr-82.0001,-82.0001pd;pr-123.0001, 0pu;pr246.0001,0pu;pr0, "
    "164.0001"
    "pd;pr-246.0001,246.0001pu;pr246.0001,0pu;pr0, 82.0001";

// In DXF a text containing a slash gets a leading point, and only the first degree sign (\xF8)
// turns into a blank, which is trimmed when it ends up at either end. The literal "\xF8" "1\xF8"
// is split because a hex escape takes every hex digit that follows and would swallow the 1.
// Glyphless characters stay in the DXF and ASCII text, but add no stroke and no advance in EPS and
// HPGL.
const TextForm k_text_forms[] = {
    {"dxf slash gets a point", "NDB 1/2", 1, Export::dxf, dxf_text(" 16138 ", " 246 ", ".NDB 1/2")},
    {"dxf degree sign becomes a trimmed blank", "270\xF8", 1, Export::dxf,
     dxf_text(" 16138 ", " 246 ", "270")},
    {"dxf only the first degree sign",
     "\xF8"
     "1\xF8",
     1, Export::dxf, dxf_text(" 16138 ", " 246 ", "1\xF8")},
    {"dxf keeps lower case and glyphless characters", "ab,c", 1, Export::dxf,
     dxf_text(" 16138 ", " 246 ", "ab,c")},
    {"dxf value is one line without the screen's line ends", "9L/27R\r", 1, Export::dxf,
     dxf_text(" 16138 ", " 246 ", ".9L/27R")},
    {"dxf label ending in a line break", "TOPOVU.MOD\r\n", 1, Export::dxf,
     dxf_text(" 16138 ", " 246 ", "TOPOVU.MOD")},
    {"dxf height rounds down to 0", "A", 0.001, Export::dxf, dxf_text(" 16384 ", " 0 ", "A")},
    {"dxf height rounds down", "A", 0.5, Export::dxf, dxf_text(" 16261 ", " 123 ", "A")},
    {"ascii pads to 31", "NDB 1/2", 1, Export::ascii,
     ascii_text("NDB 1/2                        ")},
    {"ascii keeps lower case", "ab,c", 1, Export::ascii,
     ascii_text("ab,c                           ")},
    {"ascii cuts to 31", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1, Export::ascii,
     ascii_text("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234")},
    {"ascii runway number without the screen's CR", "9L/27R\r", 1, Export::ascii,
     ascii_text("9L/27R                         ")},
    {"ascii label ending in a line break is one record", "TOPOVU.MOD\r\n", 1, Export::ascii,
     ascii_text("TOPOVU.MOD                     ")},
    {"eps strokes of every direction", "(7\\", 1, Export::eps, k_eps_at + k_eps_strokes},
    {"eps skips glyphless characters", "(,7'\\", 1, Export::eps, k_eps_at + k_eps_strokes},
    {"eps empty text", "", 1, Export::eps, k_eps_at},
    {"hpgl strokes of every direction", "(7\\", 1, Export::hpgl,
     k_hpgl_at + k_hpgl_strokes + "PU;PA0,0;\r\n"},
    {"hpgl skips glyphless characters", ",(7\\,", 1, Export::hpgl,
     k_hpgl_at + k_hpgl_strokes + "PU;PA0,0;\r\n"},
};

class TextForms : public ::testing::TestWithParam<TextForm> {};

TEST_P(TextForms, Written) {
    const TextForm& c = GetParam();
    Rig rig;
    // world_window runs again after the zoom changes, so the window matches the zoom of the case.
    rig.prog().view.zoom = c.zoom;
    output::world_window(rig.prog());
    rig.layer = "NAV";
    // The last two arguments are 0, and none of the expected texts contains a box; the screen test
    // below passes 5 and -1 and gets one.
    EXPECT_EQ(
        rig.exported(c.kind, [&] { output::text(rig.prog(), 16384, 16384, c.text, 13, 0, 0); }),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextForms, ::testing::ValuesIn(k_text_forms),
                         frame_test::CaseName());

TEST(Text, LowerCaseStrokesAreTheUpperCaseOnes) {
    Rig rig;
    auto eps = [&](const std::string& t) {
        return rig.exported(Export::eps,
                            [&] { output::text(rig.prog(), 16384, 16384, t, 13, 0, 0); });
    };
    EXPECT_EQ(eps("ndb"), eps("NDB"));
    // An empty text gives only the starting position. This check makes sure the equality above
    // compares real strokes and not two bare positions.
    EXPECT_NE(eps("ndb"), eps(""));
}

TEST(Text, ScreenShowsBoxPenAndGlyphsAndLeavesTheTextFrame) {
    Rig rig;
    platform::Surface& s = rig.surface();
    output::text(rig.prog(), 16384, 16384, "a", 13, 5, -1);
    EXPECT_GT(rig.count_colour(13), 0);  // box border and the glyph
    // The same text upper-cased draws the same pixels.
    std::vector<std::uint8_t> lower(s.pixels(), s.pixels() + s.width() * s.height());
    s.clear_screen();
    output::text(rig.prog(), 16384, 16384, "A", 13, 5, -1);
    EXPECT_TRUE(std::equal(lower.begin(), lower.end(), s.pixels()));
    // After the text the mapping is the text frame: y grows downward from the top of the screen.
    EXPECT_TRUE(s.has_window());
    EXPECT_FALSE(s.y_up());
    EXPECT_FLOAT_EQ(rig.prog().screen.text_colour, 13);
}

// ---- Symbols -------------------------------------------------------------------------------

struct Seg {
    double e1, n1, e2, n2;
};

// The LINE rows of an ASCII export, each with its ends in a fixed order.
std::vector<Seg> ascii_segments(const std::string& text) {
    std::vector<Seg> out;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        if (row.find("LINE") == std::string::npos) continue;
        // The zeros give defined values if a row does not match the pattern completely. The label
        // rows written by text() are skipped above, as long as the label itself does not contain
        // "LINE".
        Seg s{};
        std::sscanf(row.c_str(), "@ %lf, %lf, %lf, %lf", &s.e1, &s.n1, &s.e2, &s.n2);
        // The west end goes first. Ends within 0.001 in east count as vertical and are ordered by
        // north, so a rounding difference in the printed digits cannot turn the segment round.
        if (s.e1 > s.e2 + 1e-3 || (std::fabs(s.e1 - s.e2) <= 1e-3 && s.n1 > s.n2)) {
            std::swap(s.e1, s.e2);
            std::swap(s.n1, s.n2);
        }
        out.push_back(s);
    }
    return out;
}

// The wanted ends are ordered by the same rule as in ascii_segments, so a caller may list them
// either way round. The segments themselves are compared one by one, which makes the drawing order
// part of the expectation.
void expect_segments(const std::vector<Seg>& got, std::vector<Seg> want) {
    for (Seg& s : want)
        if (s.e1 > s.e2 + 1e-3 || (std::fabs(s.e1 - s.e2) <= 1e-3 && s.n1 > s.n2)) {
            std::swap(s.e1, s.e2);
            std::swap(s.n1, s.n2);
        }
    // The loop below indexes both lists with one counter, so a difference in size has to end the
    // helper here. It ends only the helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The tolerance is just above the step between neighbouring single-precision numbers in
        // the range from 16384 to 32768, which is 1/512 = 0.00195.
        EXPECT_NEAR(got[i].e1, want[i].e1, 2e-3) << "segment " << i;
        EXPECT_NEAR(got[i].n1, want[i].n1, 2e-3) << "segment " << i;
        EXPECT_NEAR(got[i].e2, want[i].e2, 2e-3) << "segment " << i;
        EXPECT_NEAR(got[i].n2, want[i].n2, 2e-3) << "segment " << i;
    }
}

TEST(Symbols, NdbIsFourRingsInColour13) {
    Rig rig;
    // The radii expected below, in steps of 75 units, belong to this zoom of 0.5.
    rig.prog().view.zoom = 0.5;
    output::world_window(rig.prog());
    const std::string eps =
        rig.exported(Export::eps, [&] { output::ndb_symbol(rig.prog(), 16000, 17000); });
    std::string want;
    // Each ring is a path of its own with its own move to the centre, from the smallest to the
    // largest, and north 17000 comes before east 16000.
    for (double r : {75.0, 150.0, 225.0, 300.0})
        want += "s\n" + f11(17000) + " " + f11(16000) + " m\nn\n" + f11(17000) + " " + f11(16000) +
                " " + f11(r) + " 0 360 arc\n";
    EXPECT_EQ(eps, want);
    EXPECT_GT(rig.count_colour(13), 0);
}

// The expected rose in drawing order: 13 rays, one every 30 degrees from 0 to 360. The first runs
// from the centre to the full radius as the north line; the others are ticks over the outer
// quarter. The ray at 360 therefore lies on the end of the north line. Angles are compass
// bearings, so sine gives east and cosine gives north.
std::vector<Seg> vor_rose(double x, double y, double r, double turn) {
    std::vector<Seg> want;
    const double k = 3.14159265358979323846 / 180;
    for (int a = 0; a <= 360; a += 30) {
        const double b = (a + turn) * k;
        const double f = a == 0 ? 0 : 0.75;
        want.push_back({x + f * r * std::sin(b), y + f * r * std::cos(b), x + r * std::sin(b),
                        y + r * std::cos(b)});
    }
    return want;
}

TEST(Symbols, VorRoseTurnsWithTheVariationOnlyWhileUseCantIsOn) {
    Rig rig;
    // The variation is present from the start, so the first rose shows that it is ignored while
    // switch 8 of the scenery menu is off.
    rig.prog().map.variations.push_back({-32000, 60000, 90});
    frame_test::set_switch(rig.prog(), state::menu::scenery, 8, false);
    auto rose = [&] {
        return ascii_segments(
            rig.exported(Export::ascii, [&] { output::vor_symbol(rig.prog(), 16000, 17000); }));
    };
    expect_segments(rose(), vor_rose(16000, 17000, 800, 0));
    frame_test::set_switch(rig.prog(), state::menu::scenery, 8, true);
    const std::vector<Seg> turned = rose();
    expect_segments(turned, vor_rose(16000, 17000, 800, 90));
    // The north line now points east.
    EXPECT_NEAR(turned[0].e2, 16800, 1e-3);
    EXPECT_NEAR(turned[0].n2, 17000, 1e-3);
    EXPECT_FLOAT_EQ(rig.prog().map.current_variation, 90);
    EXPECT_GT(rig.count_colour(11), 0);
}

TEST(Symbols, IlsFeatherPointsAwayFromTheCourseWithItsLabelAtTheEnd) {
    Rig rig;
    frame_test::set_switch(rig.prog(), state::menu::scenery, 8, false);
    const double x = 16384, y = 16384;
    const std::string ascii = rig.exported(
        Export::ascii, [&] { output::ils_symbol(rig.prog(), x, y, 90, "ILS 110.30"); });
    const double k = 3.14159265358979323846 / 180;
    auto at = [&](double r, double d) {
        return std::pair{x + r * std::sin(d * k), y + r * std::cos(d * k)};
    };
    // For course 90 the feather lies around bearing -90, which is due west, with its outer corners
    // 3 degrees to either side at 5000 units. The tip of the centre line is at only 4700, so the
    // two closing lines form a notch. The left corner is at about 16384 - 4993 east and 16384 +
    // 262 north.
    const auto l = at(5000, -87), r = at(5000, -93), tip = at(4700, -90);
    expect_segments(ascii_segments(ascii), {{x, y, l.first, l.second},
                                            {x, y, r.first, r.second},
                                            {x, y, tip.first, tip.second},
                                            {l.first, l.second, tip.first, tip.second},
                                            {r.first, r.second, tip.first, tip.second}});
    // The label starts exactly at the tip of the centre line, east 16384 - 4700 = 11684, with
    // north unchanged.
    EXPECT_NE(ascii.find("@ " + f11(x - 4700) + ", " + f11(y) + " : ILS 110.30"),
              std::string::npos);
    EXPECT_GT(rig.count_colour(12), 0);
}

// A heading with the four sides in the order they must be drawn.
struct RunwayCase {
    float heading;
    std::vector<Seg> sides;
};

TEST(Symbols, RunwayOutlineIsTheRectangleAlongTheHeading) {
    const double x = 16384, y = 16384;
    // Half the length is 1500 and half the width 30. Seen along the heading, the outline starts at
    // the front right corner and goes by front left, back left and back right to the start. For
    // heading 90 the right side is south, so it begins at x + 1500, y - 30.
    const RunwayCase cases[] = {
        {0,
         {{x + 30, y + 1500, x - 30, y + 1500},
          {x - 30, y + 1500, x - 30, y - 1500},
          {x - 30, y - 1500, x + 30, y - 1500},
          {x + 30, y - 1500, x + 30, y + 1500}}},
        {90,
         {{x + 1500, y - 30, x + 1500, y + 30},
          {x + 1500, y + 30, x - 1500, y + 30},
          {x - 1500, y + 30, x - 1500, y - 30},
          {x - 1500, y - 30, x + 1500, y - 30}}},
    };
    for (const RunwayCase& c : cases) {
        Rig rig;
        const std::string ascii = rig.exported(
            Export::ascii, [&] { output::runway_outline(rig.prog(), x, y, 3000, 60, c.heading); });
        expect_segments(ascii_segments(ascii), c.sides);
        EXPECT_GT(rig.count_colour(7), 0);
    }
}

}  // namespace
