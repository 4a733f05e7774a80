// The 1000 apt.dat reader: the rows it keeps of an airport, the rows it passes over, and the
// airport a row it cannot read spoils (and only that one).
#include "apt_dat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<world::AptAirport> read(const std::string& body) {
    std::vector<world::AptAirport> out;
    world::parse_apt_dat("I\r\n1000 Version - data cycle 2013.10\r\n\r\n" + body, "apt.dat",
                         [&](const world::AptAirport& a) { out.push_back(a); });
    return out;
}

// The number after each row is its line in the file that read() builds; the runway row is two
// string pieces but one line, 5. The mix is deliberate: rows to keep, rows only counted, and rows
// such as the sign or the taxi network node that must leave no trace. The airport header after 99
// shows that reading ends there.
const char* const k_airport =
    "1    355 1 0 EDDF Frankfurt am Main\r\n"  // line 4
    "100 60.05 1 1 0.00 1 2 1 07C 50.03261700 008.53463099 0.00 70.10 3 2 1 1 "
    "25C 50.04512800 008.58698099 0.00 351.13 3 2 1 1\r\n"                 // 5
    "101 30.48 0 19 39.1374 -084.8278 01 39.1276 -084.8294\r\n"            // 6
    "102 H1 50.02890709 008.55037611 339.49 64.92 64.92 2 0 0 0.00 1\r\n"  // 7
    "50 11802 ATIS\r\n"                                                    // 8
    "55 11845 Langen Radar\r\n"                                            // 9
    "14 50.04511800 008.55821800 328 0 Tower\r\n"                          // 10
    "110 2 0.00 134.10 Apron East\r\n"                                     // 11
    "111 50.0 8.5\r\n"                                                     // 12
    "112 50.0 8.6 50.01 8.61\r\n"                                          // 13
    "113 50.1 8.6\r\n"                                                     // 14
    "111 50.02 8.52\r\n"                                                   // 15
    "114 50.03 8.53 50.031 8.531\r\n"                                      // 16
    "120 Taxiway N\r\n"                                                    // 17
    "111 50.0 8.5 51\r\n"                                                  // 18
    "116 50.0 8.6 50.01 8.61 51\r\n"                                       // 19
    "20 50.0 8.5 360.00 0 1 {@B}1\r\n"                                     // 20
    "111 50.5 8.5\r\n"                       // 21: after a sign, a node of nothing
    "130 Airport Boundary\r\n"               // 22
    "111 50.0 8.5\r\n"                       // 23
    "113 50.1 8.6\r\n"                       // 24
    "1201 50.0 8.5 both 1 start\r\n"         // 25
    "17 100 0 0 EDDX Heliport\r\n"           // 26
    "102 H1 50.0 8.5 0 20 20 1 0 0 0 0\r\n"  // 27
    "99\r\n"
    "1 10 0 0 NOPE after the end\r\n";

TEST(AptDat, KeepsTheRowsOfAnAirport) {
    const auto airports = read(k_airport);
    // Three airport or heliport headers are in the text, but the one after the 99 row must not
    // arrive.
    ASSERT_EQ(airports.size(), 2u);
    const world::AptAirport& a = airports[0];
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.kind, world::AptAirport::Kind::airport);
    // The airport carries the line of its own header row, while runways and frequencies carry the
    // line of theirs.
    EXPECT_EQ(a.line, 4);
    EXPECT_EQ(a.elevation_ft, 355);
    EXPECT_EQ(a.icao, "EDDF");
    EXPECT_EQ(a.name, "Frankfurt am Main");

    ASSERT_EQ(a.runways.size(), 1u);
    EXPECT_EQ(a.runways[0].line, 5);
    EXPECT_DOUBLE_EQ(a.runways[0].width_m, 60.05);
    EXPECT_EQ(a.runways[0].surface, 1);
    EXPECT_EQ(a.runways[0].ends[0].designator, "07C");
    EXPECT_DOUBLE_EQ(a.runways[0].ends[0].lat_deg, 50.032617);
    EXPECT_EQ(a.runways[0].ends[1].designator, "25C");
    EXPECT_DOUBLE_EQ(a.runways[0].ends[1].lon_deg, 8.58698099);
    // The water runway and the helipad raise counters only, so the list of runways above still has
    // a single entry.
    EXPECT_EQ(a.water_runways, 1);
    EXPECT_EQ(a.helipads, 1);

    ASSERT_EQ(a.frequencies.size(), 2u);
    EXPECT_EQ(a.frequencies[1].code, 55);
    EXPECT_EQ(a.frequencies[1].frequency, 11845);
    // The frequency stays the whole number of the row, in hundredths of a megahertz, and mhz()
    // divides it: 11845 / 100 = 118.45.
    EXPECT_DOUBLE_EQ(a.frequencies[1].mhz(), 118.45);
    EXPECT_EQ(a.frequencies[1].name, "Langen Radar");
    EXPECT_EQ(a.frequencies[1].line, 9);

    ASSERT_TRUE(a.tower.has_value());
    EXPECT_DOUBLE_EQ(a.tower->lat_deg, 50.045118);
    EXPECT_DOUBLE_EQ(a.tower->height_ft, 328);
    EXPECT_EQ(a.tower->name, "Tower");

    // The pavement's outline and its hole; the taxi line that ends; the boundary. The node after
    // the sign belongs to no path.
    ASSERT_EQ(a.paths.size(), 3u);
    const world::AptPath& pave = a.paths[0];
    EXPECT_EQ(pave.kind, world::AptPath::Kind::pavement);
    EXPECT_EQ(pave.name, "Apron East");
    ASSERT_EQ(pave.contours.size(), 2u);
    EXPECT_TRUE(pave.contours[0].closed);
    ASSERT_EQ(pave.contours[0].nodes.size(), 3u);
    EXPECT_FALSE(pave.contours[0].nodes[0].bezier);
    EXPECT_TRUE(pave.contours[0].nodes[1].bezier);
    // A 112 row holds the node first and its control point after it, latitude before longitude
    // each time, so 8.61 is the fifth column.
    EXPECT_DOUBLE_EQ(pave.contours[0].nodes[1].control_lon_deg, 8.61);
    EXPECT_EQ(pave.contours[1].nodes.size(), 2u);
    // The closing row 114 is a curve node too: closing a contour does not cost the node its
    // control point.
    EXPECT_TRUE(pave.contours[1].nodes[1].bezier);
    const world::AptPath& taxi = a.paths[1];
    EXPECT_EQ(taxi.kind, world::AptPath::Kind::linear_feature);
    EXPECT_EQ(taxi.name, "Taxiway N");
    ASSERT_EQ(taxi.contours.size(), 1u);
    // Row 116 ends a line without joining it to its start. It still adds its own node, which gives
    // two, and the extra column 51 on both rows does not disturb the reading.
    EXPECT_FALSE(taxi.contours[0].closed);
    EXPECT_EQ(taxi.contours[0].nodes.size(), 2u);
    EXPECT_EQ(a.paths[2].kind, world::AptPath::Kind::boundary);
    EXPECT_EQ(a.paths[2].contours.size(), 1u);

    const world::AptAirport& heli = airports[1];
    EXPECT_EQ(heli.kind, world::AptAirport::Kind::heliport);
    EXPECT_EQ(heli.icao, "EDDX");
    EXPECT_TRUE(heli.runways.empty());
    // The pad belongs to the heliport alone: the counters start afresh with each header, or this
    // would be 2.
    EXPECT_EQ(heli.helipads, 1);
}

