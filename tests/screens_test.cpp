// The information screens: the texts of each screen, the choice of the nearest object, the box
// geometry with its limited positions, the walk over the COM items, and what ESC, an empty
// table or an empty catalogue leave behind.
#include "ui/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "render/map_driver.h"
#include "scenery/object_tables.h"
#include "snapshot_reader.h"
#include "state/menu_tree.h"
#include "test_support.h"

namespace {

// The entry of the display menu that selects the units: on for kilometres and metres, off for
// nautical miles and feet.
constexpr int k_km_nm = 19;
// 248 is \xf8, the degree sign of code page 437.
const std::string k_deg(1, static_cast<char>(248));

// The header bar's text as the map driver composes it; label files are the labels module's.
int label_headers = 0;
void count_label_header(state::Program&) { ++label_headers; }
// The scenery details come from the real map driver, while the label header is replaced by the
// counter above.
const ui::ScreenSources k_from{render::active_scenery_details, count_label_header};

// The texts of screen n without the label file's header lines, title first.
std::vector<std::string> screen_lines(state::Program& p, int n, int i,
                                      const ui::ScreenSources& from) {
    const ui::ScreenTexts t = ui::screen_texts(p, n, i, from);
    std::vector<std::string> out;
    for (const auto* part : {&t.before, &t.after})
        for (const ui::ScreenLine& l : *part) out.push_back(l.text);
    return out;
}

class Screens : public ::testing::Test {
protected:
    // Has to come first in each test, since p is null until then. The script supplies the clicks,
    // keys and snapshots, and drive C: is the temporary directory.
    state::Program& start(const std::string& script = "") {
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.input_script_text = script;
        hs.drive_map = "C=" + tmp.str();
        p.reset();  // the old program goes before the host it refers to
        host = platform::make_host(hs, terminal);
        p = std::make_unique<state::Program>(*host);
        output::build_glyph_table(*p);
        state::build_menu_tables(*p);
        host->set_mode(12);
        p->settings.working_dir = p->settings.label_dir = "C:\\";
        p->view.centre_east = p->view.centre_north = 16000;
        p->view.zoom = 0.05;
        // Comes after centre and zoom have been set, as the window is worked out from the view.
        output::world_window(*p);
        scenery::empty_all(p->objects);
        return *p;
    }
    void nav(float e, float n, const std::string& text, int kind) {
        scenery::append_nav(p->objects, {e, n, text, static_cast<state::NavKind>(kind)});
    }
    void km(bool on) {
        p->menus.state(state::menu::display, k_km_nm) = on ? state::entry::on : state::entry::off;
    }
    // Needs both the entry in the table and the menu switch; the runway test then expects the
    // value to be subtracted.
    void variation(int v) {
        p->map.variations = {{0, 40000, static_cast<float>(v)}};
        p->menus.state(state::menu::scenery, 8) = state::entry::on;  // [U]SE CANT
    }
    // Copies the pixels, so a picture taken before a screen can be compared with the surface
    // afterwards.
    std::vector<std::uint8_t> screen() const {
        const auto& s = host->surface;
        return {s.pixels(), s.pixels() + 640 * s.height()};
    }
    std::string shot(const std::string& name) const { return tmp.str() + "/" + name + ".png"; }
    // The box's height in pixels from its left border at x, starting at the top border row y.
    static int box_height(const test::Snapshot& s, int x, int y) {
        int h = 0;
        while (y + h + 1 < s.height && s.at(x, y + h + 1) == 8) ++h;
        return h;
    }

