/*
 * Asks the user for values in small boxes near the foot of the screen and by picking on the map,
 * and returns text or map units. open_box saves the pixels under a box in the one buffer
 * p.screen.save_under, so a box has to be put back before the next one opens. Messages, questions
 * and map picks wait through full_poll and find the key or click in p.input; the number and text
 * inputs read keys straight from the host. rectangle_selection and point_pick expect a prompt box
 * to be open already, since they remove it.
 */
#include "ui/dialogs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace ui {

namespace {

constexpr char k_esc = 27;
constexpr char k_enter = 13;
constexpr char k_backspace = 8;

bool is_key(const state::Program& p, char c) {
    return p.input.key.size() == 1 && p.input.key[0] == c;
}
// The "$" does not tell which button was pressed, so the left button's state is tested too.
bool left_click(const state::Program& p) { return p.input.key == "$" && p.input.left != 0; }

// Poll until something is pending; the program is waiting for the user here.
void poll_until_input(state::Program& p) {
    for (;;) {
        if (full_poll(p)) draw_menu_bar(p);
        if (!p.input.key.empty()) return;
        wait_turn(p);
    }
}

// The one-line inputs read the keyboard alone.
char next_key(state::Program& p, std::string& key) {
    // No full_poll runs here, so a request to close is looked for on each turn. Callers test the
    // length of key, because an extended key also yields a first character.
    for (;;) {
        close_if_requested(p);
        key = p.host.read_key();
        if (!key.empty()) return key[0];
        wait_turn(p);
    }
}

// Every box goes back on the pixels it was taken from: a frame changed meanwhile (the map view
// after a drawing broken off by a key) must not send it elsewhere or off the screen.
void put_back(state::Program& p) { p.host.surface.restore_block(p.screen.save_under); }

}  // namespace

void write_at(state::Program& p, double x, double y, int colour, std::string_view text) {
    p.host.surface.set_cursor(x, y);
    p.screen.text_colour = static_cast<state::Colour>(colour);
    output::write_text(p, text);
}

void open_box(state::Program& p, double x, double y, double w, double h) {
    auto& s = p.host.surface;
    // A text longer than the screen is wide (a message naming a long directory) ends its box at
    // the screen's edge: a block beyond it cannot be saved, and every such refusal used up the
    // error handler's allowance until a box ended the run.
    const double right = std::min(x + w, 639.0);
    // Taken before the fill, or put_back would return the box instead of the picture.
    s.get_block(x, y, right, y + h, p.screen.save_under);
    s.fill_box(x, y, right, y + h, 7);
    s.box(x, y, right, y + h, 8);
}

// Measures the pointer from the screen centre (320, 240). Both axes divide by 480, so a pixel
// spans the same distance either way, and y is reversed because north is up. With the centre at
// 16384 and zoom 1, pixel (560, 120) gives east 16384 + 10000 = 26384 and north 16384 + 5000 =
// 21384.
void pointer_map_position(const state::Program& p, double& east, double& north) {
    const double x = p.input.x, y = p.input.y;
    east = p.view.centre_east + (x - 320) / 480 * 20000 * p.view.zoom;
    north = p.view.centre_north + (480 - y - 240) / 480 * 20000 * p.view.zoom;
}

// Blanks are skipped wherever they stand, as the numeric value of a text has always done.
double numeric_value(std::string_view text) {
    std::size_t i = 0;
    auto blank = [&] { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    while (blank()) ++i;
    // Collects a sign, digits and the first point and stops at any other character: " -1 2.5.7"
    // gives -12.5 and "3,5" gives 3. With nothing collected strtod returns 0.
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool point = false;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)))
            number += c;
        else if (c == '.' && !point) {
            number += c;
            point = true;
        } else
            break;
        ++i;
    }
    return std::strtod(number.c_str(), nullptr);
}

