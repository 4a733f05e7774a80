// The hardcopy streams byte for byte: framing, the quarter turn, the Epson stretch per video
// mode and the PCL raster rows with their 5 x 5 dots.
#include <gtest/gtest.h>

#include <string>

#include "app/paper_commands.h"
#include "export/hardcopy.h"
#include "paper_test_support.h"
#include "platform/surface.h"
#include "recording_printer.h"

namespace {

const std::string k_esc(1, '\x1b');

struct Mode {
    int mode, rows, stretch, pcl_bytes;
};
constexpr Mode k_modes[] = {{12, 480, 4, 300}, {4, 400, 5, 250}, {9, 350, 6, 220}};

platform::Surface screen(int mode) {
    platform::Surface s;
    s.set_mode(mode);
    return s;
}

std::string epson_header() { return k_esc + "3" + std::string(1, 24) + "\r\n"; }
std::string epson_trailer() {
    return k_esc + "2" + k_esc + "I" + std::string(1, 1) + k_esc + "M" + k_esc + "U" +
           std::string(1, 0);
}

// The n column bytes of band b of an Epson stream (its framing checked on the way).
std::string epson_band(const std::string& job, const Mode& m, int b) {
    const std::size_t n = static_cast<std::size_t>(m.rows * m.stretch);
    const std::size_t at = epson_header().size() + static_cast<std::size_t>(b) * (n + 6);
    EXPECT_EQ(job.substr(at, 4), k_esc + "Z" + std::string(1, static_cast<char>(n % 256)) +
                                     std::string(1, static_cast<char>(n / 256)));
    EXPECT_EQ(job.substr(at + 4 + n, 2), "\r\n");
    return job.substr(at + 4, n);
}

TEST(Hardcopy, PclBlankScreenIs3200EmptyTransfers) {
    const std::string job = exports::hardcopy_pcl(screen(12));
    std::string expected = k_esc + "E" + k_esc + "*t300R" + k_esc + "*rA";
    for (int i = 0; i < 3200; ++i) expected += k_esc + "*b0W";
    expected += k_esc + "*rB" + k_esc + "E";
    EXPECT_EQ(job, expected);
    EXPECT_EQ(exports::hardcopy_end(true), k_esc + "E");
}

TEST(Hardcopy, PclRowLeadsWithTheBottomGroupOfFivePixelDots) {
    for (const Mode& m : k_modes) {
        SCOPED_TRACE(m.mode);
        platform::Surface s = screen(m.mode);
        // Column 3: the bottom row, a row 5 above it and the top row are dots.
        s.pset(3, m.rows - 1, 1);
        s.pset(3, m.rows - 6, 15);
        s.pset(3, 0, 8);
        const std::string job = exports::hardcopy_pcl(s);
        const std::string head = k_esc + "E" + k_esc + "*t300R" + k_esc + "*rA";
        const std::string blank = k_esc + "*b0W";
        const std::string transfer = k_esc + "*b" + std::to_string(m.pcl_bytes) + "W";

        std::string row(static_cast<std::size_t>(m.pcl_bytes), '\0');
        // The last group holds rows 8g .. 8g + 7, highest row first; rows past the screen
        // (350 and 351 in the 350-line mode) stay blank.
        const int g = (m.rows - 1) / 8;
        std::uint64_t bits = 0;
        for (int k = 7; k >= 0; --k) {
            const int y = 8 * g + k;
            bits = bits << 5 | ((y == m.rows - 1 || y == m.rows - 6) ? 0x1F : 0);
        }
        for (int b = 0; b < 5; ++b)
            row[static_cast<std::size_t>(b)] = static_cast<char>(bits >> (8 * (4 - b)));
        // The top row is the first pixel of group 0, at the end of the row.
        row[static_cast<std::size_t>(m.pcl_bytes - 1)] = 0x1F;

        std::string expected = head;
        for (int i = 0; i < 3 * 5; ++i) expected += blank;
        for (int i = 0; i < 5; ++i) expected += transfer + row;
        for (int i = 0; i < 636 * 5; ++i) expected += blank;
        expected += k_esc + "*rB" + k_esc + "E";
        EXPECT_EQ(job, expected);
    }
}

TEST(Hardcopy, Pcl350LineRowsEndTheirLastGroupAtRow351) {
    platform::Surface s = screen(9);
    s.pset(0, 349, 1);
    s.pset(0, 344, 1);
    const std::string job = exports::hardcopy_pcl(s);
    const std::string head = k_esc + "E" + k_esc + "*t300R" + k_esc + "*rA";
    const std::string transfer = k_esc + "*b220W";
    ASSERT_EQ(job.substr(head.size(), transfer.size()), transfer);
    const std::string row = job.substr(head.size() + transfer.size(), 220);
    // 351, 350 blank; 349 dot; 348 .. 345 blank; 344 dot.
    EXPECT_EQ(row.substr(0, 5), std::string("\x00\x3e\x00\x00\x1f", 5));
    EXPECT_EQ(row.substr(5), std::string(215, '\0'));
}

TEST(Hardcopy, EpsonBandsStretchEveryColumnByteInEachMode) {
    for (const Mode& m : k_modes) {
        SCOPED_TRACE(m.mode);
        platform::Surface s = screen(m.mode);
        s.pset(0, 0, 1);            // band 0, bit 7, top row: the last column of the band
        s.pset(9, m.rows - 1, 2);   // band 1, bit 6, bottom row: the first column
        s.pset(15, m.rows - 1, 3);  // band 1, bit 0
        s.pset(639, 10, 15);        // band 79, bit 0
        const std::string job = exports::hardcopy_epson(s);
        const std::size_t n = static_cast<std::size_t>(m.rows * m.stretch);
        ASSERT_EQ(job.size(), epson_header().size() + 80 * (n + 6) + epson_trailer().size());
        EXPECT_EQ(job.substr(0, epson_header().size()), epson_header());
        EXPECT_EQ(job.substr(job.size() - epson_trailer().size()), epson_trailer());

        const auto f = static_cast<std::size_t>(m.stretch);
        std::string b0(n, '\0');
        b0.replace(n - f, f, std::string(f, '\x80'));
        EXPECT_EQ(epson_band(job, m, 0), b0);
        std::string b1(n, '\0');
        b1.replace(0, f, std::string(f, '\x41'));
        EXPECT_EQ(epson_band(job, m, 1), b1);
        std::string b79(n, '\0');
        b79.replace(static_cast<std::size_t>(m.rows - 1 - 10) * f, f, std::string(f, '\x01'));
        EXPECT_EQ(epson_band(job, m, 79), b79);
        for (int b = 2; b < 79; ++b) EXPECT_EQ(epson_band(job, m, b), std::string(n, '\0')) << b;
    }
    EXPECT_EQ(exports::hardcopy_end(false), std::string(1, 12));
}

TEST(Hardcopy, OnlyColoursOneToFifteenInsideTheViewportAreDots) {
    platform::Surface s = screen(12);
    s.fill_box(0, 0, 639, 479, 15);
    s.pset(5, 100, 0);
    s.set_viewport(0, 41, 639, 479);
    const std::string job = exports::hardcopy_epson(s);
    const std::size_t n = 480 * 4;
    const std::string band0 = epson_band(job, k_modes[0], 0);
    // Rows 0 to 40 lie outside the viewport and print at the right end of each band.
    EXPECT_EQ(band0.substr(n - 41 * 4), std::string(41 * 4, '\0'));
    std::string rest(n - 41 * 4, '\xff');
    rest.replace(static_cast<std::size_t>(479 - 100) * 4, 4, std::string(4, '\xfb'));
    EXPECT_EQ(band0.substr(0, n - 41 * 4), rest);
}

}  // namespace

