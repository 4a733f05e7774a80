// The nav.dat reader on arbitrary bytes: a record or a DataError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nav_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto nav =
            world::parse_nav_dat(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& r : nav.records)
            if (r.line < 2 || !(r.course_deg() < 360)) __builtin_trap();
    } catch (const world::DataError&) {}
    return 0;
}
