// The scenery list: its layout in code page 437 with the template fields, the printer forms
// and the two catalogue sorts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/scenery_list.h"
#include "paper_test_support.h"
#include "scenery/catalogue.h"

namespace {

using paper_test::PaperTest;

const std::string k_head =
    "\r\n"
    "    SCENERY FILES IN: C:\\FS\\\r\n"
    "\r\n"
    "    (RADIUS IN FSUNITS)\r\n"
    "\r\n"
    "      # \xb3 FILE/DESCRIPTION                     \xb3 NORTH \xb3 EAST  \xb3 RAD. \xb3 BYTES\r\n"
    "    \xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4"
    "\xc4\xc4\xc4\xc4\r\n";
const std::string k_tail =
    "\r\n"
    "\r\n"
    "    LIST CREATED BY TOPOVU V 0.92 (01-02-2003)\r\n";

class SceneryList : public PaperTest {};

TEST_F(SceneryList, EmptyCatalogueHasHeaderLinesAndClosingLineOnly) {
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 0);
    EXPECT_EQ(output::scenery_list_document(*p, false), k_head + k_tail);
}

TEST_F(SceneryList, RowsCutTheNameAndMarkNumbersTooWideForTheirFields) {
    scenery("ABCDEFGH.SC1",
            "description A DESCRIPTION OF THIRTY CHARS.\ncentre 16500.4 16300.5\nradius 40\n", 500);
    scenery("PARIS.SC1", "description ORLY\ncentre 15999.5 17000\nradius 32767\n", 123456);
    scenery::catalogue_scan(*p);
    ASSERT_EQ(p->catalogue.count, 2);
    EXPECT_EQ(output::scenery_list_document(*p, false),
              k_head +
                  // 8 + 1 + 30 characters of name text cut to 36; the north's half rounds up.
                  "      1 \xb3 ABCDEFGH A DESCRIPTION OF THIRTY CHA \xb3 16301 \xb3 16500 \xb3   40 \xb3   500\r\n"
                  "      2 \xb3 PARIS    ORLY                        \xb3 17000 \xb3 16000 \xb3 %32767 \xb3 %123456\r\n" +
                  k_tail);
}

TEST_F(SceneryList, PrinterFormsEndWithTheFormFeedLineAndPclStartsWithItsPreamble) {
    const std::string body = output::scenery_list_document(*p, false);
    EXPECT_EQ(output::scenery_list_document(*p, true), body + "\x0c\r\n");
    p->settings.pcl_printer = true;
    EXPECT_EQ(output::scenery_list_document(*p, false), body);
    EXPECT_EQ(output::scenery_list_document(*p, true), "\x1b" "E\r\n\x1b(10U\r\n" + body + "\x0c\r\n");
}

struct Rec {
    const char* name;
    float east, north;
};

std::vector<std::string> sorted(state::Program& p, const std::vector<Rec>& recs, output::CatalogueSort how) {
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
    output::sort_catalogue(p, how);
    std::vector<std::string> order;
    for (std::size_t i = 1; i <= recs.size(); ++i) {
        const state::CatalogueRecord& r = p.catalogue.records[i];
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
    using S = output::CatalogueSort;
    const struct {
        const char* what;
        S how;
        std::vector<Rec> recs;
        std::vector<std::string> expected;
    } cases[] = {
        {"name text in full, description included, bytes unsigned",
         S::by_name,
         {{"AB       ZULU", 1, 1}, {"AB       \x8eRA", 2, 2}, {"AB       ALPHA", 3, 3}, {"AA       ZZZ", 4, 4}},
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
