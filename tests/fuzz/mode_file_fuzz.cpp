// The mode file reader on any bytes, and a save of what it read: nothing may crash, a save
// keeps every byte that is not one of its fields, and what it wrote reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "mode/mode_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const mode::ModeFields m = mode::read_mode_fields(bytes);

    mode::ModeWrite w;
    w.east = static_cast<float>(m.east);
    w.north = static_cast<float>(m.north);
    w.altitude_ft = m.altitude_ft;
    w.heading = mode::file_heading(m.heading, 0);
    w.throttle = m.throttle;
    w.pause = m.pause;
    w.slew = m.slew;
    w.ground = m.ground;
    w.aircraft = m.aircraft;
    w.description = m.description;

    std::vector<std::uint8_t> out(data, data + size);
    mode::write_mode_fields(out, w);
    if (out.size() < mode::k_mode_file_size) std::abort();
    // The lowest byte of each position and the simulator's bytes in between stay.
    for (std::size_t i : {0u, 5u, 13u, 17u, 100u, 300u, 420u, 500u})
        if (i < size && out[i] != data[i]) std::abort();

    const mode::ModeFields back =
        mode::read_mode_fields({reinterpret_cast<const char*>(out.data()), out.size()});
    if (back.pause != m.pause || back.slew != m.slew || back.description != m.description) std::abort();
    if (back.ground != m.ground) std::abort();
    if (!m.ground && back.throttle != m.throttle && std::abs(m.throttle) <= 100) std::abort();
    return 0;
}