    test::TempDir tmp;
    std::ostringstream terminal;
    // Declared before p, so that it is destroyed after it: the program holds a reference to the
    // host.
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

// ---- Texts ------------------------------------------------------------------------------------

TEST_F(Screens, RunwayLinesInMetresAndFeet) {
    start();
    variation(5);
    scenery::append_runway(p->objects, {16000, 16000, "   4R/22L", 45, 3000, 2.3f, 111});
    km(false);
    auto l = screen_lines(*p, 5, 1, k_from);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "RUNWAY INFORMATION");
    EXPECT_EQ(l[1], "RUNWAY    4R/22L -3" + k_deg);  // 2.3 to 2, less 5, not brought into 0..359
    EXPECT_EQ(l[2], "LENGTH  ______   9842 FT");
    EXPECT_EQ(l[3], "WIDTH  _______   148 FT");
    EXPECT_EQ(l[4], "ALTITUDE  ____   364 FT");
    // The screens show a coordinate 0.0001 above the stored value: 16000 appears as 16000.0001,
    // and 15999.25 on the mode screen as 15999.2501.
    EXPECT_EQ(l[5], "NORTH  _______  16000.0001");
    km(true);
    l = screen_lines(*p, 5, 1, k_from);
    EXPECT_EQ(l[2], "LENGTH  ______   3000 M");
    EXPECT_EQ(l[4], "ALTITUDE  ____   111 M");
}

// The altitude is in feet whatever the units on the screen; only the displayed text changes with
// km.
struct ModeCase {
    const char* what;
    bool km;
    float altitude_ft, heading;
    std::string altitude, heading_text;
};
// Lets GoogleTest print the description of a failing case instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.what; }

const ModeCase k_mode_cases[] = {
    {"845 feet in metres", true, 845, 0, "ALTITUDE  ______  258 M",
     "HEADING  _______  000.00" + k_deg},
    {"35000 feet", false, 35000, 90, "ALTITUDE  ______  35000 FT",
     "HEADING  _______  090.00" + k_deg},
    {"decimals cut, not rounded", false, 0, 359.009f, "ALTITUDE  ______  0 FT",
     "HEADING  _______  359.00" + k_deg},
    {"a negative heading comes into 0 to 360", false, 0, -0.5f, "ALTITUDE  ______  0 FT",
     "HEADING  _______  359.50" + k_deg},
};

class ModeScreen : public Screens, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeScreen, Lines) {
    const ModeCase& c = GetParam();
    start();
    km(c.km);
    p->mode.altitude = c.altitude_ft;
    p->mode.heading = c.heading;
    p->mode.throttle = 50;
    p->mode.aircraft = "SWIFT";
    p->settings.mode_file_name = "TOPOVU.MOD";
    // The mode screen takes its position from the saved values, not from the view's centre, which
    // start() leaves at 16000.
    p->view.saved_east = 16001.5f;
    p->view.saved_north = 15999.25f;
    const auto l = screen_lines(*p, 6, 0, k_from);
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[1], "MODE  __________  TOPOVU.MOD");
    EXPECT_EQ(l[2], "PLANE_FILE  ____  SWIFT");
    EXPECT_EQ(l[3], c.altitude);
    EXPECT_EQ(l[4], c.heading_text);
    EXPECT_EQ(l[5], "THROTTLE  ______  50%");
    EXPECT_EQ(l[6], "PAUSE  _________  ON");  // PA[U]SE starts on
    EXPECT_EQ(l[7], "NORTH  _________  15999.2501");
    EXPECT_EQ(l[8], "EAST  __________  16001.5001");
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeScreen, ::testing::ValuesIn(k_mode_cases),
                         [](const ::testing::TestParamInfo<ModeCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "35000 feet" becomes 35000_feet. The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string n = i.param.what;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST_F(Screens, NavAidAndComLines) {
    start();
    // Eleven VORs come first, so the NDB is item 12 and its index has two digits.
    for (int i = 1; i <= 11; ++i) nav(15000, 15000, "113.50", 2);
    nav(16010, 15990, "350", 1);
    nav(16020, 15980, "118.10\r\nTOWER", 4);
    auto l = screen_lines(*p, 3, 12, k_from);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1], "NDB 350   (# 12)");
    EXPECT_EQ(l[2], "NORTH  __  15990.0001");
    EXPECT_EQ(l[3], "EAST  ___  16010.0001");
    l = screen_lines(*p, 4, 13, k_from);
    // The COM text stays one entry with its line break inside; the box splits it only when it is
    // drawn.
    EXPECT_EQ(l[1], "COM 118.10\r\nTOWER");
}

