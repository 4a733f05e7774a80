// The scenery library: indexing with the program's own readers, what a second index reads,
// every object found back by each kind of query, overlaps, checks, exports, and bad input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "check.h"
#include "find.h"
#include "geo_export.h"
#include "html_page.h"
#include "indexer.h"
#include "library_db.h"
#include "nav_dat.h"
#include "overlaps.h"
#include "plane.h"
#include "sc1.h"
#include "scenery_file.h"
#include "stored.h"
#include "test_support.h"
#include "text_out.h"
#include "write_whole.h"

namespace {

namespace fs = std::filesystem;
using namespace library;

// Converts degrees to the map's own plane, where one unit is 0.256 km (the overlap test counts 50
// units as 12.8 km). The fractions of a unit matter: a position rounded to whole units could be
// off by more than 100 m and would fail the one-metre round trip.
const sc1::MapPoint at(double lat, double lon) {
    const world::MapPosition m = world::to_map({lat, lon});
    return {m.east, m.north};
}

// Goes through the program's own writer, so the files have real section tables and can then be
// damaged at known offsets. The string is built from an iterator range because the bytes contain
// zeros, at which a C string would end. Tests name directories they never create, so they rely on
// write_bytes making missing parents.
void write_scenery(const fs::path& file, const sc1::Scenery& s) {
    const sc1::Bytes b = sc1::write_sc1(s);
    test::write_bytes(file, std::string(b.begin(), b.end()));
}

// A scenery near Hamburg with one object of every kind, placed by latitude and longitude.
sc1::Scenery hamburg_like() {
    // Many tests count on this content: five objects (three navigation aids, one COM, one runway),
    // and six hits for a search that matches everything, since the scenery itself is a hit too.
    // Adding or removing an object changes the 5, the 2 * 5 and the 6 expected further down.
    sc1::Scenery s;
    s.centre = at(53.63, 9.99);
    s.radius = 100;
    // The tests that patch raw bytes write over this text from offset 42 on, so its first letter
    // and its length of at least 13 characters matter to them.
    s.description = "Test field north";
    s.nav_aids = {{sc1::NavKind::ndb, at(53.70, 9.90), 375, 0},
                  {sc1::NavKind::vor, at(53.62, 10.01), 113.10, 0},
                  {sc1::NavKind::ils, at(53.64, 9.97), 110.50, 233}};
    s.coms = {{at(53.63, 9.99), 121.27, "ELBE TOWER"}};
    // The 5 and the 2 come back as the text "5R/23L": the opposite end is 5 + 18 = 23, and right
    // becomes left when seen from there.
    s.runways = {{at(53.631, 9.985), 16, 5, 2, 53.0, 46, 3250}};
    return s;
}

// A fresh library in its own temporary directory. The order of the members matters: db_path is
// built from tmp, and since members are destroyed in reverse order, the database is closed before
// tmp goes away.
struct Library {
    test::TempDir tmp;
    std::string db_path = (tmp.path() / "library.db").string();
    std::unique_ptr<Db> db;
    SceneryReader reader;
    Library() {
        std::string note;
        OpenOptions o;
        o.for_writing = true;
        db = open_library(db_path, o, note);
    }
    IndexReport index(const fs::path& dir) { return index_directory(*db, dir.string(), reader); }
    // The qualified name is needed: inside the struct, a plain find would name this member and not
    // the library's function.
    std::vector<Hit> find(FindQuery q) { return library::find(*db, q); }
};

// Reads raw bytes with no translation, since callers compare and patch them by offset. A file that
// cannot be opened gives an empty string and no error, so a wrong path shows up only in the
// expectations that follow.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Library, PositionsRoundTripThroughTheIndexWithinAMetre) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "HAMBURG.SC1", hamburg_like());
    lib.index(dir);
    const struct {
        Kind kind;
        double lat, lon;
    } k_cases[] = {{Kind::ndb, 53.70, 9.90},
                   {Kind::vor, 53.62, 10.01},
                   {Kind::ils, 53.64, 9.97},
                   {Kind::runway, 53.631, 9.985},
                   {Kind::scenery, 53.63, 9.99}};
    for (const auto& c : k_cases) {
        // With one object of each kind in the scenery, the kind alone picks out a single hit, and
        // the size is asserted before hits[0] is used. The limit of 0.001 km is one metre, far
        // below one map unit.
        FindQuery q;
        q.kind = c.kind;
        const auto hits = lib.find(q);
        ASSERT_EQ(hits.size(), 1u) << kind_name(c.kind);
        EXPECT_LT(world::distance_km({c.lat, c.lon}, {hits[0].lat, hits[0].lon}), 0.001)
            << kind_name(c.kind);
    }
}

