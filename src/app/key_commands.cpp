#include "app/key_commands.h"

#include <string>

#include "app/dispatch.h"
#include "app/exit.h"
#include "app/main_loop.h"
#include "app/view_commands.h"
#include "mode/aircraft.h"
#include "mode/mode_commands.h"
#include "platform/keys.h"
#include "serial/serial_link.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/menu_bar.h"
#include "ui/pulldown.h"

namespace app {
namespace {

void pan(state::Program& p, double east_steps, double north_steps) {
    const double step = 1000 * p.view.zoom;
    p.view.centre_east += east_steps * step;
    p.view.centre_north += north_steps * step;
    p.view.redraw = true;
}

void zoom_by(state::Program& p, double factor) {
    p.input.left = p.input.right = p.input.middle = 0;
    // Exactly one view mode is on: ZOOM switches WINDOW off too.
    state::set_view_mode(p, state::ViewMode::zoom);
    p.view.previous_zoom = p.view.zoom;
    p.view.zoom *= factor;
    p.view.redraw = true;
}

// The menu's step ends on the main loop's "nothing pending" click key.
void close_step(state::Program& p) {
    p.menus.chosen.clear();
    p.input.key = "$";
}

}  // namespace

void escape_key(state::Program& p) {
    p.host.text().bell();
    ui::message_box(p, "   PRESS [ESC] AGAIN TO EXIT ... ANY OTHER KEY CONTINUES");
    if (p.input.key == "\x1b") exit_run(p);
    if (p.input.key != "U") p.input.key = "$";
    p.view.redraw = true;
}

void save_and_exit(state::Program& p) {
    p.input.key = "U";
    exit_run(p);
}

void exit_without_saving(state::Program& p) {
    p.input.key = "E";
    exit_run(p);
}

void help_key(state::Program& p) {
    ui::show_help(p, 0);
    p.view.leave_dispatch = true;
}

void pan_west(state::Program& p) { pan(p, -1, 0); }
void pan_east(state::Program& p) { pan(p, 1, 0); }
void pan_north(state::Program& p) { pan(p, 0, 1); }
void pan_south(state::Program& p) { pan(p, 0, -1); }

void alt_menu_key(state::Program& p) {
    p.input.key = std::string(1, ui::alt_menu_letter(platform::keys::scan_of(p.input.key)));
}

void alt_repeat_key(state::Program& p) {
    p.menus.chosen = "[R]EPEAT";
    p.menus.chosen_menu = state::menu::find;
}

void zoom_in(state::Program& p) { zoom_by(p, 0.7); }
void zoom_out(state::Program& p) { zoom_by(p, 1 / 0.7); }

void zoom_preset(state::Program& p) {
    static constexpr double k_zooms[] = {0.0019, 0.005, 0.011, 0.05, 0.1, 0.25, 0.5, 0.66, 0.75};
    p.view.previous_zoom = p.view.zoom;
    p.view.zoom = k_zooms[p.input.key[0] - '1'];
    p.view.redraw = true;
}

void zoom_one(state::Program& p) {
    p.view.zoom = 1;
    p.view.redraw = true;
}

void full_view(state::Program& p) {
    map_overview(p);
    full_rebuild(p);
}

void display_menu(state::Program& p) {
    const auto header = p.menus.state(state::menu::display, state::display::header);
    open_menu(p, state::menu::display);
    if (header != p.menus.state(state::menu::display, state::display::header)) {
        full_rebuild(p);
        return;
    }
    close_step(p);
}

void view_menu(state::Program& p) {
    open_menu(p, state::menu::view);
    // "[W]INDOW" and "[F]ULL" stay chosen for their late rows.
    if (run_entry(p, state::menu::view, p.menus.chosen)) p.menus.chosen.clear();
    // The status fields show the view mode the menu may have switched.
    ui::draw_menu_bar(p);
    p.input.key = "$";
}

void scenery_menu(state::Program& p) {
    const auto show_all = p.menus.state(state::menu::scenery, state::scenery::show_all);
    open_menu(p, state::menu::scenery);
    if (show_all != p.menus.state(state::menu::scenery, state::scenery::show_all))
        p.view.redraw = true;
    // Its commands are late rows.
    p.input.key = "$";
}

// The [M]ODE menu opens again after each edit until a command that leaves it is chosen.
void mode_menu(state::Program& p) {
    for (;;) {
        mode::refresh_mode_lines(p);
        open_menu(p, state::menu::mode);
        run_entry(p, state::menu::mode, p.menus.chosen);
        if (p.view.leave_dispatch) return;
        const std::string& c = p.menus.chosen;
        if (!c.empty() && c != "[P]LANE" && c != "[S]AVE" && c != "[H]ELP") continue;
        close_step(p);
        return;
    }
}

void plane_command(state::Program& p) {
    mode::select_aircraft(p);
    // The selection screen covered the header bar too.
    full_rebuild(p);
}

void find_menu(state::Program& p) {
    open_menu(p, state::menu::find);
    // "[G]OTO" and "[R]EPEAT" stay chosen for their late rows.
    if (run_entry(p, state::menu::find, p.menus.chosen)) p.menus.chosen.clear();
    p.input.key = "$";
}

void info_menu(state::Program& p) {
    open_menu(p, state::menu::info);
    run_entry(p, state::menu::info, p.menus.chosen);
    close_step(p);
}

void comm_menu(state::Program& p) {
    const std::string kept = p.serial.port_text;
    auto online = [&p] { return p.switch_on(state::menu::comm, state::comm::online); };
    const bool was_online = online();
    open_menu(p, state::menu::comm);
    serial::rebuild_port_text(p);
    // "[O]NLINE" answers with the link test: when it has just been switched on (a switch leaves
    // the menu open, and the key that closes it clears the chosen entry), and again when the
    // port text changed while online.
    if (online() && !was_online) run_entry(p, state::menu::comm, "[O]NLINE");
    if (online() && p.serial.port_text != kept) run_entry(p, state::menu::comm, "[O]NLINE");
    if (p.menus.chosen == "[S]END") run_entry(p, state::menu::comm, "[S]END");
    close_step(p);
}

void output_menu(state::Program& p) {
    open_menu(p, state::menu::output);
    run_entry(p, state::menu::output, p.menus.chosen);
    close_step(p);
}

void exit_menu(state::Program& p) {
    open_menu(p, state::menu::exit);
    run_entry(p, state::menu::exit, p.menus.chosen);
    p.input.key = "$";
}

}  // namespace app
