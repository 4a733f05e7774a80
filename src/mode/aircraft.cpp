// The aircraft selection screen, laid out in the 640 x 480 frame of the whole screen.
#include "mode/aircraft.h"

#include <string>
#include <vector>

#include "mode/aircraft_file.h"
#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"
#include "settings/environ.h"
#include "ui/dialogs.h"
#include "ui/mouseuse.h"

namespace mode {

namespace {

const std::string k_enter(1, '\r');
const std::string k_esc(1, '\x1b');
// Must equal the constant of the same name in aircraft_file.cpp, or keys and clicks would reach
// other entries than the ones drawn.
constexpr int k_per_column = 25;
constexpr std::size_t k_list_bytes = 70;  // the description lies at 40 to 69

struct Button {
    double x, width;
    const char* label;
    char key;
};
constexpr Button k_buttons[] = {
    {429, 48, "[S]HOW", 'S'}, {489, 42, "[U]SE", 'U'}, {544, 42, "[E]SC", '\x1b'}};
constexpr double k_button_top = 450, k_button_height = 15;

struct Screen {
    std::vector<std::string> entries;  // entry k at index k - 1
    int highlight = 0;
};

// Numbers outside the list, such as highlight 0 for none, draw nothing, so callers need not test
// for them.
void draw_name(state::Program& p, const Screen& s, int k, int colour) {
    if (k < 1 || k > static_cast<int>(s.entries.size())) return;
    // Entry 27 falls in column 26 / 25 + 1 = 2 and row 27 - 25 = 2, so its name is written at x
    // 70, y 84.
    const int column = (k - 1) / k_per_column + 1;
    const int row = k - (column - 1) * k_per_column;
    ui::write_at(p, (column - 1) * 60 + 10, (row - 1) * 14 + 70, colour,
                 s.entries[static_cast<std::size_t>(k - 1)].substr(0, 8));
}

void draw_screen(state::Program& p, const Screen& s) {
    platform::Surface& surface = p.host.surface;
    surface.set_viewport_full();
    output::set_text_frame(p);
    surface.clear_screen();
    ui::write_at(p, 10, 50, 15, "SELECT THE PLANE FOR THE .MOD FILE:\r\n");
    p.screen.text_colour = 14;
    output::write_text(p, "        CURSOR KEYS TO MOVE  [ESC]=ABORT");
    for (int k = 1; k <= static_cast<int>(s.entries.size()); ++k)
        draw_name(p, s, k, k == s.highlight ? 14 : 7);
    for (const Button& b : k_buttons) {
        surface.fill_box(b.x, k_button_top, b.x + b.width, k_button_top + k_button_height, 7);
        surface.box(b.x, k_button_top, b.x + b.width, k_button_top + k_button_height, 8);
        ui::write_at(p, b.x + 6, 454, 0, b.label);
    }
}

// Every "*.sim" of the current directory in the order found; a file that cannot be read ends
// the list with the entries made so far.
std::vector<std::string> build_list(state::Program& p) {
    std::vector<std::string> entries;
    platform::Drives& d = p.host.drives;
    try {
        for (const std::string& found : d.find("*.sim")) {
            const std::string base =
                output::trim_right(found.substr(0, found.find('.')).substr(0, 8));
            std::string bytes(k_list_bytes, '\0');
            platform::File f(d, found, platform::File::Mode::raw_read);
            // A short file leaves fewer than 70 bytes here; aircraft_entry fills the missing part
            // of the description with blanks.
            bytes.resize(f.read_at(0, bytes.data(), bytes.size()));
            f.close();
            entries.push_back(aircraft_entry(base, bytes));
        }
    } catch (const platform::RuntimeError&) {}
    sort_entries(entries);
    return entries;
}

// The name keeps its padding blanks, so it must be trimmed before a file name is built from it.
std::string entry_name(const Screen& s) {
    if (s.highlight < 1 || s.highlight > static_cast<int>(s.entries.size())) return "";
    return s.entries[static_cast<std::size_t>(s.highlight - 1)].substr(0, 8);
}

std::string selected_text(const Screen& s) {
    const std::string entry =
        s.highlight >= 1 ? s.entries[static_cast<std::size_t>(s.highlight - 1)] : std::string();
    return "SELECTED SIM-FILE: " + output::trim_right(entry);
}

// The outline of an aircraft file on the cleared screen; false when the file cannot be read.
bool draw_outline(state::Program& p, const std::string& file) {
    std::string bytes;
    try {
        platform::File f(p.host.drives, file, platform::File::Mode::raw_read);
        bytes.resize(static_cast<std::size_t>(f.length()));
        bytes.resize(f.read_at(0, bytes.data(), bytes.size()));
        f.close();
    } catch (const platform::RuntimeError&) {
        return false;
    }
    platform::Surface& surface = p.host.surface;
    // Cleared only after the read has succeeded, so that a failure leaves the list standing.
    surface.clear_screen();
    const std::vector<OutlineSegment> segments = read_outline(bytes);
    OutlineFrame frame;
    // An outline without segments still counts as shown: the caller puts its message box on the
    // empty screen.
    if (!outline_frame(segments, frame)) return true;
    surface.set_window(frame.left, frame.bottom, frame.right, frame.top, true);
    for (const OutlineSegment& s : segments) {
        // Codes 0 to 15 go through the scenery colours; a larger code byte is drawn in 15 and
        // never used as an index.
        const int c = s.colour_code >= 0 && s.colour_code <= 15
                          ? p.scenery_colours[static_cast<std::size_t>(s.colour_code)]
                          : 15;
        try {
            // The window is measured from the smallest x and y, so both are subtracted: with min_x
            // at -100, a point at x = -100 is drawn at 0.
            surface.line(s.x1 - frame.min_x, s.y1 - frame.min_y, s.x2 - frame.min_x,
                         s.y2 - frame.min_y, c);
        } catch (const platform::RuntimeError&) {
            // A point far above a narrow figure lies beyond the pixel range: that line is left out.
        }
    }
    return true;
}

// The key "$" counts as a click only with the left button set; the edges of the box belong to it.
bool left_click_on(const state::Program& p, const Button& b) {
    const state::Input& in = p.input;
    return in.key == "$" && in.left != 0 && in.x >= b.x && in.x <= b.x + b.width &&
           in.y >= k_button_top && in.y <= k_button_top + k_button_height;
}

}  // namespace

void select_aircraft(state::Program& p) {
    state::Input& in = p.input;
    std::string& aircraft = p.mode.aircraft;
    aircraft = output::upper_case(aircraft);

    Screen s;
    s.entries = build_list(p);
    std::string wanted = aircraft;
    // Entries hold names padded to 8 characters, so "SIM1" needs four blanks to match. Without a
    // match the highlight stays 0.
    if (!wanted.empty() && wanted.size() < 8) wanted.resize(8, ' ');
    for (int k = 1; k <= static_cast<int>(s.entries.size()); ++k) {
        if (s.entries[static_cast<std::size_t>(k - 1)].substr(0, 8) == wanted) {
            s.highlight = k;
            break;
        }
    }
    draw_screen(p, s);
    const std::string current = "CURRENT SIM-FILE: " + aircraft;
    std::string status = current;

    bool answered = false;  // an answer taken after a move is handled without asking again
    for (;;) {
        if (!answered) {
            // Enter and Esc end the loop only here. When they arrive further down, moved_highlight
            // leaves the highlight alone and the next pass meets them at this test.
            if (in.key == k_enter || in.key == k_esc) break;
            ui::message_box(p, status);
        }
        answered = false;
        // Replaces the "$" before any key is examined, so a click on a button is not taken below
        // for a click in the list.
        for (const Button& b : k_buttons)
            if (left_click_on(p, b)) in.key = std::string(1, b.key);
        if (in.key == "U") in.key = k_enter;
        if (in.key == "E") in.key = k_esc;
        if (in.key == "S") {
            const std::string name = output::trim_right(entry_name(s));
            if (!name.empty() && settings::file_exists(p, name + ".sim")) {
                ui::hide_pointer(p);
                if (draw_outline(p, name + ".sim")) {
                    ui::message_box(p, selected_text(s));
                    // draw_outline has cleared the list and set its own window, so the whole
                    // screen is built again.
                    draw_screen(p, s);
                    status = current;
                }
            }
            continue;
        }
        if (in.key.empty()) continue;
        const int old = s.highlight;
        const bool click = in.key == "$" && (in.left != 0 || in.right != 0);
        s.highlight =
            moved_highlight(old, static_cast<int>(s.entries.size()), in.key, click, in.x, in.y);
        if (s.highlight == old) continue;
        // Only two names change colour, so the rest of the list is left as drawn.
        draw_name(p, s, old, 7);
        draw_name(p, s, s.highlight, 14);
        status = selected_text(s);
        ui::message_box(p, status);
        answered = true;
    }
    // Stores the 8 padded characters, or an empty name when nothing is highlighted. After Esc only
    // the change to upper case made at the start remains.
    if (in.key == k_enter) aircraft = entry_name(s);
    output::set_map_view(p);
    p.view.redraw = true;
}

}  // namespace mode
