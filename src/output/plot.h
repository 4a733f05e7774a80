// The plot device layer: every map element is drawn through these primitives. Each always draws
// on the screen and, while a vector format is on (plot_format.h), hands the element to it.
#pragma once
#include <string>

#include "state/program.h"

namespace output {

// Clipped straight line between two map points (doubles) in the current window mapping.
void line(state::Program& p, double x1, double y1, double x2, double y2, state::Colour colour);
// Circle of radius r (map units along the east axis), or a square with the square-circles
// switch. Runs set map view first; every circle goes to the exports, visible or not.
void circle(state::Program& p, float x, float y, float r, state::Colour colour);
// Black box with a border in the colour, sized for the text, in the current window mapping.
void text_box(state::Program& p, float x, float y, const std::string& text, state::Colour colour);
// Optional text box, then the text in the stroke font from (x, y); leaves the text frame.
void text(state::Program& p, float x, float y, const std::string& text, state::Colour colour,
          state::Colour pen_colour, bool boxed);
// Four concentric circles in colour 13.
void ndb_symbol(state::Program& p, float x, float y);
// Compass rose in colour 11, turned by the magnetic variation at x.
void vor_symbol(state::Program& p, float x, float y);
// Approach feather in colour 12 for the course in degrees, with the label at its end.
void ils_symbol(state::Program& p, float x, float y, float course, const std::string& label);
// Rectangle in colour 7 of length and width centred on (x, y) along the heading in degrees.
void runway_outline(state::Program& p, float x, float y, float length, float width, float heading);

}  // namespace output
