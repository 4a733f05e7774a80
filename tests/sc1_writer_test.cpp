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

// Little-endian: the low byte comes first, so 0x48 0x00 reads as 72. Indexing through at() makes a
// read past the end throw instead of returning stray memory.
int u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// The cast turns the upper half of the range negative: 0xFFFF reads as -1.
int s16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }
// The two halves are joined as unsigned values, because shifting a high word such as 0xFFFF within
// a signed int would leave its range. Only the joined value is cast back: 0xFFFF0000 becomes
// -65536.
std::int32_t s32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u16(b, at)) |
                                     static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}
// Positions are stored as an offset from 16384 with 16 fraction bits: raw 98304 is 1.5, hence
// 16385.5, and a negative raw value lies west or south of 16384.
double map_units(std::int32_t raw) { return raw / 65536.0 + 16384.0; }

// Parses and writes in one step, entirely in memory. An exception from either half passes through,
// so a test that expects a refusal does not say which half made it.
Bytes scenery_bytes(const std::string& description) {
    return sc1::write_sc1(sc1::parse_scenery(description));
}

// Ends with a line break, so tests can append object lines to it directly.
const std::string k_frame = "description TEST FIELD\ncentre 16000 15500\nradius 200\n";

// Binary mode keeps CR LF pairs as they are in the file. A file that cannot be opened gives the
// same empty result as an empty file, so callers that need the difference must check for it
// themselves.
Bytes read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A reader of its own for the read-back tests, following the viewer's rules byte for byte: the
// navigation and runway scans, the mountain parser and the tower and fuel scan. A read past the
// end of the file ends the pattern without a match.
struct Decoded {
    // Serves beacons and COMs alike: the course is set for kind 3 only and the name for kind 4
    // only.
    struct Nav {
        int kind = 0;  // 1 NDB, 2 VOR, 3 ILS, 4 COM
        // An NDB's frequency is the plain number from its description, such as 350; for the other
        // kinds it is 100 plus the stored digits, such as 113.50.
        double frequency = 0, east = 0, north = 0;
        long course = 0;
        std::string name;
    };
    struct Rwy {
        double east = 0, north = 0, heading = 0;
        // The side is the raw code from the record: the field test below expects 2 for R and 3 for
        // C.
        int altitude = 0, number = 0, side = 0, width = 0, length = 0;
    };
    // The index equals the point's slot in the list. A slot opened by a gap in the numbering keeps
    // these zeros.
    struct Point {
        int index = 0;
        double east = 0, north = 0;
    };
    struct Mount {
        std::vector<Point> points;  // the point list as it stands after the "%"
        double precision = 0;       // one offset step in map units
        int triangles = 0;          // triangles whose corners are all in the list
    };
    // Records stand in file order. The comparison below relies on this: beacons first, then COMs,
    // each in the order of the description.
    std::vector<Nav> nav;
    std::vector<Rwy> runways;
    std::vector<Mount> mountains;
    std::vector<std::pair<bool, sc1::MapPoint>> towers;  // true: tower, false: fuel
};

// Reads two decimal digits from one byte. A high digit above 9 voids the whole byte, a low one is
// just dropped: 0x50 gives 50, 0x5A gives 5 and 0xA5 gives 0.
int bcd_value(int byte) {
    const int hi = byte >> 4, lo = byte & 15;
    if (hi > 9) return 0;
    return lo > 9 ? hi : hi * 10 + lo;
}