TEST_F(Screens, SceneryScreenListsOnlyTheKindsPresent) {
    start();
    p->catalogue.count = 1;
    p->catalogue.records.resize(2);
    p->catalogue.records[1] = {"FIELD    Test field", 16000.5f, 15999.5f, 300, 975};
    p->catalogue.active = 1;
    p->driver.current_scenery = "FIELD.SC1";
    for (int i = 0; i < 3; ++i) nav(16000, 16000, "350", 1);
    nav(16000, 16000, "110.30 87" + k_deg, 3);
    // Lower case on purpose: the file has to be found for the record FIELD.
    std::ofstream(tmp.path() / "field.DY1") << "x";
    km(true);
    const auto l = screen_lines(*p, 2, 0, k_from);
    // A radius of 300 units × 0.256 is 76.8 km, which the details line rounds to 77. VOR, COM and
    // runways have no line because the tables hold none.
    const std::vector<std::string> want = {
        "SCENERY FILE INFORMATION",   "FIELD    Test field  SIZE: 975 BYTES  RADIUS: 77 KM ",
        "SIZE  ________  975",        "RADIUS  ______  76.8 KM",
        "DY1  _________  FOUND",      "LABELS  ______  NOT FOUND",
        "NDB  _________  3",          "ILS  _________  1",
        "NORTH  _______  15999.5001", "EAST  ________  16000.5001",
    };
    EXPECT_EQ(l, want);
    km(false);
    // 76.8 km / 1.852 is about 41.4687 nautical miles.
    EXPECT_EQ(screen_lines(*p, 2, 0, k_from)[3], "RADIUS  ______  41.46869 NM");
}

TEST_F(Screens, GeneralLines) {
    start();
    p->settings.scenery_dir = "C:\\FS\\SCENERY\\";
    p->settings.ram_drive = "D:\\";
    p->input.mouse_switch = false;
    const auto l = screen_lines(*p, 1, 0, k_from);
    ASSERT_EQ(l.size(), 8u);
    // Only the beginnings of this line and the next are compared; the free space differs from one
    // machine to another.
    EXPECT_EQ(l[1].substr(0, 13), "TOPOVU V 0.92");
    EXPECT_EQ(l[2].substr(0, 12), "BYTES FREE: ");
    EXPECT_EQ(l[3], "MOUSE  _______  NOT USED");
    EXPECT_EQ(l[4], "RAM_DRIVE  ___  ACTIVE ON D:\\");
    EXPECT_EQ(l[5], "SCENERIES  ___  C:\\FS\\SCENERY\\");
    EXPECT_EQ(l[6], "NORTH  _______  16000.0001");
}

// ---- Choosing the object ----------------------------------------------------------------------

TEST_F(Screens, NearestObject) {
    start();
    nav(16000, 16000, "118.10\r\nTOWER", 4);  // COM items are not nav aids
    nav(16010, 16000, "350", 1);
    nav(15990, 16000, "351", 1);  // as near as item 2
    nav(16000, 16030, "113.50", 2);
    // Items 2 and 3 are both 10 away, and the lower index wins. Item 1 lies exactly on the point
    // but is a COM item, so it does not count.
    EXPECT_EQ(ui::nearest_object(*p, 3, 16000, 16000), 2);
    EXPECT_EQ(ui::nearest_object(*p, 3, 16000, 16029), 4);
    // Item 4 at north 16030 is exactly 100000 away and is already out of reach. As the tables
    // count from 1, 0 can stand for no object.
    EXPECT_EQ(ui::nearest_object(*p, 3, 16000, 16000 + 100030), 0);  // 100000 away or more
    EXPECT_EQ(ui::nearest_object(*p, 5, 16000, 16000), 0);           // no runways
    scenery::append_runway(p->objects, {16000, 16000, "   9/27", 45, 3000, 90, 100});
    EXPECT_EQ(ui::nearest_object(*p, 5, 16000, 20000), 1);
}

// ---- Boxes on the screen ----------------------------------------------------------------------

TEST_F(Screens, NavAidBoxIsLimitedToTheScreenAndRestoredAfterwards) {
    // The click near the lower right corner picks the object, the snapshot catches the open box,
    // and the key closes it.
    start("click 620 470\nsnapshot " + shot("nav") + "\nkey A\n");
    nav(16000, 16000, "350", 1);
    const auto before = screen();
    ui::show_information_screen(*p, 3, k_from);
    const test::Snapshot s = test::read_snapshot(shot("nav"));
    ASSERT_FALSE(s.pixels.empty());
    // Text at (480, 410): the box from (474, 406), 25 x 6 + 6 wide, 4 lines of 14 high.
    EXPECT_EQ(s.at(474, 406), 8);
    EXPECT_EQ(s.at(474 + 156, 406), 8);
    EXPECT_EQ(box_height(s, 474, 406), 56);
    EXPECT_EQ(s.at(475, 407), 7);
    EXPECT_EQ(s.at(473, 406), 0);
    // Pixel for pixel the same as before, so the box has put back what it covered.
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(p->input.key, "$");
}

