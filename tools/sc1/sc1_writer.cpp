// Writes SC1 files whose every byte the viewer's pattern scanners read as intended.
#include "sc1.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace sc1 {
namespace {

// cos(52 degrees), fixed so that every host projects to the same bytes.
constexpr double k_cos52 = 0.61566147532565829;
constexpr double k_km_per_degree = 111.32;
constexpr double k_km_per_unit = 0.256;

// The navigation scan takes 0x3E for a beacon record and "7R<" for a COM record anywhere in its
// section; the runway scan takes 0x3E for a runway. Data bytes there keep clear of both.
const std::vector<std::uint8_t> k_nav_avoid{0x3E, 0x3C};
const std::vector<std::uint8_t> k_runway_avoid{0x3E};
// The mountain parser reads the origin record byte by byte looking for "1" and "%".
const std::vector<std::uint8_t> k_mountain_avoid{0x31, 0x25};

void put16(Bytes& b, std::int64_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& b, std::int64_t v) {
    put16(b, v & 0xFFFF);
    put16(b, (v >> 16) & 0xFFFF);
}

void set16(Bytes& b, std::size_t at, std::int64_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void set32(Bytes& b, std::size_t at, std::int64_t v) {
    set16(b, at, v & 0xFFFF);
    set16(b, at + 2, (v >> 16) & 0xFFFF);
}

void zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }

std::int64_t checked16(std::int64_t v, const char* what) {
    if (v < -32768 || v > 32767) throw Error(std::string(what) + " does not fit 16 bits: " + std::to_string(v));
    return v;
}

std::int64_t position32(double map_units, const std::vector<std::uint8_t>& avoid) {
    return avoid_bytes(raw_position(map_units), 4, avoid);
}

// Frequencies in hundredths of a MHz above 100 MHz, as the two BCD bytes (low, high).
std::pair<std::uint8_t, std::uint8_t> mhz_bcd(double mhz, const char* what) {
    const long long h = std::llround(mhz * 100.0) - 10000;
    if (h < 0 || h > 9999) throw Error(std::string(what) + " frequency out of 100.00 to 199.99 MHz");
    return {bcd(static_cast<int>(h % 100)), bcd(static_cast<int>(h / 100))};
}

void write_beacon(Bytes& out, const NavAid& n) {
    Bytes r;
    r.push_back(0x3E);
    zeros(r, 8);
    std::uint8_t lo = 0, hi = 0;
    switch (n.kind) {
    case NavKind::ndb: {
        const long long khz = std::llround(n.frequency);
        if (std::fabs(n.frequency - static_cast<double>(khz)) > 1e-9 || khz < 0 || khz > 9999)
            throw Error("NDB frequency must be whole kHz from 0 to 9999");
        r.push_back(0x05);
        lo = bcd(static_cast<int>(khz % 100));
        hi = bcd(static_cast<int>(khz / 100));
        break;
    }
    case NavKind::vor:
        r.push_back(0x1D);
        std::tie(lo, hi) = mhz_bcd(n.frequency, "VOR");
        break;
    case NavKind::ils:
        r.push_back(0x4F);
        std::tie(lo, hi) = mhz_bcd(n.frequency, "ILS");
        break;
    }
    r.push_back(lo);
    r.push_back(hi);
    put32(r, position32(n.position.east, k_nav_avoid));
    put32(r, position32(n.position.north, k_nav_avoid));
    if (n.kind == NavKind::ils) {
        // One third of a degree more still reads back as the same course.
        const std::int64_t c = avoid_bytes(std::llround(n.course_deg * 3.0), 2, k_nav_avoid);
        put16(r, checked16(c, "ILS course"));
    }
    out.insert(out.end(), r.begin(), r.end());
}

void write_com(Bytes& out, const ComStation& c) {
    for (unsigned char ch : c.name)
        if (ch == '>' || ch < 0x20 || ch > 0x7E) throw Error("COM name may hold printable characters except >: " + c.name);
    Bytes r;
    const auto whole = [](double v, const char* what) {
        return checked16(avoid_bytes(std::llround(v) - 16384, 2, k_nav_avoid), what);
    };
    put16(r, whole(c.position.north, "COM north"));
    put16(r, whole(c.position.east, "COM east"));
    zeros(r, 10);
    const auto [lo, hi] = mhz_bcd(c.frequency_mhz, "COM");
    r.push_back(lo);
    r.push_back(hi);
    zeros(r, 5);
    r.push_back('7');
    r.push_back('R');
    r.push_back('<');
    r.insert(r.end(), c.name.begin(), c.name.end());
    r.push_back('>');
    out.insert(out.end(), r.begin(), r.end());
}

// An offset counts S / 256 map units, S = 4^s / 256.
std::int64_t offset16(double v, double origin, int scale) {
    return std::llround((v - origin) * 65536.0 / std::pow(4.0, scale));
}

// Scale byte s for S = 4^s / 256: the finest that holds every offset in 16 bits.
int choose_scale(const std::vector<MapPoint>& pts, MapPoint origin) {
    for (int s = 0; s <= 8; ++s) {
        bool fits = true;
        for (const MapPoint& p : pts)
            for (std::int64_t d : {offset16(p.east, origin.east, s), offset16(p.north, origin.north, s)})
                if (d < -32768 || d > 32767) fits = false;
        if (fits) return s;
    }
    throw Error("object too large for one origin record");
}

// Origin in whole map units at the middle of the points, moved up until its bytes avoid `avoid`.
MapPoint choose_origin(const std::vector<MapPoint>& pts, const std::vector<std::uint8_t>& avoid) {
    if (pts.empty()) return {16384, 16384};
    double e0 = pts[0].east, e1 = e0, n0 = pts[0].north, n1 = n0;
    for (const MapPoint& p : pts) {
        e0 = std::min(e0, p.east), e1 = std::max(e1, p.east);
        n0 = std::min(n0, p.north), n1 = std::max(n1, p.north);
    }
    const auto pick = [&](double mid) {
        const std::int64_t units = avoid_bytes(std::llround(mid) - 16384, 2, avoid);
        return static_cast<double>(units + 16384);
    };
    return {pick((e0 + e1) / 2), pick((n0 + n1) / 2)};
}

void origin_record(Bytes& r, MapPoint origin, int scale) {
    r.push_back(0x24);
    r.push_back(static_cast<std::uint8_t>(scale));
    put32(r, raw_position(origin.east));
    zeros(r, 4);
    put32(r, raw_position(origin.north));
}

void write_line_object(Bytes& out, const LineObject& obj) {
    std::vector<MapPoint> pts;
    for (const LineStep& s : obj.steps)
        if (s.op == LineStep::Op::move || s.op == LineStep::Op::line_to) pts.push_back(s.position);
    const MapPoint origin = choose_origin(pts, {});
    const int scale = choose_scale(pts, origin);
    out.push_back(0x3E);
    zeros(out, 8);
    origin_record(out, origin, scale);
    for (const LineStep& s : obj.steps) {
        const auto colour = [&] {
            if (s.colour < 0 || s.colour > 15) throw Error("colour must be 0 to 15");
            return static_cast<std::uint8_t>(s.colour);
        };
        switch (s.op) {
        case LineStep::Op::colour:
            out.push_back(0x12);
            out.push_back(colour());
            break;
        case LineStep::Op::colour_long:
            out.push_back(0x25);
            zeros(out, 2);
            out.push_back(colour());
            out.push_back(0);
            break;
        case LineStep::Op::move:
        case LineStep::Op::line_to:
            out.push_back(s.op == LineStep::Op::move ? 0x40 : 0x41);
            put16(out, offset16(s.position.east, origin.east, scale));
            put16(out, offset16(s.position.north, origin.north, scale));
            break;
        case LineStep::Op::close:
            out.push_back(0x29);
            break;
        }
    }
    out.push_back(0x79);
}

void write_mountain(Bytes& out, const Mountain& m) {
    if (m.points.empty()) throw Error("a mountain needs points");
    std::vector<MapPoint> pts;
    for (const MountainPoint& p : m.points) {
        if (p.index < 0 || p.index > k_max_mountain_index)
            throw Error("mountain point index must be 0 to " + std::to_string(k_max_mountain_index));
        pts.push_back(p.position);
    }
    const MapPoint origin = choose_origin(pts, k_mountain_avoid);
    const int scale = choose_scale(pts, origin);
    origin_record(out, origin, scale);
    for (const MountainPoint& p : m.points) {
        out.push_back(0x31);
        out.push_back(static_cast<std::uint8_t>(p.index));
        put16(out, offset16(p.position.east, origin.east, scale));
        put16(out, checked16(p.height_m, "mountain height"));
        put16(out, offset16(p.position.north, origin.north, scale));
    }
    out.push_back(0x25);
    for (const Triangle& t : m.triangles) {
        if (t.colour < 0 || t.colour > 15) throw Error("colour must be 0 to 15");
        for (int i : {t.a, t.b, t.c})
            if (i < 0 || i > k_max_mountain_index) throw Error("triangle corner out of range");
        out.push_back(static_cast<std::uint8_t>(t.colour));
        out.push_back(0x5A);
        zeros(out, 6);
        out.push_back(static_cast<std::uint8_t>(t.a));
        out.push_back(static_cast<std::uint8_t>(t.b));
        out.push_back(static_cast<std::uint8_t>(t.c));
    }
    out.push_back(0x51);
}

void write_runway(Bytes& out, const Runway& rw) {
    if (rw.number < 1 || rw.number > 36) throw Error("runway number must be 1 to 36");
    if (rw.side < 0 || rw.side > 3) throw Error("runway side must be 0 to 3");
    Bytes r(k_runway_record_size, 0);
    r[0] = 0x3E;
    r[1] = static_cast<std::uint8_t>(k_runway_record_size); // fields start right at the ">"
    const auto safe16 = [](std::int64_t v, const char* what) {
        return checked16(avoid_bytes(v, 2, k_runway_avoid), what);
    };
    set16(r, 21, safe16(rw.altitude_m, "runway altitude"));
    set32(r, 24, position32(rw.position.east, k_runway_avoid));
    set32(r, 32, position32(rw.position.north, k_runway_avoid));
    r[44] = static_cast<std::uint8_t>(rw.number);
    r[45] = static_cast<std::uint8_t>(rw.side);
    const std::int64_t heading = std::llround(rw.heading_deg * 65536.0 / 360.0) & 0xFFFF;
    set16(r, 52, avoid_bytes(heading, 2, k_runway_avoid) & 0xFFFF);
    set16(r, 54, safe16(rw.width_m, "runway width"));
    set16(r, 56, safe16(rw.length_m, "runway length"));
    out.insert(out.end(), r.begin(), r.end());
}

void write_point(Bytes& out, const PointObject& p) {
    Bytes r(k_point_record_size, 0);
    r[0] = 0x3E;
    set16(r, 1, static_cast<std::int64_t>(k_point_record_size));
    r[15] = p.kind == PointKind::tower ? 0x1F : 0x2F;
    set32(r, 19, raw_position(p.position.east));
    set32(r, 27, raw_position(p.position.north));
    r[k_point_record_size - 1] = 0x19;
    out.insert(out.end(), r.begin(), r.end());
}

} // namespace

