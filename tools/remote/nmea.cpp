#include "nmea.h"

#include <charconv>
#include <cmath>

#include "plane.h"

namespace remote {

namespace {

constexpr double k_feet_per_metre = 1 / 0.3048;
// A sentence is at most 82 characters; anything much longer is not one.
constexpr std::size_t k_longest = 120;

// Gives at least one field, even for an empty body, so f[0] can be read unchecked. Neighbouring
// commas give empty fields, which keeps the later ones at their fixed indices. The views point
// into the line and last only as long as it does.
std::vector<std::string_view> fields_of(std::string_view body) {
    std::vector<std::string_view> f;
    for (;;) {
        const auto comma = body.find(',');
        f.push_back(body.substr(0, comma));
        if (comma == std::string_view::npos) return f;
        body.remove_prefix(comma + 1);
    }
}

// A plain decimal number (digits, at most one point, an optional leading minus).
std::optional<double> number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    bool point = false, digit = false;
    // The characters are screened first because from_chars on its own would also accept "1e5",
    // "inf" and "nan".
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else if (!(c == '-' && i == 0))
            return std::nullopt;
    }
    // Turns away "-", "." and "-.", which pass the loop without a digit.
    if (!digit) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// "ddmm.mmmm" or "dddmm.mmmm" with its hemisphere letter, to signed degrees.
std::optional<double> angle(std::string_view value, std::string_view hemisphere, char plus,
                            char minus) {
    // The sign may come only from the hemisphere letter, so a negative value is refused. Degrees
    // are not limited here; sentence() does that, to report them as their own kind of fault.
    const auto v = number(value);
    if (!v || *v < 0 || hemisphere.size() != 1 || (hemisphere[0] != plus && hemisphere[0] != minus))
        return std::nullopt;
    // 5230.5 splits into 52 degrees and 30.5 minutes, which is 52.5083 degrees.
    const double degrees = std::floor(*v / 100);
    const double minutes = *v - degrees * 100;
    if (minutes >= 60) return std::nullopt;
    const double d = degrees + minutes / 60;
    return hemisphere[0] == minus ? -d : d;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool is_map_name(std::string_view name) { return name == "EUR" || name == "GB"; }

const char* fault_text(Fault f) {
    switch (f) {
        case Fault::garbled:
            return "a line that is no NMEA sentence (garbage or cut short): skipped";
        case Fault::checksum: return "a sentence with a wrong or missing checksum: skipped";
        case Fault::invalid_fix: return "a sentence that marks its fix invalid: skipped";
        case Fault::latitude: return "a latitude beyond 90 degrees: skipped";
        case Fault::longitude: return "a longitude beyond 180 degrees: skipped";
        // count only sizes told_ and is no fault, so it falls through to the empty text.
        case Fault::count: break;
    }
    return "";
}

// told_ is never cleared, so a kind is reported once in the reader's life, not once per call.
void NmeaReader::fault(Fault f, Taken& out) {
    bool& told = told_[static_cast<int>(f)];
    if (!told) out.new_faults.push_back(f);
    told = true;
}

NmeaReader::Taken NmeaReader::take(std::string_view bytes) {
    Taken out;
    for (const char c : bytes) {
        if (c == '$') {
            // Text left over before a "$" is lost whether or not it began as a sentence; the new
            // "$" starts afresh.
            if (in_sentence_ || !pending_.empty())
                fault(Fault::garbled, out);  // cut short by the next
            pending_.assign(1, c);
            in_sentence_ = true;
        } else if (c == '\r' || c == '\n') {
            // Either character ends a line. In a CR LF pair the LF finds nothing pending and does
            // nothing.
            if (in_sentence_)
                sentence(pending_, out);
            else if (!pending_.empty())
                fault(Fault::garbled, out);
            pending_.clear();
            in_sentence_ = false;
        } else if (pending_.size() < k_longest) {
            pending_ += c;
        } else {
            // Too long to be a sentence: the rest of the line is dropped with it.
            fault(Fault::garbled, out);
            in_sentence_ = false;
            // The marker keeps pending_ non-empty, so the rest of the line counts as garbage until
            // its end or the next "$", and the buffer stays bounded.
            pending_.assign(1, '#');
        }
    }
    return out;
}

void NmeaReader::sentence(std::string_view line, Taken& out) {
    // "$" body "*" two hex digits; the checksum is the XOR of the body.
    const auto star = line.rfind('*');
    if (star == std::string_view::npos || star + 3 != line.size()) {
        fault(Fault::garbled, out);  // cut short, or no checksum at all
        return;
    }
    const std::string_view body = line.substr(1, star - 1);
    const int hi = hex_digit(line[star + 1]), lo = hex_digit(line[star + 2]);
    if (hi < 0 || lo < 0) return fault(Fault::checksum, out);
    unsigned char sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    if (sum != hi * 16 + lo) return fault(Fault::checksum, out);

    const auto f = fields_of(body);
    if (f[0].size() != 5) return;  // proprietary and other sentences are none of ours
    const std::string_view type = f[0].substr(2);
    if (type == "RMC") {
        // time, status, lat, N/S, lon, E/W, speed, course, date, ...
        if (f.size() < 10) return fault(Fault::garbled, out);
        if (f[2] != "A") return fault(Fault::invalid_fix, out);
        const auto lat = angle(f[3], f[4], 'N', 'S');
        const auto lon = angle(f[5], f[6], 'E', 'W');
        if (!lat || !lon) return fault(Fault::garbled, out);
        if (std::fabs(*lat) > 90) return fault(Fault::latitude, out);
        if (std::fabs(*lon) > 180) return fault(Fault::longitude, out);
        // No course (standing still): the last one stays.
        if (!f[8].empty()) {
            const auto course = number(f[8]);
            if (!course || *course < 0 || *course > 360) return fault(Fault::garbled, out);
            heading_ = static_cast<int>(std::lround(*course)) % 360;
        }
        Position p;
        const world::MapPosition m = world::to_map({*lat, *lon});
        p.east = m.east;
        p.north = m.north;
        p.altitude_ft = altitude_ft_;
        p.heading = heading_;
        out.positions.push_back(p);
    } else if (type == "GGA") {
        // time, lat, N/S, lon, E/W, quality, satellites, hdop, altitude, M, ...
        if (f.size() < 11) return fault(Fault::garbled, out);
        if (f[6].empty() || f[6] == "0") return fault(Fault::invalid_fix, out);
        const auto metres = number(f[9]);
        if (!metres || f[10] != "M" || std::fabs(*metres) > 100000)
            return fault(Fault::garbled, out);
        altitude_ft_ = *metres * k_feet_per_metre;
    }
}

}  // namespace remote
