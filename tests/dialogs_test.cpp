// The one-line boxes, the pull-down menus and the map picks on a headless host driven by an
// input script: their geometry against pixels, what they accept and what they return.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "snapshot_reader.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/mouseuse.h"
#include "ui/pulldown.h"

namespace {

using test::TempDir;
using test::write_bytes;

class DialogTest : public ::testing::Test {
protected:
    // A program ready for dialogs (glyphs, menus, mode 12) over a chequered test card, so that
    // every box pixel and every restored pixel can be told apart.
    state::Program& start(const std::string& script, bool mouse = true) {
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.input_script_text = script;
        hs.drive_map = "C=" + tmp.str();
        hs.mouse_absent = !mouse;
        p.reset();  // the old program goes before the host it refers to
        host = platform::make_host(hs, terminal);
        p = std::make_unique<state::Program>(*host);
        output::build_glyph_table(*p);
        state::build_menu_tables(*p);
        host->set_mode(12);
        p->settings.working_dir = "C:\\";
        p->input.mouse_switch = mouse;
        output::world_window(*p);
        auto& s = host->surface;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) s.pset(x, y, (x / 4 + y / 4) % 2 ? 1 : 4);
        before = screen();
        return *p;
    }
    std::vector<std::uint8_t> screen() const {
        const auto& s = host->surface;
        return {s.pixels(), s.pixels() + 640 * s.height()};
    }
    int at(int x, int y) const { return host->surface.pixels()[y * 640 + x]; }
    std::string shot(const char* name) const { return tmp.str() + "/" + name + ".png"; }

    TempDir tmp;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
    std::vector<std::uint8_t> before;
};

// A box with border 8 and fill 7 from (x1, y1) to (x2, y2), and the pixels around it untouched.
void expect_box(const test::Snapshot& s, const std::vector<std::uint8_t>& before, int x1, int y1,
                int x2, int y2) {
    for (auto [x, y] : {std::pair{x1, y1},
                        {x2, y1},
                        {x1, y2},
                        {x2, y2},
                        {(x1 + x2) / 2, y1},
                        {x1, (y1 + y2) / 2}})
        EXPECT_EQ(s.at(x, y), 8) << "border at " << x << "," << y;
    EXPECT_EQ(s.at(x1 + 1, y1 + 1), 7);
    EXPECT_EQ(s.at(x2 - 1, y2 - 1), 7);
    for (auto [x, y] : {std::pair{x1 - 1, y1}, {x2 + 1, y2}, {x1, y1 - 1}, {x2, y2 + 1}})
        EXPECT_EQ(s.at(x, y), before[static_cast<std::size_t>(y) * 640 + x])
            << "outside at " << x << "," << y;
}

