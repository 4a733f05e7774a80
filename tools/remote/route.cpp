/*
 * Encodes route positions as binary messages and cuts the byte stream coming back into what was
 * said. position_message turns a position into raw integers through the raw_ helpers, and the
 * shown_ functions run those same integers through the display arithmetic, so their results
 * include the rounding of the encoding. Listener works apart from this and keeps unfinished input
 * in pending_, so one Listener must get the bytes in order of arrival.
 */
#include "route.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace remote {

namespace {

constexpr unsigned char k_start = 229;

std::string le32(std::int32_t v) {
    std::string b;
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
}

// Offset from the centre in 1/65536 of a map unit: 16385.5 gives 1.5 * 65536 = 98304. Clamped,
// since casting a double outside the int32 range is undefined.
std::int32_t fixed_16_16(double map_units) {
    const double v = std::round((map_units - 16384) * 65536);
    return static_cast<std::int32_t>(std::fmax(-2147483648.0, std::fmin(2147483647.0, v)));
}

// The raw altitude whose label the program rounds to the altitude in hundreds of feet.
std::int32_t raw_altitude(double feet) {
    // Inverse of the formula in shown_altitude: 4500 ft gives 3660.1392 / 0.0128, rounded to
    // 285948, which shows as 45.
    const double v = std::round((feet - 839.8608) / 0.0128);
    return static_cast<std::int32_t>(std::fmax(-2147483648.0, std::fmin(2147483647.0, v)));
}

// The heading value whose half-degree steps the program shows as the heading (even degrees).
unsigned raw_heading(int heading) {
    int h = heading % 360;
    if (h < 0) h += 360;
    // Rounded up because shown_heading truncates: 90 gives 16384.2, and 16385 shows as 90 where
    // 16384 would show as 88. An odd heading gets the value of the even one below it.
    const double v = std::ceil((h / 2) * 131070.0 / 359.99);
    return static_cast<unsigned>(std::fmin(65535.0, v));
}

int heading_between(double e1, double n1, double e2, double n2) {
    const double deg = std::atan2(e2 - e1, n2 - n1) * 180 / 3.14159265358979323846;
    // East comes first in atan2, so the angle runs clockwise from north. The remainder turns a
    // rounded 360 into 0.
    return static_cast<int>(std::lround(deg < 0 ? deg + 360 : deg)) % 360;
}

}  // namespace

std::vector<Position> demo_route() {
    struct Waypoint {
        double east, north, feet;
        int steps;  // messages on the leg to the next waypoint
    };
    const Waypoint legs[] = {{15450, 15420, 4500, 24},
                             {15990, 15530, 2500, 18},
                             {16230, 15720, 3500, 18},
                             {16500, 15760, 5500, 0}};
    std::vector<Position> route;
    for (std::size_t i = 0; i + 1 < std::size(legs); ++i) {
        const Waypoint& a = legs[i];
        const Waypoint& b = legs[i + 1];
        const int heading = heading_between(a.east, a.north, b.east, b.north);
        // s stops short of a.steps, so the waypoint ending a leg appears once, as the start of the
        // next leg.
        for (int s = 0; s < a.steps; ++s) {
            const double t = static_cast<double>(s) / a.steps;
            route.push_back({a.east + (b.east - a.east) * t, a.north + (b.north - a.north) * t,
                             a.feet + (b.feet - a.feet) * t, heading});
        }
    }
    const Waypoint& last = legs[std::size(legs) - 1];
    route.push_back({last.east, last.north, last.feet, route.back().heading});
    return route;
}

std::vector<Position> read_route(const std::string& text) {
    std::vector<Position> route;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        Position p;
        // Blank and comment-only lines leave here but still count in number, so errors name the
        // line of the original text.
        if (!(fields >> p.east)) continue;
        if (!(fields >> p.north >> p.altitude_ft >> p.heading))
            throw std::runtime_error("route line " + std::to_string(number) +
                                     ": east north altitude_ft heading");
        route.push_back(p);
    }
    if (route.empty()) throw std::runtime_error("the route holds no position");
    return route;
}

std::string position_message(const Position& p) {
    std::string m;
    m += static_cast<char>(k_start);
    m += '\x01';
    m += le32(fixed_16_16(p.east));
    m += le32(raw_altitude(p.altitude_ft));
    m += le32(fixed_16_16(p.north));
    m += std::string(5, '\0');
    const unsigned h = raw_heading(p.heading);
    // High byte first, unlike the little-endian fields before it.
    m += static_cast<char>(h >> 8);
    m += static_cast<char>(h & 0xFF);
    return m;
}

int shown_altitude(const Position& p) {
    const float feet = static_cast<float>(raw_altitude(p.altitude_ft)) * 0.0128f + 839.8608f;
    return static_cast<int>(std::nearbyint(feet / 100));
}

int shown_heading(const Position& p) {
    return 2 * static_cast<int>(static_cast<float>(raw_heading(p.heading)) * 359.99f / 131070.0f);
}

std::vector<Listener::Said> Listener::take(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<Said> out;
    for (;;) {
        if (pending_.empty()) break;
        const auto first = static_cast<unsigned char>(pending_[0]);
        if (first == k_start) {
            if (pending_.size() < 4) break;
            // The third byte holds the text length n; with 4 bytes of head and the check byte a
            // message takes 5 + n. Anything shorter waits in pending_ for the next call.
            const std::size_t n = static_cast<unsigned char>(pending_[2]);
            if (pending_.size() < 5 + n) break;
            // XOR over head and text. A mismatch only clears check_ok; the message is still
            // reported and removed.
            unsigned char check = 0;
            for (std::size_t i = 0; i < 4 + n; ++i)
                check ^= static_cast<unsigned char>(pending_[i]);
            out.push_back({Said::Kind::text, pending_.substr(4, n),
                           check == static_cast<unsigned char>(pending_[4 + n])});
            pending_.erase(0, 5 + n);
        } else if (pending_.rfind("X\r\n", 0) == 0) {
            out.push_back({Said::Kind::link_test, "X", true});
            pending_.erase(0, 3);
        } else if (pending_.size() < 3 &&
                   std::string_view("X\r\n").substr(0, pending_.size()) == pending_) {
            break;  // the link test's line may still be coming
        } else {
            // Up to the next byte that could start something known.
            std::size_t end = 1;
            while (end < pending_.size() && static_cast<unsigned char>(pending_[end]) != k_start &&
                   pending_[end] != 'X')
                ++end;
            out.push_back({Said::Kind::other, pending_.substr(0, end), true});
            pending_.erase(0, end);
        }
    }
    return out;
}

}  // namespace remote
