// The catalogue scan over small SC1 headers, the start-up fallback, the record exchange and
// the file-order swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "output/stroke_font.h"
#include "scenery/catalogue.h"
#include "settings/environ.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test::FakeHost;
using test::read_bytes;
using test::sc1_header;
using test::TempDir;
using test::write_bytes;

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tmp.path() / "FS";
        fs::create_directories(dir);
        host = std::make_unique<FakeHost>("C=" + tmp.str(), dir.string());
        p = std::make_unique<state::Program>(*host);
        p->settings.startup_dir = p->settings.working_dir = "C:\\FS\\";
        p->settings.scenery_dir = "C:\\FS\\";
        host->surface.set_mode(12);
        output::build_glyph_table(*p);
        p->screen.text_colour = 15;
    }
    void sc1(const std::string& name, std::int16_t radius, const std::string& desc = "",
             std::int32_t east = 0, std::int32_t north = 0, std::size_t size = 72) {
        write_bytes(dir / name, sc1_header(east, north, radius, desc, size));
    }
    double pen_x() const {
        double x = 0, y = 0;
        host->surface.cursor(x, y);
        return x;
    }
    const state::CatalogueRecord& rec(int i) const { return p->catalogue.records.at(i); }

    TempDir tmp;
    fs::path dir;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<state::Program> p;
};

TEST_F(CatalogueTest, RecordsFromTheHeaderFields) {
    sc1("Paris.sc1", 40, "PARIS ORLY AND CDG", 65536 * 10, -65536 * 3 / 2, 500);
    sc1("ABCDEFGH.SC1", 7, std::string(30, 'D'));
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 2);
    EXPECT_EQ(rec(1).name, "ABCDEFGH " + std::string(30, 'D'));
    EXPECT_EQ(rec(2).name, "PARIS    PARIS ORLY AND CDG");
    EXPECT_EQ(rec(2).east, 16394.0f);
    EXPECT_EQ(rec(2).north, 16382.5f);
    EXPECT_EQ(rec(2).radius, 40);
    EXPECT_EQ(rec(2).size, 500.0f);
    EXPECT_EQ(p->catalogue.total_bytes, 572);
    EXPECT_EQ(scenery::record_file_name(rec(2)), "PARIS.SC1");
    EXPECT_EQ(scenery::record_file_name(rec(1)), "ABCDEFGH.SC1");
}

TEST_F(CatalogueTest, RawPositionsAndBack) {
    EXPECT_EQ(scenery::map_units_from_raw(0), 16384.0f);
    EXPECT_EQ(scenery::map_units_from_raw(65536), 16385.0f);
    EXPECT_EQ(scenery::map_units_from_raw(-65536), 16383.0f);
    EXPECT_EQ(scenery::raw_from_map_units(16385.5), 98304);
    EXPECT_EQ(scenery::raw_from_map_units(16384), 0);
    EXPECT_EQ(scenery::raw_from_map_units(1e12), 2147483647);
}

TEST_F(CatalogueTest, SelectionPatternTakesOnlyMatchingFiles) {
    for (const char* n : {"AB1.SC1", "abc.sc1", "XAB.SC1", "AB2.SC2"}) sc1(n, 5);
    p->settings.file_selection = "AB*";
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 2);
    EXPECT_EQ(scenery::record_file_name(rec(1)), "AB1.SC1");
    EXPECT_EQ(scenery::record_file_name(rec(2)), "ABC.SC1");
    p->settings.file_selection = "   ";  // what an option standing first leaves
    scenery::catalogue_scan(*p);
    EXPECT_EQ(p->catalogue.count, 0);
    EXPECT_EQ(p->catalogue.total_bytes, 0);
}

TEST_F(CatalogueTest, ASelectionInAnotherDirectoryFindsNothingAndCreatesNoFiles) {
    // The search would list C:\OTHER, but the files are opened in the current directory, where
    // they are not: a selection with a drive or a directory matches nothing (the start-up then
    // takes every file), and nothing may appear on the disk.
    write_bytes(tmp.path() / "OTHER" / "B1.SC1", sc1_header(0, 0, 5, "ELSEWHERE"));
    for (const char* selection : {"C:\\OTHER\\B*", "..\\OTHER\\B*", "OTHER/B*", "Q:B*"}) {
        SCOPED_TRACE(selection);
        p->settings.file_selection = selection;
        scenery::catalogue_scan(*p);
        EXPECT_EQ(p->catalogue.count, 0);
        EXPECT_FALSE(fs::exists(dir / "B1.SC1"));
    }
}

