// Labels: the lines the program writes, the lenient reader of hand-written files, drawing with
// the border and interruption rules, the header display, and placing a label through its
// dialogs into the scenery's or the map's file, also when the disk is full.
#include "labels/labels.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "labels/label_file.h"
#include "output/format.h"
#include "render/map_driver.h"
#include "ui/dialogs.h"

using frame_test::Export;
using frame_test::Rig;
using frame_test::set_switch;
namespace fs = std::filesystem;

namespace {

constexpr int k_label = 4, k_scn_data = 11;

// ---- Written lines -------------------------------------------------------------------------

TEST(LabelLine, ColumnsOfTheExample) {
    // Each number is right-aligned in 11 places, from columns 4 and 18 counted from 0; the text
    // starts at 32 in a field of 50, and one more blank follows. CHURCH has 6 characters, so 44
    // blanks fill the field and the 45th ends the line.
    EXPECT_EQ(labels::label_line(16384.5, 12000.25, "CHURCH"),
              "@ N  16384.5000 E  12000.2500 = CHURCH" + std::string(45, ' '));
}

TEST(LabelLine, FiftyCharactersMakeEightyThreeAndNegativeNumbersKeepTheirPlaces) {
    const std::string text(50, 'X');
    const std::string line = labels::label_line(-1234.56789, 99999.99999, text);
    ASSERT_EQ(line.size(), 83u);
    EXPECT_EQ(line.substr(4, 11), " -1234.5679");
    // Rounding to four decimals may add a digit: 99999.99999 becomes 100000.0000, which just fills
    // the 11 places.
    EXPECT_EQ(line.substr(18, 11), "100000.0000");
    EXPECT_EQ(line.substr(32), text + " ");
}

TEST(LabelLine, ANumberTooWideIsWrittenWholeAfterAPercentSign) {
    const std::string line = labels::label_line(12345678.5, 1, "A");
    EXPECT_EQ(line.substr(0, 4), "@ N ");
    // The percent sign and the number take 14 places instead of 11. Nothing is cut, so what
    // follows shifts by 3 and the line grows from 83 to 86 characters.
    EXPECT_EQ(line.substr(4, 14), "%12345678.5000");
    EXPECT_EQ(line.size(), 86u);
}

TEST(LabelFile, NameFromTheSceneryOrMapNameOnly) {
    EXPECT_EQ(labels::label_file_name("FRANKFRT.SC1"), "FRANKFRT.lbl");
    EXPECT_EQ(labels::label_file_name("EUR.   "), "EUR.lbl");
    EXPECT_EQ(labels::label_file_name("EUR.LBL"), "EUR.lbl");
    // Directory and drive parts are dropped, so the name of a scenery cannot choose another place
    // for its label file.
    EXPECT_EQ(labels::label_file_name("..\\..\\X.SC1"), "X.lbl");
    EXPECT_EQ(labels::label_file_name("C:X.SC1"), "X.lbl");
    EXPECT_EQ(labels::label_file_name(""), ".lbl");
}

TEST(LabelFile, FiveHeaderLines) {
    EXPECT_EQ(labels::header_lines(),
              std::string(76, '#') + "\r\nVERSION \r\nCREATED \r\nAUTHOR \r\nADDRESS \r\n");
}

// ---- The item reader -----------------------------------------------------------------------

std::vector<std::string> items_of(const std::string& bytes) {
    Rig rig;
    rig.put("T.LBL", bytes);
    platform::File f(rig.host->drives, "C:\\T.LBL", platform::File::Mode::raw_read);
    labels::ItemReader reader(f);
    std::vector<std::string> out;
    std::string item;
    while (reader.next(item)) out.push_back(item);
    return out;
}

struct ItemCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> items;
};
std::ostream& operator<<(std::ostream& os, const ItemCase& c) { return os << c.what; }

