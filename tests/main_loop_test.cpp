// Scenarios of the interactive loop on a headless host: the program runs from its start with an
// input script, and the test looks at the program state, the files and the snapshots it left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/error_handler.h"
#include "app/startup.h"
#include "labels/label_file.h"
#include "platform/host.h"
#include "pty_support.h"
#include "snapshot_reader.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"
#include "ui/dialogs.h"

namespace {

namespace fs = std::filesystem;
using test::sc1_header;
using test::TempDir;
using test::write_bytes;

// Map records of four singles.
std::string map_records(const std::vector<std::array<float, 4>>& records) {
    std::string b;
    for (const auto& r : records) b.append(reinterpret_cast<const char*>(r.data()), 16);
    return b;
}

std::int32_t raw(double map_units) {
    return static_cast<std::int32_t>(std::lround((map_units - 16384) * 65536));
}

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_bytes(tmp.path() / "PROG" / "EUR.MAP", map_records({{10000, 10000, 30000, 26000},
                                                                  {12000, 12000, 20000, 20000},
                                                                  {20000, 20000, 28000, 14000}}));
        std::string help;
        for (int s : {99, 1, 2, 3, 4, 5, 6, 7, 8, 10})
            help += std::to_string(s) + "\r\nTITLE " + std::to_string(s) + "\r\nSUB\r\nBODY\r\n";
        write_bytes(tmp.path() / "PROG" / "TOPOVU.HLP", help);
        // Without a scenery the start-up scan would fall back to the start-up directory.
        scenery("HOME", 16384, 16384, 100, "HOME FIELD");
    }
    void scenery(const std::string& name, double east, double north, std::int16_t radius,
                 const std::string& desc) {
        write_bytes(tmp.path() / "SC" / (name + ".SC1"),
                    sc1_header(raw(east), raw(north), radius, desc));
    }
    // Runs the whole program: the intro key first, then the script; the exit status.
    int run(const std::string& script, const std::string& command_line = "SD=C:\\SC") {
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.input_script_text = "key X\n" + script;
        hs.drive_map = "C=" + tmp.str();
        hs.com1 = com1.empty() ? tmp.str() + "/no-com1" : com1;
        hs.printer = printer;
        p.reset();
        host = platform::make_host(hs, terminal);
        host->command_line = command_line;
        host->environment = {{"TOPOVU", "C:\\PROG"}};
        host->environment.insert(environment.begin(), environment.end());
        p = std::make_unique<state::Program>(*host);
        const int status = test::end_status([&] { app::start(*p); });
        if (status < 0) ADD_FAILURE() << "the run did not end";
        return status;
    }
    std::string shot(const std::string& name) const { return tmp.str() + "/" + name + ".png"; }
    std::string snap(const std::string& name) const { return "snapshot " + shot(name) + "\n"; }
    bool transcript_has(const std::string& text) const {
        for (const auto& l : host->text().transcript())
            if (l.text == text) return true;
        return false;
    }
    bool ini_exists() const { return fs::exists(tmp.path() / "SC" / "topovu.ini"); }

    TempDir tmp;
    std::string com1;                                // the device of COM1; none when empty
    std::string printer;                             // TOPOVU_PRN
    std::map<std::string, std::string> environment;  // the program's own variables beside TOPOVU
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

const std::string k_quit = "key ESC\nkey ESC\n";

// The one-line boxes stand in the whole screen's frame: the border runs along rows 450 and 465
// at x, with the box's grey inside between them.
bool box_edge_at(const test::Snapshot& s, int x) {
    return s.at(x, 450) == 8 && s.at(x, 465) == 8 && s.at(x, 449) != 8 && s.at(x, 466) != 8;
}

TEST_F(MainLoopTest, ZoomKeys) {
    struct Case {
        std::string keys;
        double zoom, previous;
    };
    const std::vector<Case> cases = {
        {"+", 0.7, 1},     {"-", 1 / 0.7, 1}, {"4", 0.05, 1},
        {"56", 0.25, 0.1}, {"50", 1, 1},   // "0" leaves the previous factor as it was
        {"9", 0.75, 1},    {"---", 2, 2},  // clamped at 2 after the second
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string script;
        for (char k : c.keys) script += std::string("key ") + k + "\n";
        EXPECT_EQ(run(script + k_quit), 0);
        EXPECT_NEAR(p->view.zoom, c.zoom, 1e-12);
        EXPECT_NEAR(p->view.previous_zoom, c.previous, 1e-12);
    }
}