TEST(Library, ObjectsKeepTheProgramsTextsAndProperties) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "hamburg.sc1", hamburg_like());
    lib.index(dir);
    std::map<std::string, Hit> by_kind;
    // An empty query returns everything. Keying by kind works only because the scenery has one
    // object of each kind; a second would overwrite the first. A kind that was not found gives a
    // default Hit on lookup, so the expectation fails instead of the test crashing.
    for (const Hit& h : lib.find({})) by_kind[kind_name(h.object.kind)] = h;
    EXPECT_EQ(by_kind["ndb"].object.text, "375");
    EXPECT_DOUBLE_EQ(by_kind["ndb"].object.freq, 375);
    EXPECT_EQ(by_kind["vor"].object.text, "113.10");
    EXPECT_EQ(by_kind["ils"].object.text, "110.50 233\u00b0");
    EXPECT_EQ(by_kind["ils"].object.course, 233);
    EXPECT_EQ(by_kind["com"].object.text, "121.27 ELBE TOWER");
    EXPECT_EQ(by_kind["com"].object.name, "ELBE TOWER");
    EXPECT_EQ(by_kind["runway"].object.text, "5R/23L");
    EXPECT_NEAR(by_kind["runway"].object.heading, 53.0, 0.01);
    EXPECT_EQ(by_kind["runway"].object.length_m, 3250);
    // The scenery's text is the file name in upper case without its extension, two spaces, then
    // the description. The file was written as hamburg.sc1, so the upper case comes from the
    // library, while the path keeps the lower case.
    EXPECT_EQ(by_kind["scenery"].object.text, "HAMBURG  Test field north");
    // The host's own spelling of the file name is what the path shows.
    EXPECT_EQ(fs::path(by_kind["vor"].path).filename(), "hamburg.sc1");
}

TEST(Library, EveryDemoObjectIsFoundBackByEachKindOfQuery) {
    Library lib;
    std::size_t objects = 0;
    // The invented demo and its real airports, in one library.
    const fs::path demo = fs::path(TOPOVU_SOURCE_DIR) / "data" / "demo";
    for (const fs::path& dir : {demo, demo / "real"}) {
        // A missing directory is skipped without failing, which is why the count at the end must
        // exceed 100: without it, the test would pass having looked at nothing.
        if (!fs::is_directory(dir)) continue;
        lib.index(dir);
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            std::string ext = e.path().extension().string();
            if (ext != ".SC1") continue;
            const std::string bytes = slurp(e.path());
            // The expected objects come from reading each file directly with the same reader,
            // bypassing the database. What is compared is therefore the way through storage and
            // queries, not the decoding of the file.
            const SceneryFile f =
                lib.reader.read(e.path().filename().string(),
                                std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            for (const Object& o : f.objects) {
                ++objects;
                const world::GeoPosition g = world::to_geo({o.east, o.north});
                // Asks only that the object is among the hits, since other sceneries may hold the
                // same frequency or text. Path, kind and text must all agree. The path is made
                // canonical first because the library stores canonical paths, and the source
                // directory may be reached through a link.
                auto holds = [&](const std::vector<Hit>& hits) {
                    return std::any_of(hits.begin(), hits.end(), [&](const Hit& h) {
                        return fs::path(h.path) == fs::canonical(e.path()) &&
                               h.object.kind == o.kind && h.object.text == o.text;
                    });
                };
                // Runways are looked up by kind alone, as they have no frequency to search for.
                FindQuery by_freq;
                by_freq.kind = o.kind;
                if (o.kind != Kind::runway) by_freq.freq = o.freq;
                EXPECT_TRUE(holds(lib.find(by_freq))) << e.path() << " " << o.text;
                FindQuery by_text;
                // COM stations and runways are searched by name, the other kinds by their whole
                // text, because a pattern has to match a complete field: a COM's text also carries
                // its frequency, as in "121.27 ELBE TOWER".
                by_text.pattern = o.kind == Kind::com || o.kind == Kind::runway ? o.name : o.text;
                EXPECT_TRUE(holds(lib.find(by_text))) << e.path() << " " << o.text;
                FindQuery near;
                near.near = g;
                // Ten metres leaves room for rounding in the conversion to degrees and back, yet
                // still demands the object's own position.
                near.within_km = 0.01;
                EXPECT_TRUE(holds(lib.find(near))) << e.path() << " " << o.text;
            }
        }
    }
    EXPECT_GT(objects, 100u);
}

