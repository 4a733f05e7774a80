// The menu tree as data: hot keys, initial states, entry counts, the radio groups.
#include <gtest/gtest.h>

#include "state/menu_tree.h"
#include "test_support.h"

namespace {

using namespace state;

// host stands before p because members are built in declaration order and Program takes the host.
// googletest makes a fresh fixture for each test, so a test may alter labels and states without
// touching the next.
struct MenuTree : ::testing::Test {
    test::FakeHost host{"", "/"};
    Program p{host};
    void SetUp() override { build_menu_tables(p); }
};

// Turns a state into one character so that a whole menu compares as a single string. A value
// outside the four cases gives '?', which stands in no expected string and so fails the
// comparison.
char state_code(std::int16_t s) {
    switch (s) {
        case entry::on: return '+';
        case entry::off: return '-';
        case entry::command: return 'c';
        case entry::info: return 'i';
    }
    return '?';
}

// Per menu: the hot key of every entry and its initial state (+ on, - off, c command, i info).
struct MenuShape {
    int menu;
    // Read in parallel with states: index i of both belongs to entry i + 1, since entries count
    // from 1. In the view menu 'P' at index 0 goes with '+', so entry 1 starts on.
    const char* keys;
    const char* states;
};

TEST_F(MenuTree, EveryMenuHasItsKeysStatesAndEnd) {
    const MenuShape menus[] = {
        {menu::display, "SFMLDNVICR+P234567KTAEH", "++---+++++--------+-++c"},
        {menu::view, "PZWDFCXRH", "+---ccccc"},
        {menu::scenery, "DCRALSPUH", "ccccc-c+c"},
        {menu::mode, "AEPTULNMPAHT12SH", "cccc++ciiiii+-cc"},
        {menu::find, "LGRMSH", "iccccc"},
        {menu::info, "GSNCRMH", "ccccccc"},
        {menu::comm, "OAB31249SFH", "-+-----+c-c"},
        {menu::output, "PDEGARL12FH", "ccccccc+-cc"},
        {menu::exit, "ESLH", "cccc"},
    };
    for (const auto& m : menus) {
        // The length of keys is the expected entry count, so a new entry needs a character in both
        // strings. The ASSERT ends the test on a wrong count, before labels are read by it.
        const int n = static_cast<int>(std::string(m.keys).size());
        ASSERT_EQ(entry_count(p, m.menu), n) << "menu " << m.menu;
        std::string keys, states;
        for (int e = 1; e <= n; ++e) {
            keys += hot_key(p.menus.label(m.menu, e));
            states += state_code(p.menus.state(m.menu, e));
        }
        EXPECT_EQ(keys, m.keys) << "menu " << m.menu;
        EXPECT_EQ(states, m.states) << "menu " << m.menu;
        // The ".." label is the end mark, one place behind the last entry: the exit menu has 4
        // entries, so its mark is label 5.
        EXPECT_EQ(p.menus.label(m.menu, n + 1), "..");
        EXPECT_EQ(p.menus.label(m.menu, 0), "") << "entry 0 is never shown";
    }
}

TEST_F(MenuTree, LabelsAreTheShownTexts) {
    EXPECT_EQ(p.menus.label(menu::display, 11), "[+]SCN-DATA");
    EXPECT_EQ(p.menus.label(menu::display, 20), "CAN[T]");
    EXPECT_EQ(p.menus.label(menu::display, 22), "H[E]ADER");
    EXPECT_EQ(p.menus.label(menu::view, 7), "[X] ZOOM");
    EXPECT_EQ(p.menus.label(menu::scenery, 8), "[U]SE CANT");
    EXPECT_EQ(p.menus.label(menu::info, 4), "[C]OM/ATIS");
    EXPECT_EQ(p.menus.label(menu::comm, 5), "[1]200");
    EXPECT_EQ(p.menus.label(menu::output, 1), "HARDCO[P]Y");
    EXPECT_EQ(p.menus.label(menu::exit, 3), "SHE[L]L");
    // Entries 8 to 12 of the mode menu have no brackets, so hot_key falls back to their first
    // letters, the M, P, A, H, T in the shape table.
    const char* display_lines[] = {"MODE", "PLA", "ALT", "HEA", "THR"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(p.menus.label(menu::mode, 8 + k), display_lines[k]);
}

TEST_F(MenuTree, UnshownMenusAreEmpty) {
    for (int m : {0, 9, 11}) {
        // These menus lack even the ".." mark, and entry_count must still answer 0.
        EXPECT_EQ(entry_count(p, m), 0);
        for (int e = 0; e < 25; ++e) EXPECT_EQ(p.menus.label(m, e), "");
    }
    // Numbers on either side of 0 to 11 must give 0 too, not a lookup outside the menus.
    EXPECT_EQ(entry_count(p, -1), 0);
    EXPECT_EQ(entry_count(p, 12), 0);
}

TEST_F(MenuTree, RadioGroupsStartWithExactlyOneOn) {
    struct Group {
        int menu, first, last;
    };
    for (const Group g : {Group{menu::view, 1, 4}, Group{menu::comm, 2, 3}, Group{menu::comm, 4, 8},
                          Group{menu::mode, 13, 14}, Group{menu::output, 8, 9}}) {
        int on = 0;
        // switch_on adds as 0 or 1, so the sum counts the entries that are on. Comm 4 to 8 start
        // as "----+", which gives 1.
        for (int e = g.first; e <= g.last; ++e) on += p.switch_on(g.menu, e);
        EXPECT_EQ(on, 1) << "menu " << g.menu << " entries " << g.first << "-" << g.last;
    }
    EXPECT_EQ(test::view_mode(p), ViewMode::position);
}

TEST_F(MenuTree, RebuildingRestoresTheInitialTables) {
    p.menus.state(menu::display, 22) = entry::off;
    p.menus.labels[menu::mode][8] = "MODE TOPOVU.MOD";
    // Label 7 lies behind the exit menu's end mark at 5, where writing the four entries and the
    // mark again would not reach. The rebuild has to clear the rest of the row as well.
    p.menus.labels[menu::exit][7] = "STRAY";
    build_menu_tables(p);
    EXPECT_TRUE(p.switch_on(menu::display, 22));
    EXPECT_EQ(p.menus.label(menu::mode, 8), "MODE");
    EXPECT_EQ(p.menus.label(menu::exit, 7), "");
}

TEST(HotKey, BracketedCharacterElseTheFirst) {
    EXPECT_EQ(hot_key("[X] ZOOM"), 'X');
    EXPECT_EQ(hot_key("CAN[T]"), 'T');
    EXPECT_EQ(hot_key("[+]SCN-DATA"), '+');
    EXPECT_EQ(hot_key("MODE"), 'M');
    EXPECT_EQ(hot_key(""), '\0');
    // Once a bracket is found there is no way back to the first letter: with nothing behind it the
    // answer is '\0', not 'A'.
    EXPECT_EQ(hot_key("AB["), '\0');
}

}  // namespace

namespace {

// Every entry the code names stands where its label is: a constant off by one would make the
// code act on the entry beside it.
TEST_F(MenuTree, EveryNamedEntryIsTheEntryOfItsLabel) {
    // Each label here has a hot key that occurs once in its menu, so a matching label fixes the
    // entry number. header and saved_switches share a label and must therefore both be 22.
    const struct {
        int menu, entry;
        const char* label;
    } named[] = {
        {menu::display, display::scenery, "[S]CENERY"},
        {menu::display, display::filename, "[F]ILENAME"},
        {menu::display, display::mode, "[M]ODE"},
        {menu::display, display::label, "[L]ABEL"},
        {menu::display, display::detail, "[D]ETAIL"},
        {menu::display, display::ndb, "[N]DB"},
        {menu::display, display::vor, "[V]OR"},
        {menu::display, display::ils, "[I]LS"},
        {menu::display, display::com, "[C]OM"},
        {menu::display, display::runway, "[R]UNWAY"},
        {menu::display, display::scn_data, "[+]SCN-DATA"},
        {menu::display, display::polygon, "[P]OLYGON"},
        {menu::display, display::river, "[2]RIVER"},
        {menu::display, display::road, "[3]ROAD"},
        {menu::display, display::line, "[4]LINE"},
        {menu::display, display::mountain, "[5]MOUNTAIN"},
        {menu::display, display::tower, "[6]TOWER"},
        {menu::display, display::fuel, "[7]FUEL"},
        {menu::display, display::km_nm, "[K]M/NM"},
        {menu::display, display::cant, "CAN[T]"},
        {menu::display, display::aim, "[A]IM"},
        {menu::display, display::header, "H[E]ADER"},
        {menu::display, display::saved_switches, "H[E]ADER"},  // the last switch kept
        {menu::view, view::position, "[P]OSITION"},
        {menu::view, view::zoom, "[Z]OOM"},
        {menu::view, view::window, "[W]INDOW"},
        {menu::view, view::distance, "[D]ISTANCE"},
        {menu::scenery, scenery::area, "[A]REA"},
        {menu::scenery, scenery::show_all, "[S]HOW ALL"},
        {menu::scenery, scenery::use_cant, "[U]SE CANT"},
        {menu::mode, mode::pause, "PA[U]SE"},
        {menu::mode, mode::slew, "S[L]EW"},
        {menu::mode, mode::first_display_line, "MODE"},
        {menu::mode, mode::ground, "[1] GROUND"},
        {menu::mode, mode::air, "[2] AIR"},
        {menu::comm, comm::online, "[O]NLINE"},
        {menu::comm, comm::com1, "[A] COM1"},
        {menu::comm, comm::com2, "[B] COM2"},
        {menu::comm, comm::speed_300, "[3]00"},
        {menu::comm, comm::speed_9600, "[9]600"},
        {menu::comm, comm::follow, "[F]OLLOW"},
        {menu::output, state::output::to_file, "[1] FILE"},
        {menu::output, state::output::to_printer, "[2] PRINTER"},
    };
    for (const auto& n : named)
        EXPECT_EQ(p.menus.label(n.menu, n.entry), n.label)
            << "menu " << n.menu << " entry " << n.entry;
}

}  // namespace
