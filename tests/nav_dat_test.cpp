// The 810 nav.dat reader: each kind of row, the units of its frequency, and the line of a row it
// cannot read.
#include "nav_dat.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace {

// As FlightGear ships it: the byte-order line left blank.
const char* const k_sample =
    "\r\n"
    "810 Version - data cycle 2013.10, build 20131334, metadata NavXP810.\r\n"
    "\r\n"
    "2  50.05638900  008.65111100      0   320  50    0.0 FFM  FRANKFURT NDB\r\n"
    "3  50.05374200  008.63709200    491 11420 130    0.0 FFM  FRANKFURT VORTAC\r\n"
    "4  50.04621700  008.59154700    364 11055  18      69.614 IFCE EDDF 07C ILS-cat-II\r\n"
    "5  51.47 -000.45 80 10950 18 271.5 ILL EGLL 27L LOC\r\n"
    "6  50.03256700  008.53984700    329 11055  15  300069.590 IFCE EDDF 07C GS\r\n"
    "7  50.00495600  008.42955300    355     0   0      69.590 ---- EDDF 07C OM\r\n"
    "12  50.05374200  008.63709200    491 11420 130    0.0 FFM  FRANKFURT VORTAC\r\n"
    "14  1 2 3 this row code is not one the reader knows\r\n"
    "13  50.03046700  008.56705300    441 11590  40    0.0 FRD  FRANKFURT DME\r\n"
    "99\r\n"
    "2  1 1 0 300 50 0.0 AFT after the end\r\n";

