// Scenario tests of the start of a run on a headless host: the intro screen pixel for pixel,
// the scan report, the options reaching the intro lines, the video mode fallback, the intro
// wait and the early ends.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test::FakeHost;
using test::sc1_header;
using test::TempDir;
using test::write_bytes;

// A std::string rather than a bare literal, so that the + chains below have a string operand to
// join the literals to.
const std::string k_crlf = "\r\n";

// What the intro screen must show, line by line, for one run.
struct Intro {
    // The three lines are given without their line breaks, which expected_intro adds. scan_text
    // carries its own, because the scan can write more than one line.
    std::string video_line;  // "VIDEO MODE ..." with the mouse and RAM-drive pieces
    std::string directory_line;
    std::string printer_line;
    std::string scan_text;  // what the start-up scan writes after the greeting
    // The default lets most initialisers stop after scan_text. The fallback test sets it, since
    // the picture has to be drawn in the mode the run ended up with.
    int mode = 12;
};

// The intro drawn on a surface of its own with the same writer and glyphs.
std::vector<std::uint8_t> expected_intro(const Intro& in) {
    // A separate host and program, so that drawing the expected picture leaves the run being
    // checked untouched. app::start is not called here, so the steps below set up by hand what the
    // writer needs.
    FakeHost host("", "/");
    state::Program q(host);
    // The mode is kept twice, by the surface and by the program's screen state, and both have to
    // agree. The glyph table must be filled before the first write_text, which draws from it.
    host.surface.set_mode(in.mode);
    q.screen.mode = static_cast<state::VideoMode>(in.mode);
    output::build_glyph_table(q);
    output::set_text_frame(q);
    platform::Surface& s = host.surface;
    // Puts the pen back to x 20 on its present row. A line break in write_text returns to the x
    // where that call began, so after a text that started in mid-line the next break would
    // otherwise not lead to the left margin.
    auto margin = [&] {
        double x = 0, y = 0;
        s.cursor(x, y);
        s.set_cursor(20, y);
    };
    s.set_cursor(20, 10);
    q.screen.text_colour = 15;
    // Each line break goes 14 rows down. In mode 12, with one unit to a pixel, the two breaks take
    // the pen from row 10 to 38; the directory line follows at 52, the printer line at 66 and the
    // title at 108.
    output::write_text(q, k_crlf + k_crlf);
    output::write_text(q, in.video_line + k_crlf);
    output::write_text(q, in.directory_line + k_crlf);
    output::write_text(q, in.printer_line + k_crlf + k_crlf + k_crlf);
    // The title's start is noted before it is drawn, because the pen is placed relative to it
    // afterwards.
    double tx = 0, ty = 0;
    s.cursor(tx, ty);
    // Scale 4 is the normal size, so the title is drawn three times as large: a glyph 6 units high
    // becomes 18. write_text keeps the caller's scale, so S4 has to restore it before the next
    // text.
    s.draw("S12");
    q.screen.text_colour = 14;
    output::write_text(q, "TOPOVU V 0.92");
    s.draw("S4");
    // The pen goes 12 pixels down from the title's start, whatever the mode's rows are.
    double px = 0, py = 0, wx = 0, wy = 0;
    // The step is made in pixels and converted back, because a unit is not a pixel in every mode.
    // With 350 rows for a logical height of 480, 12 pixels are about 16.5 units, so adding 12 to
    // ty would land too high.
    s.to_pixel(tx, ty, px, py);
    s.to_world(px, py + 12, wx, wy);
    s.set_cursor(wx, wy);
    // Written in colour 14 like everything after it, since the colour set for the title stays in
    // force.
    output::write_text(q, k_crlf + k_crlf + "Now we will have a look at your sceneries ... ");
    output::write_text(q, in.scan_text);
    // scan_text began at the end of the greeting, so its closing line break left the pen below
    // that point and not at the margin.
    margin();
    output::write_text(q, k_crlf + "Fetching the map ...");
    double fx = 0, fy = 0;
    s.cursor(fx, fy);
    // A blank is 4 units wide, so "done" starts 132 units to the right of the dots.
    output::write_text(q, std::string(33, ' ') + "done");
    s.set_cursor(20, fy);
    // The 43 blanks take 172 units, which puts the prompt at x 192. The angle brackets have no
    // glyph and take no room.
    output::write_text(q, k_crlf + k_crlf + k_crlf + std::string(43, ' ') +
                              "<Press any key to continue ... [ESC] to abort>");
    // Returned as a copy, because the surface goes away with the local host.
    return std::vector<std::uint8_t>(s.pixels(), s.pixels() + s.width() * s.height());
}

