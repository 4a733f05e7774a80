// The mode file's bytes: the field codings each way, the default image, which bytes a save
// writes and which it keeps, and the texts of the description and of "cf.fs4".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "mode/mode_file.h"

namespace {

using mode::ModeWrite;

// Keeps the zero bytes, as the length comes from the range and not from a terminator.
std::string as_text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// Goes from the highest byte down, so the lowest one ends up in the low bits: DF 01 00 00 gives
// 479. The elements are unsigned already and need no cast.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k) v = v << 8 | b[at + static_cast<std::size_t>(k)];
    return v;
}

// Each coding is checked on its own here, so an error in a formula can be told apart from a field
// at the wrong offset.
TEST(ModeFileCoding, AltitudeThrottleAndHeadingValues) {
    struct Case {
        std::int32_t feet, value;
    };
    // 845 / 0.0128 - 65537 = 478.625; the read adds back 65536, one unit less than the write.
    for (const Case& c : {Case{845, 479}, Case{0, 0}, Case{1, -65459}, Case{99998, 7746807}}) {
        // 0 feet is a case of its own and gives 0, where the formula would give -65537. 1 foot
        // follows the formula: 78.125 - 65537 = -65458.875, rounded to -65459.
        EXPECT_EQ(mode::altitude_value(c.feet), c.value) << c.feet;
    }
    // Several values read as the same foot: (512 + 65536) x 0.0128 = 845.4 and (479 + 65536) x
    // 0.0128 = 844.99 both round to 845. Reading a file and writing it again can therefore change
    // the raw value.
    EXPECT_EQ(mode::altitude_feet(512), 845);
    EXPECT_EQ(mode::altitude_feet(479), 845);
    EXPECT_EQ(mode::altitude_feet(-65536), 0);

    EXPECT_EQ(mode::throttle_percent(8192), 50);
    EXPECT_EQ(mode::throttle_value(50), 8192);  // 8191.5: the half goes to the even neighbour
    // The full scale is 16383, not 16384, so one per cent is 163.83 units.
    EXPECT_EQ(mode::throttle_value(100), 16383);
    EXPECT_EQ(mode::throttle_percent(16383), 100);
    EXPECT_EQ(mode::throttle_percent(0), 0);

    struct Heading {
        float shown;
        int variation;
        std::uint16_t value;
    };
    // The variation is added and the sum brought into the circle before the scaling by 182.04: 359
    // + 3 = 362 becomes 2, and 2 x 182.04 = 364.08 gives 364. 360 becomes 0, while 359.999 stays
    // and gives 65534.
    for (const Heading& h : {Heading{360, 0, 0}, Heading{359.999f, 0, 65534}, Heading{0, 0, 0},
                             Heading{90, 0, 16384}, Heading{1, -3, 65170}, Heading{359, 3, 364}}) {
        EXPECT_EQ(mode::heading_value(mode::file_heading(h.shown, h.variation)), h.value)
            << h.shown << " with " << h.variation;
    }
    // 1 degree shown with 3 degrees West is written as 358 degrees.
    EXPECT_FLOAT_EQ(mode::file_heading(1, -3), 358);
}

// The stored number is the distance from 16384 in steps of 1/256, as a signed 24-bit value with
// the low byte first.
TEST(ModeFileCoding, PositionBytesAreTheTwentyFourHighBits) {
    struct Case {
        float east;
        std::array<std::uint8_t, 3> bytes;
    };
    // 16385 is one unit up, 256 steps, hence 00 01 00. 16383 is -256 steps, hence 00 FF FF, and
    // half a unit puts 80 into the low byte.
    for (const Case& c : {Case{16384.5f, {0x80, 0x00, 0x00}}, Case{16383.5f, {0x80, 0xFF, 0xFF}},
                          Case{16384, {0, 0, 0}}, Case{16385, {0x00, 0x01, 0x00}},
                          Case{16383, {0x00, 0xFF, 0xFF}}}) {
        EXPECT_EQ(mode::position_bytes(c.east), c.bytes) << c.east;
    }
}

