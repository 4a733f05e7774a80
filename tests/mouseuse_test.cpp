// The full poll, the button-only poll and the mouse requests behind the switch and presence.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "output/stroke_font.h"
#include "settings/environ.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"
#include "ui/mouseuse.h"

namespace {

namespace fs = std::filesystem;
using state::ViewMode;
using test::FakeHost;
using test::TempDir;

// The tests set keys, buttons and time on the fake host, call a poll and read the result from
// p->input. The view starts in POSITION, the mode from which the stepping tests count. p refers to
// the host, so it is declared after it and goes first.
class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drive C of the program is the temporary directory, which the three directory settings
        // below then name.
        host = std::make_unique<FakeHost>("C=" + tmp.str(), tmp.str());
        p = std::make_unique<state::Program>(*host);
        host->surface.set_mode(12);
        output::build_glyph_table(*p);
        state::build_menu_tables(*p);
        state::set_view_mode(*p, ViewMode::position);
        p->settings.startup_dir = p->settings.working_dir = p->settings.scenery_dir = "C:\\";
    }
    // One poll a little later than the interval after the last.
    void later(double s = 0.13) { host->clock_.now += s; }

    TempDir tmp;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<state::Program> p;
};

TEST_F(MouseTest, TabStepsTheViewModeAndNeverReachesTheCaller) {
    const ViewMode want[] = {ViewMode::zoom, ViewMode::window, ViewMode::distance,
                             ViewMode::position};
    for (ViewMode m : want) {
        host->keys.push_back("\t");
        later();
        ui::full_poll(*p);
        EXPECT_EQ(p->input.key, "");
        EXPECT_EQ(test::view_mode(*p), m);
        EXPECT_EQ(p->input.middle, 0);
    }
}

TEST_F(MouseTest, StepTakesTheFirstRuleThatApplies) {
    auto& st = p->menus.states[state::menu::view];
    // "+" leaves WINDOW as it was: with ZOOM and WINDOW both on, WINDOW's rule comes first.
    st = {};
    st[2] = st[3] = state::entry::on;
    ui::step_view_mode(*p);
    EXPECT_EQ(st[2], state::entry::on);
    EXPECT_EQ(st[3], state::entry::off);
    EXPECT_EQ(st[4], state::entry::on);
    // Without a mouse [W]INDOW is an information line and stays one.
    st = {};
    st[2] = state::entry::on;
    st[3] = state::entry::info;
    ui::step_view_mode(*p);
    EXPECT_EQ(st[3], state::entry::info);
    EXPECT_EQ(test::view_mode(*p), ViewMode::distance);
}

TEST_F(MouseTest, MiddleButtonStepsTooAndOtherKeysClearIt) {
    host->mouse_.buttons = 4;
    later();
    ui::full_poll(*p);
    EXPECT_EQ(test::view_mode(*p), ViewMode::zoom);
    EXPECT_EQ(p->input.key, "");

    // A key in the same poll takes the middle flag away: the key comes through.
    host->keys.push_back("q");
    later();
    ui::full_poll(*p);
    EXPECT_EQ(test::view_mode(*p), ViewMode::zoom);
    EXPECT_EQ(p->input.key, "Q");
    EXPECT_EQ(p->input.middle, 0);
}

TEST_F(MouseTest, AKeyTypedWhileAButtonIsDownIsLost) {
    host->mouse_.buttons = 1;
    host->mouse_.x = 100;
    host->mouse_.y = 200;
    host->keys.push_back("a");
    later();
    ui::full_poll(*p);
    // "$" stands for a left or right button in place of a key, so callers that wait for a key also
    // wake up on a click. It overwrites the "a", which does not come back in a later poll.
    EXPECT_EQ(p->input.key, "$");
    EXPECT_EQ(p->input.left, 1);
    EXPECT_EQ(p->input.x, 100);
    EXPECT_EQ(p->input.y, 200);
}

TEST_F(MouseTest, MouseIsReadAtMostEveryTwelveHundredths) {
    host->mouse_.buttons = 2;
    later();
    ui::full_poll(*p);
    EXPECT_EQ(host->mouse_.reads, 1);
    EXPECT_EQ(p->input.right, 1);
    // The test takes the key as a caller would; otherwise the old "$" could pass for a new one.
    p->input.key.clear();

    host->clock_.now += 0.05;
    host->keys.push_back("x");
    ui::full_poll(*p);
    EXPECT_EQ(host->mouse_.reads, 1);  // too early: keyboard only, buttons read as released
    EXPECT_EQ(p->input.right, 0);
    EXPECT_EQ(p->input.key, "X");

    p->input.key.clear();
    // 0.05 + 0.08 = 0.13 seconds since the last mouse read. The interval runs from that read and
    // not from the last poll, or this one would be too early as well.
    host->clock_.now += 0.08;
    ui::full_poll(*p);
    EXPECT_EQ(host->mouse_.reads, 2);
    EXPECT_EQ(p->input.key, "$");
}