// Runs four independent scans, each bounded by the section words of the header. It needs a
// complete header: on an empty file the first word read throws, so callers leave out zero-length
// sceneries.
Decoded decode(const Bytes& b) {
    Decoded d;
    // Outside the file this gives -1, which equals no byte value, so pattern tests ahead of or
    // beyond the data simply fail.
    const auto at = [&](std::int64_t i) {
        return i >= 0 && i < static_cast<std::int64_t>(b.size()) ? b[i] : -1;
    };
    // True when all n bytes from i on are in the file. It has to hold before a record's fields are
    // read by plain indexing.
    const auto in = [&](std::int64_t i, int n) {
        return i >= 0 && i + n <= static_cast<std::int64_t>(b.size());
    };
    const auto n = static_cast<std::int64_t>(b.size());
    // The scan begins one byte before the section and has no step of its own; each branch moves q.
    // With the section at 72 it starts at 71, the last byte of the header's description.
    for (std::int64_t q = u16(b, 8) - 1; q <= u16(b, 10) - 1 && q < n;) {
        const int k = at(q + 9);
        // The kind byte stands 9 bytes after the ">". The length test asks for 22 bytes for an
        // ILS, which has a course, and 20 for the other two.
        if (b[q] == 0x3E && (k == 0x05 || k == 0x1D || k == 0x4F) && in(q, 22 - (k != 0x4F) * 2)) {
            Decoded::Nav e;
            e.kind = k == 0x05 ? 1 : k == 0x1D ? 2 : 3;
            const int lo = bcd_value(b[q + 10]), hi = bcd_value(b[q + 11]);
            // Low digit pair first in the file. For an NDB, 0x50 0x03 gives 3 x 100 + 50 = 350;
            // for a VOR, 0x50 0x13 gives 100 + 13 + 0.50 = 113.50.
            e.frequency = k == 0x05 ? hi * 100 + lo : 100 + hi + lo / 100.0;
            e.east = map_units(s32(b, q + 12));
            e.north = map_units(s32(b, q + 16));
            // The course is stored in thirds of a degree: 261 gives 87, while 316 is 105.33 and
            // gives 105.
            if (k == 0x4F) e.course = std::lround(s16(b, q + 20) / 3.0);
            d.nav.push_back(e);
            // Skips only 8 bytes, not the whole record, so the kind, frequency and position bytes
            // are scanned too. This is how a 0x3E inside a position can pass for the start of
            // another beacon.
            q += 8;
        } else if (b[q] == 0x3C && at(q - 2) == '7' && at(q - 1) == 'R' && in(q - 23, 4)) {
            Decoded::Nav e;
            e.kind = 4;
            // A COM is recognised by its "7R<", and its numbers lie before that mark: 0x10 at q -
            // 9 and 0x18 at q - 8 give 118.10.
            e.frequency = 100 + bcd_value(b[q - 8]) + bcd_value(b[q - 9]) / 100.0;
            // COM positions are whole map units in 16 bits, with north ahead of east, the reverse
            // of the beacon records.
            e.north = s16(b, q - 23) + 16384;
            e.east = s16(b, q - 21) + 16384;
            // The first step passes the "<". A name without a closing ">" runs on to the end of
            // the file.
            for (++q; q < n && b[q] != 0x3E; ++q) e.name += static_cast<char>(b[q]);
            d.nav.push_back(e);
            // Steps over the closing ">", which would otherwise be tried as the start of a beacon.
            ++q;
        } else {
            ++q;
        }
    }
    // Advances one byte at a time even after a match, so every byte inside a runway record is
    // tried as a start as well.
    for (std::int64_t q = u16(b, 18) - 1; q <= u16(b, 20) - 1 && q < n; ++q) {
        if (b[q] != 0x3E || at(q + 1) < 0x3A) continue;
        // The byte after the ">" says where the fields lie: 58 puts the base on the ">" itself, 60
        // puts it two bytes later. Values below 58 were turned away above, so the base is never
        // before q.
        const std::int64_t base = q + b[q + 1] - 58;
        if (!in(base, 58) || b[base + 29] != 0 || b[base + 30] != 0 || b[base + 31] != 0) continue;
        d.runways.push_back({map_units(s32(b, base + 24)), map_units(s32(b, base + 32)),
                             u16(b, base + 52) * 360.0 / 65536.0, s16(b, base + 21), b[base + 44],
                             b[base + 45], s16(b, base + 54), s16(b, base + 56)});
    }
    // Unlike the other scans this one starts on the section's first byte, not one before it.
    for (std::int64_t q = u16(b, 20); q <= u16(b, 22) - 1 && q < n; ++q) {
        if (b[q] != 0x24 || at(q + 14) != 0x31 || !in(q, 14)) continue;
        Decoded::Mount m;
        // The exponent sets the size of an offset step: 4 gives a scale of 1 and steps of 1/256
        // map unit, 0 gives steps of 1/65536. An exponent above 8 is read as 4.
        const double scale = std::pow(4.0, b[q + 1] > 8 ? 4 : b[q + 1]) / 256.0;
        m.precision = scale / 256.0;
        const double oe = map_units(s32(b, q + 2)), on = map_units(s32(b, q + 10));
        // The point search starts right after the "$" and so runs through the header bytes too. A
        // 0x31 there would be taken for a point and a 0x25 would end the list early.
        std::int64_t r = q + 1;
        for (; r < n && b[r] != 0x25; ++r) {
            if (b[r] != 0x31 || !in(r, 8)) continue;
            const int i = b[r + 1];
            // Resizing to the index just read grows the list or cuts it. After point 7 it has 8
            // slots; a point 2 coming next leaves 3 and drops point 7. Ascending order is
            // therefore needed to keep them all.
            m.points.resize(static_cast<std::size_t>(i) + 1);
            m.points[i] = {i, oe + s16(b, r + 2) * m.precision, on + s16(b, r + 6) * m.precision};
            // With the loop's own step this skips the whole 8-byte point record, so offsets
            // holding 0x31 or 0x25 do no harm.
            r += 7;
        }
        // Starts behind the "%" and ends at the first 0x51. Triangle records are not skipped, so
        // their inner bytes are examined one by one as well.
        for (++r; r < n && b[r] != 0x51; ++r) {
            if (b[r] != 0x5A || !in(r, 10)) continue;
            // With no points this is -1, and no triangle can count.
            const auto top = static_cast<int>(m.points.size()) - 1;
            m.triangles += b[r + 7] <= top && b[r + 8] <= top && b[r + 9] <= top;
        }
        d.mountains.push_back(m);
        // Continues after the "Q", so nothing inside this mountain is tried as the start of
        // another.
        q = r;
    }
    for (std::int64_t q = u16(b, 24) - 1; q <= u16(b, 0) - 2 && q < n; ++q) {
        if (b[q] != 0x3E || !in(q, 3)) continue;
        const int len = s16(b, q + 1);
        // The length may come out zero or negative from stray bytes; at() tolerates such an offset
        // and the second test rejects it. The 31 bytes reach to the end of the north field at 27
        // to 30.
        if (at(q + len - 1) != 0x19 || len <= 0 || !in(q, 31)) continue;
        d.towers.push_back(
            {b[q + 15] == 0x1F, {map_units(s32(b, q + 19)), map_units(s32(b, q + 27))}});
        // Together with the loop's step this lands on the byte after the 0x19, so the inside of an
        // accepted record is never scanned.
        q += len - 1;
    }
    return d;
}

// A raw position is rounded to the nearest 1/65536 map unit.
constexpr double k_raw_step = 1.0 / 65536;

