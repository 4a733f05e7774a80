// The HPGL form of the map's elements: pen moves in map units, north first.
#pragma once
#include "output/plot_format.h"

namespace output {

class HpglFormat final : public PlotFormat {
public:
    explicit HpglFormat(state::Program& p) : p_(p) {}
    void line(const Segment& clipped, const Segment& given, state::Colour colour) override;
    void circle(float x, float y, float radius, state::Colour colour) override;
    void text_box(double left, double top, double right, double bottom) override;
    void text(float x, float y, const std::string& text, state::Colour colour) override;

private:
    state::Program& p_;
    std::string buffer_;  // one element's bytes; kept to spare an allocation per element
};

}  // namespace output
