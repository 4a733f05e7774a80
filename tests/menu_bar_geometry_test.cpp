// Where the menu bar's letters lie for a click, and which Alt keys open its menus.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "ui/menu_bar.h"

namespace {

TEST(MenuBarGeometry, AClickTakesTheLetterOfTheLabelUnderIt) {
    const struct {
        double x;
        char letter;
    } cases[] = {
        {-1, 0},
        {0, 'D'},
        {53.9, 'D'},
        {54, 'V'},
        {107.9, 'V'},
        {108, 'S'},
        {162, 'M'},
        {216, 'F'},
        {270, 'I'},
        {324, 'C'},
        {378, 'O'},
        {431.9, 'O'},
        // The status fields between [O]UTPUT and [E]XIT/SAVE open no menu.
        {432, 0},
        {500, 0},
        {567, 0},
        {567.5, 'E'},
        {639, 'E'},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::bar_letter(c.x), c.letter) << c.x;
}

TEST(MenuBarGeometry, ColumnsAre27PixelsFromColumnOne) {
    EXPECT_EQ(ui::bar_column(0), 1);
    EXPECT_EQ(ui::bar_column(26.9), 1);
    EXPECT_EQ(ui::bar_column(27), 2);
    EXPECT_EQ(ui::bar_column(459), 18);    // "  POS"
    EXPECT_EQ(ui::bar_column(539.9), 20);  // "  WIN"
}

TEST(MenuBarGeometry, AltAndTheLetterOfAMenuOpensIt) {
    namespace keys = platform::keys;
    for (char letter : ui::k_bar_letters) EXPECT_EQ(ui::alt_menu_letter(keys::alt(letter)), letter);
    // Alt+R repeats the last search, Alt+Q and Alt+A open nothing; cursor keys are no letters.
    for (char letter : {'R', 'Q', 'A', 'Z'}) EXPECT_EQ(ui::alt_menu_letter(keys::alt(letter)), 0);
    EXPECT_EQ(ui::alt_menu_letter(keys::up), 0);
    EXPECT_EQ(keys::letter_of(keys::alt('W')), 'W');
    EXPECT_EQ(keys::scan_of(keys::extended(keys::page_down)), keys::page_down);
    EXPECT_EQ(keys::scan_of("P"), 0);
}

}  // namespace