void message_box(state::Program& p, const std::string& t) {
    show_pointer(p);
    // The box allows 6 pixels a character; a text of wider glyphs (a path's backslashes and
    // colon) gets the room it takes, so its end is not drawn black beyond the box.
    const double w = std::max(6.0 * static_cast<double>(t.size()), output::text_advance(p, t)) + 6;
    output::set_screen_frame(p);
    open_box(p, 9, 450, w, 15);
    write_at(p, 15, 454, 0, t);
    p.input.key.clear();
    poll_until_input(p);
    hide_pointer(p);
    put_back(p);
    show_pointer(p);
}

// Leaves the box standing; restore_prompt_area must take it off before another box opens.
void prompt_box(state::Program& p, const std::string& t) {
    show_pointer(p);
    const double w = 6.0 * static_cast<double>(t.size()) + 6;
    output::set_screen_frame(p);
    open_box(p, 329, 450, w, 15);
    write_at(p, 335, 454, 0, t);
}

void restore_prompt_area(state::Program& p) { put_back(p); }

std::string yes_no(state::Program& p, const std::string& question) {
    output::set_screen_frame(p);
    // The extra 48 pixels make room for the YES button. A question of 28 characters gives w = 216:
    // the box runs from 9 to 225 and the button from 200 to 223.
    const double w = 6.0 * static_cast<double>(question.size()) + 48;
    open_box(p, 9, 450, w, 15);
    p.host.surface.box(w - 16, 452, w + 7, 464, 15);
    write_at(p, 15, 454, 0, question);
    write_at(p, w - 13, 454, 15, "YES");
    show_pointer(p);
    p.input.key.clear();
    poll_until_input(p);
    hide_pointer(p);
    // A click on the button becomes the key Y, so one test serves both; other keys and clicks
    // elsewhere count as no.
    if (p.input.left != 0 && p.input.x >= w - 16 && p.input.x <= w + 7 && p.input.y >= 452 &&
        p.input.y <= 475)
        p.input.key = "Y";
    const bool yes = p.input.key == "Y" || p.input.key == "y";
    put_back(p);
    return yes ? "Y" : "";
}

// An empty result can mean Escape, Enter with nothing typed or a refused confirmation; the caller
// cannot tell them apart.
std::string number_input(state::Program& p, const std::string& prompt, int digits, int decimals,
                         bool confirm) {
    std::string s;
    std::size_t k = 0;
    output::set_screen_frame(p);
    const double w =
        6.0 * static_cast<double>(prompt.size() + static_cast<std::size_t>(digits)) + 6;
    open_box(p, 9, 450, w, 15);
    write_at(p, 15, 454, 0, prompt);
    const double xs = 15 + 6.0 * static_cast<double>(prompt.size());
    std::string key;
    char c = 0;
    for (;;) {
        c = next_key(p, key);
        if (key.size() != 1) continue;  // extended keys mean nothing here
        if (c == k_enter || c == k_esc) break;
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',') {
            // Rewriting the old text in colour 7, the fill of the box, wipes it before the new one
            // is drawn.
            write_at(p, xs, 454, 7, s);
            s += c;
            ++k;
            write_at(p, xs, 454, 0, s);
        } else if (c == k_backspace && k > 0) {
            write_at(p, xs, 454, 7, s);
            --k;
            s = s.substr(0, k);
            // The shortened text is read as a number, formatted again and cut to k characters.
            // When the last character goes, k is 0 and the cut leaves s empty.
            s = output::fixed(numeric_value(s), digits - decimals, decimals, false).substr(0, k);
            write_at(p, xs, 454, 0, s);
        }
    }
    // Must come before yes_no, which opens its own box here and overwrites save_under with the
    // pixels it finds.
    put_back(p);
    if (c == k_esc) return "";
    if (confirm) return yes_no(p, "confirm new value: " + s) == "Y" ? s : "";
    return s;
}

