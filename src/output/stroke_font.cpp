/*
 * Draws text as pen strokes and measures it, using a table of turtle strings indexed by character
 * code. build_glyph_table has to run first: it fills p.glyphs with the strings and p.glyph_moves
 * with their parsed form, and the other functions only read these. write_text draws the parsed
 * moves and falls back on the string where there are none, while text_advance adds up the same
 * moves without drawing. Both turn a to z into capitals before the lookup, and a character without
 * a glyph draws nothing and takes no width.
 */
#include "output/stroke_font.h"

#include <cmath>
#include <utility>

namespace output {

namespace {

// Each glyph starts at the top-left of a 6-unit cell and ends with a blank move to the start of
// the next character. Every command is three characters (the export translation counts on it).
constexpr std::pair<unsigned char, const char*> k_glyphs[] = {
    {'A', "BR1R2 F1 D5 U3 L4 D3 BU3U2 E1 BR5"},
    {'B', "R3 F1 D1 G1 L3 BR3F1 D1 G1 L3 U6 BR6"},
    {'C', "BR1R2 F1 BD4G1 L2 H1 U4 E1 BR5"},
    {'D', "R3 F1 D4 G1 L3 U6 BR6"},
    {'E', "D6 R4 BU3BL1L3 BU3R4 BR2"},
    {'F', "D6 BR3BU3L3 BU3R4 BR2"},
    {'G', "BD3BR2R2 D2 G1 L2 H1 U4 E1 R2 F1 BU1BR2"},
    {'H', "D6 BU3R4 BD3U6 BR2"},
    {'I', "BR1R2 BL1BD6BL1R2 BL1U6 BR4"},
    {'J', "BD5F1 R1 E1 U5 BR2"},
    {'K', "D6 BU3R1 E3 BG3F3 BU6BR2"},
    {'L', "D6 R4 BU6BR2"},
    {'M', "BD6U6 F2 E2 D6 BU6BR2"},
    {'N', "BD6U6 F4 BD2U6 BR2"},
    {'O', "BR1R2 F1 D4 G1 L2 H1 U4 E1 BR5"},
    {'P', "R3 F1 D1 G1 L3 BD3U6 BR6"},
    {'Q', "BR1R2 F1 D4 BH1F2 BH1G1 L2 H1 U4 E1 BR5"},
    {'R', "R3 F1 D1 G1 L3 BR1F3 BL4U6 BR6"},
    {'S', "BD5F1 R2 E1 U1 H1 L2 H1 U1 E1 R2 F1 BU1BR2"},
    {'T', "R2 D6 BU6R2 BR2"},
    {'U', "D5 F1 R2 E1 U5 BR2"},
    {'V', "D4 F2 E2 U4 BR2"},
    {'W', "D6 E2 F2 U6 BR2"},
    {'X', "D1 F4 D1 BL4U1 E4 U1 BR2"},
    {'Y', "D1 F2 D3 BU3E2 U1 BR2"},
    {'Z', "R4 D1 G4 D1 R4 BU6BR2"},
    {'0', "BR4BD1G3 BU4R2 F1 D4 G1 L2 H1 U4 E1 BR5"},
    {'1', "BR1R1 D6 BL1R2 BL1BU6BR4"},
    {'2', "BD1E1 R2 F1 D1 G1 L2 G1 D2 R4 BU6BR2"},
    {'3', "BD1E1 R2 F1 D1 G1 L1 BR1F1 D1 G1 L2 H1 BU5BR6"},
    {'4', "D3 R4 U3 BD3D3 U6 BR2"},
    {'5', "BR4L4 D2 R3 F1 D2 G1 L2 H1 BU5BR6"},
    {'6', "BR4BD1H1 L2 G1 D4 F1 R2 E1 U1 H1 L3 BU3BR6"},
    {'7', "R4 D1 G2 D3 BU6BR4"},
    {'8', "BD3BR1R2 F1 D1 G1 L2 H1 U1 E1 H1 U1 E1 R2 F1 D1 G1 BU3BR3"},
    {'9', "BD5F1 R2 E1 U4 H1 L2 G1 D1 F1 R3 BU3BR2"},
    {'#', "BR1D6 BR2U6 BD2BR1L4 BD2R4 BU4BR3"},
    {'%', "R2 D2 L2 U2 BR6G6 BR4U2 R2 D2 L2 BR2BU6BR2"},
    {'_', "BD6R4 BU6BR2"},
    {'-', "BD3R4 BU3BR2"},
    {'+', "BD3R4 BL2BD2U4 BU1BR4"},
    {'=', "BD2R4 BD2L4 BU4BR6"},
    {'[', "D6 R2 BU6L2 BR4"},
    {']', "R2 D6 L2 BU6BR4"},
    {'(', "BD1BE1R1 BD6L1 H1 U4 BU1BR4"},
    {')', "R1 F1 D4 G1 L1 BU6BR4"},
    {':', "BD6BR2R1 BL1BU3R1 BU3BR4"},
    {'.', "BD6BR2R1 BU6BR3"},
    {'/', "BD6E6 BR2"},
    {'\\', "F6 BU6BR2"},
    {' ', "BR4"},
    {248, "R2 D2 L2 U2 BR4"},  // degree sign
    {'}', "BR1"},
    {'{', "BL1"},
};

constexpr unsigned char k_cr = 13, k_lf = 10;
// Kept positive; write_text chooses the sign. Capitals are 6 units high, so 14 leaves 8 units
// between lines.
constexpr double k_line_step = 14;

}  // namespace

void build_glyph_table(state::Program& p) {
    // Emptied first, so codes outside the table have no glyph even when the table is built again.
    for (auto& g : p.glyphs) g.clear();
    for (const auto& [code, strokes] : k_glyphs) p.glyphs[code] = strokes;
    // The umlauts are the base letter with a small E beside it, built from the letters above.
    p.glyphs[148] = p.glyphs['O'] + p.glyphs['E'];
    // Joining strings works because a letter ends at the top-left of the next cell: O moves the
    // pen 6 units and E another 6, so this glyph is 12 wide. The base letters must already be in
    // the table.
    p.glyphs[153] = p.glyphs['O'] + p.glyphs['E'];
    p.glyphs[154] = p.glyphs['U'] + p.glyphs['E'];
    p.glyphs[142] = p.glyphs['A'] + p.glyphs['E'];
    // Runs after the combined glyphs are made, so they get moves too. A string that cannot be
    // parsed keeps an empty list, which sends write_text to its string path.
    for (std::size_t c = 0; c < p.glyphs.size(); ++c)
        if (!platform::Surface::read_moves(p.glyphs[c], p.glyph_moves[c])) p.glyph_moves[c].clear();
}

double text_advance(const state::Program& p, std::string_view text) {
    double x = 0;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        // Blank moves count like strokes, and leftward ones subtract: '{' adds -1. CR and LF have
        // no glyph, so a text of several lines gives the sum of its lines, not the widest.
        for (const platform::TurtleMove& m : p.glyph_moves[c]) x += m.dx * m.length;
    }
    return x;
}