namespace {

class HardcopyCommand : public paper_test::PaperTest {
protected:
    // Every pixel of the screen, header bar included, in colour 15.
    void white_screen() {
        host->surface.set_viewport_full();
        host->surface.clear_window();
        host->surface.fill_box(0, 0, 639, 479, 15);
    }
};

TEST_F(HardcopyCommand, HeaderBarPrintsBlankInBothForms) {
    for (bool pcl : {false, true}) {
        SCOPED_TRACE(pcl ? "PCL" : "Epson");
        white_screen();
        p->settings.pcl_printer = pcl;
        printer->jobs.clear();
        app::print_hardcopy(*p);
        ASSERT_EQ(printer->jobs.size(), 1u);
        const std::string& job = printer->jobs[0];
        if (!pcl) {
            // Rows 0 to 40 are the last 41 x 4 column bytes of every band.
            std::string band(480 * 4, '\xff');
            band.replace(439 * 4, 41 * 4, std::string(41 * 4, '\0'));
            for (int b = 0; b < 80; ++b) EXPECT_EQ(epson_band(job, k_modes[0], b), band) << b;
            EXPECT_EQ(job.back(), '\x0c');
        } else {
            // Row 40 is the last of group 5, rows 0 to 39 fill the last 25 bytes.
            std::string row(270, '\xff');
            row += std::string("\xff\xff\xff\xff\xe0", 5) + std::string(25, '\0');
            std::string expected = k_esc + "E" + k_esc + "*t300R" + k_esc + "*rA";
            for (int i = 0; i < 3200; ++i) expected += k_esc + "*b300W" + row;
            expected += k_esc + "*rB" + k_esc + "E" + k_esc + "E";
            EXPECT_EQ(job, expected);
        }
    }
    // The map's frame is gone: the text frame is in force, and the map is drawn again.
    EXPECT_TRUE(host->surface.has_window());
    EXPECT_FALSE(host->surface.y_up());
    EXPECT_TRUE(p->view.redraw);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HardcopyCommand, PrinterFailureStopsTheJobAndSaysSo) {
    using F = test::RecordingPrinter::Failure;
    for (F f : {F::open, F::write, F::close}) {
        SCOPED_TRACE(static_cast<int>(f));
        printer->failure = f;
        boxes.clear();
        answers = {" "};
        const int bells = host->text_.bell_count;
        app::print_hardcopy(*p);
        EXPECT_TRUE(printer->jobs.empty());
        EXPECT_EQ(boxes,
                  (std::vector<int>{length("PRINTER ERROR ... CHECK PAPER AND CONNECTION")}));
        EXPECT_EQ(host->text_.bell_count, bells + 1);
        EXPECT_TRUE(p->view.redraw);
    }
}

}  // namespace
