// The stroke font: the glyph table of turtle strings and the graphic-text writer, the only way
// text is drawn on the graphics screen.
#pragma once
#include <string>
#include <string_view>

#include "state/program.h"

namespace output {

// Fill the 256 glyph strings (the combined glyphs built from the letters).
void build_glyph_table(state::Program& p);
// Draw text from the pen in the text colour; CR LF moves 14 units below the line start in the
// current window mapping, a lone CR back to the line start. Letters are upper-cased.
void write_text(state::Program& p, std::string_view text);
// How far the pen moves across a line of text: the sum of its glyphs' advances (a backslash
// takes 8 units, a colon 7, most letters 6).
double text_advance(const state::Program& p, std::string_view text);
const std::string& glyph(const state::Program& p, unsigned char c);
bool has_glyph(const state::Program& p, unsigned char c);

}  // namespace output