// CR LF counts as one line end, and a line end after the last item adds no empty item. What stands
// between a closing quote and the next comma is lost, here the word rest. The item cut short by
// Ctrl-Z is still handed out; its literal is split because c is a hex digit.
const ItemCase k_item_cases[] = {
    {"a comma ends an item, the line end too",
     "@ n 1 e 2 = CHURCH, TOWER\r\nnext\r\n",
     {"@ n 1 e 2 = CHURCH", "TOWER", "next"}},
    {"leading blanks are skipped, trailing ones kept", "   abc  \r\n", {"abc  "}},
    {"a quoted item keeps its commas",
     "\"@ n 1, e 2 = a, b\" rest,x\r\n",
     {"@ n 1, e 2 = a, b", "x"}},
    {"the last line needs no line end", "one\r\ntwo", {"one", "two"}},
    {"a line feed alone or a carriage return alone ends a line", "a\nb\rc", {"a", "b", "c"}},
    {"an empty line is an empty item", "a\r\n\r\nb", {"a", "", "b"}},
    {"Ctrl-Z ends the text",
     "a\r\nb\x1a"
     "c\r\n",
     {"a", "b"}},
    {"bytes above 127 and control bytes are kept", "\xe9\xff\x01z", {"\xe9\xff\x01z"}},
    {"an unclosed quote runs to the end", "\"abc\r\ndef", {"abc\r\ndef"}},
    {"empty file", "", {}},
};

class Items : public ::testing::TestWithParam<ItemCase> {};
TEST_P(Items, AsRead) { EXPECT_EQ(items_of(GetParam().bytes), GetParam().items); }
INSTANTIATE_TEST_SUITE_P(Cases, Items, ::testing::ValuesIn(k_item_cases), frame_test::CaseName());

TEST(ItemReader, AnOverlongLineIsCutAndTheNextLineStillRead) {
    const std::string huge(100000, 'x');
    const auto items = items_of(huge + "\r\nnext\r\n");
    ASSERT_EQ(items.size(), 2u);
    // The rest of the line is read and thrown away: kept as further items, it would make more than
    // two.
    EXPECT_EQ(items[0].size(), labels::ItemReader::k_item_limit);
    EXPECT_EQ(items[1], "next");
}

// ---- Label items ---------------------------------------------------------------------------

struct ParseCase {
    const char* what;
    const char* item;  // as it stands in the file
    // What parse_label must answer; the fields after it count only when this is true.
    bool drawn;
    double north, east;
    const char* text;
};
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.what; }

// N and E may come in either order, but both must stand before the = sign. Blanks inside a number
// are ignored, so 1 6 is 16, and d works as an exponent letter: 1.5d2 is 150. A label is refused
// when north and east add up to 0, so -5 and 5 are refused as well as 0 and 0.
const ParseCase k_parse_cases[] = {
    {"written form", "@ N  16384.5000 E  12000.2500 = CHURCH      ", true, 16384.5, 12000.25,
     "CHURCH"},
    {"E before N", "@ E 12000 N 16384 = Tower", true, 16384, 12000, "TOWER"},
    {"lower case and blanks inside numbers", "@n 1 6 e-2.5=  farm strip", true, 16, -2.5,
     "FARM STRIP"},
    {"exponent", "@ n 1.5d2 e 3 = x", true, 150, 3, "X"},
    {"no number counts as 0", "@ n abc e 7 = x", true, 0, 7, "X"},
    {"bytes above 127 stay in the text", "@ n 1 e 2 = caf\xe9", true, 1, 2, "CAF\xe9"},
    {"empty text", "@ n 1 e 2 =", true, 1, 2, ""},
    {"north 0 and east 0", "@ N 0 E 0 = NOWHERE", false, 0, 0, ""},
    {"a sum of 0", "@ N -5 E 5 = X", false, 0, 0, ""},
    {"no =", "@ N 1 E 2 TOWER", false, 0, 0, ""},
    {"= before n", "@ = n 1 e 2", false, 0, 0, ""},
    {"= before e", "@ n 1 = x e 2", false, 0, 0, ""},
    {"no n", "@ e 1 = x", false, 0, 0, ""},
    {"not an @ line", "N 1 E 2 = X", false, 0, 0, ""},
    {"@ after blanks is still one", "   @ N 1 E 2 = X", true, 1, 2, "X"},
};

class Parse : public ::testing::TestWithParam<ParseCase> {};
TEST_P(Parse, Item) {
    const ParseCase& c = GetParam();
    labels::Label l;
    ASSERT_EQ(labels::parse_label(labels::examined(c.item), l), c.drawn);
    if (!c.drawn) return;
    EXPECT_DOUBLE_EQ(l.north, c.north);
    EXPECT_DOUBLE_EQ(l.east, c.east);
    EXPECT_EQ(l.text, c.text);
}
INSTANTIATE_TEST_SUITE_P(Cases, Parse, ::testing::ValuesIn(k_parse_cases), frame_test::CaseName());

