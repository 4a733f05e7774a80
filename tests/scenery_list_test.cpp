// The scenery list: its layout in code page 437 with the template fields, the printer forms
// and the two catalogue sorts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/paper_commands.h"
#include "export/scenery_list.h"
#include "export_test_support.h"
#include "paper_test_support.h"
#include "recording_printer.h"
#include "scenery/catalogue.h"

namespace {

using paper_test::PaperTest;

// The tests compare whole documents, so each width in this head counts. \xb3, \xc4 and \xc5 are
// the code page 437 line characters │, ─ and ┼. In a row the number takes 3 places, the name text
// 36, north and east 5 each, the radius 4 and the bytes 5.
const std::string k_head =
    "\r\n"
    "    SCENERY FILES IN: C:\\FS\\\r\n"
    "\r\n"
    "    (RADIUS IN FSUNITS)\r\n"
    "\r\n"
    "      # \xb3 FILE/DESCRIPTION                     \xb3 NORTH \xb3 EAST  \xb3 RAD. \xb3 "
    "BYTES\r\n"
    "    "
    "\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4"
    "\xc4\xc4\xc4\xc4\r\n";
// Starts with two line ends, which leave two blank lines after the last row, or after the rule
// when there are no rows.
const std::string k_tail =
    "\r\n"
    "\r\n"
    "    LIST CREATED BY TOPOVU V 0.92 (01-02-2003)\r\n";

class SceneryList : public PaperTest {};

TEST_F(SceneryList, EmptyCatalogueHasHeaderLinesAndClosingLineOnly) {
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 0);
    EXPECT_EQ(exports::scenery_list_document(*p, false), k_head + k_tail);
}

TEST_F(SceneryList, RowsCutTheNameAndMarkNumbersTooWideForTheirFields) {
    // The centre line gives east before north, while the list prints north first. 16300.5 must
    // become 16301, which rounding halves to the even number would not give; 16500.4 goes down to
    // 16500.
    scenery("ABCDEFGH.SC1",
            "description A DESCRIPTION OF THIRTY CHARS.\ncentre 16500.4 16300.5\nradius 40\n", 500);
    // Both numbers are one digit too wide: 32767 has five digits for four places, 123456 six for
    // five. They are expected in full behind a % sign, so the row grows longer and no digit is
    // lost.
    scenery("PARIS.SC1", "description ORLY\ncentre 15999.5 17000\nradius 32767\n", 123456);
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 2);
    EXPECT_EQ(exports::scenery_list_document(*p, false),
              k_head +
                  // 8 + 1 + 30 characters of name text cut to 36; the north's half rounds up.
                  "      1 \xb3 ABCDEFGH A DESCRIPTION OF THIRTY CHA \xb3 16301 \xb3 16500 \xb3   "
                  "40 \xb3   500\r\n"
                  "      2 \xb3 PARIS    ORLY                        \xb3 17000 \xb3 16000 \xb3 "
                  "%32767 \xb3 %123456\r\n" +
                  k_tail);
}

TEST_F(SceneryList, PrinterFormsEndWithTheFormFeedLineAndPclStartsWithItsPreamble) {
    // The plain document serves as the reference: the printer forms must be this same text with
    // bytes added only before and after it.
    const std::string body = exports::scenery_list_document(*p, false);
    EXPECT_EQ(exports::scenery_list_document(*p, true), body + "\x0c\r\n");
    p->settings.pcl_printer = true;
    // The PCL setting has no effect by itself; the preamble appears only when the last argument
    // asks for the printer form as well.
    EXPECT_EQ(exports::scenery_list_document(*p, false), body);
    // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
    // and the E would become part of it. ESC E is the PCL reset.
    EXPECT_EQ(exports::scenery_list_document(*p, true),
              "\x1b"
              "E\r\n\x1b(10U\r\n" +
                  body + "\x0c\r\n");
}

struct Rec {
    const char* name;
    float east, north;
};

// Fills the catalogue from recs, sorts it and returns the names in their new order. On the way it
// checks that radius, size and east still belong to the name they started with, so a sort that
// moved only the keys would fail.
std::vector<std::string> sorted(state::Program& p, const std::vector<Rec>& recs,
                                exports::CatalogueSort how) {
    // Records count from 1, so slot 0 is a filler and the table needs one element more than there
    // are records.
    p.catalogue.records.assign(recs.size() + 1, {});
    for (std::size_t i = 0; i < recs.size(); ++i) {
        state::CatalogueRecord& r = p.catalogue.records[i + 1];
        r.name = recs[i].name;
        r.east = recs[i].east;
        r.north = recs[i].north;
        r.radius = static_cast<std::int16_t>(i + 1);  // travels with its record
        r.size = static_cast<float>(100 * (i + 1));
    }
    p.catalogue.count = static_cast<std::int16_t>(recs.size());
    exports::sort_catalogue(p, how);
    std::vector<std::string> order;
    for (std::size_t i = 1; i <= recs.size(); ++i) {
        const state::CatalogueRecord& r = p.catalogue.records[i];
        // Finds the input record by its name, so the names within one case must differ. Radius k +
        // 1 and size 100 * (k + 1) identify the input position: the third record carries 3 and
        // 300.
        for (std::size_t k = 0; k < recs.size(); ++k) {
            if (r.name == recs[k].name) {
                EXPECT_EQ(r.radius, static_cast<std::int16_t>(k + 1)) << r.name;
                EXPECT_EQ(r.size, static_cast<float>(100 * (k + 1))) << r.name;
                EXPECT_EQ(r.east, recs[k].east) << r.name;
            }
        }
        order.push_back(r.name);
    }
    return order;
}

