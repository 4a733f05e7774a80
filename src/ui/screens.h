// The six information screens of the [I]NFO menu: general, scenery, nav aid, COM frequencies,
// runway and mode file, each a box of text over the map until a key or click.
#pragma once
#include <string>
#include <vector>

#include "state/program.h"

namespace ui {

// What the scenery screen takes from the layers above: the active-scenery text of the header bar
// without "Active SC1: " and in the record's own letter case, and the header display of the
// current scenery's label file, written from the pen.
struct ScreenSources {
    std::string (*active_scenery_text)(const state::Program&);
    void (*label_header)(state::Program&);
};

// Screen n, 1 to 6 in the order of the menu. Leaves the input key "$" after a box was shown.
void show_information_screen(state::Program& p, int screen, const ScreenSources& from);

// One text line of an information screen, in its colour.
struct ScreenLine {
    int colour;
    std::string text;
};
// The texts of screen n, title first; for screens 3 to 5 those of table entry i. The scenery
// screen (2) shows the label file's header lines, when it has the file, between before and after.
struct ScreenTexts {
    std::vector<ScreenLine> before, after;
    bool labels = false;
};
ScreenTexts screen_texts(state::Program& p, int n, int i, const ScreenSources& from);
// The nav aid (n = 3: NDB, VOR or ILS) or runway (n = 5) nearest to the point, the lower index
// on a tie; 0 when none lies within 100000 map units.
int nearest_object(const state::Program& p, int screen, double east, double north);

}  // namespace ui