TEST(NumberValue, AsTheSystemReadsNumbers) {
    // Blanks are skipped, also after the sign, and reading stops at the first character that
    // cannot belong to the number, here x.
    EXPECT_DOUBLE_EQ(labels::number_value("  - 12.5x"), -12.5);
    EXPECT_DOUBLE_EQ(labels::number_value("1e3"), 1000);
    EXPECT_DOUBLE_EQ(labels::number_value("1e"), 1);
    EXPECT_DOUBLE_EQ(labels::number_value(".5"), 0.5);
    EXPECT_DOUBLE_EQ(labels::number_value("-"), 0);
    EXPECT_DOUBLE_EQ(labels::number_value(""), 0);
}

// ---- Drawing -------------------------------------------------------------------------------

// A rig with the view at 16384, 16384, zoom 0.05, "[L]ABEL" on and TEST.SC1 in hand.
struct LabelRig : Rig {
    explicit LabelRig(const std::string& script = "") : Rig(script) {
        state::Program& pr = prog();
        // 3/64 has an exact binary value, which 0.05 has not.
        pr.view.zoom = 0.046875;  // window edges that a single holds exactly
        // The window's bounds are computed from the zoom, so this must follow each change of it.
        output::world_window(pr);
        set_switch(pr, state::menu::display, k_label, true);
        pr.driver.current_scenery = "TEST.SC1";
    }
    // The labels drawn, as the ASCII export writes them.
    std::string drawn(int mode = 0) {
        // Mode 0 draws the labels, mode 1 shows the header lines instead. The drawing also reaches
        // the rig's screen, so a test can look at pixels after this call.
        return exported(Export::ascii, [&] { labels::draw_labels(prog(), mode); });
    }
};

// East comes first here, while label_line takes north first, so the two calls for one label swap
// their numbers.
std::string ascii_label(float east, float north, const std::string& text) {
    return output::apply_template("@ ######.####, ######.#### : \\                             \\",
                                  {east, north, text}) +
           "\r\n";
}

TEST(DrawLabels, TextsInColour10WithTheirBoxesAndTheirExportForm) {
    LabelRig rig;
    // The file is found although the case of its name differs from TEST.lbl. In the second line
    // the comma ends the item, so the word ignored is not part of the text.
    rig.put("test.LBL", labels::header_lines() + labels::label_line(16400, 16300, "CHURCH") +
                            "\r\n@ E 16500 N 16200 = Tower, ignored\r\n");
    EXPECT_EQ(rig.drawn(),
              ascii_label(16300, 16400, "CHURCH") + ascii_label(16500, 16200, "TOWER"));
    EXPECT_GT(rig.count_colour(10), 0);
    // Inside the box behind the text: black, within the border in colour 10.
    double px, py;
    output::set_map_view(rig.prog());
    rig.surface().to_pixel(16300, 16400, px, py);
    // Pixels lie row by row, 640 to a row, one byte each; the one tested is just left of the
    // label's point.
    EXPECT_EQ(rig.surface().pixels()[static_cast<int>(py) * 640 + static_cast<int>(px) - 1], 0);
}

TEST(DrawLabels, OnTheWindowBorderOrOutsideNotDrawn) {
    LabelRig rig;
    const state::View& v = rig.prog().view;
    const float e_max = static_cast<float>(v.east_max), n_min = static_cast<float>(v.north_min);
    std::string file;
    // Three labels: on the east border, on the south border, and 1000 beyond the east one. The
    // bounds themselves count as outside.
    for (auto [n, e] : {std::pair{16384.0f, e_max}, {n_min, 16384.0f}, {16384.0f, e_max + 1000}})
        file += labels::label_line(n, e, "EDGE") + "\r\n";
    // Exactly on the border only when the window's edge is a single's value.
    ASSERT_EQ(static_cast<double>(e_max), v.east_max);
    ASSERT_EQ(static_cast<double>(n_min), v.north_min);
    rig.put("TEST.lbl", file);
    EXPECT_EQ(rig.drawn(), "");
    EXPECT_EQ(rig.count_colour(10), 0);
}