TEST(Library, FindsByPatternWithWildcardsBlindToCase) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "HAMBURG.SC1", hamburg_like());
    lib.index(dir);
    // A pattern must cover the whole field, so "elbe" finds nothing while "ELBE*" does. It is
    // tried on names, texts, file names and descriptions: "113.1?" meets the VOR's 113.10,
    // "*field*" the description. The characters _ and % are SQL wildcards but plain characters
    // here, so "_*" and "%" find nothing.
    const struct {
        const char* pattern;
        std::size_t hits;
    } k_cases[] = {{"elbe tower", 1}, {"ELBE*", 1},  {"*tower", 1}, {"elbe", 0},
                   {"5?/23?", 1},     {"113.1?", 1}, {"ham*", 1},   {"HAMBURG.SC1", 1},
                   {"*field*", 1},    {"_*", 0},     {"%", 0},      {"*", 6}};
    for (const auto& c : k_cases) {
        FindQuery q;
        q.pattern = c.pattern;
        EXPECT_EQ(lib.find(q).size(), c.hits) << c.pattern;
    }
}

TEST(Library, NearOrdersByDistanceAndKeepsWithin) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "HAMBURG.SC1", hamburg_like());
    lib.index(dir);
    FindQuery q;
    // This is the VOR's own position, so the VOR has distance 0 and must come first. The COM at
    // about 1.7 km and the runway at about 2.1 km are also inside the 3 km, which gives the
    // minimum of three hits; the ILS at about 3.5 km is outside.
    q.near = world::GeoPosition{53.62, 10.01};
    q.within_km = 3;
    const auto hits = lib.find(q);
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits[0].object.kind, Kind::vor);
    for (std::size_t i = 1; i < hits.size(); ++i) {
        EXPECT_LE(hits[i - 1].distance_km, hits[i].distance_km);
        EXPECT_LE(hits[i].distance_km, 3);
    }
    // The NDB lies about 10 km away.
    for (const Hit& h : hits) EXPECT_NE(h.object.kind, Kind::ndb);
}

TEST(Library, SecondIndexOfAnUnchangedDirectoryReadsNoFile) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "HAMBURG.SC1", hamburg_like());
    sc1::Scenery other = hamburg_like();
    other.description = "Second field";
    write_scenery(dir / "OTHER.SC1", other);
    EXPECT_EQ(lib.index(dir).read, 2);

    // Other bytes under the same size and time: a re-index that read the file would see them.
    const fs::path f = dir / "HAMBURG.SC1";
    // The times are taken before the rewrite and put back afterwards with utimensat, which keeps
    // the nanoseconds. Replacing one byte keeps the size. With size and time both equal, the index
    // has no sign of a change and must leave the file unread.
    struct stat before {};
    ASSERT_EQ(::stat(f.c_str(), &before), 0);
    std::string bytes = slurp(f);
    bytes[42] = 'X';
    test::write_bytes(f, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
    const IndexReport again = lib.index(dir);
    EXPECT_EQ(again.read, 0);
    EXPECT_EQ(again.unchanged, 2);
    FindQuery q;
    // Byte 42 is the first letter of the description, so "Test field north" has become "Xest field
    // north" on disk. Finding nothing proves that the library still holds the old text; the same
    // query finds one hit once the time has changed.
    q.pattern = "Xest*";
    EXPECT_TRUE(lib.find(q).empty());

    // A changed time reads it again; a removed file is dropped; a new one is read.
    const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), later, 0), 0);
    fs::remove(dir / "OTHER.SC1");
    write_scenery(dir / "THIRD.SC1", other);
    const IndexReport changed = lib.index(dir);
    // The two files read are HAMBURG.SC1, with its time five seconds on, and the new THIRD.SC1.
    // OTHER.SC1 is the one dropped.
    EXPECT_EQ(changed.read, 2);
    EXPECT_EQ(changed.unchanged, 0);
    EXPECT_EQ(changed.dropped, 1);
    EXPECT_EQ(lib.find(q).size(), 1u);
    FindQuery sceneries;
    sceneries.kind = Kind::scenery;
    EXPECT_EQ(lib.find(sceneries).size(), 2u);
    // Nothing of the dropped file is left behind.
    EXPECT_EQ(lib.db->single_integer("SELECT count(*) FROM object"), 2 * 5);
}

