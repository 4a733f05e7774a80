// DXF entities and blocks for the elements the primitives hand on.
#include "output/dxf_format.h"

#include <cmath>

#include "output/format.h"

namespace output {
namespace {

// DXF colour number for a screen colour; colours outside the table take its spare entry.
int dxf_colour(const state::Program& p, int c) {
    if (c < 0 || c >= static_cast<int>(p.export_colours.size())) c = 16;
    return p.export_colours[static_cast<std::size_t>(c)];
}

std::string trimmed(const std::string& t) {
    const auto first = t.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = t.find_last_not_of(' ');
    return t.substr(first, last - first + 1);
}

std::string text_value(std::string t) {
    // A value is one line of the file: the line ends that runway numbers and the aircraft label
    // carry for the screen would break it apart for every DXF reader.
    std::erase_if(t, [](char c) { return c == '\r' || c == '\n'; });
    if (t.find('/') != std::string::npos) t.insert(t.begin(), '.');
    const auto degree = t.find(static_cast<char>(248));
    if (degree != std::string::npos) t[degree] = ' ';
    return trimmed(t);
}

}  // namespace

DxfItems& DxfItems::code(int c) { return text(plain_int(c)); }
DxfItems& DxfItems::text(std::string_view t) {
    out += t;
    out += "\r\n";
    return *this;
}
DxfItems& DxfItems::value(double v) { return text(apply_template("######.####", {v})); }

void DxfFormat::entity(const std::string& bytes) {
    if (!open_) group_begin();
    export_write(p_, bytes);
}

void DxfFormat::line(const Segment& clipped, const Segment& given, state::Colour colour) {
    if (clipped.x1 + clipped.y1 + clipped.x2 + clipped.y2 == 0) return;
    // Lines are most of what an export writes: their fields go straight into the element.
    buffer_.clear();
    append_parts(buffer_, "0\r\nLINE\r\n 8 \r\n", std::string_view(layer_), "\r\n 62 \r\n",
                 std::string_view(plain_int(dxf_colour(p_, colour))), "\r\n 10 \r\n", given.x1,
                 "\r\n 20 \r\n", given.y1, "\r\n 11 \r\n", given.x2, "\r\n 21 \r\n", given.y2,
                 "\r\n");
    entity(buffer_);
}

void DxfFormat::circle(float x, float y, float radius, state::Colour colour) {
    if (x + y + radius == 0) return;
    DxfItems i;
    i.pair(0, "CIRCLE").pair(8, layer_).pair(62, dxf_colour(p_, colour));
    i.code(10).text(plain_single(x)).code(20).text(plain_single(y));
    i.code(40).text(plain_single(radius));
    entity(i.out);
}

void DxfFormat::text(float x, float y, const std::string& text, state::Colour colour) {
    const double h = std::floor(p_.view.zoom * 246);
    DxfItems i;
    i.pair(0, "TEXT").pair(8, layer_).code(62).text(plain_single(static_cast<float>(colour)));
    i.code(10).text(plain_single(x)).code(20).text(plain_double(y - h));
    i.code(40).text(plain_double(h)).code(1).text(text_value(text));
    entity(i.out);
}

void DxfFormat::group_begin() {
    if (open_) {
        if (p_.exports.written == mark_) return;  // still empty: the group joins it
        group_end();                              // one that an element opened by itself
    }
    ++blocks_;
    DxfItems i;
    i.pair(0, "BLOCK").pair(8, layer_).pair(2, "SC1-" + std::to_string(blocks_));
    i.code(10).value(p_.view.centre_east).code(20).value(p_.view.centre_north).pair(70, 0);
    export_write(p_, i.out);
    mark_ = p_.exports.written;
    open_ = true;
}

void DxfFormat::group_end() {
    if (!open_ || p_.exports.written <= mark_) return;
    export_write(p_, DxfItems{}.pair(0, "ENDBLK").out);
    open_ = false;
    DxfItems i;
    i.pair(0, "INSERT").pair(2, "SC1-" + std::to_string(blocks_));
    i.code(10).value(p_.view.centre_east).code(20).value(p_.view.centre_north).pair(8, layer_);
    inserts_ += i.out;
}

}  // namespace output