// A drive C: with the program's files in its root and sceneries in C:\FS.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tmp.path() / "FS");
        write_bytes(tmp.path() / "EUR.MAP", "");
        write_bytes(tmp.path() / "TOPOVU.HLP", "help");
        write_bytes(tmp.path() / "FS" / "ALPHA.SC1", sc1_header(0, 0, 10, "ALPHA TOWN"));
        // This one has radius 0 and is left out of the scan's result: the 172 bytes in 2 files
        // expected below are ALPHA with 72 and GAMMA with 100.
        write_bytes(tmp.path() / "FS" / "BETA.SC1", sc1_header(65536, 0, 0, "NO RADIUS"));
        write_bytes(tmp.path() / "FS" / "GAMMA.SC1", sc1_header(0, 65536, 7, "GAMMA", 100));
    }
    // Runs the start of a run to its end; the exit status.
    int run(const std::string& command_line, const std::string& script,
            std::vector<int> modes = {12, 4, 9}, bool mouse_absent = false,
            std::map<std::string, std::string> env = {}) {
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.input_script_text = script;
        // extra_drives brings its own leading semicolon, so that an empty string leaves a map with
        // C: alone.
        hs.drive_map = "C=" + tmp.str() + extra_drives;
        hs.video_modes = std::move(modes);
        hs.mouse_absent = mouse_absent;
        // The program refers to the host, so it has to go before the assignment below destroys the
        // old one. This matters when a test calls run more than once.
        p.reset();
        host = platform::make_host(hs, terminal);
        host->command_line = command_line;
        host->environment = std::move(env);
        p = std::make_unique<state::Program>(*host);
        // Read directly before the start, so that a test can measure how much clock time the run
        // itself took.
        clock_at_start = host->clock().seconds_since_midnight();
        // A negative status means that app::start came back instead of ending the run. That is
        // recorded as a failure, but the test goes on.
        const int status = test::end_status([&] { app::start(*p); });
        if (status < 0) ADD_FAILURE() << "start returned";
        return status;
    }
    std::vector<std::uint8_t> screen() const {
        const platform::Surface& s = host->surface;
        return std::vector<std::uint8_t>(s.pixels(), s.pixels() + s.width() * s.height());
    }
    // Compares the surface as the run left it with the expected picture. The writer upper-cases
    // its text and skips characters without a glyph, so a difference in case or in a sign such as
    // * does not show here.
    void expect_intro(const Intro& in) {
        const std::vector<std::uint8_t> want = expected_intro(in);
        const std::vector<std::uint8_t> got = screen();
        // Unequal sizes mean different modes. The assertion leaves this function at once, so the
        // loop cannot index past the shorter picture.
        ASSERT_EQ(got.size(), want.size());
        std::size_t differ = 0, first = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && differ++ == 0) first = i;
        // The pixels lie row by row, 640 to a row: index 1300 is x 20, y 2.
        EXPECT_EQ(differ, 0u) << "first differing pixel at x " << first % 640 << ", y "
                              << first / 640;
    }
    const std::vector<platform::TextLine>& transcript() const { return host->text().transcript(); }

    // Members are destroyed in reverse order: the program first, then the host it refers to, then
    // the terminal stream the host was given, and the directory last.
    TempDir tmp;
    std::string extra_drives;
    double clock_at_start = 0;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

