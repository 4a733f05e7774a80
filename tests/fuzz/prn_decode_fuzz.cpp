// Any byte stream through the printer stream decoder and the turn back to a screen: it either
// gives a picture or refuses with prn::Error, and never reads outside what it was given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    try {
        const prn::Page page = prn::decode(stream);
        prn::to_screen(page);
    } catch (const prn::Error&) {}
    return 0;
}
