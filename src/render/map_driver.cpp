// The map drawing driver and the header bar's status and active-scenery lines.
#include "render/map_driver.h"

#include <cmath>

#include "labels/labels.h"
#include "output/coords.h"
#include "output/format.h"
#include "output/plot.h"
#include "output/plot_format.h"
#include "output/stroke_font.h"
#include "render/object_drawing.h"
#include "scenery/objects.h"
#include "settings/environ.h"
#include "settings/settings_file.h"
#include "state/menu_tree.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace render {
namespace {

bool display_on(const state::Program& p, int entry) {
    return p.switch_on(state::menu::display, entry);
}

// At most the first eight characters of the record name, without trailing blanks; a name of blanks
// alone gives an empty string.
std::string base_name(const state::CatalogueRecord& r) {
    std::string b = r.name.substr(0, 8);
    const auto last = b.find_last_not_of(' ');
    b.erase(last == std::string::npos ? 0 : last + 1);
    return b;
}

// The active index counts from 1, and 0 stands for no choice yet. Code that reads the active
// record checks this first or has just forced the index into range.
bool active_valid(const state::Program& p) {
    return p.catalogue.active >= 1 && p.catalogue.active <= p.catalogue.count;
}

// Takes the 1-based index as it is, without a range check; slot 0 is not read here.
const state::CatalogueRecord& record(const state::Program& p, int i) {
    return p.catalogue.records[static_cast<std::size_t>(i)];
}

// Circles this large are not worth drawing at the zoom factor: they would cover the screen.
bool circle_shown(const state::Program& p, const state::CatalogueRecord& r) {
    // At zoom 0.05 the limit is 5000 units: a radius of 4999 is drawn, one of 5000 is not.
    return r.radius < p.view.zoom * 100000;
}

// The SC1 readers take the RAM drive's copy when one is set.
void copy_to_ram_drive(state::Program& p, const std::string& file_name) {
    // The target name is the same for every scenery, so the copy has to be renewed just before
    // each load.
    if (!p.settings.ram_drive.empty())
        settings::copy_file(p, file_name, p.settings.ram_drive + "topovu.sc1");
}

void make_loaded(state::Program& p, int i) {
    p.driver.current_scenery = base_name(record(p, i)) + ".SC1";
    copy_to_ram_drive(p, p.driver.current_scenery);
}

// The detail switch lifts the zoom limit; without it objects need a zoom factor below 0.11.
bool objects_close_enough(const state::Program& p) {
    return display_on(p, state::display::detail) || p.view.zoom < 0.11;
}

// A bare ".SC1" is what a blank record name turns into, so it counts as no scenery.
bool has_current_scenery(const state::Program& p) {
    return !p.driver.current_scenery.empty() && p.driver.current_scenery != ".SC1";
}

// Whole number as the signed number text, taken to the nearest integer.
std::string rounded_text(double v) {
    // With the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
    return output::number_text_int(static_cast<long long>(std::nearbyint(v)));
}

// Raised by whole turns of the 65536-unit plane until not negative.
double wrapped(double v) {
    // For -70000 the quotient rounds up to 2 turns, giving 61072. Values of 65536 and more are not
    // reduced.
    if (v < 0) v += std::ceil(-v / 65536) * 65536;
    for (int guard = 0; v < 0 && guard < 4; ++guard) v += 65536;
    return v;
}

// "LOADING OBJECTS" on line 2 of the header bar at x = 540; colour 7 erases it.
void loading_notice(state::Program& p, state::Colour colour) {
    p.host.surface.set_viewport_full();
    output::set_text_frame(p);
    p.host.surface.set_cursor(540, 2);
    output::write_text(p, "\r\n");
    p.screen.text_colour = colour;
    output::write_text(p, "LOADING OBJECTS");
}

// Draws the circles and names in colour 7, and in the same loop picks the scenery under the view
// centre as the active one. The pick does not depend on the display switches. A waiting key ends
// only the loop; the highlight, load and header line still follow.
void scenery_pass(state::Program& p) {
    state::Catalogue& cat = p.catalogue;
    p.host.surface.set_colour(7);
    const bool circles = display_on(p, state::display::scenery);
    const bool names = display_on(p, state::display::filename);
    bool chosen = false;
    for (int i = 1; i <= cat.count; ++i) {
        const state::CatalogueRecord& r = record(p, i);
        if ((circles || names) && output::strictly_inside(p, r.east, r.north)) {
            output::group_begin(p);
            if (circles && circle_shown(p, r)) {
                output::set_map_view(p);
                output::circle(p, r.east, r.north, r.radius, 7);
            }
            if (names) output::text(p, r.east, r.north, base_name(r), 7, 0, -1);
            output::group_end(p);
        }
        // The first match in catalogue order wins, even if a later circle's centre is nearer. The
        // distance must be below the radius: offsets of 300 and 400 give 500, which misses a
        // radius of 500.
        if (!chosen) {
            const double de = r.east - p.view.centre_east;
            const double dn = r.north - p.view.centre_north;
            if (std::sqrt(de * de + dn * dn) < r.radius) {
                cat.active = static_cast<std::int16_t>(i);
                chosen = true;
            }
        }
        if (p.input.key.empty() && ui::full_poll(p)) ui::draw_menu_bar(p);
        if (!p.input.key.empty()) break;
    }
    if (cat.count > 0) {
        // With no circle around the centre the previous active scenery stays; record 1 steps in
        // only when there is none or the index is out of range.
        if ((!chosen && cat.active == 0) || !active_valid(p)) cat.active = 1;
        const state::CatalogueRecord& a = record(p, cat.active);
        if (output::strictly_inside(p, a.east, a.north)) {
            // Comes after the loop so that colour 10 lies over the colour 7 circle and name.
            output::group_begin(p);
            highlight_active(p);
            output::group_end(p);
        }
        // Objects are read again only when the active scenery differs from the one in the tables,
        // so panning within one scenery costs no reload.
        if (cat.active != cat.loaded) {
            cat.loaded = cat.active;
            make_loaded(p, cat.active);
            load_objects(p);
        }
    }
    active_scenery_line(p);
}

// Loads and draws each visible scenery in turn through the one set of object tables, moving the
// active index along so that the header line names the scenery being drawn.
void show_all_pass(state::Program& p) {
    state::Catalogue& cat = p.catalogue;
    const std::int16_t kept = cat.active;
    // An overflow while drawing leaves for the main loop: the active scenery must not stay the
    // one that happened to be drawn, since the scenery commands act on it.
    struct KeepActive {
        state::Catalogue& cat;
        std::int16_t kept;
        ~KeepActive() { cat.active = kept; }
    } keep{cat, kept};
    const bool close = objects_close_enough(p);
    for (int i = 1; i <= cat.count; ++i) {
        cat.active = static_cast<std::int16_t>(i);
        const state::CatalogueRecord& r = record(p, i);
        const state::View& v = p.view;
        // Only the centre point is tested, edges included; a scenery centred outside the view is
        // skipped even if its circle reaches in.
        const bool visible = v.east_min <= r.east && r.east <= v.east_max &&
                             v.north_min <= r.north && r.north <= v.north_max;
        if (visible && close) {
            p.driver.current_scenery = base_name(r) + ".SC1";
            active_scenery_line(p);
            copy_to_ram_drive(p, p.driver.current_scenery);
            load_objects(p);
            // Tells the next scenery pass whose objects the tables hold, so that it reloads when
            // the restored active scenery is another one.
            cat.loaded = static_cast<std::int16_t>(i);
            draw_objects(p);
            if (display_on(p, state::display::label) && cat.count > 0) labels::draw_labels(p, 0);
        }
        if (p.input.key.empty() && ui::full_poll(p)) ui::draw_menu_bar(p);
        // Also catches a key that interrupted draw_objects, which leaves it waiting in this mode.
        // It is used up here.
        if (!p.input.key.empty()) {
            p.input.key.clear();
            p.view.redraw = false;
            break;
        }
    }
    // Restored here as well as in the destructor, because the name and header line below already
    // need the kept index.
    cat.active = kept;
    p.input.key.clear();
    p.view.redraw = false;
    if (active_valid(p)) p.driver.current_scenery = base_name(record(p, cat.active)) + ".SC1";
    active_scenery_line(p);
}

void loaded_objects_pass(state::Program& p) {
    if (!objects_close_enough(p)) return;
    if (has_current_scenery(p)) draw_objects(p);
    if (display_on(p, state::display::label) && p.catalogue.count > 0) labels::draw_labels(p, 0);
    if (display_on(p, state::display::label) && display_on(p, state::display::scn_data) &&
        settings::file_exists(p, p.settings.working_dir + p.settings.map_name + ".LBL")) {
        // The map's own label file lives in the working directory.
        // Both come back also when the drawing leaves early with an overflow.
        struct Keep {
            // The name and directory are copies, not references, since both fields are overwritten
            // right after this object is built.
            state::Program& p;
            std::string name, dir;
            ~Keep() {
                p.driver.current_scenery = name;
                p.settings.label_dir = dir;
            }
        } keep{p, p.driver.current_scenery, p.settings.label_dir};
        p.driver.current_scenery = p.settings.map_name + ".LBL";
        p.settings.label_dir = p.settings.working_dir;
        labels::draw_labels(p, 0);
    }
}

}  // namespace

