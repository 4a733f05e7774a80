/*
 * Carries out the commands that move or scale the map view, measure a distance on it and find a
 * scenery by name. They mostly work by changing the centre and zoom in p.view and setting the
 * redraw request, which the loop top then serves; the overview and the distance line are drawn
 * here directly. The menu commands clear the chosen entry when they are done. Searching and
 * measuring keep their progress in p.view between calls, so that a repeat or a second point can go
 * on from there.
 */
#include "app/view_commands.h"

#include <cmath>

#include "output/coords.h"
#include "output/format.h"
#include "render/background_map.h"
#include "render/map_driver.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace app {

namespace {

// Finds the next record from search_start on whose name contains the text, centres the view on it
// and moves it to slot 1. Only the record's name is put in upper case here, so the text must come
// in upper case already. Records count from 1.
bool search_from(state::Program& p, const std::string& text) {
    auto& cat = p.catalogue;
    for (int i = p.view.search_start; i <= cat.count; ++i) {
        const auto& rec = cat.records[static_cast<std::size_t>(i)];
        if (output::upper_case(rec.name).find(text) == std::string::npos) continue;
        // The centre is read before the exchange, because rec refers to slot i and not to the
        // scenery found there.
        p.view.centre_east = rec.east;
        p.view.centre_north = rec.north;
        if (scenery::record_file_name(cat.records[1]) != scenery::record_file_name(rec)) {
            scenery::file_order_swap(p, 1, i);
            scenery::exchange_records(p, 1, i);
        }
        // A repeat goes on behind the hit: with matches in slots 3 and 5, the first search leaves
        // 4 here and the next one leaves 6.
        p.view.search_start = static_cast<std::int16_t>(i + 1);
        cat.active = 0;
        cat.loaded = 0;
        render::erase_active_scenery_line(p);
        p.view.redraw = true;
        return true;
    }
    return false;
}

// The text is taken by value: the search clears the search key it may have come from.
void search(state::Program& p, const std::string text) {
    if (!search_from(p, text)) {
        bool found = false;
        // A miss behind the last hit starts once more from slot 1. The key is emptied on the way,
        // so this happens once per entered name, and a repeat after it has no text to look for.
        if (!p.view.search_key.empty()) {
            p.view.search_key.clear();
            p.view.search_start = 1;
            found = search_from(p, text);
        }
        if (!found) {
            p.host.text().bell();
            // Takes back the redraw that repeat_search requested, since the view has not moved.
            p.view.redraw = false;
            ui::message_box(p, "SEARCH KEY NOT FOUND");
        }
    }
    p.menus.chosen.clear();
}

}  // namespace

// Keeps the zoom within 0.00001 to 2 and then derives the world window from it, so the window
// follows the limited value.
void clamp_zoom(state::Program& p) {
    if (p.view.zoom < 0.00001) p.view.zoom = 0.00001;
    if (p.view.zoom > 2) p.view.zoom = 2;
    output::world_window(p);
}

void zoom_factor_input(state::Program& p) {
    for (;;) {
        const std::string answer = ui::number_input(p, "ENTER NEW ZOOM FACTOR X%: ", 8, 4, false);
        if (answer.empty()) break;
        const double v = ui::numeric_value(answer);
        // The answer is a percentage: 50 gives a zoom of 0.5, and the upper limit 200 gives 2, the
        // largest zoom clamp_zoom lets through. A value out of range asks again; an empty answer
        // keeps the zoom.
        if (v > 0.001 && v <= 200) {
            p.view.previous_zoom = p.view.zoom;
            p.view.zoom = v / 100;
            break;
        }
    }
    p.view.redraw = true;
    p.menus.chosen.clear();
}

void view_reset(state::Program& p) {
    p.view.zoom = 1;
    p.view.centre_east = state::k_plane_centre;
    p.view.centre_north = state::k_plane_centre;
    p.view.redraw = true;
    p.menus.chosen.clear();
}

void redraw_command(state::Program& p) {
    p.view.redraw = true;
    p.menus.chosen.clear();
}

void window_command(state::Program& p) {
    ui::prompt_box(p, "SELECT FIRST CORNER OF WINDOW");
    const ui::Rectangle r = ui::rectangle_selection(p);
    // A zero east_min leaves centre and zoom alone, yet the view mode still goes to zoom. A
    // rectangle without width moves only the centre.
    if (r.east_min != 0) {
        p.view.centre_east = (r.east_min + r.east_max) / 2;
        p.view.centre_north = (r.north_min + r.north_max) / 2;
        if (r.east_max - r.east_min > 0) {
            p.view.previous_zoom = p.view.zoom;
            // The height ratio: the rectangle's height over the world window's.
            p.view.zoom *= (r.north_max - r.north_min) / (p.view.north_max - p.view.north_min);
        }
    }
    state::set_view_mode(p, state::ViewMode::zoom);
    p.input.left = p.input.right = p.input.middle = 0;
    p.input.key = "$";
    p.view.redraw = true;
    ui::hide_pointer(p);
    ui::draw_menu_bar(p);
    p.menus.chosen.clear();
}

