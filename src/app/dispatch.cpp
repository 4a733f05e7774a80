#include "app/dispatch.h"

#include <cmath>
#include <new>

#include "app/commands.h"
#include "app/error_handler.h"
#include "app/main_loop.h"
#include "app/view_commands.h"
#include "output/format.h"
#include "serial/serial_link.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"
#include "ui/pulldown.h"

namespace app {

namespace {

// The same character as the "\r" row of the table, so a click can stand in for the Enter key.
constexpr char k_enter = 13;

bool key_is(const state::Program& p, const char* k) { return p.input.key == k; }

// Both centre fields are handed over as the place for the result. Nothing is drawn here; the
// redraw is asked for by the caller or by the zoom command that follows.
void move_to_pointer(state::Program& p) {
    ui::pointer_map_position(p, p.view.centre_east, p.view.centre_north);
}

void click_translation(state::Program& p) {
    auto& in = p.input;
    ui::hide_pointer(p);
    p.view.redraw = false;
    if ((key_is(p, "+") || key_is(p, "-")) && p.switch_on(state::menu::view, state::view::zoom) &&
        in.y > ui::k_bar_bottom)
        move_to_pointer(p);
    p.menus.chosen.clear();
    if (in.key != "$" || (in.left == 0 && in.right == 0)) return;
    if (in.y > ui::k_bar_bottom) {
        if (p.switch_on(state::menu::view, state::view::position)) {
            p.view.redraw = true;
            move_to_pointer(p);
        }
        if (p.switch_on(state::menu::view, state::view::zoom)) {
            in.key = in.left != 0 ? "+" : "-";
            p.view.redraw = true;
            move_to_pointer(p);
        }
        if (p.switch_on(state::menu::view, state::view::distance) && in.left != 0)
            in.key = std::string(1, k_enter);
    }
    if (in.y < ui::k_bar_top && in.x > 580) in.key = "H";
    if (in.y > ui::k_bar_top && in.y < ui::k_bar_bottom) {
        in.left = in.right = in.middle = 0;
        if (const char letter = ui::bar_letter(in.x)) in.key = std::string(1, letter);
        const int f = ui::bar_column(in.x);
        if (f >= 18 && f <= 20) {
            state::set_view_mode(p, f == 18   ? state::ViewMode::position
                                    : f == 19 ? state::ViewMode::zoom
                                              : state::ViewMode::window);
            if (f == 20) {
                p.menus.chosen = "[W]INDOW";
                p.menus.chosen_menu = state::menu::view;
            }
            in.key = "$";
            ui::draw_menu_bar(p);
        }
        p.view.bar_refresh = true;
        if (f == 21) {
            if (p.view.first_east == 0 && p.view.first_north == 0) {
                ui::prompt_box(p, "select first point");
                p.view.first_point_prompt = true;
            } else {
                ui::prompt_box(p, "select second point");
            }
            state::set_view_mode(p, state::ViewMode::distance);
            in.key = "$";
            ui::draw_menu_bar(p);
            p.view.bar_refresh = false;
        }
        in.x = in.y = 0;
    }
}

// An entry row needs both the menu and the label to match, because labels repeat: "[C]ENTER"
// stands in the view menu and in the scenery menu.
bool late_row_applies(const state::Program& p, const CommandRow& row) {
    if (row.when == When::at_once) return false;
    if (row.when == When::after_menus_with_sceneries && p.catalogue.count <= 0) return false;
    if (row.menu == k_keys) return p.input.key == row.name;
    return p.menus.chosen_menu == row.menu && p.menus.chosen == row.name;
}

// The key rows in their order, then the late rows; true to leave for the loop top at once.
bool key_dispatch(state::Program& p) {
    for (;;) {
        for (const CommandRow& row : command_table()) {
            if (row.menu != k_keys || row.when != When::at_once || p.input.key != row.name)
                continue;
            row.run(p);
            if (p.view.leave_dispatch) return true;
        }
        for (const CommandRow& row : command_table()) {
            if (!late_row_applies(p, row)) continue;
            row.run(p);
            if (p.view.leave_dispatch) return true;
        }
        if (p.menus.queued) {
            p.input.key = p.menus.queued_key;
            p.menus.queued = false;
            p.menus.queued_key.clear();
            continue;
        }
        return false;
    }
}

// A frame given up: the bars over what was drawn, no redraw pending.
void end_frame(state::Program& p) {
    p.view.redraw = p.view.bar_refresh = false;
    p.input.key.clear();
    p.host.surface.set_viewport_full();
    ui::draw_menu_bar(p);
}

}  // namespace

Station idle_wait(state::Program& p) {
    // The loop top polls too and may already have found a key. In that case the pointer is left
    // alone and the wait ends at once.
    if (p.input.key.empty()) {
        ui::set_full_pointer_range(p);
        ui::show_pointer(p);
    }
    const state::Input& in = p.input;
    while (in.key.empty()) {
        if (ui::full_poll(p)) ui::draw_menu_bar(p);
        // Checked right after the poll, so that a fresh key is dispatched without another wait or
        // a step of the link.
        if (!in.key.empty()) break;
        if (in.left == 0 && in.right == 0 && in.middle == 0 &&
            p.switch_on(state::menu::comm, state::comm::online)) {
            // The link's step waits on the line and on the user itself.
            if (serial::idle_step(p)) return Station::loop_top;
            continue;
        }
        ui::wait_turn(p);
    }
    return Station::dispatch;
}

Station dispatch(state::Program& p) {
    // full_rebuild sets this flag even outside a dispatch, for instance at the start of the run.
    // Left standing, it would end the walk after the first row that runs.
    p.view.leave_dispatch = false;
    click_translation(p);
    // The key needs no clearing on this path because loop_top begins by doing so.
    if (key_dispatch(p)) return Station::loop_top;
    // The zoom keys multiply the factor without checking it, so the limit is applied once here,
    // after all commands and before anything is drawn.
    clamp_zoom(p);
    p.input.key.clear();
    p.input.left = p.input.right = 0;
    return p.view.redraw || p.view.bar_refresh ? Station::loop_top : Station::idle_wait;
}

// The menu number is stored beside the chosen label because late rows compare both. When nothing
// was chosen the empty label matches no row, as every row has a name.
void open_menu(state::Program& p, int m) {
    ui::pull_down_menu(p, state::entry_count(p, m), m);
    p.menus.chosen_menu = m;
}

bool run_entry(state::Program& p, int m, std::string_view label) {
    for (const CommandRow& row : command_table()) {
        if (row.menu != m || row.when != When::at_once || row.name != label) continue;
        row.run(p);
        return true;
    }
    return false;
}

void output_file_name_input(state::Program& p) {
    std::string name = output::trim(ui::text_input(
        p, "PLEASE ENTER NEW OUTPUT FILE NAME [" + p.settings.output_name + "]:", 8));
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    // Only the last part is a name: every drive and directory before it goes, so that the file
    // stays in its output directory ("/" separates directories on this host too).
    if (auto sep = name.find_last_of("\\:/"); sep != std::string::npos) name.erase(0, sep + 1);
    name = output::trim(name);
    if (!name.empty()) {
        p.settings.output_name = name;
        ui::message_box(p, "output file name changed to " + name + "[.EXT]");
    } else {
        p.host.text().bell();
        ui::message_box(p, "OUTPUT FILE NAME UNCHANGED");
    }
}

void run_main_loop(state::Program& p) {
    full_rebuild(p);
    Station next = Station::loop_top;
    bool recovering = false;  // the loop top runs the redraw of an overflow's recovery
    for (;;) {
        try {
            switch (next) {
                case Station::loop_top:
                    loop_top(p);
                    recovering = false;
                    next = Station::idle_wait;
                    break;
                case Station::idle_wait: next = idle_wait(p); break;
                case Station::dispatch: next = dispatch(p); break;
            }
        } catch (const platform::RuntimeError& e) {
            if (e.code == platform::err::refused) {
                // A refused operation outside the surface: absorbed while the allowance lasts.
                if (!absorb_refused(p)) fatal_error(p, e.code);
                p.input.key.clear();
                next = Station::idle_wait;
                continue;
            }
            if (e.code != platform::err::overflow) fatal_error(p, e.code);
            if (recovering) {
                // The earlier zoom overflows as well: what overflows does not depend on the zoom,
                // and drawing the frame again would repeat it for ever. The frame ends where it
                // stopped and the user has the loop.
                recovering = false;
                end_frame(p);
                next = Station::idle_wait;
                continue;
            }
            // A redraw at the earlier zoom factor on a screen built anew.
            recovering = true;
            recover_overflow(p);
            clamp_zoom(p);
            full_rebuild(p);
            p.input.key.clear();
            next = Station::loop_top;
        } catch (const std::bad_alloc&) {
            fatal_error(p, platform::err::out_of_memory);
        } catch (const std::exception&) {
            fatal_error(p, platform::err::internal);
        }
    }
}

}  // namespace app