// Everything a description holds comes back from its file through the viewer's rules.
void expect_reads_back(const sc1::Scenery& s, const Bytes& b) {
    const Decoded d = decode(b);
    // Stops before the loops index past the decoded list. An ASSERT leaves only this function: the
    // calling test carries on after it. The same holds for the other count checks below.
    ASSERT_EQ(d.nav.size(), s.nav_aids.size() + s.coms.size());
    for (std::size_t i = 0; i < s.nav_aids.size(); ++i) {
        SCOPED_TRACE("nav aid " + std::to_string(i + 1));
        const sc1::NavAid& a = s.nav_aids[i];
        const Decoded::Nav& e = d.nav[i];
        // The decoded kinds count from 1, the enumerators from 0.
        EXPECT_EQ(e.kind, static_cast<int>(a.kind) + 1);
        EXPECT_NEAR(e.frequency, a.frequency, 1e-9);
        // Rounding to the nearest raw step can move a position by half a step at most. A value
        // moved by a full step to avoid a false record would fail here.
        EXPECT_NEAR(e.east, a.position.east, k_raw_step / 2);
        EXPECT_NEAR(e.north, a.position.north, k_raw_step / 2);
        if (a.kind == sc1::NavKind::ils) {
            EXPECT_LE(std::fabs(e.course - a.course_deg), 0.5 + 1e-9);
        }
    }
    for (std::size_t i = 0; i < s.coms.size(); ++i) {
        SCOPED_TRACE("COM " + s.coms[i].name);
        const Decoded::Nav& e = d.nav[s.nav_aids.size() + i];
        EXPECT_EQ(e.kind, 4);
        EXPECT_NEAR(e.frequency, s.coms[i].frequency_mhz, 1e-9);
        // Exact comparison is right here, since COM positions hold whole map units only.
        EXPECT_EQ(e.east, std::round(s.coms[i].position.east));
        EXPECT_EQ(e.north, std::round(s.coms[i].position.north));
        EXPECT_EQ(e.name, s.coms[i].name);
    }
    ASSERT_EQ(d.runways.size(), s.runways.size());
    for (std::size_t i = 0; i < s.runways.size(); ++i) {
        SCOPED_TRACE("runway " + std::to_string(i + 1));
        const sc1::Runway& r = s.runways[i];
        const Decoded::Rwy& e = d.runways[i];
        EXPECT_NEAR(e.east, r.position.east, k_raw_step / 2);
        EXPECT_NEAR(e.north, r.position.north, k_raw_step / 2);
        EXPECT_EQ(e.altitude, r.altitude_m);
        EXPECT_EQ(e.number, r.number);
        EXPECT_EQ(e.side, r.side);
        // Brings the difference into -180 to 180 so that headings on both sides of north compare
        // as close: 359.997 read against 0 given leaves -0.003, not 359.997.
        const double turn = std::fmod(e.heading - r.heading_deg + 720.0 + 180.0, 360.0) - 180.0;
        // Half of one heading step, which is 360 / 65536 degrees.
        EXPECT_LE(std::fabs(turn), 180.0 / 65536 + 1e-9);
        EXPECT_EQ(e.width, r.width_m);
        EXPECT_EQ(e.length, r.length_m);
    }
    ASSERT_EQ(d.mountains.size(), s.mountains.size());
    for (std::size_t i = 0; i < s.mountains.size(); ++i) {
        SCOPED_TRACE("mountain " + std::to_string(i + 1));
        const Decoded::Mount& m = d.mountains[i];
        int top = 0;
        for (const sc1::MountainPoint& p : s.mountains[i].points) {
            top = std::max(top, p.index);
            // A point missing from the end of the list would make the next lines index out of
            // range, so this one stops the function.
            ASSERT_LT(static_cast<std::size_t>(p.index), m.points.size())
                << "point " << p.index << " dropped";
            // The tolerance depends on the mountain's own scale: a larger one has coarser steps.
            EXPECT_NEAR(m.points[p.index].east, p.position.east, m.precision / 2 + 1e-9) << p.index;
            EXPECT_NEAR(m.points[p.index].north, p.position.north, m.precision / 2 + 1e-9)
                << p.index;
        }
        // The list must end exactly at the highest index; it would be shorter if a lower index had
        // been read last.
        EXPECT_EQ(m.points.size(), static_cast<std::size_t>(top) + 1);
        EXPECT_EQ(m.triangles, static_cast<int>(s.mountains[i].triangles.size()));
    }
    ASSERT_EQ(d.towers.size(), s.points.size());
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        EXPECT_EQ(d.towers[i].first, s.points[i].kind == sc1::PointKind::tower) << i;
        EXPECT_NEAR(d.towers[i].second.east, s.points[i].position.east, k_raw_step / 2) << i;
        EXPECT_NEAR(d.towers[i].second.north, s.points[i].position.north, k_raw_step / 2) << i;
    }
}

TEST(Sc1Header, FieldsAndEmptySections) {
    const Bytes b = scenery_bytes("description DEMO FIELD\ncentre 16385.5 16383\nradius 300\n");
    ASSERT_EQ(b.size(), sc1::k_header_size);
    EXPECT_EQ(u16(b, 0), 72);  // end of the last section: nothing after the header
    for (std::size_t word = 8; word <= 24; word += 2)
        EXPECT_EQ(u16(b, word), 72) << "word " << word;
    EXPECT_EQ(s32(b, 26), 98304);   // (16385.5 - 16384) x 65536
    EXPECT_EQ(s32(b, 30), -65536);  // (16383 - 16384) x 65536
    EXPECT_EQ(s16(b, 34), 300);
    // The description field is 30 characters wide and filled up with blanks.
    EXPECT_EQ(std::string(b.begin() + 42, b.begin() + 72), "DEMO FIELD" + std::string(20, ' '));
}