TEST(Library, DamagedFilesAreRecordedWithWhatIsWrong) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "GOOD.SC1", hamburg_like());
    std::string good = slurp(dir / "GOOD.SC1");
    // The cut at 40 bytes falls inside the 72-byte header, after the radius but before the
    // description at 42. The file therefore still counts as listed, though it is damaged.
    test::write_bytes(dir / "SHORT.SC1", good.substr(0, 40));
    test::write_bytes(dir / "EMPTY.SC1", "");
    // The runway section's end word pointing past the end of the file.
    std::string past = good;
    // The section ends are little-endian 16-bit words: ff 7f reads as 0x7fff = 32767, the number
    // the finding has to name.
    past[20] = '\xff';
    past[21] = '\x7f';
    test::write_bytes(dir / "PAST.SC1", past);
    std::string reversed = good;
    // The word at 10 is the end of the navigation aids and COM section. With it at 0, the section
    // ends before its start at 72, right after the header.
    reversed[10] = reversed[11] = 0;
    test::write_bytes(dir / "REVERSED.SC1", reversed);
    sc1::Scenery flat = hamburg_like();
    flat.radius = 0;
    write_scenery(dir / "FLAT.SC1", flat);
    // A centre far off the globe: found by a search, left out of the maps.
    std::string far = good;
    // The eight bytes from 26 on are the centre, two 32-bit numbers. The replacement is a C
    // string, which works only because none of its bytes is zero.
    far.replace(26, 8, "\xff\xff\xff\x7f\xff\xff\xff\x7f");
    test::write_bytes(dir / "FAR.SC1", far);
    const IndexReport r = lib.index(dir);
    // The four are SHORT, EMPTY, PAST and REVERSED. FLAT and FAR have intact sections and do not
    // count as damaged, although FLAT still gets a finding for its radius.
    EXPECT_EQ(r.damaged, 4);
    // The catalogue's own count: neither the empty nor the radius-0 file; the others whatever
    // their sections hold, the short one too (its 40 bytes hold the radius), and the far one.
    EXPECT_EQ(r.listed, 5);

    std::map<std::string, std::string> found;
    // A finding points into the sceneries it was made from: they must outlive the loop.
    const auto sceneries = load_all(*lib.db);
    // One file may have several findings, so their texts are joined and searched for a part.
    // GOOD.SC1 is looked up with count, because the [] operator would itself add an entry.
    for (const Finding& f : check(sceneries, nullptr)) found[f.scenery->file] += f.what;
    EXPECT_EQ(found.count("GOOD.SC1"), 0u);
    EXPECT_NE(found["SHORT.SC1"].find("shorter than its header: 40 of 72 bytes"),
              std::string::npos);
    EXPECT_NE(found["EMPTY.SC1"].find("empty file"), std::string::npos);
    EXPECT_NE(found["PAST.SC1"].find("runways section ends at 32767, beyond the end"),
              std::string::npos);
    EXPECT_NE(found["REVERSED.SC1"].find(
                  "navigation aids and COM section starts at 72, after its end at 0"),
              std::string::npos)
        << found["REVERSED.SC1"];
    EXPECT_NE(found["FLAT.SC1"].find("radius 0"), std::string::npos);
    FindQuery every;
    every.kind = Kind::scenery;
    // All seven files are found, the empty one included: a damaged file keeps its row, so that a
    // user can see it and what is wrong with it.
    EXPECT_EQ(lib.find(every).size(), 7u);
    // Its circle, that is; its objects stand where their records put them.
    const std::string geojson = geojson_document(sceneries), kml = kml_document(sceneries);
    EXPECT_EQ(
        geojson.find("\"kind\":\"scenery\",\"file\":" + json_string((dir / "FAR.SC1").string())),
        std::string::npos);
    EXPECT_NE(
        geojson.find("\"kind\":\"scenery\",\"file\":" + json_string((dir / "GOOD.SC1").string())),
        std::string::npos);
    EXPECT_EQ(kml.find("<name>FAR "), std::string::npos);
    EXPECT_NE(kml.find("<name>GOOD "), std::string::npos);
}

