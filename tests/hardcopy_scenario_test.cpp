// A demo screen printed by a headless run in both printer forms and every video mode: the
// printer stream, decoded, holds exactly the dots of the screen's snapshot below the header.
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

TEST(HardcopyScenario, DecodedStreamHoldsTheScreensDots) {
    const fs::path data = fs::path(TOPOVU_SOURCE_DIR) / "data";
    for (const PrintRun& r : {PrintRun{12, 41, false}, PrintRun{12, 41, true}, PrintRun{4, 34, false},
                              PrintRun{4, 34, true}, PrintRun{9, 30, false}, PrintRun{9, 30, true}}) {
        SCOPED_TRACE(std::to_string(r.mode) + (r.pcl ? " PCL" : " Epson"));
        test::TempDir tmp;
        fs::create_directories(tmp.path() / "DATA");
        fs::create_directories(tmp.path() / "SC");
        for (const char* f : {"EUR.MAP", "TOPOVU.HLP"}) fs::copy_file(data / f, tmp.path() / "DATA" / f);
        for (const auto& e : fs::directory_iterator(data / "demo"))
            if (e.is_regular_file()) fs::copy_file(e.path(), tmp.path() / "SC" / e.path().filename());
        const fs::path shot = tmp.path() / "screen.png", stream = tmp.path() / "HARD.PRN";

        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.drive_map = "C=" + tmp.str();
        hs.video_modes = {r.mode};
        hs.printer = stream.string();
        hs.input_script_text = "key SPACE\nkey 6\nsnapshot " + shot.string() + "\nkey O\nkey P\nkey ESC\nkey ESC\n";
        std::ostringstream terminal;
        const fs::path here = fs::current_path();
        fs::current_path(tmp.path() / "DATA");
        std::unique_ptr<platform::Host> host = platform::make_host(hs, terminal);
        fs::current_path(here);
        host->environment["TOPOVU"] = "C:\\DATA";
        host->command_line = std::string("SD=C:\\SC") + (r.pcl ? " +HP" : "");
        int status = -1;
        {
            state::Program p(*host);
            try {
                app::start(p);
            } catch (const platform::EndOfRun& end) {
                status = end.status;
            }
            EXPECT_EQ(p.screen.mode, r.mode);
        }
        host->finish();
        ASSERT_EQ(status, 0) << terminal.str();

        const test::Snapshot s = test::read_snapshot(shot.string());
        ASSERT_EQ(s.width, 640);
        const std::string bytes = test::read_bytes(stream);
        EXPECT_EQ(bytes.substr(bytes.size() - (r.pcl ? 8 : 1)), r.pcl ? "\x1b*rB\x1b" "E\x1b" "E" : "\x0c");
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

}  // namespace