// A box of 6 pixels a character and more leaves the screen's 16-bit coordinates at any zoom
// once a text runs to thousands of characters: the text is cut where it would.
TEST(DrawLabels, ALabelTooLongForTheScreenIsCutWhereItWouldLeaveIt) {
    // 6000 characters at 6 pixels need 36000 pixels, more than the 32767 a signed 16-bit
    // coordinate can hold.
    for (const std::string& text : {std::string(6000, 'A'), std::string(5000, '\\')}) {
        for (double zoom : {0.046875, 0.001}) {
            LabelRig rig;
            rig.prog().view.zoom = zoom;
            output::world_window(rig.prog());
            rig.put("TEST.lbl", "@ n 16384 e 16384 = " + text + "\r\n");
            EXPECT_NO_THROW(labels::draw_labels(rig.prog(), 0)) << text.substr(0, 1) << zoom;
            // The box still runs on to the screen's right edge.
            int border = 0;
            for (int y = 0; y < 480; ++y) border += rig.surface().pixels()[y * 640 + 630] == 10;
            EXPECT_GE(border, 2) << "the box's top and bottom border";
        }
    }
}

TEST(DrawLabels, NothingWithoutTheSwitchOrTheFile) {
    LabelRig rig;
    rig.put("TEST.lbl", labels::label_line(16384, 16384, "X") + "\r\n");
    set_switch(rig.prog(), state::menu::display, k_label, false);
    EXPECT_EQ(rig.drawn(), "");
    set_switch(rig.prog(), state::menu::display, k_label, true);
    rig.prog().driver.current_scenery = "OTHER.SC1";
    EXPECT_EQ(rig.drawn(), "");
}

TEST(DrawLabels, AKeyStopsALongFileAfterTheCurrentLineAndStaysPending) {
    // The key comes at the fourth poll of the input. With 100000 labels in the file, a drawing
    // that did not poll while it reads would export them all.
    LabelRig rig("after 4 key X\n");
    std::string file;
    for (int i = 0; i < 100000; ++i)
        file += labels::label_line(16384, 16384, "L" + std::to_string(i)) + "\r\n";
    rig.put("TEST.lbl", file);
    const std::string out = rig.drawn();
    // The key is left in input.key for the caller to act on; the drawing must not swallow it.
    EXPECT_EQ(rig.prog().input.key, "X");
    const auto lines = std::count(out.begin(), out.end(), '\n');
    EXPECT_GE(lines, 1);
    // At most five lines by the fourth poll means that the input is polled for about every label.
    EXPECT_LE(lines, 5);
}

TEST(DrawLabels, ABinaryFileDrawsNothingAndDoesNotStop) {
    LabelRig rig;
    std::string junk;
    // Any bytes but the end-of-text mark and the quote, which would hold the rest as one item.
    for (int i = 0; i < 200000; ++i) {
        // 7919 is odd, so each run of 256 steps gives every byte value once. The largest product,
        // 199999 * 7919, is about 1.58 billion and still fits a 32-bit int.
        const char c = static_cast<char>((i * 7919) % 256);
        junk += c == 0x1a || c == '"' ? 'x' : c;
    }
    rig.put("TEST.lbl", junk + "\r\n" + labels::label_line(16384, 16384, "AFTER") + "\r\n");
    EXPECT_NE(rig.drawn().find("AFTER"), std::string::npos);
}

// ---- Header display ------------------------------------------------------------------------

TEST(HeaderDisplay, HeaderLinesInColour15CutAt70FromThePen) {
    const std::string long_author = "Author " + std::string(100, 'a');
    LabelRig rig;
    // Of these lines the row of # and the label are not shown. The last line holds two items
    // because of its comma, and each gets a line of its own on the screen.
    rig.put("TEST.lbl", std::string(76, '#') + "\r\nVeRsIoN 1.2\r\n" +
                            labels::label_line(16384, 16384, "NOT A HEADER") + "\r\n" +
                            long_author + "\r\nversion, created by hand\r\n");
    set_switch(rig.prog(), state::menu::display, k_label, false);  // not needed for the header
    state::Program& p = rig.prog();
    output::set_text_frame(p);
    p.host.surface.set_cursor(100, 100);
    EXPECT_EQ(rig.drawn(1), "");  // no export form, no label drawn

    // A second rig writes the expected text directly with the same frame, pen and colour, and the
    // two screens must agree in every pixel.
    LabelRig expected;
    state::Program& q = expected.prog();
    output::set_text_frame(q);
    q.host.surface.set_cursor(100, 100);
    q.screen.text_colour = 15;
    output::write_text(q, "version 1.2\r\n" + labels::examined(long_author).substr(0, 70) +
                              "\r\nversion\r\ncreated by hand\r\n");
    EXPECT_EQ(std::memcmp(rig.surface().pixels(), expected.surface().pixels(), 640 * 480), 0);
    // Without this check two empty screens would pass the comparison.
    EXPECT_GT(rig.count_colour(15), 0);
    EXPECT_EQ(p.screen.text_colour, 15);
}

