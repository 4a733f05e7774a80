// Whole runs over hostile map and label files: no file may lock the program in a redraw that no
// key ends. Each run ends at the first ESC the program waits for.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/frames_run.h"
#include "labels/label_file.h"
#include "state/program.h"
#include "test_support.h"

namespace {

std::string map_of(const std::vector<std::array<float, 4>>& records) {
    std::string b;
    for (const auto& r : records) b.append(reinterpret_cast<const char*>(r.data()), 16);
    return b;
}

// A small map around the one scenery, with a VOR at the view centre and a variation zone.
std::string map_with_zone(float variation) {
    return map_of({{10000, 10000, 30000, 26000},
                   {12000, 12000, 20000, 20000},
                   {0, 113.9f, 16384, 16384},
                   {99, 1, 60000, variation}});
}

TEST(HostileFrames, EveryRunEndsAtTheFirstEsc) {
    const std::string label = labels::label_line(16384, 16384, "CHURCH") + "\r\n";
    const struct {
        const char* what;
        std::string map, labels;
    } cases[] = {
        {"a plain map and label", map_with_zone(-3), label},
        {"a variation zone of NaN", map_with_zone(std::nanf("")), label},
        {"a variation zone of 40000", map_with_zone(40000), label},
        {"a label of 6000 characters", map_with_zone(-3),
         "@ n 16384 e 16384 = " + std::string(6000, 'W') + "\r\n"},
        {"a label of 5000 backslashes", map_with_zone(-3),
         "@ n 16384 e 16384 = " + std::string(5000, '\\') + "\r\n"},
    };
    for (const auto& c : cases) {
        test::TempDir tmp;
        EXPECT_EQ(fuzz::run_frames(tmp.path(), c.map, c.labels), 0) << c.what;
    }
}

// Whatever overflows in every frame at every zoom, the step back to the earlier zoom overflows
// again: the frame ends there instead of being drawn again for ever.
TEST(HostileFrames, AnOverflowAtEveryZoomEndsTheFrame) {
    test::TempDir tmp;
    const int status = fuzz::run_frames(tmp.path(), map_with_zone(-3), "", [](state::Program& p) {
        // A zone no map file can bring in any more: the arrow's lookup overflows in every frame.
        p.map.variations = {{-32000, 60000, std::nanf("")}};
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
