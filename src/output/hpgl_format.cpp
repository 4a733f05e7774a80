// HPGL pen moves for the elements the primitives hand on; only a text ends its line.
#include "output/plot_format.h"

#include "output/coords.h"
#include "output/format.h"
#include "output/stroke_font.h"

namespace output {
namespace {

// Sends each element as HPGL commands in one write(), north before east. A command may end without
// ";", as in stroke() and circle(), because the letters of the next command close its last number.
// Lines, circles and boxes count on absolute mode; text() leaves it for the relative steps of
// stroke() and has to restore it before it ends.
std::string stroke(const Stroke& s, double unit) {
    const std::string n = fixed(unit * s.digit, 4, 4, false);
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
        // Unlike the EPS form, an unknown direction still yields the pen command and a "pr"
        // without coordinates.
        default: break;
    }
    return out;
}

class HpglFormat final : public FormatBase {
public:
    explicit HpglFormat(state::Program& p) : FormatBase(p) {}

    void line(const Segment& c, const Segment&, state::Colour) override {
        write("PU", c.y1, " , ", c.x1, ";PD", c.y2, " , ", c.x2, ";");
    }

    void circle(float x, float y, float radius, state::Colour) override {
        // CI draws around the current pen position, so the move to the centre has to come first.
        write(apply_template("PU######.#### , ######.####;", {y, x}) +
              apply_template("PD;CI ######.####", {radius}));
    }

    void text_box(double left, double top, double right, double bottom) override {
        std::string out = "TR0;SP0;";
        out += apply_template("PU######.####, ######.####;", {top, left});
        out += apply_template("RA######.####, ######.####;", {bottom, right});
        // The area is filled with pen 0 and edged with pen 1, which stays selected for the
        // elements that follow. RA and EA take the opposite corner from the pen position, hence
        // the PU before each.
        out += "SP1;";
        out += apply_template("PU######.####, ######.####;", {top, left});
        out += apply_template("EA######.####, ######.####;", {bottom, right});
        write(out);
    }

    void text(float x, float y, const std::string& text, state::Colour) override {
        const double unit = p_.view.zoom * 41;  // one stroke unit: about a pixel
        std::string out = apply_template("pu;pa######.####, ######.####;", {y, x});
        for_each_stroke(p_, text, [&](const Stroke& s) { out += stroke(s, unit); });
        // PA ends the relative mode set by the strokes; without it the next element's coordinates
        // would be taken as offsets.
        out += "PU;PA0,0;\r\n";
        write(out);
    }
};

}  // namespace

std::unique_ptr<PlotFormat> hpgl_format(state::Program& p) {
    return std::make_unique<HpglFormat>(p);
}

}  // namespace output
