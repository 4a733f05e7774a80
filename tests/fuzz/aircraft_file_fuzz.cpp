// The aircraft file readers on any bytes: the list entry and the outline with the window that
// [S]HOW draws it in. Nothing may crash; every window has a size and holds finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mode/aircraft_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (mode::aircraft_entry("FUZZ", bytes).size() != 8 + 3 + 30) std::abort();
    // Small inputs are moved past the first 17664 bytes, where the outline records begin.
    std::string file = size < 17664 ? std::string(17664, '\0') + std::string(bytes) : std::string(bytes);
    const auto segments = mode::read_outline(file);
    mode::OutlineFrame f;
    if (mode::outline_frame(segments, f)) {
        if (!(f.left < f.right) || !(f.bottom < f.top)) std::abort();
        if (!std::isfinite(f.left + f.right + f.bottom + f.top)) std::abort();
    } else if (!segments.empty()) {
        std::abort();
    }
    return 0;
}