TEST(NavDat, ReadsEveryKindOfRow) {
    const auto data = world::parse_nav_dat(k_sample);
    EXPECT_EQ(data.version.substr(0, 15), "810 Version - d");
    // An ASSERT, because the loop below indexes records and would run past the end of a shorter
    // list.
    ASSERT_EQ(data.records.size(), 8u);

    struct Expect {
        world::NavKind kind;
        int line;
        double lat, khz, mhz, course;
        const char *ident, *airport, *runway, *name;
    };
    const Expect expected[] = {
        {world::NavKind::ndb, 4, 50.056389, 320, 0.32, 0, "FFM", "", "", "FRANKFURT NDB"},
        {world::NavKind::vor, 5, 50.053742, 114200, 114.20, 0, "FFM", "", "", "FRANKFURT VORTAC"},
        {world::NavKind::localiser, 6, 50.046217, 110550, 110.55, 69.614, "IFCE", "EDDF", "07C",
         "ILS-cat-II"},
        {world::NavKind::localiser_only, 7, 51.47, 109500, 109.50, 271.5, "ILL", "EGLL", "27L",
         "LOC"},
        {world::NavKind::glide_slope, 8, 50.032567, 110550, 110.55, 69.59, "IFCE", "EDDF", "07C",
         "GS"},
        {world::NavKind::outer_marker, 9, 50.004956, 0, 0, 69.59, "----", "EDDF", "07C", "OM"},
        {world::NavKind::dme, 10, 50.053742, 114200, 114.20, 0, "FFM", "", "", "FRANKFURT VORTAC"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& r = data.records[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(r.kind, e.kind);
        EXPECT_EQ(r.line, e.line);
        EXPECT_NEAR(r.lat_deg, e.lat, 1e-9);
        EXPECT_NEAR(r.frequency_khz(), e.khz, 1e-6);
        EXPECT_NEAR(r.frequency_mhz(), e.mhz, 1e-9);
        EXPECT_NEAR(r.course_deg(), e.course, 1e-9);
        EXPECT_EQ(r.ident, e.ident);
        EXPECT_EQ(r.airport, e.airport);
        EXPECT_EQ(r.runway, e.runway);
        EXPECT_EQ(r.name, e.name);
    }
    // The VOR keeps the file's units beside the conversions; the standalone DME comes after the
    // unknown code 14, and nothing after "99" is read.
    EXPECT_EQ(data.records[1].frequency, 11420);
    EXPECT_EQ(data.records[1].elevation_ft, 491);
    EXPECT_EQ(data.records[1].range_nm, 130);
    EXPECT_EQ(data.records.back().kind, world::NavKind::dme_standalone);
    EXPECT_EQ(data.records.back().line, 12);
}

TEST(NavDat, ARowItCannotReadIsLeftOutWithItsLine) {
    struct Case {
        const char* row;
        const char* message;
    };
    // Columns count from 1 and the row code is column 1, so latitude is column 2 and frequency
    // column 5. An NDB row needs 8 columns, up to its ident, and a localiser row 10, up to its
    // runway. "5O.0" has a letter O in it; "nan" needs refusing because parsers such as strtod
    // accept it.
    const Case cases[] = {
        {"2 50.0 8.0 0 320 50 0.0", "nav.dat:3: a navaid row has 7 columns, needs 8"},
        {"4 50.0 8.0 0 11055 18 69.6 IFCE EDDF", "nav.dat:3: a navaid row has 9 columns, needs 10"},
        {"2 5O.0 8.0 0 320 50 0.0 XX NAME", "nav.dat:3: column 2 \"5O.0\" is not a number"},
        {"2 91.0 8.0 0 320 50 0.0 XX NAME", "nav.dat:3: latitude 91.0 is beyond 90 degrees"},
        {"2 50.0 181 0 320 50 0.0 XX NAME", "nav.dat:3: longitude 181 is beyond 180 degrees"},
        {"3 50.0 8.0 0 114.2 50 0.0 XX NAME",
         "nav.dat:3: column 5 \"114.2\" is not a whole number"},
        {"2 50.0 8.0 0 -320 50 0.0 XX NAME", "nav.dat:3: a frequency below 0"},
        {"2 50.0 8.0 0 nan 50 0.0 XX NAME", "nav.dat:3: column 5 \"nan\" is not a number"},
    };
    for (const auto& c : cases) {
        const auto data = world::parse_nav_dat(std::string("I\n810 Version\n") + c.row +
                                               "\n2 50 8 0 320 50 0.0 GOOD NDB AFTER\n");
        ASSERT_EQ(data.skipped.size(), 1u) << c.row;
        EXPECT_EQ(data.skipped[0], c.message);
        ASSERT_EQ(data.records.size(), 1u);
        EXPECT_EQ(data.records[0].ident, "GOOD");
    }
}

TEST(NavDat, WithoutTheByteOrderLineRowsStartOnLineTwo) {
    const auto data = world::parse_nav_dat("810 Version\n2 50 8 0 320 50 0.0 FW NDB\n");
    ASSERT_EQ(data.records.size(), 1u);
    EXPECT_EQ(data.records[0].line, 2);
}

TEST(NavDat, OnlyThe810FormatIsRead) {
    // A wrong header throws for the whole text, unlike a bad row, which is skipped. "X" shows that
    // an 810 line does not count behind just any first line.
    const char* const not_ours[] = {"", "1000 Version\n", "I\n1100 Version\n", "I\n", "X\n810 V\n"};
    for (const char* text : not_ours)
        EXPECT_THROW(world::parse_nav_dat(text), world::DataError) << text;
}

class NavDatFile : public ::testing::Test {
protected:
    // A directory of its own: the tests run side by side in separate processes.
    test::TempDir temp;
    // A reference into temp, so temp has to be declared first: members are built in declaration
    // order.
    const std::filesystem::path& dir = temp.path();
    std::string gzip_file(const std::string& name, const std::string& text) {
        const auto path = (dir / name).string();
        gzFile f = gzopen(path.c_str(), "wb");
        gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
        // gzclose writes out what zlib still buffers and ends the stream; the tests read or
        // measure the file straight after.
        gzclose(f);
        return path;
    }
};

TEST_F(NavDatFile, PlainAndGzipReadTheSame) {
    const auto plain = (dir / "nav.dat").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Binary mode keeps the sample's line ends unchanged on each platform.
    std::ofstream(plain, std::ios::binary) << k_sample;
    const auto packed = gzip_file("nav.dat.gz", k_sample);
    const auto a = world::read_nav_dat(plain);
    const auto b = world::read_nav_dat(packed);
    ASSERT_EQ(a.records.size(), b.records.size());
    EXPECT_EQ(a.records[2].ident, b.records[2].ident);
    EXPECT_EQ(a.records[7].line, b.records[7].line);
}

TEST_F(NavDatFile, MissingCutOrDirectoryIsAnError) {
    const auto packed = gzip_file("nav.dat.gz", std::string(k_sample) + std::string(20000, ' '));
    // Half of the packed bytes leave a gzip stream without its end, and that must be an error, not
    // a shorter list of records.
    std::filesystem::resize_file(packed, std::filesystem::file_size(packed) / 2);
    // On Linux a directory can be opened like a file and fails at the first read, so a check of
    // the open alone would miss it.
    for (const auto& path : {packed, (dir / "missing.dat").string(), dir.string()}) {
        try {
            world::read_nav_dat(path);
            ADD_FAILURE() << path << " was read";
        } catch (const world::DataError& e) {
            // The message has to start with the path and a colon, hence path.size() + 1
            // characters; the wording after them is left free.
            EXPECT_EQ(std::string(e.what()).substr(0, path.size() + 1), path + ":");
        }
    }
}

}  // namespace
