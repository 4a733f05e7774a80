// Random bytes as the help file through the help viewer: the general section and one section
// chosen by the input, paged with SPACE until the viewer gives up or ESC ends it.
#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    fuzz::read_help(w, {reinterpret_cast<const char*>(data), size}, size > 0 ? data[0] % 12 : 1);
    return 0;
}
