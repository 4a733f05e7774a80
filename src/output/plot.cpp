// The plot device layer: line, circle, text box, text and the beacon and runway symbols, on
// the screen and in the form of the running export (DXF, EPS, ASCII, HPGL).
#include "output/plot.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "output/coords.h"
#include "output/export_file.h"
#include "output/format.h"
#include "output/stroke_font.h"
#include "platform/errors.h"

namespace output {
namespace {

constexpr const char* k_crlf = "\r\n";
constexpr double k_pi = 3.14159265358979323846;

int whole_colour(float c) { return static_cast<int>(std::nearbyint(c)); }

// DXF colour number for a screen colour; colours outside the table take its spare entry.
int dxf_colour(const state::Program& p, int c) {
    if (c < 0 || c >= static_cast<int>(p.export_colours.size())) c = 16;
    return p.export_colours[static_cast<std::size_t>(c)];
}

bool exporting(const state::Program& p) {
    return p.exports.file != nullptr &&
           (p.exports.dxf || p.exports.eps || p.exports.ascii || p.exports.hpgl);
}

void emit(state::Program& p, const std::string& element) {
    if (element.empty() || p.exports.file == nullptr) return;
    if (p.exports.dxf) dxf_entity_block(p);  // only one export runs: the element is an entity
    export_write(p, element);
}

// Groups a DXF item list: each item a line ending in CR LF.
void dxf_item(std::string& out, std::string_view item) {
    out += item;
    out += k_crlf;
}

// A circle whose centre or radius lies beyond the pixel plane cannot show on the screen; it
// still goes to the export.
bool on_screen_plane(const state::Program& p, double x, double y, double r) {
    constexpr double k_limit = 30000;
    double px, py, qx, qy;
    p.host.surface.to_pixel(x, y, px, py);
    p.host.surface.to_pixel(x + r, y, qx, qy);
    return std::fabs(px) < k_limit && std::fabs(py) < k_limit && std::fabs(qx - px) < k_limit;
}

double rad(double degrees) { return degrees * k_pi / 180.0; }

// The three-character stroke commands of a glyph with their operator kind, direction letter
// and length digit.
struct Stroke {
    bool blank;
    char direction;
    int digit;
};

template <typename F>
void for_each_stroke(const state::Program& p, const std::string& text, F&& f) {
    for (unsigned char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        const std::string& g = output::glyph(p, c);
        for (std::size_t i = 0; i < g.size(); i += 3) {
            std::string_view cmd(g.data() + i, std::min<std::size_t>(3, g.size() - i));
            Stroke s{};
            std::size_t at = 0;
            if (cmd[0] == 'B') {
                s.blank = true;
                at = 1;
            }
            s.direction = at < cmd.size() ? cmd[at] : ' ';
            s.digit = at + 1 < cmd.size() && cmd[at + 1] >= '0' && cmd[at + 1] <= '9'
                          ? cmd[at + 1] - '0'
                          : 0;
            f(s);
        }
    }
}

std::string eps_stroke(const Stroke& s, double unit) {
    const std::string n = output::fixed(unit * s.digit, 4, 4, false);
    const char* op = s.blank ? " rm" : " rl";
    switch (s.direction) {
        case 'U': return n + " 0" + op;
        case 'D': return "-" + n + " 0" + op;
        case 'R': return "0 " + n + op;
        case 'L': return "0 -" + n + op;
        case 'E': return n + " " + n + op;
        case 'F': return "-" + n + " " + n + op;
        case 'G': return "-" + n + " -" + n + op;
        case 'H': return n + " -" + n + op;
        default: return {};
    }
}

std::string hpgl_stroke(const Stroke& s, double unit) {
    const std::string n = output::fixed(unit * s.digit, 4, 4, false);
    std::string out = s.blank ? "pu;pr" : "pd;pr";
    switch (s.direction) {
        case 'U': out += n + ",0"; break;
        case 'D': out += "-" + n + ", 0"; break;
        case 'R': out += "0, " + n; break;
        case 'L': out += "0, -" + n; break;
        case 'E': out += n + "," + n; break;
        case 'F': out += "-" + n + "," + n; break;
        case 'G': out += "-" + n + ",-" + n; break;
        case 'H': out += n + ", -" + n; break;
        default: break;
    }
    return out;
}

std::string trimmed(const std::string& t) {
    const auto first = t.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = t.find_last_not_of(' ');
    return t.substr(first, last - first + 1);
}

// A text value is one line of its file: the line ends that runway numbers and the aircraft
// label carry for the screen would break the record apart for every reader.
std::string one_line(std::string t) {
    std::erase_if(t, [](char c) { return c == '\r' || c == '\n'; });
    return t;
}

std::string dxf_text_value(std::string t) {
    t = one_line(std::move(t));
    if (t.find('/') != std::string::npos) t.insert(t.begin(), '.');
    const auto degree = t.find(static_cast<char>(248));
    if (degree != std::string::npos) t[degree] = ' ';
    return trimmed(t);
}

}  // namespace

void line(state::Program& p, double x1, double y1, double x2, double y2, float colour) {
    const double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;  // the caller's ends, for DXF
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == 0 || y1 == 0) return;

