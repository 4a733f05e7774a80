// Object drawing: runways, beacons, frequencies, the line classes and mountains (read once, then
// replayed from their caches), towers and fuel, the map's beacons, the aircraft and the variation
// arrow. Everything goes through the plot device layer, so exports receive the same elements;
// the DXF layer is named per group and every object is one block.
#include "render/object_drawing.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "output/coords.h"
#include "output/format.h"
#include "output/plot.h"
#include "output/plot_format.h"
#include "output/stroke_font.h"
#include "scenery/objects.h"
#include "state/menu_tree.h"
#include "ui/mouseuse.h"

namespace render {
namespace {

namespace display = state::display;

constexpr double k_pi = 3.14159265358979323846;

bool on(const state::Program& p, int entry) { return p.switch_on(state::menu::display, entry); }

bool close_enough(const state::Program& p) { return on(p, display::detail) || p.view.zoom < 0.11; }

// Poll once when nothing is waiting; true when a key or click is.
bool key_full(state::Program& p) {
    if (p.input.key.empty()) ui::full_poll(p);
    return !p.input.key.empty();
}
bool key_buttons(state::Program& p) {
    if (p.input.key.empty()) ui::button_poll(p);
    return !p.input.key.empty();
}

// The section readers draw through here: each segment at once, towers and fuel by their switches.
struct Drawing : scenery::SectionSink {
    explicit Drawing(state::Program& p_) : p(p_) {}
    state::Program& p;
    void segment(const state::Segment& s) override {
        output::line(p, s.east1, s.north1, s.east2, s.north2, s.colour);
    }
    void point(float east, float north, scenery::PointKind kind) override {
        const bool tower = kind == scenery::PointKind::tower;
        if (!on(p, tower ? display::tower : display::fuel) ||
            !output::strictly_inside(p, east, north))
            return;
        output::text(p, east, north, tower ? "TWR" : "FUEL", tower ? 7 : 14, 0, -1);
    }
    void group_begin() override { output::group_begin(p); }
    void group_end() override { output::group_end(p); }
    bool key_pending() override { return key_full(p); }
};

void drawing_notice(state::Program& p, state::Colour colour) {
    p.host.surface.set_viewport_full();
    output::set_text_frame(p);
    p.host.surface.set_cursor(540, 2);
    output::write_text(p, "\r\n");
    p.screen.text_colour = colour;
    output::write_text(p, "DRAWING OBJECTS");
}

// A cache read completely is replayed; otherwise the section is read and fills it.
void draw_class(state::Program& p, int line_class) {
    state::ObjectTables& t = p.objects;
    const auto k = static_cast<std::size_t>(line_class);
    output::set_map_view(p);
    if (t.cache_counts[k] > 0) {
        for (const state::Segment& s : t.caches[k]) {
            output::line(p, s.east1, s.north1, s.east2, s.north2, s.colour);
            if (key_full(p)) return;
        }
        return;
    }
    Drawing sink(p);
    if (line_class == 5)
        scenery::parse_mountains(t, sink);
    else
        scenery::parse_line_section(t, line_class, sink);
}

void draw_runways(state::Program& p) {
    const state::ObjectTables& t = p.objects;
    for (int q = 1; q <= t.runway_count; ++q) {
        const state::RunwayEntry& r = t.runways[static_cast<std::size_t>(q)];
        output::group_begin(p);
        output::runway_outline(p, r.east, r.north, r.length / 256, r.width / 256, r.heading);
        if (on(p, display::runway))
            output::text(p, r.east, r.north, output::trim(r.designator) + "\r", 14, 0, -1);
        const bool stop = key_buttons(p);
        output::group_end(p);
        if (stop) return;
    }
}

// Text alone above zoom factor 0.01, the symbol with its text beside it at 0.01 and closer.
void draw_ndb(state::Program& p, float east, float north, const std::string& text) {
    const double z = p.view.zoom;
    if (z > 0.01) {
        output::text(p, east, north, text, 13, 0, -1);
        return;
    }
    output::ndb_symbol(p, east, north);
    output::text(p, static_cast<float>(east - 300 * z), static_cast<float>(north + 1100 * z), text,
                 13, 0, -1);
}

void draw_vor(state::Program& p, float east, float north, const std::string& text) {
    const double z = p.view.zoom;
    if (z > 0.01) {
        output::text(p, east, north, text, 11, 0, -1);
        return;
    }
    output::vor_symbol(p, east, north);
    output::text(p, static_cast<float>(east - 660 * z), static_cast<float>(north - 1000 * z), text,
                 11, 0, -1);
}

// The course of an ILS text: what stands between the 6-character frequency and the degree sign.
float ils_course(const std::string& text) {
    if (text.size() < 7) return 0;
    const std::string c = text.substr(6, text.size() - 7);
    return static_cast<float>(std::strtod(c.c_str(), nullptr));
}

void draw_nav_items(state::Program& p) {
    static constexpr int k_switch[] = {0, display::ndb, display::vor, display::ils, display::com};
    const state::ObjectTables& t = p.objects;
    for (int i = 1; i <= t.nav_count; ++i) {
        const state::NavEntry& e = t.nav[static_cast<std::size_t>(i)];
        using state::NavKind;
        const NavKind kind = e.kind;
        if (kind != NavKind::none && on(p, k_switch[static_cast<int>(kind)]) &&
            output::strictly_inside(p, e.east, e.north)) {
            output::group_begin(p);
            if (kind == NavKind::ils) {
                if (p.view.zoom > 0.01)
                    output::text(p, e.east, e.north, e.text, 12, 0, -1);
                else
                    output::ils_symbol(p, e.east, e.north, ils_course(e.text), e.text);
            } else if (kind == NavKind::ndb) {
                draw_ndb(p, e.east, e.north, e.text);
            } else if (kind == NavKind::vor) {
                draw_vor(p, e.east, e.north, e.text);
            } else {
                output::text(p, e.east, e.north, output::trim(e.text.substr(0, 6)), 15, 0, -1);
            }
            output::group_end(p);
        }
        if (key_buttons(p)) return;
    }
}

// The background map's beacons: six-character labels are VORs, three-character ones NDBs.
void draw_map_beacons(state::Program& p) {
    if (!close_enough(p) || (!on(p, display::ndb) && !on(p, display::vor))) return;
    for (const state::MapBeacon& b : p.map.beacons) {
        const bool inside = output::strictly_inside(p, b.east, b.north);
        if (on(p, display::vor) && b.label.size() == 6 && inside) {
            output::group_begin(p);
            draw_vor(p, b.east, b.north, b.label);
            output::group_end(p);
        }
        if (on(p, display::ndb) && b.label.size() == 3 && inside) {
            output::group_begin(p);
            draw_ndb(p, b.east, b.north, b.label);
            output::group_end(p);
        }
        if (key_full(p)) return;
    }
}

std::string signed_whole(double v) {
    return output::number_text_int(static_cast<long long>(std::nearbyint(v)));
}

void draw_aircraft(state::Program& p) {
    const float east = p.view.saved_east, north = p.view.saved_north;
    if (!output::strictly_inside(p, east, north)) return;
    const int v = output::variation_lookup(p, east);
    output::set_map_view(p);
    p.host.surface.pset(east, north, 0);
    output::set_text_frame(p);
    double a = 360.0 - p.mode.heading - v;
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    // Drawn on the screen alone: the figure is measured in pixels, no export has it.
    platform::Surface& s = p.host.surface;
    s.draw("TA0");
    s.draw("TA" + signed_whole(a));
    s.draw("C15BD5 BL2 R4 BL2 U9 BD4 BR4 L8");
    s.draw("TA0");
    output::group_begin(p);
    std::string name = p.settings.mode_file_name.empty() ? "TOPOVU.MOD" : p.settings.mode_file_name;
    output::text(p, east, north, name + "\r\n", 15, 0, 0);
    output::group_end(p);
}

}  // namespace

void draw_objects(state::Program& p) {
    const bool header = on(p, display::header);
    if (p.input.key.empty() && p.catalogue.count > 0) {
        if (header) drawing_notice(p, 15);
        if (on(p, display::mountain) && close_enough(p)) {
            output::set_layer(p, "MOUNT");
            draw_class(p, 5);
        }
        static constexpr const char* k_layers[] = {"POLY", "RIVER", "ROAD", "LINE"};
        for (int k = 1; k <= 4; ++k) {
            if (on(p, display::polygon + k - 1) && close_enough(p)) {
                output::set_layer(p, k_layers[k - 1]);
                draw_class(p, k);
            }
        }
        // On the screen a key cuts the line classes short and is dropped; runways and nav
        // items are still drawn whole. Over all sceneries it stays and ends the pass.
        if (!p.switch_on(state::menu::scenery, state::scenery::show_all)) p.input.key.clear();
        output::set_layer(p, "RUNWAY");
        draw_runways(p);
        output::set_layer(p, "NAV");
        draw_nav_items(p);
        if (on(p, display::scn_data)) draw_map_beacons(p);
        output::set_layer(p, "OTHER");
        if ((on(p, display::tower) || on(p, display::fuel)) && close_enough(p)) {
            output::group_begin(p);
            output::set_map_view(p);
            Drawing sink(p);
            scenery::scan_towers_and_fuel(p.objects, sink);
            output::group_end(p);
        }
    }
    if (header) drawing_notice(p, 7);
    if (on(p, display::mode)) draw_aircraft(p);
}

void draw_variation_arrow(state::Program& p) {
    output::group_begin(p);
    output::set_map_view(p);
    const state::View& w = p.view;
    const double l = 3500 * w.zoom;
    const double be = w.east_min + l / 2, bn = w.north_min + l / 4;
    const int v = output::variation_lookup(p, w.centre_east);
    auto at = [](double e, double n, double d, double bearing, double& oe, double& on_) {
        oe = e + d * std::sin(bearing * k_pi / 180);
        on_ = n + d * std::cos(bearing * k_pi / 180);
    };
    double te, tn, xe, xn, ce, cn;
    at(be, bn, l, v, te, tn);
    output::line(p, be, bn, te, tn, 15);
    at(te, tn, l / 8, v + 160, xe, xn);
    output::line(p, te, tn, xe, xn, 15);
    at(be, bn, l / 3, v, ce, cn);
    std::string text = " VAR" + output::number_text_int(std::abs(v)) + static_cast<char>(248);
    if (v < 0) text += " W";
    if (v > 0) text += " E";
    output::text(p, static_cast<float>(ce), static_cast<float>(cn), text, 15, 0, -1);
    output::group_end(p);
}

}  // namespace render