TEST_F(Screens, ComScreenShowsItsItemsOneAfterTheOther) {
    // There is no click, because the COM screen walks through its items without a pick. A moves on
    // to the next item and ESC ends the walk.
    start("snapshot " + shot("first") + "\nkey A\nsnapshot " + shot("second") + "\nkey ESC\n");
    for (int i = 1; i <= 9; ++i) nav(16000, 16000, "350", 1);
    // Two of the nine NDBs become COM items, so the walk has to skip other kinds before, between
    // and after them.
    p->objects.nav[2] = {16000, 16000, "118.10\r\nTOWER", state::NavKind::com};
    p->objects.nav[5] = {16000, 16000, "121.50\r\nA LONG NAME OF THIRTY-ONE LETTE \r\nRS", state::NavKind::com};
    EXPECT_NO_THROW(ui::show_information_screen(
        *p, 4, k_from));  // a third box would wait for a key the script lacks
    const test::Snapshot first = test::read_snapshot(shot("first"));
    const test::Snapshot second = test::read_snapshot(shot("second"));
    ASSERT_FALSE(first.pixels.empty());
    ASSERT_FALSE(second.pixels.empty());
    EXPECT_EQ(box_height(first, 94, 96), 5 * 14);   // title, COM, TOWER, NORTH, EAST
    EXPECT_EQ(box_height(second, 94, 96), 6 * 14);  // two line breaks
    // ESC in a box leaves $ like any other key, unlike ESC at the pick, which stays in input.key.
    EXPECT_EQ(p->input.key, "$");
}

TEST_F(Screens, AComNameOfHundredsOfCharactersStaysInABoxOf19Lines) {
    start("snapshot " + shot("long") + "\nkey A\n");
    std::string text = "121.50";
    for (int i = 0; i < 40; ++i) text += "\r\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDE \r";  // 40 breaks
    text += "\nEND";
    nav(16000, 16000, text, 4);
    EXPECT_NO_THROW(ui::show_information_screen(*p, 4, k_from));
    const test::Snapshot s = test::read_snapshot(shot("long"));
    ASSERT_FALSE(s.pixels.empty());
    EXPECT_EQ(box_height(s, 94, 96), 19 * 14);
    const auto l = screen_lines(*p, 4, 1, k_from);
    // 15 breaks make 16 rows, and with the title, NORTH and EAST that is the limit of 19 lines.
    EXPECT_EQ(std::count(l[1].begin(), l[1].end(), '\n'), 15);
}

TEST_F(Screens, EscAtThePickShowsNothing) {
    start("key ESC\n");
    nav(16000, 16000, "350", 1);
    const auto before = screen();
    EXPECT_NO_THROW(ui::show_information_screen(*p, 3, k_from));
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(p->input.key, "\x1b");
}

TEST_F(Screens, NothingToShowReturnsWithoutWaiting) {
    // The script has no key, so a box that opened by mistake would find nothing to close it.
    start("click 300 300\n");
    const auto before = screen();
    EXPECT_NO_THROW(ui::show_information_screen(*p, 5, k_from));  // no runway
    EXPECT_NO_THROW(ui::show_information_screen(*p, 4, k_from));  // no COM item
    EXPECT_NO_THROW(ui::show_information_screen(*p, 2, k_from));  // empty catalogue
    EXPECT_EQ(screen(), before);
}

TEST_F(Screens, TheSceneryScreenShowsTheLabelHeaderAndHasTheMapRedrawn) {
    start("key A\n");
    p->catalogue.count = 1;
    p->catalogue.records.resize(2);
    p->catalogue.records[1] = {"FIELD    Test field", 16000, 16000, 300, 975};
    p->catalogue.active = 1;
    // Cleared first, so that the true expected below can only come from the screen.
    p->view.redraw = false;
    std::ofstream(tmp.path() / "field.LBL")
        << "x";  // the label file: its header lines follow LABELS
    label_headers = 0;
    ui::show_information_screen(*p, 2, k_from);
    // Read before screen_lines() is called, since that uses k_from and its counter too.
    EXPECT_EQ(label_headers, 1);
    // LABELS keeps index 5 although there is no DY1 file here: the DY1 line is present whether or
    // not the file is found.
    EXPECT_EQ(screen_lines(*p, 2, 0, k_from)[5], "LABELS  ______  FOUND");
    EXPECT_TRUE(p->view.redraw);
    EXPECT_EQ(p->driver.current_scenery, "FIELD.SC1");
    EXPECT_EQ(p->input.key, "$");
}

}  // namespace