TEST(Library, SceneriesPastTheCataloguesThousandthAreIndexedAndReported) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    sc1::Scenery s;
    s.radius = 10;
    // Radius 0 and empty files take no place in the catalogue: they do not count to 1000.
    sc1::Scenery flat = s;
    flat.radius = 0;
    write_scenery(dir / "A0000000.SC1", flat);
    test::write_bytes(dir / "A0000001.SC1", "");
    // The names are padded with zeros so that their order is also their number: S0000000 to
    // S0000999 fill the 1000 places and S0001000 is the one left over. The two A files sort before
    // them, so if they took places, S0000998 and S0000999 would be reported as well.
    for (int i = 0; i < 1001; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "S%07d.SC1", i);
        write_scenery(dir / name, s);
    }
    const IndexReport r = lib.index(dir);
    EXPECT_EQ(r.files, 1003);
    EXPECT_EQ(r.listed, 1000);
    const auto all = load_all(*lib.db);
    std::vector<std::string> past;
    for (const Finding& f : check(all, nullptr))
        if (f.what.find("past the 1000th") != std::string::npos) past.push_back(f.scenery->file);
    EXPECT_EQ(past, std::vector<std::string>{"S0001000.SC1"});
}

TEST(Library, CheckFindsBeaconsWithNoRealStationNearby) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "HAMBURG.SC1", hamburg_like());
    lib.index(dir);
    // A nav.dat with the VOR 2 km off (a match), the NDB's frequency 30 km off, nothing on the
    // ILS's frequency, and a VOR on the NDB's spot but of the wrong kind.
    const std::string nav =
        "I\n810 Version - test\n"
        "2  53.9700000  9.9000000    0   375  50    0.0 ABC  ALPHA NDB\n"
        "3  53.6380000 10.0100000    0 11310 130    1.0 HAM  HAMBURG VOR-DME\n"
        "3  53.7000000  9.9000000    0 11320 130    1.0 XYZ  WRONG VOR\n"
        "99\n";
    // The reference gives a VOR's frequency in hundredths of a MHz, so 11310 has to match the
    // scenery's 113.10, while an NDB's 375 is in kHz as it stands.
    const world::NavData ref = world::parse_nav_dat(nav);
    std::vector<std::string> what;
    const auto all = load_all(*lib.db);
    for (const Finding& f : check(all, &ref)) what.push_back(f.what);
    // Two findings, the NDB and the ILS: the VOR has its match at 2 km, and the COM and the runway
    // are not compared with beacons. The NDB shows that both frequency and kind must agree, since
    // the VOR standing on its very spot does not help it.
    ASSERT_EQ(what.size(), 2u);
    EXPECT_NE(what[0].find("NDB 375 kHz"), std::string::npos) << what[0];
    EXPECT_NE(what[0].find("the nearest is ABC (ALPHA NDB) at 30.1 km"), std::string::npos)
        << what[0];
    EXPECT_NE(what[1].find("ILS 110.50 MHz"), std::string::npos) << what[1];
    EXPECT_NE(what[1].find("none on that frequency"), std::string::npos) << what[1];
}