TEST_F(CatalogueTest, RadiusZeroAndTheAreaSelection) {
    sc1("A.SC1", 0, "", 0, 0);
    sc1("B.SC1", 5, "", 65536, 65536);
    sc1("C.SC1", 5, "", 65536 * 100, 0);
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 2);
    EXPECT_EQ(scenery::record_file_name(rec(1)), "B.SC1");

    state::Catalogue& c = p->catalogue;
    c.area_east_min = 16383;
    c.area_north_min = 16383;
    c.area_east_max = 16386;
    c.area_north_max = 16386;
    scenery::catalogue_scan(*p);
    ASSERT_EQ(c.count, 2);  // the area alone decides: radius 0 is in, the far one is out
    EXPECT_EQ(scenery::record_file_name(rec(1)), "A.SC1");
    EXPECT_EQ(scenery::record_file_name(rec(2)), "B.SC1");
    EXPECT_EQ(c.total_bytes, 144);

    c.area_north_min = 0;  // an area counts only when both minima differ from 0
    scenery::catalogue_scan(*p);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(scenery::record_file_name(rec(2)), "C.SC1");
}

TEST_F(CatalogueTest, EmptyAndShortFiles) {
    write_bytes(dir / "EMPTY.SC1", "");
    write_bytes(dir / "SHORT.SC1", sc1_header(65536, 65536, 9, "WORDS", 48));
    write_bytes(dir / "TINY.SC1", "abc");
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 1);
    EXPECT_EQ(rec(1).name, "SHORT    WORDS");
    EXPECT_EQ(rec(1).radius, 9);
    EXPECT_EQ(p->catalogue.total_bytes, 48);
    // TINY has radius 0 from its missing bytes; inside an area it is listed with zeros.
    p->catalogue.area_east_min = p->catalogue.area_north_min = 16000;
    p->catalogue.area_east_max = p->catalogue.area_north_max = 17000;
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 2);
    EXPECT_EQ(rec(2).name, "TINY     ");
    EXPECT_EQ(rec(2).east, 16384.0f);
    EXPECT_EQ(rec(2).size, 3.0f);
}

TEST_F(CatalogueTest, ProgressDotCountsTheFileExamined) {
    // 49 listed files, then a rejected one: the 50th examined still earns a dot.
    for (int i = 1; i <= 49; ++i) sc1("F" + std::to_string(100 + i) + ".SC1", 5);
    sc1("F150.SC1", 0);
    // The scan's texts go where its caller says: here onto the screen from the pen.
    const scenery::ScanReport on_screen = [](state::Program& q, std::string_view text) {
        output::write_text(q, text);
    };
    const double before = pen_x();
    scenery::catalogue_scan(*p, on_screen);
    EXPECT_EQ(p->catalogue.count, 49);
    EXPECT_EQ(pen_x() - before, 6);  // one "." is 6 units wide

    for (int i = 151; i <= 201; ++i) sc1("F" + std::to_string(i) + ".SC1", 5);
    const double again = pen_x();
    scenery::catalogue_scan(*p, on_screen);
    EXPECT_EQ(p->catalogue.count, 100);
    EXPECT_EQ(pen_x() - again, 18);  // counts 50 (the rejected one), 50 and 100
}

TEST_F(CatalogueTest, AtMostAThousandRecordsInDirectoryOrder) {
    const std::string header = sc1_header(0, 0, 3, "X");
    for (int i = 0; i < 1200; ++i)
        write_bytes(dir / ("S" + std::to_string(10000 + i) + ".SC1"), header);
    scenery::catalogue_scan(*p);
    EXPECT_EQ(p->catalogue.count, 1000);
    EXPECT_EQ(scenery::record_file_name(rec(1)), "S10000.SC1");
    EXPECT_EQ(scenery::record_file_name(rec(1000)), "S10999.SC1");
    EXPECT_EQ(p->catalogue.total_bytes, 72000);
}

TEST_F(CatalogueTest, StartupScanFallsBackToTheStartupDirectory) {
    fs::create_directories(tmp.path() / "EMPTY");
    sc1("HOME.SC1", 4);
    p->settings.scenery_dir = settings::enter_directory(*p, "C:\\EMPTY");
    scenery::startup_scan(*p);
    EXPECT_EQ(p->catalogue.count, 1);
    EXPECT_EQ(p->settings.scenery_dir, "C:\\FS\\");
    EXPECT_EQ(host->drives.current_dir('C'), "\\FS");
    EXPECT_EQ(host->text_.bell_count, 1);

    // Nothing anywhere and no command line: a second beep.
    fs::remove(dir / "HOME.SC1");
    p->settings.scenery_dir = settings::enter_directory(*p, "C:\\EMPTY");
    scenery::startup_scan(*p);
    EXPECT_EQ(p->catalogue.count, 0);
    EXPECT_EQ(host->text_.bell_count, 3);

    // With a command line the last beep is left out.
    p->settings.command_line = "XYZ";
    p->settings.scenery_dir = settings::enter_directory(*p, "C:\\FS");
    scenery::startup_scan(*p);
    EXPECT_EQ(host->text_.bell_count, 3);
}