TEST_F(SceneryList, SortsAreExchangeSortsOverTheWholeRecord) {
    using S = exports::CatalogueSort;
    // In the name case the first nine characters of three records are equal, so the description
    // decides, and \x8e sorts after Z only when bytes are compared as unsigned. In the first
    // position case north is the main key: B and C (north 2) come before D and A (north 1), and
    // east orders each pair.
    const struct {
        const char* what;
        S how;
        std::vector<Rec> recs;
        std::vector<std::string> expected;
    } cases[] = {
        {"name text in full, description included, bytes unsigned",
         S::by_name,
         {{"AB       ZULU", 1, 1},
          {"AB       \x8eRA", 2, 2},
          {"AB       ALPHA", 3, 3},
          {"AA       ZZZ", 4, 4}},
         {"AA       ZZZ", "AB       ALPHA", "AB       ZULU", "AB       \x8eRA"}},
        {"east ascending, then north descending",
         S::by_position,
         {{"A", 3, 1}, {"B", 1, 2}, {"C", 2, 2}, {"D", 1, 1}},
         {"B", "C", "D", "A"}},
        // A stable sort would keep X before Y; the exchange with Z moves X behind Y.
        {"equal north in the order the exchanges leave",
         S::by_position,
         {{"X", 1, 1}, {"Y", 2, 1}, {"Z", 3, 2}},
         {"Z", "Y", "X"}},
        {"unsorted", S::none, {{"B", 2, 1}, {"A", 1, 2}}, {"B", "A"}},
    };
    for (const auto& c : cases) EXPECT_EQ(sorted(*p, c.recs, c.how), c.expected) << c.what;
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using paper_test::PaperTest;

// The tests compare length() of this text with the numbers in boxes, not the words themselves, so
// its character count must match the question the command shows.
const std::string k_sort_question = "SORT ON [F]ILEAME, [P]OSITION ... ANY OTHER KEY UNSORTED";
const std::string k_printer_error = "PRINTER ERROR ... CHECK PAPER AND CONNECTION";

class ListCommand : public PaperTest {
protected:
    void SetUp() override {
        PaperTest::SetUp();
        // Directory order AAA, BBB, CCC; by position CCC (north-most), AAA, BBB.
        scenery("AAA.SC1", "description FIRST\ncentre 16000 17000\nradius 10\n");
        scenery("BBB.SC1", "description SECOND\ncentre 15000 16000\nradius 20\n");
        scenery("CCC.SC1", "description THIRD\ncentre 17000 18000\nradius 30\n");
        scenery::catalogue_scan(*p);
        ASSERT_EQ(p->catalogue.count, 3);
    }
    // Reads slots 1 to count. A record's name also holds the description, hence the cut to the
    // three letters that tell the files apart.
    std::vector<std::string> catalogue_names() const {
        std::vector<std::string> names;
        for (int i = 1; i <= p->catalogue.count; ++i)
            names.push_back(p->catalogue.records[static_cast<std::size_t>(i)].name.substr(0, 3));
        return names;
    }
    std::string list_file() const { return test::read_bytes(out_dir / "TOPOVU.LST"); }
    // Sets both entries together, so that exactly one of printer and file is on.
    void printer_switch(bool on) {
        p->menus.state(state::menu::output, state::output::to_printer) =
            on ? state::entry::on : state::entry::off;
        p->menus.state(state::menu::output, state::output::to_file) =
            on ? state::entry::off : state::entry::on;
    }
};

TEST_F(ListCommand, PositionSortShowsInTheFileAndTheCatalogueReturnsToDirectoryOrder) {
    // P answers the sort question and the blank dismisses the message that the list was written.
    answers = {"P", " "};
    p->input.key = "L";
    app::write_scenery_list(*p);
    const std::string list = list_file();
    const std::size_t c = list.find("CCC      THIRD"), a = list.find("AAA      FIRST"),
                      b = list.find("BBB      SECOND");
    // npos is the largest value, so with b found and c < a < b below, all three names are known to
    // be present.
    ASSERT_NE(b, std::string::npos) << list;
    EXPECT_LT(c, a);
    EXPECT_LT(a, b);
    EXPECT_NE(list.find("      1 \xb3 CCC"), std::string::npos);
    // The sort is for the list only: afterwards the catalogue is back in directory order, and the
    // key that was pending before the command is still there.
    EXPECT_EQ(catalogue_names(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
    EXPECT_EQ(boxes, (std::vector<int>{length(k_sort_question),
                                       length("SCENERY LIST WRITTEN TO C:\\OUT\\TOPOVU.LST")}));
    EXPECT_EQ(p->input.key, "L");
    EXPECT_EQ(printer->opened, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()),
              1);  // no temporary left
}

TEST_F(ListCommand, PclPrinterGetsTheCheckBlankThenPreambleListAndFormFeed) {
    printer_switch(true);
    p->settings.pcl_printer = true;
    // One answer is enough, because a successful print ends without a message box.
    answers = {"F"};
    app::write_scenery_list(*p);
    ASSERT_EQ(printer->jobs.size(), 2u);
    EXPECT_EQ(printer->jobs[0], " ");
    const std::string& job = printer->jobs[1];
    // rfind with position 0 can match only at the start, which makes this a test for the beginning
    // of the job.
    EXPECT_EQ(job.rfind("\x1b"
                        "E\r\n\x1b(10U\r\n\r\n    SCENERY FILES IN: C:\\FS\\\r\n",
                        0),
              0u)
        << job;
    EXPECT_EQ(job.substr(job.size() - 3), "\x0c\r\n");
    // Row 3 shows that F sorted by name; by position CCC would be row 1.
    EXPECT_NE(job.find("      3 \xb3 CCC      THIRD"), std::string::npos);
    EXPECT_EQ(boxes, (std::vector<int>{length(k_sort_question)}));
    EXPECT_FALSE(fs::exists(out_dir / "TOPOVU.LST"));
    EXPECT_TRUE(p->switch_on(state::menu::output, state::output::to_printer));
}

TEST_F(ListCommand, UnreachablePrinterTurnsTheOutputToTheFile) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<platform::Printer>()> make;
    };
    const Case cases[] = {
        {"nothing connected",
         [] {
             auto r = std::make_unique<test::RecordingPrinter>();
             r->failure = test::RecordingPrinter::Failure::open;
             return std::unique_ptr<platform::Printer>(std::move(r));
         }},
        {"a printer command that exits at once", [] { return platform::make_printer("|exit 3"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case brings its own printer, and the switch must be set again because the case
        // before has turned the output to the file.
        host->printer = c.make();
        printer_switch(true);
        boxes.clear();
        // Without this the second case could pass on the list that the first one wrote.
        fs::remove(out_dir / "TOPOVU.LST");
        // X is any other key and leaves the list unsorted; the blanks dismiss the printer error
        // and the message about the file.
        answers = {"X", " ", " "};
        const int bells = host->text_.bell_count;
        app::write_scenery_list(*p);
        EXPECT_EQ(boxes, (std::vector<int>{length(k_sort_question), length(k_printer_error),
                                           length("SCENERY LIST WRITTEN TO C:\\OUT\\TOPOVU.LST")}));
        EXPECT_EQ(host->text_.bell_count, bells + 1);
        EXPECT_TRUE(p->switch_on(state::menu::output, state::output::to_file));
        EXPECT_FALSE(p->switch_on(state::menu::output, state::output::to_printer));
        const std::string list = list_file();
        // The file gets the plain form, with neither preamble nor form feed, although the command
        // set out to print.
        EXPECT_EQ(list.rfind("\r\n    SCENERY FILES IN", 0), 0u);
        EXPECT_EQ(list.find('\x0c'), std::string::npos);
    }
}

TEST_F(ListCommand, FailedWriteKeepsTheOlderListAndSaysSo) {
    test::write_bytes(out_dir / "TOPOVU.LST", "old list\r\n");
    answers = {"P", " "};
    {
        // The block limits the write failure to the command, so the checks below run after the
        // FullDisk object is gone.
        export_test::FullDisk full(100);
        app::write_scenery_list(*p);
    }
    EXPECT_EQ(list_file(), "old list\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()),
              1);  // no temporary left
    EXPECT_EQ(boxes,
              (std::vector<int>{length(k_sort_question),
                                length("PROBLEM WITH FILE HANDLING FOR C:\\OUT\\TOPOVU.LST")}));
    // The order is restored after a failed write too, although P had sorted the catalogue.
    EXPECT_EQ(catalogue_names(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));

    // A report directory that is gone: the message, no list anywhere.
    p->settings.report_dir = "C:\\GONE\\";
    boxes.clear();
    answers = {" ", " "};
    app::write_scenery_list(*p);
    EXPECT_EQ(boxes,
              (std::vector<int>{length(k_sort_question),
                                length("PROBLEM WITH FILE HANDLING FOR C:\\GONE\\TOPOVU.LST")}));
    // The command reports the missing directory and does not create it.
    EXPECT_FALSE(fs::exists(tmp.path() / "GONE"));
}

}  // namespace