TEST(ModeFileImage, DefaultImageIsTheSimulatorsStartingSituation) {
    const auto& img = mode::default_image();
    ASSERT_EQ(img.size(), 526u);
    // Every byte in its place: the sum of the bytes and of each byte times its 1-based position
    // over the whole image as the simulator writes it.
    long long sum = 0, weighted = 0;
    // The plain sum finds a changed value but not two bytes that swapped places; the weighted sum
    // finds those.
    for (std::size_t i = 0; i < img.size(); ++i) {
        sum += img[i];
        weighted += static_cast<long long>(i + 1) * img[i];
    }
    EXPECT_EQ(sum, 21243);
    EXPECT_EQ(weighted, 5640199);
    // Rows of the image at their 1-based positions.
    const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> rows = {
        {1,
         {0x0E, 0x02, 0x17, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,
          0x00}},
        {337,
         {0x0D, 0x00, 0x08, 0x01, 0x01, 0x31, 0x32, 0x30, 0x3B, 0x33, 0x30, 0x00, 0x01, 0x31, 0x31,
          0x30}},
        {417,
         {0x00, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x06, 0x00, 0x02, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0xFF,
          0xFF}},
        {497,
         {0x40, 0x9C, 0x1E, 0x01, 0x28, 0x23, 0x00, 0x00, 0xA8, 0x61, 0x24, 0x03, 0x00, 0x00, 0x00,
          0x00}},
        {513, {0xFF, 0x00, 0x03, 0x00, 0x00, 0x01, 0x53, 0x49, 0x4D, 0x31, 0x20, 0x20, 0x20, 0x20}},
    };
    for (const auto& [pos, bytes] : rows) {
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            // The rows count from 1 and the array from 0, so row 513 begins at img[512]. The
            // message gives the position counted from 1.
            EXPECT_EQ(img[pos - 1 + k], bytes[k]) << "byte " << pos + k;
        }
    }

    // The size is passed along because the image has zero bytes near its start, where a plain C
    // string would end.
    const mode::ModeFields m =
        mode::read_mode_fields({reinterpret_cast<const char*>(img.data()), img.size()});
    EXPECT_EQ(m.east, 16384);
    EXPECT_EQ(m.north, 16384);
    // 845 feet together with ground: the reader takes the ground state from the marker bytes and
    // not from the altitude.
    EXPECT_EQ(m.altitude_ft, 845);
    EXPECT_NEAR(m.heading, 359.009, 0.001);
    EXPECT_TRUE(m.ground);
    EXPECT_EQ(m.throttle, 0);
    EXPECT_FALSE(m.pause);
    EXPECT_FALSE(m.slew);
    EXPECT_EQ(m.aircraft, "SIM1    ");
    EXPECT_EQ(m.description, "topovu" + std::string(24, ' '));
}

