// The demo run headless through the menus: the map is moved, the [M]ODE items are edited and the
// mode file is saved, then read back with this test's own byte offsets; the [S]CENERY menu
// changes the active scenery's radius and deletes its file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "platform/host.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::TempDir;

std::int64_t le(const std::string& b, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    if (width == 4) return static_cast<std::int32_t>(v);
    return static_cast<std::int64_t>(v);
}

class DemoEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = fs::path(TOPOVU_SOURCE_DIR) / "data";
        fs::create_directories(tmp.path() / "PROG");
        fs::create_directories(tmp.path() / "SC");
        for (const char* f : {"EUR.MAP", "TOPOVU.HLP"})
            fs::copy_file(data / f, tmp.path() / "PROG" / f);
        for (const auto& e : fs::directory_iterator(data / "demo"))
            if (e.is_regular_file())
                fs::copy_file(e.path(), tmp.path() / "SC" / e.path().filename());
    }
    int run(const std::string& script) {
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.input_script_text = "key X\n" + script;
        hs.drive_map = "C=" + tmp.str();
        p.reset();  // the old program goes before the host it refers to
        host = platform::make_host(hs, terminal);
        host->command_line = "SD=C:\\SC";
        host->environment = {{"TOPOVU", "C:\\PROG"}};
        p = std::make_unique<state::Program>(*host);
        return test::end_status([&] { app::start(*p); });
    }
    std::string sc(const std::string& name) const { return read_bytes(tmp.path() / "SC" / name); }

    TempDir tmp;
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

TEST_F(DemoEditingTest, MovedMapAndEditedItemsReachTheModeFile) {
    const std::string before = sc("TOPOVU.MOD");
    ASSERT_EQ(before.size(), 526u);
    std::map<std::string, std::string> sceneries;
    for (const auto& e : fs::directory_iterator(tmp.path() / "SC"))
        if (e.path().extension() == ".SC1")
            sceneries[e.path().filename().string()] = read_bytes(e.path());

    const std::string script =
        "move 320 300\n"
        "key RIGHT\n"              // the map (and so the aircraft) 1000 units east
        "key S\nkey U\nkey ESC\n"  // [U]SE CANT off: headings without variation
        "key M\nkey 2\n"           // [2] AIR, so altitude and throttle are kept
        "key A\ntype 2000\nkey ENTER\nkey Y\n"
        "key E\ntype 90\nkey ENTER\nkey Y\n"
        "key T\ntype 60\nkey ENTER\n"
        "key S\nkey X\n"  // [S]AVE and its message
        "key ESC\nkey ESC\n";
    ASSERT_EQ(run(script), 0);
    const std::string after = sc("TOPOVU.MOD");
    ASSERT_EQ(after.size(), 526u);

    const double east = static_cast<std::int32_t>(le(before, 5, 4)) / 65536.0 + 16384 + 1000;
    const double north = static_cast<std::int32_t>(le(before, 13, 4)) / 65536.0 + 16384;
    auto high_bits = [](double v) {
        return static_cast<std::int64_t>(std::nearbyint((static_cast<float>(v) - 16384.0) * 256)) &
               0xFFFFFF;
    };
    EXPECT_EQ(le(after, 6, 3), high_bits(east));
    EXPECT_EQ(le(after, 14, 3), high_bits(north));
    EXPECT_EQ(le(after, 9, 4), 90713);   // 2000 / 0.0128 - 65537
    EXPECT_EQ(le(after, 21, 2), 16384);  // 90 x 182.04
    EXPECT_EQ(le(after, 478, 2), 9830);  // 60 % of 16383
    EXPECT_EQ(after.substr(23, 30), "TOPOVU-CREATED MOD FILE       ");
    // Every other byte is the simulator's: the ground bytes too, since the aircraft is in the air.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool field = (i >= 6 && i < 13) || (i >= 14 && i < 17) || (i >= 21 && i < 53) ||
                           i == 191 || i == 200 || i == 478 || i == 479 || i >= 518;
        if (!field) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(after.substr(518), before.substr(518));  // the aircraft stays SWIFT
    EXPECT_EQ(after[191], before[191]);
    EXPECT_EQ(after[200], before[200]);
    EXPECT_EQ(sc("cf.fs4"), "TOPOVU  \n");
    for (const auto& [name, bytes] : sceneries) EXPECT_EQ(sc(name), bytes) << name;
    EXPECT_FLOAT_EQ(p->view.saved_east, static_cast<float>(east));
    // The menu opened again after each edit with its display lines showing the new values.
    const auto& lines = p->menus.labels[state::menu::mode];
    EXPECT_EQ(lines[10], "2000 FT");
    EXPECT_EQ(lines[11], "90\xF8");
    EXPECT_EQ(lines[12], "60%");
}

TEST_F(DemoEditingTest, DeleteFromTheSceneryMenuRemovesTheActiveSceneryOnly) {
    // The map opens on the aircraft of the mode file, inside the Rhine Main field's circle.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(tmp.path() / "SC"))
        files += e.path().extension() == ".SC1";
    // The second after the deletion passes before the keys that end the run.
    ASSERT_EQ(run("move 320 300\nkey S\nkey D\nkey Y\nkey Y\nwait 1.5\nkey ESC\nkey ESC\n"), 0);
    EXPECT_FALSE(fs::exists(tmp.path() / "SC" / "FRANKFRT.SC1"));
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(tmp.path() / "SC"))
        left += e.path().extension() == ".SC1";
    EXPECT_EQ(left, files - 1);
    for (int i = 1; i <= p->catalogue.count; ++i)
        EXPECT_NE(p->catalogue.records[static_cast<std::size_t>(i)].name.substr(0, 8), "FRANKFRT");
}

TEST_F(DemoEditingTest, RadiusClickedOnTheMapIsWrittenIntoTheHeader) {
    const std::string mode = sc("TOPOVU.MOD");
    const std::string field = sc("FRANKFRT.SC1");
    const double view_east = static_cast<std::int32_t>(le(mode, 5, 4)) / 65536.0 + 16384;
    const double view_north = static_cast<std::int32_t>(le(mode, 13, 4)) / 65536.0 + 16384;
    const float east =
        static_cast<float>(static_cast<std::int32_t>(le(field, 26, 4)) / 65536.0 + 16384);
    const float north =
        static_cast<float>(static_cast<std::int32_t>(le(field, 30, 4)) / 65536.0 + 16384);
    // A click 48 pixels east of the centre is 2000 map units east of it at zoom 1.
    const double d = std::hypot(view_east + 2000 - east, view_north - north);
    const double km = std::round(d * 0.256 * 10000) / 10000;
    const auto radius = static_cast<std::int64_t>(std::nearbyint(km / 0.256));

    ASSERT_EQ(run("move 320 300\nkey S\nkey R\nclick 368 240\nkey Y\nkey ESC\nkey ESC\n"), 0);
    const std::string after = sc("FRANKFRT.SC1");
    EXPECT_EQ(le(after, 34, 2), radius);
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (i != 34 && i != 35) {
            EXPECT_EQ(after[i], field[i]) << "byte " << i;
        }
    }
}

}  // namespace