TEST(Sc1Header, SectionTableFollowsTheSections) {
    const Bytes b = scenery_bytes(k_frame +
                                  "ndb 16000 15500 350\n"
                                  "river\n colour 2\n move 16000 15500\n to 16010 15510\nend\n"
                                  "runway 16000 15500 100 7 - 70 45 3000\n"
                                  "tower 16001 15501\n");
    // Each word is where a section starts, and an empty section starts where the next one does.
    // Mountains have a separate end word, so two equal words there mean no mountains.
    const int nav = u16(b, 8), poly = u16(b, 10), river = u16(b, 12), road = u16(b, 14),
              line = u16(b, 16), runway = u16(b, 18), mountain = u16(b, 20),
              mountain_end = u16(b, 22), point = u16(b, 24);
    EXPECT_EQ(nav, 72);
    EXPECT_EQ(poly - nav, 21);  // one NDB record and the pad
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
    // The two frequency bytes hold decimal digits: 1025 goes out as low 0x25, high 0x10.
    std::uint8_t kind, low, high;
    int course_x3;  // -1: no course field
    std::size_t size;
};

TEST(Sc1Nav, BeaconRecordBytes) {
    const BeaconCase cases[] = {
        {"ndb 16000 15500 350", 0x05, 0x50, 0x03, -1, 20},
        {"ndb 16000 15500 1025", 0x05, 0x25, 0x10, -1, 20},
        {"vor 16000 15500 113.50", 0x1D, 0x50, 0x13, -1, 20},
        {"vor 16000 15500 108.05", 0x1D, 0x05, 0x08, -1, 20},
        {"ils 16000 15500 110.30 87", 0x4F, 0x30, 0x10, 261, 22},
        // 106 x 3 = 318 = 0x013E: the ">" is followed by no kind byte, so it stays
        {"ils 16000 15500 109.90 106", 0x4F, 0x90, 0x09, 318, 22},
        // 105.3 x 3 rounds to 316, which reads back as 105: written as it comes
        {"ils 16000 15500 109.90 105.3", 0x4F, 0x90, 0x09, 316, 22},
    };
    for (const BeaconCase& c : cases) {
        SCOPED_TRACE(c.line);
        const Bytes b = scenery_bytes(k_frame + c.line + "\n");
        const std::size_t q = u16(b, 8);
        // One record fills the section, so the distance to the next section word is its size plus
        // the pad byte.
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
        }
        EXPECT_EQ(b[q + c.size], 0);  // the pad after the last record
    }
}

TEST(Sc1Nav, ComRecordBytes) {
    const Bytes b = scenery_bytes(
        k_frame + "com 16003 15531 118.10 TOWER\ncom 16001 15528 121.85 RHEIN GROUND\n");
    const std::size_t start = u16(b, 8);
    // q is the "<" of the first COM. The 23 bytes before it hold the position, the frequency and
    // the "7R"; the name follows it.
    const std::size_t q = start + 23;
    EXPECT_EQ(b[q - 9], 0x10);
    EXPECT_EQ(b[q - 8], 0x18);
    EXPECT_EQ(std::string(b.begin() + q - 2, b.begin() + q + 1), "7R<");
    EXPECT_EQ(s16(b, q - 23), 15531 - 16384);
    EXPECT_EQ(s16(b, q - 21), 16003 - 16384);
    EXPECT_EQ(std::string(b.begin() + q + 1, b.begin() + q + 7), "TOWER>");
    const std::size_t q2 = q + 7 + 23;  // the next record follows the ">"
    EXPECT_EQ(std::string(b.begin() + q2 - 2, b.begin() + q2 + 1), "7R<");
    EXPECT_EQ(b[q2 - 9], 0x85);
    EXPECT_EQ(b[q2 - 8], 0x21);
    EXPECT_EQ(std::string(b.begin() + q2 + 1, b.begin() + q2 + 14), "RHEIN GROUND>");
    EXPECT_EQ(b[q2 + 14], 0);  // pad: the next scan never starts on the ">"
    EXPECT_EQ(u16(b, 10), static_cast<int>(q2 + 15));
}