// The clock counts seconds from midnight. A button is held all the time, so a read at any of these
// times would show as "$" and in the count.
TEST_F(MouseTest, NoMouseReadInTheFirstSecondAfterMidnight) {
    host->mouse_.buttons = 1;
    for (double t : {0.0, 0.3, 0.6, 0.99}) {
        host->clock_.now = t;
        p->input.key.clear();
        ui::full_poll(*p);
        EXPECT_EQ(p->input.key, "");
    }
    EXPECT_EQ(host->mouse_.reads, 0);
    host->keys.push_back("k");
    host->clock_.now = 0.5;
    ui::full_poll(*p);
    EXPECT_EQ(p->input.key, "K");  // keys still come
}

TEST_F(MouseTest, PointerYInTheLogicalScreen) {
    struct Case {
        int mode;
        int driver_y;
        float logical_y;
    } cases[] = {{12, 463, 463}, {4, 399, 478.8f}, {9, 334, 458.05716f}, {9, 175, 240}};
    for (const Case& c : cases) {
        p->screen.mode = static_cast<state::VideoMode>(c.mode);
        host->mouse_.y = c.driver_y;
        host->mouse_.x = 628;
        later();
        ui::full_poll(*p);
        EXPECT_NEAR(p->input.y, c.logical_y, 0.001) << "mode " << c.mode;
        EXPECT_EQ(p->input.x, 628);
    }
}

// Old coordinates are set first to show that the poll clears them and does not merely leave them.
// As no request gets through, the question whether there is a mouse stays open for a later
// switch-on.
TEST_F(MouseTest, SwitchOffReadsZeroAndAsksTheDriverNothing) {
    p->input.mouse_switch = false;
    p->input.x = 50;
    p->input.y = 60;
    host->mouse_.buttons = 1;
    host->mouse_.x = 300;
    ui::set_full_pointer_range(*p);
    ui::show_pointer(*p);
    later();
    ui::full_poll(*p);
    EXPECT_EQ(p->input.x, 0);
    EXPECT_EQ(p->input.y, 0);
    EXPECT_EQ(p->input.left, 0);
    EXPECT_EQ(p->input.key, "");
    EXPECT_EQ(host->mouse_.requests(), 0);
    EXPECT_FALSE(p->input.presence_decided);
}

TEST_F(MouseTest, PresenceIsDecidedByTheFirstRequest) {
    host->mouse_.present = false;
    ui::set_full_pointer_range(*p);
    EXPECT_TRUE(p->input.presence_decided);
    EXPECT_FALSE(p->input.mouse_present);
    host->mouse_.present = true;  // too late: the run has no mouse
    ui::show_pointer(*p);
    ui::hide_pointer(*p);
    EXPECT_EQ(host->mouse_.requests(), 0);

    p->input.presence_decided = false;
    ui::set_full_pointer_range(*p);
    EXPECT_TRUE(p->input.mouse_present);
    EXPECT_EQ(host->mouse_.range_x[1], 628);
    EXPECT_EQ(host->mouse_.range_y[1], 463);
    p->screen.mode = state::VideoMode::lines_350;
    ui::set_full_pointer_range(*p);
    EXPECT_EQ(host->mouse_.range_y[1], 334);
    p->screen.mode = state::VideoMode::lines_400;
    ui::set_full_pointer_range(*p);
    EXPECT_EQ(host->mouse_.range_y[1], 399);
}

TEST_F(MouseTest, ButtonOnlyPoll) {
    // A pending key is left alone and the buttons are cleared.
    p->input.key = "Z";
    p->input.left = 1;
    ui::button_poll(*p);
    EXPECT_EQ(p->input.key, "Z");
    EXPECT_EQ(p->input.left, 0);

    p->input.key.clear();
    host->keys.push_back("\t");  // nothing special here
    later();
    ui::button_poll(*p);
    EXPECT_EQ(p->input.key, "\t");
    EXPECT_EQ(test::view_mode(*p), ViewMode::position);
    EXPECT_EQ(p->input.x, 320);
    EXPECT_EQ(p->input.y, 240);

    p->input.key.clear();
    host->mouse_.buttons = 2;
    host->mouse_.x = 10;
    host->keys.push_back("w");
    later();
    ui::button_poll(*p);
    EXPECT_EQ(p->input.key, "$");
    EXPECT_EQ(p->input.right, 1);
    EXPECT_EQ(p->input.x, 320);

    p->input.key.clear();
    host->mouse_.buttons = 0;
    later();
    ui::button_poll(*p);
    EXPECT_EQ(p->input.key, "W");
}

TEST_F(MouseTest, ExtendedKeysKeepTheirScanCode) {
    // The length is given because the string starts with a zero byte, which would otherwise end it
    // at once. Both characters must arrive together, as the second alone would be a plain letter.
    host->keys.push_back(std::string("\0H", 2));
    later();
    ui::full_poll(*p);
    EXPECT_EQ(p->input.key, std::string("\0H", 2));
}