TEST_F(StartupTest, IntroScreenScanReportAndEscape) {
    // ESC at the intro wait ends the run and leaves the intro on the surface, which is why it can
    // be compared afterwards.
    EXPECT_EQ(run("SD=\\FS", "key ESC\n"), 0);
    expect_intro({"VIDEO MODE RESOLUTION 640 X 480 ... MOUSE FOUND ... NO RAM-DRIVE",
                  "TOPOVU DIRECTORY C:\\FS\\", "PRINTER OPTIONS: EPSON/IBM HARDCOPY ",
                  " 172 bytes in 2 files ... OK" + k_crlf});
    EXPECT_EQ(p->catalogue.count, 2);
    EXPECT_EQ(p->catalogue.total_bytes, 172);
    EXPECT_EQ(state::mode_number(p->screen.mode), 12);
    EXPECT_EQ(p->settings.mode_file_name, "TOPOVU.MOD");
    ASSERT_FALSE(transcript().empty());
    EXPECT_EQ(transcript().back().text, "So long ...");
    EXPECT_EQ(transcript().back().colour, 7);
    EXPECT_NE(terminal.str().find("So long ..."), std::string::npos);
    EXPECT_EQ(host->text().bells(), 0);
    // Back where the run started, nothing written.
    EXPECT_EQ(host->drives.current_drive(), 'C');
    EXPECT_EQ(host->drives.current_dir('C'), "\\");
    EXPECT_FALSE(fs::exists(tmp.path() / "FS" / "topovu.ini"));
}

TEST_F(StartupTest, OptionsReachTheIntroLines) {
    fs::create_directories(tmp.path() / "RAM");
    write_bytes(tmp.path() / "FS" / "TIRANA.MOD", std::string(526, '\0'));
    // MAP=GB below names this map without its extension, which is in lower case on disk.
    write_bytes(tmp.path() / "GB.map", "");
    struct Case {
        const char* command_line;
        bool mouse_absent;
        Intro intro;
    } cases[] = {
        {"-M- SD=\\FS",
         false,
         {"VIDEO MODE RESOLUTION 640 X 480 ... MOUSE DISABLED ... NO RAM-DRIVE",
          "TOPOVU DIRECTORY C:\\FS\\", "PRINTER OPTIONS: EPSON/IBM HARDCOPY ",
          " 172 bytes in 2 files ... OK" + k_crlf}},
        {"SD=\\FS",
         true,
         {"VIDEO MODE RESOLUTION 640 X 480 ... MOUSE NOT FOUND ... NO RAM-DRIVE",
          "TOPOVU DIRECTORY C:\\FS\\", "PRINTER OPTIONS: EPSON/IBM HARDCOPY ",
          " 172 bytes in 2 files ... OK" + k_crlf}},
        {"al* SD=C:\\FS MOD=TIRANA.MOD +HP +PS +HPGL MAP=GB",
         false,
         {"VIDEO MODE RESOLUTION 640 X 480 ... MOUSE FOUND ... NO RAM-DRIVE",
          "TOPOVU DIRECTORY C:\\FS\\... FILE SELECTION ARGUMENT: AL*... MODE FILE WILL BE: "
          "TIRANA.MOD",
          "PRINTER OPTIONS: HEWLETT PACKARD PCL ... POSTSCRIPT... HPGL",
          " 72 bytes in 1 files ... OK" + k_crlf}},
    };
    // Each case gets a fresh host and program from run, on the same directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command_line);
        EXPECT_EQ(run(c.command_line, "key ESC\n", {12, 4, 9}, c.mouse_absent), 0);
        expect_intro(c.intro);
        // Either cause is enough to switch the mouse off: the host has none, or the command line
        // says -M-.
        const bool mouse =
            !c.mouse_absent && std::string(c.command_line).find("-M-") == std::string::npos;
        EXPECT_EQ(p->input.mouse_switch, mouse);
        // Without a mouse the two commands that need one are only shown.
        for (const auto& [m, label] :
             {std::pair{state::menu::view, "[W]INDOW"}, std::pair{state::menu::scenery, "[A]REA"}})
            for (int e = 0; e < 25; ++e) {
                if (p->menus.label(m, e) == label) {
                    // Checks both directions at once: the entry must be info without a mouse and
                    // must not be info with one.
                    EXPECT_EQ(p->menus.state(m, e) == state::entry::info, !mouse) << label;
                }
            }
    }
}

