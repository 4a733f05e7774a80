// The glyph table and the graphic-text writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "output/stroke_font.h"
#include "test_support.h"

namespace {

struct Font : ::testing::Test {
    test::FakeHost host{"", "/"};
    state::Program p{host};
    void SetUp() override { output::build_glyph_table(p); }
};

// The net pen movement of a glyph string, read command by command in the three-character form
// the export translation relies on: "B" + direction + digit, or direction + digit + blank (the
// blank may be missing at the end). Fails the test on any other shape.
struct Move {
    int dx = 0, dy = 0;
};
Move net_move(const std::string& g) {
    Move m;
    std::size_t k = 0;
    while (k < g.size()) {
        const bool blank_move = g[k] == 'B';
        const std::size_t dir = blank_move ? k + 1 : k;
        EXPECT_LT(dir + 1, g.size() + 0) << g << " at " << k;
        if (dir + 1 >= g.size()) return m;
        const char c = g[dir];
        const char n = g[dir + 1];
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(n))) << g << " at " << k;
        const int d = n - '0';
        const std::map<char, std::pair<int, int>> dirs = {
            {'U', {0, -1}}, {'D', {0, 1}}, {'L', {-1, 0}}, {'R', {1, 0}},
            {'E', {1, -1}}, {'F', {1, 1}}, {'G', {-1, 1}}, {'H', {-1, -1}}};
        const auto it = dirs.find(c);
        EXPECT_NE(it, dirs.end()) << g << " at " << k;
        if (it == dirs.end()) return m;
        m.dx += it->second.first * d;
        m.dy += it->second.second * d;
        if (blank_move) {
            k += 3;
        } else {
            const bool last = dir + 2 == g.size();
            EXPECT_TRUE(last || g[dir + 2] == ' ') << g << " at " << k;
            k += 3;
        }
    }
    return m;
}

TEST_F(Font, GlyphsAreThreeCharacterCommandsWithTheirWidths) {
    std::map<unsigned char, int> widths = {{'J', 5},  {'[', 4},  {']', 4}, {'(', 4},  {')', 4},
                                           {' ', 4},  {248, 4},  {'#', 7}, {':', 7},  {'%', 8},
                                           {'/', 8},  {'\\', 8}, {'}', 1}, {'{', -1}, {148, 12},
                                           {153, 12}, {154, 12}, {142, 12}};
    int count = 0;
    for (int c = 0; c < 256; ++c) {
        const std::string& g = output::glyph(p, static_cast<unsigned char>(c));
        ASSERT_EQ(output::has_glyph(p, static_cast<unsigned char>(c)), !g.empty());
        if (g.empty()) continue;
        ++count;
        const Move m = net_move(g);
        const auto w = widths.find(static_cast<unsigned char>(c));
        EXPECT_EQ(m.dx, w == widths.end() ? 6 : w->second) << "glyph " << c << ": " << g;
        EXPECT_EQ(m.dy, 0) << "glyph " << c << ": " << g;
    }
    // A-Z, 0-9, 14 signs, blank, degree sign, the two gap glyphs and the four umlauts.
    EXPECT_EQ(count, 26 + 10 + 14 + 1 + 1 + 2 + 4);
}

TEST_F(Font, OnlyTheListedCharactersHaveGlyphs) {
    const std::string none("az,'!?\"*<>\r\n\0\x81", 14);
    for (unsigned char c : none) EXPECT_FALSE(output::has_glyph(p, c)) << int(c);
    for (unsigned char c : std::string("AZ09#%_-+=[]():./\\ {}"))
        EXPECT_TRUE(output::has_glyph(p, c));
}

TEST_F(Font, SomeGlyphsByTheLetter) {
    EXPECT_EQ(output::glyph(p, 'A'), "BR1R2 F1 D5 U3 L4 D3 BU3U2 E1 BR5");
    EXPECT_EQ(output::glyph(p, '8'), "BD3BR1R2 F1 D1 G1 L2 H1 U1 E1 H1 U1 E1 R2 F1 D1 G1 BU3BR3");
    EXPECT_EQ(output::glyph(p, '\\'), "F6 BU6BR2");
    EXPECT_EQ(output::glyph(p, 248), "R2 D2 L2 U2 BR4");
}