TEST_F(DialogTest, BoxGeometryWhileTheBoxWaits) {
    struct Case {
        const char* name;
        int x1, x2;  // box corners in x; every box runs from y 450 to 465
        int pen_x;   // the text starts with a Y, whose stem runs down from the pen
        std::function<void(state::Program&)> show;
    };
    const std::vector<Case> cases = {
        {"message", 9, 9 + 6 * 18 + 6, 15,
         [](state::Program& pr) { ui::message_box(pr, "YOU ARE NOT ONLINE"); }},
        {"yesno", 9, 9 + 6 * 3 + 48, 15, [](state::Program& pr) { ui::yes_no(pr, "Y ?"); }},
        {"number", 9, 9 + 6 * (2 + 5) + 6, 15,
         [](state::Program& pr) { ui::number_input(pr, "Y:", 5, 0, false); }},
        {"text", 9, 9 + 6 * (2 + 8) + 6, 15,
         [](state::Program& pr) { ui::text_input(pr, "Y:", 8); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& prog = start("snapshot " + shot(c.name) + "\nkey ESC\n");
        c.show(prog);
        EXPECT_EQ(screen(), before) << "the screen under the box comes back";
        const test::Snapshot s = test::read_snapshot(shot(c.name));
        ASSERT_EQ(s.height, 480);
        expect_box(s, before, c.x1, 450, c.x2, 465);
        EXPECT_EQ(s.at(c.pen_x, 454), 0) << "text pen";
        EXPECT_EQ(s.at(c.pen_x, 455), 0);
        if (std::string(c.name) == "yesno") {
            const int w = 6 * 3 + 48;
            for (auto [x, y] : {std::pair{w - 16, 452}, {w + 7, 452}, {w - 16, 464}, {w + 7, 464}})
                EXPECT_EQ(s.at(x, y), 15) << "YES button corner " << x << "," << y;
            EXPECT_EQ(s.at(w - 13, 454), 15) << "YES text pen";
        }
    }
}

// A message of wider glyphs than 6 pixels (a path's backslashes take 8, its colon 7) gets a box
// that reaches the end of its text; a text that fits keeps the box of 6 pixels a character.
TEST_F(DialogTest, MessageBoxGrowsToAWideText) {
    const struct {
        const char* text;
        int right;  // the box's right edge
    } cases[] = {
        {"\\\\\\\\", 15 + 4 * 8},  // the last stroke ends at 45, beyond 6 x 4 + 6
        {"::", 15 + 2 * 7},
        {"(C:)", 9 + 6 * 4 + 6},  // 21 pixels of text: the brackets leave room for the colon
        {"YOU ARE NOT ONLINE", 9 + 6 * 18 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto& prog = start("snapshot " + shot("grown") + "\nkey ESC\n");
        ui::message_box(prog, c.text);
        const test::Snapshot s = test::read_snapshot(shot("grown"));
        expect_box(s, before, 9, 450, c.right, 465);
    }
    auto& prog = start("snapshot " + shot("grown") + "\nkey ESC\n");
    ui::message_box(prog, "\\\\\\\\");
    EXPECT_EQ(test::read_snapshot(shot("grown")).at(44, 459), 0) << "the last stroke inside";
}

// A message naming a long directory is wider than the screen: its box ends at the right edge,
// the text is cut there, and nothing is refused, however many such boxes a run shows (five
// refusals end a run).
TEST_F(DialogTest, BoxesWiderThanTheScreenEndAtItsEdge) {
    const std::string dir(90, 'D');
    const std::string text = "HPGL OUTPUT WRITTEN TO C:\\" + dir + "\\OUT.PLT";
    const std::vector<std::function<void(state::Program&)>> shows = {
        [&](state::Program& pr) { ui::message_box(pr, text); },
        [&](state::Program& pr) { ui::yes_no(pr, text); },
        [&](state::Program& pr) { ui::text_input(pr, text, 8); },
        [&](state::Program& pr) { ui::number_input(pr, text, 5, 0, false); },
    };
    for (std::size_t i = 0; i < shows.size(); ++i) {
        SCOPED_TRACE(i);
        std::string script;
        for (int k = 0; k < 6; ++k) script += "snapshot " + shot("wide") + "\nkey ESC\n";
        auto& prog = start(script);
        int refused = 0;
        host->surface.refused_hook = [&refused] {
            ++refused;
            return true;
        };
        for (int k = 0; k < 6; ++k) shows[i](prog);
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(screen(), before) << "the screen under the box comes back";
        const test::Snapshot s = test::read_snapshot(shot("wide"));
        EXPECT_EQ(s.at(639, 450), 8) << "border at the screen's edge";
        EXPECT_EQ(s.at(639, 465), 8);
        EXPECT_EQ(s.at(638, 460), 7);
        EXPECT_EQ(s.at(8, 460), before[460 * 640 + 8]);
    }
}

TEST_F(DialogTest, PromptBoxStaysUntilItsAreaIsRestored) {
    auto& prog = start("");
    ui::prompt_box(prog, "SELECT FIRST CORNER OF WINDOW");
    host->snapshot(shot("prompt"));
    const test::Snapshot s = test::read_snapshot(shot("prompt"));
    expect_box(s, before, 329, 450, 329 + 6 * 29 + 6, 465);
    EXPECT_EQ(s.at(335, 459), 0) << "the S starts 5 rows below the pen";
    ui::restore_prompt_area(prog);
    EXPECT_EQ(screen(), before);

    // A drawing broken off by a key leaves the map view in force: the prompt area still comes
    // back on its own pixels, and nothing is refused.
    ui::prompt_box(prog, "SELECT SECOND POINT");
    output::set_map_view(prog);
    const float allowance = prog.errors.illegal_call_allowance;
    host->surface.refused_hook = [&prog] {
        prog.errors.illegal_call_allowance -= 1;
        return true;
    };
    ui::restore_prompt_area(prog);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(prog.errors.illegal_call_allowance, allowance);
}

TEST_F(DialogTest, MessageBoxLeavesTheClosingInput) {
    auto& prog = start("key q\n");
    ui::message_box(prog, "SEARCH KEY NOT FOUND");
    EXPECT_EQ(prog.input.key, "Q");
    auto& prog2 = start("click 100 100\n");
    ui::message_box(prog2, "SEARCH KEY NOT FOUND");
    EXPECT_EQ(prog2.input.key, "$");
    EXPECT_NE(prog2.input.left, 0);
}

TEST_F(DialogTest, YesNoAnswers) {
    const int w = 6 * 28 + 48;  // "CONFIRM NEW POSITION [Y/N]: "
    struct Case {
        std::string script;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"key y\n", "Y"},
        {"key Y\n", "Y"},
        {"key ENTER\n", ""},
        {"key ESC\n", ""},
        {"key N\n", ""},
        {"click " + std::to_string(w) + " 458\n", "Y"},
        {"click " + std::to_string(w + 7) + " 475\n", "Y"},
        {"click " + std::to_string(w + 8) + " 458\n", ""},
        {"click 20 458\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto& prog = start(c.script);
        EXPECT_EQ(ui::yes_no(prog, "CONFIRM NEW POSITION [Y/N]: "), c.answer);
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(DialogTest, NumberInput) {
    struct Case {
        std::string script;
        int digits, decimals;
        bool confirm;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"type 50,5\nkey ENTER\n", 8, 4, false, "50,5"},
        {"type 1a2b3\nkey ENTER\n", 8, 4, false, "123"},
        {"type 12\nkey ESC\n", 5, 0, false, ""},
        {"type 1,5\nkey BACKSPACE\nkey ENTER\n", 8, 4, false, "1."},  // the comma became a point
        {"type 1500\nkey ENTER\nkey Y\n", 5, 0, true, "1500"},
        {"type 1500\nkey ENTER\nkey N\n", 5, 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto& prog = start(c.script);
        EXPECT_EQ(
            ui::number_input(prog, "ENTER NEW ZOOM FACTOR X%: ", c.digits, c.decimals, c.confirm),
            c.result);
        EXPECT_EQ(screen(), before);
    }
    // There is no limit on the count: the sixth digit of a field of five runs past the box and
    // stays on the screen after it closes.
    auto& prog = start("type 123456\nkey ENTER\n");
    EXPECT_EQ(ui::number_input(prog, "Y:", 5, 0, false), "123456");
    EXPECT_NE(screen(), before);
    EXPECT_DOUBLE_EQ(ui::numeric_value("50,5"), 50);
    EXPECT_DOUBLE_EQ(ui::numeric_value("  05 TITLE"), 5);
    EXPECT_DOUBLE_EQ(ui::numeric_value("TITLE 3"), 0);
    EXPECT_DOUBLE_EQ(ui::numeric_value(""), 0);
    EXPECT_DOUBLE_EQ(ui::numeric_value("0 5"), 5) << "blanks inside a number are skipped";
    EXPECT_DOUBLE_EQ(ui::numeric_value("3 ROADS"), 3);
}

TEST_F(DialogTest, TextInput) {
    struct Case {
        std::string script;
        int length;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"type abc\nkey ENTER\n", 8, "ABC"},
        {"type a#b}c{d\nkey ENTER\n", 8, "ABCD"},  // "#" has a glyph but is refused all the same
        {"type abcdefghij\nkey ENTER\n", 10, "ABCDEFGHIJ"},
        {"type abcdefghij\nkey ENTER\n", 8, "ABCDEFGH"},     // the ninth is ignored
        {"type ab,c\nkey BACKSPACE\nkey ENTER\n", 8, "AB"},  // the comma has no glyph
        {"type abc\nkey ESC\n", 8, ""},
        {"type n/2\nkey ENTER\n", 8, "N/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto& prog = start(c.script);
        EXPECT_EQ(ui::text_input(prog, "NAME: ", c.length), c.result);
        // A full field's "_" stands one place past the box and is not taken back.
        if (c.result.size() < static_cast<std::size_t>(c.length)) {
            EXPECT_EQ(screen(), before);
        }
    }
}

TEST_F(DialogTest, PullDownMenuBoxEntriesAndRestore) {
    auto& prog = start("snapshot " + shot("menu") + "\nkey ESC\n");
    ui::pull_down_menu(prog, state::entry_count(prog, state::menu::display), state::menu::display);
    EXPECT_EQ(screen(), before);
    EXPECT_TRUE(prog.menus.chosen.empty());
    const test::Snapshot s = test::read_snapshot(shot("menu"));
    expect_box(s, before, 0, 42, 70, 42 + 14 * 23);
    // Entry 1 "[S]CENERY" (on, colour 15) starts with a blank, then "[" drawn down from the pen.
    EXPECT_EQ(s.at(1 + 4, 45), 15);
    // Entry 3 "[M]ODE" is off: colour 0; entry 23 "[H]ELP" a command: colour 14.
    EXPECT_EQ(s.at(1 + 4, 45 + 28), 0);
    EXPECT_EQ(s.at(1 + 4, 45 + 14 * 22), 14);
}

TEST_F(DialogTest, ExitMenuIsNarrowButTakesClicksSeventyWide) {
    auto& prog = start("snapshot " + shot("exit") + "\nclick 630 60\n");
    ui::pull_down_menu(prog, state::entry_count(prog, state::menu::exit), state::menu::exit);
    EXPECT_EQ(prog.menus.chosen, "[S]AVE");
    const test::Snapshot s = test::read_snapshot(shot("exit"));
    expect_box(s, before, 567, 42, 567 + 58, 42 + 14 * 4);
}

TEST_F(DialogTest, SwitchesAndRadioGroups) {
    struct Case {
        int menu;
        std::string keys;                         // typed while the menu is open; ESC closes it
        std::vector<std::pair<int, int>> states;  // entry, expected state afterwards
        bool redraw;
    };
    const std::vector<Case> cases = {
        {state::menu::display, "L", {{4, -1}}, true},
        {state::menu::display, "LA", {{4, -1}, {21, 0}}, true},
        {state::menu::display, "AA", {{21, -1}}, false},  // switching [A]IM on clears the request
        {state::menu::mode,
         "1",
         {{13, 0}, {14, -1}},
         false},  // choosing the entry that is on turns it off
        {state::menu::mode, "12", {{13, -1}, {14, 0}}, false},
        {state::menu::comm, "9", {{8, -1}, {4, 0}}, false},  // the speed that is on stays on
        {state::menu::comm, "3", {{4, -1}, {8, 0}}, false},
        {state::menu::comm, "B", {{2, 0}, {3, -1}}, false},
        {state::menu::output, "2", {{8, 0}, {9, -1}}, false},
        {state::menu::view, "D", {{1, 0}, {4, -1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string script;
        for (char k : c.keys) script += std::string("key ") + k + "\n";
        script += "key ESC\n";
        auto& prog = start(script);
        ui::pull_down_menu(prog, state::entry_count(prog, c.menu), c.menu);
        for (auto [e, st] : c.states) EXPECT_EQ(prog.menus.state(c.menu, e), st) << "entry " << e;
        EXPECT_EQ(prog.view.redraw, c.redraw);
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(DialogTest, ModeDisplayLineActsAsItsFirstCharacter) {
    auto& prog = start("click 200 175\nkey ESC\n");  // entry 10: rows 168 to 181
    prog.menus.labels[state::menu::mode][10] = "1500 FT";
    ui::pull_down_menu(prog, state::entry_count(prog, state::menu::mode), state::menu::mode);
    EXPECT_EQ(prog.menus.state(state::menu::mode, 13), 0);
    EXPECT_EQ(prog.menus.state(state::menu::mode, 14), -1);
    auto& prog2 = start("click 200 147\n");  // entry 8, "MODE": no hot key, closes, chooses nothing
    ui::pull_down_menu(prog2, state::entry_count(prog2, state::menu::mode), state::menu::mode);
    EXPECT_TRUE(prog2.menus.chosen.empty());
    EXPECT_TRUE(prog2.input.key.empty());
}

TEST_F(DialogTest, EscapeOverTheBarQueuesThatMenu) {
    struct Case {
        int x;
        std::string queued;
    };
    for (const Case& c : {Case{60, "V"}, Case{580, "E"}, Case{440, "\x1b"}}) {
        SCOPED_TRACE(c.x);
        auto& prog = start("move " + std::to_string(c.x) + " 30\nwait 0.2\nkey ESC\n");
        ui::pull_down_menu(prog, state::entry_count(prog, state::menu::display),
                           state::menu::display);
        EXPECT_TRUE(prog.menus.queued);
        EXPECT_EQ(prog.menus.queued_key, c.queued);
        EXPECT_EQ(prog.input.key, c.queued) << "the letter is the input key too";
    }
    auto& prog = start("key ALT+V\n");
    ui::pull_down_menu(prog, state::entry_count(prog, state::menu::display), state::menu::display);
    EXPECT_EQ(prog.menus.queued_key, "V");
}

TEST_F(DialogTest, WithoutMouseWindowAndAreaCannotBeChosen) {
    auto& prog = start("key W\n", false);
    prog.menus.state(state::menu::view, 3) = state::entry::info;
    ui::pull_down_menu(prog, state::entry_count(prog, state::menu::view), state::menu::view);
    EXPECT_TRUE(prog.menus.chosen.empty());
    EXPECT_EQ(prog.menus.state(state::menu::view, 3), state::entry::info);
}

TEST_F(DialogTest, RectangleSelection) {
    struct Case {
        std::string script;
        double east_min, east_max, north_min, north_max;  // offsets from the view centre
    };
    const double u = 20000.0 / 480;  // map units per logical pixel at zoom 1
    const std::vector<Case> cases = {
        {"click 100 100\nclick 200 300\n", -220 * u, -120 * u, -60 * u, 140 * u},
        {"click 200 300\nclick 100 100\n", -220 * u, -120 * u, -60 * u,
         140 * u},  // dragged backwards
        {"click 100 100\nclick 100 300\n", -220 * u, -220 * u, -60 * u, 140 * u},  // width 0
        {"click 100 100\nkey ESC\n", 0, 0, 0, 0},
        {"click 100 100\nclick 100 20\n", 0, 0, 0, 0},  // a click on the header bar aborts
        {"key A\nkey ESC\n", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto& prog = start(c.script);
        ui::prompt_box(prog, "SELECT FIRST CORNER OF WINDOW");
        const ui::Rectangle r = ui::rectangle_selection(prog);
        const double ce = c.east_min == 0 && c.east_max == 0 ? 0 : 16384;
        const double cn = c.north_min == 0 && c.north_max == 0 ? 0 : 16384;
        EXPECT_NEAR(r.east_min, ce + c.east_min, 1e-6);
        EXPECT_NEAR(r.east_max, ce + c.east_max, 1e-6);
        EXPECT_NEAR(r.north_min, cn + c.north_min, 1e-6);
        EXPECT_NEAR(r.north_max, cn + c.north_max, 1e-6);
    }
}

TEST_F(DialogTest, RubberBandFollowsThePointerAndStays) {
    // The key lets one poll see the moved pointer before the snapshot; the selection drops it.
    auto& prog = start("click 100 100\nmove 200 300\nwait 0.2\nkey A\n" + std::string("snapshot ") +
                       shot("band") + "\nclick 200 300\n");
    ui::prompt_box(prog, "SELECT FIRST CORNER OF WINDOW");
    const ui::Rectangle r = ui::rectangle_selection(prog);
    EXPECT_NE(r.east_min, 0);
    const test::Snapshot s = test::read_snapshot(shot("band"));
    for (auto [x, y] :
         {std::pair{150, 100}, {150, 300}, {100, 200}, {200, 200}, {100, 100}, {200, 300}})
        EXPECT_EQ(s.at(x, y), 15) << "band at " << x << "," << y;
    EXPECT_EQ(s.at(150, 200), before[200 * 640 + 150]) << "inside the band nothing changes";
    // The last band stays on the screen for the caller's redraw.
    EXPECT_EQ(at(150, 100), 15);
}

TEST_F(DialogTest, CentrePickDrawsCircleAndCrossAndNeedsTwoYes) {
    struct Case {
        std::string answers;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"key Y\nkey Y\n", " 16384       16384      "},
        {"key Y\nkey N\n", ""},
        {"key N\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        // The click that closes the message box is the pick itself.
        auto& prog =
            start("click 320 240\n" + std::string("snapshot ") + shot("centre") + "\n" + c.answers);
        prog.catalogue.count = 1;
        prog.catalogue.active = 1;
        prog.catalogue.records[1].radius = 240;  // 240 map units are 5.76 pixels at zoom 1
        ui::message_box(prog, "CLICK ON NEW CENTER [ESC to ABORT]");
        EXPECT_EQ(ui::centre_pick(prog), c.result);
        const test::Snapshot s = test::read_snapshot(shot("centre"));
        // The pointer's logical row 240 is the view centre, which the map view of mode 12 with
        // the header bar puts on pixel row 260 (the map is squeezed under the bar).
        EXPECT_EQ(s.at(320 - 6, 260), 15) << "cross, left arm";
        EXPECT_EQ(s.at(320 + 6, 260), 15) << "cross, right arm";
        EXPECT_EQ(s.at(320, 260 - 6), 15) << "cross, top";
        EXPECT_EQ(s.at(320, 260 + 6), 15) << "cross, bottom";
    }
    auto& prog = start("key ESC\n");
    ui::message_box(prog, "CLICK ON NEW CENTER [ESC to ABORT]");
    EXPECT_EQ(ui::centre_pick(prog), "");
}

TEST_F(DialogTest, PointPickMarksThePoint) {
    auto& prog = start("click 320 240\n");
    ui::prompt_box(prog, "PICK");
    const ui::Point pt = ui::point_pick(prog);
    EXPECT_DOUBLE_EQ(pt.east, 16384);
    EXPECT_DOUBLE_EQ(pt.north, 16384);
    auto& prog2 = start("key ESC\n");
    ui::prompt_box(prog2, "PICK");
    const ui::Point none = ui::point_pick(prog2);
    EXPECT_EQ(none.east, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(DialogTest, HelpSections) {
    const std::string file =
        "lines before the first section\r\n"
        "99\r\nGeneral title\r\nthe subtitle\r\nbody in lower case\r\n\r\n0 shown too\r\n"
        "1\r\nDisplay title\r\nsub\r\nfirst line\r\n3 roads end the section early\r\nnot shown\r\n"
        "05\r\nFind title\r\nsub\r\n";
    write_bytes(tmp.path() / "TOPOVU.HLP", file);
    struct Case {
        int section;
        bool shows_body;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{5, false}, Case{8, false}}) {
        SCOPED_TRACE(c.section);
        auto& prog = start("snapshot " + shot("help") + "\nkey X\n");
        ui::show_help(prog, c.section);
        EXPECT_EQ(prog.input.key, "$");
        EXPECT_TRUE(prog.view.redraw);
        const test::Snapshot s = test::read_snapshot(shot("help"));
        ASSERT_EQ(s.height, 480);
        EXPECT_EQ(s.at(5, 30), before[30 * 640 + 5]) << "above the map viewport nothing changes";
        // The text frame is mapped onto the map viewport (rows 41 to 479), so logical rows are
        // squeezed a little. The body starts four lines below the title at logical row 50.
        auto row_has = [&](int logical_y, int colour) {
            const int y0 = static_cast<int>(std::floor(41 + logical_y * 438.0 / 479 + 0.5));
            for (int y = y0; y < y0 + 7; ++y)
                for (int x = 20; x < 300; ++x)
                    if (s.at(x, y) == colour) return true;
            return false;
        };
        EXPECT_EQ(row_has(50 + 56, 15), c.shows_body);
        if (c.section == 1) {
            EXPECT_FALSE(row_has(50 + 70, 15)) << "a line starting with 3 ends the section";
        }
    }
}

}  // namespace

namespace {

// The one-line inputs read the keyboard alone; closing the window still ends the run there, as
// [E]XIT does, without saving the settings.
TEST(DialogClose, ClosingTheWindowDuringATextInputEndsTheRun) {
    test::TempDir tmp;
    test::FakeHost host("C=" + tmp.str(), tmp.str());
    state::Program p(host);
    output::build_glyph_table(p);
    state::build_menu_tables(p);
    host.set_mode(12);
    p.settings.startup_dir = p.settings.working_dir = p.settings.scenery_dir = "C:\\";
    host.close = true;
    EXPECT_THROW(ui::text_input(p, "NAME: ", 8), ui::WindowClosed);
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "topovu.ini"));
}

}  // namespace