TEST_F(CatalogueTest, TotalBytesNeverWrapPastTheirRange) {
    // Two sparse files of 1.5 GB: the second addition would pass 2^31; it is absorbed as an
    // overflow, the total keeps what it had reached and goes on from there.
    for (const char* name : {"BIG1.SC1", "BIG2.SC1", "SMALL.SC1"}) {
        write_bytes(dir / name, sc1_header(0, 0, 5, "BIG"));
        if (std::string(name) != "SMALL.SC1") fs::resize_file(dir / name, 1500000000);
    }
    scenery::catalogue_scan(*p);
    EXPECT_EQ(p->catalogue.count, 3);
    EXPECT_EQ(p->catalogue.total_bytes, 1500000072);
    EXPECT_EQ(rec(2).size, 1.5e9f);
}

TEST_F(CatalogueTest, ExchangeRecords) {
    sc1("A.SC1", 1, "FIRST");
    sc1("B.SC1", 2, "SECOND", 65536);
    scenery::catalogue_scan(*p);
    scenery::exchange_records(*p, 1, 2);
    EXPECT_EQ(rec(1).name, "B        SECOND");
    EXPECT_EQ(rec(1).radius, 2);
    EXPECT_EQ(rec(1).east, 16385.0f);
    EXPECT_EQ(rec(2).name, "A        FIRST");
}

TEST_F(CatalogueTest, FileOrderSwapLeavesEveryFileAsItWas) {
    // The listing is in name order, so the swap has nothing to do on the disk: not even where
    // its temporary names are taken or a name differs from its twin only in case.
    write_bytes(dir / "A.SC1", sc1_header(0, 0, 1, "FIRST", 30000));
    write_bytes(dir / "b.sc1", sc1_header(0, 0, 2, "SECOND", 100));
    write_bytes(dir / "B.SC1", sc1_header(0, 0, 3, "TWIN"));
    fs::create_directories(dir / "TOPOVU.CP$");
    scenery::catalogue_scan(*p);
    auto state = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.emplace_back(e.path().filename().string(),
                             e.is_directory() ? "<dir>" : read_bytes(e.path()));
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto before = state();
    const auto stamp = fs::last_write_time(dir / "b.sc1");
    for (int i : {1, 2}) EXPECT_NO_THROW(scenery::file_order_swap(*p, 1, i));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(fs::last_write_time(dir / "b.sc1"), stamp);
}

// The found scenery stays first: the swap's order outlives the next scans of the directory
// (A[L]L, [A]REA, [D]ELETE, [L]IST all rescan), the host names keep their case, and a file
// deleted later leaves the others where the swaps put them.
TEST_F(CatalogueTest, FileOrderSwapHoldsForTheNextScans) {
    for (const char* name : {"alpha.sc1", "BRAVO.SC1", "Charlie.SC1", "DELTA.SC1"})
        sc1(name, 5, name);
    auto order = [&] {
        scenery::catalogue_scan(*p);
        std::string out;
        for (int i = 1; i <= p->catalogue.count; ++i) out += rec(i).name.substr(0, 1);
        return out;
    };
    ASSERT_EQ(order(), "ABCD");
    struct Find {
        int record;
        const char* then;
    };
    // As [F]IND does it: swap the files of records 1 and i, then exchange the records.
    for (const Find& f : {Find{3, "CBAD"}, Find{4, "DBAC"}, Find{2, "BDAC"}, Find{1, "BDAC"}}) {
        SCOPED_TRACE(f.record);
        scenery::file_order_swap(*p, 1, f.record);
        scenery::exchange_records(*p, 1, f.record);
        EXPECT_EQ(order(), f.then);
    }
    fs::remove(dir / "BRAVO.SC1");
    EXPECT_EQ(order(), "DAC");
    // A run of its own starts from name order again: nothing was written.
    FakeHost other("C=" + tmp.str(), dir.string());
    state::Program q(other);
    q.settings = p->settings;
    scenery::catalogue_scan(q);
    EXPECT_EQ(q.catalogue.count, 3);
    EXPECT_EQ(q.catalogue.records.at(1).name.substr(0, 5), "ALPHA");
}

}  // namespace
