// The printer stream decoder: hardcopies of made-up screens decode back to their dots in every
// video mode and both forms; streams it cannot follow are refused, not guessed at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "export/hardcopy.h"
#include "platform/surface.h"
#include "prn.h"
#include "snapshot_reader.h"
#include "test_support.h"

namespace {

// Draws known dots on a surface, prints it with the exports::hardcopy functions, decodes the
// stream with prn::decode and turns the page back upright with prn::to_screen. Comparing the
// result with the surface checks the two halves against each other. Page sizes and single dots are
// also checked by number, since an error shared by writer and decoder would cancel out in the
// round trip. Refusals are split by the step that must raise them, and the last test runs the
// separate tool on files. Each pair here is a video mode and its rows.
constexpr int k_modes[][2] = {{12, 480}, {4, 400}, {9, 350}};

// Random colours, 0 more often than the rest, with a viewport that leaves the top rows out.
platform::Surface random_screen(int mode, unsigned seed) {
    platform::Surface s;
    s.set_mode(mode);
    std::mt19937 rng(seed);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            // Values 16 to 23 leave the dot as it was, so about 9 in 24 dots are 0 and 1 in 24 has
            // any given other colour.
            const int c = static_cast<int>(rng() % 24);
            if (c < 16) s.pset(x, y, c);
        }
    s.set_viewport(0, 30, 639, s.height() - 1);
    return s;
}

void expect_same_dots(const platform::Surface& s, const prn::Screen& got) {
    ASSERT_EQ(got.width, 640);
    ASSERT_EQ(got.height, s.height());
    // Counted and reported once; an EXPECT per dot could print up to 640 x 480 failures.
    int differ = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = s.point(x, y);
            if (got.at(x, y) != (c >= 1 && c <= 15)) ++differ;
        }
    EXPECT_EQ(differ, 0);
}

TEST(PrnDecode, HardcopiesDecodeBackToTheirScreensDots) {
    for (const auto& [mode, rows] : k_modes) {
        SCOPED_TRACE(mode);
        // The mode is also the seed, so a failing picture comes out the same on the next run.
        const platform::Surface s = random_screen(mode, static_cast<unsigned>(mode));
        const prn::Page epson =
            prn::decode(exports::hardcopy_epson(s) + exports::hardcopy_end(false));
        EXPECT_EQ(epson.form, prn::Form::epson);
        // Quadruple density columns across the page, 80 bands of 8 pins down it.
        EXPECT_EQ(epson.height, 8 + 640);  // the line feed after ESC 3 comes first
        EXPECT_EQ(epson.first_band, 8);
        // Each screen row becomes 4, 5 or 6 columns: 480 x 4, 400 x 5, 350 x 6.
        EXPECT_EQ(epson.width, rows == 480 ? 1920 : rows == 400 ? 2000 : 2100);
        expect_same_dots(s, prn::to_screen(epson));

        const prn::Page pcl = prn::decode(exports::hardcopy_pcl(s) + exports::hardcopy_end(true));
        EXPECT_EQ(pcl.form, prn::Form::pcl);
        EXPECT_EQ(pcl.height, 3200);
        // Eight screen rows make 40 dots, and a part group is filled up: 350 rows give 44 groups,
        // 1760 dots, not 1750.
        EXPECT_EQ(pcl.width, 40 * ((rows + 7) / 8));
        expect_same_dots(s, prn::to_screen(pcl));
    }
}

TEST(PrnDecode, BlankPclScreenIsAPageOfEmptyTransfers) {
    platform::Surface s;
    s.set_mode(12);
    const prn::Page page = prn::decode(exports::hardcopy_pcl(s));
    EXPECT_EQ(page.height, 3200);
    // No transfer carries data, so the width says nothing about the mode; to_screen must still
    // answer with 480 rows.
    EXPECT_EQ(page.width, 0);
    expect_same_dots(s, prn::to_screen(page));
}

TEST(PrnDecode, PageIsTheScreenTurnedAQuarter) {
    platform::Surface s;
    s.set_mode(12);
    s.pset(0, 479, 1);  // bottom left: the page's top left corner
    const prn::Page pcl = prn::decode(exports::hardcopy_pcl(s));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_TRUE(pcl.at(x, y));
    // A PCL dot is a square of 5 x 5, so the sixth column and row are blank.
    EXPECT_FALSE(pcl.at(5, 0));
    EXPECT_FALSE(pcl.at(0, 5));
    const prn::Page epson = prn::decode_epson(exports::hardcopy_epson(s));
    // An Epson dot is four columns wide but one pin high, and sits below the 8 pins of the first
    // line feed.
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(epson.at(x, 8));
    EXPECT_FALSE(epson.at(4, 8));
    EXPECT_FALSE(epson.at(0, 9));
}

