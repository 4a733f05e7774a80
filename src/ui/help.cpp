#include "ui/help.h"

#include "platform/drives.h"
#include "render/coords.h"
#include "render/stroke_font.h"
#include "settings/environ.h"
#include "ui/dialogs.h"
#include "ui/mouseuse.h"

namespace ui {

namespace {

// Past the end of the file every read gives an empty line.
std::string next_line(platform::File& f) { return f.eof() ? std::string() : f.read_line(); }

}  // namespace

void show_help(state::Program& p, int section) {
    const std::string dir = p.settings.working_dir;
    if (!settings::file_exists(p, dir + "topovu.hlp")) return;
    const int n = section == 0 ? 99 : section;
    platform::File f(p.host.drives, dir + "TOPOVU.HLP", platform::File::Mode::input);
    auto& surface = p.host.surface;
    render::set_map_viewport_with_header(p);
    hide_pointer(p);
    surface.clear_viewport();
    render::set_text_frame(p);
    surface.set_cursor(20, 50);
    surface.draw("S8");
    p.screen.text_colour = 14;
    while (!f.eof()) {
        if (numeric_value(f.read_line()) == n) break;
    }
    render::write_text(p, next_line(f) + "\r\n\r\n");
    surface.draw("S4");
    p.screen.text_colour = 14;
    render::write_text(p, next_line(f) + "\r\n\r\n");
    p.screen.text_colour = 15;
    while (!f.eof()) {
        const std::string line = f.read_line();
        if (numeric_value(line) != 0) break;
        render::write_text(p, line + "\r\n");
    }
    show_pointer(p);
    f.close();
    message_box(p, "press any key to continue");
    p.input.key = "$";
    p.input.left = p.input.right = 0;
    p.view.redraw = true;
}

}  // namespace ui
