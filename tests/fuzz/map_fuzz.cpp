// Random bytes as the background map: the load with its preview, the variation lookup along the
// map's extent and beyond, and one frame of its lines at two zooms.
#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    fuzz::read_map(w, {reinterpret_cast<const char*>(data), size}, true);
    return 0;
}
