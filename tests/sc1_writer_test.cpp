// The SC1 writer puts every field where the viewer's readers look for it; the demo files and the
// help file stay what their sources say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "aircraft.h"
#include "build.h"
#include "description.h"
#include "label_file.h"
#include "mode_file.h"
#include "sc1.h"

namespace {

namespace fs = std::filesystem;
using sc1::Bytes;

int u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
int s16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }
std::int32_t s32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u16(b, at)) |
                                     static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}
double map_units(std::int32_t raw) { return raw / 65536.0 + 16384.0; }

Bytes scenery_bytes(const std::string& description) { return sc1::write_sc1(sc1::parse_scenery(description)); }

const std::string k_frame = "description TEST FIELD\ncentre 16000 15500\nradius 200\n";

Bytes read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Sc1Header, FieldsAndEmptySections) {
    const Bytes b = scenery_bytes("description DEMO FIELD\ncentre 16385.5 16383\nradius 300\n");
    ASSERT_EQ(b.size(), sc1::k_header_size);
    EXPECT_EQ(u16(b, 0), 72); // end of the last section: nothing after the header
    for (std::size_t word = 8; word <= 24; word += 2) EXPECT_EQ(u16(b, word), 72) << "word " << word;
    EXPECT_EQ(s32(b, 26), 98304);  // (16385.5 - 16384) x 65536
    EXPECT_EQ(s32(b, 30), -65536); // (16383 - 16384) x 65536
    EXPECT_EQ(s16(b, 34), 300);
    EXPECT_EQ(std::string(b.begin() + 42, b.begin() + 72), "DEMO FIELD" + std::string(20, ' '));
}

TEST(Sc1Header, SectionTableFollowsTheSections) {
    const Bytes b = scenery_bytes(k_frame +
                                  "ndb 16000 15500 350\n"
                                  "river\n colour 2\n move 16000 15500\n to 16010 15510\nend\n"
                                  "runway 16000 15500 100 7 - 70 45 3000\n"
                                  "tower 16001 15501\n");
    const int nav = u16(b, 8), poly = u16(b, 10), river = u16(b, 12), road = u16(b, 14), line = u16(b, 16),
              runway = u16(b, 18), mountain = u16(b, 20), mountain_end = u16(b, 22), point = u16(b, 24);
    EXPECT_EQ(nav, 72);
    EXPECT_EQ(poly - nav, 21); // one NDB record and the pad
    EXPECT_EQ(river, poly);
    EXPECT_GT(road, river);
    EXPECT_EQ(line, road);
    EXPECT_EQ(runway, line);
    EXPECT_EQ(mountain - runway, 58);
    EXPECT_EQ(mountain_end, mountain);
    EXPECT_EQ(point, mountain_end);
    EXPECT_EQ(u16(b, 0), point + 32);
    EXPECT_EQ(u16(b, 0), static_cast<int>(b.size()));
}

struct BeaconCase {
    const char* line;
    std::uint8_t kind, low, high;
    int course_x3; // -1: no course field
    std::size_t size;
};