// ---- Map labels in the map driver ----------------------------------------------------------

TEST(MapLabels, DrawnOnlyWithLabelAndSceneryDataOn) {
    for (bool scn : {false, true}) {
        LabelRig rig;
        // LabelRig has already turned the label switch on, so scenery data is the one that varies.
        // The label stands in the map's file, EUR.lbl, not in that of the scenery.
        set_switch(rig.prog(), state::menu::display, k_scn_data, scn);
        rig.put("EUR.lbl", labels::label_line(16384, 16384, "MAP LABEL") + "\r\n");
        const std::string out =
            rig.exported(Export::ascii, [&] { render::draw_frame(rig.prog()); });
        EXPECT_EQ(out.find("MAP LABEL") != std::string::npos, scn) << scn;
    }
}

// ---- Put label -----------------------------------------------------------------------------

struct PutCase {
    const char* what;
    // Whether the catalogue holds a scenery; with none, the question whether to use the map's file
    // is not asked.
    bool sceneries;
    const char* script;
    const char* file;  // where the label file must be
    bool label_written;
};
std::ostream& operator<<(std::ostream& os, const PutCase& c) { return os << c.what; }

// The label goes in at the view centre (the click at 320, 240).
const PutCase k_put_cases[] = {
    {"no sceneries: no question, the map's file in the working directory", false,
     "type CHURCH\nkey ENTER\nclick 320 240\n", "EUR.lbl", true},
    {"answer not YES: the scenery's file in the label directory", true,
     "key N\ntype CHURCH\nkey ENTER\nclick 320 240\n", "LBL/TEST.lbl", true},
    {"answer ESC: the scenery's file too", true, "key ESC\ntype CHURCH\nkey ENTER\nclick 320 240\n",
     "LBL/TEST.lbl", true},
    {"answer Y: the map's file in the working directory", true,
     "key Y\ntype CHURCH\nkey ENTER\nclick 320 240\n", "EUR.lbl", true},
    {"empty text: the header only", true, "key N\nkey ENTER\n", "LBL/TEST.lbl", false},
    {"ESC at the text: the header only", true, "key N\ntype AB\nkey ESC\n", "LBL/TEST.lbl", false},
    {"ESC at the point: the header only", true, "key N\ntype CHURCH\nkey ENTER\nkey ESC\n",
     "LBL/TEST.lbl", false},
    {"a click on the bar cancels the point", true, "key N\ntype CHURCH\nkey ENTER\nclick 320 30\n",
     "LBL/TEST.lbl", false},
};

