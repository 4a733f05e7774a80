#include "ui/help.h"

#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/drives.h"
#include "settings/environ.h"
#include "ui/dialogs.h"
#include "ui/mouseuse.h"

namespace ui {

namespace {

// Past the end of the file every read gives an empty line.
std::string next_line(platform::File& f) { return f.eof() ? std::string() : f.read_line(); }

constexpr double k_left = 20, k_bottom = 479, k_right = 639;

// What of a line can be seen from the line start: the characters up to the first glyph that
// would start beyond the right edge (characters without a glyph take no room). The rest is cut
// off by the viewport anyway, and drawing it could take the pen past the 16-bit range.
std::string on_screen(const state::Program& p, const std::string& line, double glyph_width) {
    double x = k_left;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!output::has_glyph(p, static_cast<unsigned char>(line[i]))) continue;
        if (x > k_right) return line.substr(0, i);
        x += glyph_width;
    }
    return line;
}

// A line whose row lies below the viewport is not seen: it is read, not drawn.
bool below_bottom(const state::Program& p) {
    double x = 0, y = 0;
    p.host.surface.cursor(x, y);
    return y > k_bottom;
}

}  // namespace

void show_help(state::Program& p, int section) {
    const std::string dir = p.settings.working_dir;
    if (!settings::file_exists(p, dir + "topovu.hlp")) return;
    const int n = section == 0 ? 99 : section;
    platform::File f(p.host.drives, dir + "TOPOVU.HLP", platform::File::Mode::input);
    auto& surface = p.host.surface;
    output::set_map_viewport_with_header(p);
    hide_pointer(p);
    surface.clear_viewport();
    output::set_text_frame(p);
    surface.set_cursor(20, 50);
    surface.draw("S8");
    p.screen.text_colour = 14;
    while (!f.eof()) {
        if (numeric_value(f.read_line()) == n) break;
    }
    output::write_text(p, on_screen(p, next_line(f), 12) + "\r\n\r\n");
    surface.draw("S4");
    p.screen.text_colour = 14;
    output::write_text(p, on_screen(p, next_line(f), 6) + "\r\n\r\n");
    p.screen.text_colour = 15;
    while (!f.eof()) {
        const std::string line = f.read_line();
        if (numeric_value(line) != 0) break;
        if (!below_bottom(p)) output::write_text(p, on_screen(p, line, 6) + "\r\n");
    }
    show_pointer(p);
    f.close();
    message_box(p, "press any key to continue");
    p.input.key = "$";
    p.input.left = p.input.right = 0;
    p.view.redraw = true;
}

}  // namespace ui
