// Random bytes as an SC1 file beside a valid one, through the catalogue scan of the headers.
#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    fuzz::read_catalogue(w, {reinterpret_cast<const char*>(data), size});
    return 0;
}
