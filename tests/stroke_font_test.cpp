// The glyph table and the graphic-text writer.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "fake_host.h"
#include "render/stroke_font.h"

namespace {

struct Font : ::testing::Test {
    test::FakeHost host;
    app::Program p{host};
    void SetUp() override { render::build_glyph_table(p); }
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
            {'U', {0, -1}}, {'D', {0, 1}},  {'L', {-1, 0}}, {'R', {1, 0}},
            {'E', {1, -1}}, {'F', {1, 1}},  {'G', {-1, 1}}, {'H', {-1, -1}}};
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
    std::map<unsigned char, int> widths = {{'J', 5},  {'[', 4}, {']', 4}, {'(', 4}, {')', 4},
                                           {' ', 4},  {248, 4}, {'#', 7}, {':', 7}, {'%', 8},
                                           {'/', 8},  {'\\', 8}, {'}', 1}, {'{', -1},
                                           {148, 12}, {153, 12}, {154, 12}, {142, 12}};
    int count = 0;
    for (int c = 0; c < 256; ++c) {
        const std::string& g = render::glyph(p, static_cast<unsigned char>(c));
        ASSERT_EQ(render::has_glyph(p, static_cast<unsigned char>(c)), !g.empty());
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
    for (unsigned char c : none) EXPECT_FALSE(render::has_glyph(p, c)) << int(c);
    for (unsigned char c : std::string("AZ09#%_-+=[]():./\\ {}")) EXPECT_TRUE(render::has_glyph(p, c));
}

TEST_F(Font, SomeGlyphsByTheLetter) {
    EXPECT_EQ(render::glyph(p, 'A'), "BR1R2 F1 D5 U3 L4 D3 BU3U2 E1 BR5");
    EXPECT_EQ(render::glyph(p, '8'), "BD3BR1R2 F1 D1 G1 L2 H1 U1 E1 H1 U1 E1 R2 F1 D1 G1 BU3BR3");
    EXPECT_EQ(render::glyph(p, '\\'), "F6 BU6BR2");
    EXPECT_EQ(render::glyph(p, 248), "R2 D2 L2 U2 BR4");
}

TEST_F(Font, UmlautsAreTheLetterFollowedByE) {
    const std::string& o = render::glyph(p, 'O');
    const std::string& e = render::glyph(p, 'E');
    EXPECT_EQ(render::glyph(p, 148), o + e);
    EXPECT_EQ(render::glyph(p, 153), o + e);
    EXPECT_EQ(render::glyph(p, 154), render::glyph(p, 'U') + e);
    EXPECT_EQ(render::glyph(p, 142), render::glyph(p, 'A') + e);
}

TEST_F(Font, RebuildingEmptiesStrayEntries) {
    p.glyphs['a'] = "R1";
    render::build_glyph_table(p);
    EXPECT_FALSE(render::has_glyph(p, 'a'));
}

}  // namespace
