// EPS paths for the elements the primitives hand on: each line, circle and text box strokes
// what is pending and starts a new path; a text adds relative moves to the current one.
#include "output/plot_format.h"

#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"

namespace output {
namespace {

// Turns map elements into PostScript text whose strokes lag by one element: a finished path stays
// pending until the next line, circle or text box opens with "s". Coordinates go out north first,
// then east, in absolute moves and in the relative ones alike. text() walks the strokes of the
// font and has stroke() make each a relative step from the point reached before, so their order
// matters.
std::string stroke(const Stroke& s, double unit) {
    const std::string n = fixed(unit * s.digit, 4, 4, false);
    const char* op = s.blank ? " rm" : " rl";
    switch (s.direction) {
        // North is the first operand: with a unit of 41 and digit 2, 'U' gives 82 north, 'E' 82
        // north and 82 east, 'G' 82 south and 82 west.
        case 'U': return n + " 0" + op;
        case 'D': return "-" + n + " 0" + op;
        case 'R': return "0 " + n + op;
        case 'L': return "0 -" + n + op;
        case 'E': return n + " " + n + op;
        case 'F': return "-" + n + " " + n + op;
        case 'G': return "-" + n + " -" + n + op;
        case 'H': return n + " -" + n + op;
        // The empty result makes text() leave the stroke out altogether.
        default: return {};
    }
}

class EpsFormat final : public FormatBase {
public:
    explicit EpsFormat(state::Program& p) : FormatBase(p) {}

    void line(const Segment& c, const Segment&, state::Colour) override {
        write("s\nn\n", c.y1, " ", c.x1, " m\n", c.y2, " ", c.x2, " l\n");
    }

    void circle(float x, float y, float radius, state::Colour) override {
        std::string out = "s\n";
        out += apply_template("######.#### ######.#### m", {y, x}) + "\n";
        out += "n\n";
        out +=
            apply_template("######.#### ######.#### ######.#### 0 360 arc", {y, x, radius}) + "\n";
        write(out);
    }

    void text_box(double left, double top, double right, double bottom) override {
        std::string path;
        path += apply_template("######.#### ######.#### m", {top, left}) + "\n";
        path += apply_template("######.#### ######.#### l", {bottom, left}) + "\n";
        path += apply_template("######.#### ######.#### l", {bottom, right}) + "\n";
        path += apply_template("######.#### ######.#### l", {top, right}) + "\n";
        path += apply_template("######.#### ######.#### l", {top, left}) + "\n";
        // A fill uses up the current path, so the corners are sent twice: first as a white area
        // over what lies beneath, then as an outline that waits for the next "s".
        write("s\nn\n" + path + "1 setgray\nfill\ns\nn\n0 setgray\n" + path);
    }

    void text(float x, float y, const std::string& text, state::Colour) override {
        // text_box() in plot.cpp sizes its box with the same factor 41, so a change here alone
        // would make text and box disagree.
        const double unit = p_.view.zoom * 41;  // one stroke unit: about a pixel
        std::string out = apply_template("######.#### ######.#### m", {y, x}) + "\n";
        for_each_stroke(p_, text, [&](const Stroke& s) {
            const std::string l = stroke(s, unit);
            if (!l.empty()) out += l + "\n";
        });
        write(out);
    }
};

}  // namespace

std::unique_ptr<PlotFormat> eps_format(state::Program& p) { return std::make_unique<EpsFormat>(p); }

}  // namespace output
