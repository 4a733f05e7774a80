// The NMEA bridge of the remote player: which sentences give a position and which are skipped,
// the projection against the committed background maps, and a recorded flight byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "nmea.h"
#include "plane.h"
#include "serial/serial_link.h"

namespace {

// The checksum is the XOR of the characters between "$" and "*", written as two upper-case hex
// digits. For the body "A" the result is "$A*41" plus CR LF. The tail takes five characters and a
// terminator, so it fits the buffer.
std::string with_checksum(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// The last four characters are the two checksum digits and CR LF, so the letters of the sentence
// itself stay as they are. The string must hold at least four characters, or the unsigned start
// index wraps round.
std::string lower_tail(std::string s) {
    for (std::size_t i = s.size() - 4; i < s.size(); ++i)
        s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

// Binary mode keeps CR LF as it stands, which the byte-for-byte comparison relies on. A file that
// can't be opened gives an empty string and no error, so callers have to notice missing data
// themselves.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(NmeaSentences, WhichGiveAPositionAndWhichAreSkipped) {
    const std::string good = "GPRMC,120000.00,A,5001.8000,N,00834.2000,E,120.0,79.5,210395,,,A";
    struct Case {
        const char* what;
        std::string line;
        bool position;
        // An empty value means that no fault may be told. Together with position false it stands
        // for a sentence that is skipped silently.
        std::optional<remote::Fault> fault;
    };
    // Apart from the rows about the checksum itself and the raw garbage, the sentences carry a
    // correct checksum, so the field named in the row decides the result. Degrees and minutes are
    // run together: 9100.0 is 91 degrees, 18100.0 is 181 degrees, and 5060.0 is 50 degrees with 60
    // minutes, which counts as garbled and not as a latitude fault.
    const Case cases[] = {
        {"a valid fix", with_checksum(good), true, {}},
        {"another talker, lower-case checksum",
         lower_tail(with_checksum("GNRMC,1,A,5001.8,N,00834.2,E,0,90,010100,,,A")),
         true,
         {}},
        {"wrong checksum", "$" + good + "*00\r\n", false, remote::Fault::checksum},
        {"checksum not hex", "$" + good + "*G1\r\n", false, remote::Fault::checksum},
        {"no checksum", "$" + good + "\r\n", false, remote::Fault::garbled},
        {"fix marked invalid", with_checksum("GPRMC,1,V,5001.8,N,00834.2,E,0,0,010100,,,N"), false,
         remote::Fault::invalid_fix},
        {"GGA without a fix", with_checksum("GPGGA,1,5001.8,N,00834.2,E,0,00,,,M,,M,,"), false,
         remote::Fault::invalid_fix},
        {"latitude beyond 90", with_checksum("GPRMC,1,A,9100.0,N,00834.2,E,0,0,010100,,,A"), false,
         remote::Fault::latitude},
        {"longitude beyond 180", with_checksum("GPRMC,1,A,5001.8,N,18100.0,W,0,0,010100,,,A"),
         false, remote::Fault::longitude},
        {"minutes of 60", with_checksum("GPRMC,1,A,5060.0,N,00834.2,E,0,0,010100,,,A"), false,
         remote::Fault::garbled},
        {"hemisphere missing", with_checksum("GPRMC,1,A,5001.8,,00834.2,E,0,0,010100,,,A"), false,
         remote::Fault::garbled},
        {"too few fields", with_checksum("GPRMC,1,A,5001.8,N"), false, remote::Fault::garbled},
        {"course not a number", with_checksum("GPRMC,1,A,5001.8,N,00834.2,E,0,9x,010100,,,A"),
         false, remote::Fault::garbled},
        {"garbage", "\x01\x02 hello\r\n", false, remote::Fault::garbled},
        {"cut short by the next sentence", "$GPRMC,1,A,50" + with_checksum("GPZDA,1"), false,
         remote::Fault::garbled},
        {"a sentence of no interest", with_checksum("PGRMZ,2500,f,3"), false, {}},
        {"an endless line", std::string(5000, 'A') + "\n", false, remote::Fault::garbled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new reader. A reader tells a kind of fault once, and several rows
        // expect the same kind, so a shared reader would stay silent from the second one on.
        remote::NmeaReader r;
        const auto got = r.take(c.line);
        EXPECT_EQ(got.positions.size(), c.position ? 1u : 0u);
        if (c.fault) {
            ASSERT_EQ(got.new_faults.size(), 1u);
            EXPECT_EQ(got.new_faults[0], *c.fault);
        } else {
            EXPECT_TRUE(got.new_faults.empty());
        }
    }
}

TEST(NmeaSentences, PositionCourseAndAltitudeInPiecesAndEachFaultToldOnce) {
    remote::NmeaReader r;
    // The altitude arrives in metres in this sentence and must be kept until the next RMC gives
    // the position: 914.4 m / 0.3048 = 3000 ft. The 47.0 after it is not added.
    const std::string gga = with_checksum("GPGGA,1,5001.8,N,00834.2,E,1,08,0.9,914.4,M,47.0,M,,");
    const std::string rmc =
        with_checksum("GPRMC,1,A,5001.8000,S,00834.2000,W,120.0,359.6,210395,,,A");
    // The first ten characters of the RMC are "$GPRMC,1,A", so the reader has to hold an
    // unfinished line between two calls. The complete GGA ahead of it gives no position of its
    // own.
    auto got = r.take(gga + rmc.substr(0, 10));
    EXPECT_TRUE(got.positions.empty());
    got = r.take(rmc.substr(10));
    ASSERT_EQ(got.positions.size(), 1u);
    EXPECT_NEAR(got.positions[0].altitude_ft, 3000, 1e-9);
    EXPECT_EQ(got.positions[0].heading, 0);  // 359.6 rounds to north
    // South and west turn negative, and the minutes are divided by 60: 50 degrees 01.8 S is -(50 +
    // 1.8 / 60) = -50.03, and 8 degrees 34.2 W is -8.57. Latitude comes first.
    const world::MapPosition m = world::to_map({-50.03, -8.57});
    EXPECT_NEAR(got.positions[0].east, m.east, 1e-6);
    EXPECT_NEAR(got.positions[0].north, m.north, 1e-6);
    // With no course (standing still) the last one stays.
    got = r.take(with_checksum("GPRMC,2,A,5001.8,N,00834.2,E,0.0,,210395,,,A"));
    ASSERT_EQ(got.positions.size(), 1u);
    EXPECT_EQ(got.positions[0].heading, 0);
    const std::string bad = "$" + rmc.substr(1, rmc.size() - 5) + "*00\r\n";
    EXPECT_EQ(r.take(bad).new_faults.size(), 1u);
    // Both copies repeat a kind of fault this reader has already told, so the list stays empty
    // although two more bad sentences went in.
    EXPECT_TRUE(r.take(bad + bad).new_faults.empty());
}

TEST(NmeaSentences, MapNames) {
    EXPECT_TRUE(remote::is_map_name("EUR"));
    EXPECT_TRUE(remote::is_map_name("GB"));
    EXPECT_FALSE(remote::is_map_name("NO"));
}

// Every segment end of a background map file, in map units.
std::vector<std::pair<float, float>> map_points(const std::string& name) {
    const std::string bytes = read_file(std::string(TOPOVU_SOURCE_DIR) + "/data/" + name);
    std::vector<std::pair<float, float>> points;
    // A record is 16 bytes, four floats: east and north of one end, then of the other. The
    // condition leaves out an incomplete record at the end of the file.
    for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
        float r[4];
        // Copied rather than cast, because the bytes of a string need not be aligned for a float.
        // The values are taken in the byte order of the machine.
        std::memcpy(r, bytes.data() + at, 16);
        points.emplace_back(r[0], r[1]);
        points.emplace_back(r[2], r[3]);
    }
    return points;
}

// The maps are cut off at their regions' edges, so where a coast crosses an edge the map has a
// point whose latitude (or longitude) is known exactly: the bridge must put it on that point.
TEST(NmeaProjection, CoastsCrossingTheMapEdgesLandOnTheMapsPoints) {
    struct Crossing {
        const char* what;
        const char* map;
        bool along_latitude;    // the edge is a parallel (else a meridian)
        // The span must run from the smaller to the larger value, since the search below tests for
        // a position between the two projected ends. For a parallel it is in degrees of longitude,
        // for a meridian in degrees of latitude.
        double edge, from, to;  // the edge's degrees, and the span along it where the coast crosses
    };
    const Crossing crossings[] = {
        {"Crete on 35 N", "EUR", true, 35, 23.5, 26.4},
        {"the Kola coast on 34 E", "EUR", false, 34, 69.0, 69.6},
        {"Normandy on 49.5 N", "GB", true, 49.5, -0.5, 0.5},
        {"the coast by Dunkirk on 2.5 E", "GB", false, 2.5, 50.9, 51.3},
    };
    for (const Crossing& c : crossings) {
        SCOPED_TRACE(c.what);
        const auto points = map_points(std::string(c.map) + ".MAP");
        // The projection takes latitude first, so the fixed edge and the moving span change places
        // between the two kinds of crossing. On a parallel n1 is the line searched and e1 to e2
        // the stretch along it; on a meridian e1 is the line and n1 to n2 the stretch.
        const auto [e1, n1] =
            c.along_latitude ? world::to_map({c.edge, c.from}) : world::to_map({c.from, c.edge});
        const auto [e2, n2] =
            c.along_latitude ? world::to_map({c.edge, c.to}) : world::to_map({c.to, c.edge});
        int found = 0;
        for (const auto& [e, n] : points) {
            if (c.along_latitude ? (std::fabs(n - n1) <= 1 && e >= e1 && e <= e2)
                                 : (std::fabs(e - e1) <= 1 && n >= n1 && n <= n2))
                ++found;
        }
        EXPECT_GE(found, 1);
        // And the same point off by a unit's worth of degrees is no longer there.
        const double off = c.along_latitude ? 2 * 0.256 / 111.32 : 0;
        // The offset is about 0.0046 degrees of latitude. For a meridian it is 0 and this
        // counter-check is left out.
        if (off != 0) {
            const double n_off = world::to_map({c.edge + off, c.from}).north;
            int beside = 0;
            for (const auto& [e, n] : points)
                if (std::fabs(n - n_off) < 0.5 && e >= e1 && e <= e2) ++beside;
            // Fewer points are enough, not none, because ordinary coast points may happen to lie
            // in the shifted band as well.
            EXPECT_LT(beside, found);
        }
    }
}

TEST(NmeaFlight, TheRecordedLogGivesTheExpectedMessagesByteForByte) {
    const std::string log = read_file(std::string(TOPOVU_SOURCE_DIR) + "/data/follow.nmea");
    std::istringstream expected(
        read_file(std::string(TOPOVU_SOURCE_DIR) + "/tests/nmea_flight.expected"));
    std::vector<std::string> want;
    for (std::string line; std::getline(expected, line);)
        if (!line.empty() && line[0] != '#') want.push_back(line);
    // Without this a missing file of expected messages would just be an empty list to compare
    // with.
    ASSERT_FALSE(want.empty());

    remote::NmeaReader r;
    // In uneven pieces, as a UDP port or a serial line delivers them.
    std::vector<std::string> got;
    std::vector<remote::Fault> faults;
    // The piece lengths run 1, 14, 27, 40 and so on up to 105, then 21, 34 and onwards, so
    // sentences are cut at many different places. The position has to advance by the old length
    // before the new one is worked out. The last piece is shortened by substr.
    for (std::size_t at = 0, piece = 1; at < log.size(); at += piece, piece = piece % 97 + 13) {
        const auto t = r.take(std::string_view(log).substr(at, piece));
        for (const auto& p : t.positions) {
            std::string hex;
            // The unsigned type matters: a negative char would be widened with its sign and print
            // as more than two hex digits.
            for (unsigned char c : remote::position_message(p)) {
                char h[3];
                std::snprintf(h, 3, "%02x", c);
                hex += h;
            }
            got.push_back(hex);
            // And the program reads it over the field: the flight stays on the demo map.
            const serial::Position s = serial::parse_position(remote::position_message(p));
            EXPECT_GT(s.east, 15300);
            EXPECT_LT(s.east, 16700);
        }
        faults.insert(faults.end(), t.new_faults.begin(), t.new_faults.end());
    }
    EXPECT_EQ(got, want);
    // The log's bad lines: each kind told once.
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults,
              (std::vector<remote::Fault>{remote::Fault::garbled, remote::Fault::checksum,
                                          remote::Fault::invalid_fix, remote::Fault::latitude}));
}

}  // namespace