TEST(Sc1Nav, BeaconRecordBytes) {
    const BeaconCase cases[] = {
        {"ndb 16000 15500 350", 0x05, 0x50, 0x03, -1, 20},
        {"ndb 16000 15500 1025", 0x05, 0x25, 0x10, -1, 20},
        {"vor 16000 15500 113.50", 0x1D, 0x50, 0x13, -1, 20},
        {"vor 16000 15500 108.05", 0x1D, 0x05, 0x08, -1, 20},
        {"ils 16000 15500 110.30 87", 0x4F, 0x30, 0x10, 261, 22},
        // 106 x 3 = 318 = 0x013E: one more keeps the scan off a false record and reads back as 106
        {"ils 16000 15500 109.90 106", 0x4F, 0x90, 0x09, 319, 22},
    };
    for (const BeaconCase& c : cases) {
        SCOPED_TRACE(c.line);
        const Bytes b = scenery_bytes(k_frame + c.line + "\n");
        const std::size_t q = u16(b, 8);
        EXPECT_EQ(u16(b, 10) - q, c.size + 1);
        EXPECT_EQ(b[q], 0x3E);
        for (std::size_t i = 1; i <= 8; ++i) EXPECT_EQ(b[q + i], 0) << i;
        EXPECT_EQ(b[q + 9], c.kind);
        EXPECT_EQ(b[q + 10], c.low);
        EXPECT_EQ(b[q + 11], c.high);
        EXPECT_EQ(s32(b, q + 12), (16000 - 16384) * 65536);
        EXPECT_EQ(s32(b, q + 16), (15500 - 16384) * 65536);
        if (c.course_x3 >= 0) {
            EXPECT_EQ(s16(b, q + 20), c.course_x3);
            EXPECT_EQ(std::lround(s16(b, q + 20) / 3.0), std::lround(c.course_x3 / 3.0));
        }
        EXPECT_EQ(b[q + c.size], 0); // the pad after the last record
    }
}

TEST(Sc1Nav, ComRecordBytes) {
    const Bytes b = scenery_bytes(k_frame + "com 16003 15531 118.10 TOWER\ncom 16001 15528 121.85 RHEIN GROUND\n");
    const std::size_t start = u16(b, 8);
    const std::size_t q = start + 23;
    EXPECT_EQ(b[q - 9], 0x10);
    EXPECT_EQ(b[q - 8], 0x18);
    EXPECT_EQ(std::string(b.begin() + q - 2, b.begin() + q + 1), "7R<");
    EXPECT_EQ(s16(b, q - 23), 15531 - 16384);
    EXPECT_EQ(s16(b, q - 21), 16003 - 16384);
    EXPECT_EQ(std::string(b.begin() + q + 1, b.begin() + q + 7), "TOWER>");
    const std::size_t q2 = q + 7 + 23; // the next record follows the ">"
    EXPECT_EQ(std::string(b.begin() + q2 - 2, b.begin() + q2 + 1), "7R<");
    EXPECT_EQ(b[q2 - 9], 0x85);
    EXPECT_EQ(b[q2 - 8], 0x21);
    EXPECT_EQ(std::string(b.begin() + q2 + 1, b.begin() + q2 + 14), "RHEIN GROUND>");
    EXPECT_EQ(b[q2 + 14], 0); // pad: the next scan never starts on the ">"
    EXPECT_EQ(u16(b, 10), static_cast<int>(q2 + 15));
}

// Data bytes that the scanners would take for the start of a record are moved up.
TEST(Sc1Nav, PositionsAvoidRecordBytes) {
    struct Case {
        std::string line;
        std::size_t offset; // field offset from the record start
        int width;
        std::int64_t at_least;
    };
    const Case cases[] = {
        {"ndb 16446 15500 350", 12, 4, static_cast<std::int64_t>(0x3E) << 16},      // whole units 0x3E
        {"ndb 16384.000946 15500 350", 12, 4, 0x3E},                                // fraction byte 0x3E
        {"vor 16000 16444 113.50", 16, 4, static_cast<std::int64_t>(0x3C) << 16},   // "<" too
        {"com 16446 15500 118.10 TWR", 2, 2, 0x3E},                                 // COM east
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Bytes b = scenery_bytes(k_frame + c.line + "\n");
        const std::size_t at = u16(b, 8) + c.offset;
        const std::int64_t v = c.width == 4 ? s32(b, at) : s16(b, at);
        EXPECT_GT(v, c.at_least);
        EXPECT_LE(v - c.at_least, c.width == 4 ? 65536 : 1); // moved by at most one map unit
        for (int i = 0; i < c.width; ++i) {
            EXPECT_NE(b[at + i], 0x3E);
            EXPECT_NE(b[at + i], 0x3C);
        }
    }
}

