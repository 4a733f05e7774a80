// The SC1 object reader over files written by the SC1 writer: the texts and fields of the nav
// and runway tables, the line-section opcodes, mountains, towers and fuel, the caches and the
// key that breaks a reading off, and files that end too early or hold nonsense.
#include "scenery/objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build.h"
#include "description.h"
#include "frame_test_support.h"
#include "sc1.h"
#include "scenery/object_tables.h"

using frame_test::Rig;

namespace {

namespace fs = std::filesystem;

// Put in front of each description by written(), so a test needs to spell out just its own
// objects.
const std::string k_frame = "description TEST\ncentre 16000 16000\nradius 200\n";
// One character with the value 248, the degree sign in code page 437. The cast is needed because
// the value lies above the range of a signed char.
const std::string k_deg(1, static_cast<char>(248));

// The text goes through the real parser and writer, so the tests read files laid out as the writer
// lays them out. Tests that need a damaged file patch the returned bytes.
sc1::Bytes written(const std::string& description) {
    return sc1::write_sc1(sc1::parse_scenery(k_frame + description));
}

// What a section reader hands over, with a key that arrives at the n-th poll.
struct Recorder : scenery::SectionSink {
    std::vector<state::Segment> segments;
    std::vector<std::pair<float, float>> towers, fuel;
    std::string blocks;  // "(" per block begin, ")" per end, "s" per segment
    int polls = 0;
    int key_at = 0;  // 0: never
    void segment(const state::Segment& s) override {
        segments.push_back(s);
        blocks += 's';
    }
    void point(float e, float n, scenery::PointKind k) override {
        (k == scenery::PointKind::tower ? towers : fuel).push_back({e, n});
    }
    void group_begin() override { blocks += '('; }
    void group_end() override { blocks += ')'; }
    // The key stays pressed once it has arrived: with key_at 4 the polls 1 to 3 give false, and 4
    // and later give true. The count goes up in the first operand, so it advances on each call,
    // also when key_at is 0 and the answer stays false.
    bool key_pending() override { return ++polls == key_at || (key_at > 0 && polls > key_at); }
};

struct Reader {
    Rig rig;
    state::ObjectTables& t() { return rig.prog().objects; }
    // The tables are emptied before the new bytes are scanned, so one Reader can take file after
    // file, as the truncation test does, without entries left from the one before.
    void load(const sc1::Bytes& bytes) {
        scenery::empty_all(t());
        t().file = bytes;
        scenery::scan_objects(t(), rig.prog().glyphs);
    }
    void load(const std::string& description) { load(written(description)); }
    // Entries are numbered from 1: the first one found is nav(1) and the last is nav(nav_count).
    // The checked access throws on an index outside the table.
    const state::NavEntry& nav(int i) { return t().nav.at(static_cast<std::size_t>(i)); }
    const state::RunwayEntry& runway(int i) { return t().runways.at(static_cast<std::size_t>(i)); }
};

// Words are stored low byte first: 0x1234 becomes 34 12. Higher bits are dropped, so 0xFFFF is the
// largest value that survives.
void put16(sc1::Bytes& b, std::size_t at, int v) {
    b.at(at) = static_cast<std::uint8_t>(v & 0xFF);
    b.at(at + 1) = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
// The shift binds tighter than the OR, so the second byte becomes the high one. The result lies
// between 0 and 65535 and is not sign-extended, which suits file offsets.
int word(const sc1::Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }

// ---- Navigation scan --------------------------------------------------------------------------

struct NavCase {
    const char* what;
    std::string line;
    std::string text;
    state::NavKind kind;
};
// Lets GoogleTest print a failing case by its description and not as raw bytes.
std::ostream& operator<<(std::ostream& os, const NavCase& c) { return os << c.what; }

// The texts have fixed widths in places: an NDB keeps at most three characters, so 1025 shows as
// 102, and an ILS course fills three, so 87 gets a space before it while -45 follows the frequency
// directly. A COM puts its name on a second line after CR LF.
const NavCase k_nav_cases[] = {
    {"NDB 350 kHz", "ndb 16100 16200 350", "350", state::NavKind::ndb},
    {"NDB 1025 kHz cut to three characters", "ndb 16100 16200 1025", "102", state::NavKind::ndb},
    {"NDB 5 kHz", "ndb 16100 16200 5", "5", state::NavKind::ndb},
    {"VOR 113.50", "vor 16100 16200 113.50", "113.50", state::NavKind::vor},
    {"VOR 100.05", "vor 16100 16200 100.05", "100.05", state::NavKind::vor},
    {"ILS 110.30 course 87", "ils 16100 16200 110.30 87", "110.30 87" + k_deg, state::NavKind::ils},
    {"ILS with a course west of north", "ils 16100 16200 109.90 -45", "109.90-45" + k_deg, state::NavKind::ils},
    {"COM 118.10 TOWER", "com 16100 16200 118.10 TOWER", "118.10\r\nTOWER", state::NavKind::com},
};

class NavScan : public ::testing::TestWithParam<NavCase> {};

TEST_P(NavScan, TextKindAndPosition) {
    const NavCase& c = GetParam();
    Reader r;
    r.load(c.line + "\n");
    // An ASSERT, because the entry read next exists only if the count is right.
    ASSERT_EQ(r.t().nav_count, 1);
    EXPECT_EQ(r.nav(1).text, c.text);
    EXPECT_TRUE(r.nav(1).kind == c.kind);
    // A small tolerance, since the position of a radio aid need not survive storage exactly.
    EXPECT_NEAR(r.nav(1).east, 16100, 1e-3);
    EXPECT_NEAR(r.nav(1).north, 16200, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, NavScan, ::testing::ValuesIn(k_nav_cases), frame_test::CaseName());

TEST(NavScanBytes, BcdStopsAtTheFirstDigitAboveNine) {
    // 0x5A reads 5, 0xA5 reads 0: a VOR with low 0x5A and high 0xA5 is 100.05.
    Reader r;
    sc1::Bytes b = written("vor 16100 16200 113.50\n");
    // The word at offset 8 gives the start of the navigation section, and the first record begins
    // there with ">" (0x3E).
    const std::size_t q = word(b, 8);
    ASSERT_EQ(b.at(q), 0x3E);
    // The digits are read from the high one down, up to the first that is no decimal digit. Low
    // byte 0x5A gives 5 and stops at A; high byte 0xA5 stops at once and gives 0. That makes 100 +
    // 0 + 0.05.
    b.at(q + 10) = 0x5A;
    b.at(q + 11) = 0xA5;
    r.load(b);
    ASSERT_EQ(r.t().nav_count, 1);
    EXPECT_EQ(r.nav(1).text, "100.05");
}

TEST(NavScanBytes, ComNamesBreakAfterEvery31CountedCharactersAndCountAfreshPerName) {
    Reader r;
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD";
    // The letters A to Z and the digits 0 to 4. Nine characters, "56789ABCD", are left for the
    // line after the break.
    const std::string thirty_one = forty.substr(0, 31);
    r.load("com 16100 16200 118.10 " + forty + "\ncom 16100 16300 121.50 " + thirty_one +
           "\ncom 16100 16400 122.00 GROUND\n");
    ASSERT_EQ(r.t().nav_count, 3);
    EXPECT_EQ(r.nav(1).text, "118.10\r\n" + thirty_one + " \r\n" + forty.substr(31));
    // A name of exactly 31 characters gets the break too, with nothing after it. It also shows the
    // fresh count: had the nine characters left from the first name been carried over, the break
    // would come after 22.
    EXPECT_EQ(r.nav(2).text, "121.50\r\n" + thirty_one + " \r\n");
    EXPECT_EQ(r.nav(3).text, "122.00\r\nGROUND");
    // COM positions are whole map units.
    EXPECT_EQ(r.nav(2).east, 16100);
    EXPECT_EQ(r.nav(2).north, 16300);
}

TEST(NavScanBytes, ComNameKeepsOnlyCharactersWithAGlyph) {
    Reader r;
    sc1::Bytes b = written("com 16100 16200 118.10 AB CD\n");
    // Counted from the "<", the name "AB CD" lies at q + 1 to q + 5, so q + 2 is the B and q + 4
    // the C. The check on the next line catches a change in the record's layout before the patch
    // hits the wrong byte.
    const std::size_t q = word(b, 8) + 21 + 2;  // the "<"
    ASSERT_EQ(b.at(q), '<');
    b.at(q + 2) = '!';  // "B" becomes a character the font lacks
    b.at(q + 4) = 'c';  // lower case counts by its upper-case glyph
    r.load(b);
    ASSERT_EQ(r.t().nav_count, 1);
    // The "!" is dropped without a space in its place, and the real space stays. The lower-case c
    // is kept as it was written, although its glyph is looked up as upper case.
    EXPECT_EQ(r.nav(1).text, "118.10\r\nA cD");
}

TEST(NavScanBytes, ComNameWithoutClosingMarkRunsToTheEndOfTheFile) {
    Reader r;
    sc1::Bytes b = written("ndb 16050 16050 350\ncom 16100 16200 118.10 TOWER\n");
    while (b.back() != '>') b.pop_back();
    // The loop above has cut the file back to the name's closing mark; dropping that as well
    // leaves "TOWER" as the last bytes. The reader must take the end of the file as the end of the
    // name.
    b.pop_back();  // the file now ends inside the name
    r.load(b);
    ASSERT_EQ(r.t().nav_count, 2);
    EXPECT_EQ(r.nav(2).text, "118.10\r\nTOWER");
}

TEST(NavScanBytes, EmptyNavigationSectionGivesNoEntries) {
    Reader r;
    r.load("runway 16000 16000 100 9 L 90 45 3000\n");
    EXPECT_EQ(r.t().nav_count, 0);
    EXPECT_EQ(r.t().runway_count, 1);
}

// ---- Runway scan ------------------------------------------------------------------------------

struct RunwayCase {
    const char* what;
    std::string line;
    std::string designator;
};
std::ostream& operator<<(std::ostream& os, const RunwayCase& c) { return os << c.what; }

// The second half is the opposite end: 18 is added or taken away to stay within 1 to 36, so 4
// gives 22 and 36 gives 18. Left and right change places, C stays, and "-" prints nothing. The
// number is not padded, and three spaces stand in front.
const RunwayCase k_runway_cases[] = {
    {"4 right", "runway 16100 16200 111 4 R 40 45 3000", "   4R/22L"},
    {"9 left", "runway 16100 16200 111 9 L 90 45 3000", "   9L/27R"},
    {"36 without side", "runway 16100 16200 111 36 - 0 45 3000", "   36/18"},
    {"18 without side", "runway 16100 16200 111 18 - 180 45 3000", "   18/36"},
    {"7 centre", "runway 16100 16200 111 7 C 68 45 3000", "   7C/25C"},
};

class RunwayScan : public ::testing::TestWithParam<RunwayCase> {};

TEST_P(RunwayScan, Designator) {
    Reader r;
    r.load(GetParam().line + "\n");
    ASSERT_EQ(r.t().runway_count, 1);
    EXPECT_EQ(r.runway(1).designator, GetParam().designator);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunwayScan, ::testing::ValuesIn(k_runway_cases),
                         frame_test::CaseName());

TEST(RunwayScanBytes, FieldsAsStored) {
    Reader r;
    r.load("runway 16100.5 16200.25 345 25 L 253 60 3300\n");
    ASSERT_EQ(r.t().runway_count, 1);
    const state::RunwayEntry& w = r.runway(1);
    EXPECT_NEAR(w.east, 16100.5, 1e-3);
    EXPECT_NEAR(w.north, 16200.25, 1e-3);
    EXPECT_EQ(w.altitude, 345);
    EXPECT_EQ(w.width, 60);
    EXPECT_EQ(w.length, 3300);
    // The tolerance is one step of a circle divided into 65536 parts, about 0.0055 degrees. The
    // heading must come back as 253 and not as the same direction written -107, hence the lower
    // bound as well.
    EXPECT_NEAR(w.heading, 253, 360.0 / 65536);
    EXPECT_GE(w.heading, 0);
}

TEST(RunwayScanBytes, ARecordWithAnyOfTheThreeCheckBytesSetIsIgnored) {
    // Offsets 29 to 31 from the start of the record are tried one at a time, so each of the three
    // bytes has to be enough on its own.
    for (int k = 29; k <= 31; ++k) {
        SCOPED_TRACE(k);
        Reader r;
        sc1::Bytes b = written(
            "runway 16100 16200 111 4 R 40 45 3000\nrunway 16300 16200 111 9 L 90 45 3000\n");
        // The word at offset 18 gives the start of the runway section, which is also its first
        // record.
        const std::size_t first = word(b, 18);
        b.at(first + static_cast<std::size_t>(k)) = 1;
        r.load(b);
        ASSERT_EQ(r.t().runway_count, 1);
        // The second runway takes number 1: an ignored record leaves no gap in the table.
        EXPECT_EQ(r.runway(1).designator, "   9L/27R");
    }
}

TEST(RunwayScanBytes, TheTableHoldsAHundredRunways) {
    std::string d;
    // The eastings go up by 10, so each runway can be told from the others, and i % 36 + 1 keeps
    // the runway numbers within 1 to 36.
    for (int i = 0; i < 105; ++i)
        d += "runway " + std::to_string(15000 + 10 * i) + " 16000 100 " +
             std::to_string(i % 36 + 1) + " - 0 45 3000\n";
    Reader r;
    r.load(d);
    EXPECT_EQ(r.t().runway_count, 100);
    // Number 100 is the one made with i = 99: 15000 + 990 = 15990. The first hundred are kept and
    // the last five dropped.
    EXPECT_NEAR(r.runway(100).east, 15990, 1e-3);
}

// ---- Line sections ----------------------------------------------------------------------------

TEST(LineSection, SegmentsInFileOrderWithColoursAndTheClose) {
    Reader r;
    r.load(
        "polygon\ncolour 1\nmove 16000 16000\nto 16010 16000\nto 16010 16010\nclose\nend\n"
        "polygon\ncolour-long 4\nmove 16100 16100\nto 16120 16100\nend\n");
    Recorder rec;
    // The number picks the class of line: 1 polygon, 2 river, 3 road, 4 line. The same number
    // indexes the cache.
    EXPECT_TRUE(scenery::parse_line_section(r.t(), 1, rec));
    ASSERT_EQ(rec.segments.size(), 4u);
    auto near = [](const state::Segment& s, float e1, float n1, float e2, float n2, float c) {
        EXPECT_NEAR(s.east1, e1, 0.01);
        EXPECT_NEAR(s.north1, n1, 0.01);
        EXPECT_NEAR(s.east2, e2, 0.01);
        EXPECT_NEAR(s.north2, n2, 0.01);
        EXPECT_EQ(s.colour, c);
    };
    // The colours are those of the screen, not of the file: colour 1 arrives as 2, and the long
    // form with 4 arrives as 12.
    near(rec.segments[0], 16000, 16000, 16010, 16000, 2);
    near(rec.segments[1], 16010, 16000, 16010, 16010, 2);
    near(rec.segments[2], 16010, 16010, 16000, 16000, 2);  // close: last point back to the start
    near(rec.segments[3], 16100, 16100, 16120, 16100, 12);
    // One block per object; the end-of-object opcode closes it.
    EXPECT_EQ(rec.blocks, "(sss)(s)");
    // The complete reading is the cache.
    ASSERT_EQ(r.t().cache_counts[1], 4);
    EXPECT_EQ(r.t().caches[1][3].east2, rec.segments[3].east2);
}

TEST(LineSection, CloseDrawsNothingInTheLineClass) {
    Reader r;
    r.load("line\ncolour 3\nmove 16000 16000\nto 16010 16000\nto 16010 16010\nclose\nend\n");
    Recorder rec;
    scenery::parse_line_section(r.t(), 4, rec);
    // Two "to" steps give two segments. The same steps in a polygon would give three, because
    // close adds the side back to the start.
    EXPECT_EQ(rec.segments.size(), 2u);
}

TEST(LineSection, LineToRightAfterTheHeaderStartsAtTheOrigin0) {
    Reader r;
    sc1::Bytes b = written("road\ncolour 2\nmove 16000 16000\nto 16010 16000\nend\n");
    // Header (9), origin (14), colour (2), then turn the move into a line to.
    const std::size_t at = static_cast<std::size_t>(word(b, 14)) + 9 + 14 + 2;
    ASSERT_EQ(b.at(at), 0x40);
    // Without a move the pen is still at (0, 0) in map units, not at the origin stored in the
    // record. The first segment therefore runs from there to 16000, and the original "to" gives
    // the second.
    b.at(at) = 0x41;
    r.load(b);
    Recorder rec;
    scenery::parse_line_section(r.t(), 3, rec);
    ASSERT_EQ(rec.segments.size(), 2u);
    EXPECT_EQ(rec.segments[0].east1, 0);
    EXPECT_EQ(rec.segments[0].north1, 0);
    EXPECT_NEAR(rec.segments[0].east2, 16000, 0.01);
}

TEST(LineSection, OpcodesAndRecordLengths) {
    // A hand-made section: unknown records of every length between the moves; 0xC0 is a move.
    sc1::Bytes b = written("river\nmove 16000 16000\nto 16001 16000\nend\n");
    // A section has no length of its own: it ends where the next one starts, so the word at 14
    // closes the section that begins at the word at 12.
    const std::size_t start = word(b, 12), end = word(b, 14);
    sc1::Bytes section(b.begin() + static_cast<std::ptrdiff_t>(start),
                       b.begin() + static_cast<std::ptrdiff_t>(end));
    // section: '>' + 8, 0x24 record (14), 0x40 (5), 0x41 (5), 0x79
    ASSERT_EQ(section.at(23), 0x40);
    const sc1::Bytes move(section.begin() + 23, section.begin() + 28);
    const sc1::Bytes line_to(section.begin() + 28, section.begin() + 33);
    // The 23 bytes are the 9-byte header and the 14-byte origin record. They are kept as written,
    // so the new records still belong to a valid object.
    sc1::Bytes body(section.begin(), section.begin() + 23);
    auto add = [&](std::initializer_list<int> bytes) {
        for (int x : bytes) body.push_back(static_cast<std::uint8_t>(x));
    };
    // Records whose inner bytes would be opcodes if they were not skipped whole.
    add({0x23, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41});
    add({0x2A, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41});
    add({0x2B, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41});
    add({0x0B, 0x41, 0x41});
    add({0x50, 0x41});
    add({0x12, 0x04});  // colour 4 -> screen 12
    body.insert(body.end(), move.begin(), move.end());
    body.back() = 0;  // keep the move's own bytes harmless
    // The move is five bytes long, so its opcode lies five from the end. Putting 0xC0 there tests
    // that this value is handled like 0x40.
    body.at(body.size() - 5) = 0xC0;
    add({0x77});  // unknown, one byte
    body.insert(body.end(), line_to.begin(), line_to.end());
    add({0x79});
    sc1::Bytes f(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(start));
    f.insert(f.end(), body.begin(), body.end());
    // All later sections start at the end of the file and so are empty, and the first of these
    // words also ends the river section. This has to come after the body is appended, because it
    // uses the final size.
    for (int w = 14; w <= 24; w += 2)
        put16(f, static_cast<std::size_t>(w), static_cast<int>(f.size()));
    put16(f, 12, static_cast<int>(start));
    put16(f, 0, static_cast<int>(f.size()));
    Reader r;
    r.load(f);
    Recorder rec;
    scenery::parse_line_section(r.t(), 2, rec);
    ASSERT_EQ(rec.segments.size(), 1u);
    EXPECT_EQ(rec.segments[0].colour, 12);
    EXPECT_NEAR(rec.segments[0].east2, 16001, 0.01);
    // A pen left at its start would give 0 here, as in the test with the missing move, so any
    // other value proves that the move was carried out.
    EXPECT_NE(rec.segments[0].east1, 0);  // from the 0xC0 move, not from (0, 0)
}

TEST(LineSection, AKeyEmptiesTheCacheAndEndsTheReading) {
    Reader r;
    r.load("polygon\nmove 16000 16000\nto 16010 16000\nto 16010 16010\nto 16000 16010\nend\n");
    Recorder rec;
    rec.key_at = 4;  // polls follow the origin, the move and each line to
    // The polls fall after the origin (1), the move (2), the first line to (3) and the second (4).
    // The key therefore stops the reading when two segments have been handed over, and the third
    // line is not reached.
    EXPECT_FALSE(scenery::parse_line_section(r.t(), 1, rec));
    // Part of a section must not stay in the cache, where it could pass for the complete reading.
    // The sink keeps the segments it already has.
    EXPECT_EQ(r.t().cache_counts[1], 0);
    EXPECT_TRUE(r.t().caches[1].empty());
    EXPECT_EQ(rec.segments.size(), 2u);
    EXPECT_EQ(rec.blocks.back(), ')');  // the open block is closed
}

// ---- Mountains --------------------------------------------------------------------------------

const std::string k_mountain =
    "mountain\npoint 1 16000 16000 500\npoint 2 16010 16000 700\npoint 3 16005 16010 900\n"
    "colour 4\ntriangle 1 2 3\nend\n";

TEST(Mountains, TriangleGivesThreeSegmentsInOneBlock) {
    Reader r;
    r.load(k_mountain);
    Recorder rec;
    // Mountains have their own reader and use cache 5, after the four classes of lines.
    EXPECT_TRUE(scenery::parse_mountains(r.t(), rec));
    ASSERT_EQ(rec.segments.size(), 3u);
    EXPECT_EQ(rec.blocks, "(sss)");
    // The sides run 1-2, 2-3 and 3-1, each starting at the corner where the last one ended. The
    // end of the third is at 16000 again, the first corner.
    EXPECT_NEAR(rec.segments[0].east1, 16000, 0.01);
    EXPECT_NEAR(rec.segments[0].east2, 16010, 0.01);
    EXPECT_NEAR(rec.segments[1].north2, 16010, 0.01);
    EXPECT_NEAR(rec.segments[2].east2, 16000, 0.01);
    EXPECT_EQ(rec.segments[0].colour, 12);
    EXPECT_EQ(r.t().cache_counts[5], 3);
}

TEST(Mountains, ATriangleWithAMissingPointYieldsNothing) {
    Reader r;
    sc1::Bytes b = written(k_mountain);
    // The corners are the last three bytes before the "Q"; corner 3 becomes 4.
    std::size_t q = b.size() - 1;
    while (b.at(q) != 'Q') --q;
    // The search runs backwards from the end of the file, so it finds the last "Q". The check
    // makes sure that the byte before it really is corner 3.
    ASSERT_EQ(b.at(q - 1), 3);
    b.at(q - 1) = 4;
    r.load(b);
    Recorder rec;
    EXPECT_TRUE(scenery::parse_mountains(r.t(), rec));
    EXPECT_TRUE(rec.segments.empty());
    // The block is opened and closed all the same, and the reading still counts as complete: a
    // corner with no point costs its triangle, not the rest of the section.
    EXPECT_EQ(rec.blocks, "()");
}

TEST(Mountains, AKeyEmptiesTheMountainCache) {
    Reader r;
    r.load(k_mountain + k_mountain);
    // The first run, without a key, counts the polls of a full reading. The second run places its
    // key relative to that number, so the test doesn't depend on how often a mountain polls.
    Recorder whole;
    scenery::parse_mountains(r.t(), whole);
    ASSERT_EQ(r.t().cache_counts[5], 6);
    scenery::empty_cache(r.t(), 5);
    Recorder rec;
    rec.key_at = static_cast<int>(whole.polls) - 2;  // within the second mountain's triangles
    EXPECT_FALSE(scenery::parse_mountains(r.t(), rec));
    EXPECT_EQ(r.t().cache_counts[5], 0);
    // All six segments had reached the sink when the key took effect, and both blocks are closed.
    // The cache is emptied nevertheless, since the reading did not come to its end.
    EXPECT_EQ(rec.blocks, "(sss)(sss)");
}

// ---- Towers and fuel --------------------------------------------------------------------------

TEST(TowersAndFuel, PointsByKindInFileOrder) {
    Reader r;
    r.load("tower 16100 16200\nfuel 16300 16400\ntower 16500 16600\n");
    Recorder rec;
    // Towers and fuel share one section and one scan, and the kind passed to the sink sorts them
    // into two lists. Within each list the order of the file is kept, so towers[1] is the one at
    // 16500.
    scenery::scan_towers_and_fuel(r.t(), rec);
    ASSERT_EQ(rec.towers.size(), 2u);
    ASSERT_EQ(rec.fuel.size(), 1u);
    EXPECT_NEAR(rec.towers[1].first, 16500, 1e-3);
    EXPECT_NEAR(rec.fuel[0].second, 16400, 1e-3);
}

TEST(TowersAndFuel, AZeroLengthRecordDoesNotHoldTheScan) {
    Reader r;
    sc1::Bytes b = written("tower 16100 16200\nfuel 16300 16400\n");
    // The word at offset 24 gives the start of the section with towers and fuel.
    const std::size_t first = word(b, 24);
    b.at(first - 1) = 0x19;  // the byte before the record, where length 0 points
    // The length is a word directly after the record's first byte. Stepping on by a length of 0
    // would bring the scan back to the same record for ever; one tower and one fuel point show
    // that it goes on and counts nothing twice.
    put16(b, first + 1, 0);
    r.load(b);
    Recorder rec;
    scenery::scan_towers_and_fuel(r.t(), rec);
    EXPECT_EQ(rec.towers.size(), 1u);  // counted, skipped by one byte, then the next is found
    EXPECT_EQ(rec.fuel.size(), 1u);
}

// ---- Against the writer's scan model and the demo ---------------------------------------------

sc1::Bytes file_bytes(const fs::path& p) {
    // The stream iterators take each byte as it is, white space included. A file that can't be
    // opened gives no bytes, which then shows as wrong counts in the comparison with the
    // description.
    std::ifstream in(p, std::ios::binary);
    return sc1::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AgainstTheWriter, EveryDemoSceneryReadsWhatItsDescriptionHolds) {
    const fs::path demo = fs::path(TOPOVU_SOURCE_DIR) / "data" / "demo";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(demo / "src")) {
        // stem() takes off just the last extension, so a description is named after its scenery
        // file with one more extension behind it, and the stem is the name to open in the folder
        // above.
        const std::string name = entry.path().stem().string();
        // The length is tested first because size() - 4 would wrap on a shorter name and substr
        // would throw.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".SC1") continue;
        SCOPED_TRACE(name);
        const sc1::Scenery s = sc1::parse_scenery(sc1::read_text(entry.path().string()));
        if (s.zero_length) continue;
        ++files;
        const sc1::Bytes b = file_bytes(demo / name);
        Reader r;
        r.load(b);
        // The counts are checked twice: against the writer's own model of the scan over the same
        // bytes, and against the objects in the description. The second would also reveal chance
        // matches inside other data.
        EXPECT_EQ(r.t().nav_count, static_cast<int>(sc1::scan_matches(b, sc1::Scan::nav).size()));
        EXPECT_EQ(r.t().nav_count, static_cast<int>(s.nav_aids.size() + s.coms.size()));
        EXPECT_EQ(r.t().runway_count,
                  static_cast<int>(sc1::scan_matches(b, sc1::Scan::runway).size()));
        EXPECT_EQ(r.t().runway_count, static_cast<int>(s.runways.size()));

        // Indexed by class, with 1 to 4 compared below. Each line to counts as one segment, and so
        // does each close, except in the line class, where it draws nothing.
        std::size_t expected_lines[5] = {};
        for (const sc1::LineObject& o : s.lines)
            for (const sc1::LineStep& st : o.steps)
                if (st.op == sc1::LineStep::Op::line_to ||
                    (st.op == sc1::LineStep::Op::close && o.line_class != sc1::LineClass::line))
                    ++expected_lines[static_cast<int>(o.line_class)];
        for (int k = 1; k <= 4; ++k) {
            // A new Recorder for each class, because its lists would otherwise add up over the
            // classes.
            Recorder rec;
            EXPECT_TRUE(scenery::parse_line_section(r.t(), k, rec));
            EXPECT_EQ(rec.segments.size(), expected_lines[k]) << "class " << k;
        }
        std::size_t triangles = 0;
        for (const sc1::Mountain& m : s.mountains) triangles += m.triangles.size();
        Recorder mountains;
        scenery::parse_mountains(r.t(), mountains);
        EXPECT_EQ(mountains.segments.size(), 3 * triangles);

        Recorder points;
        scenery::scan_towers_and_fuel(r.t(), points);
        EXPECT_EQ(points.towers.size() + points.fuel.size(), s.points.size());
        EXPECT_EQ(points.towers.size() + points.fuel.size(),
                  sc1::scan_matches(b, sc1::Scan::tower).size());
    }
    // Keeps the test from passing on an empty or half-filled demo folder, where the loop would
    // compare little or nothing.
    EXPECT_GE(files, 25);
}

// ---- Bad input --------------------------------------------------------------------------------

// Every reader over the file; nothing must read outside it (the sanitizer build watches).
void read_everything(Reader& r, const sc1::Bytes& b) {
    r.load(b);
    // With key_at at 0 no key arrives, so each reader runs to the end of its section.
    Recorder rec;
    for (int k = 1; k <= 4; ++k) scenery::parse_line_section(r.t(), k, rec);
    scenery::parse_mountains(r.t(), rec);
    scenery::scan_towers_and_fuel(r.t(), rec);
}

TEST(BadInput, EveryTruncationOfARichFileReadsWithinTheFile) {
    const sc1::Bytes full = written(
        "ndb 16100 16200 350\nvor 16100 16200 113.50\nils 16100 16200 110.30 87\n"
        "com 16100 16200 118.10 TOWER\nrunway 16100 16200 111 4 R 40 45 3000\n"
        "polygon\ncolour 1\nmove 16000 16000\nto 16010 16000\nclose\nend\n" +
        k_mountain + "tower 16100 16200\nfuel 16300 16400\n");
    // One Reader for all lengths, so each load also has to clear what the one before left behind.
    Reader r;
    // The length n runs from the empty file up to and including the whole one. The cuts fall
    // within the header words, within records and within the COM name.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const sc1::Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        read_everything(r, cut);
        if (n < full.size()) {
            EXPECT_LE(r.t().nav_count, 4);
        }
    }
    // These hold for the last pass, where nothing was cut off: ndb, vor, ils and com make four
    // entries.
    EXPECT_EQ(r.t().nav_count, 4);
    EXPECT_EQ(r.t().runway_count, 1);
}

TEST(BadInput, SectionWordsBeyondTheEndAndShortFiles) {
    Reader r;
    read_everything(r, {});
    EXPECT_EQ(r.t().nav_count, 0);
    // Three bytes are too few for the table of section words, and each of them looks like the
    // start of a record.
    read_everything(r, {0x3E, 0x3E, 0x3E});
    EXPECT_EQ(r.t().nav_count, 0);
    sc1::Bytes b = written("ndb 16100 16200 350\n");
    // All words from 0 to 24 become 65535, far beyond the end of this small file. The record
    // itself is untouched, so it would be found if the scan ignored the section start.
    for (int w = 0; w <= 24; w += 2) put16(b, static_cast<std::size_t>(w), 0xFFFF);
    read_everything(r, b);
    EXPECT_EQ(r.t().nav_count, 0);  // the sections start beyond the end of the file
}

// ---- Loading from the drive -------------------------------------------------------------------

TEST(LoadObjects, ReadsTheCurrentSceneryOnceAndEmptiesTheCaches) {
    Reader r;
    state::Program& p = r.rig.prog();
    const sc1::Bytes b = written("ndb 16100 16200 350\nrunway 16100 16200 111 4 R 40 45 3000\n");
    r.rig.put("FIELD.SC1", std::string(b.begin(), b.end()));
    // A leftover segment in the road cache, with its count set to match. It belongs to no loaded
    // file, so it has to be gone after loading.
    p.objects.caches[3].push_back({1, 2, 3, 4, 5});
    p.objects.cache_counts[3] = 1;
    p.driver.current_scenery = "FIELD.SC1";
    scenery::load_objects(p);
    EXPECT_EQ(p.objects.nav_count, 1);
    EXPECT_EQ(p.objects.runway_count, 1);
    EXPECT_EQ(p.objects.cache_counts[3], 0);
    // The bytes of the file stay in the tables because the line, mountain and tower readers work
    // on them later.
    EXPECT_EQ(p.objects.file, b);
    // No current scenery: empty tables, nothing read.
    p.driver.current_scenery = ".SC1";
    scenery::load_objects(p);
    EXPECT_EQ(p.objects.nav_count, 0);
    EXPECT_TRUE(p.objects.file.empty());
}

TEST(LoadObjects, TheRamDriveCopyIsReadWhenSet) {
    Reader r;
    state::Program& p = r.rig.prog();
    fs::create_directories(r.rig.dir / "RAM");
    const sc1::Bytes b = written("ndb 16100 16200 350\nndb 16100 16300 351\n");
    r.rig.put("RAM/topovu.sc1", std::string(b.begin(), b.end()));
    p.settings.ram_drive = "C:\\RAM\\";
    // The current scenery names a file that isn't there, so the two entries can only come from the
    // copy in the RAM directory. Reading the named file would throw, as the next test shows.
    p.driver.current_scenery = "ABSENT.SC1";
    scenery::load_objects(p);
    EXPECT_EQ(p.objects.nav_count, 2);
}

TEST(LoadObjects, AMissingFileIsAFileError) {
    Reader r;
    r.rig.prog().driver.current_scenery = "ABSENT.SC1";
    // A named scenery that can't be found is reported to the caller, unlike the bare ".SC1" above,
    // which quietly gives empty tables.
    EXPECT_THROW(scenery::load_objects(r.rig.prog()), platform::RuntimeError);
}

}  // namespace