TEST_F(Font, UmlautsAreTheLetterFollowedByE) {
    const std::string& o = output::glyph(p, 'O');
    const std::string& e = output::glyph(p, 'E');
    EXPECT_EQ(output::glyph(p, 148), o + e);
    EXPECT_EQ(output::glyph(p, 153), o + e);
    EXPECT_EQ(output::glyph(p, 154), output::glyph(p, 'U') + e);
    EXPECT_EQ(output::glyph(p, 142), output::glyph(p, 'A') + e);
}

// The writer draws each glyph from its moves read once; what it draws must be what the glyph's
// string draws through the command language, for every glyph, at the scale and turn a caller
// left and from a pen between pixels.
TEST_F(Font, WriterDrawsEveryGlyphAsItsString) {
    struct Setting {
        const char* preset;
        double x, y;
    } settings[] = {{"", 20, 50}, {"S3", 20.5, 50.5}, {"S8TA30", 300.25, 200.75}};
    for (const Setting& set : settings) {
        SCOPED_TRACE(set.preset);
        std::string text;
        for (int c = 1; c < 256; ++c)
            if (c != 13 && output::has_glyph(p, static_cast<unsigned char>(c)))
                text += static_cast<char>(c);
        platform::Surface& s = host.surface;
        s.set_mode(12);
        s.draw(set.preset);
        s.set_cursor(set.x, set.y);
        p.screen.text_colour = 13;
        output::write_text(p, text);
        const std::vector<std::uint8_t> written(s.pixels(), s.pixels() + 640 * 480);
        double wx, wy;
        s.cursor(wx, wy);

        s.set_mode(12);
        s.draw(set.preset);
        s.set_cursor(set.x, set.y);
        for (unsigned char c : text) s.draw("C 13" + output::glyph(p, c));
        EXPECT_TRUE(std::equal(written.begin(), written.end(), s.pixels()));
        double dx, dy;
        s.cursor(dx, dy);
        EXPECT_EQ(wx, dx);
        EXPECT_EQ(wy, dy);
    }
}

TEST_F(Font, RebuildingEmptiesStrayEntries) {
    p.glyphs['a'] = "R1";
    output::build_glyph_table(p);
    EXPECT_FALSE(output::has_glyph(p, 'a'));
}

}  // namespace

