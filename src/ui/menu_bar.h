// The menu bar of the header bar: the bar labels and the view-mode status fields, and where
// they lie: the bar's rows, its 27-pixel columns and the letters of the menus it opens.
#pragma once
#include <string_view>

#include "state/program.h"

namespace ui {

// The bar's rows on the logical screen, below the status line: a click above the bottom is on
// the header bar, one below it on the map.
constexpr double k_bar_top = 27, k_bar_bottom = 44;
// The bar is laid out in columns of 27 pixels, numbered from 1.
constexpr double k_bar_column_px = 27;
int bar_column(double x);
// The menus' letters in bar order: each of the first eight labels spans two columns, the last
// one starts at column 22.
constexpr std::string_view k_bar_letters = "DVSMFICOE";
// The letter of the menu whose label lies under x; 0 where none does.
char bar_letter(double x);
// The letter of the menu that Alt and this letter key opens; 0 for other scan codes.
char alt_menu_letter(unsigned char scan);

// Only while H[E]ADER is on: the bar labels in colour 0, the status fields in 14 for the
// active view mode and 0 otherwise ("  WIN" only while the mouse switch is on).
void draw_menu_bar(state::Program& p);

}  // namespace ui
