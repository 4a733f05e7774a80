// The scenery report: layout, units, the variation, the beacon sections by kind and the COM
// text with its continuation lines.
#include <gtest/gtest.h>

#include <string>

#include "app/paper_commands.h"
#include "export/scenery_report.h"
#include "paper_test_support.h"
#include "scenery/catalogue.h"

namespace {

using paper_test::PaperTest;

// The expected texts are written with the box characters of the page; the file holds their
// code page 437 bytes.
std::string page(std::string s) {
    // Turns each listed UTF-8 character, two or three bytes long, into its single code page 437
    // byte. None of the new bytes occurs in a searched sequence, so the inner loop comes to an
    // end.
    const struct {
        const char* utf8;
        char cp437;
    } k_map[] = {{"│", '\xb3'}, {"─", '\xc4'}, {"┼", '\xc5'}, {"°", '\xf8'}};
    for (const auto& m : k_map)
        for (std::size_t at; (at = s.find(m.utf8)) != std::string::npos;)
            s.replace(at, std::string(m.utf8).size(), 1, m.cp437);
    std::string crlf;
    // Runs after the mapping and puts \r before each \n. The input must therefore use bare \n; a
    // \r\n would come out as \r\r\n.
    for (char c : s) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

const char* const k_runway_head =
    "      # │ RUNWAY   │ NORTH      │ EAST       │ LEN   │ WID   │ HDG  │ ALT   \n"
    "    ────┼──────────┼────────────┼────────────┼───────┼───────┼──────┼───────\n";
// Indexed by nav kind less one: NDB is kind 1, VOR 2 and ILS 3. COM, kind 4, has a head of its own
// because of its text column.
const char* const k_beacon_heads[] = {
    "      # │ NDB  │ NORTH      │ EAST       \n    ────┼──────┼────────────┼────────────\n",
    "      # │ VOR     │ NORTH      │ EAST       \n    ────┼─────────┼────────────┼────────────\n",
    // clang-format off
    "      # │ ILS         │ NORTH      │ EAST       \n    ────┼─────────────┼────────────┼────────────\n",
    // clang-format on
};
const char* const k_com_head =
    "      # │ COM     │ NORTH      │ EAST       │ TEXT\n"
    "    ────┼─────────┼────────────┼────────────┼─────────────────────────────────\n";

class SceneryReport : public PaperTest {
protected:
    void SetUp() override {
        PaperTest::SetUp();
        // at() throws if the base set-up has not left room for slot 1; slot 0 is not used. The
        // values are name text, east, north, radius and size.
        state::CatalogueRecord& r = p->catalogue.records.at(1);
        r = {"PARIS    ORLY", 16000, 17000, 40, 1234};
        p->catalogue.count = 1;
    }
    // Appends to a table that counts from 1. The resize to nav_count + 2 makes room for slot 0 and
    // the new item: with a count of 0 the size becomes 2 and the item goes to slot 1.
    void nav(int kind, const std::string& text, float east, float north) {
        auto& t = p->objects;
        t.nav.resize(static_cast<std::size_t>(t.nav_count) + 2);
        t.nav[static_cast<std::size_t>(++t.nav_count)] = {east, north, text,
                                                          static_cast<state::NavKind>(kind)};
    }
    // Works like nav(). Width comes before length here, as in the record, while the report prints
    // length first.
    void runway(const std::string& designator, float east, float north, float width, float length,
                float heading, float altitude) {
        auto& t = p->objects;
        t.runways.resize(static_cast<std::size_t>(t.runway_count) + 2);
        t.runways[static_cast<std::size_t>(++t.runway_count)] = {east,   north,   designator, width,
                                                                 length, heading, altitude};
    }
    // On gives metres in the report, off gives feet.
    void kilometres(bool on) {
        p->menus.state(state::menu::display, 19) = on ? state::entry::on : state::entry::off;
    }
};

TEST_F(SceneryReport, WithoutObjectsEverySectionHasItsHeadAndNoUnitsLine) {
    const std::string expected =
        std::string("\n    REPORT FOR PARIS    ORLY\n\n") +
        "    NORTH 17000   EAST 16000   RADIUS   40   SIZE  1234 KB\n\n\n" + k_runway_head +
        "\n\n" + k_beacon_heads[0] + "\n\n" + k_beacon_heads[1] + "\n\n" + k_beacon_heads[2] +
        "\n\n" + k_com_head + "\n\n\n" + "    REPORT CREATED BY TOPOVU V 0.92 (01-02-2003)\n";
    // The arguments after the program are the record's index, the variation and the printer form.
    // With no runway there is no units line either.
    EXPECT_EQ(exports::scenery_report_document(*p, 1, 0, false), page(expected));
    EXPECT_EQ(exports::scenery_report_document(*p, 1, 0, true), page(expected) + "\x0c\r\n");
    p->settings.pcl_printer = true;
    EXPECT_EQ(exports::scenery_report_document(*p, 1, 0, true),
              "\x1b"
              "E\r\n\x1b(10U\r\n" +
                  page(expected) + "\x0c\r\n");
}

TEST_F(SceneryReport, EveryKindInItsSectionUnderItsIndexInTheNavTable) {
    // 31 characters. The blank that follows it in the COM text must survive at the end of each
    // report line.
    const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    nav(1, "350", 16001.25f, 17002.5f);
    nav(4, "118.70\r\n" + name31 + " \r\n" + name31 + " \r\nEND", 16010, 17010);
    nav(2, "113.50", 15990.75f, 16990.25f);
    nav(3, "110.30 87\xf8", 16002, 17003);
    // A float cannot hold 99999.99995 and stores 100000, whose text 100000.0000 has eleven
    // characters for ten places, hence the % sign.
    nav(1, "2", -5.5f, 99999.99995f);  // a position wider than its field
    nav(4, "121.50\r\nTOWER", 16000, 17000);
    runway("   9L/27R", 16000.5f, 17000.25f, 45, 3000, 90.5f, 100);
    runway("   36/18", 16001, 17001, 60, 31000, 1, 0);
    kilometres(false);

    const std::string doc = exports::scenery_report_document(*p, 1, -3, false);
    // The designator is cut to eight characters, so 9L/27R loses its R. A heading of 90.5 less the
    // variation of -3 is 93.5, shown as 94. Lengths are stored in metres: 45 gives 147.6 feet,
    // shown as 148, and 31000 × 3.2807 = 101701.7 gives 101702, too wide for five places.
    const std::string runways =
        page(std::string(k_runway_head) +
             "      1 │    9L/27 │ 17000.2500 │ 16000.5000 │  9842 │   148 │  94° │   328 \n"
             "      2 │    36/18 │ 17001.0000 │ 16001.0000 │ %101702 │   197 │   4° │     0 \n"
             "\n    Length, width and altitude in feet\n\n\n");
    // The numbers are positions in the shared nav table and not a count per section, so the second
    // NDB is 5 and the VOR 3.
    const std::string beacons =
        page(std::string(k_beacon_heads[0]) +
             "      1 │ 350  │ 17002.5000 │ 16001.2500 \n"
             "      5 │ 2    │ %100000.0000 │    -5.5000 \n\n\n" +
             k_beacon_heads[1] + "      3 │ 113.50  │ 16990.2500 │ 15990.7500 \n\n\n" +
             k_beacon_heads[2] + "      4 │ 110.30 87°  │ 17003.0000 │ 16002.0000 \n\n\n");
    // The first line of the COM text is the frequency. Each later line gets a row of its own under
    // TEXT, with the other columns left empty.
    const std::string coms =
        page(std::string(k_com_head) + "      2 │ 118.70  │ 17010.0000 │ 16010.0000 │ " + name31 +
             " \n" + "        │         │            │            │ " + name31 + " \n" +
             "        │         │            │            │ END\n" +
             "      6 │ 121.50  │ 17000.0000 │ 16000.0000 │ TOWER\n\n\n\n");
    const std::size_t at = doc.find(runways);
    ASSERT_NE(at, std::string::npos) << doc;
    // Comparing everything from the runway head to the end also fixes the order of the sections
    // and shows that nothing stands between them.
    EXPECT_EQ(doc.substr(at),
              runways + beacons + coms + "    REPORT CREATED BY TOPOVU V 0.92 (01-02-2003)\r\n");
}

TEST_F(SceneryReport, KilometresWriteLengthWidthAndAltitudeInMetres) {
    // 359.5 less the variation of 2 is 357.5, shown as 358. Length, width and altitude appear just
    // as they were stored.
    runway("   9L/27R", 16000.5f, 17000.25f, 45, 3000, 359.5f, 100);
    kilometres(true);
    const std::string doc = exports::scenery_report_document(*p, 1, 2, false);
    EXPECT_NE(doc.find(page(
                  "      1 │    9L/27 │ 17000.2500 │ 16000.5000 │  3000 │    45 │ 358° │   100 \n"
                  "\n    Length, width and altitude in meters\n")),
              std::string::npos)
        << doc;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

class ReportCommand : public PaperTest {
protected:
    void SetUp() override {
        PaperTest::SetUp();
        scenery("ALPHA.SC1", "description FIRST FIELD\ncentre 16000 17000\nradius 10\n");
        // Objects of every kind: the report holds whatever the object reader makes of them.
        scenery("PARIS.SC1",
                "description ORLY\ncentre 16100 17100\nradius 20\n"
                "runway 16101 17101 89 7 R 70 45 3650\n"
                "ndb 16090 17090 350\nvor 16110 17110 113.50\nils 16102 17102 110.30 65\n"
                "com 16100 17100 121.50 ORLY TOWER AND GROUND AND APRON AND DELIVERY AND ATIS\n");
        scenery::catalogue_scan(*p);
        ASSERT_EQ(p->catalogue.count, 2);
        // The second record is active, so a command that always took the first would write the
        // wrong report.
        p->catalogue.active = 2;
    }
};

TEST_F(ReportCommand, ActiveSceneryGoesToItsOwnReportFile) {
    answers = {" "};
    p->input.key = "R";
    app::write_report(*p);
    const std::string report = test::read_bytes(out_dir / "PARIS.rep");
    // The expected text is built after the command from the same tables, so this shows that the
    // file holds the document unchanged; the check below looks at its content.
    EXPECT_EQ(report, exports::scenery_report_document(*p, 2, 0, false));
    EXPECT_EQ(
        report.rfind(
            "\r\n    REPORT FOR PARIS    ORLY\r\n\r\n    NORTH 17100   EAST 16100   RADIUS   20",
            0),
        0u);
    // The report asks no question beforehand, so this message is the only box.
    EXPECT_EQ(boxes, (std::vector<int>{length("REPORT WRITTEN TO C:\\OUT\\PARIS.rep")}));
    // The report read the objects of the scenery it is about.
    EXPECT_EQ(p->driver.current_scenery, "PARIS.SC1");
    EXPECT_EQ(p->catalogue.loaded, 2);
    EXPECT_EQ(p->input.key, "R");
}

TEST_F(ReportCommand, PclPrinterGetsPreambleReportAndFormFeed) {
    p->menus.state(state::menu::output, state::output::to_printer) = state::entry::on;
    p->menus.state(state::menu::output, state::output::to_file) = state::entry::off;
    p->settings.pcl_printer = true;
    app::write_report(*p);
    ASSERT_EQ(printer->jobs.size(), 2u);
    // A single blank goes out as a job of its own before the report is sent.
    EXPECT_EQ(printer->jobs[0], " ");
    EXPECT_EQ(printer->jobs[1], exports::scenery_report_document(*p, 2, 0, true));
    EXPECT_EQ(printer->jobs[1].rfind("\x1b"
                                     "E\r\n\x1b(10U\r\n\r\n    REPORT FOR PARIS",
                                     0),
              0u);
    // No answers were prepared, and none are needed: printing the report shows no box.
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(out_dir / "PARIS.rep"));
}

TEST_F(ReportCommand, NameThatIsNoFileNameStaysOutOfEveryDirectory) {
    // A record whose name would lead out of the report directory.
    p->catalogue.records.at(2).name = "..\\EVIL  ORLY";
    answers = {" "};
    app::write_report(*p);
    EXPECT_EQ(boxes,
              (std::vector<int>{length("PROBLEM WITH FILE HANDLING FOR C:\\OUT\\..\\EVIL.rep")}));
    EXPECT_TRUE(fs::is_empty(out_dir));
    EXPECT_FALSE(fs::exists(tmp.path() / "EVIL.rep"));
    EXPECT_NE(p->driver.current_scenery,
              "..\\EVIL.SC1");  // nothing was read under that name either
}

TEST_F(ReportCommand, NothingWhileTheCatalogueIsEmpty) {
    p->catalogue.count = 0;
    // The records from SetUp are still in place and active points at one of them; the count of 0
    // alone must stop the command.
    p->catalogue.active = 1;
    app::write_report(*p);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fs::is_empty(out_dir));
}

}  // namespace