namespace {

// The writer on a real surface: mode 12, whole screen, text frame (one unit = one pixel).
struct Writer : Font {
    platform::Surface& s = host.surface;
    void SetUp() override {
        Font::SetUp();
        s.set_mode(12);
        s.set_viewport_full();
        s.set_window(0, 0, 639, 479, false);
        p.screen.text_colour = 14;
    }
    // Every lit pixel with its colour.
    std::map<std::pair<int, int>, int> lit() const {
        std::map<std::pair<int, int>, int> out;
        const std::uint8_t* px = s.pixels();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (px[y * s.width() + x] != 0) out[{x, y}] = px[y * s.width() + x];
        return out;
    }
    // What the pieces draw, each written from its own pen position on a cleared screen.
    std::map<std::pair<int, int>, int> pieces(
        std::initializer_list<std::pair<std::pair<double, double>, const char*>> parts) {
        s.clear_screen();
        for (const auto& [pos, text] : parts) {
            s.set_cursor(pos.first, pos.second);
            output::write_text(p, text);
        }
        auto out = lit();
        s.clear_screen();
        return out;
    }
    std::map<std::pair<int, int>, int> written(double x, double y, std::string_view text) {
        s.clear_screen();
        s.set_cursor(x, y);
        output::write_text(p, text);
        return lit();
    }
    void expect_pen(double x, double y) const {
        double cx = 0, cy = 0;
        s.cursor(cx, cy);
        EXPECT_NEAR(cx, x, 1e-9);
        EXPECT_NEAR(cy, y, 1e-9);
    }
};

TEST_F(Writer, ThreeLettersAdvanceEighteenUnitsInTheTextColour) {
    const auto px = written(100, 100, "ABC");
    expect_pen(118, 100);
    ASSERT_FALSE(px.empty());
    int min_x = 640, max_x = 0, min_y = 480, max_y = 0;
    for (const auto& [xy, colour] : px) {
        EXPECT_EQ(colour, 14);
        min_x = std::min(min_x, xy.first), max_x = std::max(max_x, xy.first);
        min_y = std::min(min_y, xy.second), max_y = std::max(max_y, xy.second);
    }
    EXPECT_EQ(min_x, 100);
    EXPECT_EQ(max_x, 116);  // C's right side is 4 units into its cell
    EXPECT_EQ(min_y, 100);
    EXPECT_EQ(max_y, 106);  // the cell is 6 units high
}

TEST_F(Writer, TheTextColourIsTakenAtEachCall) {
    p.screen.text_colour = 3;
    for (const auto& [xy, colour] : written(10, 10, "H")) EXPECT_EQ(colour, 3);
}

TEST_F(Writer, LowerCaseIsUpperCasedAndCharactersWithoutGlyphTakeNoRoom) {
    EXPECT_EQ(written(50, 60, "a,b"), written(50, 60, "AB"));
    expect_pen(62, 60);
}

TEST_F(Writer, BracesCloseOrOpenAGapOfOneUnit) {
    EXPECT_EQ(written(100, 100, "NE"), pieces({{{100, 100}, "N"}, {{106, 100}, "E"}}));
    EXPECT_EQ(written(100, 100, "N{E"), pieces({{{100, 100}, "N"}, {{105, 100}, "E"}}));
    EXPECT_EQ(written(100, 100, "N}E"), pieces({{{100, 100}, "N"}, {{107, 100}, "E"}}));
}

TEST_F(Writer, LineBreakStartsFourteenRowsBelowTheLineStart) {
    EXPECT_EQ(written(100, 100, "AB\r\nC\r\nD"),
              pieces({{{100, 100}, "AB"}, {{100, 114}, "C"}, {{100, 128}, "D"}}));
    expect_pen(106, 128);
}

TEST_F(Writer, LoneCarriageReturnOverwritesTheLine) {
    EXPECT_EQ(written(100, 100, "AB\rC"), pieces({{{100, 100}, "AB"}, {{100, 100}, "C"}}));
    expect_pen(106, 100);
    // After a line break the line start is the new line.
    EXPECT_EQ(written(100, 100, "A\r\nBB\rC"),
              pieces({{{100, 100}, "A"}, {{100, 114}, "BB"}, {{100, 114}, "C"}}));
}

TEST_F(Writer, LineBreakGoesDownTheScreenInAYUpMapping) {
    s.set_window(0, 0, 639, 479, true);  // y up, still one unit per pixel
    s.set_cursor(100, 379);              // pixel row 100
    output::write_text(p, "A\r\nB");
    const auto px = lit();
    s.set_window(0, 0, 639, 479, false);
    EXPECT_EQ(px, pieces({{{100, 100}, "A"}, {{100, 114}, "B"}}));
}

TEST_F(Writer, TheCallersScaleIsKept) {
    s.draw("S8");
    const auto px = written(200, 200, "A");
    int min_y = 480, max_y = 0, max_x = 0;
    for (const auto& [xy, colour] : px) {
        min_y = std::min(min_y, xy.second), max_y = std::max(max_y, xy.second);
        max_x = std::max(max_x, xy.first);
    }
    EXPECT_EQ(max_y - min_y, 12);
    EXPECT_EQ(max_x, 208);  // A's right side is 4 units into its cell
    expect_pen(212, 200);
    EXPECT_EQ(s.draw_scale(), 8);
    s.draw("S4");
}

TEST_F(Writer, UmlautDrawsTheLetterAndASmallE) {
    EXPECT_EQ(written(300, 50, "\x99"), pieces({{{300, 50}, "O"}, {{306, 50}, "E"}}));
    expect_pen(312, 50);
}

TEST_F(Writer, EmptyTextDrawsNothing) {
    s.clear_screen();
    s.set_cursor(123, 45);
    const auto before = s.generation();
    output::write_text(p, "");
    EXPECT_EQ(s.generation(), before);
    EXPECT_TRUE(lit().empty());
    expect_pen(123, 45);
}

}  // namespace
