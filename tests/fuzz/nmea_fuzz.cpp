// The remote's NMEA reader on arbitrary bytes from a source: it must never crash, and whatever
// it gives must make a position message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nmea.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    remote::NmeaReader reader;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // In two pieces, as a line may cut it.
    const std::size_t half = size / 2;
    for (const auto piece : {bytes.substr(0, half), bytes.substr(half)})
        for (const remote::Position& p : reader.take(piece).positions)
            if (remote::position_message(p).size() != 21) __builtin_trap();
    return 0;
}