void draw_frame(state::Program& p) {
    output::set_layer(p, "SCENERY");
    // A key that stops this pass is still waiting in the next one, where draw_objects then leaves
    // out the scenery's objects.
    if (p.input.key.empty()) scenery_pass(p);
    if (p.switch_on(state::menu::scenery, state::scenery::show_all))
        show_all_pass(p);
    else
        loaded_objects_pass(p);
    if (display_on(p, state::display::cant)) draw_variation_arrow(p);
}

void load_objects(state::Program& p) {
    // Read once, so that a notice written in colour 15 is also erased in colour 7.
    const bool header = display_on(p, state::display::header);
    if (header) loading_notice(p, 15);
    // The qualifier is needed: the plain name would call this function again.
    scenery::load_objects(p);
    if (header) loading_notice(p, 7);
}

void highlight_active(state::Program& p) {
    if (!display_on(p, state::display::scenery) || !active_valid(p)) return;
    const state::CatalogueRecord& r = record(p, p.catalogue.active);
    output::set_map_view(p);
    // The name is written even when the circle is too large to draw.
    if (circle_shown(p, r)) output::circle(p, r.east, r.north, r.radius, 10);
    output::text(p, r.east, r.north, base_name(r), 10, 0, -1);
}

std::string active_scenery_details(const state::Program& p) {
    std::string t;
    if (p.catalogue.count > 0 && active_valid(p)) {
        const state::CatalogueRecord& r = record(p, p.catalogue.active);
        t = r.name + "  SIZE:" + output::number_text_single(r.size) + " BYTES  RADIUS:";
        const double km = r.radius * state::k_km_per_unit;
        if (display_on(p, state::display::km_nm))
            t += rounded_text(km) + " KM ";
        else
            t += rounded_text(km / state::k_km_per_nm) + " NM";
    } else {
        t = "No SC1 files found";
    }
    return t;
}

