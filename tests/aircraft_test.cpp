// Aircraft selection: the list's entries and order, the highlight's moves, the outline records
// of an aircraft file, and the selection screen on a headless host driven by an input script.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft.h"
#include "headless_program.h"
#include "mode/aircraft.h"
#include "mode/aircraft_file.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "snapshot_reader.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"

namespace {

using mode::OutlineSegment;
using test::TempDir;
using test::write_bytes;

const std::string k_left("\0K", 2), k_right("\0M", 2), k_up("\0H", 2), k_down("\0P", 2),
    k_home("\0G", 2), k_end("\0O", 2), k_pgup("\0I", 2), k_pgdn("\0Q", 2);

// An aircraft file with a description at offset 40 and nothing else.
std::string sim_with(const std::string& description) {
    std::string b(100, '\0');
    b.replace(40, description.size(), description);
    return b;
}

std::string sim_file(const std::string& description_text) {
    const sc1::Bytes b = sc1::write_aircraft(sc1::parse_aircraft(description_text));
    return {b.begin(), b.end()};
}

TEST(AircraftList, EntriesAndTheirOrder) {
    const std::string mine = "My own plane, a fine one......";  // all 30 bytes, as they stand
    std::vector<std::string> entries = {mode::aircraft_entry("SIM1", sim_with("ignored")),
                                        mode::aircraft_entry("SIMB", sim_with("")),
                                        mode::aircraft_entry("MYPLANE", sim_with(mine))};
    mode::sort_entries(entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"MYPLANE  - " + mine, "SIM1     - Cessna R182",
                                                 "SIMB     - Piper Cherokee Archer II"}));
    // SIM3 and SIM6 have no built-in text: their 30 bytes as they stand; a file too short for
    // a description gives blanks.
    EXPECT_EQ(mode::aircraft_entry("SIM3", sim_with("Own text")),
              "SIM3     - Own text" + std::string(22, '\0'));
    EXPECT_EQ(mode::aircraft_entry("TINY", std::string(10, 'x')),
              "TINY     - " + std::string(30, ' '));
    EXPECT_EQ(mode::builtin_description("SIM9"), "Boeing 747-400");
    EXPECT_EQ(mode::builtin_description("SIM6"), "");
}

TEST(AircraftList, HighlightMoves) {
    struct Case {
        int from, count;
        std::string key;
        int to;
    };
    const Case cases[] = {
        {3, 30, k_right, 28}, {10, 30, k_right, 30}, {1, 30, k_up, 1},    {3, 30, k_pgdn, 25},
        {27, 30, k_pgup, 26}, {27, 30, k_pgdn, 30},  {28, 30, k_left, 3}, {3, 30, k_left, 3},
        {5, 30, k_home, 1},   {5, 30, k_end, 30},    {5, 30, k_down, 6},  {30, 30, k_down, 30},
        {0, 30, k_down, 1},   {0, 30, k_up, 0},      {0, 30, k_left, 0},  {0, 0, k_down, 0},
        {4, 30, "X", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mode::moved_highlight(c.from, c.count, c.key, false, 0, 0), c.to)
            << "from " << c.from << " of " << c.count << " key " << static_cast<int>(c.key.back());
    }
    struct Click {
        double x, y;
        int to;
    };
    // Names start at x = 10 in columns 60 wide, rows 14 high from y = 69.
    for (const Click& c : {Click{12, 70, 1}, Click{75, 72, 26}, Click{75, 100, 28},
                           Click{135, 70, 7}, Click{5, 70, 7}, Click{12, 60, 7},
                           Click{12, 69 + 25 * 14, 7}, Click{12, 69 + 24 * 14, 25}}) {
        EXPECT_EQ(mode::moved_highlight(7, 30, "$", true, c.x, c.y), c.to) << c.x << "," << c.y;
    }
}

