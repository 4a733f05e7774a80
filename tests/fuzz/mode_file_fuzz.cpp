// The mode file reader on any bytes, and a save of what it read: nothing may crash, a save
// keeps every byte that is not one of its fields, and what it wrote reads back.
#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::read_mode_file({reinterpret_cast<const char*>(data), size});
    return 0;
}