MapPoint from_geographic(double latitude_deg, double longitude_deg) {
    return {16384.0 + (longitude_deg - 10.0) * k_km_per_degree * k_cos52 / k_km_per_unit,
            16384.0 + (latitude_deg - 52.0) * k_km_per_degree / k_km_per_unit};
}

std::uint8_t bcd(int two_digits) {
    return static_cast<std::uint8_t>((two_digits / 10) << 4 | (two_digits % 10));
}

std::int32_t raw_position(double map_units) {
    const long long raw = std::llround((map_units - 16384.0) * 65536.0);
    if (raw < std::numeric_limits<std::int32_t>::min() || raw > std::numeric_limits<std::int32_t>::max())
        throw Error("position out of the map plane: " + std::to_string(map_units));
    return static_cast<std::int32_t>(raw);
}

std::int64_t avoid_bytes(std::int64_t value, int width, const std::vector<std::uint8_t>& avoid) {
    const auto clean = [&](std::int64_t v) {
        for (int i = 0; i < width; ++i) {
            const auto byte = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
            if (std::find(avoid.begin(), avoid.end(), byte) != avoid.end()) return false;
        }
        return true;
    };
    while (!clean(value)) ++value;
    return value;
}

Bytes write_sc1(const Scenery& s) {
    if (s.zero_length) return {};
    if (s.description.size() > k_description_size) throw Error("description longer than 30 characters");
    for (unsigned char ch : s.description)
        if (ch == '<' || ch == '>' || ch < 0x20 || ch > 0x7E)
            throw Error("description may hold printable characters except < and >");
    checked16(s.radius, "radius");

    Bytes nav;
    for (const NavAid& n : s.nav_aids) write_beacon(nav, n);
    for (const ComStation& c : s.coms) write_com(nav, c);
    // A COM record ends in ">"; the pad keeps the scan of the next section from starting on it.
    if (!nav.empty()) nav.push_back(0);

    Bytes line_sections[4];
    for (const LineObject& o : s.lines)
        write_line_object(line_sections[static_cast<int>(o.line_class) - 1], o);
    Bytes runways;
    for (const Runway& r : s.runways) write_runway(runways, r);
    Bytes mountains;
    for (const Mountain& m : s.mountains) write_mountain(mountains, m);
    Bytes points;
    for (const PointObject& p : s.points) write_point(points, p);

    Bytes out(k_header_size, 0);
    std::size_t at = k_header_size;
    const auto section = [&](const Bytes& b, std::size_t word) {
        set16(out, word, static_cast<std::int64_t>(at));
        out.insert(out.end(), b.begin(), b.end());
        at += b.size();
    };
    section(nav, 8);
    for (int k = 0; k < 4; ++k) section(line_sections[k], 10 + 2 * k);
    section(runways, 18);
    section(mountains, 20);
    set16(out, 22, static_cast<std::int64_t>(at));
    section(points, 24);
    if (at > 0xFFFF) throw Error("sections end beyond the first 64 KB");
    set16(out, 0, static_cast<std::int64_t>(at));

    set32(out, 26, raw_position(s.centre.east));
    set32(out, 30, raw_position(s.centre.north));
    set16(out, 34, s.radius);
    std::string desc = s.description;
    desc.resize(k_description_size, ' ');
    std::copy(desc.begin(), desc.end(), out.begin() + k_description_offset);
    return out;
}

} // namespace sc1
