// The menu bar on row 29 of the header bar: the bar labels, then the view-mode status fields.
#include "ui/menu_bar.h"

#include <cmath>

#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/keys.h"
#include "state/menu_tree.h"
#include "ui/mouseuse.h"

namespace ui {
namespace {

struct BarItem {
    const char* label;
    int column;
};

// The first eight labels start at the odd columns 1 to 15 in the order of k_bar_letters.
// bar_letter reckons clicks from that spacing, so a label moved here needs the same change there.
constexpr BarItem k_bar[] = {
    {" [D]ISPLAY", 1}, {" [V]IEW", 3},  {" [S]CENERY", 5}, {" [M]ODE", 7},       {" [F]IND", 9},
    {" [I]NFO", 11},   {" [C]OMM", 13}, {" [O]UTPUT", 15}, {" [E]XIT/SAVE", 22},
};

struct StatusField {
    const char* label;
    int column;
    state::ViewMode mode;
};

constexpr StatusField k_fields[] = {
    {"  POS", 18, state::ViewMode::position},
    {" ZOOM", 19, state::ViewMode::zoom},
    {"  WIN", 20, state::ViewMode::window},
    {" DIST", 21, state::ViewMode::distance},
};

void write_at(state::Program& p, int column, const char* label, state::Colour colour) {
    // Columns count from 1, so column 22 puts the pen at x = 27 * 21 + 2 = 569.
    p.host.surface.set_cursor(k_bar_column_px * (column - 1) + 2, 29);
    p.screen.text_colour = colour;
    output::write_text(p, label);
}

}  // namespace

int bar_column(double x) { return static_cast<int>(std::floor(x / k_bar_column_px)) + 1; }

char bar_letter(double x) {
    // Two columns make one label of 54 pixels: x = 120 gives floor(2.22) + 1 = 3, the letter S.
    // From x = 432 to 567 lie the status fields, where the result is 0.
    const int pair = static_cast<int>(std::floor(x / (2 * k_bar_column_px))) + 1;
    if (pair >= 1 && pair <= 8) return k_bar_letters[static_cast<std::size_t>(pair - 1)];
    if (x > 21 * k_bar_column_px) return k_bar_letters.back();
    return 0;
}

char alt_menu_letter(unsigned char scan) {
    const char letter = platform::keys::letter_of(scan);
    return letter != 0 && k_bar_letters.find(letter) != std::string_view::npos ? letter : 0;
}

void draw_menu_bar(state::Program& p) {
    if (!p.switch_on(state::menu::display, state::display::header)) return;
    hide_pointer(p);
    output::set_screen_frame(p);
    for (const BarItem& item : k_bar) write_at(p, item.column, item.label, 0);
    for (const StatusField& f : k_fields) {
        // The window field needs the mouse to draw the window.
        if (f.mode == state::ViewMode::window && !p.input.mouse_switch) continue;
        // The entries of the four view modes must follow one another in the order of ViewMode's
        // values, since the entry number is found by adding the two.
        const int e = state::view::position + static_cast<int>(f.mode);
        write_at(p, f.column, f.label, p.switch_on(state::menu::view, e) ? 14 : 0);
    }
    show_pointer(p);
}

}  // namespace ui
