// The scenery commands on a headless host driven by an input script: what they write into the
// SC1 headers (and nothing else), what they ask, and how they rebuild the catalogue.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "headless_program.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "scenery/catalogue.h"
#include "scenery/scenery_commands.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::sc1_header;
using test::TempDir;
using test::write_bytes;

constexpr int k_km = 19;  // [K]M/NM of the [D]ISPLAY menu

// The header keeps a centre as a signed offset from 16384 in steps of 1/65536 map unit, so a point
// west or south of it is negative. An offset has to stay within 32768 units either way to fit 32
// bits.
std::int32_t raw(double map_units) {
    return static_cast<std::int32_t>(std::lround((map_units - 16384) * 65536));
}

// Takes the highest byte first and shifts. The cast to unsigned char matters: a plain char of 0x80
// or more can be negative, and its sign bits would overwrite the bytes above it.
std::int32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(v);
}
std::int16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) |
                                     static_cast<unsigned char>(b[at + 1]) << 8);
}

// SetUp only writes the two files. A test has to call start() before it uses home(), index_of() or
// bells(), as p and host are null until then.
class SceneryCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME holds the view centre; FAR lies east of it. Both have objects after the header,
        // so a write that strays shows in the bytes beyond it.
        scenery("HOME", 16384, 16384, 100, "HOME FIELD");
        scenery("FAR", 20000, 16384, 50, "FAR AWAY");
    }
    void scenery(const std::string& name, double east, double north, std::int16_t radius,
                 const std::string& desc) {
        std::string b = sc1_header(raw(east), raw(north), radius, desc, 200);
        // The pattern is i * 13 + 5 cut to a byte, 173 at byte 72. It repeats only after 256
        // bytes, so bytes moved by a few places show as well as overwritten ones.
        for (std::size_t i = 72; i < b.size(); ++i) b[i] = static_cast<char>(i * 13 + 5);
        write_bytes(tmp.path() / (name + ".SC1"), b);
    }
    std::string file(const std::string& name) const {
        return read_bytes(tmp.path() / (name + ".SC1"));
    }

    // With mouse false the radius is typed, not clicked. HOME ends up active and loaded, so a
    // loaded of 0 later on is the command's work. A Program reference from an earlier call is dead
    // once this runs again.
    state::Program& start(const std::string& script, bool mouse = true) {
        p.reset();
        p = test::headless_program(host, tmp.str(), script, terminal, !mouse);
        p->input.mouse_switch = mouse;
        output::world_window(*p);
        scenery::catalogue_scan(*p);
        p->catalogue.active = index_of("HOME");
        p->catalogue.loaded = p->catalogue.active;
        return *p;
    }
    // Records count from 1, which leaves 0 free to mean that no such file is catalogued.
    int index_of(const std::string& base) const {
        for (int i = 1; i <= p->catalogue.count; ++i)
            if (scenery::record_file_name(p->catalogue.records[static_cast<std::size_t>(i)]) ==
                base + ".SC1")
                return i;
        return 0;
    }
    const state::CatalogueRecord& home() const {
        return p->catalogue.records[static_cast<std::size_t>(index_of("HOME"))];
    }
    int bells() const { return host->text().bells(); }

    TempDir tmp;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    // Declared last and so destroyed first, ahead of the host and the directory it works with.
    std::unique_ptr<state::Program> p;
};

// Everything but the named bytes is as it was.
void expect_only_changed(const std::string& before, const std::string& after, std::size_t from,
                         std::size_t n) {
    // The loop reads both strings at one index, so the sizes must agree first. A failed ASSERT
    // leaves this helper only; the calling test goes on.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i >= from && i < from + n) continue;
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
}