// A value is moved only where the viewer's scanners would take its bytes for a record, and then
// to the nearest value they read correctly.
TEST(Sc1Scan, MovesOnlyWhatTheScannersMisread) {
    // Given and written are raw values. They are equal where the bytes must go out unchanged, and
    // the row where they differ shows the smallest move that breaks the pattern.
    struct Case {
        const char* what;
        std::string lines;
        std::size_t record;  // which record of the section: its n-th 0x3E / the nav section start
        std::size_t offset;  // field offset from there
        int width;
        std::int64_t given, written;
    };
    // The low 16 bits of this value are zero, so adding 0x3E puts exactly that into the lowest
    // byte. 0.000946 x 65536 rounds to 62, which is 0x3E.
    const std::int64_t east16000 = (16000 - 16384) * 65536;
    const Case cases[] = {
        {"0x3E in the whole units, no kind byte after it", "ndb 16446 15500 350\n", 0, 12, 4,
         0x3E << 16, 0x3E << 16},
        {"0x3C without 7R before it", "vor 16000 16444 113.50\n", 0, 16, 4, 0x3C << 16, 0x3C << 16},
        {"COM east 0x3E", "com 16446 15500 118.10 TWR\n", 0, 2, 2, 0x3E, 0x3E},
        // The COM's north high byte 0x05 lies 9 bytes after the NDB's east low byte 0x3E: a false
        // NDB.
        {"false NDB: one raw step", "ndb 16000.000946 15500 350\ncom 16001 17700 118.10 TWR\n", 0,
         12, 4, east16000 + 0x3E, east16000 + 0x3F},
        {"same NDB, COM elsewhere", "ndb 16000.000946 15500 350\ncom 16001 15500 118.10 TWR\n", 0,
         12, 4, east16000 + 0x3E, east16000 + 0x3E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes b = scenery_bytes(k_frame + c.lines);
        const std::size_t at = u16(b, 8) + c.offset;
        EXPECT_EQ(c.width == 4 ? s32(b, at) : s16(b, at), c.written);
        const Decoded d = decode(b);
        // Each input line describes one record, so the number of line breaks is the number of
        // records to be found: a false one or a lost one changes the count.
        EXPECT_EQ(d.nav.size(),
                  static_cast<std::size_t>(std::count(c.lines.begin(), c.lines.end(), '\n')));
    }
}

TEST(Sc1Scan, RunwayBytesStayUnlessAFalseRunwayWouldBeRead) {
    // 88 degrees is 0x3E94 and 62 m, 3902 m hold 0x3E too, but what follows each ">" is below 0x3A
    // or leaves non-zero bytes where a runway needs zeros: all go out as given.
    const std::string quiet =
        "runway 16001 15500 62 8 - 88 45 3902\nrunway 16384.2 15500 62 26 - 268 45 1086\n";
    const Bytes b = scenery_bytes(k_frame + quiet);
    expect_reads_back(sc1::parse_scenery(k_frame + quiet), b);
    EXPECT_EQ(u16(b, u16(b, 18) + 52), 0x3E94);

    // With 60 m (0x3C) after the heading's 0x3E the scan would look for zeros 31 to 33 bytes on, in
    // the next runway's east, and find them. One metre less width breaks it at the least cost.
    const Bytes w = scenery_bytes(k_frame +
                                  "runway 16001 15500 62 8 - 88 60 3902\n"
                                  "runway 16384.2 15500 62 26 - 268 45 1086\n");
    const Decoded d = decode(w);
    ASSERT_EQ(d.runways.size(), 2u);
    // The heading's 0x3E is at byte 53. Width 60 puts the base at 55 and asks for zeros at 84 to
    // 86, where the next east of 16384.2 has its empty high word. Width 59 moves them to 83 to 85,
    // and byte 83 is 0x33, from raw 13107 = 0x3333.
    EXPECT_EQ(d.runways[0].width, 59);
    EXPECT_EQ(u16(w, u16(w, 18) + 52), 0x3E94);
    EXPECT_EQ(d.runways[0].altitude, 62);
    // 0.2 x 65536 is 13107.2, written as 13107. The comparison is exact, so the next runway's east
    // must not have been moved in place of the width.
    EXPECT_EQ(d.runways[1].east, 16384.0 + 13107.0 / 65536);
    EXPECT_EQ(d.runways[1].length, 1086);
}

TEST(Sc1Scan, FirstMisreadingNamesTheBytes) {
    Bytes b = scenery_bytes(
        k_frame + "runway 16001 15500 62 8 - 88 60 3902\nrunway 16000 15500 62 26 - 268 45 1086\n");
    const std::size_t q = u16(b, 18);
    // The starts of the real records, against which a match elsewhere counts as a misreading.
    const std::vector<std::size_t> records{q, q + 58};
    // Here the next runway is at 16000, so the high word of its east is 0xFE80, not zero, and the
    // pattern fails.
    EXPECT_FALSE(sc1::first_misreading(b, sc1::Scan::runway, records));
    b[q + 58 + 26] = b[q + 58 + 27] =
        0;  // the next east near 16384: zeros where the pattern needs them
    const auto m = sc1::first_misreading(b, sc1::Scan::runway, records);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->at, q + 53);
    // The bytes the false match rests on: the ">", the offset byte after it and the three zeros at
    // base + 29 to base + 31, the base being q + 55. Changing one of them can break the match.
    EXPECT_EQ(m->bytes, (std::vector<std::size_t>{q + 53, q + 54, q + 84, q + 85, q + 86}));
    // A pattern that needs bytes beyond the end of the file is not taken.
    const Bytes last = scenery_bytes(k_frame + "runway 16001 15500 62 8 - 88 250 3902\n");
    // Width 250 after the heading's 0x3E would put the base at q + 245, far beyond the 58 bytes of
    // this last record.
    EXPECT_EQ(s16(last, u16(last, 18) + 54), 250);
    EXPECT_FALSE(
        sc1::first_misreading(last, sc1::Scan::runway, {static_cast<std::size_t>(u16(last, 18))}));
}

TEST(Sc1Runway, RecordFieldsAtBaseOffsets) {
    const Bytes b = scenery_bytes(k_frame +
                                  "runway 16001.5 15502.25 111 4 R 90 60 4000\n"
                                  "runway 16000 15500 62 36 C 358 45 1086\n");
    const std::size_t q = u16(b, 18);
    ASSERT_EQ(u16(b, 20) - q, 116);
    EXPECT_EQ(b[q], 0x3E);
    EXPECT_EQ(b[q + 1], 58);  // fields start at the ">" itself
    EXPECT_EQ(b[q + 29] | b[q + 30] | b[q + 31], 0);
    EXPECT_EQ(map_units(s32(b, q + 24)), 16001.5);
    EXPECT_EQ(map_units(s32(b, q + 32)), 15502.25);
    EXPECT_EQ(s16(b, q + 21), 111);
    EXPECT_EQ(b[q + 44], 4);
    EXPECT_EQ(b[q + 45], 2);
    // A quarter turn: 90 x 65536 / 360.
    EXPECT_EQ(u16(b, q + 52), 16384);
    EXPECT_EQ(s16(b, q + 54), 60);
    EXPECT_EQ(s16(b, q + 56), 4000);
    const std::size_t r = q + 58;
    EXPECT_EQ(b[r + 44], 36);
    EXPECT_EQ(b[r + 45], 3);
    // 62 m is 0x3E and 1086 m 0x043E, but no false runway starts there: both stay
    EXPECT_EQ(s16(b, r + 21), 62);
    EXPECT_EQ(s16(b, r + 56), 1086);
    EXPECT_NEAR(u16(b, r + 52) * 360.0 / 65536.0, 358.0, 0.01);
    EXPECT_EQ(decode(b).runways.size(), 2u);
}

