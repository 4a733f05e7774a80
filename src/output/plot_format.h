// What a vector format makes of the map's elements. The plot primitives clip each element and
// draw it on the screen, then hand it to every format that is on; a format turns it into its
// own bytes and writes them to the running export's file. Drawing code speaks of groups and
// layers only: each format decides what they become (a DXF block and its layer, or nothing).
// A format implements this in a file of its own (dxf_format.cpp, eps_format.cpp, ...).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "state/program.h"

namespace output {

// Two ends of a segment in map units.
struct Segment {
    double x1, y1, x2, y2;
};

class PlotFormat {
public:
    virtual ~PlotFormat() = default;
    // A segment cut to the window and ordered by east, then north; `given` holds the ends as the
    // caller passed them. The colour is the screen colour.
    virtual void line(const Segment& clipped, const Segment& given, state::Colour colour) = 0;
    // Every circle, inside the window or not; with the square-circles switch they come as lines.
    virtual void circle(float x, float y, float radius, state::Colour colour) = 0;
    // The black box behind a text, its corners in map units.
    virtual void text_box(double left, double top, double right, double bottom) = 0;
    // A text from (x, y) in the colour as the caller gave it.
    virtual void text(float x, float y, const std::string& text, state::Colour colour) = 0;
    // The drawing's structure: the elements between a begin and its end form one group; the
    // layer named last holds the elements that follow.
    virtual void group_begin() {}
    virtual void group_end() {}
    virtual void layer(std::string_view) {}
};

// The formats whose writers need nothing of them but the elements; the DXF format, whose
// writer also collects its blocks' INSERTs, is dxf_format.h.
std::unique_ptr<PlotFormat> eps_format(state::Program& p);
std::unique_ptr<PlotFormat> hpgl_format(state::Program& p);
std::unique_ptr<PlotFormat> ascii_format(state::Program& p);

// Appends the parts to out: texts as they are, numbers in the template "######.####" that
// every format writes coordinates in.
void append_part(std::string& out, std::string_view text);
void append_part(std::string& out, double value);
template <typename... Parts>
void append_parts(std::string& out, const Parts&... parts) {
    (append_part(out, parts), ...);
}

// Appends bytes to the running export's target and counts them. A failure is remembered (the
// export's end reports it) and passed on as RuntimeError.
void export_write(state::Program& p, std::string_view bytes);

// What a format's file of its own builds on: the program (the zoom, the glyphs) and the bytes
// of one element, in a buffer kept to spare an allocation per element.
class FormatBase : public PlotFormat {
protected:
    explicit FormatBase(state::Program& p) : p_(p) {}
    // Writes the parts (append_parts) as one element.
    template <typename... Parts>
    void write(const Parts&... parts) {
        buffer_.clear();
        append_parts(buffer_, parts...);
        export_write(p_, buffer_);
    }
    state::Program& p_;

private:
    std::string buffer_;
};

// Switches a format on while it lives: whatever ends an export, the format is off afterwards
// and later screen drawing never reaches a closed file.
class FormatOn {
public:
    FormatOn(state::Program& p, PlotFormat& format);
    ~FormatOn();
    FormatOn(const FormatOn&) = delete;
    FormatOn& operator=(const FormatOn&) = delete;

private:
    state::Program& p_;
    PlotFormat& format_;
};

// The drawing's groups and layers, handed to the formats that are on.
void group_begin(state::Program& p);
void group_end(state::Program& p);
void set_layer(state::Program& p, std::string_view name);

}  // namespace output
