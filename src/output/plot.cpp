// The plot device layer: line, circle, text box, text and the beacon and runway symbols, on
// the screen and, handed on once clipped, in every format that is on.
#include "output/plot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "output/coords.h"
#include "output/plot_format.h"
#include "output/stroke_font.h"
#include "platform/errors.h"

namespace output {
namespace {

constexpr double k_pi = 3.14159265358979323846;

// A circle whose centre or radius lies beyond the pixel plane cannot show on the screen; it
// still goes to the export.
bool on_screen_plane(const state::Program& p, double x, double y, double r) {
    constexpr double k_limit = 30000;
    double px, py, qx, qy;
    p.host.surface.to_pixel(x, y, px, py);
    // A second point r to the east turns the radius into pixels. A NaN fails the comparisons and
    // so counts as off the plane.
    p.host.surface.to_pixel(x + r, y, qx, qy);
    return std::fabs(px) < k_limit && std::fabs(py) < k_limit && std::fabs(qx - px) < k_limit;
}

// A broken export file loses the element of a line, a text or a text box; the screen already
// has it and the drawing goes on (the export's end reports the failure).
template <typename F>
void to_formats_lossy(state::Program& p, F&& f) {
    try {
        for (PlotFormat* format : p.exports.formats) f(*format);
    } catch (const platform::RuntimeError&) {}
}

double rad(double degrees) { return degrees * k_pi / 180.0; }

// One end lies outside the view: the line is cut where it leaves it, or nothing is left of it.
// Apart from the line's common path, which then keeps its ends in registers.
[[gnu::noinline]] std::optional<Segment> clip_to_view(const state::View& v, bool first_in,
                                                      Segment s) {
    auto inside = [&v](double x, double y) {
        return v.east_min <= x && x <= v.east_max && v.north_min <= y && y <= v.north_max;
    };
    auto& [x1, y1, x2, y2] = s;
    if (x1 == x2) {
        if (first_in)
            y2 = v.north_max;
        else
            y1 = v.north_min;
    } else {
        const double m = (y2 - y1) / (x2 - x1);
        if (first_in) {
            const double edge_y = y1 + (v.east_max - x1) * m;
            if (inside(v.east_max, edge_y)) {
                x2 = v.east_max;
                y2 = edge_y;
            } else if (m < 0) {
                x2 = x1 + (v.north_min - y1) / m;
                y2 = v.north_min;
            } else {
                x2 = x1 + (v.north_max - y1) / m;
                y2 = v.north_max;
            }
        } else {
            const double edge_y = y1 + (v.east_min - x1) * m;
            if (inside(v.east_min, edge_y)) {
                x1 = v.east_min;
                y1 = edge_y;
            } else if (m < 0) {
                x1 = x1 + (v.north_max - y1) / m;
                y1 = v.north_max;
            } else {
                x1 = x1 + (v.north_min - y1) / m;
                y1 = v.north_min;
            }
        }
    }
    if (!inside(x1, y1) || !inside(x2, y2)) return std::nullopt;
    return s;
}

// With a format on, the formats get the clipped line and the caller's ends as given.
[[gnu::noinline]] void line_to_formats(state::Program& p, Segment clipped, Segment given,
                                       state::Colour colour) {
    p.host.surface.line(clipped.x1, clipped.y1, clipped.x2, clipped.y2, colour);
    to_formats_lossy(p, [&](PlotFormat& f) { f.line(clipped, given, colour); });
}

}  // namespace

void line(state::Program& p, double x1, double y1, double x2, double y2, state::Colour colour) {
    // West end first. Map segments run either way at random: selects, not a branch the
    // processor would guess wrong every other time; and what decides whether anything is
    // drawn is taken of both ends as given, beside the ordering rather than after it.
    const bool reversed = (x1 > x2) | ((x1 == x2) & (y1 > y2));
    const state::View& v = p.view;
    auto inside = [&v](double x, double y) {
        return (v.east_min <= x) & (x <= v.east_max) & (v.north_min <= y) & (y <= v.north_max);
    };
    const bool in1 = inside(x1, y1), in2 = inside(x2, y2);
    const bool zero1 = (x1 == 0) | (y1 == 0), zero2 = (x2 == 0) | (y2 == 0);
    if ((reversed & zero2) | (!reversed & zero1)) return;  // a west end on an axis: no line
    if (!(in1 | in2)) return;

    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(reversed);
    auto pick = [mask](double if_reversed, double otherwise) {
        return std::bit_cast<double>((std::bit_cast<std::uint64_t>(if_reversed) & mask) |
                                     (std::bit_cast<std::uint64_t>(otherwise) & ~mask));
    };
    Segment s{pick(x2, x1), pick(y2, y1), pick(x1, x2), pick(y1, y2)};
    if (!(in1 & in2)) {
        const std::optional<Segment> clipped =
            clip_to_view(v, (reversed & in2) | (!reversed & in1), s);
        if (!clipped) return;
        s = *clipped;
    }

    // Most lines go to the screen only: a call the compiler can end the line with.
    if (p.exports.formats.empty()) return p.host.surface.line(s.x1, s.y1, s.x2, s.y2, colour);
    line_to_formats(p, s, Segment{x1, y1, x2, y2}, colour);  // the caller's ends, unordered
}

void circle(state::Program& p, float x, float y, float r, state::Colour colour) {
    output::set_map_view(p);
    if (p.settings.square_circles) {
        line(p, x + r, y + r, x - r, y + r, colour);
        line(p, x - r, y + r, x - r, y - r, colour);
        line(p, x - r, y - r, x + r, y - r, colour);
        line(p, x + r, y - r, x + r, y + r, colour);
        return;
    }
    if (on_screen_plane(p, x, y, r)) p.host.surface.circle(x, y, r, colour);
    for (PlotFormat* f : p.exports.formats) f->circle(x, y, r, colour);
}

void text_box(state::Program& p, float x, float y, const std::string& text, state::Colour colour) {
    const double z = p.view.zoom;
    const double n = static_cast<double>(text.size());
    const double x1 = x - 123 * z;
    const double y1 = y + 123 * z;
    const double x2 = x1 + (6 * n + 6) * 41 * z;
    const double y2 = y - 410 * z;
    p.host.surface.fill_box(x1, y1, x2, y2, 0);
    p.host.surface.box(x1, y1, x2, y2, colour);
    to_formats_lossy(p, [&](PlotFormat& f) { f.text_box(x1, y1, x2, y2); });
}

void text(state::Program& p, float x, float y, const std::string& text, state::Colour colour,
          state::Colour pen_colour, bool boxed) {
    output::set_map_view(p);
    if (boxed) text_box(p, x, y, text, colour);
    p.host.surface.pset(x, y, pen_colour);
    output::set_text_frame(p);
    p.screen.text_colour = colour;
    output::write_text(p, text);
    to_formats_lossy(p, [&](PlotFormat& f) { f.text(x, y, text, colour); });
}

// Four rings with radii of 150, 300, 450 and 600 times the zoom.
void ndb_symbol(state::Program& p, float x, float y) {
    const double z = p.view.zoom;
    for (int k = 1; k <= 4; ++k) circle(p, x, y, static_cast<float>(150 * k * z), 13);
}

void vor_symbol(state::Program& p, float x, float y) {
    const float r = static_cast<float>(800 * p.view.zoom);
    circle(p, x, y, r, 11);
    circle(p, x, y, r / 10, 11);
    // Turns the whole rose: the value is added to the bearings in degrees.
    const double v = output::variation_lookup(p, x);
    for (int a = 0; a <= 360; a += 30) {
        // Bearings run clockwise from north, so the sine gives the east part and the cosine the
        // north part: at 90 degrees, ex is x + r.
        const double b = rad(a + v);
        const double ex = x + r * std::sin(b), ey = y + r * std::cos(b);
        // The zero mark runs from the centre; the others cover the outer quarter of the radius.
        // The step at 360 puts such a short mark on top of the zero line.
        if (a == 0)
            line(p, x, y, ex, ey, 11);
        else
            line(p, x + 0.75 * r * std::sin(b), y + 0.75 * r * std::cos(b), ex, ey, 11);
    }
}

void ils_symbol(state::Program& p, float x, float y, float course, const std::string& label) {
    output::set_map_view(p);
    const double z = p.view.zoom;
    const double r1 = 5000 * z, r2 = 4700 * z;
    // The feather points back along the course. With course 90 and no variation, the tip lies 4700
    // zooms west of (x, y), and the two corners, 3 degrees to either side, lie 5000 out, which
    // gives the end its notch.
    const double a = course + output::variation_lookup(p, x);
    struct Point {
        double e, n;
    };
    auto at = [&](double r, double d) {
        return Point{x + r * std::sin(rad(d)), y + r * std::cos(rad(d))};
    };
    const Point left = at(r1, a - 177), right = at(r1, a - 183), tip = at(r2, a - 180);
    line(p, x, y, left.e, left.n, 12);
    line(p, x, y, right.e, right.n, 12);
    line(p, x, y, tip.e, tip.n, 12);
    line(p, left.e, left.n, tip.e, tip.n, 12);
    line(p, right.e, right.n, tip.e, tip.n, 12);
    // Drawn last, so that the label's box covers the lines at the tip; the flag -1 asks for that
    // box.
    text(p, static_cast<float>(tip.e), static_cast<float>(tip.n), label, 12, 0, -1);
}

void runway_outline(state::Program& p, float x, float y, float length, float width, float heading) {
    output::set_map_view(p);
    // Two passes half a turn apart make the four sides, with (x, y) as the centre. For heading 90,
    // length 1000 and width 40, the first starts at (x + 500, y + 20), draws the east end down to
    // y - 20 and the north side back to x - 500; the second draws the west end and the south side.
    for (double h : {static_cast<double>(heading), heading - 180.0}) {
        const double ae = x + length / 2 * std::sin(rad(h)) + width / 2 * std::sin(rad(h - 90));
        const double an = y + length / 2 * std::cos(rad(h)) + width / 2 * std::cos(rad(h - 90));
        const double be = ae + width * std::sin(rad(h + 90));
        const double bn = an + width * std::cos(rad(h + 90));
        line(p, be, bn, ae, an, 7);
        const double de = ae + length * std::sin(rad(h + 180));
        const double dn = an + length * std::cos(rad(h + 180));
        line(p, ae, an, de, dn, 7);
    }
}

}  // namespace output
