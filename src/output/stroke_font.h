// The stroke font: the glyph table of turtle strings and the graphic-text writer, the only way
// text is drawn on the graphics screen.
#pragma once
#include <algorithm>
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
const std::string& glyph(const state::Program& p, unsigned char character);
bool has_glyph(const state::Program& p, unsigned char character);

// One three-character command of a glyph as the vector formats draw it: a move ("B" first)
// or a stroke, its direction letter (U D R L up, down, right, left; E F G H the diagonals) and
// its length digit.
struct Stroke {
    bool blank;
    char direction;
    int digit;
};
// The strokes of the upper-cased text's glyphs in order; characters without a glyph give none.
template <typename F>
void for_each_stroke(const state::Program& p, const std::string& text, F&& f) {
    for (unsigned char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        const std::string& g = glyph(p, c);
        for (std::size_t i = 0; i < g.size(); i += 3) {
            const std::string_view cmd(g.data() + i, std::min<std::size_t>(3, g.size() - i));
            Stroke s{};
            std::size_t at = 0;
            if (cmd[0] == 'B') {
                s.blank = true;
                at = 1;
            }
            s.direction = at < cmd.size() ? cmd[at] : ' ';
            s.digit = at + 1 < cmd.size() && cmd[at + 1] >= '0' && cmd[at + 1] <= '9'
                          ? cmd[at + 1] - '0'
                          : 0;
            f(s);
        }
    }
}

}  // namespace output