TEST(Sc1Lines, ObjectHeaderOriginAndOpcodes) {
    const Bytes b = scenery_bytes(
        k_frame +
        "polygon\n colour 4\n move 16000 15500\n to 16010.5 15500\n to 16010.5 15490\n"
        " close\nend\n"
        "line\n colour-long 11\n move 15990 15480\n to 16020 15530\nend\n");
    const std::size_t p = u16(b, 10);
    // Prefix, object header, colour, one move, two line points, the close and the end byte, in
    // this order; the opcode checks below walk through the same sizes.
    ASSERT_EQ(u16(b, 12) - p, 9 + 14 + 2 + 5 + 5 + 5 + 1 + 1);
    EXPECT_EQ(b[p], 0x3E);
    for (std::size_t i = 1; i <= 8; ++i) EXPECT_EQ(b[p + i], 0);
    const std::size_t o = p + 9;
    EXPECT_EQ(b[o], 0x24);
    const int s = b[o + 1];
    const double scale = std::pow(4.0, s) / 256.0;
    const double origin_e = map_units(s32(b, o + 2)), origin_n = map_units(s32(b, o + 10));
    // Takes the offset of the opcode: east follows it directly and north two bytes later, both as
    // signed steps from the object's origin.
    const auto point = [&](std::size_t at) {
        return std::pair{origin_e + s16(b, at + 1) * scale / 256.0,
                         origin_n + s16(b, at + 3) * scale / 256.0};
    };
    EXPECT_EQ(b[o + 14], 0x12);
    EXPECT_EQ(b[o + 15], 4);
    EXPECT_EQ(b[o + 16], 0x40);
    // The doubles can be compared exactly, because origin and offsets are multiples of powers of
    // two and these coordinates fit such steps.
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
    // The same sum as for the polygon, with a longer colour record, one line point fewer and no
    // close byte.
    EXPECT_EQ(u16(b, 18) - u16(b, 16), 9 + 14 + 5 + 5 + 5 + 1);
}

TEST(Sc1Lines, ScaleHoldsLargeObjects) {
    // 3000 map units from the origin need S = 256 / 2 at least: the scale byte grows to hold it.
    const Bytes b = scenery_bytes(k_frame + "road\n move 13000 15500\n to 19000 15500\nend\n");
    const std::size_t o = u16(b, 14) + 9;
    // A signed 16-bit offset spans 65536 steps of 4^n / 65536 map units, so 4^n units in all. The
    // ends are 6000 apart: exponent 6 spans only 4096, and 7 is the first to fit, with 16384.
    const double scale = std::pow(4.0, b[o + 1]) / 256.0;
    EXPECT_EQ(map_units(s32(b, o + 2)) + s16(b, o + 14 + 1) * scale / 256.0, 13000.0);
    EXPECT_EQ(map_units(s32(b, o + 2)) + s16(b, o + 19 + 1) * scale / 256.0, 19000.0);
}

TEST(Sc1Mountain, PointsPercentTrianglesQ) {
    const Bytes b = scenery_bytes(
        k_frame +
        "mountain\n point 1 16000 15500 2200\n point 2 15990 15490\n point 3 16010 15490\n"
        " colour 4\n triangle 1 2 3\nend\n");
    const std::size_t q = u16(b, 20);
    // The header, three points, the "%", one triangle with its colour byte, and the "Q". Mountains
    // have no 9-byte prefix as lines have.
    ASSERT_EQ(u16(b, 22) - q, 14 + 3 * 8 + 1 + 11 + 1);
    EXPECT_EQ(b[q], 0x24);
    EXPECT_EQ(b[q + 14], 0x31);
    for (std::size_t i = 1; i < 14; ++i) {
        EXPECT_NE(b[q + i], 0x31) << i;  // the point search reads these one by one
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
    EXPECT_EQ(b[pc + 1], 4);  // colour before the "Z"
    EXPECT_EQ(b[pc + 2], 0x5A);
    const std::size_t z = pc + 2;
    EXPECT_EQ(b[z + 7], 1);
    EXPECT_EQ(b[z + 8], 2);
    EXPECT_EQ(b[z + 9], 3);
    EXPECT_EQ(b[z + 10], 0x51);
}

// The viewer cuts its point list back to each index it reads: points given out of order still all
// reach it, with every triangle.
TEST(Sc1Mountain, PointsGoOutInIndexOrder) {
    const std::string d =
        k_frame +
        "mountain\n point 7 16000 15500 900\n point 2 15990 15490\n point 4 16010 15490\n"
        " point 0 16000 15480\n colour 3\n triangle 7 2 4\n triangle 0 2 4\nend\n";
    const Bytes b = scenery_bytes(d);
    expect_reads_back(sc1::parse_scenery(d), b);
    std::vector<int> order;
    // Walks the 8-byte point records until the "%" stands in place of a 0x31. In the order given,
    // 7 2 4 0, the last index would cut the reader's list down to a single point.
    for (std::size_t r = u16(b, 20) + 14; b[r] == 0x31; r += 8) order.push_back(b[r + 1]);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 4, 7}));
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
        // Moves on by the stored length, so a wrong length in the first record makes the checks on
        // the second fail.
        at += len;
    }
    EXPECT_EQ(static_cast<int>(at), u16(b, 0));
}