class Put : public ::testing::TestWithParam<PutCase> {};
TEST_P(Put, Label) {
    const PutCase& c = GetParam();
    Rig rig(c.script);
    state::Program& p = rig.prog();
    fs::create_directory(rig.dir / "LBL");
    p.settings.label_dir = "C:\\LBL\\";
    p.driver.current_scenery = "TEST.SC1";
    if (c.sceneries) p.catalogue.count = 1;
    labels::put_label(p);
    const std::string expected =
        labels::header_lines() +
        (c.label_written ? labels::label_line(16384, 16384, "CHURCH") + "\r\n" : "");
    EXPECT_EQ(rig.get(c.file), expected);
    // put_label turns the display of labels on when it has written one; a cancelled label leaves
    // the switch off.
    EXPECT_EQ(p.switch_on(state::menu::display, k_label), c.label_written);
    // Only one file is made, and no temporary is left.
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(rig.dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    // The label directory is as before; the scenery name too, except with an empty catalogue.
    EXPECT_EQ(p.settings.label_dir, "C:\\LBL\\");
    // With an empty catalogue put_label leaves the padded map name here, from which
    // label_file_name makes EUR.lbl.
    EXPECT_EQ(p.driver.current_scenery, c.sceneries ? "TEST.SC1" : "EUR.   ");
}
INSTANTIATE_TEST_SUITE_P(Cases, Put, ::testing::ValuesIn(k_put_cases), frame_test::CaseName());

TEST(PutLabel, AppendsAfterWhatTheFileHeldAndTheNextFrameDrawsIt) {
    LabelRig rig("key N\ntype NEW\nkey ENTER\nclick 400 300\n");
    state::Program& p = rig.prog();
    p.catalogue.count = 1;
    const std::string before = "VERSION 1.2\r\n@ n 16384 e 16384 = old\r\nno line end";
    rig.put("test.LBL", before);
    labels::put_label(p);
    double east, north;
    // The expected position is worked out from the same click as in the script, so 400 and 300
    // must be changed in both places.
    p.input.x = 400;
    p.input.y = 300;
    ui::pointer_map_position(p, east, north);
    // The existing file keeps its host name; an unfinished last line is ended first, so the
    // new label stands on a line of its own.
    EXPECT_EQ(rig.get("test.LBL"),
              before + "\r\n" + labels::label_line(north, east, "NEW") + "\r\n");
    // The loop top takes the "$" the command leaves before it draws.
    EXPECT_EQ(p.input.key, "$");
    // A pending key interrupts the drawing, so the "$" must go before the labels are read.
    p.input.key.clear();
    const std::string drawn = rig.drawn();
    EXPECT_NE(drawn.find("OLD"), std::string::npos);
    EXPECT_NE(drawn.find("NEW"), std::string::npos);
}

// The old contents end where the reader stops, at the first end-of-text mark; the new label
// follows them and the next frame draws it.
TEST(PutLabel, TheOldContentsEndAtTheFirstEndOfTextMark) {
    // In the third row the mark cuts an unfinished line, which gets its line end before the label
    // is added. In the last nothing is kept, and no header is written either: a file that already
    // exists gets none.
    const struct {
        const char *before, *kept;
    } cases[] = {
        {"VERSION 1.2\r\n\x1a\x1a", "VERSION 1.2\r\n"},
        {"VERSION 1.2\r\n@ n 16384 e 16000 = old\r\n\x1a@ n 1 e 1 = hidden\r\n\x1a",
         "VERSION 1.2\r\n@ n 16384 e 16000 = old\r\n"},
        {"VERSION 1.2\x1a\r\nrest", "VERSION 1.2\r\n"},
        {"\x1aVERSION 1.2\r\n", ""},
    };
    for (const auto& c : cases) {
        LabelRig rig("key N\ntype NEW\nkey ENTER\nclick 320 240\n");
        rig.prog().catalogue.count = 1;
        rig.put("TEST.lbl", c.before);
        labels::put_label(rig.prog());
        EXPECT_EQ(rig.get("TEST.lbl"),
                  std::string(c.kept) + labels::label_line(16384, 16384, "NEW") + "\r\n")
            << c.before;
        rig.prog().input.key.clear();
        EXPECT_NE(rig.drawn().find("NEW"), std::string::npos) << c.before;
    }
}

TEST(PutLabel, AFullDiskShowsTheProblemAndKeepsTheFile) {
    LabelRig rig("key N\ntype CHURCH\nkey ENTER\nclick 320 240\nkey SPACE\n");
    state::Program& p = rig.prog();
    p.catalogue.count = 1;
    std::string before = labels::header_lines();
    for (int i = 0; i < 20; ++i) before += labels::label_line(16000 + i, 16000, "OLD") + "\r\n";
    rig.put("TEST.lbl", before);
    // Files may grow to the old file's length and no further: the copy with the new line fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // The label takes 83 characters and a line end, 85 bytes, so 10 spare bytes let the old
    // contents through but not the new line. Only the soft limit is lowered, so it can be raised
    // again.
    limit.rlim_cur = before.size() + 10;
    setrlimit(RLIMIT_FSIZE, &limit);
    labels::put_label(p);
    // The limit holds for the whole process and has to be lifted before other tests write files.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(rig.get("TEST.lbl"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(rig.dir), fs::directory_iterator()), 1);
    EXPECT_EQ(p.host.text().bells(), 1);
    // The message box took the SPACE key; the map is drawn again.
    EXPECT_EQ(p.input.key, "$");
    EXPECT_TRUE(p.view.redraw);
}

TEST(PutLabel, AMissingLabelDirectoryShowsTheProblem) {
    // No text is typed: the problem shows right after the question, before the label's text is
    // asked for.
    Rig rig("key N\nkey SPACE\n");
    state::Program& p = rig.prog();
    p.catalogue.count = 1;
    p.settings.label_dir = "C:\\NOWHERE\\";
    p.driver.current_scenery = "TEST.SC1";
    labels::put_label(p);
    EXPECT_EQ(p.host.text().bells(), 1);
    EXPECT_FALSE(fs::exists(rig.dir / "NOWHERE"));
    EXPECT_EQ(p.settings.label_dir, "C:\\NOWHERE\\");
}

}  // namespace
