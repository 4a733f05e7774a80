// ASCII records for the segments and texts the primitives hand on, each ending in CR LF.
#include "output/ascii_format.h"

#include <algorithm>

#include "output/format.h"

namespace output {

void AsciiFormat::line(const Segment& c, const Segment&, state::Colour) {
    std::string& out = buffer_;
    out.clear();
    auto f = [&out](double value) { append_number_field(out, value, 6, 4, true); };
    out += "@ ", f(c.x1), out += ", ", f(c.y1), out += ", ", f(c.x2), out += ", ", f(c.y2);
    out += " LINE\r\n";
    export_write(p_, out);
}

void AsciiFormat::text(float x, float y, const std::string& text, state::Colour) {
    // A record is one line: the line ends that runway numbers and the aircraft label carry for
    // the screen would split it.
    std::string t = text;
    std::erase_if(t, [](char c) { return c == '\r' || c == '\n'; });
    export_write(p_,
                 apply_template("@ ######.####, ######.#### : \\                             \\",
                                {x, y, t}) +
                     "\r\n");
}

}  // namespace output