TEST(AptDat, ARowItCannotReadSpoilsItsAirportOnly) {
    struct Case {
        const char* row;
        const char* error;
    };
    // Columns are counted from 1 with the row code as the first, so "wide" right after 100 is
    // column 2. A runway needs 26: eight for the strip and nine for each of its two ends. The
    // first case stops after the longitude of the first end, at 11.
    const Case cases[] = {
        {"100 60 1 1 0.00 1 2 1 07C 50.0 8.5", "apt.dat:5: a runway row has 11 columns, needs 26"},
        {"100 wide 1 1 0.00 1 2 1 07C 50 8 0 0 3 2 1 1 25C 50 8 0 0 3 2 1 1",
         "apt.dat:5: column 2 \"wide\" is not a number"},
        {"100 60 1 1 0.00 1 2 1 07C 95 8 0 0 3 2 1 1 25C 50 8 0 0 3 2 1 1",
         "apt.dat:5: latitude 95 is beyond 90 degrees"},
        {"54 1199O Tower", "apt.dat:5: column 2 \"1199O\" is not a number"},
        {"54", "apt.dat:5: a frequency row has 1 columns, needs 2"},
        {"14 50.0", "apt.dat:5: a viewpoint row has 2 columns, needs 3"},
        {"110 2 0.00 0.0 Apron\r\n112 50 8 50.1", "apt.dat:6: a node row has 4 columns, needs 5"},
        {"120 Line\r\n111 50 east", "apt.dat:6: column 3 \"east\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The good frequency row after the bad one would show up in the first airport if reading
        // went on there, and the second header shows that the reader recovers at the next airport.
        const auto airports = read(std::string("1 355 1 0 EDDF Frankfurt\r\n") + c.row +
                                   "\r\n54 11990 Tower\r\n1 10 0 0 EDFE Egelsbach\r\n");
        ASSERT_EQ(airports.size(), 2u);
        EXPECT_EQ(airports[0].error, c.error);
        // Nothing after the bad row is read into the spoilt airport.
        EXPECT_TRUE(airports[0].frequencies.empty());
        EXPECT_EQ(airports[1].error, "");
        EXPECT_EQ(airports[1].icao, "EDFE");
    }
    // A header whose elevation is unreadable still yields an airport with its code filled in, so
    // the error can be tied to a place.
    const auto bad_header = read("1 high 1 0 EDDF Frankfurt\r\n");
    ASSERT_EQ(bad_header.size(), 1u);
    EXPECT_EQ(bad_header[0].icao, "EDDF");
    EXPECT_EQ(bad_header[0].error, "apt.dat:4: column 2 \"high\" is not a number");
}

TEST(AptDat, OnlyThe1000FormatIsRead) {
    const auto none = [](const world::AptAirport&) {};
    // In turn: an empty text, an older version, a newer version, and airport data with no header
    // lines at all. These spoil the whole file, so they throw instead of being noted in an
    // airport's error.
    for (const char* text : {"", "I\n810 Version\n", "I\n1100 Version\n", "1 355 1 0 EDDF x\n"})
        EXPECT_THROW(world::parse_apt_dat(text, "apt.dat", none), world::DataError) << text;
    // A file that cannot be opened gives the same exception type as a wrong format, so a caller
    // needs one handler for both.
    EXPECT_THROW(world::read_apt_dat("/nonexistent/apt.dat", none), world::DataError);
}

}  // namespace