// A file of 600 bytes whose every byte differs from its neighbours, so that a write in the
// wrong place shows.
std::vector<std::uint8_t> patterned(std::size_t n = 600) {
    std::vector<std::uint8_t> b(n);
    // The cast wraps at 256: index 36 gives 255 and index 37 gives 262 - 256 = 6. As 7 is odd, no
    // value repeats within 256 bytes.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

// The same values for ground and air, so a difference between the two results comes from the
// ground flag alone. Pause and slew are opposite to show a mix-up of their bytes, and the
// description is short to show the filling with spaces.
ModeWrite sample(bool ground) {
    ModeWrite w;
    w.east = 16384.5f;
    w.north = 16383.5f;
    w.altitude_ft = 845;
    w.heading = 90;
    w.throttle = 50;
    w.pause = true;
    w.slew = false;
    w.ground = ground;
    w.aircraft = "SIMB    ";
    w.description = "LOWE- TOPOVU";
    return w;
}

// Collects the offsets a write may touch and holds each other byte against the copy made before
// it.
TEST(ModeFileWrite, OnlyTheFieldsChangeAndAirLeavesTheGroundBytes) {
    for (bool ground : {false, true}) {
        SCOPED_TRACE(ground ? "ground" : "air");
        const std::vector<std::uint8_t> before = patterned();
        std::vector<std::uint8_t> b = before;
        mode::write_mode_fields(b, sample(ground));
        ASSERT_EQ(b.size(), before.size());

        std::set<std::size_t> written;
        auto range = [&](std::size_t from, std::size_t n) {
            for (std::size_t i = from; i < from + n; ++i) written.insert(i);
        };
        // In order: east, north, altitude, heading, description, pause, slew, throttle and
        // aircraft, each as offset and length. Only the first pair names its type; the rest follow
        // from it.
        for (auto [from, n] : {std::pair<std::size_t, std::size_t>{6, 3},
                               {14, 3},
                               {9, 4},
                               {21, 2},
                               {23, 30},
                               {191, 1},
                               {200, 1},
                               {478, 2},
                               {518, 8}})
            range(from, n);
        // A ground write also clears two blocks and sets byte 512 to 255.
        if (ground)
            for (auto [from, n] :
                 {std::pair<std::size_t, std::size_t>{406, 12}, {430, 18}, {512, 1}})
                range(from, n);
        for (std::size_t i = 0; i < b.size(); ++i)
            if (!written.count(i)) {
                EXPECT_EQ(b[i], before[i]) << "byte " << i << " is the simulator's";
            }

        EXPECT_EQ(b[5], before[5]);
        EXPECT_EQ((std::vector<std::uint8_t>{b[6], b[7], b[8]}),
                  (std::vector<std::uint8_t>{0x80, 0x00, 0x00}));
        EXPECT_EQ((std::vector<std::uint8_t>{b[14], b[15], b[16]}),
                  (std::vector<std::uint8_t>{0x80, 0xFF, 0xFF}));
        // The altitude is written as given even on the ground. Setting it to 0 there is done by
        // the save command before it calls for the write, so this layer must not be relied on for
        // it.
        EXPECT_EQ(le(b, 9, 4), 479u);
        EXPECT_EQ(le(b, 21, 2), 16384u);
        EXPECT_EQ(as_text(b).substr(23, 30), "LOWE- TOPOVU" + std::string(18, ' '));
        EXPECT_EQ(b[191], 1);
        EXPECT_EQ(b[200], 0);
        EXPECT_EQ(le(b, 478, 2), 8192u);
        EXPECT_EQ(as_text(b).substr(518, 8), "SIMB    ");
        if (ground) {
            for (std::size_t i = 406; i < 418; ++i) {
                EXPECT_EQ(b[i], 0) << i;
            }
            for (std::size_t i = 430; i < 448; ++i) {
                EXPECT_EQ(b[i], 0) << i;
            }
            EXPECT_EQ(b[512], 255);
        }
    }
}

// The values are chosen to survive the rounding: the position lies on whole steps of 1/256, 12000
// feet is stored as 871963 and reads 11999.99, and 73 % is stored as 11960 and reads 73.003.
TEST(ModeFileWrite, WhatIsWrittenReadsBack) {
    std::vector<std::uint8_t> b(mode::default_image().begin(), mode::default_image().end());
    ModeWrite w = sample(false);
    w.east = 17000.25f;
    w.north = 15000.75f;
    w.altitude_ft = 12000;
    w.throttle = 73;
    // The ground marker of the default image is all zeros; air needs a file that says so.
    b[406] = 1;
    // A write for the air does not touch the marker at 406, so the 1 set above is what makes the
    // read below report the air.
    mode::write_mode_fields(b, w);
    const mode::ModeFields m = mode::read_mode_fields(as_text(b));
    EXPECT_NEAR(m.east, 17000.25, 1.0 / 256);
    EXPECT_NEAR(m.north, 15000.75, 1.0 / 256);
    EXPECT_EQ(m.altitude_ft, 12000);
    EXPECT_NEAR(m.heading, 90, 0.01);
    EXPECT_EQ(m.throttle, 73);
    EXPECT_TRUE(m.pause);
    EXPECT_FALSE(m.slew);
    EXPECT_FALSE(m.ground);
    EXPECT_EQ(m.aircraft, "SIMB    ");
}

TEST(ModeFileWrite, EmptyAircraftKeepsTheFilesNameAndShortFilesGrow) {
    std::vector<std::uint8_t> b(mode::default_image().begin(), mode::default_image().end());
    ModeWrite w = sample(true);
    // Empty means that no aircraft was chosen. It must leave the name in the file and not fill the
    // field with spaces.
    w.aircraft.clear();
    mode::write_mode_fields(b, w);
    EXPECT_EQ(as_text(b).substr(518, 8), "SIM1    ");

    // A file that ends early reads zeros where it has no bytes and is made whole by a write.
    std::vector<std::uint8_t> short_file = {1, 2, 3, 4, 5, 6, 7};
    // Seven bytes end inside the east field. The missing marker reads as zeros and so means
    // ground, and the aircraft is eight zero characters, not spaces and not an empty string.
    const mode::ModeFields m = mode::read_mode_fields(as_text(short_file));
    EXPECT_TRUE(m.ground);
    EXPECT_EQ(m.aircraft, std::string(8, '\0'));
    mode::write_mode_fields(short_file, sample(false));
    // The write lengthens the file to the end of its last field. Index 5 lies before the first
    // field and keeps its 6.
    ASSERT_EQ(short_file.size(), 526u);
    EXPECT_EQ(short_file[5], 6);
    EXPECT_EQ(as_text(short_file).substr(518, 8), "SIMB    ");
}

// The program's own name is recognised in either case and gets a text of its own; other bases are
// put in front of "- TOPOVU". The description is filled to 30 characters. The head keeps the case
// of the name, drops the extension and is always 8 characters and a line feed.
TEST(ModeFileTexts, DescriptionAndCfFs4Head) {
    struct Case {
        const char* name;
        std::string description, head;
    };
    const Case cases[] = {
        {"TOPOVU.MOD", "TOPOVU-CREATED MOD FILE       ", "TOPOVU  \n"},
        {"topovu.mod", "TOPOVU-CREATED MOD FILE       ", "topovu  \n"},
        {"LOWE.mod", "LOWE- TOPOVU" + std::string(18, ' '), "LOWE    \n"},
        {"TIRANA.MOD", "TIRANA- TOPOVU" + std::string(16, ' '), "TIRANA  \n"},
        {"ABCDEFGH.mod", "ABCDEFGH- TOPOVU" + std::string(14, ' '), "ABCDEFGH\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mode::save_description(c.name), c.description) << c.name;
        EXPECT_EQ(mode::cf_fs4_head(c.name), c.head) << c.name;
    }
}

}  // namespace
