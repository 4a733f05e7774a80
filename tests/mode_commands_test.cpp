// The mode file in a run: the load at start-up, the edit items, [N]AME and [S]AVE with its
// scenery order and "cf.fs4", on a headless host driven by an input script. Mode files are made
// with the SC1 writer's mode-file maker and read back with the test's own byte offsets.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "headless_program.h"
#include "mode/mode_commands.h"
#include "mode/mode_file.h"
#include "mode_file.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using state::entry::off;
using state::entry::on;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

// Entry numbers in the mode menu, the same numbering that line() takes for the labels. Ground and
// air are separate entries, and the tests expect one on and the other off.
constexpr int k_pause = 5, k_slew = 6, k_ground = 13, k_air = 14;

// Builds a little-endian number of up to four bytes from the highest byte down: FE FF at offset 21
// gives 0xFF, then 0xFFFE = 65534. The bytes go through unsigned char because a signed char of FF
// would extend to all ones and spoil the bits already gathered.
std::uint32_t le(const std::string& b, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return v;
}

// Copies by iterator range, so the zero bytes inside a mode file do not end the string.
std::string mode_file(const sc1::ModeFile& m) {
    const sc1::Bytes b = sc1::write_mode_file(m);
    return {b.begin(), b.end()};
}

// A situation that differs from the program's start values in each field the load test checks, so
// a field that is not loaded shows up. The half and quarter in the position are exact in a float
// as well as in a double.
sc1::ModeFile airborne() {
    sc1::ModeFile m;
    m.position = {17000.5, 15500.25};
    m.altitude_ft = 4500;
    m.heading_deg = 90;
    m.throttle_pct = 75;
    m.pause = true;
    m.slew = false;
    m.ground = false;
    m.aircraft = "SIMB";
    m.description = "FROM THE SIMULATOR";
    return m;
}

// Writes beyond a size fail as on a full disk while an object of this lives.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so an object of this should live only around the call
    // under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // SIGXFSZ ends the process by default. Ignored, it lets the write fail with an error that
        // the program can handle, so this has to come before the limit is lowered.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // The limit goes back first, so the signal is still ignored while the small limit is in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    // A copy would put the old limit back a second time, at the end of its own life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

// Each test calls start() before anything that uses p or host, then calls a mode command directly
// and looks at the record, the menus and the files in tmp. The directory outlives a restart, so a
// second start() finds what the first run wrote. p is declared after host and is therefore
// destroyed before it.
class ModeCommandTest : public ::testing::Test {
protected:
    state::Program& start(const std::string& script, const std::string& mode_name = "") {
        // The old program goes before the host it was built on is handed over for the next one.
        p.reset();
        p = test::headless_program(host, tmp.str(), script, terminal);
        // The load takes its file name from the settings, so the name must be in place first. An
        // empty name makes it look for TOPOVU.MOD.
        p->settings.mode_file_name = mode_name;
        mode::load_mode_file(*p);
        output::world_window(*p);
        return *p;
    }
    // Needs a started program, as the scan fills the catalogue of p. The files are written first
    // because the scan finds only what is in the directory by then.
    void sceneries(const std::vector<std::string>& names) {
        for (const auto& n : names)
            write_bytes(tmp.path() / (n + ".SC1"), test::sc1_header(0, 0, 100, n + " FIELD", 100));
        scenery::catalogue_scan(*p);
    }
    std::string file(const std::string& name) const { return read_bytes(tmp.path() / name); }
    // The count begins at zero with each start(), which the table of edit items relies on.
    int bells() const { return host->text().bells(); }
    const std::string& line(int e) const {
        return p->menus.labels[state::menu::mode][static_cast<std::size_t>(e)];
    }