std::string text_input(state::Program& p, const std::string& prompt, int max_length) {
    std::string s;
    output::set_screen_frame(p);
    const double w =
        6.0 * static_cast<double>(prompt.size() + static_cast<std::size_t>(max_length)) + 6;
    open_box(p, 9, 450, w, 15);
    // The carriage return brings the pen back to the line start for the next rewrite.
    auto show = [&](int colour) { write_at(p, 15, 454, colour, prompt + s + "_\r"); };
    show(0);
    std::string key;
    char c = 0;
    for (;;) {
        c = next_key(p, key);
        if (key.size() != 1) continue;
        if (c == k_enter || c == k_esc) break;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '#' || c == '}' || c == '{') continue;
        // Handled ahead of the glyph test, so a backspace is never stored as text.
        if (c == k_backspace) {
            if (s.empty()) continue;
            show(7);
            s.pop_back();
            show(0);
        } else if (static_cast<int>(s.size()) < max_length &&
                   output::has_glyph(p, static_cast<unsigned char>(c))) {
            show(7);
            s += c;
            show(0);
        }
    }
    put_back(p);
    return c == k_esc ? "" : s;
}

// Takes two corners in two passes of the outer loop; a zero in first_east or first_north means the
// first is still to come. Escape gives a default Rectangle.
Rectangle rectangle_selection(state::Program& p) {
    auto& surface = p.host.surface;
    p.input.left = p.input.right = p.input.middle = 0;
    surface.set_colour(15);
    Rectangle r;
    p.input.key.clear();
    output::set_screen_frame(p);
    double first_east = 0, first_north = 0, first_x = 0, first_y = 0;
    bool band = false;
    double xa = 0, ya = 0, xb = 0, yb = 0;
    // The pixels under the band's top, left, bottom and right edges, so that it can move without
    // the map being drawn again.
    std::array<platform::BlockBuffer, 4> strips{
        platform::BlockBuffer(platform::Surface::block_units(640, 1)),
        platform::BlockBuffer(platform::Surface::block_units(1, 480)),
        platform::BlockBuffer(platform::Surface::block_units(640, 1)),
        platform::BlockBuffer(platform::Surface::block_units(1, 480))};
    for (;;) {
        while (p.input.key.empty()) {
            const double rx = p.input.x, ry = p.input.y;
            if (full_poll(p)) draw_menu_bar(p);
            if (first_east != 0 && first_north != 0 && p.input.y > k_bar_bottom &&
                p.input.x != rx && p.input.y != ry) {
                hide_pointer(p);
                // The band follows the pointer on the screen, whatever viewport is in force.
                output::set_screen_frame(p);
                // The old edges go back before new ones are saved; otherwise the strips would pick
                // up the old band as part of the map.
                if (band)
                    for (const auto& strip : strips) surface.restore_block(strip);
                const double x2 = p.input.x, y2 = p.input.y;
                xa = std::min(first_x, x2), xb = std::max(first_x, x2);
                ya = std::min(first_y, y2), yb = std::max(first_y, y2);
                surface.get_block(xa, ya, xb, ya, strips[0]);
                surface.get_block(xa, ya, xa, yb, strips[1]);
                surface.get_block(xa, yb, xb, yb, strips[2]);
                surface.get_block(xb, ya, xb, yb, strips[3]);
                band = true;
                surface.box(first_x, first_y, x2, y2, 15);
                output::set_map_view(p);
                show_pointer(p);
            }
            if (!p.input.key.empty()) {
                // A click in the menu bar becomes Escape. Keys other than Escape, and clicks
                // without the left button, are dropped and the wait goes on.
                if (left_click(p) && p.input.y < k_bar_bottom) {
                    p.input.key = std::string(1, k_esc);
                    p.input.left = 0;
                } else if (!is_key(p, k_esc) && !left_click(p)) {
                    p.input.key.clear();
                }
            }
            if (p.input.key.empty()) wait_turn(p);
        }
        output::set_text_frame(p);
        if (is_key(p, k_esc)) {
            r = Rectangle{};
            restore_prompt_area(p);
            show_pointer(p);
            return r;
        }
        if (first_east == 0 || first_north == 0) {
            pointer_map_position(p, first_east, first_north);
            first_x = p.input.x;
            first_y = p.input.y;
            restore_prompt_area(p);
            prompt_box(p, "SELECT SECOND CORNER  ");
            p.input.key.clear();
            continue;
        }
        hide_pointer(p);
        restore_prompt_area(p);
        show_pointer(p);
        double east = 0, north = 0;
        pointer_map_position(p, east, north);
        // The corners may come in any order: (16000, 17000) then (15000, 18000) gives east 15000
        // to 16000 and north 17000 to 18000.
        r.east_min = std::min(first_east, east);
        r.east_max = std::max(first_east, east);
        r.north_min = std::min(first_north, north);
        r.north_max = std::max(first_north, north);
        restore_prompt_area(p);
        show_pointer(p);
        return r;
    }
}

