// Whole runs of the program over a hostile map file and label file (frames_run.h): start-up,
// frames at three zooms with the variation arrow, labels and detail on, then ESC. A run that
// polls on without ever waiting aborts, a finding; one that loops without polling is ended by
// libFuzzer's time limit (tools/fuzz-all sets it). The first two bytes give the map's length,
// the rest after the map is the label file.
#include <cstdlib>
#include <string_view>

#include "frames_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempDir tmp;
    if (size < 2) return 0;
    const std::size_t map_length = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (fuzz::run_frames(tmp.path(), bytes.substr(0, map_length), bytes.substr(map_length)) ==
        fuzz::k_hang)
        std::abort();
    return 0;
}