TEST_F(MainLoopTest, ZoomClampsAndTheStatusLineShowsIt) {
    std::string in = "key 1\n";
    for (int i = 0; i < 16; ++i) in += "key +\n";
    EXPECT_EQ(run(in + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.zoom, 0.00001);
    EXPECT_NE(p->driver.shown_status.find("ZOOM =000.0011%"), std::string::npos)
        << p->driver.shown_status;
    EXPECT_EQ(run("key -\nkey -\nkey -\n" + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.zoom, 2);
    EXPECT_NE(p->driver.shown_status.find("ZOOM =200.0001%"), std::string::npos)
        << p->driver.shown_status;
}

TEST_F(MainLoopTest, CursorKeysMoveAThousandUnitsTimesTheZoom) {
    EXPECT_EQ(run("key RIGHT\nkey RIGHT\nkey UP\n" + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.centre_east, 18384);
    EXPECT_DOUBLE_EQ(p->view.centre_north, 17384);
    EXPECT_EQ(run("key 4\nkey LEFT\nkey DOWN\n" + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.centre_east, 16384 - 50);
    EXPECT_DOUBLE_EQ(p->view.centre_north, 16384 - 50);
}

TEST_F(MainLoopTest, ClickOnTheMapInEachViewMode) {
    const double u = 20000.0 / 480;
    struct Case {
        std::string script;
        double east, north, zoom;
        state::ViewMode mode;
    };
    const std::vector<Case> cases = {
        {"click 420 140\n", 16384 + 100 * u, 16384 + 100 * u, 1, state::ViewMode::position},
        {"key TAB\nclick 420 140\n", 16384 + 100 * u, 16384 + 100 * u, 0.7, state::ViewMode::zoom},
        {"key TAB\nclick 420 140 right\n", 16384 + 100 * u, 16384 + 100 * u, 1 / 0.7,
         state::ViewMode::zoom},
        {"key TAB\nkey TAB\nclick 420 140\n", 16384, 16384, 1, state::ViewMode::window},
        {"key TAB\nkey TAB\nkey TAB\nclick 420 140 right\n", 16384, 16384, 1,
         state::ViewMode::distance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script + k_quit), 0);
        EXPECT_NEAR(p->view.centre_east, c.east, 1e-6);
        EXPECT_NEAR(p->view.centre_north, c.north, 1e-6);
        EXPECT_NEAR(p->view.zoom, c.zoom, 1e-12);
        EXPECT_EQ(test::view_mode(*p), c.mode);
    }
    // In DISTANCE a left click is the first point of a measurement.
    EXPECT_EQ(run("key TAB\nkey TAB\nkey TAB\nclick 420 140\n" + k_quit), 0);
    EXPECT_NEAR(p->view.first_east, 16384 + 100 * u, 1e-6);
}

TEST_F(MainLoopTest, AViewModeSwitchedOnSwitchesTheOtherThreeOff) {
    using state::ViewMode;
    const std::string window = "key TAB\nkey TAB\n";  // POSITION, ZOOM, WINDOW
    const struct {
        std::string script;
        ViewMode mode;
    } cases[] = {
        {window + "key ENTER\n", ViewMode::distance},
        {window + "key +\n", ViewMode::zoom},
        {window + "key -\n", ViewMode::zoom},
        {window + "key +\nkey TAB\n", ViewMode::window},
        {"key TAB\nkey TAB\nkey TAB\nkey +\n", ViewMode::zoom},
        {window + "key ENTER\nclick 320 140\nkey X\n", ViewMode::distance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script + k_quit), 0);
        int on = 0;
        for (int e = state::view::position; e <= state::view::distance; ++e)
            on += p->menus.state(state::menu::view, e) == state::entry::on;
        EXPECT_EQ(on, 1);
        EXPECT_EQ(test::view_mode(*p), c.mode);
    }
    // Enter in WINDOW starts a measurement; the next left click ends it.
    EXPECT_EQ(p->view.first_east, 0) << "the measurement ended";
    EXPECT_EQ(p->view.heading, 0);
    EXPECT_EQ(p->view.distance_km, 10666667) << "100 pixels at zoom 1: 1066.6667 km";
}

TEST_F(MainLoopTest, OnlineTestsTheLinkAndStaysOnWhenTheRemoteIsThere) {
    test::PtyPair line;
    com1 = line.path();
    // The menu closes with "Q"; the idle wait then listens on the line until the next key, and
    // ESC there interrupts the connection (the message box takes the next key).
    EXPECT_EQ(run("key C\nkey O\nkey Q\nkey X\nkey C\nkey Q\n" + k_quit + "key X\n" + k_quit), 0);
    EXPECT_EQ(p->menus.state(state::menu::comm, 1), state::entry::off);
    // Tested once, when it was switched on; the second visit to the menu changed nothing.
    EXPECT_EQ(line.received(), "X\r\n");
    EXPECT_EQ(host->text().bells(), 1);  // the second ESC's question
}

TEST_F(MainLoopTest, OnlineGoesBackOffWhenThePortCannotBeOpened) {
    com1 = tmp.str() + "/no-such-device";
    EXPECT_EQ(run("key C\nkey O\nkey Q\nkey SPACE\nkey X\n" + k_quit), 0);
    EXPECT_EQ(p->menus.state(state::menu::comm, 1), state::entry::off);
    EXPECT_EQ(host->text().bells(), 2);  // the failed test's and the ESC question's
}

TEST_F(MainLoopTest, TabStepsTheViewMode) {
    const state::ViewMode after[] = {state::ViewMode::zoom, state::ViewMode::window,
                                     state::ViewMode::distance, state::ViewMode::position};
    std::string tabs;
    for (int n = 1; n <= 4; ++n) {
        tabs += "key TAB\n";
        EXPECT_EQ(run(tabs + k_quit), 0);
        EXPECT_EQ(test::view_mode(*p), after[n - 1]) << n << " tabs";
    }
}

TEST_F(MainLoopTest, TabShowsTheNewViewModeInTheBarAtOnce) {
    // The idle wait redraws the bar after the poll that stepped the mode; nothing else is drawn.
    EXPECT_EQ(run("key TAB\n" + snap("tab") + k_quit), 0);
    const test::Snapshot s = test::read_snapshot(shot("tab"));
    auto yellow_in = [&](int column) {
        const int x0 = 27 * (column - 1) + 2;
        for (int y = 29; y < 41; ++y)
            for (int x = x0; x < x0 + 27; ++x)
                if (s.at(x, y) == 14) return true;
        return false;
    };
    EXPECT_FALSE(yellow_in(18)) << "  POS";
    EXPECT_TRUE(yellow_in(19)) << " ZOOM";
}

TEST_F(MainLoopTest, ClicksOnTheMenuBarOpenTheirMenus) {
    struct Case {
        int x;
        int box_left;  // where the menu's box starts, or -1 when no menu opens
    };
    const std::vector<Case> cases = {{10, 0},    {60, 54},   {120, 108}, {170, 162},
                                     {230, 216}, {280, 270}, {330, 324}, {400, 378},
                                     {570, 567}, {440, -1},  {458, -1},  {432, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // "Q" is no hot key of any menu: it closes an open menu and means nothing otherwise.
        EXPECT_EQ(run("click " + std::to_string(c.x) + " 35\n" + snap("bar") +
                      "key Q\nmove 320 300\nwait 0.2\n" + k_quit),
                  0);
        const test::Snapshot s = test::read_snapshot(shot("bar"));
        ASSERT_EQ(s.height, 480);
        if (c.box_left >= 0) {
            EXPECT_EQ(s.at(c.box_left, 42), 8) << "menu box corner";
            EXPECT_EQ(s.at(c.box_left + 2, 44), 7) << "menu box fill";
        } else {
            for (int x : {0, 54, 108, 162, 216, 270, 324, 378, 567})
                EXPECT_NE(s.at(x + 2, 44), 7) << x;
        }
        EXPECT_EQ(p->view.centre_east, 16384) << "a bar click never moves the map";
    }
}

TEST_F(MainLoopTest, StatusFieldsChooseTheViewMode) {
    struct Case {
        int x;
        state::ViewMode mode;
    };
    for (const Case& c : {Case{470, state::ViewMode::position}, Case{500, state::ViewMode::zoom},
                          Case{545, state::ViewMode::distance}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(run("key TAB\nkey TAB\nkey TAB\nkey TAB\nclick " + std::to_string(c.x) + " 35\n" +
                      k_quit),
                  0);
        EXPECT_EQ(test::view_mode(*p), c.mode);
    }
    // "  WIN" runs the window command at once; ESC aborts it and leaves ZOOM.
    EXPECT_EQ(run("click 530 35\n" + snap("win") + "key ESC\n" + k_quit), 0);
    EXPECT_EQ(test::view_mode(*p), state::ViewMode::zoom);
    const test::Snapshot s = test::read_snapshot(shot("win"));
    EXPECT_EQ(s.at(329, 450), 8) << "the prompt box of the window command";
}

TEST_F(MainLoopTest, WithoutTheHeaderBarTheTopRowsStillActAsTheBar) {
    // [D]ISPLAY, H[E]ADER off (a switch: the menu stays open), then Q closes it.
    EXPECT_EQ(run("key D\nkey E\nkey Q\n" + snap("noheader") + "click 300 20\nclick 60 35\n" +
                  snap("view") + "key Q\nmove 320 300\nwait 0.2\n" + k_quit),
              0);
    EXPECT_EQ(p->menus.state(state::menu::display, 22), state::entry::off);
    EXPECT_EQ(p->view.centre_east, 16384);
    EXPECT_EQ(p->view.centre_north, 16384);
    const test::Snapshot none = test::read_snapshot(shot("noheader"));
    EXPECT_NE(none.at(100, 5), 7) << "no header bar";
    const test::Snapshot view = test::read_snapshot(shot("view"));
    EXPECT_EQ(view.at(54, 42), 8) << "the [V]IEW menu opened from the hidden bar";
}

TEST_F(MainLoopTest, EndsOfTheRunAndTheSettingsFile) {
    struct Case {
        std::string script;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"key ESC\nkey ESC\n", false},
        {"key ESC\nkey U\n", true},
        {"key u\n", true},
        {"key E\nkey E\n", false},
        {"key E\nkey S\n", true},
        {"key ESC\nclick 300 300\nkey ESC\nkey ESC\n", false},  // a click continues
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        fs::remove(tmp.path() / "SC" / "topovu.ini");
        EXPECT_EQ(run(c.script), 0);
        EXPECT_EQ(ini_exists(), c.saved);
        EXPECT_EQ(transcript_has("NEW SETTINGS SAVED TO C:\\SC\\topovu.ini"), c.saved);
        if (c.saved) {
            EXPECT_EQ(fs::file_size(tmp.path() / "SC" / "topovu.ini"), 101u);
        }
    }
}

TEST_F(MainLoopTest, EscapeInAMenuOverABarLabelOpensThatMenu) {
    // The [D]ISPLAY menu is closed by ESC with the pointer on " [V]IEW": the [V]IEW menu opens,
    // where D chooses DISTANCE.
    EXPECT_EQ(run("key D\nmove 60 30\nwait 0.2\nkey ESC\nkey D\nkey Q\n" + k_quit), 0);
    EXPECT_EQ(test::view_mode(*p), state::ViewMode::distance);
}

TEST_F(MainLoopTest, ZoomFactorInput) {
    struct Case {
        std::string answers;
        double zoom;
    };
    const std::vector<Case> cases = {
        {"type 100\nkey ENTER\n", 1},
        {"type 200\nkey ENTER\n", 2},
        {"type 250\nkey ENTER\ntype 50,5\nkey ENTER\n", 0.5},  // 250 is asked again
        {"type 0.001\nkey ENTER\ntype 10\nkey ENTER\n", 0.1},
        {"key ESC\n", 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        EXPECT_EQ(run("key 4\nkey V\nkey X\n" + c.answers + k_quit), 0);
        EXPECT_DOUBLE_EQ(p->view.zoom, c.zoom);
    }
}

TEST_F(MainLoopTest, ViewResetKeepsThePreviousZoom) {
    EXPECT_EQ(run("key 4\nkey 5\nkey RIGHT\nkey V\nkey C\n" + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.zoom, 1);
    EXPECT_DOUBLE_EQ(p->view.previous_zoom, 0.05);
    EXPECT_DOUBLE_EQ(p->view.centre_east, 16384);
}

TEST_F(MainLoopTest, WindowCommand) {
    // 48 x 24 pixels at zoom 1 is 2000 x 1000 map units: the height ratio gives 0.05.
    EXPECT_EQ(run("key V\nkey W\nclick 100 100\nclick 148 124\n" + k_quit), 0);
    EXPECT_NEAR(p->view.zoom, 0.05, 1e-12);
    EXPECT_NEAR(p->view.centre_east, 16384 + (124 - 320) * 20000.0 / 480, 1e-6);
    EXPECT_NEAR(p->view.centre_north, 16384 + (240 - 112) * 20000.0 / 480, 1e-6);
    EXPECT_EQ(test::view_mode(*p), state::ViewMode::zoom);
    // Two corners at the same x only move the centre.
    EXPECT_EQ(run("key V\nkey W\nclick 100 100\nclick 100 300\n" + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.zoom, 1);
    EXPECT_NEAR(p->view.centre_north, 16384 + (240 - 200) * 20000.0 / 480, 1e-6);
    // ESC after the first corner: nothing changes but the view mode.
    EXPECT_EQ(run("key V\nkey W\nclick 100 100\nkey ESC\n" + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.zoom, 1);
    EXPECT_DOUBLE_EQ(p->view.centre_east, 16384);
    EXPECT_EQ(test::view_mode(*p), state::ViewMode::zoom);
}

TEST_F(MainLoopTest, MapOverviewShowsTheWholeMapAndTheWindow) {
    EXPECT_EQ(run("key SPACE\n" + snap("overview") + "key X\n" + k_quit), 0);
    const test::Snapshot s = test::read_snapshot(shot("overview"));
    // Extent 20000 wide and 16000 high: w = 20000, east 10000..30000 across 640 pixels and
    // north 11000..26000 down 480; the world window at zoom 1 runs east 3050.67..29717.33.
    auto px = [](double east) {
        return static_cast<int>(std::floor((east - 10000) * 639 / 20000 + 0.5));
    };
    auto py = [](double north) {
        return static_cast<int>(std::floor((26000 - north) * 479 / 15000 + 0.5));
    };
    EXPECT_EQ(s.at(px(29717.33), py(16384)), 10) << "right edge of the world window";
    EXPECT_EQ(s.at(px(16000), py(16000)), 2) << "a map segment";
}

// An extent record that frames nothing (a point, no number, no end) is a map without a usable
// extent: the overview shows an empty screen and uses up nothing of the error handler's
// allowance, however often it is asked for.
TEST_F(MainLoopTest, AnOverviewOfAnExtentThatFramesNothingShowsAnEmptyScreen) {
    const float nan = std::nanf("");
    const std::array<float, 4> extents[] = {{16000, 16000, 16000, 16000},
                                            {nan, 10000, 30000, 26000},
                                            {10000, 10000, HUGE_VALF, 26000},
                                            {-HUGE_VALF, -HUGE_VALF, HUGE_VALF, HUGE_VALF},
                                            {30000, 26000, 10000, 10000}};
    for (const auto& extent : extents) {
        SCOPED_TRACE(extent[0]);
        write_bytes(tmp.path() / "PROG" / "EUR.MAP",
                    map_records({extent, {12000, 12000, 20000, 20000}}));
        std::string script;
        for (int i = 0; i < 9; ++i) script += "key SPACE\n" + snap("empty") + "key X\n";
        EXPECT_EQ(run(script + k_quit), 0);
        EXPECT_EQ(p->errors.illegal_call_allowance, 3);
        const test::Snapshot s = test::read_snapshot(shot("empty"));
        EXPECT_EQ(s.at(320, 240), 0) << "nothing drawn";
        EXPECT_TRUE(box_edge_at(s, 9)) << "press any key to continue";
    }
}

TEST_F(MainLoopTest, DistanceMeasurement) {
    // At zoom 0.048 one pixel is two map units. First point (100, 440), second 150 pixels right
    // and 200 up: dE 300, dN 400, 128 km, heading 37.
    const std::string zoom = "key V\nkey X\ntype 4.8\nkey ENTER\n";
    const std::string measure = "key TAB\nkey TAB\nkey TAB\nclick 100 440\nclick 250 240\n";
    EXPECT_EQ(run(zoom + measure + snap("km") + "key X\n" + k_quit), 0);
    EXPECT_EQ(p->view.distance_km, 1280000);
    EXPECT_EQ(p->view.distance_nm, 691145);
    EXPECT_EQ(p->view.heading, 37);
    EXPECT_EQ(p->view.first_east, 0) << "the measurement is over";
    const test::Snapshot s = test::read_snapshot(shot("km"));
    EXPECT_TRUE(box_edge_at(s, 9)) << "the distance message box";

    struct Heading {
        int x2, y2, heading;
    };
    for (const Heading& h : {Heading{100, 240, 0}, Heading{100, 460, 180}, Heading{300, 440, 90},
                             Heading{50, 440, 270}}) {
        SCOPED_TRACE(h.heading);
        EXPECT_EQ(run(zoom + "key TAB\nkey TAB\nkey TAB\nclick 100 440\nclick " +
                      std::to_string(h.x2) + " " + std::to_string(h.y2) + "\nkey X\n" + k_quit),
                  0);
        EXPECT_EQ(p->view.heading, h.heading);
    }
}

TEST_F(MainLoopTest, SearchAndRepeat) {
    fs::remove(tmp.path() / "SC" / "HOME.SC1");
    const char* names[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH"};
    for (int i = 0; i < 8; ++i)
        scenery(names[i], 12000 + 1000 * i, 15000, 50, i == 2 || i == 6 ? "HAS MARK" : "PLAIN");
    const std::string goto_mark = "key F\nkey G\ntype mark\nkey ENTER\n";
    const std::string repeat = "key ALT+R\n";
    EXPECT_EQ(run(goto_mark + k_quit), 0);
    EXPECT_EQ(p->view.centre_east, 14000);
    EXPECT_EQ(p->view.search_start, 4);
    EXPECT_EQ(p->catalogue.records[1].name.substr(0, 2), "CC");
    EXPECT_EQ(run(goto_mark + repeat + k_quit), 0);
    EXPECT_EQ(p->view.centre_east, 18000);
    EXPECT_EQ(p->view.search_start, 8);
    EXPECT_EQ(run(goto_mark + repeat + repeat + k_quit), 0);
    EXPECT_EQ(p->view.centre_east, 18000) << "found again from record 1";
    EXPECT_TRUE(p->view.search_key.empty());
    EXPECT_EQ(p->view.search_start, 2);

    EXPECT_EQ(run("key F\nkey G\ntype zzz\nkey ENTER\n" + snap("notfound") + "key X\n" + k_quit),
              0);
    EXPECT_EQ(p->view.centre_east, 16384);
    EXPECT_GE(host->text().bells(), 2) << "a bell for the search and one for ESC";
    const test::Snapshot s = test::read_snapshot(shot("notfound"));
    EXPECT_TRUE(box_edge_at(s, 9 + 6 * 20 + 6)) << "the box of SEARCH KEY NOT FOUND";
}

TEST_F(MainLoopTest, FindChangesNoFileOnTheDisk) {
    // Two files whose names differ only in case, and one in lower case: a find used to delete
    // one twin, write the found scenery over the other and rename "ccc.sc1" to "CCC.SC1".
    const fs::path sc = tmp.path() / "SC";
    fs::remove(sc / "HOME.SC1");
    write_bytes(sc / "AMSTERDM.SC1", sc1_header(raw(16000), raw(16000), 50, "UPPER TWIN"));
    write_bytes(sc / "amsterdm.sc1", sc1_header(raw(16100), raw(16000), 50, "LOWER TWIN"));
    write_bytes(sc / "ccc.sc1", sc1_header(raw(17000), raw(16000), 50, "FOUND ONE"));
    fs::permissions(sc / "ccc.sc1", fs::perms::owner_read | fs::perms::owner_write);
    struct Entry {
        std::string name, bytes;
        std::uintmax_t inode;
        fs::file_time_type time;
        fs::perms perms;
        bool operator==(const Entry&) const = default;
    };
    auto listing = [&] {
        std::vector<Entry> out;
        for (const auto& e : fs::directory_iterator(sc)) {
            if (e.path().extension() == ".png") continue;
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            out.push_back({e.path().filename().string(), test::read_bytes(e.path()),
                           static_cast<std::uintmax_t>(st.st_ino), fs::last_write_time(e.path()),
                           e.status().permissions()});
        }
        std::sort(out.begin(), out.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return out;
    };
    const std::vector<Entry> before = listing();
    EXPECT_EQ(run("key F\nkey G\ntype ccc\nkey ENTER\nkey ALT+R\n" + k_quit), 0);
    EXPECT_EQ(p->catalogue.records[1].name.substr(0, 3), "CCC") << "the found scenery comes first";
    EXPECT_EQ(p->view.centre_east, 17000);
    EXPECT_TRUE(listing() == before) << "every file keeps its name, contents, inode, time and mode";
    EXPECT_FALSE(fs::exists(sc / "topovu.tmp"));
}

// What stands at fixed screen places is the same after a pull-down menu has left the map
// viewport in force as from a clean main loop.
TEST_F(MainLoopTest, FixedScreenPlacesDoNotMoveAfterAMenu) {
    const std::string after_menu = "key V\nkey ESC\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"TAB to the next view mode", "key TAB\n"},
        {"middle button", "click 320 300 middle\n"},
        {"a finished distance measurement",
         "key TAB\nkey TAB\nkey TAB\nclick 100 440\nclick 250 240\n"},
        {"its message box",
         "key TAB\nkey TAB\nkey TAB\nclick 100 440\nclick 250 240\n" + snap("box")},
        {"a number input", "key V\nkey X\n" + snap("box") + "key ESC\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.script + snap("clean") + "key X\n" + k_quit), 0);
        const test::Snapshot clean = test::read_snapshot(shot("clean"));
        EXPECT_EQ(run(after_menu + c.script + snap("after") + "key X\n" + k_quit), 0);
        const test::Snapshot after = test::read_snapshot(shot("after"));
        ASSERT_EQ(clean.pixels.size(), after.pixels.size());
        int differing = 0, first = -1;
        for (std::size_t i = 0; i < clean.pixels.size(); ++i)
            if (clean.pixels[i] != after.pixels[i] && differing++ == 0) first = static_cast<int>(i);
        EXPECT_EQ(differing, 0) << "first at " << first % 640 << ", " << first / 640;
    }
    // The boxes themselves cover rows 450 to 465.
    EXPECT_EQ(run(after_menu + "key C\nkey S\n" + snap("online") + "key X\n" + k_quit), 0);
    EXPECT_TRUE(box_edge_at(test::read_snapshot(shot("online")), 9)) << "YOU ARE NOT ONLINE";
}

TEST_F(MainLoopTest, TheStatusFieldsFollowTheViewMenu) {
    // [Z]OOM chosen in the [V]IEW menu: " ZOOM" turns yellow and "  POS" black in the bar.
    EXPECT_EQ(run("key V\nkey Z\nkey ESC\n" + snap("zoom") + "key X\n" + k_quit), 0);
    const test::Snapshot s = test::read_snapshot(shot("zoom"));
    auto yellow_in = [&](int x1, int x2) {
        int n = 0;
        for (int y = 27; y < 41; ++y)
            for (int x = x1; x <= x2; ++x) n += s.at(x, y) == 14;
        return n;
    };
    EXPECT_GT(yellow_in(27 * 18 + 2, 27 * 19), 0) << " ZOOM";
    EXPECT_EQ(yellow_in(27 * 17 + 2, 27 * 18), 0) << "  POS";
}

TEST_F(MainLoopTest, TheRubberBandFollowsThePointerAfterTheViewMenu) {
    EXPECT_EQ(run("key V\nkey W\nclick 100 100\nmove 300 250\nwait 1\nkey X\n" + snap("band") +
                  "key ESC\n" + k_quit),
              0);
    const test::Snapshot s = test::read_snapshot(shot("band"));
    for (int x = 100; x <= 300; x += 50) {
        EXPECT_EQ(s.at(x, 100), 15) << "top edge at x " << x;
        EXPECT_EQ(s.at(x, 250), 15) << "bottom edge at x " << x;
    }
    for (int y = 110; y <= 250; y += 35) {
        EXPECT_EQ(s.at(100, y), 15) << "left edge at y " << y;
        EXPECT_EQ(s.at(300, y), 15) << "right edge at y " << y;
    }
}

TEST_F(MainLoopTest, TheActiveSceneryLineIsReadableAfterAFind) {
    // The second header line after [G]OTO and [R]EPEAT is the one a run shows with the found
    // scenery active from the start: the old text is gone, not overwritten.
    auto line_two = [&](const std::string& name) {
        const test::Snapshot s = test::read_snapshot(shot(name));
        std::vector<int> out;
        for (int y = 13; y < 28; ++y)
            for (int x = 0; x < 640; ++x) out.push_back(s.at(x, y));
        return out;
    };
    fs::remove(tmp.path() / "SC" / "HOME.SC1");
    scenery("FARAWAY", 16384, 16384, 100, "FAR SIDE");
    EXPECT_EQ(run(snap("clean") + "key X\n" + k_quit), 0);
    const std::vector<int> clean = line_two("clean");

    scenery("FARAWAY", 21000, 16384, 100, "FAR SIDE");
    scenery("HOME", 16384, 16384, 100, "HOME FIELD");
    for (const std::string& find : {std::string("key F\nkey G\ntype far\nkey ENTER\n"),
                                    std::string("key F\nkey G\ntype a\nkey ENTER\nkey ALT+R\n")}) {
        SCOPED_TRACE(find);
        EXPECT_EQ(run(find + snap("found") + "key X\n" + k_quit), 0);
        EXPECT_EQ(p->view.centre_east, 21000);
        EXPECT_TRUE(line_two("found") == clean);
    }
}

TEST_F(MainLoopTest, RepeatBeforeAnySearchOnlyRedraws) {
    EXPECT_EQ(run("key ALT+R\n" + k_quit), 0);
    EXPECT_EQ(p->view.centre_east, 16384);
}

TEST_F(MainLoopTest, OutputFileNameInput) {
    struct Case {
        std::string typed;
        std::string name;
    };
    const std::vector<Case> cases = {{"plan.dxf", "PLAN"}, {"a:b", "B"}, {"x\\y", "Y"},
                                     {"../up", "OUT"},     {"a/b", "B"}, {"", "OUT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string type = c.typed.empty() ? "" : "type " + c.typed + "\n";
        EXPECT_EQ(run("key O\nkey F\n" + type + "key ENTER\nkey X\n" + k_quit), 0);
        EXPECT_EQ(p->settings.output_name, c.name);
    }
}

TEST_F(MainLoopTest, HelpFromEveryMenu) {
    struct Case {
        std::string keys;
        int section;
    };
    const std::vector<Case> cases = {{"H", 99}, {"DH", 1}, {"VH", 2}, {"SH", 3}, {"MH", 4},
                                     {"FH", 5}, {"IH", 6}, {"CH", 7}, {"OH", 8}, {"EH", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string script;
        for (char k : c.keys) script += std::string("key ") + k + "\n";
        EXPECT_EQ(run(script + snap("help") + "key X\nkey Q\n" + k_quit), 0);
        const test::Snapshot s = test::read_snapshot(shot("help"));
        // The title "TITLE n" at double size from logical (20, 50): its T bar is colour 14.
        const int y = static_cast<int>(std::floor(41 + 50 * 438.0 / 479 + 0.5));
        EXPECT_EQ(s.at(21, y), 14);
        // The digits of the section: "TITLE " is 6 characters of 12 pixels; a 9 for 99, a 1 for 1.
        bool digit = false;
        for (int yy = y; yy < y + 12; ++yy)
            for (int x = 20 + 72; x < 20 + 72 + 12; ++x) digit |= s.at(x, yy) == 14;
        EXPECT_TRUE(digit);
    }
}

TEST_F(MainLoopTest, AnOverlongHelpSectionStillShowsItsPageAndTheMessage) {
    // 2600 body lines, or one line of 5400 characters: what is below or right of the screen
    // is cut off, the page and its message box are there.
    for (const std::string& body : {[] {
                                        std::string b;
                                        for (int i = 0; i < 2600; ++i) b += "LINE\r\n";
                                        return b;
                                    }(),
                                    std::string(5400, 'W') + "\r\n"}) {
        write_bytes(
            tmp.path() / "PROG" / "TOPOVU.HLP",
            "99\r\n" + std::string(5400, 'T') + "\r\nSUB\r\n" + body + "1\r\nONE\r\nSUB\r\nX\r\n");
        EXPECT_EQ(run("key H\n" + snap("help") + "key X\n" + k_quit), 0);
        const test::Snapshot s = test::read_snapshot(shot("help"));
        const int y = static_cast<int>(std::floor(41 + 50 * 438.0 / 479 + 0.5));
        EXPECT_EQ(s.at(21, y), 14) << "the title";
        EXPECT_TRUE(box_edge_at(s, 9)) << "press any key to continue";
    }
}

// A zone without a compass value is skipped when the map loads: the heading is measured as
// without a zone.
TEST_F(MainLoopTest, TheVariationOfAZoneCorrectsTheHeadingUnlessItHasNoCompassValue) {
    const std::string measure =
        "key V\nkey X\ntype 4.8\nkey ENTER\nkey TAB\nkey TAB\nkey TAB\n"
        "click 100 440\nclick 250 240\nkey X\n";
    const struct {
        float variation;
        int heading;
    } cases[] = {
        {-5, 42},        {5, 32},         {std::nanf(""), 37}, {HUGE_VALF, 37},
        {-HUGE_VALF, 37}, {1e9f, 37},     {40000, 37},         {181, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variation);
        write_bytes(tmp.path() / "PROG" / "EUR.MAP", map_records({{10000, 10000, 30000, 26000},
                                                                  {12000, 12000, 20000, 20000},
                                                                  {99, 1, 60000, c.variation}}));
        EXPECT_EQ(run(measure + k_quit), 0);
        EXPECT_EQ(p->view.heading, c.heading);
    }
}

TEST_F(MainLoopTest, SerialGotoOfflineSaysSo) {
    EXPECT_EQ(run("key F\nkey S\n" + snap("offline") + "key X\n" + k_quit), 0);
    const test::Snapshot s = test::read_snapshot(shot("offline"));
    EXPECT_TRUE(box_edge_at(s, 9 + 6 * 18 + 6)) << "you are not online";
    EXPECT_FALSE(box_edge_at(s, 9 + 6 * 18 + 7));
}

TEST_F(MainLoopTest, AnEntryIsAnsweredByTheRowOfItsOwnMenu) {
    // [C]ENTER of the [S]CENERY menu asks for the active scenery's new centre (ESC ends the
    // pick); the one of the [V]IEW menu resets the view.
    struct Case {
        std::string keys, after;
        bool message;
        double zoom;
    };
    const int message_right = 9 + 6 * 34 + 6;  // "CLICK ON NEW CENTER [ESC to ABORT]"
    for (const Case& c : {Case{"key 4\nkey S\nkey C\n", "key X\nkey ESC\n", true, 0.05},
                          Case{"key 4\nkey V\nkey C\n", "", false, 1}}) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run(c.keys + snap("entry") + c.after + k_quit), 0);
        const test::Snapshot s = test::read_snapshot(shot("entry"));
        EXPECT_EQ(box_edge_at(s, message_right), c.message) << "CLICK ON NEW CENTER";
        EXPECT_DOUBLE_EQ(p->view.zoom, c.zoom);
    }
}

TEST_F(MainLoopTest, SendWhileOfflineRingsAndSays) {
    EXPECT_EQ(run("key C\nkey S\n" + snap("offline") + "key X\n" + k_quit), 0);
    const test::Snapshot s = test::read_snapshot(shot("offline"));
    EXPECT_TRUE(box_edge_at(s, 123)) << "YOU ARE NOT ONLINE covers x 9 to 123";
    EXPECT_FALSE(box_edge_at(s, 124));
}

TEST_F(MainLoopTest, ShellLeavesAndComesBackToARebuiltScreen) {
    // Headless, the command interpreter reads no terminal and returns at once.
    EXPECT_EQ(run("key 4\nkey E\nkey L\n" + snap("back") + k_quit), 0);
    EXPECT_TRUE(transcript_has("TYPE EXIT TO RETURN TO TOPOVU"));
    const test::Snapshot s = test::read_snapshot(shot("back"));
    EXPECT_EQ(s.at(100, 5), 7) << "the header bar is drawn anew";
    EXPECT_DOUBLE_EQ(p->view.zoom, 0.05) << "the view is as it was";
    EXPECT_EQ(p->host.drives.current_drive(), 'C');
}

TEST_F(MainLoopTest, OverflowGoesBackToThePreviousZoom) {
    // A corrupt map segment far outside the plane: the overview cannot place it on the screen.
    write_bytes(tmp.path() / "PROG" / "EUR.MAP",
                map_records({{10000, 10000, 30000, 26000}, {1e9f, 1e9f, 2e9f, 2e9f}}));
    EXPECT_EQ(run("key 4\nkey 5\nkey SPACE\n" + k_quit), 0);
    EXPECT_DOUBLE_EQ(p->view.zoom, 0.05);
}

TEST_F(MainLoopTest, FinalErrorScreen) {
    EXPECT_EQ(run("key ESC\nkey ESC\n"), 0);
    struct Case {
        float allowance;
        bool vga_lines;
    };
    for (const Case& c : {Case{2, false}, Case{-1, true}}) {
        p->errors.illegal_call_allowance = c.allowance;
        const int status = test::end_status([&] { app::fatal_error(*p, 10); });
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(transcript_has("Oh really ... what do we have here???"));
        EXPECT_TRUE(transcript_has("AFFR: 30 "));
        EXPECT_EQ(transcript_has("my VGA or EGA commands (and who knows what else)!"), c.vga_lines);
        EXPECT_TRUE(transcript_has("Sorry for the trouble..."));
    }
}

TEST_F(MainLoopTest, TheFifthRefusalEndsTheRun) {
    EXPECT_EQ(run("key ESC\nkey ESC\n"), 0);
    p->errors.illegal_call_allowance = 3;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(p->host.surface.refused_hook());
    EXPECT_THROW(p->host.surface.refused_hook(), platform::EndOfRun);
    EXPECT_TRUE(transcript_has("Look's like you're not up to date... your PC does not support"));
    EXPECT_TRUE(transcript_has("AFFR: 15 "));
}

// The host outlives the program state: main ends the display after the state is gone, and a
// refusal then must not reach the error handler's hook into it.
TEST_F(MainLoopTest, TheErrorHandlersHookGoesWithTheProgramState) {
    EXPECT_EQ(run("key ESC\nkey ESC\n"), 0);
    ASSERT_TRUE(host->surface.refused_hook);
    p.reset();
    EXPECT_FALSE(host->surface.refused_hook);
    platform::BlockBuffer block(10);
    EXPECT_THROW(host->surface.get_block(0, 0, 639, 479, block), platform::RuntimeError)
        << "a refusal without the program is the host's own error";
}

TEST_F(MainLoopTest, InfoEntriesOpenTheirScreens) {
    struct Case {
        const char* key;
        int left, top, width, lines;  // the box: text position less (6, 4), 6 w + 6 wide, 14 h high
    };
    const std::vector<Case> cases = {{"G", 44, 46, 50, 8}, {"M", 94, 96, 30, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(
            run(std::string("key I\nkey ") + c.key + "\n" + snap("info") + "key X\n" + k_quit), 0);
        const test::Snapshot s = test::read_snapshot(shot("info"));
        EXPECT_EQ(s.at(c.left, c.top), 8);
        EXPECT_EQ(s.at(c.left + 6 * c.width + 6, c.top + 14 * c.lines), 8);
        EXPECT_EQ(s.at(c.left + 1, c.top + 14 * c.lines - 1), 7);
        EXPECT_FALSE(box_edge_at(s, 9 + 6 * 17 + 6)) << "no NOT AVAILABLE YET";
    }
}

TEST_F(MainLoopTest, APlacedLabelIsInTheFileAndInTheNextFrame) {
    // Zoom 0.05 draws the objects and labels of HOME; the label goes south-east of its circle.
    EXPECT_EQ(run("key 4\n" + snap("before") +
                  "key S\nkey P\nkey N\ntype FARM STRIP\nkey ENTER\n"
                  "click 480 380\n" +
                  snap("after") + k_quit),
              0);
    double east = 0, north = 0;
    p->input.x = 480;
    p->input.y = 380;
    ui::pointer_map_position(*p, east, north);
    // With LBL unset the scenery's label file lies in the working directory.
    EXPECT_EQ(test::read_bytes(tmp.path() / "PROG" / "HOME.lbl"),
              labels::header_lines() + labels::label_line(north, east, "FARM STRIP") + "\r\n");
    EXPECT_TRUE(p->switch_on(state::menu::display, 4));
    auto green_near_point = [&](const std::string& name) {
        const test::Snapshot s = test::read_snapshot(shot(name));
        int n = 0;
        for (int y = 370; y < 395; ++y)
            for (int x = 470; x < 560; ++x) n += s.at(x, y) == 10;
        return n;
    };
    EXPECT_EQ(green_near_point("before"), 0);
    EXPECT_GT(green_near_point("after"), 40);
}

// ---- Exports from the [O]UTPUT menu --------------------------------------------------------

TEST_F(MainLoopTest, ExportsGoToTheirOutputDirectories) {
    fs::create_directories(tmp.path() / "OUT");
    environment = {{"OUTDXF", "C:\\OUT"}, {"OUTEPS", "C:\\OUT"}, {"OUTHPGL", "C:\\OUT"}};
    EXPECT_EQ(
        run("key O\nkey D\nkey X\nkey O\nkey E\nkey X\nkey O\nkey G\nkey X\nkey O\nkey A\nkey X\n" +
            k_quit),
        0);
    for (const char* f : {"OUT/OUT.DXF", "OUT/OUT.EPS", "OUT/OUT.PLT", "SC/OUT.ASC"})
        EXPECT_GT(fs::file_size(tmp.path() / f), 0u) << f;
}

// [2] PRINTER with +PS: the job reaches the printer and no file is written; a printer command
// that fails leaves no file either, and the run goes on.
TEST_F(MainLoopTest, PostScriptToThePrinter) {
    const std::string got = (tmp.path() / "lp.out").string();
    for (const std::string& command : {"|cat > '" + got + "'", "|cat > '" + got + "'; exit 3"}) {
        SCOPED_TRACE(command);
        printer = command;
        EXPECT_EQ(run("key O\nkey 2\nkey ESC\nkey O\nkey E\nkey X\n" + k_quit, "SD=C:\\SC +PS"), 0);
        EXPECT_EQ(test::read_bytes(got).substr(0, 24), "%!PS-Adobe-2.0 EPSF-1.2\n");
        EXPECT_FALSE(fs::exists(tmp.path() / "PROG" / "OUT.EPS"));
        fs::remove(got);
    }
}

}  // namespace