TEST(Sc1Description, GeographicPositions) {
    // 52N 10E is map position 16384, 16384. North grows by 111.32 / 0.256 units a degree; east is
    // scaled by the cosine of 52 degrees at every latitude, not by that of the position itself.
    // 51.47N thus lies 230.47 units south, at about 16153.53.
    struct Case {
        const char* words;
        double east, north;
    } const cases[] = {
        {"52N 10E", 16384.0, 16384.0},
        {"50.0333N 8.5706E",
         16384.0 + (8.5706 - 10) * 111.32 * std::cos(52 * std::numbers::pi / 180) / 0.256,
         16384.0 + (50.0333 - 52) * 111.32 / 0.256},
        {"51.47N 0.4543W",
         16384.0 + (-0.4543 - 10) * 111.32 * std::cos(52 * std::numbers::pi / 180) / 0.256,
         16384.0 + (51.47 - 52) * 111.32 / 0.256},
        {"16000.5 15500", 16000.5, 15500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const auto lines = sc1::split_description(std::string("tower ") + c.words + "\n");
        // Word 0 is the keyword, so the position begins at word 1.
        std::size_t i = 1;
        const sc1::MapPoint p = lines.at(0).position_at(i);
        EXPECT_NEAR(p.east, c.east, 1e-9);
        EXPECT_NEAR(p.north, c.north, 1e-9);
    }
}

TEST(Sc1Description, RefusedInputs) {
    // Each description breaks a rule of its own: a ">" in a text, 34 characters where 30 fit, a
    // radius too large for 16 signed bits, a missing radius, bad numbers, a repeated point index,
    // an object without its end, an unknown word, and geographic mixed with map coordinates.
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
        // clang-format off
        "centre 16000 15500\nradius 10\nmountain\n point 3 16000 15500\n point 3 16001 15500\nend\n",
        // clang-format on
        "centre 16000 15500\nradius 10\npolygon\n move 16000 15500\n",
        "centre 16000 15500\nradius 10\nbeacon 16000 15500\n",
        "centre 16000 15500\nradius 10\ntower 50.1N 16000\n",
    };
    // Only sc1::Error passes; any other exception type is a failure too. The text itself is
    // printed to show which case it was.
    for (const char* c : cases) EXPECT_THROW(scenery_bytes(c), sc1::Error) << c;
}

TEST(Sc1Description, EmptyFileAndDeterminism) {
    EXPECT_TRUE(scenery_bytes("empty-file\n").empty());
    const std::string d =
        k_frame + "ndb 50.05N 8.5E 350\nriver\n move 50N 8E\n to 50.1N 8.1E\nend\n";
    EXPECT_EQ(scenery_bytes(d), scenery_bytes(d));
}

TEST(Sc1Aircraft, DescriptionAndOutlineRecords) {
    const Bytes b =
        sc1::write_aircraft(sc1::parse_aircraft("description Test glider\nfigure 9\n 0 0\n 100 "
                                                "-20\n 50 300\nend\nfigure 12\n 1 2\n 3 4\nend\n"));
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
        // y is stored ahead of x, the reverse of the order in the description.
        EXPECT_EQ(s16(b, r + 3), e.y);
        EXPECT_EQ(s16(b, r + 5), e.x);
        r += 7;
    }
    EXPECT_EQ(b[r], 20);  // the next figure's colour prefix
    EXPECT_EQ(b[r + 1], 12);
    EXPECT_EQ(b[r + 10], '/');
    EXPECT_EQ(b[r + 11], 1);
    EXPECT_EQ(b[r + 18], 2);
    EXPECT_THROW(sc1::write_aircraft(sc1::parse_aircraft("figure 1\n -740 -130\n 0 0\nend\n")),
                 sc1::Error);
}