TEST(Sc1Runway, RecordFieldsAtBaseOffsets) {
    const Bytes b = scenery_bytes(k_frame + "runway 16001.5 15502.25 111 4 R 90 60 4000\n"
                                            "runway 16000 15500 62 36 C 358 45 1086\n");
    const std::size_t q = u16(b, 18);
    ASSERT_EQ(u16(b, 20) - q, 116);
    EXPECT_EQ(b[q], 0x3E);
    EXPECT_EQ(b[q + 1], 58); // fields start at the ">" itself
    EXPECT_EQ(b[q + 29] | b[q + 30] | b[q + 31], 0);
    EXPECT_EQ(map_units(s32(b, q + 24)), 16001.5);
    EXPECT_EQ(map_units(s32(b, q + 32)), 15502.25);
    EXPECT_EQ(s16(b, q + 21), 111);
    EXPECT_EQ(b[q + 44], 4);
    EXPECT_EQ(b[q + 45], 2);
    EXPECT_EQ(u16(b, q + 52), 16384);
    EXPECT_EQ(s16(b, q + 54), 60);
    EXPECT_EQ(s16(b, q + 56), 4000);
    const std::size_t r = q + 58;
    EXPECT_EQ(b[r + 44], 36);
    EXPECT_EQ(b[r + 45], 3);
    // 62 m would be 0x3E; 1086 m is 0x043E: both move one metre up
    EXPECT_EQ(s16(b, r + 21), 63);
    EXPECT_EQ(s16(b, r + 56), 1087);
    EXPECT_NEAR(u16(b, r + 52) * 360.0 / 65536.0, 358.0, 0.01);
    for (std::size_t i = 1; i < 116; ++i) {
        if (i != 58) {
            EXPECT_NE(b[q + i], 0x3E) << "runway byte " << i;
        }
    }
}

TEST(Sc1Lines, ObjectHeaderOriginAndOpcodes) {
    const Bytes b = scenery_bytes(k_frame +
                                  "polygon\n colour 4\n move 16000 15500\n to 16010.5 15500\n to 16010.5 15490\n"
                                  " close\nend\n"
                                  "line\n colour-long 11\n move 15990 15480\n to 16020 15530\nend\n");
    const std::size_t p = u16(b, 10);
    ASSERT_EQ(u16(b, 12) - p, 9 + 14 + 2 + 5 + 5 + 5 + 1 + 1);
    EXPECT_EQ(b[p], 0x3E);
    for (std::size_t i = 1; i <= 8; ++i) EXPECT_EQ(b[p + i], 0);
    const std::size_t o = p + 9;
    EXPECT_EQ(b[o], 0x24);
    const int s = b[o + 1];
    const double scale = std::pow(4.0, s) / 256.0;
    const double origin_e = map_units(s32(b, o + 2)), origin_n = map_units(s32(b, o + 10));
    const auto point = [&](std::size_t at) {
        return std::pair{origin_e + s16(b, at + 1) * scale / 256.0, origin_n + s16(b, at + 3) * scale / 256.0};
    };
    EXPECT_EQ(b[o + 14], 0x12);
    EXPECT_EQ(b[o + 15], 4);
    EXPECT_EQ(b[o + 16], 0x40);
    EXPECT_EQ(point(o + 16), (std::pair{16000.0, 15500.0}));
    EXPECT_EQ(b[o + 21], 0x41);
    EXPECT_EQ(point(o + 21), (std::pair{16010.5, 15500.0}));
    EXPECT_EQ(b[o + 26], 0x41);
    EXPECT_EQ(point(o + 26), (std::pair{16010.5, 15490.0}));
    EXPECT_EQ(b[o + 31], 0x29);
    EXPECT_EQ(b[o + 32], 0x79);
    // The line goes to class 4, between words 16 and 18, with the five-byte colour record.
    EXPECT_EQ(u16(b, 12), u16(b, 14));
    EXPECT_EQ(u16(b, 14), u16(b, 16));
    const std::size_t l = u16(b, 16) + 9 + 14;
    EXPECT_EQ(b[l], 0x25);
    EXPECT_EQ(b[l + 3], 11);
    EXPECT_EQ(u16(b, 18) - u16(b, 16), 9 + 14 + 5 + 5 + 5 + 1);
}