// Enter picks the pointer's position just as a left click does; Escape or a click in the menu bar
// leaves the Point at its defaults.
Point point_pick(state::Program& p) {
    p.input.left = p.input.right = p.input.middle = 0;
    Point pt;
    p.input.key.clear();
    output::set_text_frame(p);
    for (;;) {
        poll_until_input(p);
        if (left_click(p) && p.input.y < k_bar_bottom) {
            p.input.key = std::string(1, k_esc);
            p.input.left = 0;
        }
        if (is_key(p, k_esc) || is_key(p, k_enter) || left_click(p)) break;
        p.input.key.clear();
        wait_turn(p);
    }
    if (!is_key(p, k_esc)) {
        pointer_map_position(p, pt.east, pt.north);
        hide_pointer(p);
        output::set_map_view(p);
        p.host.surface.pset(pt.east, pt.north);
        output::set_text_frame(p);
        show_pointer(p);
        // Only the accepted input is cleared; after a cancel the Escape stays in p.input.key.
        p.input.key.clear();
    }
    hide_pointer(p);
    restore_prompt_area(p);
    show_pointer(p);
    return pt;
}

// Input already pending is tested before the first poll. A click in the menu bar is ignored here
// and does not cancel.
std::string centre_pick(state::Program& p) {
    while (!is_key(p, k_esc) && !(left_click(p) && p.input.y > k_bar_bottom)) {
        p.input.key.clear();
        poll_until_input(p);
    }
    double east = 0, north = 0;
    if (!is_key(p, k_esc)) {
        pointer_map_position(p, east, north);
        const auto& rec = p.catalogue.records[static_cast<std::size_t>(p.catalogue.active)];
        const double r = rec.radius;
        auto& surface = p.host.surface;
        hide_pointer(p);
        output::set_map_view(p);
        if (p.settings.square_circles) {
            surface.line(east + r, north + r, east - r, north + r, 15);
            surface.line(east - r, north + r, east - r, north - r, 15);
            surface.line(east - r, north - r, east + r, north - r, 15);
            surface.line(east + r, north - r, east + r, north + r, 15);
        } else {
            surface.circle(east, north, r, 15);
        }
        // Set while the map view is in force, because east and north are map units. The string
        // then draws a cross around that point, two strokes of length 12 in colour 15.
        surface.set_cursor(east, north);
        output::set_text_frame(p);
        surface.draw("C15BU6D12BU6BL6R12BL6");
    }
    show_pointer(p);
    if (is_key(p, k_esc)) return "";
    if (yes_no(p, "CONFIRM NEW POSITION [Y/N]: ") != "Y") return "";
    if (yes_no(p, "RE-CONFIRM NEW POSITION [Y/N]: ") != "Y") return "";
    // Pads or cuts a number text to 12 characters, so the result is 24 long and the second number
    // starts at offset 12.
    auto field = [](std::string t) {
        t.resize(12, ' ');
        return t;
    };
    return field(output::number_text_double(east)) + field(output::number_text_double(north));
}

}  // namespace ui