TEST(Library, OverlapsHaveTheirDepthOnThePlane) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    sc1::Scenery a;
    a.centre = {16384, 16384};
    a.radius = 100;
    sc1::Scenery b = a;
    b.centre = {16534, 16384};  // 150 units on: 50 units (12.8 km) deep
    sc1::Scenery c = a;
    c.centre = {16584, 16384};  // touches a, 150 deep into b... 100 + 100 - 50
    sc1::Scenery far = a;
    far.centre = {20000, 16384};
    // Has the same centre as A, so a depth taken only from radii and distance would be 100 + 0 - 0
    // = 100. It must not appear, as a circle of radius 0 covers nothing.
    sc1::Scenery flat = a;
    flat.radius = 0;
    write_scenery(dir / "A.SC1", a);
    write_scenery(dir / "B.SC1", b);
    write_scenery(dir / "C.SC1", c);
    write_scenery(dir / "FAR.SC1", far);
    write_scenery(dir / "FLAT.SC1", flat);
    lib.index(dir);
    const auto all = load_all(*lib.db);
    const auto o = overlaps(all);
    // Depth is the sum of the radii less the distance between centres: B and C give 200 - 50 =
    // 150, A and B give 200 - 150 = 50. A and C are exactly 200 apart, so their depth is 0 and the
    // pair is left out. The deepest pair comes first.
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].a->file, "B.SC1");
    EXPECT_EQ(o[0].b->file, "C.SC1");
    EXPECT_NEAR(o[0].depth_km, 150 * 0.256, 1e-6);
    EXPECT_EQ(o[1].a->file, "A.SC1");
    EXPECT_EQ(o[1].b->file, "B.SC1");
    EXPECT_NEAR(o[1].depth_km, 50 * 0.256, 1e-6);
}

TEST(Library, DatabasesThatAreNotOursAreLeftAsTheyAre) {
    test::TempDir tmp;
    const fs::path garbage = tmp.path() / "notes.txt";
    test::write_bytes(garbage, std::string(4096, 'x'));
    std::string note;
    OpenOptions write;
    write.for_writing = true;
    EXPECT_THROW(open_library(garbage.string(), write, note), UsageError);
    EXPECT_EQ(slurp(garbage), std::string(4096, 'x'));

    // Another program's SQLite database.
    const fs::path foreign = tmp.path() / "foreign.db";
    {
        // The inner block closes this connection before open_library looks at the file, so the
        // refusal comes from the content and not from a lock.
        Db d(foreign.string(), true);
        d.exec("CREATE TABLE t(x); INSERT INTO t VALUES(1)");
    }
    EXPECT_THROW(open_library(foreign.string(), write, note), UsageError);
    EXPECT_EQ(Db(foreign.string(), false).single_integer("SELECT x FROM t"), 1);

    // The cache's own file may be rebuilt, and says so.
    OpenOptions cache = write;
    // This flag alone makes the difference: the same 4096 bytes of x that were refused under a
    // path the user named are replaced when the file is the default cache.
    cache.is_default = true;
    const fs::path cached = tmp.path() / "cache" / "library.db";
    test::write_bytes(cached, std::string(4096, 'x'));
    EXPECT_NO_THROW(open_library(cached.string(), cache, note));
    EXPECT_NE(note.find("rebuilt"), std::string::npos);
}

TEST(Library, AnotherVersionIsRebuiltByIndexAndRefusedByReaders) {
    test::TempDir tmp;
    const std::string path = (tmp.path() / "library.db").string();
    std::string note;
    OpenOptions write;
    write.for_writing = true;
    // The returned pointer is a temporary, so the connection closes at the end of this statement
    // and the next open sees the changed version on disk.
    open_library(path, write, note)->exec("PRAGMA user_version = 99");
    EXPECT_THROW(open_library(path, OpenOptions{}, note), UsageError);
    // Cleared so that the text checked below can only come from the open that rebuilds.
    note.clear();
    auto db = open_library(path, write, note);
    EXPECT_NE(note.find("schema 99); rebuilt"), std::string::npos) << note;
    EXPECT_EQ(db->single_integer("PRAGMA user_version"), k_schema_version);
    // A missing library is made only by index.
    EXPECT_THROW(open_library((tmp.path() / "none.db").string(), OpenOptions{}, note), UsageError);
    EXPECT_FALSE(fs::exists(tmp.path() / "none.db"));
}