// One kilometre is 3.90625 map units and the product is rounded, not cut: 2999 km are 11714.8 and
// stored as 11715, 0.5 NM are 3.62 and stored as 4. The blank before 2999 is the form pick_radius
// returns.
TEST_F(SceneryCommandTest, WriteRadiusInTheUnitShown) {
    struct Case {
        bool km;
        const char* value;
        std::int16_t stored;
    };
    // 10 NM are 18.52 km, 72.3 map units; 10 km are 39.06.
    for (const Case& c : {Case{false, "10", 72}, Case{true, "10", 39}, Case{true, " 2999", 11715},
                          Case{false, "0.5", 4}}) {
        SCOPED_TRACE(c.value);
        auto& prog = start("");
        prog.menus.state(state::menu::display, k_km) = c.km ? state::entry::on : state::entry::off;
        // Read again for each case, as the file still carries the radius the case before stored.
        const std::string before = file("HOME");
        scenery::write_radius(prog, c.value);
        const std::string after = file("HOME");
        EXPECT_EQ(le16(after, 34), c.stored);
        expect_only_changed(before, after, 34, 2);
        EXPECT_EQ(home().radius, c.stored);
    }
}

TEST_F(SceneryCommandTest, WriteCentreChangesOnlyTheEightCentreBytes) {
    auto& prog = start("");
    const std::string before = file("HOME");
    scenery::write_centre(prog, 16385.5, 16000);
    const std::string after = file("HOME");
    // East takes bytes 26 to 29 and north bytes 30 to 33. 16385.5 is 1.5 units past 16384, which
    // makes 98304; 16000 is 384 units short of it and so negative.
    EXPECT_EQ(le32(after, 26), 98304);
    EXPECT_EQ(le32(after, 30), -384 * 65536);
    expect_only_changed(before, after, 26, 8);
    EXPECT_FLOAT_EQ(home().east, 16385.5f);
    EXPECT_FLOAT_EQ(home().north, 16000);
}

TEST_F(SceneryCommandTest, AFailingPatchLeavesTheFileAsItWas) {
    // Through a link the write would land in another file; a header shorter than the field
    // would grow.
    const std::string target = file("HOME");
    write_bytes(tmp.path() / "ELSEWHERE.BIN", target);
    fs::remove(tmp.path() / "HOME.SC1");
    fs::create_symlink(tmp.path() / "ELSEWHERE.BIN", tmp.path() / "HOME.SC1");
    // The link is in place before the scan, so HOME is catalogued from the header behind it and
    // the failure comes from the write.
    auto& prog = start("");
    const std::int16_t radius = home().radius;
    EXPECT_THROW(scenery::write_radius(prog, "10"), platform::RuntimeError);
    EXPECT_THROW(scenery::write_centre(prog, 17000, 17000), platform::RuntimeError);
    EXPECT_EQ(read_bytes(tmp.path() / "ELSEWHERE.BIN"), target);
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "HOME.SC1"));
    // A throw has to leave the record alone too, or the catalogue would show a radius that the
    // file does not hold.
    EXPECT_EQ(home().radius, radius);
    EXPECT_FLOAT_EQ(home().east, 16384);

    // 35 bytes end at byte 34, the low half of the radius; writing both halves would make the file
    // one byte longer.
    const std::string short_file = sc1_header(raw(16384), raw(16384), 100, "SHORT").substr(0, 35);
    write_bytes(tmp.path() / "SHORT.SC1", short_file);
    // The file came after the scan, so record 1 is renamed by hand. A name is the file's base
    // padded to eight places, a blank and the description.
    prog.catalogue.records[1].name = "SHORT    SHORT";
    prog.catalogue.active = 1;
    EXPECT_THROW(scenery::write_radius(prog, "10"), platform::RuntimeError);
    EXPECT_EQ(read_bytes(tmp.path() / "SHORT.SC1"), short_file);

    // The command reports it and carries on.
    auto& again = start("type 10\nkey ENTER\nkey Y\nkey X\n", false);
    // start() has scanned again and made HOME active, which is still the link; prog may not be
    // used from here on. The X in the script answers the error message.
    const int bells_before = bells();
    scenery::radius_command(again);
    EXPECT_EQ(bells(), bells_before + 1);
    EXPECT_EQ(read_bytes(tmp.path() / "ELSEWHERE.BIN"), target);
}

