// The main loop's drawing stations: the full rebuild of the screen and the loop top that draws
// what has been requested (status line, background map, map frame, menu bar, aim cross).
#include "app/main_loop.h"

#include <cmath>

#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "state/menu_tree.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace app {
namespace {

int centre_row(const state::Program& p) {
    if (p.screen.mode == state::VideoMode::lines_400) return 200;
    if (p.screen.mode == state::VideoMode::lines_350) return 175;
    return 240;
}

// The cross through the view centre and a scale bar of 160 pixels labelled with its length.
void aim_cross(state::Program& p) {
    platform::Surface& s = p.host.surface;
    output::set_text_frame(p);
    s.line(0, 240, 639, 240, 7);
    s.line(320, 42, 320, 480, 7);
    s.pset(320, 240, 0);
    s.draw("C7BU4E3BG3F3BL3BU3R160G3BE3H3BR5");
    p.view.distance_km =
        output::ten_thousandths(3200000.0 / 480 * p.view.zoom * state::k_km_per_unit);
    p.view.distance_nm = output::ten_thousandths(static_cast<double>(p.view.distance_km) / 10000 /
                                                 state::k_km_per_nm);
    p.screen.text_colour = 14;
    if (p.switch_on(state::menu::display, state::display::km_nm))
        output::write_text(p, output::number_text_fixed4(p.view.distance_km) + " KM");
    else
        output::write_text(p, output::number_text_fixed4(p.view.distance_nm) + " NM");
    s.set_colour(15);
}

}  // namespace

void full_rebuild(state::Program& p) {
    platform::Surface& s = p.host.surface;
    output::set_map_view(p);
    s.clear_screen();
    s.set_viewport_full();
    if (p.switch_on(state::menu::display, state::display::header)) {
        output::set_text_frame(p);
        s.fill_box(0, 0, 639, 40, 7);
        s.box(0, 0, 639, 40, 8);
        p.driver.shown_status.clear();
        p.driver.shown_active.clear();
        p.view.redraw = true;
        p.screen.text_colour = 14;
        s.set_cursor(5, 2);
        output::write_text(p, p.program_name + " " + p.version_text + " - SCENERY FILE MAPPER BY " +
                                  p.attribution);
        s.set_cursor(595, 2);
        output::write_text(p, "[H]ELP");
        ui::draw_menu_bar(p);
    }
    s.set_colour(14);
    s.set_viewport_full();
    p.view.bar_refresh = true;
    p.view.leave_dispatch = true;
}

void loop_top(state::Program& p) {
    p.input.key.clear();
    render::status_line(p);
    if (p.view.redraw) {
        // The pointer is brought to the centre by narrowing its range to that one point.
        const int row = centre_row(p);
        ui::set_pointer_range(p, 320, row, 320, row);
        ui::set_full_pointer_range(p);
    }
    if (p.input.key.empty() && ui::full_poll(p)) ui::draw_menu_bar(p);
    if (p.view.redraw) {
        p.serial.symbol_east = 0;
        output::set_map_view(p);
        p.host.surface.clear_viewport();
        render::draw_background_map(p);
    }
    if (p.view.redraw && p.input.key.empty()) render::draw_frame(p);
    if ((p.view.redraw || p.view.bar_refresh) && p.input.key.empty()) {
        p.host.surface.set_viewport_full();
        ui::draw_menu_bar(p);
        if (p.switch_on(state::menu::display, state::display::aim)) aim_cross(p);
    }
    p.view.redraw = false;
    p.view.bar_refresh = false;
}

}  // namespace app