TEST(Library, AFullDiskLeavesTheLibraryAsItWas) {
    Library lib;
    const fs::path small = lib.tmp.path() / "small";
    write_scenery(small / "HAMBURG.SC1", hamburg_like());
    lib.index(small);
    const fs::path big = lib.tmp.path() / "big";
    // There must be enough sceneries to outgrow the free space inside the pages already allocated;
    // a handful might still fit and no error would come.
    for (int i = 0; i < 200; ++i)
        write_scenery(big / ("S" + std::to_string(i) + ".SC1"), hamburg_like());
    // The database may grow no more: SQLite meets a full disk.
    const std::int64_t pages = lib.db->single_integer("PRAGMA page_count");
    // The limit belongs to this connection and is not stored in the file, so it works only because
    // index uses the same lib.db.
    lib.db->exec("PRAGMA max_page_count = " + std::to_string(pages));
    try {
        lib.index(big);
        FAIL() << "the index should not fit";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code, SQLITE_FULL);
    }
    // The failure comes part of the way through, so the counts of 1 and 5 show that the whole
    // index run is undone, not just the file that did not fit.
    EXPECT_EQ(lib.db->single_integer("SELECT count(*) FROM scenery"), 1);
    EXPECT_EQ(lib.db->single_integer("SELECT count(*) FROM object"), 5);
}

TEST(Library, HostileDirectoryNamesAreReadAndWrittenSafely) {
    Library lib;
    // The name holds a semicolon, equals signs, a backslash, a newline and a tab, characters that
    // could split a path, an option or an output line if they were passed on unescaped.
    const fs::path dir = lib.tmp.path() / "a;C=\\b=c\nd\te";
    write_scenery(dir / "HAMBURG.SC1", hamburg_like());
    const IndexReport r = lib.index(dir);
    EXPECT_EQ(r.read, 1);
    FindQuery q;
    q.kind = Kind::vor;
    const auto hits = lib.find(q);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, (fs::canonical(dir) / "HAMBURG.SC1").string());
    const std::string line = hit_line(hits[0], false);
    // Four tabs separate five fields. The tab in the directory name would make a fifth if it were
    // not written as a backslash and a t; the newline is treated likewise, which keeps one hit on
    // one line.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("b=c\\nd\\te/HAMBURG.SC1"), std::string::npos) << line;
    EXPECT_NE(hit_line(hits[0], true).find("b=c\\nd\\te/HAMBURG.SC1"), std::string::npos);
    EXPECT_THROW(lib.index(lib.tmp.path() / "missing"), UsageError);
}

TEST(Library, TextsAreWrittenSafelyForEachFormat) {
    // The source is code page 437, where f8 is the degree sign, 80 is a capital C with cedilla and
    // ff a no-break space. A control character becomes a question mark.
    EXPECT_EQ(utf8_from_cp437("110.30 87\xf8"), "110.30 87\u00b0");
    EXPECT_EQ(utf8_from_cp437("\x80\xff\x01"), "\u00c7\u00a0?");
    // The backslash is doubled as well, so that an escaped tab can be told from a backslash
    // followed by a t in the text itself.
    EXPECT_EQ(tsv_field("a\tb\\c\x01"), "a\\tb\\\\c\\x01");
    // The byte ff can never occur in UTF-8 and becomes the replacement character, while control
    // characters keep their value as escapes. XML 1.0 has no way to write the character 01, not
    // even as a reference, so there it is replaced too.
    EXPECT_EQ(json_string("\"\\\n\xff\x02"), "\"\\\"\\\\\\n\xef\xbf\xbd\\u0002\"");
    EXPECT_EQ(xml_text("<a & 'b'>\x01"), "&lt;a &amp; &#39;b&#39;&gt;\xef\xbf\xbd");
    // A tiny negative number rounds to zero, and its minus sign must go with it: "-0.000" would be
    // a different text for the same value.
    EXPECT_EQ(fixed(-0.0000001, 3), "0.000");
    // The star and question mark turn into SQL's % and _, and any %, _ or backslash of the user's
    // own gets a backslash before it, so that it matches only itself.
    EXPECT_EQ(like_pattern("a*b?c%d_e\\"), "a%b_c\\%d\\_e\\\\");
}

