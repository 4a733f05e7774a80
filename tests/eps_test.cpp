// The EPS writer: the first seventeen lines at two zoom factors, the whole file of an empty
// view, the choice between file and printer, and both failure paths.
#include "export/eps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_test_support.h"
#include "recording_printer.h"
#include "state/menu_tree.h"

using export_test::messages;
using frame_test::Rig;

namespace {

// The fixture for one export. The rig is declared first because the constructor body works on it,
// and each test case builds a new one, so no file, switch or print job carries over.
struct Eps {
    Rig rig{frame_test::WithFakeHost{}};
    test::RecordingPrinter* printer;
    Eps() {
        export_test::answer_boxes(rig);
        std::filesystem::create_directory(rig.dir / "PS");
        state::Program& p = rig.prog();
        p.settings.eps_dir = "C:\\PS\\";
        p.attribution = "LINUX CREW";
        auto rec = std::make_unique<test::RecordingPrinter>();
        printer = rec.get();
        // The host takes ownership here; the raw pointer kept above only observes the recorder and
        // must not outlive the rig.
        rig.host->printer = std::move(rec);
    }
    // The list of messages is cleared before the writer starts, so messages() afterwards holds the
    // boxes of this export alone. With no file written, the result is expected to be empty.
    std::string run() {
        export_test::run(exports::write_eps, rig.prog());
        return rig.get("PS/OUT.EPS");
    }
    // world_window() is given nothing but the program state, so the new zoom has to be stored
    // before the call.
    void zoom(double z) {
        rig.prog().view.zoom = z;
        output::world_window(rig.prog());
    }
};

std::string lines(const std::vector<std::string>& ls) {
    std::string out;
    for (const std::string& l : ls) out += l + "\n";
    return out;
}

// Ends with an open "n", so that either elements or the closing "s" can follow directly. The
// creator line carries the attribution set by the fixture.
std::string head(const std::string& scale, const std::string& translate, const std::string& width) {
    return lines({"%!PS-Adobe-2.0 EPSF-1.2",
                  "%%BoundingBox:      0      0    600    800",
                  "%% Creator: TOPOVU V 0.92 by LINUX CREW",
                  "%% Pages: 1",
                  "%%EndComments",
                  "/m {moveto} def",
                  "/l {lineto} def",
                  "/rm {rmoveto} def",
                  "/rl {rlineto} def",
                  "/s {stroke} def",
                  "/n {newpath} def",
                  "/c {setlinecap} def",
                  "%%EndProlog",
                  "n",
                  "0 0 m",
                  "600 0 l",
                  "600 800 l",
                  "0 800 l",
                  "closepath clip",
                  scale + " scale",
                  translate + " translate",
                  width + " setlinewidth",
                  "n"});
}

TEST(EpsWriter, AnEmptyViewIsTheHeaderAndTheTrailer) {
    struct Case {
        double zoom;
        std::string scale, translate, width;
    };
    // The scale is 0.03 / zoom and the line width 10 * zoom. The translation keeps map point
    // 16384, 16384 in the middle of the 600 by 800 page: at zoom 0.5 the page is 600 / 0.06 =
    // 10000 units wide, and 16384 + 5000 = 21384. The x scale is negative, so x = 0 on the page is
    // the larger coordinate.
    const Case cases[] = {
        {1, "    -0.0300      0.0300", "-26384.0000  -3050.6667", "10.000000"},
        {0.5, "    -0.0600      0.0600", "-21384.0000  -9717.3333", "5.000000"},
        {0.05, "    -0.6000      0.6000", "-16884.0000 -15717.3333", "0.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        Eps e;
        e.zoom(c.zoom);
        export_test::fill_a_cache(e.rig.prog());
        EXPECT_EQ(e.run(), head(c.scale, c.translate, c.width) + "s\nshowpage\n");
        EXPECT_EQ(messages(), export_test::shown({"POSTSCRIPT OUTPUT WRITTEN TO C:\\PS\\OUT.EPS"}));
        EXPECT_TRUE(e.rig.prog().exports.formats.empty());
        EXPECT_EQ(e.printer->opened, 0);
        // The one segment put in by fill_a_cache() must survive the export.
        EXPECT_EQ(e.rig.prog().objects.caches[2].size(), 1u)
            << "only DXF reads the line classes again";
    }
}

// The elements come between line 17 and the trailer, in map units, north first; the segment
// leaving the window ends at its east border.
TEST(EpsWriter, TheMapsLinesComeBetweenHeaderAndTrailer) {
    // Entry 0 of the fixture map gives no line, and neither does the segment wholly outside. The
    // east border at zoom 1 is 3050.6667 + 800 / 0.03 = 29717.3333, where the segment towards
    // 40000 is cut.
    Eps e;
    export_test::fixture_map(e.rig.prog());
    EXPECT_EQ(
        e.run(),
        head("    -0.0300      0.0300", "-26384.0000  -3050.6667", "10.000000") +
            lines({"s", "n", " 10000.0000  10000.0000 m", " 11000.0000  12000.0000 l", "s", "n",
                   " 16384.0000  20000.0000 m", " 16384.0000  29717.3333 l", "s", "showpage"}));
}

TEST(EpsWriter, FileOrPrinter) {
    struct Case {
        const char* what;
        bool printer_on, postscript;
        std::vector<std::string> messages;
        bool file, job;
    };
    // A printer chosen without +PS falls back to the file: one bell and two boxes, the notice
    // first.
    const Case cases[] = {
        {"file", false, true, {"POSTSCRIPT OUTPUT WRITTEN TO C:\\PS\\OUT.EPS"}, true, false},
        {"printer with +PS", true, true, {"POSTSCRIPT OUTPUT SENT TO PRN"}, false, true},
        {"printer without +PS",
         true,
         false,
         {"OUTPUT TO C:\\PS\\OUT.EPS - USE [+PS] command line option to enable POSTSCRIPT PRINTER "
          "OUTPUT",
          "POSTSCRIPT OUTPUT WRITTEN TO C:\\PS\\OUT.EPS"},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Eps e;
        state::Program& p = e.rig.prog();
        frame_test::set_switch(p, state::menu::output, state::output::to_printer, c.printer_on);
        p.settings.postscript = c.postscript;
        // The bell count is cumulative, so only the difference across the run counts.
        const int bells = p.host.text().bells();
        const std::string file = e.run();
        EXPECT_EQ(messages(), export_test::shown(c.messages));
        EXPECT_EQ(p.host.text().bells() - bells, c.printer_on && !c.postscript ? 1 : 0);
        const std::string expected =
            head("    -0.0300      0.0300", "-26384.0000  -3050.6667", "10.000000") +
            "s\nshowpage\n";
        EXPECT_EQ(file, c.file ? expected : "");
        EXPECT_EQ(export_test::names_in(e.rig.dir / "PS").size(), c.file ? 1u : 0u);
        // The printer gets the same bytes as the file would, as a single job.
        EXPECT_EQ(e.printer->jobs,
                  c.job ? std::vector<std::string>{expected} : std::vector<std::string>{});
    }
}

TEST(EpsWriter, FailuresSayWhichTargetFailed) {
    using Failure = test::RecordingPrinter::Failure;
    // Whichever stage fails, the message is the same and no job is recorded, even when only the
    // close fails.
    for (Failure f : {Failure::open, Failure::write, Failure::close}) {
        Eps e;
        state::Program& p = e.rig.prog();
        frame_test::set_switch(p, state::menu::output, state::output::to_printer, true);
        p.settings.postscript = true;
        e.printer->failure = f;
        e.run();
        EXPECT_EQ(messages(), export_test::shown({"PLEASE CHECK THE PRINTER"}));
        EXPECT_TRUE(p.exports.formats.empty());
        EXPECT_TRUE(e.printer->jobs.empty());
    }

    Eps e;
    state::Program& p = e.rig.prog();
    // Each segment takes at least 52 bytes of coordinates, so 300 of them make over 15000 bytes,
    // well past the limit of 5000 below.
    for (int i = 0; i < 300; ++i)
        p.map.segments.push_back({10000.0f + i, 10000, 12000.0f + i, 11000});
    // Entry 0 is not drawn, so it goes in front of the real segments.
    p.map.segments.insert(p.map.segments.begin(), {0, 0, 32768, 32768});
    e.rig.put("PS/OUT.EPS", "an older export");
    {
        // The limit holds for the whole process, so the block ends before the checks begin.
        export_test::FullDisk full(5000);
        export_test::run(exports::write_eps, p);
    }
    EXPECT_EQ(messages(), export_test::shown({"PROBLEM WITH FILE HANDLING FOR C:\\PS\\OUT.EPS"}));
    EXPECT_EQ(e.rig.get("PS/OUT.EPS"), "an older export");
    // A count of one shows that no partial file stays beside the old export.
    EXPECT_EQ(export_test::names_in(e.rig.dir / "PS").size(), 1u);
    EXPECT_TRUE(p.exports.formats.empty());
    // The redraw flag must be set after a failed export too.
    EXPECT_TRUE(p.view.redraw);
}

}  // namespace
