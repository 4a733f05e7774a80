// The host: settings from the environment, the input script at the program's waits, the
// mouse driver's rules, the virtual clock, the text screen, snapshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/host.h"
#include "platform/host_parts.h"

namespace {

using platform::HostSettingError;
using platform::HostSettings;
namespace fs = std::filesystem;

// Builds what read_key gives for a key without a character: a NUL and then the scan code, so
// ext(72) is the two bytes 0 and 72. The NUL comes from the counted constructor because a plain
// "\0" literal would convert to an empty string, and read_key uses that for "no key".
std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// One directory for each test, named after the random seed and the running test and removed with
// its contents at the end. It can only be built inside a test body, since current_test_info() is
// null outside one. A second TempDir in the same test would get the same path and empty the first.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("topovu_host_test_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Whatever an interrupted run left under this name goes first, so the tests that check
        // whether a file exists start from an empty directory.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A headless host driven by a script, with its text screen in out.
std::unique_ptr<platform::Host> headless(const std::string& script, std::ostringstream& out,
                                         bool mouse_absent = false) {
    // The host goes on writing its text screen to out after this function returns, so out has to
    // outlive it; the tests declare out before the host for that reason. An unusable script line
    // makes make_host throw HostSettingError here.
    HostSettings s;
    s.display = HostSettings::Display::headless;
    s.input_script_text = script;
    s.mouse_absent = mouse_absent;
    s.fixed_date = "05-17-1995";
    return platform::make_host(s, out);
}

// Takes one turn of the program's wait and returns the status of the EndOfRun it threw, or -1 if
// the turn came back normally. It is more than a query: the turn can inject the next script
// command and, in a wait with a time limit, move the virtual clock. Status 3 is the one expected
// when the script is used up.
int end_status(platform::Host& h, bool has_time_limit = false) {
    try {
        h.idle(has_time_limit);
    } catch (const platform::EndOfRun& e) {
        return e.status;
    }
    return -1;
}

// --- settings ---------------------------------------------------------------------------

TEST(HostSettings, DefaultsAndTheDisplayThatIsReachable) {
    // The settings are read from a map passed in, so an empty map gives the pure defaults whatever
    // the machine running the test has in its own environment.
    HostSettings none = HostSettings::from_environment({});
    EXPECT_EQ(none.display, HostSettings::Display::headless);
    EXPECT_EQ(none.video_modes, (std::vector<int>{12, 4, 9}));
    EXPECT_EQ(none.com1, "/dev/ttyS0");
    EXPECT_EQ(none.com2, "/dev/ttyS1");
    EXPECT_FALSE(none.mouse_absent);
    EXPECT_TRUE(none.fixed_date.empty());
    EXPECT_TRUE(none.input_script_text.empty());

    EXPECT_EQ(HostSettings::from_environment({{"DISPLAY", ":0"}}).display,
              HostSettings::Display::window);
    EXPECT_EQ(HostSettings::from_environment({{"WAYLAND_DISPLAY", "wayland-0"}}).display,
              HostSettings::Display::window);
    // An empty DISPLAY counts as no display at all, the same as if the variable were missing.
    EXPECT_EQ(HostSettings::from_environment({{"DISPLAY", ""}}).display,
              HostSettings::Display::headless);
    EXPECT_EQ(
        HostSettings::from_environment({{"DISPLAY", ":0"}, {"TOPOVU_DISPLAY", "headless"}}).display,
        HostSettings::Display::headless);
    EXPECT_EQ(HostSettings::from_environment({{"TOPOVU_DISPLAY", "window"}}).display,
              HostSettings::Display::window);
    // Only a display named in TOPOVU_DISPLAY must be had; the guessed one may fall back.
    EXPECT_FALSE(HostSettings::from_environment({{"DISPLAY", ":0"}}).display_explicit);
    EXPECT_TRUE(HostSettings::from_environment({{"DISPLAY", ":0"}, {"TOPOVU_DISPLAY", "window"}})
                    .display_explicit);
    EXPECT_TRUE(HostSettings::from_environment({{"TOPOVU_DISPLAY", "headless"}}).display_explicit);
}

TEST(HostSettings, ReadsEveryVariable) {
    TempDir dir;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before from_environment reads it.
    std::ofstream(dir.file("run.txt")) << "key A\n";
    HostSettings s = HostSettings::from_environment({
        {"TOPOVU_VIDEO", " 4 , 9"},
        {"TOPOVU_INPUT", dir.file("run.txt")},
        {"TOPOVU_MOUSE", "absent"},
        {"TOPOVU_SNAPSHOT", "last.png"},
        {"TOPOVU_DRIVES", "C=/;d=" + dir.path.string()},
        {"TOPOVU_COM1", "/dev/pts/7"},
        {"TOPOVU_COM2", "/dev/pts/8"},
        {"TOPOVU_PRN", "|lpr -P lp0"},
        {"TOPOVU_DATE", "02-29-1996"},
    });
    // Blanks around the numbers are dropped and the order given is kept: " 4 , 9" becomes 4 and
    // then 9, and mode 12 is no longer in the list.
    EXPECT_EQ(s.video_modes, (std::vector<int>{4, 9}));
    EXPECT_EQ(s.input_script_path, dir.file("run.txt"));
    EXPECT_EQ(s.input_script_text, "key A\n");
    EXPECT_TRUE(s.mouse_absent);
    EXPECT_EQ(s.snapshot_path, "last.png");
    EXPECT_EQ(s.drive_map, "C=/;d=" + dir.path.string());
    EXPECT_EQ(s.com1, "/dev/pts/7");
    EXPECT_EQ(s.com2, "/dev/pts/8");
    EXPECT_EQ(s.printer, "|lpr -P lp0");
    EXPECT_EQ(s.fixed_date, "02-29-1996");
    EXPECT_EQ(HostSettings::from_environment({{"TOPOVU_VIDEO", "9"}}).video_modes,
              std::vector<int>{9});
}

TEST(HostSettings, UnusableValuesNameTheirVariable) {
    // Several of these are near misses. 02-29-1995 falls in a common year, while 02-29-1996 is
    // accepted in the test above; 01-01-1979 is a real day refused for its year; "C=/;c=/" names
    // one drive twice because the letter's case does not count; "|" announces a printer command
    // and gives none.
    const std::pair<const char*, const char*> bad[] = {
        {"TOPOVU_DISPLAY", "tv"},      {"TOPOVU_VIDEO", "13"},
        {"TOPOVU_VIDEO", "12,,9"},     {"TOPOVU_VIDEO", "12,"},
        {"TOPOVU_VIDEO", "12,12"},     {"TOPOVU_VIDEO", "vga"},
        {"TOPOVU_MOUSE", "none"},      {"TOPOVU_DATE", "1995-05-17"},
        {"TOPOVU_DATE", "13-01-1995"}, {"TOPOVU_DATE", "02-29-1995"},
        {"TOPOVU_DATE", "04-31-1995"}, {"TOPOVU_DATE", "00-10-1995"},
        {"TOPOVU_DATE", "01-01-1979"}, {"TOPOVU_DATE", "1-1-1995"},
        {"TOPOVU_DRIVES", "D:/srv"},   {"TOPOVU_DRIVES", "D=/no/such/dir/here"},
        {"TOPOVU_DRIVES", "C=/;c=/"},  {"TOPOVU_INPUT", "/no/such/script.txt"},
        {"TOPOVU_INPUT", "/"},         {"TOPOVU_PRN", "|"},
    };
    // Neither a FIFO nor a device is a file to read or write: the run would wait or never end.
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<const char*, std::string> not_files[] = {
        {"TOPOVU_INPUT", fifo},
        {"TOPOVU_INPUT", "/dev/zero"},
        {"TOPOVU_SNAPSHOT", fifo},
        {"TOPOVU_SNAPSHOT", "/dev/null"},
        {"TOPOVU_SNAPSHOT", dir.path.string()},
        {"TOPOVU_SNAPSHOT", dir.file("none/shot.png")},
    };
    // Refusal has to come as a HostSettingError whose text contains the variable's name, so the
    // user knows which one to change. ADD_FAILURE records the miss and goes on, so a single run
    // lists all the values that were wrongly accepted.
    for (const auto& [name, value] : not_files) {
        try {
            HostSettings::from_environment({{name, value}});
            ADD_FAILURE() << "accepted " << name << "=" << value;
        } catch (const HostSettingError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    // The counterpart to the refused paths: a snapshot file that does not exist yet is accepted as
    // long as its directory does, unlike none/shot.png above.
    EXPECT_EQ(
        HostSettings::from_environment({{"TOPOVU_SNAPSHOT", dir.file("new.png")}}).snapshot_path,
        dir.file("new.png"));
    for (const auto& [name, value] : bad) {
        try {
            HostSettings::from_environment({{name, value}});
            ADD_FAILURE() << "accepted " << name << "=" << value;
        } catch (const HostSettingError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST(HostSettings, ABadScriptLineStopsTheHostBeforeTheRun) {
    std::ostringstream out;
    try {
        headless("key A\nkey NOPE\n", out);
        ADD_FAILURE() << "bad script accepted";
    } catch (const HostSettingError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

TEST(HostEnvironment, HoldsTheProcessVariables) {
    auto env = platform::host_environment();
    // The check has to come before the lookup below, since operator[] on a missing name would
    // insert an empty entry.
    ASSERT_TRUE(env.count("PATH"));
    EXPECT_FALSE(env["PATH"].empty());
}

// --- the input script at the program's waits ----------------------------------------------

TEST(HostScript, CommandsComeOnlyAtIdleAndOneInputAtATime) {
    std::ostringstream out;
    auto h = headless("key A\nkey b\n", out);
    EXPECT_EQ(h->read_key(), "");  // a poll between drawn elements sees nothing of the script
    h->idle();
    h->idle();  // A is still waiting: b is not taken yet
    EXPECT_EQ(h->read_key(), "A");
    EXPECT_EQ(h->read_key(), "");
    h->idle();
    EXPECT_EQ(h->read_key(), "b");
    // Both keys have been read and no command is left, so this wait could only last for ever; the
    // run ends with status 3 instead.
    EXPECT_EQ(end_status(*h), 3);
}

// What each wait makes readable, "|" after each wait, until the run ends.
std::string keys_per_wait(platform::Host& h) {
    // Each round is one wait followed by reading keys until none is left, as a program's input
    // loop would do. An extended key is written as "ext" and its scan code, so ALT+D shows as
    // ext32. Fifty rounds bound a run that does not end; its text then lacks the closing "end" and
    // fails the comparison.
    std::string seen;
    for (int turn = 0; turn < 50; ++turn) {
        if (end_status(h) == 3) return seen + "end";
        for (std::string k = h.read_key(); !k.empty(); k = h.read_key())
            seen += k[0] == '\0' ? "ext" + std::to_string(k[1]) : k;
        seen += "|";
    }
    return seen;
}

TEST(HostScript, TypeGivesOneKeyPerWaitAsKeysOneAfterTheOtherWould) {
    // A character that came with the one before would reach the polls between drawn elements
    // and break off what the first one draws.
    const char* scripts[] = {"type Go 1\nkey ALT+D\n",
                             "key G\nkey o\nkey SPACE\nkey 1\nkey ALT+D\n"};
    // Both scripts must give the same trace. "type Go 1" is four characters and needs four waits,
    // G, o, blank and 1, with upper and lower case kept; ALT+D takes the fifth, and the sixth wait
    // finds the script used up.
    for (const char* script : scripts) {
        std::ostringstream out;
        auto h = headless(script, out);
        EXPECT_EQ(keys_per_wait(*h), "G|o| |1|ext32|end") << script;
    }
    std::ostringstream out;
    auto h = headless("type ab\n", out);
    h->idle();
    h->idle();  // a waits unread: b stays back
    EXPECT_EQ(h->read_key(), "a");
    EXPECT_EQ(h->read_key(), "");
    h->idle();
    EXPECT_EQ(h->read_key(), "b");
    EXPECT_EQ(end_status(*h), 3);
}

TEST(HostScript, AScheduledTypeBreaksInWithItsFirstKeyOnly) {
    std::ostringstream out;
    auto h = headless("after 2 type AB\nkey C\n", out);
    // The count starts once the command is scheduled, so the read that returns C is poll 1 and the
    // next one is poll 2, where the typing breaks in.
    h->idle();                      // schedules, then gives C
    EXPECT_EQ(h->read_key(), "C");  // poll 1
    EXPECT_EQ(h->read_key(), "A");  // poll 2
    EXPECT_EQ(h->read_key(), "");   // B waits for the program's next wait
    EXPECT_EQ(keys_per_wait(*h), "B|end");
}

TEST(HostScript, MoveWaitAndSnapshotActAndGoOn) {
    TempDir dir;
    std::ostringstream out;
    // Move, wait and snapshot put no key or button in the program's way, so a single idle turn
    // runs through all three and stops only once X is waiting to be read.
    auto h = headless("move 100 120\nwait 2.5\nsnapshot " + dir.file("a.png") + "\nkey X\n", out);
    h->set_mode(12);
    // The time is compared before the first read_key, because each poll adds 0.01 s of its own.
    // The idle turn adds only the 2.5 s that the script asks for.
    double before = h->clock().seconds_since_midnight();
    h->idle();
    EXPECT_NEAR(h->clock().seconds_since_midnight() - before, 2.5, 1e-9);
    EXPECT_TRUE(fs::exists(dir.file("a.png")));
    EXPECT_EQ(h->read_key(), "X");
    // The values start at -1 so that the checks also prove that read fills in all three, including
    // a button state of 0.
    int b = -1, x = -1, y = -1;
    h->mouse().read(b, x, y);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
}

TEST(HostScript, AfterFiresAtTheNthPollEvenWithoutIdle) {
    std::ostringstream out;
    auto h = headless("after 4 key ESC\nkey A\n", out);
    h->idle();                      // schedules, then gives A
    EXPECT_EQ(h->read_key(), "A");  // poll 1
    int b, x, y;
    h->mouse().read(b, x, y);          // poll 2: mouse reads count too
    EXPECT_EQ(h->read_key(), "");      // poll 3
    EXPECT_EQ(h->read_key(), "\x1b");  // poll 4
    EXPECT_EQ(h->read_key(), "");
    EXPECT_EQ(end_status(*h), 3);
}

TEST(HostScript, AScheduledCommandKeepsTheRunGoing) {
    std::ostringstream out;
    auto h = headless("after 2 click 10 10\n", out);
    // A command still scheduled counts as input to come. Without that rule this wait would end the
    // run with status 3 before the click had its chance.
    h->idle();  // nothing injected, but the click is still to come
    EXPECT_EQ(h->read_key(), "");
    int b, x, y;
    // This read is poll 2, counted after the keyboard poll above. The click fires within the poll
    // that reaches the count, so the same read already reports the button.
    h->mouse().read(b, x, y);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(end_status(*h), 3);
}

TEST(HostScript, UsedUpEndsOnlyWaitsWithoutATimeLimit) {
    std::ostringstream out;
    auto h = headless("", out);  // no script at all: headless has nobody at the keys
    double t0 = h->clock().seconds_since_midnight();
    // A wait with its own time limit will finish by itself, so a used-up script must not end the
    // run there. Each of these turns moves the virtual clock instead, which is what lets such a
    // wait run out; the first wait without a limit then ends the run.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(end_status(*h, true), -1);
    EXPECT_GT(h->clock().seconds_since_midnight(), t0);
    EXPECT_EQ(end_status(*h), 3);
}

TEST(HostScript, AClickWaitsForAMouseReadThenTheNextCommandComes) {
    std::ostringstream out;
    auto h = headless("click 320 200 right\nkey A\n", out);
    h->idle();
    EXPECT_EQ(h->read_key(), "");
    h->idle();
    EXPECT_EQ(h->read_key(), "");  // the click is not read yet, so A is not taken
    int b, x, y;
    h->mouse().read(b, x, y);
    // The right button reads as 2, the left one as 1.
    EXPECT_EQ(b, 2);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 200);
    h->idle();
    EXPECT_EQ(h->read_key(), "A");
}

TEST(HostScript, AClickNobodyReadsIsLostAndDoesNotHangTheRun) {
    std::ostringstream out;
    // With no mouse installed a click could not be read by anyone, so it is dropped within the
    // turn and A arrives from the same idle.
    auto absent = headless("click 5 5\nkey A\n", out, true);
    absent->idle();
    EXPECT_EQ(absent->read_key(), "A");

    auto unread = headless("click 5 5\nkey A\n", out);
    std::string key;
    // Here a mouse exists but the program reads only the keyboard. The click holds A back for a
    // while and is then given up; the loop stops at the first key, and 2000 turns bound it in case
    // the click were held for ever.
    for (int turn = 0; turn < 2000 && key.empty(); ++turn) {
        unread->idle();
        key = unread->read_key();
    }
    EXPECT_EQ(key, "A");
}

// A host on the real clock that keeps how long each turn of a wait loop would have slept.
class SleepRecordingHost : public platform::detail::HostBase {
public:
    // The base class is built first, so settings() must be static: it runs before the members of
    // this class exist. For the same reason the script is loaded in the body, when clock_ is ready
    // and clock() already resolves to this class.
    SleepRecordingHost(const std::string& script, std::ostream& out)
        : HostBase(settings(), out, false), clock_("") {
        load_script(platform::ScriptPlayer(script, "input script"));
        set_mode(12);
    }
    platform::Clock& clock() override { return clock_; }
    std::vector<double> slept;

protected:
    // Reporting real time makes an idle turn work out a sleep and pass it to rest(). Since rest()
    // only notes the figure, a turn that asks for 100 seconds still returns at once.
    bool real_time() const override { return true; }
    void rest(bool, double wake_in_s) override { slept.push_back(wake_in_s); }

private:
    static HostSettings settings() {
        HostSettings s;
        s.display = HostSettings::Display::window;
        return s;
    }
    platform::detail::RealClock clock_;
};

// An idle turn sleeps until an input could come: the wait's own deadline, the script's next
// command, the next mouse read after the pointer changed; at once when input waits already.
TEST(HostIdle, ATurnSleepsUntilItsNextDeadline) {
    constexpr double inf = platform::Host::k_no_deadline;
    struct Case {
        const char* what;
        const char* script;
        double wake_in_s, mouse_read_in_s;
        // A range is needed where the real clock runs between loading the script and asking for
        // the sleep: "wait 0.5" may have slightly less than 0.5 s left, and 0.4 leaves a tenth of
        // a second for a slow machine. Deadlines handed to idle directly must come back exactly.
        double low, high;  // the sleep asked for
    };
    // The sleep is the nearest of the deadlines: with a limit of 2 s and a script wait of 0.5 s it
    // is at most 0.5. It is 0 when the next step depends on turns or polls and not on time, as
    // with keys still to type or a command counted in polls, because sleeping would only hold it
    // up.
    const Case cases[] = {
        {"nothing to wait for but input", "wait 100\n", inf, inf, 99, 100},
        {"the wait's own time limit", "wait 100\n", 0.3, inf, 0.3, 0.3},
        {"the script's wait ends first", "wait 0.5\nkey A\n", 2, inf, 0.4, 0.5},
        {"a key already waiting", "key A\n", inf, inf, 0, 0},
        {"a pointer moved: the next mouse read", "move 10 10\nwait 100\n", inf, 0.05, 0.05,
         0.05},
        {"a click: the next mouse read", "click 10 10\n", inf, 0.08, 0.08, 0.08},
        {"a click nobody reads: no sleep", "click 10 10\n", inf, inf, 0, 0},
        {"keys still to type", "type AB\n", inf, inf, 0, 0},
        {"polls counted for after N", "after 5 key A\nwait 100\n", inf, inf, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        SleepRecordingHost h(c.script, out);
        h.idle(false, c.wake_in_s, c.mouse_read_in_s);
        // One turn must sleep exactly once, so the caller gets control back after every sleep and
        // can look at its own conditions again.
        ASSERT_EQ(h.slept.size(), 1u);
        EXPECT_GE(h.slept[0], c.low);
        EXPECT_LE(h.slept[0], c.high);
    }
    // A pointer the program has read since it moved has nothing more to say.
    std::ostringstream out;
    SleepRecordingHost h("move 10 10\nwait 100\n", out);
    // This turn sleeps 0.05 s at most, because the moved pointer is still unread. The read below
    // uses that change up, so the second turn ignores the same 0.05 and sleeps for what remains of
    // the script's 100 seconds.
    h.idle(false, inf, 0.05);
    int b, x, y;
    h.mouse().read(b, x, y);
    h.idle(false, inf, 0.05);
    EXPECT_GT(h.slept.back(), 99);
}

// --- the mouse driver --------------------------------------------------------------------

TEST(HostMouse, ShowAndHideCountLikeTheDriver) {
    struct Case {
        const char* requests;  // R reset, S show, H hide
        bool visible;
    };
    // The driver keeps a counter that starts at -1, shows the pointer at 0 and does not rise above
    // 0. Traced for SHHSSSH: 0, -1, -2, -1, 0, still 0, -1, so the pointer ends up hidden. The cap
    // is why SSH hides after a single H, and SHHS stays hidden because two hides need two shows.
    const Case cases[] = {
        {"", false},     {"S", true},   {"RS", true},       {"SS", true},
        {"SSH", false},  {"SH", false}, {"SHS", true},      {"SHHS", false},
        {"SHHSS", true}, {"SR", false}, {"SHHSSSH", false},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        auto h = headless("", out);
        for (const char* r = c.requests; *r; ++r) {
            if (*r == 'R') h->mouse().reset();
            if (*r == 'S') h->mouse().show();
            if (*r == 'H') h->mouse().hide();
        }
        EXPECT_EQ(h->mouse().visible(), c.visible) << c.requests;
    }
}

TEST(HostMouse, RangesClampAndAOnePointRangePlacesThePointer) {
    std::ostringstream out;
    auto h = headless("move 639 479\nkey Z\n", out);  // the key keeps the run going
    h->set_mode(12);
    auto& m = h->mouse();
    EXPECT_TRUE(m.installed());
    // The ranges are set before the idle that plays the move, so 639,479 is clamped as it arrives
    // and reads as 628,463.
    m.set_range_x(0, 628);
    m.set_range_y(463, 0);  // either order
    h->idle();
    int b, x, y;
    m.read(b, x, y);
    EXPECT_EQ(x, 628);
    EXPECT_EQ(y, 463);
    // Narrowing an axis to one value pulls the pointer there, and widening it again leaves the
    // pointer where it is. That is how a program places the pointer with range calls alone, so the
    // narrow calls must come before the wide ones.
    m.set_range_x(320, 320);
    m.set_range_y(240, 240);
    m.set_range_x(0, 628);
    m.set_range_y(0, 463);
    m.read(b, x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    m.set_range_x(400, 500);  // a range that leaves the pointer outside takes it along
    m.read(b, x, y);
    EXPECT_EQ(x, 400);
}

TEST(HostMouse, APressIsHeldUntilOneReadSawIt) {
    std::ostringstream out;
    auto h = headless("click 50 60\n", out);
    h->idle();
    // Only a mouse read may use the press up. The clock moves by 0.01 s with each of these twelve
    // polls, so a press that lasted a fixed short time could be over before the program looked at
    // the mouse.
    for (int i = 0; i < 12; ++i) h->read_key();  // 0.12 s of keyboard polls between reads
    int b, x, y;
    h->mouse().read(b, x, y);
    EXPECT_EQ(b, 1);
    h->mouse().read(b, x, y);
    EXPECT_EQ(b, 0);
}

TEST(HostMouse, PointerRowsFollowTheVideoMode) {
    struct Case {
        int mode;
        int logical_y;
        int mode_y;
    };
    // Scripts give rows on a 480-line scale, and a read returns rows of the current mode: y * rows
    // / 480 with the fraction dropped. In mode 9, 479 * 350 / 480 is 349.27 and gives 349, the
    // last row; in mode 4, 12 * 400 / 480 is exactly 10. Columns stay as they are.
    const Case cases[] = {
        {12, 0, 0},  {12, 240, 240}, {12, 479, 479}, {4, 240, 200}, {4, 479, 399},
        {4, 12, 10}, {9, 240, 175},  {9, 479, 349},  {9, 48, 35},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        auto h = headless("move 123 " + std::to_string(c.logical_y) + "\nkey Z\n", out);
        h->set_mode(c.mode);
        h->idle();
        int b, x, y;
        h->mouse().read(b, x, y);
        EXPECT_EQ(x, 123);
        EXPECT_EQ(y, c.mode_y) << "mode " << c.mode << " y " << c.logical_y;
    }
}

TEST(HostMouse, AbsentMouseReadsNothing) {
    std::ostringstream out;
    // The click is due at the very poll that the read below makes. Without a mouse the read must
    // still give zeros, and it has to write them over the -1 values.
    auto h = headless("after 1 click 100 100\n", out, true);
    EXPECT_FALSE(h->mouse().installed());
    h->mouse().show();
    EXPECT_FALSE(h->mouse().visible());
    h->idle();
    int b = -1, x = -1, y = -1;
    h->mouse().read(b, x, y);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// --- the virtual clock -------------------------------------------------------------------

TEST(HostClock, VirtualTimeMovesOnlyWhenPolledOrTold) {
    std::ostringstream out;
    auto h = headless("wait 3\nkey A\n", out);
    auto& c = h->clock();
    // The virtual clock starts at noon, 43200 s. Each keyboard or mouse poll adds 0.01 s and the
    // script's wait adds its 3 s, which leads to 43203.02 in the last check.
    EXPECT_DOUBLE_EQ(c.seconds_since_midnight(), 12 * 3600.0);
    EXPECT_DOUBLE_EQ(c.seconds_since_midnight(), 12 * 3600.0);  // reading it moves nothing
    h->read_key();
    EXPECT_NEAR(c.seconds_since_midnight(), 43200.01, 1e-9);
    int b, x, y;
    h->mouse().read(b, x, y);
    EXPECT_NEAR(c.seconds_since_midnight(), 43200.02, 1e-9);
    h->idle();
    EXPECT_NEAR(c.seconds_since_midnight(), 43203.02, 1e-9);
    EXPECT_EQ(c.date_text(), "05-17-1995");
}

TEST(HostClock, DateDefaultsToTodayOnTheMachine) {
    // No fixed date is set here, so the host takes the machine's date. Only its form can be
    // checked, two digits, two digits and four digits, since the value changes from day to day.
    HostSettings s;
    std::ostringstream out;
    auto h = platform::make_host(s, out);
    EXPECT_TRUE(std::regex_match(h->clock().date_text(), std::regex(R"(\d\d-\d\d-\d{4})")))
        << h->clock().date_text();
}

// --- the text screen ---------------------------------------------------------------------

TEST(HostText, TranscriptKeepsColoursAndThePlainStreamHasNoEscapes) {
    std::ostringstream out;
    auto h = headless("", out);
    auto& t = h->text();
    t.clear();
    t.set_colour(15);
    t.write_line("TOPOVU V 0.92 COMMAND LINE OPTIONS");
    t.bell();
    t.set_colour(7);
    t.write("     - e.g. ");
    t.write_line("TOPOVU -M-");
    t.write_line("");
    t.bell();
    // Each write and write_line makes one entry, the empty line included, which gives four.
    // Clearing, colours and bells make none: the colour is kept with the text it applied to, and
    // bells are only counted.
    ASSERT_EQ(t.transcript().size(), 4u);
    EXPECT_EQ(t.transcript()[0].text, "TOPOVU V 0.92 COMMAND LINE OPTIONS");
    EXPECT_EQ(t.transcript()[0].colour, 15);
    EXPECT_TRUE(t.transcript()[0].line_end);
    EXPECT_EQ(t.transcript()[1].colour, 7);
    EXPECT_FALSE(t.transcript()[1].line_end);
    EXPECT_TRUE(t.transcript()[2].line_end);
    EXPECT_EQ(t.bells(), 2);
    // The plain stream gets text and line ends only. The write without a line end and the line
    // after it join into one row, and the empty write_line adds the last newline.
    EXPECT_EQ(out.str(), "TOPOVU V 0.92 COMMAND LINE OPTIONS\n     - e.g. TOPOVU -M-\n\n");
}

TEST(HostText, WaitKeyTakesAScriptKeyOrRunsOutItsTime) {
    std::ostringstream out;
    auto h = headless("key X\n", out);
    double t0 = h->clock().seconds_since_midnight();
    // wait_key plays the script itself, since no idle came before it. X is there at once, so
    // hardly any of the 50 seconds pass.
    EXPECT_TRUE(h->text().wait_key(50));
    EXPECT_LT(h->clock().seconds_since_midnight() - t0, 1.0);
    EXPECT_EQ(h->read_key(), "");  // the key was used by the wait
    t0 = h->clock().seconds_since_midnight();
    // This wait has a time limit, so the used-up script does not throw EndOfRun here. Virtual time
    // has to move instead until the limit is reached, with less than a second of overshoot
    // allowed.
    EXPECT_FALSE(h->text().wait_key(50));  // the script is used up: the 50 seconds pass
    double waited = h->clock().seconds_since_midnight() - t0;
    EXPECT_GE(waited, 50.0);
    EXPECT_LT(waited, 51.0);
}

// --- the terminal ----------------------------------------------------------------------

// A terminal session for the raw key wait: a pseudo-terminal whose slave is the controlling
// terminal of a small shell (a session leader) that starts a job in a process group of its
// own, in the foreground or the background, and reports every stop and the end of the job (as
// waitpid gives it) through a pipe, the job's pid first. This test process keeps the slave
// open to look at its modes.
class PtySession {
public:
    // Any step that fails before the fork returns early and leaves job_ at -1, so up() is false
    // and the tests skip. The same holds when the shell cannot open the terminal: it exits, the
    // report pipe closes and the read of the pid at the end fails.
    PtySession(bool foreground, void (*job)(int ready_fd)) {
        // O_NOCTTY, here and for the slave below, keeps the test process from taking the
        // pseudo-terminal as its own controlling terminal; that role belongs to the shell.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (!name) return;
        std::string slave_name = name;
        slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
        int ready[2], report[2];
        if (slave_ < 0 || pipe(ready) != 0 || pipe(report) != 0) return;
        shell_ = fork();
        if (shell_ == 0) {
            close(ready[0]);
            close(report[0]);
            // A new session starts without a controlling terminal, and on Linux the first terminal
            // its leader opens becomes one. So setsid has to come before the open, and that open
            // leaves out O_NOCTTY.
            setsid();
            int tty = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
            if (tty < 0) _exit(120);
            dup2(tty, STDIN_FILENO);
            // A process outside the foreground group that calls tcsetpgrp is stopped by SIGTTOU
            // unless it ignores the signal. The job inherits this setting and needs it for its own
            // tcsetpgrp, then goes back to the default so that it meets terminal rules as a normal
            // program would.
            std::signal(SIGTTOU, SIG_IGN);  // as shells do, to hand the terminal on
            pid_t pid = fork();
            if (pid == 0) {
                // The job and the shell both set the process group and the foreground. Whichever
                // runs first after the fork, the group is in place before either goes on to depend
                // on it.
                setpgid(0, 0);
                if (foreground) tcsetpgrp(STDIN_FILENO, getpgrp());
                std::signal(SIGTTOU, SIG_DFL);
                close(report[1]);
                // SIGQUIT ends a process with a core dump by default; a limit of 0 keeps the tests
                // from leaving core files behind.
                rlimit no_core{0, 0};
                setrlimit(RLIMIT_CORE, &no_core);
                job(ready[1]);
                _exit(0);
            }
            setpgid(pid, pid);
            if (foreground) tcsetpgrp(STDIN_FILENO, pid);
            // Once the shell and the test process have closed their copies, the job holds the only
            // write end. If the job dies before it is ready, job_ready() sees the end of the pipe
            // at once and does not sit out its five seconds.
            close(ready[1]);
            (void)!write(report[1], &pid, sizeof pid);
            for (;;) {
                int st = 0;
                // WUNTRACED makes waitpid return for stops as well as for the end. Continues are
                // not asked for, so a test that sends SIGCONT has to watch the terminal itself
                // through becomes_canonical().
                if (waitpid(pid, &st, WUNTRACED) < 0) break;
                (void)!write(report[1], &st, sizeof st);
                if (WIFEXITED(st) || WIFSIGNALED(st)) break;
            }
            // _exit leaves out the exit handlers and buffered output copied from the test process
            // by the fork, which would otherwise run or be printed a second time.
            _exit(0);
        }
        close(ready[1]);
        close(report[1]);
        ready_ = ready[0];
        report_ = report[0];
        int pid = 0;
        if (read_within(report_, &pid, sizeof pid, 5000)) job_ = pid;
    }
    ~PtySession() {
        // SIGKILL also ends a job that is stopped. The job is the shell's child and not this
        // process's, so only the shell can be waited for here.
        if (job_ > 0) kill(job_, SIGKILL);
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        for (int fd : {master_, slave_, ready_, report_})
            if (fd >= 0) close(fd);
    }
    bool up() const { return job_ > 0; }
    pid_t job() const { return job_; }
    // Canonical, line-by-line input is the terminal's ordinary mode; the raw key wait turns it
    // off. The slave descriptor held by this process shows the mode even after the job has ended.
    // A failed query also gives false.
    bool canonical() const {
        termios t{};
        return tcgetattr(slave_, &t) == 0 && (t.c_lflag & ICANON) != 0;
    }
    bool job_ready() {
        char c;
        return read_within(ready_, &c, 1, 5000);
    }
    // The job's next state as waitpid reports it, or nothing within five seconds.
    std::optional<int> next_state() {
        // Each report stays in the pipe until it is read, so states come out one per call and in
        // the order they happened, even if the test asks late.
        int st = 0;
        if (!read_within(report_, &st, sizeof st, 5000)) return std::nullopt;
        return st;
    }
    // What a shell does with the terminal of a job that stopped: its own mode back.
    void shell_takes_terminal() {
        termios t{};
        tcgetattr(slave_, &t);
        t.c_lflag |= ICANON | ECHO;
        tcsetattr(slave_, TCSANOW, &t);
    }
    // Waits, a while at most, for the terminal to reach a mode.
    bool becomes_canonical(bool want) const {
        // Up to 500 looks 10 ms apart, about five seconds. Polling is needed because the job takes
        // the terminal back some time after the signal and nothing reports that moment.
        for (int i = 0; i < 500; ++i) {
            if (canonical() == want) return true;
            usleep(10000);
        }
        return false;
    }

private:
    static bool read_within(int fd, void* buf, std::size_t n, int ms) {
        pollfd p{fd, POLLIN, 0};
        // poll also wakes up when the writers are gone; read then returns 0 and the result is
        // false. The messages are a few bytes each, which a pipe delivers whole, so one read is
        // enough.
        return poll(&p, 1, ms) > 0 && read(fd, buf, n) == static_cast<ssize_t>(n);
    }
    int master_ = -1, slave_ = -1, ready_ = -1, report_ = -1;
    pid_t shell_ = -1, job_ = -1;
};

// The text screen's key wait, for ever.
void wait_for_keys(int ready_fd) {
    // The ready byte is written only after this object exists, so a test that has seen it can
    // count on the raw mode being set. The loop below does not end, so the destructor does not
    // run: when a signal ends the job, the terminal has to be restored in some other way.
    platform::detail::RawTerminal raw;
    (void)!write(ready_fd, "r", 1);
    for (;;) raw.key_within(0.2);
}

TEST(HostTerminal, AnEndBySignalLeavesTheTerminalAsItWas) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        PtySession pty(true, wait_for_keys);
        if (!pty.up()) GTEST_SKIP() << "no pseudo-terminal";
        ASSERT_TRUE(pty.job_ready());
        EXPECT_FALSE(pty.canonical());
        kill(pty.job(), sig);
        std::optional<int> st = pty.next_state();
        ASSERT_TRUE(st);
        // The run must still die from the signal itself and not turn it into an exit status,
        // because the parent shell tells the two apart. The terminal check that follows reads the
        // mode after the death was reported, so the mode must have been put back before it.
        EXPECT_TRUE(WIFSIGNALED(*st) && WTERMSIG(*st) == sig) << *st;
        EXPECT_TRUE(pty.canonical());
    }
}

TEST(HostTerminal, AStoppedRunGivesTheTerminalBackAndTakesItAgainWhenContinued) {
    PtySession pty(true, wait_for_keys);
    if (!pty.up()) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(pty.job_ready());
    EXPECT_FALSE(pty.canonical());
    // SIGTSTP can be caught, so the run gets to restore the terminal before it stops, and it must
    // then really stop with the same signal for the shell to notice.
    kill(pty.job(), SIGTSTP);
    std::optional<int> st = pty.next_state();
    ASSERT_TRUE(st);
    EXPECT_TRUE(WIFSTOPPED(*st) && WSTOPSIG(*st) == SIGTSTP) << *st;
    EXPECT_TRUE(pty.canonical());
    kill(pty.job(), SIGCONT);
    EXPECT_TRUE(pty.becomes_canonical(false));
    // A stop the run cannot see coming: the shell puts its own mode back, the continue takes
    // the terminal again.
    kill(pty.job(), SIGSTOP);
    st = pty.next_state();
    ASSERT_TRUE(st && WIFSTOPPED(*st));
    pty.shell_takes_terminal();
    // Without this check the wait for raw mode below could succeed on the old mode left by the
    // SIGSTOP and would prove nothing about the continue.
    ASSERT_TRUE(pty.canonical());
    kill(pty.job(), SIGCONT);
    EXPECT_TRUE(pty.becomes_canonical(false));
    kill(pty.job(), SIGTERM);
    // Skips any stop that is still reported until the death by SIGTERM arrives. The loop also ends
    // when next_state() has nothing to give, so it cannot run for ever.
    while ((st = pty.next_state()) && !WIFSIGNALED(*st)) {}
    EXPECT_TRUE(pty.canonical());
}

TEST(HostTerminal, ARunInTheBackgroundLeavesTheTerminalAloneAndWaitsOnTheClock) {
    PtySession pty(false, [](int ready_fd) {
        platform::detail::RawTerminal raw;
        // A background job that changes the terminal's mode or reads from it is stopped by the
        // system. The wait therefore has to run on the clock alone and report no key, which gives
        // exit status 0; a stop would show up as the first state instead.
        bool key = raw.key_within(0.05);
        (void)!write(ready_fd, "r", 1);
        _exit(key ? 1 : 0);
    });
    if (!pty.up()) GTEST_SKIP() << "no pseudo-terminal";
    std::optional<int> st = pty.next_state();
    ASSERT_TRUE(st);
    EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == 0)
        << (WIFSTOPPED(*st) ? "stopped by signal " + std::to_string(WSTOPSIG(*st)) : "")
        << " (state " << *st << ")";
    EXPECT_TRUE(pty.canonical());
}

// --- snapshots ---------------------------------------------------------------------------

int png_height(const std::string& path) {
    // Reads the height straight from the PNG header: 8 signature bytes, 4 of length, 4 of chunk
    // type and 4 of width put it at bytes 20 to 23, highest byte first. Anything shorter than 24
    // bytes or without the "PNG" mark gives -1, which matches no video mode.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return -1;
    // The cast to unsigned char matters: a byte of 0x80 or more in a signed char would be extended
    // with ones and spoil the sum. A height of 350 is stored as 0, 0, 1, 94.
    auto u = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    return (u(20) << 24) | (u(21) << 16) | (u(22) << 8) | u(23);
}

TEST(HostSnapshot, ScriptAndFinishWriteTheScreenOfTheMode) {
    TempDir dir;
    HostSettings s;
    s.input_script_text = "snapshot " + dir.file("now.png") + "\n";
    s.snapshot_path = dir.file("last.png");
    std::ostringstream out;
    auto h = platform::make_host(s, out);
    h->set_mode(9);
    // The script's snapshot is taken within this turn, and the same turn then finds the script
    // used up and ends the run. The file named in the settings is still missing at that point,
    // because only finish() writes it.
    EXPECT_EQ(end_status(*h), 3);
    EXPECT_EQ(png_height(dir.file("now.png")), 350);
    EXPECT_FALSE(fs::exists(dir.file("last.png")));
    h->set_mode(4);
    // Going back to the text screen must not lose the graphics picture: finish() still writes the
    // 400 rows of mode 4, the last graphics mode set.
    h->use_text_screen();
    h->finish();
    EXPECT_EQ(png_height(dir.file("last.png")), 400);
    EXPECT_FALSE(h->close_requested());
}

TEST(HostShell, HeadlessShellRunsWithoutInputAndReportsItsStatus) {
    std::ostringstream out;
    auto h = headless("", out);
    EXPECT_EQ(h->run_shell(), 0);
}

// --- the window ------------------------------------------------------------------------

TEST(HostWindow, ThePictureKeepsFourToThreeInAnyWindow) {
    struct Case {
        int w, h;
        platform::detail::PictureRect r;
    };
    // The larger 4:3 picture that fits is centred. At 1600 x 960 the height decides: 960 * 4 / 3
    // is 1280, and the 320 spare columns leave 160 on the left. At 1280 x 1200 the width decides,
    // with 120 rows above. At 641 the single spare column halves to 0, and an empty window gives
    // an empty picture.
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1600, 960, {160, 0, 1280, 960}},
        {1280, 1200, {0, 120, 1280, 960}},
        {641, 480, {0, 0, 640, 480}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto r = platform::detail::fit_picture(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
    }
}

// An X server for the window tests: the one in DISPLAY, or a private Xvfb started here.
class XServer {
public:
    // Ends in one of three states: no server, with up() false; the user's own display, with up()
    // true and own() false; or a private Xvfb, with both true. Tests that inspect the screen or
    // work with the real pointer or keys ask for own(), so they do not disturb a user's desktop.
    XServer() {
#if defined(__SANITIZE_ADDRESS__)
        // The X client libraries SDL loads and unloads keep allocations that the leak checker
        // reports without a module to suppress them by; the window runs in the plain build.
        return;
#endif
        const char* d = std::getenv("DISPLAY");
        if (d && *d) {
            display_ = d;
            return;
        }
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            std::string fd = std::to_string(fds[1]);
            // With -displayfd the server picks a free display number itself and writes it with a
            // newline to this descriptor when it is ready to take clients. The newline therefore
            // stands for "ready", and no fixed number can clash with another server.
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        // This copy of the write end must go, or the loop below would not see the end of the pipe
        // when Xvfb dies early and would wait out its full five seconds.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 5000) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return;
        display_ = ":" + number.substr(0, number.find('\n'));
        own_ = true;
        // SDL looks for the display in this process's environment, so the number has to be put
        // there. The destructor removes it again, but only if it was set here.
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (own_) unsetenv("DISPLAY");
    }
    bool up() const { return !display_.empty(); }
    bool own() const { return own_; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    bool own_ = false;
};

// Sets environment variables for one test and puts the old values back.
class EnvOverride {
public:
    void set(const char* name, const char* value) {
        // Only the first call for a name saves the old value. Setting the same variable twice, as
        // one test does with TOPOVU_DISPLAY, must not replace the original with the first
        // override.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        for (const auto& [name, old] : saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A display number no X server answers on.
std::string dead_display() {
    for (int n = 77; n < 400; ++n) {
        std::string num = std::to_string(n);
        // A server leaves a socket or a lock file for its number, so a number with neither has
        // none behind it. An empty result means that 77 to 399 are all taken, and the caller
        // skips.
        if (!fs::exists("/tmp/.X11-unix/X" + num) && !fs::exists("/tmp/.X" + num + "-lock"))
            return ":" + num;
    }
    return "";
}

TEST(HostWindow, WithoutAReachableDisplayTheDefaultRunsHeadlessAndAnAskedWindowIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X client libraries SDL loads leave allocations the leak checker reports";
#endif
    const std::string dead = dead_display();
    if (dead.empty()) GTEST_SKIP() << "every display number is taken";
    // SDL's own fallbacks when X cannot be had: they open "windows" nobody can see.
    const char* drivers[] = {nullptr, "offscreen", "dummy"};
    for (const char* driver : drivers) {
        SCOPED_TRACE(driver ? driver : "SDL's choice");
        // Declared inside the loop, so each round puts the old environment back before the next
        // one sets its own driver. A null driver means that SDL_VIDEODRIVER is removed.
        EnvOverride env;
        env.set("DISPLAY", dead.c_str());
        env.set("WAYLAND_DISPLAY", nullptr);
        env.set("SDL_VIDEODRIVER", driver);
        env.set("TOPOVU_DISPLAY", nullptr);
        // The real process environment is used here and not a made-up map, because SDL reads
        // DISPLAY and SDL_VIDEODRIVER from it by itself when the window is tried.
        HostSettings chosen = HostSettings::from_environment(platform::host_environment());
        EXPECT_FALSE(chosen.display_explicit);
        std::ostringstream out;
        std::unique_ptr<platform::Host> h;
        ASSERT_NO_THROW(h = platform::make_host(chosen, out));
        // The headless host: its virtual clock stands at noon, and with nobody at the keys
        // the first wait ends the run instead of waiting for ever.
        EXPECT_DOUBLE_EQ(h->clock().seconds_since_midnight(), 12 * 3600.0);
        EXPECT_EQ(end_status(*h), 3);
        h->finish();

        env.set("TOPOVU_DISPLAY", "window");
        HostSettings asked = HostSettings::from_environment(platform::host_environment());
        EXPECT_TRUE(asked.display_explicit);
        try {
            // The same unreachable display now has to throw: a window that was asked for by name
            // may not quietly turn into a headless run, while the guessed one above may.
            platform::make_host(asked, out);
            ADD_FAILURE() << "a window nobody can see was accepted";
        } catch (const HostSettingError& e) {
            EXPECT_NE(std::string(e.what()).find("TOPOVU_DISPLAY=window"), std::string::npos)
                << e.what();
        }
    }
}

std::unique_ptr<platform::Host> window_or_skip(const std::string& script, std::ostringstream& out) {
    HostSettings s;
    s.display = HostSettings::Display::window;
    s.input_script_text = script;
    s.fixed_date = "05-17-1995";
    try {
        // A null result leaves the skipping to the caller, because GTEST_SKIP returns only from
        // the function it stands in and needs one that returns nothing.
        return platform::make_host(s, out);
    } catch (const HostSettingError&) {
        return nullptr;
    }
}

// The same script gives the same keys, pointer and framebuffer in the window as headless.
std::string run_scenario(platform::Host& h, const std::string& shot) {
    // Notes down all that a program could observe: keys, clicks with their position, the end
    // status and the size of the snapshot. Two hosts can then be compared as plain strings. A
    // missing snapshot counts as size 0.
    std::string seen;
    h.set_mode(9);
    h.surface.fill_box(10, 10, 200, 100, 12);
    for (int turn = 0; turn < 400; ++turn) {
        try {
            h.idle();
        } catch (const platform::EndOfRun& e) {
            seen += "end " + std::to_string(e.status);
            break;
        }
        for (std::string k = h.read_key(); !k.empty(); k = h.read_key())
            seen += (k[0] == '\0' ? "ext" + std::to_string(k[1]) : k) + ",";
        // One mouse read in each turn is part of the scenario: the script does not go past a click
        // until the click was read, so without it the later keys would come late.
        int b, x, y;
        h.mouse().read(b, x, y);
        if (b)
            seen += "click " + std::to_string(b) + " " + std::to_string(x) + " " +
                    std::to_string(y) + ",";
    }
    std::ifstream in(shot, std::ios::binary);
    return seen + " png " +
           std::to_string(std::string((std::istreambuf_iterator<char>(in)), {}).size());
}

TEST(HostWindow, RunsTheScriptLikeHeadless) {
    // The server is declared before the host, so it is destroyed after it and the window still has
    // its display while it closes.
    XServer x;
    if (!x.up()) GTEST_SKIP() << "no X server";
    TempDir dir;
    const std::string script = "key a\nkey UP\nclick 320 240 right\ntype Q\nkey ALT+Q\nsnapshot " +
                               dir.file("shot.png") + "\n";
    std::ostringstream out;
    auto win = window_or_skip(script, out);
    if (!win) GTEST_SKIP() << "no window on " << x.display();
    std::string in_window = run_scenario(*win, dir.file("shot.png"));
    // Both runs write to the same path, so the window's picture must be loaded before the headless
    // run replaces it.
    std::ifstream a(dir.file("shot.png"), std::ios::binary);
    std::string window_png((std::istreambuf_iterator<char>(a)), {});
    win->finish();

    auto head = headless(script, out);
    std::string in_headless = run_scenario(*head, dir.file("shot.png"));
    std::ifstream b(dir.file("shot.png"), std::ios::binary);
    std::string headless_png((std::istreambuf_iterator<char>(b)), {});

    EXPECT_EQ(in_window, in_headless);
    // Equal traces alone could both be wrong, so the expected one is spelled out: UP is scan code
    // 72, the right button is 2, and logical row 240 in mode 9 is 240 * 350 / 480 = 175.
    EXPECT_NE(in_window.find("a,ext72,click 2 320 175,Q,ext16,end 3"), std::string::npos)
        << in_window;
    EXPECT_EQ(png_height(dir.file("shot.png")), 350);
    // Compared as a plain condition so that a difference does not print two whole binary files
    // into the test log.
    EXPECT_TRUE(window_png == headless_png);
}

TEST(HostWindow, ShowsTheFramebufferInPaletteColours) {
    XServer x;
    if (!x.up() || !x.own()) GTEST_SKIP() << "needs a private Xvfb";
    if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "no import";
    std::ostringstream out;
    auto win = window_or_skip("wait 0.3\n", out);
    if (!win) GTEST_SKIP() << "no window";
    win->set_mode(4);
    // The box covers all 640 x 400 pixels of mode 4, so the sampled point lies in colour 4 however
    // the picture is scaled to the window.
    win->surface.fill_box(0, 0, 639, 399, 4);
    try {
        for (int i = 0; i < 100; ++i) win->idle();
    } catch (const platform::EndOfRun&) {}
    TempDir dir;
    // The window sits in the middle of the 1600 x 1200 screen; its middle shows colour 4.
    std::string cmd = "import -display " + x.display() + " -window root -crop 1x1+800+600 " +
                      dir.file("root.txt") + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir.file("root.txt"));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Colour 4 is the palette's dark red, 170,0,0. The search text leaves the bracket open because
    // the pixel may be listed with a further component.
    EXPECT_NE(text.find("(170,0,0"), std::string::npos) << text;
    win->use_text_screen();
    win->finish();
}

TEST(HostWindow, TheSystemPointerFollowsTheDriversCounterFromTheStart) {
    XServer x;
    if (!x.up() || !x.own()) GTEST_SKIP() << "needs a private Xvfb";
    std::ostringstream out;
    auto win = window_or_skip("key Z\n", out);
    if (!win) GTEST_SKIP() << "no window";
    win->set_mode(12);
    // Z is left unread, so it stays waiting and the turn returns without ending the run.
    win->idle();
    auto& m = win->mouse();
    // The driver starts hidden; so must the pointer the window shows.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    m.show();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    m.hide();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    win->finish();
}

TEST(HostWindow, AOnePointRangeLeavesTheDriverAndThePointerOnThePoint) {
    XServer x;
    if (!x.up() || !x.own()) GTEST_SKIP() << "needs a private Xvfb";
    std::ostringstream out;
    // The wait lets the window come up and take the pointer (the program's wait loop turns
    // meanwhile); the key keeps the run going.
    auto win = window_or_skip("wait 0.3\nmove 100 350\nkey Z\n", out);
    if (!win) GTEST_SKIP() << "no window";
    win->set_mode(12);
    auto& m = win->mouse();
    int b, px, py;
    // The window host runs on the real clock, so the loop has to last longer in real time than the
    // script's 0.3 s wait. Once Z is waiting, further turns return at once and take nothing more
    // from the script.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < until) win->idle();
    m.read(b, px, py);
    ASSERT_EQ(px, 100);
    ASSERT_EQ(py, 350);
    // What a centring does: each axis narrowed to its middle, then the whole screen again.
    m.set_range_x(320, 320);
    m.set_range_y(240, 240);
    m.set_range_x(0, 639);
    m.set_range_y(0, 479);
    m.read(b, px, py);
    EXPECT_EQ(px, 320);
    EXPECT_EQ(py, 240);
    for (int i = 0; i < 20; ++i) win->idle();  // late motion events must not undo it
    m.read(b, px, py);
    EXPECT_EQ(px, 320);
    EXPECT_EQ(py, 240);
    // The real pointer went along: the middle of pixel (320, 240) in the 1280 x 960 window.
    int wx = -1, wy = -1;
    // The 1280 x 960 window shows each pixel of mode 12 as a 2 x 2 block. Pixel 320 covers columns
    // 640 and 641 and row 240 covers 480 and 481, so the middle of the block falls on 641,481.
    SDL_GetMouseState(&wx, &wy);
    EXPECT_EQ(wx, 641);
    EXPECT_EQ(wy, 481);
    win->finish();
}

TEST(HostWindow, RealKeysAndTheCloseButtonArriveAsTheSystemsKeys) {
    XServer x;
    if (!x.up() || !x.own()) GTEST_SKIP() << "needs a private Xvfb";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    std::ostringstream out;
    HostSettings s;
    s.display = HostSettings::Display::window;  // no script: a user at the keys
    std::unique_ptr<platform::Host> win;
    try {
        win = platform::make_host(s, out);
    } catch (const HostSettingError&) {
        GTEST_SKIP() << "no window";
    }
    win->set_mode(12);
    // Without input a turn sleeps until an event comes: these turns are bounded instead.
    constexpr double k_turn_s = 0.01;
    // These turns let the window come up and handle its first events before xdotool looks for it
    // by its title. With a user at the keys and no script, a wait without input does not end the
    // run.
    for (int i = 0; i < 20; ++i) win->idle(false, k_turn_s);
    std::string cmd =
        "xdotool search --sync --name '^TOPOVU$' windowfocus --sync key a Up Home "
        "Page_Down Escape Tab BackSpace Return alt+q alt+m 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> keys;
    // The keys were sent while system() was blocking and are collected here turn by turn. The loop
    // stops at ten keys or after 200 turns of 0.01 s, about two seconds.
    for (int i = 0; i < 200 && keys.size() < 10; ++i) {
        win->idle(false, k_turn_s);
        for (std::string k = win->read_key(); !k.empty(); k = win->read_key()) keys.push_back(k);
    }
    // In the order xdotool sent them: Up, Home and Page Down are 72, 71 and 81, ALT+Q is 16 and
    // ALT+M is 50. Pressing ALT alone must give no key of its own, or the list would not match.
    const std::vector<std::string> want = {"a",  ext(72), ext(71), ext(81), "\x1b",
                                           "\t", "\b",    "\r",    ext(16), ext(50)};
    EXPECT_EQ(keys, want);
    EXPECT_FALSE(win->close_requested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;  // what the window manager's close button sends
    SDL_PushEvent(&quit);
    // Closing the window only raises a flag during the turn. The idle call returns normally, and
    // the program decides what to do about close_requested().
    win->idle(false, k_turn_s);
    EXPECT_TRUE(win->close_requested());
    win->finish();
}

}  // namespace