TEST(Library, CirclesAreClosedCounterClockwiseRingsOfTheirRadius) {
    StoredScenery s;
    s.east = 16384 + 1000;
    s.north = 16384 + 500;
    s.radius = 200;
    const auto ring = circle_ring(s);
    // One point more than there are vertices, because the first is repeated at the end, as GeoJSON
    // asks of a polygon's ring. The ends are compared exactly: a last point computed afresh from
    // the full angle could differ in its final digits.
    ASSERT_EQ(ring.size(), static_cast<std::size_t>(k_circle_vertices + 1));
    EXPECT_EQ(ring.front().lat_deg, ring.back().lat_deg);
    EXPECT_EQ(ring.front().lon_deg, ring.back().lon_deg);
    double area = 0;  // shoelace: positive for counter-clockwise
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        area += ring[i].lon_deg * ring[i + 1].lat_deg - ring[i + 1].lon_deg * ring[i].lat_deg;
    EXPECT_GT(area, 0);
    for (const auto& g : ring) {
        // The radius is measured on the map plane and not in degrees, since the circle is round
        // only there. Each vertex has to go back through to_map to lie 200 units from the centre.
        const world::MapPosition m = world::to_map(g);
        EXPECT_NEAR(std::hypot(m.east - s.east, m.north - s.north), 200, 1e-6);
    }
}

TEST(Library, ExportsAreWrittenWholeAndNeverThroughALink) {
    test::TempDir tmp;
    const fs::path kept = tmp.path() / "kept.txt";
    test::write_bytes(kept, "keep me");
    const fs::path target = tmp.path() / "out.geojson";
    fs::create_symlink(kept, target);
    // Writing through the link would change kept.txt, a file the user never named. The link itself
    // has to be replaced by a regular file.
    write_whole(target.string(), "new");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(slurp(target), "new");
    EXPECT_EQ(slurp(kept), "keep me");
    // A directory or a FIFO in the way is left alone, and no temporary stays behind.
    fs::create_directory(tmp.path() / "dir");
    EXPECT_THROW(write_whole((tmp.path() / "dir").string(), "x"), UsageError);
    // Opening a FIFO for writing normally waits for a reader, so a writer that did not look first
    // could hang here instead of throwing.
    ASSERT_EQ(::mkfifo((tmp.path() / "fifo").c_str(), 0600), 0);
    EXPECT_THROW(write_whole((tmp.path() / "fifo").string(), "x"), UsageError);
    EXPECT_THROW(write_whole((tmp.path() / "no" / "such").string(), "x"), UsageError);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(tmp.path())) files += e.is_regular_file();
    // The two are kept.txt and out.geojson; the directory and the FIFO are not regular files. A
    // temporary left by any of the three failed writes would make it three.
    EXPECT_EQ(files, 2u);
}

TEST(Library, TheHtmlPageCarriesCoastlinesSceneriesAndObjects) {
    Library lib;
    const fs::path dir = lib.tmp.path() / "sc";
    write_scenery(dir / "HAMBURG.SC1", hamburg_like());
    std::string bytes = slurp(dir / "HAMBURG.SC1");
    // The replacement is exactly 13 bytes long, so nothing in the file moves and the section
    // offsets stay right. The description now begins with a tag that would close a script element.
    bytes.replace(42, 13, "</script><b>x");
    test::write_bytes(dir / "HAMBURG.SC1", bytes);
    lib.index(dir);
    const auto coast = read_coastlines((fs::path(TOPOVU_SOURCE_DIR) / "data" / "GB.MAP").string());
    ASSERT_GT(coast.size(), 1000u);
    const std::string page = html_page(load_all(*lib.db), coast);
    EXPECT_NE(page.find("<path class=\"coast\" d=\"M"), std::string::npos);
    EXPECT_NE(page.find("ELBE TOWER"), std::string::npos);
    // The description cannot end the script it stands in.
    EXPECT_EQ(page.find("</script><b>"), std::string::npos);
    // The slash is written with a backslash before it: an HTML parser no longer sees a closing tag
    // there, while JavaScript reads the string as the same text.
    EXPECT_NE(page.find("<\\/script><b>x"), std::string::npos);
    // Every path starts with a move.
    for (std::size_t at = 0; (at = page.find(" d=\"", at)) != std::string::npos; ++at)
        EXPECT_EQ(page[at + 4], 'M');
    // A missing file and one that holds something other than coastlines must both be refused, not
    // taken as a map with no lines.
    EXPECT_THROW(read_coastlines((lib.tmp.path() / "NONE.MAP").string()), UsageError);
    EXPECT_THROW(read_coastlines((dir / "HAMBURG.SC1").string()), UsageError);
}

}  // namespace