void map_overview(state::Program& p) {
    auto& s = p.host.surface;
    s.set_viewport_full();
    // An extent that frames nothing (a point, a reversed one, no number, no end) would be a
    // refused window at every overview, each using up the error handler's allowance: such a map
    // is shown as one without an extent.
    const state::MapSegment* e = p.map.segments.empty() ? nullptr : &p.map.segments[0];
    // Segment 0 holds the map's extent, not a line to draw, so the drawing loop starts at 1. The
    // longer side of the extent sets the window's width.
    const double w = e ? std::max<double>(e->north2 - e->north1, e->east2 - e->east1) : 0;
    // std::max can pass over a NaN in its second argument, so w alone does not prove the east
    // values; the sum shows any NaN or infinity.
    if (e && w > 0 &&
        std::isfinite(static_cast<double>(e->east1) + e->north1 + e->east2 + e->north2 + w)) {
        s.set_window(e->east2 - w, e->north2 - w * 480 / 640, e->east2, e->north2, true);
        s.clear_viewport();
        for (std::size_t i = 1; i < p.map.segments.size(); ++i) {
            const auto& g = p.map.segments[i];
            s.line(g.east1, g.north1, g.east2, g.north2, 2);
        }
        s.box(p.view.east_min, p.view.north_min, p.view.east_max, p.view.north_max, 10);
    } else {
        s.clear_viewport();
    }
    ui::message_box(p, "Press any key to continue");
    p.input.key = "$";
    p.view.redraw = true;
}

// Runs once per point. A first point of 0, 0 means none is taken yet: that call stores it and
// returns, and the next one measures, shows the result and sets it back to 0, 0 for a new
// measurement.
void distance_step(state::Program& p) {
    auto& v = p.view;
    state::set_view_mode(p, state::ViewMode::distance);
    if (v.first_east == 0 && v.first_north == 0) {
        ui::pointer_map_position(p, v.first_east, v.first_north);
        if (v.first_point_prompt) {
            ui::restore_prompt_area(p);
            v.first_point_prompt = false;
        }
        ui::prompt_box(p, "SELECT SECOND POINT");
        ui::draw_menu_bar(p);
        return;
    }
    ui::pointer_map_position(p, v.second_east, v.second_north);
    const double de = v.second_east - v.first_east;
    const double dn = v.second_north - v.first_north;
    // Distances are kept in ten-thousandths, so 12.5 km is held as 125000; the nautical miles are
    // worked out from that stored value.
    v.distance_km = output::ten_thousandths(std::sqrt(de * de + dn * dn) * state::k_km_per_unit);
    v.distance_nm =
        output::ten_thousandths(static_cast<double>(v.distance_km) / 10000 / state::k_km_per_nm);
    int h = 0;
    if (de != 0) {
        // Turns the slope into degrees clockwise from north. Equal steps east and north give 90 -
        // 45 = 45; equal steps west and north give 90 + 45 + 180 = 315. A zero de is handled
        // apart, as it cannot divide.
        h = 90 - static_cast<int>(std::trunc(std::atan(dn / de) * 180 / 3.1415927));
        if (v.second_east < v.first_east) h += 180;
    } else {
        h = v.second_north >= v.first_north ? 0 : 180;
    }
    ui::restore_prompt_area(p);
    output::set_map_view(p);
    p.host.surface.line(v.second_east, v.second_north, v.first_east, v.first_north, 11);
    // Variation loses its fraction before it is subtracted, and the result is brought back into
    // the circle: 5 less 12 is -7, shown as 353.
    h -= static_cast<int>(output::variation_lookup(p, v.first_east));
    if (h < 0) h += 360;
    if (h >= 360) h -= 360;
    v.heading = static_cast<std::int16_t>(h);
    const std::string degree(1, static_cast<char>(248));
    if (p.switch_on(state::menu::display, state::display::km_nm))
        ui::message_box(p, "DISTANCE: " + output::number_text_fixed4(v.distance_km) +
                               " KM  HDG:" + output::number_text_int(h) + degree);
    else
        ui::message_box(p, "DISTANCE: " + output::number_text_fixed4(v.distance_nm) +
                               " NM  HDG:" + output::number_text_int(h) + degree);
    output::set_map_view(p);
    p.host.surface.line(v.second_east, v.second_north, v.first_east, v.first_north, 11);
    ui::draw_menu_bar(p);
    v.first_east = v.first_north = 0;
    p.input.key.clear();
}

void scenery_search(state::Program& p) {
    // Emptied before the prompt, so after an abort there is no older key left to repeat.
    p.view.search_key.clear();
    p.view.search_start = 1;
    const std::string answer = ui::text_input(p, " ENTER SCENERY NAME [ESC = ABORT]: ", 30);
    if (answer.empty()) {
        p.menus.chosen.clear();
        return;
    }
    p.view.search_key = output::upper_case(answer);
    search(p, p.view.search_key);
}

void repeat_search(state::Program& p) {
    p.view.redraw = true;
    const std::string text = p.view.search_key;
    if (text.empty()) {
        p.menus.chosen.clear();
        return;
    }
    search(p, text);
}

void centre_on_mode(state::Program& p) {
    // A zero in either saved coordinate counts as no position.
    if (p.view.saved_east != 0 && p.view.saved_north != 0) {
        p.view.centre_east = p.view.saved_east;
        p.view.centre_north = p.view.saved_north;
        p.menus.state(state::menu::display, state::display::mode) = state::entry::on;
        p.view.redraw = true;
    } else {
        ui::message_box(p, "no mode file found");
    }
    p.menus.chosen.clear();
}

}  // namespace app