// The run then ends at the top of the program, as
// StartupErrors.ClosingTheWindowEndsTheRunAsExitDoes shows.
TEST_F(MouseTest, CloseButtonEndsTheRunWithoutSaving) {
    host->close = true;
    host->keys.push_back("u");
    // The queued "u" does not hold the closing up, and the request stays in force, so the second
    // kind of poll throws too.
    EXPECT_THROW(ui::full_poll(*p), ui::WindowClosed);
    EXPECT_THROW(ui::button_poll(*p), ui::WindowClosed);
    EXPECT_FALSE(fs::exists(tmp.path() / "topovu.ini"));
    EXPECT_TRUE(host->text_.lines.empty()) << "nothing is shown on the way up";
}

// The platform is told once for each call, with or without the flag.
TEST_F(MouseTest, WaitTurnTellsThePlatform) {
    ui::wait_turn(*p);
    ui::wait_turn(*p, true);
    EXPECT_EQ(host->idles, 2);
}

// A wait turn wakes for the mouse only when its next timed read is still to come: a read due
// already was not made by this loop, which then reads the keyboard alone.
TEST_F(MouseTest, AWaitTurnWakesForTheNextMouseReadOnly) {
    constexpr double inf = platform::Host::k_no_deadline;
    ui::set_full_pointer_range(*p);  // the first request: the mouse is there
    struct Case {
        const char* what;
        bool mouse_switch;
        double since_read_s;
        double low, high;
    };
    const Case cases[] = {
        {"the read is 0.07 s away", true, 0.05, 0.069, 0.071},
        {"the read is due and was not made", true, 0.2, inf, inf},
        {"the mouse switched off", false, 0.05, inf, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->input.mouse_switch = c.mouse_switch;
        p->input.last_poll = static_cast<float>(host->clock_.now - c.since_read_s);
        ui::wait_turn(*p, true, 0.5);
        EXPECT_GE(host->last_mouse_read_in_s, c.low);
        EXPECT_LE(host->last_mouse_read_in_s, c.high);
        EXPECT_EQ(host->last_wake_in_s, 0.5);  // the wait's own deadline goes through
    }
}

}  // namespace

// Between drawn elements the headless host lets a poll go quiet while nothing can be found. Two
// identical headless runs, one polling through the quiet path and one always asking the host,
// must see the same input, clock and mouse reads at every poll, whatever the script schedules.
TEST(QuietPoll, PollsTheSameAsAskingTheHostEveryTime) {
    const char* scripts[] = {
        "after 5 key A\n",
        "after 3 key A\nafter 4 key B\nafter 40 key C\n",
        "after 37 click 100 200 right\nafter 80 click 300 100 middle\nafter 81 key x\n",
        "after 25 type HELLO\nafter 60 move 320 240\nafter 130 key TAB\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        struct Run {
            std::ostringstream terminal;
            std::unique_ptr<platform::Host> host;
            std::unique_ptr<state::Program> p;
        };
        auto start = [&](Run& r) {
            platform::HostSettings s;
            s.display = platform::HostSettings::Display::headless;
            s.input_script_text = script;
            r.host = platform::make_host(s, r.terminal);
            r.host->set_mode(12);
            r.p = std::make_unique<state::Program>(*r.host);
            state::build_menu_tables(*r.p);
            output::build_glyph_table(*r.p);
            state::set_view_mode(*r.p, ViewMode::position);
            r.host->idle(true, 0);  // the script's `after` commands are taken at a wait
        };
        Run quiet, asking;
        start(quiet);
        start(asking);
        int quiet_polls = 0;
        std::string keys;
        for (int poll = 0; poll < 200; ++poll) {
            SCOPED_TRACE(poll);
            if (quiet.host->quiet_time()) ++quiet_polls;
            const bool a = ui::full_poll(*quiet.p);
            const bool b = ui::full_poll_through_host(*asking.p);
            const state::Input &x = quiet.p->input, &y = asking.p->input;
            ASSERT_EQ(a, b);
            ASSERT_EQ(x.key, y.key);
            ASSERT_EQ(x.left, y.left);
            ASSERT_EQ(x.right, y.right);
            ASSERT_EQ(x.middle, y.middle);
            ASSERT_EQ(x.x, y.x);
            ASSERT_EQ(x.y, y.y);
            ASSERT_EQ(x.last_poll, y.last_poll);
            ASSERT_EQ(quiet.host->clock().seconds_since_midnight(),
                      asking.host->clock().seconds_since_midnight());
            ASSERT_EQ(test::view_mode(*quiet.p), test::view_mode(*asking.p));
            keys += x.key;
            quiet.p->input.key.clear();
            asking.p->input.key.clear();
        }
        EXPECT_FALSE(keys.empty());  // the script reached the polls
        EXPECT_GT(quiet_polls, 50);  // and those with nothing to come went quiet
        EXPECT_EQ(quiet.host->mouse().visible(), asking.host->mouse().visible());
    }
}
