// Random bytes as the settings file topovu.ini through the start-up check that reads it.
#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::World w;
    fuzz::read_settings(w, {reinterpret_cast<const char*>(data), size});
    return 0;
}
