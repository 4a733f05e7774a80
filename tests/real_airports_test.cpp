// Real airports as sceneries, read back through the program's own object reader: runway
// designators, frequencies, ILS courses and positions as apt.dat and nav.dat have them; the
// curves of pavement and taxi lines; what topovu-sc1 --airports does with rows it cannot read
// and files it must not spoil; and the beacons of the background maps against nav.dat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "airport_command.h"
#include "airports.h"
#include "apt_dat.h"
#include "frame_test_support.h"
#include "nav_dat.h"
#include "plane.h"
#include "render/background_map.h"
#include "scenery/object_tables.h"
#include "scenery/objects.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using frame_test::Rig;

// Writes small apt.dat and nav.dat texts, converts them with sc1::airport_scenery and loads the
// bytes into Readback, whose tables and segments the tests then compare with positions worked out
// by world::to_map. The tests on real data go through Command, which runs sc1::airports_command
// into a temporary directory, and set its files against the same data parsed directly. Others feed
// the command bad rows, bad arguments and protected files, and check exit status, messages and
// what is left on disk. The last test loads the background maps with the program's loader and
// looks for each beacon of nav.dat in them.
const fs::path k_real = fs::path(TOPOVU_SOURCE_DIR) / "data" / "real";
// A single byte, so the course can be cut out of an ILS text by dropping one character at its end.
const std::string k_deg(1, static_cast<char>(248));
// One map unit is 256 m, which is also why kilometres are divided by 0.256 further down.
constexpr double k_metre = 1 / 256.0;  // in map units

// Binary, so that sceneries compare byte for byte. A file that cannot be opened reads as an empty
// string, not as an error.
std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The tables the viewer fills from a file, and its line sections.
struct Readback : scenery::SectionSink {
    Rig rig;
    // Indexed by the number of the line section, 1 to 4; slot 0 stays empty. The tests use 1 for
    // pavement and 4 for taxi lines.
    std::vector<state::Segment> segments[5];
    std::vector<std::pair<float, float>> towers;
    // The section being parsed. The constructor's loop counts on this member, not on a local,
    // because segment() files what it receives under it.
    int k = 0;
    void segment(const state::Segment& s) override { segments[k].push_back(s); }
    // Other kinds of point arrive here too and are dropped.
    void point(float e, float n, scenery::PointKind kind) override {
        if (kind == scenery::PointKind::tower) towers.push_back({e, n});
    }
    void group_begin() override {}
    void group_end() override {}
    bool key_pending() override { return false; }

    explicit Readback(const sc1::Bytes& bytes) {
        state::ObjectTables& t = rig.prog().objects;
        // The order matters: the tables are emptied first, then given the bytes, and the scans
        // that follow read from t.file. The line sections and towers come back through the
        // overrides above, the rest stays in the tables.
        scenery::empty_all(t);
        t.file = bytes;
        scenery::scan_objects(t, rig.prog().glyphs);
        for (k = 1; k <= 4; ++k) scenery::parse_line_section(t, k, *this);
        scenery::scan_towers_and_fuel(t, *this);
    }
    const state::ObjectTables& t() { return rig.prog().objects; }
    // Copies the entries of one kind, in table order, which some tests compare. The table counts
    // from 1 to nav_count inclusive. As used below, kind 1 is NDBs, 2 VORs, 3 localisers and 4
    // radio frequencies.
    std::vector<state::NavEntry> nav(int kind) {
        std::vector<state::NavEntry> out;
        for (int i = 1; i <= t().nav_count; ++i)
            if (t().nav[static_cast<std::size_t>(i)].kind == static_cast<state::NavKind>(kind))
                out.push_back(t().nav[static_cast<std::size_t>(i)]);
        return out;
    }
};

// Puts the two header lines before the body, so a test need write only the airport's own rows.
std::vector<world::AptAirport> airports_of(const std::string& body) {
    std::vector<world::AptAirport> out;
    world::parse_apt_dat("I\n1000 Version\n" + body, "apt.dat",
                         [&](const world::AptAirport& a) { out.push_back(a); });
    return out;
}

// Takes a body with exactly one airport. With none, the EXPECT reports it and at(0) throws; errors
// of the conversion itself pass through to the caller, which WhatGivesNoScenery relies on.
sc1::AirportScenery convert(const std::string& body, const std::string& nav_rows = "",
                            sc1::AirportOptions options = {}) {
    const auto airports = airports_of(body);
    EXPECT_EQ(airports.size(), 1u);
    const sc1::NavIndex nav(world::parse_nav_dat("I\n810 Version\n" + nav_rows).records);
    return sc1::airport_scenery(airports.at(0), nav, options);
}

