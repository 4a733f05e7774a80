// The aircraft file readers on any bytes: the list entry and the outline with the window that
// [S]HOW draws it in. Nothing may crash; every window has a size and holds finite numbers.
#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::read_aircraft({reinterpret_cast<const char*>(data), size});
    return 0;
}
