// Any bytes as a label file, through the item reader, the label drawing (with an export form
// on) and the header display of a headless program.
#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    fuzz::read_labels(w, {reinterpret_cast<const char*>(data), size});
    return 0;
}