TEST(AircraftOutline, FiguresFromTheWritersRecords) {
    const std::string b =
        sim_file("figure 9\n 0 0\n 100 -20\n 50 300\nend\nfigure 12\n 1 2\n 3 4\nend\n");
    const std::vector<OutlineSegment> segs = mode::read_outline(b);
    struct Seg {
        int x1, y1, x2, y2, colour;
    };
    // Each figure is drawn back to its start and closed there; the very last segment (the
    // second figure's closing one) is dropped.
    const Seg want[] = {{0, 0, 100, -20, 9}, {100, -20, 50, 300, 9}, {50, 300, 0, 0, 9},
                        {0, 0, 0, 0, 9},     {1, 2, 3, 4, 12},       {3, 4, 1, 2, 12}};
    ASSERT_EQ(segs.size(), std::size(want));
    for (std::size_t i = 0; i < segs.size(); ++i) {
        EXPECT_EQ(segs[i].x1, want[i].x1) << i;
        EXPECT_EQ(segs[i].y1, want[i].y1) << i;
        EXPECT_EQ(segs[i].x2, want[i].x2) << i;
        EXPECT_EQ(segs[i].y2, want[i].y2) << i;
        EXPECT_EQ(segs[i].colour_code, want[i].colour) << i;
    }
    mode::OutlineFrame f;
    ASSERT_TRUE(mode::outline_frame(segs, f));
    EXPECT_EQ(f.min_x, 0);
    EXPECT_EQ(f.min_y, -20);
    EXPECT_EQ(f.left, -10);
    EXPECT_EQ(f.right, 110);
    EXPECT_EQ(f.bottom, -10);
    EXPECT_EQ(f.top, 85);
}

// Records by hand: a figure's prefix (colour mark, colour, zeros, "/") and its records.
struct Raw {
    std::string b = std::string(17664, '\0');
    void prefix(unsigned char mark, unsigned char colour) {
        b += static_cast<char>(mark);
        b += static_cast<char>(colour);
        b += std::string(8, '\0');
        b += '/';
    }
    void record(unsigned char code, int x, int y) {
        b += static_cast<char>(code);
        b += std::string(2, '\0');
        for (int v : {y, x}) {
            b += static_cast<char>(v & 0xFF);
            b += static_cast<char>((v >> 8) & 0xFF);
        }
    }
};

TEST(AircraftOutline, ColourRulesTheStopPointAndBrokenFiles) {
    Raw r;
    r.prefix(20, 5);  // colour 5
    r.record(1, 0, 0), r.record(2, 10, 0), r.record(41, 0, 0);
    r.prefix(19, 7);  // no mark: the colour in force stays
    r.record(1, 0, 0), r.record(2, 1, 1), r.record(41, 0, 0);
    r.prefix(20, 9);
    // A move inside a figure takes its colour from the records before it: y = 0x0614 puts the
    // mark 20 eleven bytes before the move and 6 ten before; the next record's y and x make the
    // four bytes before the move, here the real 2.0, whose integer part is not 0: colour 0.
    r.record(1, 0, 0), r.record(2, 10, 0x0614), r.record(2, 0x4000, 0);
    r.record(1, 3, 3), r.record(2, 4, 4), r.record(41, 0, 0);
    r.prefix(20, 8);  // the point -740, -130 ends the reading; its segment is the last, dropped
    r.record(1, 5, 5), r.record(2, 6, 6), r.record(2, -740, -130), r.record(2, 99, 99),
        r.record(41, 0, 0);
    r.prefix(20, 10);
    r.record(1, 1, 1), r.record(2, 2, 2), r.record(41, 0, 0);
    const std::vector<OutlineSegment> segs = mode::read_outline(r.b);
    std::vector<int> colours;
    for (const auto& s : segs) colours.push_back(s.colour_code);
    EXPECT_EQ(colours, (std::vector<int>{5, 5, 5, 5, 9, 9, 0, 0, 8}));
    ASSERT_FALSE(segs.empty());
    EXPECT_EQ(segs.back().x1, 5);
    EXPECT_EQ(segs.back().x2, 6);

    // The same move with a real below 1 before it keeps the colour of its mark.
    Raw q;
    q.prefix(20, 9);
    q.record(1, 0, 0), q.record(2, 10, 0x0614), q.record(2, 0, 0);
    q.record(1, 3, 3), q.record(2, 4, 4), q.record(2, 5, 5), q.record(41, 0, 0);
    std::vector<int> kept;
    for (const auto& s : mode::read_outline(q.b)) kept.push_back(s.colour_code);
    EXPECT_EQ(kept, (std::vector<int>{9, 9, 6, 6}));

    // Cut anywhere, a file still reads without running past its end.
    for (std::size_t n : {std::size_t{0}, std::size_t{17664}, std::size_t{17680}, r.b.size() - 3})
        mode::read_outline(r.b.substr(0, n));
    mode::OutlineFrame f;
    EXPECT_FALSE(mode::outline_frame({}, f));
    ASSERT_TRUE(mode::outline_frame({{5, 0, 5, 100, 1}}, f));  // no width: still a window
    EXPECT_LT(f.left, f.right);
    EXPECT_LT(f.bottom, f.top);
}

class AircraftScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_bytes(tmp.path() / "SIM1.SIM", sim_with("x"));
        write_bytes(tmp.path() / "SIMB.SIM", sim_with("x"));
        write_bytes(
            tmp.path() / "MYPLANE.sim",
            sim_file("description My plane\nfigure 14\n 0 0\n 400 0\n 400 300\n 0 300\nend\n"));
    }
    state::Program& start(const std::string& script, const std::string& aircraft) {
        p.reset();
        p = test::headless_program(host, tmp.str(), script, terminal);
        output::world_window(*p);
        p->mode.aircraft = aircraft;
        p->input.key = "P";
        return *p;
    }
    std::string shot(const char* name) const { return tmp.str() + "/" + name + ".png"; }
    // Pixels of a colour in a rectangle of a snapshot.
    static int count(const test::Snapshot& s, int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += s.at(x, y) == colour;
        return n;
    }

    TempDir tmp;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

TEST_F(AircraftScreenTest, KeysAndButtonsChooseOrLeave) {
    struct Case {
        std::string current, script, result;
    };
    // Sorted: MYPLANE, SIM1, SIMB. The buttons: [S]HOW 429, [U]SE 489, [E]SC 544 at y 450.
    const Case cases[] = {
        {"SIM1    ", "key DOWN\nkey ENTER\n", "SIMB    "},
        {"sim1    ", "key UP\nkey U\n", "MYPLANE "},
        {"SIM1    ", "key DOWN\nkey ESC\n", "SIM1    "},
        {"SIM1    ", "key DOWN\nkey E\n", "SIM1    "},
        {"SIM1    ", "key END\nclick 500 457\n", "SIMB    "},
        {"SIM1    ", "key HOME\nclick 550 457\n", "SIM1    "},
        {"SIM1    ", "click 12 84\nkey ENTER\n", "SIM1    "},  // a click on the list
        {"SIM1    ", "click 12 70\nkey ENTER\n", "MYPLANE "},
        // Unknown: nothing highlighted; Up and Left leave it so, and Enter takes no name.
        {"SIM5    ", "key UP\nkey LEFT\nkey ENTER\n", ""},
        {"SIM5    ", "key UP\nkey DOWN\nkey ENTER\n", "MYPLANE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto& prog = start(c.script, c.current);
        mode::select_aircraft(prog);
        EXPECT_EQ(prog.mode.aircraft, c.result);
        EXPECT_TRUE(prog.view.redraw);
    }
}

TEST_F(AircraftScreenTest, ShowDrawsTheOutline) {
    // MYPLANE is highlighted; [S]HOW draws its rectangle (colour code 14 is screen colour 15).
    auto& prog = start("key S\nsnapshot " + shot("outline") + "\nkey X\nkey ESC\n", "MYPLANE");
    mode::select_aircraft(prog);
    const test::Snapshot s = test::read_snapshot(shot("outline"));
    ASSERT_FALSE(s.pixels.empty());
    // x runs from -40 to 440 over 640 pixels: the figure's left edge is at pixel 53, its right
    // edge at 586; y from -40 (bottom) to 340 over 480 rows: its bottom near row 429, top near 50.
    EXPECT_GT(count(s, 50, 100, 56, 400, 15), 200) << "left edge";
    EXPECT_GT(count(s, 583, 100, 589, 400, 15), 200) << "right edge";
    EXPECT_GT(count(s, 100, 425, 500, 432, 15), 300) << "bottom edge";
    EXPECT_GT(count(s, 100, 47, 500, 54, 15), 300) << "top edge";
    EXPECT_EQ(count(s, 100, 150, 500, 350, 15), 0) << "inside";
    EXPECT_EQ(prog.mode.aircraft, "MYPLANE");
}

TEST_F(AircraftScreenTest, ThirtyFilesFillTwoColumns) {
    for (int i = 0; i < 27; ++i)
        write_bytes(tmp.path() / ("P" + std::to_string(10 + i) + ".SIM"), sim_with("x"));
    auto& prog = start("snapshot " + shot("list") + "\nkey ESC\n", "");
    mode::select_aircraft(prog);
    const test::Snapshot s = test::read_snapshot(shot("list"));
    ASSERT_FALSE(s.pixels.empty());
    // Entry 26 opens the second column at x = 70, y = 70; entry 30 is its fifth row; no third.
    EXPECT_GT(count(s, 70, 64, 118, 80, 7), 10);
    EXPECT_GT(count(s, 70, 64 + 4 * 14, 118, 80 + 4 * 14, 7), 10);
    EXPECT_EQ(count(s, 70, 64 + 5 * 14, 118, 80 + 5 * 14, 7), 0);
    EXPECT_EQ(count(s, 130, 60, 200, 420, 7), 0);
    EXPECT_GT(count(s, 10, 64 + 24 * 14, 58, 80 + 24 * 14, 7), 10) << "entry 25";
}

}  // namespace