// 3000 and 0 are refused, 2999 is taken. Its 11715 is the figure for kilometres, so that is the
// unit in force when a test leaves the menu alone.
TEST_F(SceneryCommandTest, RadiusTypedIsAskedAgainOutsideTheRange) {
    struct Case {
        std::string script;
        std::int16_t stored;  // 100: unchanged
    };
    const Case cases[] = {
        {"type 3000\nkey ENTER\nkey Y\ntype 0\nkey ENTER\nkey Y\ntype 2999\nkey ENTER\nkey Y\n",
         11715},
        {"type 20\nkey ENTER\nkey N\n", 100},  // a refused confirmation is an empty answer
        {"type 20\nkey ESC\n", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Writes HOME again with radius 100; otherwise the 11715 of the first case would stand
        // where the later ones expect no change.
        SetUp();
        auto& prog = start(c.script, false);
        scenery::radius_command(prog);
        EXPECT_EQ(le16(file("HOME"), 34), c.stored);
        EXPECT_TRUE(prog.view.redraw);
    }
}

// The view centre is pixel 320, 240. So x 344 is 24 pixels or 1000 units away, and x 630 is 310
// pixels or about 12917 units.
TEST_F(SceneryCommandTest, RadiusClickedOnTheMap) {
    struct Case {
        std::string script;
        bool km;
        std::int16_t stored;
    };
    // At zoom 1 a pixel is 20000 / 480 map units: 48 pixels east of the centre are 2000 units,
    // 512 km or 276.4579 NM.
    const Case cases[] = {
        {"click 368 240\nkey Y\n", true, 2000},
        {"click 368 240\nkey Y\n", false, 2000},
        {"click 368 240\nkey N\n", true, 100},
        {"click 368 240\nkey ESC\n", true, 100},
        // The header bar is no pick, nor a key other than ESC: the next input counts.
        {"click 368 20\nkey A\nclick 344 240\nkey Y\n", true, 1000},
        // 3306 km is too far: the message comes again and ESC ends it.
        {"click 630 240\nkey Y\nkey ESC\n", true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SetUp();
        auto& prog = start(c.script);
        // The same click must store 2000 in either unit: 276.4579 NM is off by less than a
        // thousandth of a map unit, and rounding restores the whole number.
        prog.menus.state(state::menu::display, k_km) = c.km ? state::entry::on : state::entry::off;
        scenery::radius_command(prog);
        EXPECT_EQ(le16(file("HOME"), 34), c.stored);
    }
}

TEST_F(SceneryCommandTest, PickRadiusReturnsTheValueInTheUnitShown) {
    struct Case {
        bool km;
        const char* value;
    };
    for (const Case& c : {Case{true, " 512"}, Case{false, " 276.4579"}}) {
        // The script holds only the confirmation, as the click is put straight into the input
        // fields.
        auto& prog = start("key Y\n");
        prog.menus.state(state::menu::display, k_km) = c.km ? state::entry::on : state::entry::off;
        // The click that closed the caller's message.
        prog.input.key = "$";
        prog.input.left = 1;
        prog.input.x = 368;
        prog.input.y = 240;
        EXPECT_EQ(scenery::pick_radius(prog), c.value);
    }
}

TEST_F(SceneryCommandTest, CentreNeedsTwoYes) {
    struct Case {
        std::string answers;
        bool written;
    };
    for (const Case& c : {Case{"key Y\nkey Y\n", true}, Case{"key Y\nkey N\n", false},
                          Case{"key N\n", false}, Case{"key ESC\n", false}}) {
        SCOPED_TRACE(c.answers);
        // Read afresh for each case: only the first one moves HOME, and the others compare with
        // the centre it left.
        const std::string before = file("HOME");
        // 24 pixels north-east of the centre: 1000 map units each way.
        auto& prog = start("click 344 216\n" + c.answers);
        scenery::centre_command(prog);
        const std::string after = file("HOME");
        if (c.written) {
            // Screen y grows downward, so y 216 lies north of the centre at 240. The header holds
            // the 1000 units as an offset from 16384, the record as 17384.
            EXPECT_EQ(le32(after, 26), 1000 * 65536);
            EXPECT_EQ(le32(after, 30), 1000 * 65536);
            expect_only_changed(before, after, 26, 8);
            EXPECT_FLOAT_EQ(home().east, 17384);
        } else {
            EXPECT_EQ(after, before);
        }
    }
    // ESC in place of the click ends the command before either question.
    auto& prog = start("key ESC\n");
    const std::string before = file("HOME");
    scenery::centre_command(prog);
    EXPECT_EQ(file("HOME"), before);
}

TEST_F(SceneryCommandTest, DeleteNeedsTwoYesAndRemovesOnlyTheActiveFile) {
    struct Case {
        std::string answers;
        bool deleted;
    };
    for (const Case& c : {Case{"key Y\nkey Y\n", true}, Case{"key Y\nkey N\n", false},
                          Case{"key N\n", false}, Case{"key ESC\nkey Y\n", false}}) {
        SCOPED_TRACE(c.answers);
        SetUp();
        auto& prog = start(c.answers);
        ASSERT_EQ(prog.catalogue.count, 2);
        scenery::delete_command(prog);
        EXPECT_EQ(fs::exists(tmp.path() / "HOME.SC1"), !c.deleted);
        EXPECT_TRUE(fs::exists(tmp.path() / "FAR.SC1"));
        if (c.deleted) {
            EXPECT_EQ(prog.catalogue.count, 1);
            EXPECT_EQ(prog.catalogue.records[1].name.substr(0, 3), "FAR");
            // loaded held HOME's number. The records have moved up, so a number kept from before
            // could name another scenery.
            EXPECT_EQ(prog.catalogue.loaded, 0);
        } else {
            EXPECT_EQ(prog.catalogue.count, 2);
        }
    }
}

TEST_F(SceneryCommandTest, DeleteThatFailsKeepsTheCatalogue) {
    auto& prog = start("key Y\nkey Y\nkey X\n");
    // The file went behind the program's back: the remove fails.
    fs::remove(tmp.path() / "HOME.SC1");
    // The file is removed only after start(), so the catalogue still lists HOME and the command
    // gets as far as the remove.
    const int before = bells();
    scenery::delete_command(prog);
    EXPECT_EQ(bells(), before + 1);
    EXPECT_EQ(prog.catalogue.count, 2);
    EXPECT_EQ(index_of("HOME"), prog.catalogue.active);
    EXPECT_TRUE(fs::exists(tmp.path() / "FAR.SC1"));
}

TEST_F(SceneryCommandTest, CommandsOnTheActiveSceneryDoNothingWithoutOne) {
    auto& prog = start("key Y\nkey Y\n");
    // active still holds HOME's number, its file exists and two Y are waiting, so the count alone
    // tells the commands that there is no scenery.
    prog.catalogue.count = 0;
    const std::string home_before = file("HOME");
    scenery::radius_command(prog);
    scenery::centre_command(prog);
    scenery::delete_command(prog);
    EXPECT_EQ(file("HOME"), home_before);
    EXPECT_TRUE(fs::exists(tmp.path() / "FAR.SC1"));
}

TEST_F(SceneryCommandTest, AreaAndAllRebuildTheCatalogue) {
    // A rectangle around HOME alone (FAR lies 3616 units east), then all files again; each
    // message waits for a key, and the pause after the scan ends early on the next.
    auto& prog = start("click 300 220\nclick 340 260\nkey X\nkey X\nkey X\n");
    // HOME does not match this selection; left in force it would keep HOME out of the area's
    // catalogue.
    prog.settings.file_selection = "FA*";
    scenery::area_command(prog);
    EXPECT_EQ(prog.settings.file_selection, "");
    EXPECT_EQ(prog.catalogue.count, 1);
    EXPECT_EQ(prog.catalogue.records[1].name.substr(0, 4), "HOME");
    EXPECT_EQ(prog.catalogue.loaded, 0);
    EXPECT_EQ(prog.catalogue.active, 0);
    // The corners lie 20 pixels either side of the centre, about 833 units, which puts the limits
    // near 15551 and 17217.
    EXPECT_LT(prog.catalogue.area_east_min, 16384);
    EXPECT_GT(prog.catalogue.area_east_max, 16384);
    EXPECT_TRUE(prog.view.redraw);

    // Set by hand, as it is 0 already and the check below would pass without the command clearing
    // it.
    prog.catalogue.loaded = 1;
    scenery::all_command(prog);
    EXPECT_EQ(prog.catalogue.count, 2);
    EXPECT_EQ(prog.catalogue.area_east_min, 0);
    EXPECT_EQ(prog.catalogue.loaded, 0);

    // ESC in the selection keeps the catalogue.
    auto& again = start("key ESC\n");
    scenery::area_command(again);
    EXPECT_EQ(again.catalogue.count, 2);
    EXPECT_EQ(again.catalogue.area_east_min, 0);
}

}  // namespace