const std::string& glyph(const state::Program& p, unsigned char c) { return p.glyphs[c]; }

// Looks up the code as given, without upper-casing: 'a' has no glyph here although write_text
// draws it as 'A'.
bool has_glyph(const state::Program& p, unsigned char c) { return !p.glyphs[c].empty(); }

void write_text(state::Program& p, std::string_view text) {
    platform::Surface& s = p.host.surface;
    double start_x = 0, start_y = 0;
    s.cursor(start_x, start_y);
    // One line down is 14 units in whatever frame the caller works in; "down" depends on
    // which way its y axis grows.
    const double line_step = s.y_up() ? -k_line_step : k_line_step;
    const long colour = p.screen.text_colour;
    std::string colour_cmd;  // made only for a glyph that has no prepared moves

    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Tested before the lone CR, which would otherwise match first and lose the step down. The
        // size check keeps a CR at the very end from reading past the text.
        if (c == k_cr && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == k_lf) {
            // Counted from the saved line start, not from the pen, so wherever the last glyph
            // ended, the next line begins at the same x.
            start_y += line_step;
            s.set_cursor(start_x, start_y);
            ++i;
            continue;
        }
        if (c == k_cr) {
            s.set_cursor(start_x, start_y);
            continue;
        }
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        const std::string& g = p.glyphs[c];
        // A lone LF also ends up here and is skipped without moving the pen.
        if (g.empty()) continue;
        const std::vector<platform::TurtleMove>& moves = p.glyph_moves[c];
        if (!moves.empty()) {
            // The moves are relative, and each glyph's closing blank move leaves the pen where the
            // next one starts, so no position is set between characters.
            s.draw_moves(colour, moves.data(), moves.size());
            continue;
        }
        if (colour_cmd.empty()) colour_cmd = "C " + std::to_string(colour);
        s.draw(colour_cmd + g);
    }
}

}  // namespace output
