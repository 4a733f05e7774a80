// Every file the demo writes through the [O]UTPUT menu, byte for byte against tests/golden/:
// the four vector exports at three views, the hardcopy in the Epson and the PCL form, the
// scenery list and the report, and the screen of each view. A change that is meant to alter
// one of them is regenerated with TOPOVU_UPDATE_GOLDEN=1 and shows in the diff of the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "platform/host.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path k_golden = fs::path(TOPOVU_SOURCE_DIR) / "tests" / "golden" / "demo_outputs.txt";

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

struct View {
    const char* name;
    const char* setup;    // script lines that make the view
    const char* options;  // added to the command line
    bool documents;       // hardcopy, list and report as well
};

// The views of the export clients' check: zoom 1, zoom 0.05 with every object class on, and
// zoom 0.011 on FRANKFRT with its labels; the printer forms at zoom 0.25.
const View k_views[] = {
    {"zoom1", "key 0\n", "", false},
    {"close",
     "key 4\nkey D\nkey +\nkey P\nkey 2\nkey 3\nkey 4\nkey 5\nkey 6\nkey 7\nkey L\nkey ESC\n", "",
     false},
    {"labels", "key D\nkey L\nkey ESC\nkey F\nkey G\ntype FRANKFRT\nkey ENTER\nkey 3\n", "", false},
    {"epson", "key 6\n", "", true},
    {"pcl", "key 6\n", " +HP", true},
};

// "VIEW/FILE size hash" of every file one run wrote, in name order.
std::map<std::string, std::string> run_view(const View& v) {
    test::TempDir tmp;
    const fs::path data = fs::path(TOPOVU_SOURCE_DIR) / "data";
    for (const char* d : {"DATA", "SC", "OUT"}) fs::create_directories(tmp.path() / d);
    for (const char* f : {"EUR.MAP", "TOPOVU.HLP"})
        fs::copy_file(data / f, tmp.path() / "DATA" / f);
    for (const auto& e : fs::directory_iterator(data / "demo"))
        if (e.is_regular_file()) fs::copy_file(e.path(), tmp.path() / "SC" / e.path().filename());

    std::string script = std::string("key SPACE\n") + v.setup + "snapshot " +
                         (tmp.path() / "OUT" / "SCREEN.PNG").string() + "\n";
    for (const char* entry : {"D", "E", "G", "A"})
        script += std::string("key O\nkey ") + entry + "\nkey SPACE\n";
    if (v.documents)
        script += "key O\nkey P\nkey O\nkey L\nkey P\nkey SPACE\nkey O\nkey R\nkey SPACE\n";
    script += "key ESC\nkey ESC\n";

    platform::HostSettings hs;
    hs.display = platform::HostSettings::Display::headless;
    hs.drive_map = "C=" + tmp.str();
    hs.video_modes = {12};
    hs.printer = (tmp.path() / "OUT" / "HARD.PRN").string();
    hs.fixed_date = "02-29-2028";
    hs.input_script_text = script;
    std::ostringstream terminal;
    const fs::path here = fs::current_path();
    fs::current_path(tmp.path() / "DATA");
    std::unique_ptr<platform::Host> host = platform::make_host(hs, terminal);
    fs::current_path(here);
    host->environment["TOPOVU"] = "C:\\DATA";
    host->environment["OUTDXF"] = host->environment["OUTEPS"] = host->environment["OUTHPGL"] =
        "C:\\OUT";
    host->environment["LBL"] = "C:\\SC\\";
    host->command_line = std::string("SD=C:\\SC") + v.options;
    int status = -1;
    {
        state::Program p(*host);
        status = test::end_status([&] { app::start(p); });
    }
    host->finish();
    EXPECT_EQ(status, 0) << v.name << ": " << terminal.str();

    // What the run wrote: the outputs, and what it added to the two directories it was given.
    std::map<std::string, std::string> out;
    for (const char* d : {"OUT", "SC", "DATA"})
        for (const auto& e : fs::directory_iterator(tmp.path() / d)) {
            const std::string name = e.path().filename().string();
            if (std::string(d) != "OUT" &&
                (fs::exists(data / name) || fs::exists(data / "demo" / name)))
                continue;
            const std::string bytes = test::read_bytes(e.path());
            char hash[17];
            std::snprintf(hash, sizeof hash, "%016llx",
                          static_cast<unsigned long long>(fnv1a(bytes)));
            out[std::string(v.name) + "/" + name] = std::to_string(bytes.size()) + " " + hash;
        }
    return out;
}

TEST(GoldenOutputs, TheDemosFilesAreByteForByteAsRecorded) {
    std::map<std::string, std::string> got;
    for (const View& v : k_views) got.merge(run_view(v));
    std::string table;
    for (const auto& [name, sum] : got) table += name + " " + sum + "\n";

    if (const char* update = std::getenv("TOPOVU_UPDATE_GOLDEN"); update && *update == '1') {
        fs::create_directories(k_golden.parent_path());
        std::ofstream(k_golden, std::ios::binary) << table;
        GTEST_SKIP() << "wrote " << k_golden;
    }
    const std::string want = test::read_bytes(k_golden);
    EXPECT_EQ(table, want) << "a demo output changed; if that is meant, regenerate with "
                              "TOPOVU_UPDATE_GOLDEN=1";
}

}  // namespace