TEST(Sc1Lines, ScaleHoldsLargeObjects) {
    // 3000 map units from the origin need S = 256 / 2 at least: the scale byte grows to hold it.
    const Bytes b = scenery_bytes(k_frame + "road\n move 13000 15500\n to 19000 15500\nend\n");
    const std::size_t o = u16(b, 14) + 9;
    const double scale = std::pow(4.0, b[o + 1]) / 256.0;
    EXPECT_EQ(map_units(s32(b, o + 2)) + s16(b, o + 14 + 1) * scale / 256.0, 13000.0);
    EXPECT_EQ(map_units(s32(b, o + 2)) + s16(b, o + 19 + 1) * scale / 256.0, 19000.0);
}

TEST(Sc1Mountain, PointsPercentTrianglesQ) {
    const Bytes b = scenery_bytes(k_frame +
                                  "mountain\n point 1 16000 15500 2200\n point 2 15990 15490\n point 3 16010 15490\n"
                                  " colour 4\n triangle 1 2 3\nend\n");
    const std::size_t q = u16(b, 20);
    ASSERT_EQ(u16(b, 22) - q, 14 + 3 * 8 + 1 + 11 + 1);
    EXPECT_EQ(b[q], 0x24);
    EXPECT_EQ(b[q + 14], 0x31);
    for (std::size_t i = 1; i < 14; ++i) {
        EXPECT_NE(b[q + i], 0x31) << i; // the point search reads these one by one
        EXPECT_NE(b[q + i], 0x25) << i;
    }
    const double scale = std::pow(4.0, b[q + 1]) / 256.0;
    const double oe = map_units(s32(b, q + 2)), on = map_units(s32(b, q + 10));
    const std::size_t r2 = q + 14 + 8;
    EXPECT_EQ(b[r2], 0x31);
    EXPECT_EQ(b[r2 + 1], 2);
    EXPECT_EQ(oe + s16(b, r2 + 2) * scale / 256.0, 15990.0);
    EXPECT_EQ(on + s16(b, r2 + 6) * scale / 256.0, 15490.0);
    EXPECT_EQ(s16(b, q + 14 + 4), 2200);
    const std::size_t pc = q + 14 + 24;
    EXPECT_EQ(b[pc], 0x25);
    EXPECT_EQ(b[pc + 1], 4); // colour before the "Z"
    EXPECT_EQ(b[pc + 2], 0x5A);
    const std::size_t z = pc + 2;
    EXPECT_EQ(b[z + 7], 1);
    EXPECT_EQ(b[z + 8], 2);
    EXPECT_EQ(b[z + 9], 3);
    EXPECT_EQ(b[z + 10], 0x51);
}

TEST(Sc1TowerFuel, RecordsWithLengthAndEndByte) {
    const Bytes b = scenery_bytes(k_frame + "tower 16001 15501\nfuel 16002.5 15499\n");
    const std::size_t q = u16(b, 24);
    struct Expect {
        std::uint8_t kind;
        double east, north;
    } const expect[] = {{0x1F, 16001, 15501}, {0x2F, 16002.5, 15499}};
    std::size_t at = q;
    for (const Expect& e : expect) {
        EXPECT_EQ(b[at], 0x3E);
        const int len = s16(b, at + 1);
        EXPECT_EQ(b[at + len - 1], 0x19);
        EXPECT_EQ(b[at + 15], e.kind);
        EXPECT_EQ(map_units(s32(b, at + 19)), e.east);
        EXPECT_EQ(map_units(s32(b, at + 27)), e.north);
        at += len;
    }
    EXPECT_EQ(static_cast<int>(at), u16(b, 0));
}

