// Headless runs of the demo through the output menu: a screen printed in both printer forms and
// every video mode decodes to the dots of its snapshot below the header; the list and the report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "platform/host.h"
#include "prn.h"
#include "snapshot_reader.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct PrintRun {
    int mode;
    int header_rows;  // the header bar prints blank
    bool pcl;
};

// A headless run of the demo: working directory C:\DATA with the map and the help file, the
// demo sceneries in C:\SC, the printer writing into `printer_file`.
struct DemoRun {
    test::TempDir tmp;
    std::ostringstream terminal;
    int status = -1;
    int mode = 0;

    fs::path path(const std::string& name) const { return tmp.path() / name; }

    void run(const std::string& script, int video_mode, const std::string& options) {
        const fs::path data = fs::path(TOPOVU_SOURCE_DIR) / "data";
        fs::create_directories(path("DATA"));
        fs::create_directories(path("SC"));
        for (const char* f : {"EUR.MAP", "TOPOVU.HLP"}) fs::copy_file(data / f, path("DATA") / f);
        for (const auto& e : fs::directory_iterator(data / "demo"))
            if (e.is_regular_file()) fs::copy_file(e.path(), path("SC") / e.path().filename());
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.drive_map = "C=" + tmp.str();
        hs.video_modes = {video_mode};
        hs.printer = path("HARD.PRN").string();
        hs.fixed_date = "02-29-2028";
        hs.input_script_text = script;
        const fs::path here = fs::current_path();
        fs::current_path(path("DATA"));
        std::unique_ptr<platform::Host> host = platform::make_host(hs, terminal);
        fs::current_path(here);
        host->environment["TOPOVU"] = "C:\\DATA";
        host->command_line = "SD=C:\\SC" + options;
        {
            state::Program p(*host);
            status = test::end_status([&] { app::start(p); });
            mode = state::mode_number(p.screen.mode);
        }
        host->finish();
    }
};

TEST(HardcopyScenario, DecodedStreamHoldsTheScreensDots) {
    for (const PrintRun& r :
         {PrintRun{12, 41, false}, PrintRun{12, 41, true}, PrintRun{4, 34, false},
          PrintRun{4, 34, true}, PrintRun{9, 30, false}, PrintRun{9, 30, true}}) {
        SCOPED_TRACE(std::to_string(r.mode) + (r.pcl ? " PCL" : " Epson"));
        DemoRun run;
        const fs::path shot = run.path("screen.png");
        run.run(
            "key SPACE\nkey 6\nsnapshot " + shot.string() + "\nkey O\nkey P\nkey ESC\nkey ESC\n",
            r.mode, r.pcl ? " +HP" : "");
        ASSERT_EQ(run.status, 0) << run.terminal.str();
        EXPECT_EQ(run.mode, r.mode);
        const fs::path stream = run.path("HARD.PRN");

        const test::Snapshot s = test::read_snapshot(shot.string());
        ASSERT_EQ(s.width, 640);
        const std::string bytes = test::read_bytes(stream);
        EXPECT_EQ(bytes.substr(bytes.size() - (r.pcl ? 8 : 1)), r.pcl ? "\x1b*rB\x1b"
                                                                        "E\x1b"
                                                                        "E"
                                                                      : "\x0c");
        const prn::Screen got = prn::to_screen(prn::decode(bytes));
        ASSERT_EQ(got.height, s.height);
        int differ = 0, dots = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool want = y >= r.header_rows && s.at(x, y) != 0;
                dots += want;
                differ += got.at(x, y) != want;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(dots, 10000);  // the demo's map, circles and names are there to print
    }
}

TEST(HardcopyScenario, ListAndReportFromTheOutputMenu) {
    DemoRun run;
    // The list sorted by name, then the report of the active scenery; SPACE closes each
    // "... WRITTEN TO ..." box.
    run.run(
        "key SPACE\nkey O\nkey L\nkey F\nkey SPACE\nkey O\nkey R\nkey SPACE\nkey ESC\nkey ESC\n",
        12, "");
    ASSERT_EQ(run.status, 0) << run.terminal.str();
    const std::string list = test::read_bytes(run.path("DATA") / "TOPOVU.LST");
    EXPECT_EQ(list.rfind("\r\n    SCENERY FILES IN: C:\\SC\\\r\n", 0), 0u) << list;
    EXPECT_NE(list.find("      1 \xb3 AMSTERDM Polder lowland field"), std::string::npos) << list;
    EXPECT_NE(list.find("(02-29-2028)\r\n"), std::string::npos);
    int reports = 0;
    for (const auto& e : fs::directory_iterator(run.path("DATA")))
        if (e.path().extension() == ".rep") {
            ++reports;
            EXPECT_EQ(test::read_bytes(e.path()).rfind(
                          "\r\n    REPORT FOR " + e.path().stem().string(), 0),
                      0u);
        }
    EXPECT_EQ(reports, 1);
}

}  // namespace
