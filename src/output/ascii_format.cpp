// ASCII records for the segments and texts the primitives hand on, each ending in CR LF.
#include "output/plot_format.h"

#include <algorithm>

#include "output/format.h"

namespace output {
namespace {

class AsciiFormat final : public FormatBase {
public:
    explicit AsciiFormat(state::Program& p) : FormatBase(p) {}
    void circle(float, float, float, state::Colour) override {}  // circles are not listed
    void text_box(double, double, double, double) override {}    // nor the boxes behind texts

    void line(const Segment& c, const Segment&, state::Colour) override {
        write("@ ", c.x1, ", ", c.y1, ", ", c.x2, ", ", c.y2, " LINE\r\n");
    }

    void text(float x, float y, const std::string& text, state::Colour) override {
        // A record is one line: the line ends that runway numbers and the aircraft label carry for
        // the screen would split it.
        std::string t = text;
        std::erase_if(t, [](char c) { return c == '\r' || c == '\n'; });
        export_write(
            p_, apply_template("@ ######.####, ######.#### : \\                             \\",
                               {x, y, t}) +
                    "\r\n");
    }
};

}  // namespace

std::unique_ptr<PlotFormat> ascii_format(state::Program& p) {
    return std::make_unique<AsciiFormat>(p);
}

}  // namespace output
