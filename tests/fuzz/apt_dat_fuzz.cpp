// The apt.dat reader on arbitrary bytes, and every airport it gives turned into a scenery: a
// scenery, an Error or a DataError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "airports.h"
#include "apt_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sc1::NavIndex nav(
        world::parse_nav_dat("I\n810 Version\n"
                             "2 50.05 8.65 0 320 50 0.0 FFM FRANKFURT NDB\n"
                             "3 50.05 8.63 491 11420 130 0.0 FFM FRANKFURT VORTAC\n"
                             "4 50.04 8.59 364 11055 18 69.614 IFCE EDDF 07C ILS-cat-II\n")
            .records);
    try {
        world::parse_apt_dat(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz",
                             [](const world::AptAirport& a) {
                                 try {
                                     const auto s = sc1::airport_scenery(a, nav, {});
                                     if (s.bytes.size() > 0xFFFF) __builtin_trap();
                                 } catch (const sc1::Error&) {}
                             });
    } catch (const world::DataError&) {}
    return 0;
}