// One land runway row, from the first end to the second. Eight decimals of a degree are about a
// millimetre, so rounding the text does not use up the tolerances of the position checks.
std::string runway_row(const char* d1, double lat1, double lon1, const char* d2, double lat2,
                       double lon2, double width = 45) {
    char row[300];
    std::snprintf(row, sizeof row,
                  "100 %.2f 1 0 0.00 1 2 1 %s %.8f %.8f 0 0 3 0 0 0 %s %.8f %.8f 0 0 3 0 0 0\n",
                  width, d1, lat1, lon1, d2, lat2, lon2);
    return row;
}

// ---- One airport --------------------------------------------------------------------------------

TEST(AirportScenery, RunwaysFromTheirEnds) {
    struct Case {
        const char *first, *second;
        double lat1, lon1, lat2, lon2;
        // As the reader holds it: three blanks in front, and no leading zero, so 07C/25C becomes "
        // 7C/25C".
        const char* designator;
        // From the first end towards the second: 18 starts at the northern end and runs south,
        // 180. For 04L, 0.01 degrees north is 1.11 km and 0.0156 degrees east at latitude 50 is
        // also about 1.11 km, hence 45.
        double heading;
    };
    // Ends due east, due north and north-east of each other, about 2 to 3 km apart.
    const Case cases[] = {
        {"07C", "25C", 50.0, 8.5, 50.0, 8.54, "   7C/25C", 90},
        {"18", "36", 50.02, 8.52, 50.0, 8.52, "   18/36", 180},
        {"36R", "18L", 50.0, 8.53, 50.02, 8.53, "   36R/18L", 0},
        {"04L", "22R", 50.0, 8.5, 50.01, 8.5156, "   4L/22R", 45},
        // No number to read: the heading gives it.
        {"N", "S", 50.02, 8.51, 50.0, 8.51, "   18/36", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const auto s =
            convert("1 364 0 0 TEST Test Field\n" +
                    runway_row(c.first, c.lat1, c.lon1, c.second, c.lat2, c.lon2, 60.05));
        Readback r(s.bytes);
        ASSERT_EQ(r.t().runway_count, 1);
        const state::RunwayEntry& rw = r.t().runways[1];
        EXPECT_EQ(rw.designator, c.designator);
        // A plain difference with no wrap at 360: the runway due north has to read as 0, not as
        // 360.
        EXPECT_NEAR(rw.heading, c.heading, 0.3);
        // The row says 60.05 m; the file keeps whole metres.
        EXPECT_EQ(rw.width, 60);
        // 364 x 0.3048 is 110.95, so the metres are rounded, not cut off.
        EXPECT_EQ(rw.altitude, 111);  // 364 ft
        const double length_m = world::distance_km({c.lat1, c.lon1}, {c.lat2, c.lon2}) * 1000;
        EXPECT_NEAR(rw.length, length_m, 0.5);
        // The middle is taken in degrees and then projected. Over 2 to 3 km that stays within a
        // metre of the middle between the projected ends.
        const auto mid = world::to_map({(c.lat1 + c.lat2) / 2, (c.lon1 + c.lon2) / 2});
        EXPECT_NEAR(rw.east, mid.east, k_metre);
        EXPECT_NEAR(rw.north, mid.north, k_metre);
        // A designator without a number is replaced by one from the heading, and the user is told
        // so; the other cases must pass without a note.
        EXPECT_EQ(s.notes.size(), c.first[0] == 'N' ? 1u : 0u);
    }
}

TEST(AirportScenery, CentreRadiusAndDescription) {
    const auto s = convert("1 364 0 0 EDXX A Field Whose Name Runs Past Thirty <Characters>\n" +
                           runway_row("09", 50.0, 8.5, "27", 50.0, 8.56) +
                           runway_row("18", 50.02, 8.53, "36", 49.99, 8.53));
    // The corners of the box round both runways. The four limits come from different ends, and the
    // centre is the middle of this box on the map, not a mean of the ends.
    const auto low = world::to_map({49.99, 8.5}), high = world::to_map({50.02, 8.56});
    EXPECT_NEAR(s.scenery.centre.east, (low.east + high.east) / 2, 1e-9);
    EXPECT_NEAR(s.scenery.centre.north, (low.north + high.north) / 2, 1e-9);
    // Every runway end inside the circle, the farthest with a margin of 3 km.
    double farthest = 0;
    for (const auto& end : {world::to_map({50.0, 8.5}), world::to_map({50.0, 8.56}),
                            world::to_map({50.02, 8.53}), world::to_map({49.99, 8.53})})
        farthest = std::max(farthest, std::hypot(end.east - s.scenery.centre.east,
                                                 end.north - s.scenery.centre.north));
    // This and the next check pin the radius from both sides: it is the needed distance, with 3 km
    // as 11.72 units, rounded up to a whole unit and no further.
    EXPECT_LE(farthest + 3 / 0.256, s.scenery.radius);
    EXPECT_GT(farthest + 3 / 0.256 + 1, s.scenery.radius);
    // Code, blank and name together are cut at 30 characters, which here leaves the P of "Past".
    // It also ends before the angle brackets.
    EXPECT_EQ(s.scenery.description, "EDXX A Field Whose Name Runs P");
    const auto wide =
        convert("1 364 0 0 EDXX Wide\n" + runway_row("09", 50.0, 8.5, "27", 50.0, 8.56), "",
                sc1::AirportOptions{25});
    // A radius given in the options replaces the computed one: 25 km is 97.66 units, rounded up to
    // 98.
    EXPECT_EQ(wide.scenery.radius, static_cast<int>(std::ceil(25 / 0.256)));
}

TEST(AirportScenery, FrequenciesAndNavaidsWithinTheCircle) {
    // Frequencies are in hundredths of a MHz: 11802 is 118.02, and the 2500 of the HF row is
    // 25.00.
    const std::string apt = "1 364 0 0 EDXX Field\n" +
                            runway_row("09", 50.0, 8.5, "27", 50.0, 8.56) +
                            "50 11802 ATIS\n"
                            "54 11990 Tower > Main\n"
                            "53 2500 HF far away\n"
                            "55 13612 Langen Radar\n";
    // These cover what is kept and what is not: an NDB of three digits and one of four, a VORTAC
    // taken as a VOR, localisers of both row types 4 and 5, a glide slope, and a VOR a whole
    // degree, some 111 km, to the north.
    const std::string nav =
        "2 50.01 8.52 0 320 50 0.0 FW FRANKFURT NDB\n"
        "2 50.00 8.53 0 1030 50 0.0 XL LONG WAVE NDB\n"
        "3 50.00 8.54 491 11420 130 0.0 FFM FRANKFURT VORTAC\n"
        "4 50.00 8.565 364 11055 18 269.614 IEXX EDXX 27 ILS-cat-II\n"
        "5 50.00 8.495 364 10990 18 89.4 LEXX EDXX 09 LOC\n"
        "6 50.00 8.51 329 11055 15 300269.590 IEXX EDXX 27 GS\n"
        "3 51.00 8.53 0 11500 130 0.0 FAR FAR AWAY VOR\n";
    const auto s = convert(apt, nav);
    Readback r(s.bytes);
    std::vector<std::string> com;
    for (const auto& e : r.nav(4)) com.push_back(e.text);
    // The name keeps its letters; ">" would end it early.
    EXPECT_EQ(com, (std::vector<std::string>{"118.02\r\nATIS", "119.90\r\nTower   Main",
                                             "136.12\r\nLangen Radar"}));
    // Asserted, not expected, because the next lines index the entry.
    ASSERT_EQ(r.nav(1).size(), 1u);
    EXPECT_EQ(r.nav(1)[0].text, "320");
    const auto ndb = world::to_map({50.01, 8.52});
    EXPECT_NEAR(r.nav(1)[0].east, ndb.east, k_metre);
    EXPECT_NEAR(r.nav(1)[0].north, ndb.north, k_metre);
    ASSERT_EQ(r.nav(2).size(), 1u);
    EXPECT_EQ(r.nav(2)[0].text, "114.20");
    std::vector<std::string> ils;
    for (const auto& e : r.nav(3)) ils.push_back(e.text);
    // Courses are rounded to whole degrees: 269.614 gives 270 and 89.4 gives 89. The glide slope
    // shares its localiser's frequency and must not add a third entry.
    EXPECT_EQ(ils, (std::vector<std::string>{"110.55 270" + k_deg, "109.90 89" + k_deg}));
    // What was left out is said: the HF frequency and the NDB whose kHz has four digits.
    ASSERT_EQ(s.notes.size(), 2u);
    EXPECT_NE(s.notes[0].find("HF far away left out"), std::string::npos);
    EXPECT_NE(s.notes[1].find("XL left out"), std::string::npos);
}

// A cubic from node a to node b: a's control point ahead of it, b's mirrored behind it.
world::MapPosition bezier(const world::MapPosition p[4], double t) {
    // The Bernstein form, worked out in map coordinates: t = 0 gives p[0], t = 1 gives p[3], and
    // the two in between pull the curve without lying on it.
    const double u = 1 - t;
    return {u * u * u * p[0].east + 3 * u * u * t * p[1].east + 3 * u * t * t * p[2].east +
                t * t * t * p[3].east,
            u * u * u * p[0].north + 3 * u * u * t * p[1].north + 3 * u * t * t * p[2].north +
                t * t * t * p[3].north};
}

// Distance from q to the nearest of the segments, in map units. With no segments it stays at 1e9,
// so an empty section fails any tolerance instead of passing.
double to_polyline(world::MapPosition q, const std::vector<state::Segment>& segs) {
    double best = 1e9;
    for (const auto& s : segs) {
        // len is the squared length, which is what the projection below divides by.
        const double dx = s.east2 - s.east1, dy = s.north2 - s.north1, len = dx * dx + dy * dy;
        // Where the foot of the perpendicular falls, 0 at the start and 1 at the end. The clamp
        // keeps it on the segment, so beyond an end the distance is to that end. A segment of no
        // length counts as a point, which avoids 0 / 0.
        const double t =
            len == 0
                ? 0
                : std::clamp(((q.east - s.east1) * dx + (q.north - s.north1) * dy) / len, 0.0, 1.0);
        best = std::min(best, std::hypot(q.east - s.east1 - t * dx, q.north - s.north1 - t * dy));
    }
    return best;
}

// Half a metre of flattening, and the reader's single-precision positions (about half a metre
// on this part of the plane).
TEST(AirportScenery, CurvesFlattenedWithinAMetre) {
    // A taxi line of two curved nodes and a straight one, and an apron ring with a hole.
    const std::string apt = "1 364 0 0 EDXX Field\n" +
                            runway_row("09", 50.0, 8.5, "27", 50.0, 8.56) +
                            "120 Taxiway A\n"
                            "112 50.010 8.500 50.012 8.503\n"
                            "112 50.010 8.510 50.008 8.513\n"
                            "115 50.012 8.520\n"
                            "110 1 0.25 0.0 Apron\n"
                            "111 50.020 8.500\n"
                            "111 50.020 8.510\n"
                            "113 50.025 8.505\n"
                            "111 50.021 8.504\n"
                            "111 50.021 8.506\n"
                            "113 50.022 8.505\n"
                            "14 50.03 8.51 100 0 Tower\n";
    // Everything goes through one conversion, so the taxi line, the apron and the tower must also
    // end up in the right sections and not in each other's.
    const auto s = convert(apt);
    Readback r(s.bytes);
    const auto m = [](double lat, double lon) { return world::to_map({lat, lon}); };
    const auto& taxi = r.segments[4];
    ASSERT_GT(taxi.size(), 4u);  // the curve is cut into chords, the last piece is straight
    const world::MapPosition a = m(50.010, 8.500), ca = m(50.012, 8.503);
    const world::MapPosition b = m(50.010, 8.510), cb = m(50.008, 8.513);
    // The file gives b's control point on the far side of b, so it is reflected through b for the
    // way in: from (50.008, 8.513) about (50.010, 8.510) to roughly (50.012, 8.507).
    const world::MapPosition curve[4] = {a, ca, {2 * b.east - cb.east, 2 * b.north - cb.north}, b};
    // Points of the true curve are measured against the chords, so the test holds however many
    // chords the curve is cut into.
    for (int i = 0; i <= 200; ++i)
        EXPECT_LE(to_polyline(bezier(curve, i / 200.0), taxi), k_metre) << i / 200.0;
    // The two outer ends are checked on their own: a line running on past its last node would
    // still lie close to every point of the curve.
    EXPECT_NEAR(taxi.front().east1, a.east, k_metre);
    EXPECT_NEAR(taxi.back().east2, m(50.012, 8.520).east, k_metre);
    EXPECT_NEAR(taxi.back().north2, m(50.012, 8.520).north, k_metre);
    for (const auto& seg : taxi) EXPECT_EQ(seg.colour, 14);  // yellow

    // Two closed rings of three corners: six sides, the last of each the close back to its start.
    const auto& apron = r.segments[1];
    ASSERT_EQ(apron.size(), 6u);
    // Side 2 closes the outer ring and side 5 the hole. Each has to return to the start of its own
    // ring, not to that of the first.
    EXPECT_NEAR(apron[2].east2, m(50.020, 8.500).east, k_metre);
    EXPECT_NEAR(apron[5].north2, m(50.021, 8.504).north, k_metre);
    for (const auto& seg : apron) EXPECT_EQ(seg.colour, 7);  // light grey
    ASSERT_EQ(r.towers.size(), 1u);
    EXPECT_NEAR(r.towers[0].first, m(50.03, 8.51).east, k_metre);
}

TEST(AirportScenery, AClosedTaxiLineReturnsToItsStart) {
    const auto s =
        convert("1 364 0 0 EDXX Field\n" + runway_row("09", 50.0, 8.5, "27", 50.0, 8.56) +
                "120 Loop\n111 50.01 8.50\n111 50.01 8.51\n113 50.015 8.505\n");
    Readback r(s.bytes);
    // Lines know no close record: the third side is drawn as a line back.
    ASSERT_EQ(r.segments[4].size(), 3u);
    // The end of the last side is compared with the first node, 8.50; the node before it lies at
    // 8.505.
    EXPECT_NEAR(r.segments[4][2].east2, world::to_map({50.01, 8.50}).east, k_metre);
}

TEST(AirportScenery, MoreDetailThanAFileHoldsIsMadeSimpler) {
    std::string apt = "1 364 0 0 EDXX Field\n" + runway_row("09", 50.0, 8.5, "27", 50.0, 8.56);
    // 16 000 straight nodes of taxi lines: 80 KB of line records.
    for (int line = 0; line < 40; ++line) {
        apt += "120 Line\n";
        // The 400 nodes of a line share one latitude. Moving every second one 0.00003 degrees east
        // makes the steps alternate between 0.00013 and 0.00007 degrees, about 9 m and 5 m.
        for (int i = 0; i < 400; ++i) {
            char row[80];
            // Row 115 ends the line at its last node; the others are plain nodes, 111.
            std::snprintf(row, sizeof row, "%d %.6f %.6f\n", i == 399 ? 115 : 111,
                          50.01 + 0.0001 * line, 8.50 + 0.0001 * i + (i % 2) * 0.00003);
            apt += row;
        }
    }
    const auto s = convert(apt);
    // 65535 bytes, the limit the note below calls the first 64 KB.
    EXPECT_LE(s.bytes.size(), 0xFFFFu);
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_EQ(s.notes[0], "taxi lines left out to fit the file's first 64 KB");
    Readback r(s.bytes);
    // The taxi lines give way, not the runway: the file must still read back with it.
    EXPECT_EQ(r.t().runway_count, 1);
}

TEST(AirportScenery, WhatGivesNoScenery) {
    // A heliport, which has no runway of the kind converted here, and an airport whose frequency
    // ends in the letter O instead of a zero.
    const char* const cases[] = {
        "17 100 0 0 EDXH Heliport\n102 H1 50.0 8.5 0 20 20 1 0 0 0 0\n",
        "1 100 0 0 EDXX Bad\n54 1199O Tower\n",
    };
    for (const char* c : cases) EXPECT_THROW(convert(c), sc1::Error) << c;
    // The rows are in order, but the place lies off the map plane. That has an exception type of
    // its own, which tells it apart from bad data.
    EXPECT_THROW(convert("1 10 0 0 KSFO San Francisco\n" +
                         runway_row("10L", 37.6, -122.4, "28R", 37.6, -122.35)),
                 sc1::OffPlane);
    EXPECT_EQ(sc1::airport_file_name("EDDF"), "EDDF.SC1");
    // The code becomes a file name, so a path, a blank, small letters, nothing at all or too many
    // characters are refused. Callers with small letters have to raise them first.
    for (const char* bad : {"", "../EDDF", "ED DF", "eddf", "LONGERTHAN8"})
        EXPECT_THROW(sc1::airport_file_name(bad), sc1::Error) << bad;
}

// ---- The slice of the real data -----------------------------------------------------------------

struct Command {
    test::TempDir dir;
    std::ostringstream out, err;
    int status = -1;
    // Runs the command with this object's directory as the last argument, the place for its
    // output. args is taken by value so that it can be appended to, and the streams are emptied
    // first, so the messages belong to the latest run alone. Files of earlier runs stay in the
    // directory.
    int run(std::vector<std::string> args) {
        out.str(""), err.str("");
        args.push_back(dir.str());
        status = sc1::airports_command(args, out, err);
        return status;
    }
    sc1::Bytes file(const std::string& name) const {
        const std::string t = text_of(dir.path() / name);
        return sc1::Bytes(t.begin(), t.end());
    }
};

// Keyed by code; if two airports had the same one, the later would replace the earlier.
std::map<std::string, world::AptAirport> slice_airports() {
    std::map<std::string, world::AptAirport> out;
    world::read_apt_dat((k_real / "apt.dat").string(),
                        [&](const world::AptAirport& a) { out[a.icao] = a; });
    return out;
}

std::string mhz_text(double mhz) {
    char t[16];
    // Six characters, as in the files: "118.02". The small addition sends a value halfway between
    // two hundredths upwards: 112.125 becomes 112.13, where printf alone may round to the even
    // 112.12.
    std::snprintf(t, sizeof t, "%6.2f", mhz + 1e-6);
    return t;
}

TEST(RealAirports, ReadBackAsTheDataHasThem) {
    Command c;
    ASSERT_EQ(c.run({"--airports", (k_real / "apt.dat").string(), "--nav",
                     (k_real / "nav.dat").string(), "--icao", "EDDF,EGLL,LFPG"}),
              0)
        << c.err.str();
    // The expected values come straight from the parsers, without the conversion in between.
    const auto airports = slice_airports();
    const auto nav = world::read_nav_dat((k_real / "nav.dat").string());
    const std::map<std::string, std::set<std::string>> designators = {
        {"EDDF", {"   7C/25C", "   7L/25R", "   7R/25L", "   18/36"}},
        {"EGLL", {"   9L/27R", "   9R/27L"}},
        {"LFPG", {"   8L/26R", "   8R/26L", "   9L/27R", "   9R/27L"}},
    };
    for (const auto& [icao, expected_runways] : designators) {
        SCOPED_TRACE(icao);
        const world::AptAirport& a = airports.at(icao);
        Readback r(c.file(icao + ".SC1"));

        std::set<std::string> runways;
        for (int i = 1; i <= r.t().runway_count; ++i) {
            const state::RunwayEntry& rw = r.t().runways[static_cast<std::size_t>(i)];
            runways.insert(rw.designator);
            // Its middle, where the data's two ends put it.
            double best = 1e9;
            // The nearest runway of the data is taken, so the position is checked without relying
            // on the designators, which are compared separately.
            for (const auto& data : a.runways) {
                const auto mid = world::to_map({(data.ends[0].lat_deg + data.ends[1].lat_deg) / 2,
                                                (data.ends[0].lon_deg + data.ends[1].lon_deg) / 2});
                best = std::min(best, std::hypot(rw.east - mid.east, rw.north - mid.north));
            }
            EXPECT_LE(best, k_metre) << rw.designator;
        }
        EXPECT_EQ(runways, expected_runways);

        // Multisets: two services on one frequency must both be there, but their order does not
        // matter. The first six characters of an entry are its frequency; the name follows.
        std::multiset<std::string> com, data_com;
        for (const auto& e : r.nav(4)) com.insert(e.text.substr(0, 6));
        for (const auto& f : a.frequencies) data_com.insert(mhz_text(f.mhz()));
        EXPECT_EQ(com, data_com);
        // Without this, two empty lists would count as equal.
        EXPECT_FALSE(com.empty());

        // Every localiser of the airport's runways, at its place with its course.
        int localisers = 0;
        for (const auto& n : nav.records) {
            if (n.kind != world::NavKind::localiser || n.airport != icao) continue;
            ++localisers;
            const auto at = world::to_map({n.lat_deg, n.lon_deg});
            bool found = false;
            for (const auto& e : r.nav(3)) {
                // Entries are matched by place alone; frequency and course are then checked on
                // each entry found there.
                if (std::hypot(e.east - at.east, e.north - at.north) > k_metre) continue;
                found = true;
                EXPECT_EQ(e.text.substr(0, 6), mhz_text(n.frequency_mhz()));
                // "110.55 270" and the degree byte are 11 characters, so this takes 4 from
                // position 6: " 270". stod skips the blank.
                const double course = std::stod(e.text.substr(6, e.text.size() - 7));
                // Half a degree is the rounding to whole degrees; a sixth of a degree more is
                // allowed on top.
                EXPECT_LE(std::fabs(course - n.course_deg()), 0.5 + 1 / 6.0) << n.ident;
            }
            EXPECT_TRUE(found) << n.ident;
        }
        // Guards the loop above, which would pass without checking anything if no record matched
        // the airport.
        EXPECT_GE(localisers, 2);
        // Has to stop the test, because the optional is dereferenced below.
        ASSERT_TRUE(a.tower.has_value());
        ASSERT_EQ(r.towers.size(), 1u);
        const auto tower = world::to_map({a.tower->lat_deg, a.tower->lon_deg});
        EXPECT_NEAR(r.towers[0].first, tower.east, k_metre);
        EXPECT_NEAR(r.towers[0].second, tower.north, k_metre);
        EXPECT_GT(r.segments[1].size(), 100u) << "pavement";
        EXPECT_GT(r.segments[4].size(), 100u) << "taxi lines";
    }
}

TEST(RealAirports, TheDemoIsWhatTheSliceGives) {
    const fs::path real_demo = fs::path(TOPOVU_SOURCE_DIR) / "data" / "demo" / "real";
    Command c;
    // One run of the command per line, split at blanks; there is no quoting, so no argument can
    // contain one. The runs share one directory and together make up the demo.
    std::istringstream lines(text_of(k_real / "demo.args"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> args{"--airports", (k_real / "apt.dat").string(), "--nav",
                                      (k_real / "nav.dat").string()};
        std::istringstream words(line);
        for (std::string w; words >> w;) args.push_back(w);
        ASSERT_EQ(c.run(args), 0) << c.err.str();
    }
    std::set<std::string> made, committed;
    for (const auto& e : fs::directory_iterator(c.dir.path())) made.insert(e.path().filename());
    for (const auto& e : fs::directory_iterator(real_demo)) committed.insert(e.path().filename());
    // Names are compared as whole sets, so a leftover file in the demo fails just as a missing one
    // does.
    EXPECT_EQ(made, committed);
    EXPECT_GE(made.size(), 14u);
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both binary files on a difference.
    for (const auto& name : made)
        EXPECT_TRUE(text_of(c.dir.path() / name) == text_of(real_demo / name))
            << name << " differs from what data/real gives (scripts/real-demo)";
}

// ---- The command --------------------------------------------------------------------------------

TEST(AirportsCommand, ARowItCannotReadNamesItsLineAndSparesTheOldFile) {
    Command c;
    // Input and output have directories of their own, so that the files in "out" can be counted
    // exactly.
    const fs::path apt = c.dir.path() / "in" / "apt.dat";
    test::write_bytes(apt,
                      "I\n1000 Version\n"
                      "1 364 0 0 EDAA Good\n" +
                          runway_row("09", 50.0, 8.5, "27", 50.0, 8.56) + "1 364 0 0 EDBB Bad\n" +
                          runway_row("09", 50.1, 8.5, "27", 50.1, 8.56) + "54 1199O Tower\n99\n");
    const fs::path out = c.dir.path() / "out";
    fs::create_directory(out);
    test::write_bytes(out / "EDBB.SC1", "the user's own file");
    std::ostringstream o, e;
    // Status 1 although EDAA is written: one airport that fails does not stop the others, but it
    // shows in the exit status.
    EXPECT_EQ(sc1::airports_command({"--airports", apt.string(), "--all", out.string()}, o, e), 1);
    EXPECT_EQ(e.str(), "topovu-sc1: " + apt.string() +
                           ":7: column 2 \"1199O\" is not a number (EDBB: no file written)\n");
    EXPECT_EQ(text_of(out / "EDBB.SC1"), "the user's own file");
    EXPECT_TRUE(fs::exists(out / "EDAA.SC1"));
    // Nothing but the two sceneries: no temporary is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
    EXPECT_NE(o.str().find("1 sceneries written"), std::string::npos);
}

TEST(AirportsCommand, ChoosesByCodeOrBox) {
    Command c;
    const std::string apt = (k_real / "apt.dat").string();
    // The box is south, west, north, east.
    ASSERT_EQ(c.run({"--airports", apt, "--box", "49.9", "8.6", "50.0", "8.7"}), 0) << c.err.str();
    std::set<std::string> made;
    for (const auto& e : fs::directory_iterator(c.dir.path())) made.insert(e.path().filename());
    EXPECT_EQ(made, (std::set<std::string>{"EDFE.SC1"}));  // Egelsbach, south of Frankfurt's field
    // Small letters are accepted here and raised before the file is named. The unknown code makes
    // the status 1, yet the known one is still written.
    EXPECT_EQ(c.run({"--airports", apt, "--icao", "eddf,XXXX"}), 1);
    EXPECT_NE(c.err.str().find("XXXX: no such airport in " + apt), std::string::npos);
    EXPECT_TRUE(fs::exists(c.dir.path() / "EDDF.SC1"));
}

TEST(AirportsCommand, BadCommandLines) {
    const std::string apt = (k_real / "apt.dat").string();
    // Command::run adds the directory to each, which matters for the box of three numbers: the
    // path lands where the fourth should be. The others lack a choice of airports, make two, put
    // south above north, or give a negative radius, an unknown option or an empty list of codes.
    const std::vector<std::vector<std::string>> bad = {
        {"--airports", apt},
        {"--airports", apt, "--all", "--icao", "EDDF"},
        {"--airports", apt, "--box", "50", "8", "49", "9"},
        {"--airports", apt, "--box", "50", "8", "51"},
        {"--airports", apt, "--all", "--radius-km", "-1"},
        {"--airports", apt, "--all", "--frobnicate"},
        {
            "--airports",
            apt,
            "--icao",
            ",",
        },
    };
    for (auto args : bad) {
        Command c;
        // Status 2 is for a command line that makes no sense; 1, as below, is for a sound one that
        // could not be carried out.
        EXPECT_EQ(c.run(args), 2) << args.back();
        EXPECT_NE(c.err.str().find("usage:"), std::string::npos);
    }
    Command c;
    std::ostringstream o, e;
    // An output directory that does not exist is an error; it is not created.
    EXPECT_EQ(
        sc1::airports_command({"--airports", apt, "--all", (c.dir.path() / "none").string()}, o, e),
        1);
    EXPECT_EQ(sc1::airports_command({"--airports", "/nonexistent.dat", "--all", c.dir.str()}, o, e),
              1);
    EXPECT_NE(e.str().find("/nonexistent.dat: cannot open it"), std::string::npos);
}

TEST(AirportsCommand, AWriteProtectedSceneryIsKept) {
    Command c;
    test::write_bytes(c.dir.path() / "EDDF.SC1", "kept");
    ::chmod((c.dir.path() / "EDDF.SC1").c_str(), 0444);
    // On POSIX, renaming a new file over an old one needs write permission on the directory, not
    // on the old file. The mode alone would not protect it, so the command has to heed it.
    EXPECT_EQ(c.run({"--airports", (k_real / "apt.dat").string(), "--icao", "EDDF"}), 1);
    EXPECT_NE(c.err.str().find("write-protected"), std::string::npos);
    EXPECT_EQ(text_of(c.dir.path() / "EDDF.SC1"), "kept");
}

// ---- The beacons of the background maps ---------------------------------------------------------

std::vector<state::MapBeacon> map_beacons(const char* map) {
    Rig rig;
    // The map is stored under a name ending in small letters, whatever the case of the file in
    // data.
    rig.put(std::string(map) + ".map",
            text_of(fs::path(TOPOVU_SOURCE_DIR) / "data" / (std::string(map) + ".MAP")));
    rig.prog().settings.map_name = map;
    rig.prog().view.redraw = true;  // no preview
    render::load_background_map(rig.prog());
    // Returned as a copy, since the rig and its program end with this function.
    return rig.prog().map.beacons;
}

TEST(MapBeacons, EveryNdbAndVorOfTheSliceAtItsPlaceWithItsFrequency) {
    const auto nav = world::read_nav_dat((k_real / "nav.dat").string());
    struct Map {
        // The limits in degrees within which the map is expected to show the beacons of nav.dat;
        // those outside are skipped, not counted as missing.
        const char* name;
        double west, east, south, north;
    };
    for (const Map m : {Map{"EUR", -12, 35, 34, 72}, Map{"GB", -11, 2.5, 49.5, 61.2}}) {
        SCOPED_TRACE(m.name);
        const auto beacons = map_beacons(m.name);
        // The reader's label rule holds for every beacon: three characters an NDB, six a VOR.
        for (const auto& b : beacons)
            EXPECT_TRUE(b.label.size() == 3 || b.label.size() == 6) << b.label;
        int checked = 0;
        for (const auto& n : nav.records) {
            if (n.kind != world::NavKind::ndb && n.kind != world::NavKind::vor) continue;
            if (n.lon_deg < m.west || n.lon_deg > m.east || n.lat_deg < m.south ||
                n.lat_deg > m.north)
                continue;
            // An NDB is labelled in whole kHz, "320", a VOR in MHz with two decimals, "114.20".
            // These are the three and six characters required above.
            const std::string label = n.kind == world::NavKind::ndb ? std::to_string(n.frequency)
                                                                    : mhz_text(n.frequency_mhz());
            const auto at = world::to_map({n.lat_deg, n.lon_deg});
            bool found = false;
            // Label and place must agree on the same beacon, as another one elsewhere may have the
            // same frequency. Two metres are allowed here.
            for (const auto& b : beacons)
                found = found || (b.label == label &&
                                  std::hypot(b.east - at.east, b.north - at.north) < 2 * k_metre);
            EXPECT_TRUE(found) << n.ident << " " << label;
            ++checked;
        }
        // A least number for each map, so the test cannot pass because the limits or the slice
        // left nothing to check.
        EXPECT_GE(checked, m.name[0] == 'G' ? 5 : 20);
    }
}

}  // namespace
