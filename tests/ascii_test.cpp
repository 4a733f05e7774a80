// The ASCII export: the six quoted lines of an empty view, the segments and names of a fixture
// view (cut at the border, squares for circles, the 31-character text field), and the failure
// that goes on to the general error handling.
#include "export/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_test_support.h"
#include "labels/label_file.h"
#include "output/plot.h"
#include "state/menu_tree.h"

using export_test::crlf;
using export_test::messages;
using frame_test::Rig;

namespace {

// The export with a label of the active scenery drawn after the sceneries.
std::string run(Rig& rig) {
    // Call this after the map and sceneries are set up: it adds the label file, switches detail
    // and label on, runs the export and returns what was written to OUT.ASC.
    state::Program& p = rig.prog();
    p.menus.state(state::menu::display, state::display::detail) = state::entry::on;
    p.menus.state(state::menu::display, state::display::label) = state::entry::on;
    // The label's text is 41 characters long, so the 31-character field has to cut it.
    rig.put("CENTRE.lbl",
            labels::header_lines() +
                labels::label_line(16000, 16000, "A LABEL LONGER THAN THIRTY-ONE CHARACTERS") +
                "\r\n");
    export_test::answer_boxes(rig);
    export_test::run(exports::write_ascii, p);
    return rig.get("OUT.ASC");
}

TEST(AsciiExport, AnEmptyViewGivesTheSixQuotedLines) {
    Rig rig{frame_test::WithFakeHost{}};
    export_test::answer_boxes(rig);
    export_test::run(exports::write_ascii, rig.prog());
    // The headings of both sections are written even when nothing stands under them.
    EXPECT_EQ(rig.get("OUT.ASC"),
              crlf({"'ASCII OUTPUT OF SELECTED AREA'", "'MAP COORDINATES'",
                    "' P1 EAST     P1 NORTH    P2 EAST     P2 NORTH'",
                    "'SCENERY NAMES AND CIRCLES'", "' P1 EAST     P1 NORTH'", "'END OF OUTPUT'"}));
    EXPECT_EQ(messages(), export_test::shown({"ASCII OUTPUT WRITTEN TO C:\\OUT.ASC"}));
    // A finished export takes its format off the list of those chosen; the failure test below
    // expects the same after an error.
    EXPECT_TRUE(rig.prog().exports.formats.empty());
    EXPECT_EQ(rig.prog().input.key, "$");
    EXPECT_TRUE(rig.prog().view.redraw);
}

TEST(AsciiExport, SegmentsAndNamesOfTheView) {
    // The second segment ends at 29717.3333, a fraction, because that is where the view's border
    // cuts it and not an end point of the map's own.
    const std::string head = crlf({"'ASCII OUTPUT OF SELECTED AREA'", "'MAP COORDINATES'",
                                   "' P1 EAST     P1 NORTH    P2 EAST     P2 NORTH'",
                                   "@  10000.0000,  10000.0000,  12000.0000,  11000.0000 LINE",
                                   "@  20000.0000,  16384.0000,  29717.3333,  16384.0000 LINE",
                                   "'SCENERY NAMES AND CIRCLES'", "' P1 EAST     P1 NORTH'"});
    // Names are padded with blanks to the full 31 characters, so the trailing blanks in these
    // strings count. The label is cut after "THIRTY-ONE " with the blank as its 31st character.
    const std::string centre = "@  16384.0000,  16384.0000 : CENTRE                         ";
    const std::string west = "@   9000.0000,  20000.0000 : WEST                           ";
    const std::string label = "@  16000.0000,  16000.0000 : A LABEL LONGER THAN THIRTY-ONE ";
    // The sides of the square around 16384, 16384 with radius 500: 16384 - 500 = 15884 and 16384 +
    // 500 = 16884. They come in the order top, left, bottom, right, each from its lower coordinate
    // to its higher one.
    const std::vector<std::string> square = {
        "@  15884.0000,  16884.0000,  16884.0000,  16884.0000 LINE",
        "@  15884.0000,  15884.0000,  15884.0000,  16884.0000 LINE",
        "@  15884.0000,  15884.0000,  16884.0000,  15884.0000 LINE",
        "@  16884.0000,  15884.0000,  16884.0000,  16884.0000 LINE",
    };
    {
        SCOPED_TRACE("circles are not in the file");
        Rig rig{frame_test::WithFakeHost{}};
        export_test::answer_boxes(rig);
        export_test::fixture_map(rig.prog());
        export_test::fixture_sceneries(rig.prog());
        // CENTRE appears twice because the active scenery is written once among the others and
        // once more after them; the label comes last.
        EXPECT_EQ(run(rig), head + crlf({centre, west, centre, label, "'END OF OUTPUT'"}));
    }
    {
        SCOPED_TRACE("square circles are four lines each");
        Rig rig{frame_test::WithFakeHost{}};
        export_test::answer_boxes(rig);
        export_test::fixture_map(rig.prog());
        // A single record with radius 500 replaces the fixture sceneries, so no WEST is expected
        // here.
        export_test::add_record(rig.prog(), "CENTRE   holds the centre", 16384, 16384, 500);
        rig.prog().settings.square_circles = true;
        // The four sides come before the name they belong to, and the pair is repeated for the
        // active scenery.
        std::vector<std::string> body = square;
        body.push_back(centre);
        body.insert(body.end(), square.begin(), square.end());  // the highlight of the active one
        body.insert(body.end(), {centre, label, "'END OF OUTPUT'"});
        EXPECT_EQ(run(rig), head + crlf(body));
    }
}

// No message of its own: the error goes on, the flag is off and an older list stays.
TEST(AsciiExport, AFailureGoesOnAndLeavesTheOlderFile) {
    Rig rig{frame_test::WithFakeHost{}};
    export_test::answer_boxes(rig);
    state::Program& p = rig.prog();
    // A segment line takes 59 characters with its line end, so 300 of them make about 17700, far
    // above the 5000 given to FullDisk. The failure therefore comes while the list is being
    // written, not when it is opened.
    for (int i = 0; i < 300; ++i)
        p.map.segments.push_back({10000.0f + i, 10000, 12000.0f + i, 11000});
    p.map.segments.insert(p.map.segments.begin(), {0, 0, 32768, 32768});
    rig.put("OUT.ASC", "an older list");
    {
        // The block ends the full disk before the checks below read the directory.
        export_test::FullDisk full(5000);
        EXPECT_THROW(export_test::run(exports::write_ascii, p), platform::RuntimeError);
    }
    EXPECT_TRUE(messages().empty());
    // The older list must survive whole, and the directory listing shows that no partly written
    // file is left beside it.
    EXPECT_EQ(rig.get("OUT.ASC"), "an older list");
    EXPECT_EQ(export_test::names_in(rig.dir), (std::set<std::string>{"OUT.ASC"}));
    EXPECT_TRUE(p.exports.formats.empty());
    // The export's file must be released on the way out of the error as well, or the next export
    // would start with a stale one.
    EXPECT_EQ(p.exports.file, nullptr);
}

}  // namespace