    TempDir tmp;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

// The file is in place before start(), since the load happens there.
TEST_F(ModeCommandTest, LoadSetsTheRecordTheMenuAndTheView) {
    write_bytes(tmp.path() / "TOPOVU.MOD", mode_file(airborne()));
    auto& prog = start("");
    EXPECT_EQ(prog.settings.mode_file_name, "TOPOVU.MOD");
    EXPECT_DOUBLE_EQ(prog.view.centre_east, 17000.5);
    EXPECT_DOUBLE_EQ(prog.view.centre_north, 15500.25);
    // The view holds the position twice: the centre, which the user can move, and the saved place
    // of the aircraft. A load sets both to the same point.
    EXPECT_FLOAT_EQ(prog.view.saved_east, 17000.5f);
    EXPECT_FLOAT_EQ(prog.view.saved_north, 15500.25f);
    EXPECT_EQ(prog.mode.altitude, 4500);
    EXPECT_NEAR(prog.mode.heading, 90, 0.01);
    EXPECT_EQ(prog.mode.throttle, 75);
    EXPECT_EQ(prog.mode.aircraft, "SIMB    ");
    // Texts keep the full width of their fields: 18 characters and 12 spaces make 30, and the
    // aircraft is filled up to 8.
    EXPECT_EQ(prog.mode.description, "FROM THE SIMULATOR" + std::string(12, ' '));
    EXPECT_EQ(prog.menus.state(state::menu::mode, k_pause), on);
    EXPECT_EQ(prog.menus.state(state::menu::mode, k_slew), off);
    EXPECT_EQ(prog.menus.state(state::menu::mode, k_ground), off);
    EXPECT_EQ(prog.menus.state(state::menu::mode, k_air), on);
    EXPECT_EQ(line(8), "TOPOVU.MOD");
    EXPECT_EQ(line(9), "SIMB    ");
    EXPECT_EQ(line(10), "4500 FT");
    EXPECT_EQ(line(12), "75%");
    // The heading is a single in its shortest form: 16384 x 0.0054932982.
    EXPECT_EQ(line(11), "90.0022\xF8");
}

// A name without an extension gets ".MOD" even when no such file exists. The saved position stays
// at 0 while the centre has its own start value, so the two agree only after a load or a save.
TEST_F(ModeCommandTest, WithoutAFileTheRecordKeepsItsStartValues) {
    auto& prog = start("", "LOWE");
    EXPECT_EQ(prog.settings.mode_file_name, "LOWE.MOD");
    EXPECT_EQ(prog.view.saved_east, 0);
    EXPECT_EQ(prog.view.saved_north, 0);
    EXPECT_DOUBLE_EQ(prog.view.centre_east, 16384);
    EXPECT_EQ(prog.mode.aircraft, "");
    for (int e : {k_pause, k_slew, k_ground})
        EXPECT_EQ(prog.menus.state(state::menu::mode, e), on) << e;
    EXPECT_EQ(prog.menus.state(state::menu::mode, k_air), off);
    // The label changes only with a file that was loaded, although the setting already has the
    // full name.
    EXPECT_EQ(line(8), "MODE");
}

// The correction subtracts the variation of the zone that holds the position: east 17000.5 lies
// between 16000 and 18000, so 358 - (-3) = 361. The result is not brought back below 360. A save
// goes the other way and adds the variation.
TEST_F(ModeCommandTest, HeadingIsCorrectedOnceByTheVariation) {
    sc1::ModeFile m = airborne();
    m.heading_deg = 358;
    write_bytes(tmp.path() / "TOPOVU.MOD", mode_file(m));
    auto& prog = start("");
    prog.map.variations = {{16000, 18000, -3}};
    mode::correct_heading(prog);
    EXPECT_NEAR(prog.mode.heading, 361, 0.01);
    // A zone without a number is no correction at all.
    prog.map.variations = {{16000, 18000, std::nanf("")}};
    // Subtracting a NaN would make the heading NaN, and the comparison below would then fail.
    mode::correct_heading(prog);
    EXPECT_NEAR(prog.mode.heading, 361, 0.01);
}

// The start values have ground and slew on and no file exists, so this save takes the ground
// branch and fills in the default image. The script holds one key for each save.
TEST_F(ModeCommandTest, SaveWithoutAFileStartsFromTheDefaultImage) {
    auto& prog = start("key X\n");
    // Half a unit to either side of 16384 gives the position bytes checked below: 0.5 x 256 = 128
    // is 80 00 00 with the low byte first, and -128 is 80 FF FF.
    prog.view.centre_east = 16384.5;
    prog.view.centre_north = 16383.5;
    // Just under a full circle: 359.999 x 182.04 = 65534.2, written as 65534. A heading of exactly
    // 360 is written as 0 instead.
    prog.mode.heading = 359.999f;
    prog.mode.altitude = 2000;  // on the ground both go to 0
    prog.mode.throttle = 40;
    prog.menus.state(state::menu::mode, k_pause) = off;
    mode::save_mode_file(prog);

    const std::string b = file("TOPOVU.MOD");
    // The last field is the aircraft, eight bytes from offset 518, which makes 526.
    ASSERT_EQ(b.size(), 526u);
    const auto& img = ::mode::default_image();
    const std::string image(img.begin(), img.end());
    // The simulator's bytes are those of the image, the fields are the save's.
    auto same = [&](std::size_t from, std::size_t to) {
        EXPECT_EQ(b.substr(from, to - from), image.substr(from, to - from));
    };
    same(0, 6);
    same(17, 21);
    same(53, 191);
    same(201, 406);
    same(448, 478);
    same(480, 512);
    same(513, 518);
    EXPECT_EQ(b.substr(6, 3), std::string("\x80\x00\x00", 3));
    EXPECT_EQ(b.substr(14, 3), std::string("\x80\xFF\xFF", 3));
    EXPECT_EQ(le(b, 9, 4), 0u);
    EXPECT_EQ(le(b, 21, 2), 65534u);
    EXPECT_EQ(b.substr(23, 30), "TOPOVU-CREATED MOD FILE       ");
    // Byte 191 holds pause, switched off above, and byte 200 holds slew, still on from the start
    // values.
    EXPECT_EQ(b[191], 0);
    EXPECT_EQ(b[200], 1);
    EXPECT_EQ(le(b, 478, 2), 0u);
    // The cast is needed where char is signed, as 255 would otherwise compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(b[512]), 255);
    EXPECT_EQ(b.substr(518), "SIM1    ");  // no aircraft chosen: the image's stays

    // The zeros of a ground save go into the record too, not only into the file.
    EXPECT_EQ(prog.mode.altitude, 0);
    EXPECT_EQ(prog.mode.throttle, 0);
    // After a save the aircraft's place is the view centre, the display entry for it is on and a
    // redraw is asked for.
    EXPECT_FLOAT_EQ(prog.view.saved_east, 16384.5f);
    EXPECT_EQ(prog.menus.state(state::menu::display, 3), on);
    EXPECT_TRUE(prog.view.redraw);
    EXPECT_EQ(file("cf.fs4"), "TOPOVU  \n");
}

// The file loaded here is in the air, so the save has to leave the bytes alone that a ground save
// overwrites.
TEST_F(ModeCommandTest, SaveInTheAirKeepsTheGroundBytesAndWritesWhatIsHeld) {
    std::string original = mode_file(airborne());
    // Puts recognisable non-zero values into the ground bytes and next to the position fields:
    // offset 406 gets 0x5A and 512 gets 0x5B. A save that cleared or shifted them would show.
    for (std::size_t i : {406u, 410u, 417u, 430u, 440u, 447u, 512u, 5u, 13u})
        original[i] = static_cast<char>(0x5A + i % 7);
    write_bytes(tmp.path() / "TOPOVU.MOD", original);
    auto& prog = start("key X\n");
    prog.mode.altitude = 845;
    prog.mode.throttle = 50;
    // A full circle is written as 0. Multiplied out as it stands it would give 65534, the value of
    // 359.999.
    prog.mode.heading = 360;
    prog.mode.aircraft = "SIMB    ";
    mode::save_mode_file(prog);
    const std::string b = file("TOPOVU.MOD");
    ASSERT_EQ(b.size(), original.size());
    EXPECT_EQ(b.substr(406, 12), original.substr(406, 12));
    EXPECT_EQ(b.substr(430, 18), original.substr(430, 18));
    EXPECT_EQ(b[512], original[512]);
    EXPECT_EQ(b[5], original[5]);
    EXPECT_EQ(b[13], original[13]);
    // 845 / 0.0128 - 65537 = 478.6, rounded to 479. The throttle of 50 % is 8191.5, which goes to
    // 8192.
    EXPECT_EQ(le(b, 9, 4), 479u);
    EXPECT_EQ(le(b, 478, 2), 8192u);
    EXPECT_EQ(le(b, 21, 2), 0u);
    EXPECT_EQ(prog.mode.altitude, 845);
}

// The start centre, east 16384, lies in the zone, so the file gets 1 + (-3) = -2, turned into 358.
// The record must keep 1, or each further save would add the variation again.
TEST_F(ModeCommandTest, VariationIsAddedForTheFileAndTheHeadingShownStays) {
    auto& prog = start("key X\nkey X\n");
    prog.map.variations = {{16000, 17000, -3}};
    prog.mode.heading = 1;
    mode::save_mode_file(prog);
    EXPECT_EQ(le(file("TOPOVU.MOD"), 21, 2), 65170u);  // 358 x 182.04
    EXPECT_FLOAT_EQ(prog.mode.heading, 1);

    prog.menus.state(state::menu::scenery, 8) = off;  // [U]SE CANT off: no variation
    mode::save_mode_file(prog);
    EXPECT_EQ(le(file("TOPOVU.MOD"), 21, 2), 182u);
}

// A typed name loses its extension and any drive or directory and gets a lower-case ".mod". The
// upper-case TOPOVU.MOD marks the cases where no base was left and the name stayed as it was.
TEST_F(ModeCommandTest, NameIsCutToABaseInTheSceneryDirectory) {
    struct Case {
        const char* typed;
        const char* name;
    };
    const Case cases[] = {
        {"LOWE.CUS", "LOWE.mod"}, {"UP\\EVIL", "EVIL.mod"},   {"C:X", "X.mod"},
        {"A/B\\C", "C.mod"},      {"..\\EVIL", "TOPOVU.MOD"}, {"X\\", "TOPOVU.MOD"},
        {".MOD", "TOPOVU.MOD"},   {"", "TOPOVU.MOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // For an empty entry the script has no type line at all, only ENTER.
        const std::string typed = *c.typed ? std::string("type ") + c.typed + "\n" : "";
        auto& prog = start(typed + "key ENTER\nkey X\n");
        mode::name_input(prog);
        EXPECT_EQ(prog.settings.mode_file_name, c.name);
    }
}

TEST_F(ModeCommandTest, ANewNameIsSavedWithItsDescriptionAndInCfFs4) {
    // The text input takes eight characters: LOWE.CUSTOM arrives as LOWE.CUS.
    write_bytes(tmp.path() / "CF.FS4", "OLDNAME \nthe simulator's own lines\r\n");
    auto& prog = start("type LOWE.CUSTOM\nkey ENTER\nkey X\nkey X\n");
    mode::name_input(prog);
    ASSERT_EQ(prog.settings.mode_file_name, "LOWE.mod");
    mode::save_mode_file(prog);
    EXPECT_EQ(file("LOWE.mod").substr(23, 30), "LOWE- TOPOVU" + std::string(18, ' '));
    // The new name is in force before the save, so nothing is written under the old one.
    EXPECT_FALSE(fs::exists(tmp.path() / "TOPOVU.MOD"));
    // The existing file keeps its host name; only its first 9 bytes change.
    EXPECT_EQ(file("CF.FS4"), "LOWE    \nthe simulator's own lines\r\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "cf.fs4"));
}

// Numbers in the catalogue start at 1, so active = 1 is ALPHA, the first.
TEST_F(ModeCommandTest, SaveTouchesNoSceneryWhenTheCurrentOneIsFirst) {
    auto& prog = start("key X\n");
    sceneries({"ALPHA", "BETA"});
    prog.catalogue.active = 1;
    // Times are compared as well as contents, since rewriting a file with the same bytes would
    // leave no other trace.
    const auto stamp = [&](const char* n) { return fs::last_write_time(tmp.path() / n); };
    const auto a = stamp("ALPHA.SC1"), b = stamp("BETA.SC1");
    const std::string alpha = file("ALPHA.SC1"), beta = file("BETA.SC1");
    mode::save_mode_file(prog);
    EXPECT_EQ(stamp("ALPHA.SC1"), a);
    EXPECT_EQ(stamp("BETA.SC1"), b);

    // Another current scenery: both files keep their names and contents.
    auto& again = start("key X\n");
    // Writes the same bytes as before, so the contents read in the first run still serve for
    // comparison.
    sceneries({"ALPHA", "BETA"});
    again.catalogue.active = 2;
    mode::save_mode_file(again);
    EXPECT_EQ(file("ALPHA.SC1"), alpha);
    EXPECT_EQ(file("BETA.SC1"), beta);
    EXPECT_FALSE(fs::exists(tmp.path() / "topovu.tmp"));
}

// The two files are written one after the other, mode file first, and the two limits make either
// one fail. Both starts read the same directory, so the second run loads the old mode file again.
TEST_F(ModeCommandTest, AFullDiskLeavesTheOldFilesAndSaysSo) {
    const std::string old_mode = mode_file(airborne());
    write_bytes(tmp.path() / "TOPOVU.MOD", old_mode);
    // Longer than the second limit of 1000 bytes, while a mode file of 526 bytes stays below it.
    const std::string old_cf(2000, 'c');
    write_bytes(tmp.path() / "cf.fs4", old_cf);
    {
        auto& prog = start("key X\n");
        prog.view.centre_east = 18000;
        const int before = bells();
        {
            // The inner block ends the limit before the checks, which may write output of their
            // own.
            const FileSizeLimit limit(300);  // not even the mode file fits
            mode::save_mode_file(prog);
        }
        EXPECT_EQ(bells(), before + 1);
        EXPECT_EQ(file("TOPOVU.MOD"), old_mode);
        EXPECT_EQ(file("cf.fs4"), old_cf);
        EXPECT_FLOAT_EQ(prog.view.saved_east, 17000.5f)
            << "the aircraft stays where the file has it";
    }
    {
        auto& prog = start("key X\n");
        prog.view.centre_east = 18000;
        const int before = bells();
        {
            const FileSizeLimit limit(1000);  // the mode file fits, "cf.fs4" does not
            mode::save_mode_file(prog);
        }
        EXPECT_EQ(bells(), before + 1);
        // A failure at "cf.fs4" does not take back the mode file already written.
        EXPECT_NE(file("TOPOVU.MOD"), old_mode);
        EXPECT_EQ(file("cf.fs4"), old_cf);
    }
    // A search from position 0 only is a test for the prefix.
    for (const auto& e : fs::directory_iterator(tmp.path()))
        EXPECT_NE(e.path().filename().string().rfind("topovu-", 0), 0u)
            << "a temporary was left: " << e.path();
}

// Each case starts afresh with all three values at 0, so a refused or cancelled entry reads 0 and
// a change to the wrong field shows.
TEST_F(ModeCommandTest, EditItemsTakeValuesInTheirRangesOnly) {
    struct Case {
        std::string script;
        void (*item)(state::Program&);
        std::int32_t altitude;
        float heading;
        std::int16_t throttle;
        int bells;
    };
    // Altitude and heading take a Y or N after ENTER, the throttle does not. 99999 and 101 are
    // refused without a bell, 361 with one, and the next typed value is then taken. 98765.6 is
    // rounded to 98766.
    const Case cases[] = {
        {"type 1500\nkey ENTER\nkey Y\n", mode::altitude_input, 1500, 0, 0, 0},
        {"type 99999\nkey ENTER\nkey Y\ntype 98765.6\nkey ENTER\nkey Y\n", mode::altitude_input,
         98766, 0, 0, 0},
        {"type 1500\nkey ENTER\nkey N\n", mode::altitude_input, 0, 0, 0, 0},
        {"type 361\nkey ENTER\nkey Y\ntype 360\nkey ENTER\nkey Y\n", mode::heading_input, 0, 360, 0,
         1},
        {"type 12.25\nkey ENTER\nkey Y\n", mode::heading_input, 0, 12.25f, 0, 0},
        {"type 101\nkey ENTER\ntype 100\nkey ENTER\n", mode::throttle_input, 0, 0, 100, 0},
        {"type 42\nkey ESC\n", mode::throttle_input, 0, 0, 0, 0},
        // Taken, but held within what the fields mean: no throttle above 100 %.
        {"type 100.6\nkey ENTER\n", mode::throttle_input, 0, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto& prog = start(c.script);
        c.item(prog);
        EXPECT_EQ(prog.mode.altitude, c.altitude);
        EXPECT_FLOAT_EQ(prog.mode.heading, c.heading);
        EXPECT_EQ(prog.mode.throttle, c.throttle);
        EXPECT_EQ(bells(), c.bells);
    }
}

}  // namespace
