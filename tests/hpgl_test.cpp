// The HPGL writer: initialisation and the scaling line, the elements after it, the PCL wrapping
// only for a PCL printer, and both failure paths.
#include "export/hpgl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_test_support.h"
#include "recording_printer.h"
#include "state/menu_tree.h"

using export_test::messages;
using frame_test::Rig;

namespace {

// The window at zoom 1 reaches 10000 north and south of 16384 and 40000/3 east and west of it,
// written in the order north max, north min, east min, east max. Each bound is raised by one
// ten-thousandth: 3050.6667 is written 3050.6668.
const std::string k_zoom_1 = "IN;SP1;PW0.1;SC26384.0001,6384.0001,3050.6668,29717.3334,1;";

struct Hpgl {
    Rig rig{frame_test::WithFakeHost{}};
    // Borrowed: the host owns the printer once the constructor has run, so this pointer holds only
    // while rig keeps that printer.
    test::RecordingPrinter* printer;
    Hpgl() {
        export_test::answer_boxes(rig);
        std::filesystem::create_directory(rig.dir / "LJ");
        rig.prog().settings.hpgl_dir = "C:\\LJ\\";
        auto rec = std::make_unique<test::RecordingPrinter>();
        // The pointer is taken before the move, which leaves rec empty.
        printer = rec.get();
        rig.host->printer = std::move(rec);
    }
    // When the output went to the printer there is no OUT.PLT, and the result is then an empty
    // string.
    std::string run() {
        export_test::run(exports::write_hpgl, rig.prog());
        return rig.get("LJ/OUT.PLT");
    }
};

TEST(HpglWriter, TheScalingLineCarriesTheFormattersFourthDecimal) {
    struct Case {
        const char* what;
        double north_max, north_min, east_min, east_max;
        std::string sc;
    };
    // In the second row 123456.5 keeps the first five digits of its whole part and becomes
    // 12345.5001, while -8333.25 moves away from zero to -8333.2501.
    const Case cases[] = {
        {"zoom 1", 26384, 6384, 16384 - 40000.0 / 3, 16384 + 40000.0 / 3,
         "SC26384.0001,6384.0001,3050.6668,29717.3334,1;"},
        {"five digits at most, and a negative bound", 123456.5, 100, -8333.25, 0.5,
         "SC12345.5001,100.0001,-8333.2501,0.5001,1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hpgl h;
        state::View& v = h.rig.prog().view;
        v.north_max = c.north_max;
        v.north_min = c.north_min;
        v.east_min = c.east_min;
        v.east_max = c.east_max;
        EXPECT_EQ(h.run(), "IN;SP1;PW0.1;" + c.sc);
        EXPECT_EQ(messages(), export_test::shown({"HPGL OUTPUT WRITTEN TO C:\\LJ\\OUT.PLT"}));
        EXPECT_TRUE(h.rig.prog().exports.formats.empty());
    }
}

// Pen moves follow without line ends; the segment leaving the window ends at its border.
TEST(HpglWriter, TheMapsPenMovesFollowTheScaling) {
    Hpgl h;
    export_test::fixture_map(h.rig.prog());
    // Pen moves give north first, then east. The second segment stops at the east bound, written
    // 29717.3333 here but 29717.3334 in the scaling line, since the added ten-thousandth belongs
    // to that line alone.
    EXPECT_EQ(h.run(), k_zoom_1 + "PU 10000.0000 ,  10000.0000;PD 11000.0000 ,  12000.0000;" +
                           "PU 16384.0000 ,  20000.0000;PD 16384.0000 ,  29717.3333;");
}

TEST(HpglWriter, FileOrPrinterAndThePclWrapping) {
    // ESC E resets a PCL printer, ESC %0B enters HP-GL/2 and ESC %0A returns to PCL. The literals
    // are split after \x1b because E is a hex digit and would otherwise join the escape.
    const std::string pcl_in =
                          "\x1b"
                          "E\r\n\x1b%0B\r\n",
                      pcl_out =
                          "\x1b%0A\r\n\x1b"
                          "E\r\n";
    struct Case {
        const char* what;
        bool printer_on, hpgl, pcl;
        std::vector<std::string> messages;
        // An empty file means that OUT.PLT must not exist, an empty job that the printer must
        // receive nothing.
        std::string file, job;
    };
    const std::string warning =
        "OUTPUT TO C:\\LJ\\OUT.PLT - USE [+HPGL] command line option to enable HPGL PRINTER OUTPUT";
    const Case cases[] = {
        {"file, whatever the switches",
         false,
         true,
         true,
         {"HPGL OUTPUT WRITTEN TO C:\\LJ\\OUT.PLT"},
         k_zoom_1,
         ""},
        {"printer with +HPGL and +HP",
         true,
         true,
         true,
         {"HPGL OUTPUT SENT TO PRN"},
         "",
         pcl_in + k_zoom_1 + pcl_out},
        {"printer with +HPGL alone", true, true, false, {"HPGL OUTPUT SENT TO PRN"}, "", k_zoom_1},
        {"printer without +HPGL",
         true,
         false,
         true,
         {warning, "HPGL OUTPUT WRITTEN TO C:\\LJ\\OUT.PLT"},
         k_zoom_1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hpgl h;
        state::Program& p = h.rig.prog();
        frame_test::set_switch(p, state::menu::output, state::output::to_printer, c.printer_on);
        p.settings.hpgl = c.hpgl;
        p.settings.pcl_printer = c.pcl;
        // The bell count may not start at zero, so the difference over the run is what counts.
        const int bells = p.host.text().bells();
        EXPECT_EQ(h.run(), c.file);
        EXPECT_EQ(messages(), export_test::shown(c.messages));
        EXPECT_EQ(p.host.text().bells() - bells, c.printer_on && !c.hpgl ? 1 : 0);
        EXPECT_EQ(export_test::names_in(h.rig.dir / "LJ").size(), c.file.empty() ? 0u : 1u);
        // Wrapping and drawing must arrive as one job, not as several.
        EXPECT_EQ(h.printer->jobs,
                  c.job.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.job});
    }
}

TEST(HpglWriter, FailuresSayWhichTargetFailed) {
    using Failure = test::RecordingPrinter::Failure;
    for (Failure f : {Failure::open, Failure::write, Failure::close}) {
        Hpgl h;
        state::Program& p = h.rig.prog();
        frame_test::set_switch(p, state::menu::output, state::output::to_printer, true);
        p.settings.hpgl = true;
        // Each stage of printing fails in a rig of its own; all three must end in the same message
        // and leave no export format active.
        h.printer->failure = f;
        h.run();
        EXPECT_EQ(messages(), export_test::shown({"PLEASE CHECK THE PRINTER"}));
        EXPECT_TRUE(p.exports.formats.empty());
    }

    Hpgl h;
    state::Program& p = h.rig.prog();
    // One segment takes 56 bytes of pen moves, so 300 make 16800, well beyond the 5000 passed to
    // FullDisk.
    for (int i = 0; i < 300; ++i)
        p.map.segments.push_back({10000.0f + i, 10000, 12000.0f + i, 11000});
    p.map.segments.insert(p.map.segments.begin(), {0, 0, 32768, 32768});
    h.rig.put("LJ/OUT.PLT", "an older export");
    {
        export_test::FullDisk full(5000);
        export_test::run(exports::write_hpgl, p);
    }
    EXPECT_EQ(messages(), export_test::shown({"PROBLEM WITH FILE HANDLING FOR C:\\LJ\\OUT.PLT"}));
    EXPECT_EQ(h.rig.get("LJ/OUT.PLT"), "an older export");
    // A single name shows that the failed export left no partial file beside the old one.
    EXPECT_EQ(export_test::names_in(h.rig.dir / "LJ").size(), 1u);
    EXPECT_TRUE(p.exports.formats.empty());
}

}  // namespace