    const state::View& v = p.view;
    auto inside = [&v](double x, double y) {
        return v.east_min <= x && x <= v.east_max && v.north_min <= y && y <= v.north_max;
    };
    const bool first_in = inside(x1, y1);
    const bool second_in = inside(x2, y2);
    if (!first_in && !second_in) return;
    if (!first_in || !second_in) {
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
        if (!inside(x1, y1) || !inside(x2, y2)) return;
    }

    const int c = whole_colour(colour);
    p.host.surface.line(x1, y1, x2, y2, c);
    if (!exporting(p)) return;

    // Lines are most of what an export writes: their fields go straight into the element, in
    // the template "######.####" of every form.
    std::string out;
    out.reserve(160);
    auto f = [&out](double value) { append_number_field(out, value, 6, 4, true); };
    if (p.exports.eps) {
        out += "s\nn\n";
        f(y1), out += ' ', f(x1), out += " m\n";
        f(y2), out += ' ', f(x2), out += " l\n";
    }
    if (p.exports.dxf && x1 + y1 + x2 + y2 != 0) {
        out += "0\r\nLINE\r\n 8 \r\n";
        dxf_item(out, p.exports.dxf_layer);
        out += " 62 \r\n";
        dxf_item(out, plain_int(dxf_colour(p, c)));
        out += " 10 \r\n", f(cx1), out += "\r\n 20 \r\n", f(cy1);
        out += "\r\n 11 \r\n", f(cx2), out += "\r\n 21 \r\n", f(cy2), out += "\r\n";
    }
    if (p.exports.ascii) {
        out += "@ ", f(x1), out += ", ", f(y1), out += ", ", f(x2), out += ", ", f(y2);
        out += " LINE\r\n";
    }
    if (p.exports.hpgl) {
        out += "PU", f(y1), out += " , ", f(x1), out += ";PD", f(y2), out += " , ", f(x2),
            out += ';';
    }
    try {
        emit(p, out);
    } catch (const platform::RuntimeError&) {
        // A broken export file loses this element; the screen already has it.
    }
}

void circle(state::Program& p, float x, float y, float r, float colour) {
    output::set_map_view(p);
    if (p.settings.square_circles) {
        line(p, x + r, y + r, x - r, y + r, colour);
        line(p, x - r, y + r, x - r, y - r, colour);
        line(p, x - r, y - r, x + r, y - r, colour);
        line(p, x + r, y - r, x + r, y + r, colour);
        return;
    }
    const int c = whole_colour(colour);
    if (on_screen_plane(p, x, y, r)) p.host.surface.circle(x, y, r, c);
    if (!exporting(p)) return;

    std::string out;
    if (p.exports.dxf && x + y + r != 0) {
        dxf_item(out, plain_int(0));
        dxf_item(out, "CIRCLE");
        dxf_item(out, plain_int(8));
        dxf_item(out, p.exports.dxf_layer);
        dxf_item(out, plain_int(62));
        dxf_item(out, plain_int(dxf_colour(p, c)));
        dxf_item(out, plain_int(10));
        dxf_item(out, plain_single(x));
        dxf_item(out, plain_int(20));
        dxf_item(out, plain_single(y));
        dxf_item(out, plain_int(40));
        dxf_item(out, plain_single(r));
    }
    if (p.exports.eps) {
        out += "s\n";
        out += apply_template("######.#### ######.#### m", {y, x}) + "\n";
        out += "n\n";
        out += apply_template("######.#### ######.#### ######.#### 0 360 arc", {y, x, r}) + "\n";
    }
    if (p.exports.hpgl) {
        out += apply_template("PU######.#### , ######.####;", {y, x});
        out += apply_template("PD;CI ######.####", {r});
    }
    emit(p, out);
}