TEST_F(StartupTest, RamDriveOnTheIntro) {
    fs::create_directories(tmp.path() / "ram");
    extra_drives = ";R=" + (tmp.path() / "ram").string();
    // The lower-case letter must come out as the root of the drive in upper case.
    EXPECT_EQ(run("SD=C:\\FS RD=r", "key ESC\n"), 0);
    EXPECT_EQ(p->settings.ram_drive, "R:\\");
    expect_intro({"VIDEO MODE RESOLUTION 640 X 480 ... MOUSE FOUND ... RAM-DRIVE R:\\",
                  "TOPOVU DIRECTORY C:\\FS\\", "PRINTER OPTIONS: EPSON/IBM HARDCOPY ",
                  " 172 bytes in 2 files ... OK" + k_crlf});
    // A drive that does not exist gives the working directory.
    EXPECT_EQ(run("SD=C:\\FS RD=Q", "key ESC\n"), 0);
    EXPECT_EQ(p->settings.ram_drive, "C:\\");
}

TEST_F(StartupTest, VideoModeFallback) {
    struct Case {
        std::vector<int> offered;
        int mode;
        const char* text;
        float allowance;
    } cases[] = {{{4, 9}, 4, "RESOLUTION 640 X 400", 2}, {{9}, 9, "RESOLUTION 640 X 350", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With 12 not offered the run takes 4, and 9 when that is missing too.
        EXPECT_EQ(run("SD=\\FS", "key ESC\n", c.offered), 0);
        EXPECT_EQ(state::mode_number(p->screen.mode), c.mode);
        EXPECT_EQ(p->screen.resolution_text, c.text);
        // The logical size stays 640 by 480 although the mode has 400 or 350 pixel rows.
        EXPECT_EQ(p->screen.logical_width, 640);
        EXPECT_EQ(p->screen.logical_height, 480);
        EXPECT_EQ(p->errors.illegal_call_allowance, c.allowance);
        EXPECT_EQ(host->surface.mode(), static_cast<int>(c.mode));
        Intro in{std::string("VIDEO MODE ") + c.text + " ... MOUSE FOUND ... NO RAM-DRIVE",
                 "TOPOVU DIRECTORY C:\\FS\\", "PRINTER OPTIONS: EPSON/IBM HARDCOPY ",
                 " 172 bytes in 2 files ... OK" + k_crlf, static_cast<int>(c.mode)};
        expect_intro(in);
    }
}

TEST_F(StartupTest, EmptySceneryDirectoryFallsBackToTheStartupDirectory) {
    fs::create_directories(tmp.path() / "EMPTY");
    write_bytes(tmp.path() / "HOME.SC1", sc1_header(0, 0, 3, "HOME"));
    EXPECT_EQ(run("SD=\\EMPTY", "key ESC\n"), 0);
    EXPECT_EQ(p->catalogue.count, 1);
    EXPECT_EQ(p->settings.scenery_dir, "C:\\");
    EXPECT_EQ(host->text().bells(), 1);
    // The directory line still names C:\EMPTY\, because it is drawn before the scan finds nothing
    // there. The fallback shows in the scan text and in scenery_dir.
    expect_intro({"VIDEO MODE RESOLUTION 640 X 480 ... MOUSE FOUND ... NO RAM-DRIVE",
                  "TOPOVU DIRECTORY C:\\EMPTY\\", "PRINTER OPTIONS: EPSON/IBM HARDCOPY ",
                  "there are none in the path you have indicated" + k_crlf +
                      "checking in the local directory " + " 72 bytes in 1 files ... OK" + k_crlf});
}

TEST_F(StartupTest, SelectionMatchingNothingIsDroppedAfterTheWait) {
    // Without SD= the sceneries are looked for in the start-up directory, so two are put there.
    for (const char* n : {"ALPHA.SC1", "GAMMA.SC1"})
        fs::copy_file(tmp.path() / "FS" / n, tmp.path() / n);
    EXPECT_EQ(run("ZZ*", "key ESC\n"), 0);
    EXPECT_EQ(p->settings.file_selection, "");
    EXPECT_EQ(p->catalogue.count, 2);
    // The start-up directory is a root here; it is not taken for another directory, and with a
    // command line there is no beep.
    EXPECT_EQ(host->text().bells(), 0);
}

TEST_F(StartupTest, HelpPagesWaitFiftySecondsEachWithoutInput) {
    // The script is empty, so each wait runs to its limit: two pages of 50 seconds make the 100
    // expected below.
    EXPECT_EQ(run("/?", ""), 0);
    EXPECT_GE(host->clock().seconds_since_midnight() - clock_at_start, 100.0);
    EXPECT_EQ(host->text().bells(), 0);
    ASSERT_FALSE(transcript().empty());
    EXPECT_EQ(transcript().back().text, "");
    EXPECT_EQ(host->surface.mode(), 0);
    EXPECT_NE(terminal.str().find("TOPOVU V 0.92 ENVIRONMENT OPTIONS"), std::string::npos);
}

TEST_F(StartupTest, MissingHelpFileEndsBeforeAnyGraphics) {
    fs::remove(tmp.path() / "TOPOVU.HLP");
    EXPECT_EQ(run("SD=\\FS", "key ESC\n"), 0);
    ASSERT_GE(transcript().size(), 2u);
    bool shown = false;
    // Searched through the whole transcript, since the message need not be the last line.
    for (const auto& l : transcript()) shown = shown || l.text == "SOME FILES ARE MISSING";
    EXPECT_TRUE(shown);
    EXPECT_EQ(host->surface.mode(), 0);
}

TEST_F(StartupTest, RightClickAtTheIntroStartsInZoom) {
    // The right click ends the intro wait; the main loop then ends through the exit.
    const int status = run("SD=\\FS", "click 300 200 right\nkey ESC\nkey ESC\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::view_mode(*p), state::ViewMode::zoom);
    // The click that ended the intro wait must be used up, so that the main loop does not find it
    // still pending.
    EXPECT_EQ(p->input.right, 0);
    EXPECT_FALSE(fs::exists(tmp.path() / "FS" / "topovu.ini"));
}

TEST_F(StartupTest, AKeyAtTheIntroStartsInPosition) {
    // A key other than ESC goes on into the main loop, in position mode where the right click
    // gives zoom.
    const int status = run("SD=\\FS", "key A\nkey ESC\nkey ESC\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::view_mode(*p), state::ViewMode::position);
}

}  // namespace

namespace {

// A keyboard that fails as a device: the error reaches no operation that handles its own, so
// the run ends on the final error screen (status 1) instead of escaping from the program.
struct FailingKeyboardHost : test::FakeHost {
    using test::FakeHost::FakeHost;
    std::string read_key() override {
        throw platform::RuntimeError(platform::err::device_io, "keyboard gone");
    }
};

// Closing the window at any poll ends the run as [E]XIT does: a key "u" waiting in the keyboard
// does not make it save the settings.
TEST(StartupErrors, ClosingTheWindowEndsTheRunAsExitDoes) {
    test::TempDir tmp;
    test::write_bytes(tmp.path() / "EUR.MAP", "");
    test::write_bytes(tmp.path() / "TOPOVU.HLP", "help");
    test::FakeHost host("C=" + tmp.str(), tmp.str());
    // Set before the start, so the first poll already finds the window closed while the key is
    // still waiting.
    host.close = true;
    host.keys.push_back("u");
    state::Program p(host);
    const int status = test::end_status([&] { app::start(p); });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(tmp.path() / "topovu.ini"));
    ASSERT_FALSE(host.text_.lines.empty());
    EXPECT_EQ(host.text_.lines.back().text,
              "P.S.: You can type <TOPOVU /?> for some command line options.");
}

TEST(StartupErrors, ADeviceErrorAtTheIntroEndsOnTheFinalScreen) {
    test::TempDir tmp;
    test::write_bytes(tmp.path() / "EUR.MAP", "");
    test::write_bytes(tmp.path() / "TOPOVU.HLP", "help");
    FailingKeyboardHost host("C=" + tmp.str(), tmp.str());
    state::Program p(host);
    const int status = test::end_status([&] { app::start(p); });
    EXPECT_EQ(status, 1);
    bool coded = false;
    // The blank at the end belongs to the compared text.
    for (const auto& line : host.text().transcript()) coded |= line.text == "AFFR: 171 ";
    EXPECT_TRUE(coded) << "error 57 shown times 3";
}

}  // namespace