TEST(Sc1Description, GeographicPositions) {
    struct Case {
        const char* words;
        double east, north;
    } const cases[] = {
        {"52N 10E", 16384.0, 16384.0},
        {"50.0333N 8.5706E", 16384.0 + (8.5706 - 10) * 111.32 * std::cos(52 * std::numbers::pi / 180) / 0.256,
         16384.0 + (50.0333 - 52) * 111.32 / 0.256},
        {"51.47N 0.4543W", 16384.0 + (-0.4543 - 10) * 111.32 * std::cos(52 * std::numbers::pi / 180) / 0.256,
         16384.0 + (51.47 - 52) * 111.32 / 0.256},
        {"16000.5 15500", 16000.5, 15500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const auto lines = sc1::split_description(std::string("tower ") + c.words + "\n");
        std::size_t i = 1;
        const sc1::MapPoint p = lines.at(0).position_at(i);
        EXPECT_NEAR(p.east, c.east, 1e-9);
        EXPECT_NEAR(p.north, c.north, 1e-9);
    }
}

TEST(Sc1Description, RefusedInputs) {
    const char* cases[] = {
        "description A > B\ncentre 16000 15500\nradius 10\n",
        "description THIRTY-ONE CHARACTERS ARE TOO MANY\ncentre 16000 15500\nradius 10\n",
        "centre 16000 15500\nradius 40000\n",
        "centre 16000 15500\n",
        "centre 16000 15500\nradius 10\nrunway 16000 15500 100 37 - 10 45 2000\n",
        "centre 16000 15500\nradius 10\nrunway 16000 15500 100 9 X 10 45 2000\n",
        "centre 16000 15500\nradius 10\nndb 16000 15500 350.5\n",
        "centre 16000 15500\nradius 10\ncom 16000 15500 99.00 TOWER\n",
        "centre 16000 15500\nradius 10\ncom 16000 15500 118.00 A>B\n",
        "centre 16000 15500\nradius 10\nmountain\n point 81 16000 15500\nend\n",
        "centre 16000 15500\nradius 10\npolygon\n move 16000 15500\n",
        "centre 16000 15500\nradius 10\nbeacon 16000 15500\n",
        "centre 16000 15500\nradius 10\ntower 50.1N 16000\n",
    };
    for (const char* c : cases) EXPECT_THROW(scenery_bytes(c), sc1::Error) << c;
}

TEST(Sc1Description, EmptyFileAndDeterminism) {
    EXPECT_TRUE(scenery_bytes("empty-file\n").empty());
    const std::string d = k_frame + "ndb 50.05N 8.5E 350\nriver\n move 50N 8E\n to 50.1N 8.1E\nend\n";
    EXPECT_EQ(scenery_bytes(d), scenery_bytes(d));
}

TEST(Sc1Aircraft, DescriptionAndOutlineRecords) {
    const Bytes b = sc1::write_aircraft(sc1::parse_aircraft(
        "description Test glider\nfigure 9\n 0 0\n 100 -20\n 50 300\nend\nfigure 12\n 1 2\n 3 4\nend\n"));
    EXPECT_EQ(std::string(b.begin() + 40, b.begin() + 70), "Test glider" + std::string(19, ' '));
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(b[i], 0);
    std::size_t f = sc1::k_sim_outline_offset;
    EXPECT_EQ(b[f], 20);
    EXPECT_EQ(b[f + 1], 9);
    for (std::size_t i = 2; i < 10; ++i) EXPECT_EQ(b[f + i], 0);
    EXPECT_EQ(b[f + 10], '/');
    struct Rec {
        std::uint8_t code;
        int x, y;
    } const recs[] = {{1, 0, 0}, {2, 100, -20}, {2, 50, 300}, {2, 0, 0}, {41, 0, 0}};
    std::size_t r = f + 11;
    for (const Rec& e : recs) {
        EXPECT_EQ(b[r], e.code);
        EXPECT_EQ(s16(b, r + 3), e.y);
        EXPECT_EQ(s16(b, r + 5), e.x);
        r += 7;
    }
    EXPECT_EQ(b[r], 20); // the next figure's colour prefix
    EXPECT_EQ(b[r + 1], 12);
    EXPECT_EQ(b[r + 10], '/');
    EXPECT_EQ(b[r + 11], 1);
    EXPECT_EQ(b[r + 18], 2);
    EXPECT_THROW(sc1::write_aircraft(sc1::parse_aircraft("figure 1\n -740 -130\n 0 0\nend\n")), sc1::Error);
}

TEST(Sc1Labels, LinesInTheViewersOwnForm) {
    EXPECT_EQ(sc1::label_line({{12000.25, 16384.5}, "CHURCH"}),
              "@ N  16384.5000 E  12000.2500 = CHURCH" + std::string(45, ' '));
    const Bytes b = sc1::write_label_file(sc1::parse_label_file(
        "version 1.2\ncreated\nauthor ME\naddress HERE\nlabel 16384.5 12000.25 TOWN HALL\n"));
    const std::string s(b.begin(), b.end());
    EXPECT_EQ(s, std::string(76, '#') + "\r\nVERSION 1.2\r\nCREATED \r\nAUTHOR ME\r\nADDRESS HERE\r\n" +
                     "@ N  12000.2500 E  16384.5000 = TOWN HALL" + std::string(42, ' ') + "\r\n");
    EXPECT_THROW(sc1::label_line({{1, 1}, "A,B"}), sc1::Error);
}

TEST(Sc1ModeFile, FieldsInTheDefaultImage) {
    sc1::ModeFile m;
    m.position = {16384.5, 16383.5};
    m.altitude_ft = 845;
    m.heading_deg = 359.999;
    m.throttle_pct = 50;
    m.aircraft = "SWIFT";
    m.description = "DEMO";
    const Bytes b = sc1::write_mode_file(m);
    ASSERT_EQ(b.size(), 526u);
    EXPECT_EQ(s32(b, 5), 32768);
    EXPECT_EQ(s32(b, 13), -32768);
    EXPECT_EQ(s32(b, 9), 479); // 845 / 0.0128 - 65537 = 478.625
    EXPECT_EQ(u16(b, 21), 65534);
    EXPECT_EQ(u16(b, 478), 8192);
    EXPECT_EQ(std::string(b.begin() + 23, b.begin() + 53), "DEMO" + std::string(26, ' '));
    EXPECT_EQ(std::string(b.begin() + 518, b.end()), "SWIFT   ");
    EXPECT_EQ(b[191], 0);
    EXPECT_EQ(b[200], 0);
    EXPECT_TRUE(std::all_of(b.begin() + 406, b.begin() + 418, [](std::uint8_t x) { return x == 0; }));
    EXPECT_EQ(b[512], 255);
    m.heading_deg = 360;
    m.altitude_ft = 0;
    const Bytes c = sc1::write_mode_file(m);
    EXPECT_EQ(u16(c, 21), 0);
    EXPECT_EQ(s32(c, 9), 0);
    EXPECT_EQ(b[0], 0x0E); // bytes the viewer never touches stay the simulator's
    EXPECT_EQ(b[525 - 8], 0x01);
}

const fs::path k_data = fs::path(TOPOVU_SOURCE_DIR) / "data";

TEST(DemoData, RegeneratesIdentically) {
    const auto items = sc1::build_items((k_data / "demo" / "src").string(), (k_data / "demo").string());
    ASSERT_FALSE(items.empty());
    std::set<std::string> made;
    for (const auto& item : items) {
        SCOPED_TRACE(item.source);
        ASSERT_TRUE(fs::exists(item.output)) << item.output;
        EXPECT_TRUE(sc1::build_file(sc1::read_text(item.source), item.output) == read_file(item.output));
        made.insert(fs::path(item.output).filename().string());
    }
    for (const auto& e : fs::directory_iterator(k_data / "demo")) {
        if (e.is_regular_file()) {
            EXPECT_TRUE(made.count(e.path().filename().string())) << e.path() << " has no source";
        }
    }
}

TEST(DemoData, CatalogueCases) {
    int sceneries = 0, zero_radius = 0, empty = 0, sims = 0, labels = 0;
    for (const auto& e : fs::directory_iterator(k_data / "demo")) {
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        if (ext == ".SC1") {
            const auto dot = name.find('.');
            EXPECT_LE(dot, 8u) << name;
            EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::islower(c); })) << name;
            const Bytes b = read_file(e.path());
            if (b.empty()) {
                ++empty;
                continue;
            }
            ++sceneries;
            if (s16(b, 34) == 0) ++zero_radius;
        }
        sims += ext == ".sim";
        labels += ext == ".lbl";
    }
    EXPECT_GE(sceneries, 30);
    EXPECT_GE(zero_radius, 2);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(sims, 2);
    EXPECT_GE(labels, 1);
    EXPECT_TRUE(fs::exists(k_data / "demo" / "TOPOVU.MOD"));
}