TEST(Sc1Labels, LinesInTheViewersOwnForm) {
    // The position is given east first but printed north first. The blanks fill the line up to 83
    // characters: 38 + 45 here and 41 + 42 for the longer name below.
    EXPECT_EQ(sc1::label_line({{12000.25, 16384.5}, "CHURCH"}),
              "@ N  16384.5000 E  12000.2500 = CHURCH" + std::string(45, ' '));
    const Bytes b = sc1::write_label_file(sc1::parse_label_file(
        "version 1.2\ncreated\nauthor ME\naddress HERE\nlabel 16384.5 12000.25 TOWN HALL\n"));
    const std::string s(b.begin(), b.end());
    EXPECT_EQ(s, std::string(76, '#') +
                     "\r\nVERSION 1.2\r\nCREATED \r\nAUTHOR ME\r\nADDRESS HERE\r\n" +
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
    EXPECT_EQ(s32(b, 9), 479);  // 845 / 0.0128 - 65537 = 478.625
    // 359.999 degrees is 65535.8 steps. Rounded up it would be 65536, which does not fit the
    // 16-bit field, so the value has to stay below that.
    EXPECT_EQ(u16(b, 21), 65534);
    EXPECT_EQ(u16(b, 478), 8192);
    EXPECT_EQ(std::string(b.begin() + 23, b.begin() + 53), "DEMO" + std::string(26, ' '));
    EXPECT_EQ(std::string(b.begin() + 518, b.end()), "SWIFT   ");
    EXPECT_EQ(b[191], 0);
    EXPECT_EQ(b[200], 0);
    EXPECT_TRUE(
        std::all_of(b.begin() + 406, b.begin() + 418, [](std::uint8_t x) { return x == 0; }));
    EXPECT_EQ(b[512], 255);
    m.heading_deg = 360;
    m.altitude_ft = 0;
    const Bytes c = sc1::write_mode_file(m);
    EXPECT_EQ(u16(c, 21), 0);
    // Altitude 0 would give -65537 by the formula above; the file is expected to hold 0 instead.
    EXPECT_EQ(s32(c, 9), 0);
    EXPECT_EQ(b[0], 0x0E);  // bytes the viewer never touches stay the simulator's
    EXPECT_EQ(b[525 - 8], 0x01);
}

const fs::path k_data = fs::path(TOPOVU_SOURCE_DIR) / "data";

TEST(DemoData, RegeneratesIdentically) {
    const auto items =
        sc1::build_items((k_data / "demo" / "src").string(), (k_data / "demo").string());
    ASSERT_FALSE(items.empty());
    std::set<std::string> made;
    for (const auto& item : items) {
        SCOPED_TRACE(item.source);
        // Stops the test at a missing output, before it is read back as empty bytes.
        ASSERT_TRUE(fs::exists(item.output)) << item.output;
        EXPECT_TRUE(sc1::build_file(sc1::read_text(item.source), item.output) ==
                    read_file(item.output));
        // Only the file name is kept, to match the directory listing below. That listing does not
        // go into subdirectories, and the src directory is passed over as it is no regular file.
        made.insert(fs::path(item.output).filename().string());
    }
    // Beside the made files only the README that says how they are made.
    for (const auto& e : fs::directory_iterator(k_data / "demo")) {
        if (e.is_regular_file() && e.path().filename() != "README") {
            EXPECT_TRUE(made.count(e.path().filename().string())) << e.path() << " has no source";
        }
    }
}

TEST(DemoData, EverySceneryReadsBackAsDescribed) {
    int read = 0;
    for (const auto& item :
         sc1::build_items((k_data / "demo" / "src").string(), (k_data / "demo").string())) {
        if (fs::path(item.output).extension() != ".SC1") continue;
        SCOPED_TRACE(item.output);
        const sc1::Scenery s = sc1::parse_scenery(sc1::read_text(item.source));
        // A zero-length scenery has no header to decode.
        if (s.zero_length) continue;
        expect_reads_back(s, read_file(item.output));
        ++read;
    }
    // Keeps the test from passing on an empty or badly filtered list.
    EXPECT_GE(read, 30);
}

TEST(DemoData, CatalogueCases) {
    int sceneries = 0, zero_radius = 0, empty = 0, sims = 0, labels = 0;
    for (const auto& e : fs::directory_iterator(k_data / "demo")) {
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        if (ext == ".SC1") {
            const auto dot = name.find('.');
            // The part before the dot may have 8 characters at most, and the whole name must be
            // without lower-case letters.
            EXPECT_LE(dot, 8u) << name;
            EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](unsigned char c) {
                return std::islower(c);
            })) << name;
            const Bytes b = read_file(e.path());
            // Empty files are counted apart, because the radius read below would throw on them.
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
    EXPECT_EQ(sims, 4);  // LARK, SWIFT and the stand-ins for SIM1 and SIMB
    EXPECT_GE(labels, 1);
    EXPECT_TRUE(fs::exists(k_data / "demo" / "TOPOVU.MOD"));
}

// The stroke font draws these (letters upper-cased); every other character takes no room.
bool has_glyph(unsigned char c) {
    // Takes an unsigned char, since isalnum is undefined for negative values, which a plain char
    // above 127 may be.
    return std::isalnum(c) ||
           std::string(" #%_-+=[]():./\\{}").find(static_cast<char>(c)) != std::string::npos ||
           c == 248;
}

// A line's value: the number at its start after blanks, 0 when there is none.
double line_value(const std::string& line) {
    // All blanks are dropped, not only the leading ones, so "1 0 TEXT" reads as 10. Reading stops
    // at the first character that cannot continue the number, and a written 0 looks the same as no
    // number.
    std::string s;
    for (char c : line)
        if (c != ' ') s += c;
    std::size_t i = 0;
    double sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    // The scale is 0 until a point is seen. After it each digit counts a tenth of the one before:
    // "3.25" adds 2 x 0.1 and then 5 x 0.01 to 3. A second point ends the number.
    double v = 0, scale = 0;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            if (scale == 0)
                v = v * 10 + (s[i] - '0');
            else
                v += (s[i] - '0') * (scale /= 10);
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
            // A line ends only at CR LF. The LF is skipped below, so one met in the else branch
            // had no CR before it.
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
        // Lines before the first number and body lines both read as 0 and are passed over.
        if (v == 0) continue;
        numbers.push_back(static_cast<int>(v));
        // Title and subtitle are indexed next, so both must exist.
        ASSERT_LT(i + 2, lines.size());
        EXPECT_FALSE(lines[i + 1].empty()) << "title of section " << v;
        // At 12 units a character plus 20, a title may have 51 characters (632); 52 would make
        // 644.
        EXPECT_LE(lines[i + 1].size() * 12 + 20, 640u) << "title of section " << v;
        EXPECT_FALSE(lines[i + 2].empty()) << "subtitle of section " << v;
        // The body runs from behind the subtitle to the next line with a value. A body line that
        // happens to start with a number would therefore begin a new section and upset the list
        // checked below.
        std::size_t j = i + 3;
        while (j < lines.size() && line_value(lines[j]) == 0) ++j;
        bodies.push_back(static_cast<int>(j - (i + 3)));
        i += 2;  // title and subtitle are read whatever they hold
    }
    // Checks the order as well as the set: 99 comes first and there is no 9.
    EXPECT_EQ(numbers, (std::vector<int>{99, 1, 2, 3, 4, 5, 6, 7, 8, 10}));
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        EXPECT_LE(bodies[k], 25) << "section " << numbers[k];
        EXPECT_GT(bodies[k], 0) << "section " << numbers[k];
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blanks and thin spaces are narrower than letters: the width on the screen is measured
        // with the stroke font in help_file_test; this only keeps a line within reason.
        EXPECT_LT(lines[i].size(), 128u) << "line " << i + 1;
        for (unsigned char c : lines[i])
            EXPECT_TRUE(has_glyph(c)) << "line " << i + 1 << ": '" << c << "'";
    }
}

}  // namespace