TEST(PrnDecode, RefusesWhatIsNoHardcopy) {
    // Kept apart because in a literal "\x1bE" the E would be read as another hex digit.
    const std::string esc(1, '\x1b');
    const struct {
        const char* what;
        // The count after ESC Z is low byte first: 80 07 is 0x0780, 1920 columns. "abc" falls
        // short of it, while 1 + 1919 bytes fill it.
        std::string stream;
        bool at_decode;  // refused by the decoder itself, else by the turn back to a screen
    } cases[] = {
        {"graphics cut short",
         esc + "3" + std::string(1, 24) + esc + "Z" + std::string("\x80\x07", 2) + "abc", true},
        {"unknown Epson command", esc + "@", true},
        {"stray text", "HELLO", true},
        {"PCL number missing", esc + "E" + esc + "*rA" + esc + "*bW", true},
        {"PCL transfer outside raster graphics", esc + "E" + esc + "*b0W", true},
        {"PCL other resolution", esc + "E" + esc + "*t150R", true},
        {"PCL raster data cut short", esc + "E" + esc + "*rA" + esc + "*b300W" + "xyz", true},
        {"Epson stretch copies differ",
         esc + "Z" + std::string("\x80\x07", 2) + "\x01" + std::string(1919, '\0'), false},
        {"Epson band of no columns", esc + "Z" + std::string(2, '\0'), false},
        {"PCL rows of no screen's height",
         esc + "E" + esc + "*rA" + esc + "*b7W" + std::string(7, '\xff'), false},
    };
    for (const auto& c : cases) {
        if (c.at_decode) {
            EXPECT_THROW(prn::decode(c.stream), prn::Error) << c.what;
        } else {
            // Outside EXPECT_THROW on purpose: a throw here fails the test, as the refusal belongs
            // to to_screen.
            const prn::Page page = prn::decode(c.stream);
            EXPECT_THROW(prn::to_screen(page), prn::Error) << c.what;
        }
    }
}

TEST(PrnDecode, ToolWritesTheScreenOrThePageAsPng) {
    test::TempDir tmp;
    platform::Surface s;
    s.set_mode(9);
    s.fill_box(10, 20, 19, 29, 4);
    test::write_bytes(tmp.path() / "hard.prn",
                      exports::hardcopy_epson(s) + exports::hardcopy_end(false));
    const std::string tool = TOPOVU_PRN2PNG;
    const std::string in = (tmp.path() / "hard.prn").string();
    ASSERT_EQ(std::system(
                  (tool + " --screen " + in + " " + (tmp.path() / "screen.png").string()).c_str()),
              0);
    const test::Snapshot screen = test::read_snapshot((tmp.path() / "screen.png").string());
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 350);
    // On the screen picture a lit dot is 255; on the page picture below ink is 0 and paper 255.
    EXPECT_EQ(screen.at(10, 20), 255);
    EXPECT_EQ(screen.at(19, 29), 255);
    EXPECT_EQ(screen.at(20, 29), 0);
    EXPECT_EQ(screen.at(9, 20), 0);

    ASSERT_EQ(std::system((tool + " " + in + " " + (tmp.path() / "page.png").string()).c_str()), 0);
    const test::Snapshot page = test::read_snapshot((tmp.path() / "page.png").string());
    EXPECT_EQ(page.width, 2100);
    // Each pin row is repeated three times: 3 x 648 = 1944.
    EXPECT_EQ(page.height, 3 * (8 + 640));
    // Screen row 29 is column (349 - 29) x 6 of the paper; screen column 10 is pin row 10.
    EXPECT_EQ(page.at(320 * 6, 3 * (8 + 10)), 0);
    // Column 1919 is the last of screen row 30, just below the box.
    EXPECT_EQ(page.at(320 * 6 - 1, 3 * (8 + 10)), 255);

    test::write_bytes(tmp.path() / "bad.prn", "\x1b@");
    EXPECT_NE(std::system((tool + " " + (tmp.path() / "bad.prn").string() + " " +
                           (tmp.path() / "x.png").string() + " 2>/dev/null")
                              .c_str()),
              0);
    // A refused stream must leave no picture behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "x.png"));
}

}  // namespace