// The stroke font draws these (letters upper-cased); every other character takes no room.
bool has_glyph(unsigned char c) {
    return std::isalnum(c) || std::string(" #%_-+=[]():./\\{}").find(static_cast<char>(c)) != std::string::npos ||
           c == 248;
}

// A line's value: the number at its start after blanks, 0 when there is none.
double line_value(const std::string& line) {
    std::string s;
    for (char c : line)
        if (c != ' ') s += c;
    std::size_t i = 0;
    double sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    double v = 0, scale = 0;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            if (scale == 0) v = v * 10 + (s[i] - '0');
            else v += (s[i] - '0') * (scale /= 10);
        } else if (s[i] == '.' && scale == 0) {
            scale = 1;
        } else {
            break;
        }
    }
    return sign * v;
}

TEST(HelpFile, SectionsTitlesAndBodies) {
    const Bytes raw = read_file(k_data / "TOPOVU.HLP");
    ASSERT_FALSE(raw.empty());
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            ASSERT_TRUE(i + 1 < raw.size() && raw[i + 1] == '\n') << "bare CR at byte " << i;
            lines.push_back(cur);
            cur.clear();
            ++i;
        } else {
            ASSERT_NE(raw[i], '\n') << "LF without CR at byte " << i;
            cur += static_cast<char>(raw[i]);
        }
    }
    ASSERT_TRUE(cur.empty()) << "the last line has no line end";

    std::vector<int> numbers;
    std::vector<int> bodies;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double v = line_value(lines[i]);
        if (v == 0) continue;
        numbers.push_back(static_cast<int>(v));
        ASSERT_LT(i + 2, lines.size());
        EXPECT_FALSE(lines[i + 1].empty()) << "title of section " << v;
        EXPECT_LE(lines[i + 1].size() * 12 + 20, 640u) << "title of section " << v;
        EXPECT_FALSE(lines[i + 2].empty()) << "subtitle of section " << v;
        std::size_t j = i + 3;
        while (j < lines.size() && line_value(lines[j]) == 0) ++j;
        bodies.push_back(static_cast<int>(j - (i + 3)));
        i += 2; // title and subtitle are read whatever they hold
    }
    EXPECT_EQ(numbers, (std::vector<int>{99, 1, 2, 3, 4, 5, 6, 7, 8, 10}));
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        EXPECT_LE(bodies[k], 25) << "section " << numbers[k];
        EXPECT_GT(bodies[k], 0) << "section " << numbers[k];
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LT(lines[i].size(), 100u) << "line " << i + 1;
        for (unsigned char c : lines[i]) EXPECT_TRUE(has_glyph(c)) << "line " << i + 1 << ": '" << c << "'";
    }
}

} // namespace