void text_box(state::Program& p, float x, float y, const std::string& text, float colour) {
    const double z = p.view.zoom;
    const double n = static_cast<double>(text.size());
    const double x1 = x - 123 * z;
    const double y1 = y + 123 * z;
    const double x2 = x1 + (6 * n + 6) * 41 * z;
    const double y2 = y - 410 * z;
    p.host.surface.fill_box(x1, y1, x2, y2, 0);
    p.host.surface.box(x1, y1, x2, y2, whole_colour(colour));
    if (!exporting(p)) return;

    std::string out;
    if (p.exports.eps) {
        std::string path;
        path += apply_template("######.#### ######.#### m", {y1, x1}) + "\n";
        path += apply_template("######.#### ######.#### l", {y2, x1}) + "\n";
        path += apply_template("######.#### ######.#### l", {y2, x2}) + "\n";
        path += apply_template("######.#### ######.#### l", {y1, x2}) + "\n";
        path += apply_template("######.#### ######.#### l", {y1, x1}) + "\n";
        out += "s\nn\n" + path + "1 setgray\nfill\ns\nn\n0 setgray\n" + path;
    }
    if (p.exports.hpgl) {
        out += "TR0;SP0;";
        out += apply_template("PU######.####, ######.####;", {y1, x1});
        out += apply_template("RA######.####, ######.####;", {y2, x2});
        out += "SP1;";
        out += apply_template("PU######.####, ######.####;", {y1, x1});
        out += apply_template("EA######.####, ######.####;", {y2, x2});
    }
    try {
        emit(p, out);
    } catch (const platform::RuntimeError&) {
        // A broken export file loses this element; the screen already has it.
    }
}

void text(state::Program& p, float x, float y, const std::string& text, float colour,
          float pen_colour, float box_flag) {
    output::set_map_view(p);
    if (box_flag != 0) text_box(p, x, y, text, colour);
    p.host.surface.pset(x, y, whole_colour(pen_colour));
    output::set_text_frame(p);
    p.screen.text_colour = static_cast<float>(whole_colour(colour));
    output::write_text(p, text);
    if (!exporting(p)) return;

    const double z = p.view.zoom;
    std::string out;
    if (p.exports.dxf) {
        const double h = std::floor(z * 246);
        dxf_item(out, plain_int(0));
        dxf_item(out, "TEXT");
        dxf_item(out, plain_int(8));
        dxf_item(out, p.exports.dxf_layer);
        dxf_item(out, plain_int(62));
        dxf_item(out, plain_single(colour));
        dxf_item(out, plain_int(10));
        dxf_item(out, plain_single(x));
        dxf_item(out, plain_int(20));
        dxf_item(out, plain_double(y - h));
        dxf_item(out, plain_int(40));
        dxf_item(out, plain_double(h));
        dxf_item(out, plain_int(1));
        dxf_item(out, dxf_text_value(text));
    }
    if (p.exports.ascii)
        out += apply_template("@ ######.####, ######.#### : \\                             \\",
                              {x, y, one_line(text)}) +
               k_crlf;
    const double unit = z * 41;
    if (p.exports.eps) {
        out += apply_template("######.#### ######.#### m", {y, x}) + "\n";
        for_each_stroke(p, text, [&](const Stroke& s) {
            const std::string l = eps_stroke(s, unit);
            if (!l.empty()) out += l + "\n";
        });
    }
    if (p.exports.hpgl) {
        out += apply_template("pu;pa######.####, ######.####;", {y, x});
        for_each_stroke(p, text, [&](const Stroke& s) { out += hpgl_stroke(s, unit); });
        out += "PU;PA0,0;";
        out += k_crlf;
    }
    try {
        emit(p, out);
    } catch (const platform::RuntimeError&) {
        // A broken export file loses this element; the screen already has it.
    }
}

void ndb_symbol(state::Program& p, float x, float y) {
    const double z = p.view.zoom;
    for (int k = 1; k <= 4; ++k) circle(p, x, y, static_cast<float>(150 * k * z), 13);
}

void vor_symbol(state::Program& p, float x, float y) {
    const float r = static_cast<float>(800 * p.view.zoom);
    circle(p, x, y, r, 11);
    circle(p, x, y, r / 10, 11);
    const double v = output::variation_lookup(p, x);
    for (int a = 0; a <= 360; a += 30) {
        const double b = rad(a + v);
        const double ex = x + r * std::sin(b), ey = y + r * std::cos(b);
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
    text(p, static_cast<float>(tip.e), static_cast<float>(tip.n), label, 12, 0, -1);
}

void runway_outline(state::Program& p, float x, float y, float length, float width, float heading) {
    output::set_map_view(p);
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
