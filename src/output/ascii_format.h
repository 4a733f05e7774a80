// The ASCII form of the map's elements: one record a line for every segment and every text.
#pragma once
#include "output/plot_format.h"

namespace output {

class AsciiFormat final : public PlotFormat {
public:
    explicit AsciiFormat(state::Program& p) : p_(p) {}
    void line(const Segment& clipped, const Segment& given, state::Colour colour) override;
    void circle(float, float, float, state::Colour) override {}  // circles are not listed
    void text_box(double, double, double, double) override {}    // nor the boxes behind texts
    void text(float x, float y, const std::string& text, state::Colour colour) override;

private:
    state::Program& p_;
    std::string buffer_;  // one element's bytes; kept to spare an allocation per element
};

}  // namespace output