std::string active_scenery_text(const state::Program& p) {
    return output::upper_case("Active SC1: " + active_scenery_details(p));
}

void active_scenery_line(state::Program& p) {
    p.host.surface.set_viewport_full();
    p.host.surface.set_colour(15);
    const std::string t = active_scenery_text(p);
    // The viewport and colour are set before this return, so they change even when the text is
    // already on the screen.
    if (!display_on(p, state::display::header) || t == p.driver.shown_active) return;
    output::set_text_frame(p);
    p.host.surface.set_cursor(5, 2);
    output::write_text(p, "\r\n");
    // Rewriting the old text in colour 7 erases it, and the carriage return puts the new text in
    // its place. The remembered text must therefore match what is on the screen.
    p.screen.text_colour = 7;
    output::write_text(p, p.driver.shown_active + "\r");
    p.screen.text_colour = 15;
    output::write_text(p, t + "\r\n");
    p.driver.shown_active = t;
}

void erase_active_scenery_line(state::Program& p) {
    if (display_on(p, state::display::header) && !p.driver.shown_active.empty()) {
        output::set_screen_frame(p);
        p.host.surface.set_cursor(5, 2);
        output::write_text(p, "\r\n");
        p.screen.text_colour = 7;
        output::write_text(p, p.driver.shown_active + "\r");
    }
    // Cleared even with the header off, so the next comparison finds a difference and the line is
    // written again.
    p.driver.shown_active.clear();
}

std::string status_text(const state::Program& p) {
    const std::string north = output::fixed(wrapped(p.view.centre_north), 5, 4, true);
    const std::string east = output::fixed(wrapped(p.view.centre_east), 5, 4, true);
    std::string zoom = output::fixed(p.view.zoom * 100, 3, 4, true);
    // Keeps the rightmost eight characters: a text of ten loses its first two, never its decimals.
    if (zoom.size() > 8) zoom = zoom.substr(zoom.size() - 8);
    return "POS: N " + north + " E " + east + "  ZOOM =" + zoom + "%";
}

void status_line(state::Program& p) {
    p.host.surface.set_viewport_full();
    const std::string t = status_text(p);
    if (!display_on(p, state::display::header) || t == p.driver.shown_status) return;
    output::set_text_frame(p);
    p.host.surface.set_cursor(320, 2);
    // Same erase by overwriting as in the active-scenery line, but the new text is in colour 0.
    p.screen.text_colour = 7;
    output::write_text(p, p.driver.shown_status + "\r");
    p.screen.text_colour = 0;
    output::write_text(p, t);
    p.driver.shown_status = t;
}

}  // namespace render
