// EPS paths for the elements the primitives hand on: each line, circle and text box strokes
// what is pending and starts a new path; a text adds relative moves to the current one.
#include "output/eps_format.h"

#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"

namespace output {
namespace {

std::string stroke(const Stroke& s, double unit) {
    const std::string n = fixed(unit * s.digit, 4, 4, false);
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

}  // namespace

void EpsFormat::line(const Segment& c, const Segment&, state::Colour) {
    std::string& out = buffer_;
    out.clear();
    auto f = [&out](double value) { append_number_field(out, value, 6, 4, true); };
    out += "s\nn\n";
    f(c.y1), out += ' ', f(c.x1), out += " m\n";
    f(c.y2), out += ' ', f(c.x2), out += " l\n";
    export_write(p_, out);
}

void EpsFormat::circle(float x, float y, float radius, state::Colour) {
    std::string out = "s\n";
    out += apply_template("######.#### ######.#### m", {y, x}) + "\n";
    out += "n\n";
    out += apply_template("######.#### ######.#### ######.#### 0 360 arc", {y, x, radius}) + "\n";
    export_write(p_, out);
}

void EpsFormat::text_box(double left, double top, double right, double bottom) {
    std::string path;
    path += apply_template("######.#### ######.#### m", {top, left}) + "\n";
    path += apply_template("######.#### ######.#### l", {bottom, left}) + "\n";
    path += apply_template("######.#### ######.#### l", {bottom, right}) + "\n";
    path += apply_template("######.#### ######.#### l", {top, right}) + "\n";
    path += apply_template("######.#### ######.#### l", {top, left}) + "\n";
    export_write(p_, "s\nn\n" + path + "1 setgray\nfill\ns\nn\n0 setgray\n" + path);
}

void EpsFormat::text(float x, float y, const std::string& text, state::Colour) {
    const double unit = p_.view.zoom * 41;  // one stroke unit: about a pixel
    std::string out = apply_template("######.#### ######.#### m", {y, x}) + "\n";
    for_each_stroke(p_, text, [&](const Stroke& s) {
        const std::string l = stroke(s, unit);
        if (!l.empty()) out += l + "\n";
    });
    export_write(p_, out);
}

}  // namespace output
