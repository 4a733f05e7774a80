// Writes SC1 files whose every byte the viewer's pattern scanners read as intended: values go
// out as given, and one is moved only where the scanners would misread it.
#include "sc1.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <set>
#include <tuple>

#include "plane.h"

namespace sc1 {
namespace {

// The mountain parser reads the origin record byte by byte looking for "1" and "%"; moving the
// origin moves no point, so its bytes keep clear of both outright.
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
    if (v < -32768 || v > 32767)
        throw Error(std::string(what) + " does not fit 16 bits: " + std::to_string(v));
    return v;
}

constexpr std::int64_t k_min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t k_max32 = std::numeric_limits<std::int32_t>::max();
constexpr double k_metres_per_raw = 256.0 / 65536.0;
// A heading step turns a runway's far end about this far round its middle.
constexpr double k_metres_per_heading_step = 2000.0 * 3.14159265358979 / 65536.0;

// A value the scanners read straight from the bytes, which may be moved when those bytes would
// make a scanner take them for a record.
struct Field {
    std::size_t at = 0;  // in its section until the file is put together, then in the file
    int width = 4;
    std::int64_t value = 0;
    std::int64_t lo = k_min32, hi = k_max32;
    std::vector<std::int64_t> choices;  // when not empty: the only values it may take, in order
    std::string what;
    double metres_per_step = 1;  // how far one step of the value moves the object on the ground
};

void put_value(Bytes& b, std::size_t at, int width, std::int64_t v) {
    for (int i = 0; i < width; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// One section as it is written: its bytes, the values in them, and where each scanner has to find
// a record (offsets in the section, in scan order).
struct Section {
    Bytes b;
    std::vector<Field> fields;
    std::vector<std::size_t> expect[4];

    void expect_at(Scan s, std::size_t at) { expect[static_cast<int>(s)].push_back(at); }
    Field& field(std::size_t at, int width, std::int64_t v, std::int64_t lo, std::int64_t hi,
                 std::string what, double metres_per_step) {
        if (v < lo || v > hi) throw Error(what + " out of range: " + std::to_string(v));
        put_value(b, at, width, v);
        fields.push_back({at, width, v, lo, hi, {}, std::move(what), metres_per_step});
        return fields.back();
    }
    Field& push_field(int width, std::int64_t v, std::int64_t lo, std::int64_t hi, std::string what,
                      double metres_per_step) {
        const std::size_t at = b.size();
        zeros(b, static_cast<std::size_t>(width));
        return field(at, width, v, lo, hi, std::move(what), metres_per_step);
    }
    Field& position(std::size_t at, double map_units, const char* what) {
        return field(at, 4, raw_position(map_units), k_min32, k_max32, what, k_metres_per_raw);
    }
};

// Frequencies in hundredths of a MHz above 100 MHz, as the two BCD bytes (low, high).
std::pair<std::uint8_t, std::uint8_t> mhz_bcd(double mhz, const char* what) {
    const long long h = std::llround(mhz * 100.0) - 10000;
    if (h < 0 || h > 9999)
        throw Error(std::string(what) + " frequency out of 100.00 to 199.99 MHz");
    return {bcd(static_cast<int>(h % 100)), bcd(static_cast<int>(h / 100))};
}

void write_beacon(Section& s, const NavAid& n) {
    Bytes& r = s.b;
    s.expect_at(Scan::nav, r.size());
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
    zeros(r, 8);
    s.position(r.size() - 8, n.position.east, "nav east");
    s.position(r.size() - 4, n.position.north, "nav north");
    if (n.kind == NavKind::ils) {
        // The viewer shows course x 3 / 3 rounded: the two neighbours that read back as the same
        // course are the only other values the field may take.
        const std::int64_t x3 = checked16(std::llround(n.course_deg * 3.0), "ILS course");
        const std::int64_t shown = std::llround(static_cast<double>(x3) / 3.0);
        std::vector<std::int64_t> same{x3};
        for (std::int64_t d : {1, -1, 2, -2})
            if (std::llround(static_cast<double>(x3 + d) / 3.0) == shown) same.push_back(x3 + d);
        // Every choice reads back the same course: choosing among them costs nothing on the ground.
        s.push_field(2, x3, -32768, 32767, "ILS course", 0).choices = same;
    }
}

void write_com(Section& s, const ComStation& c) {
    for (unsigned char ch : c.name)
        if (ch == '>' || ch < 0x20 || ch > 0x7E)
            throw Error("COM name may hold printable characters except >: " + c.name);
    Bytes& r = s.b;
    s.push_field(2, std::llround(c.position.north) - 16384, -32768, 32767, "COM north", 256);
    s.push_field(2, std::llround(c.position.east) - 16384, -32768, 32767, "COM east", 256);
    zeros(r, 10);
    const auto [lo, hi] = mhz_bcd(c.frequency_mhz, "COM");
    r.push_back(lo);
    r.push_back(hi);
    zeros(r, 5);
    r.push_back('7');
    r.push_back('R');
    s.expect_at(Scan::nav, r.size());
    r.push_back('<');
    r.insert(r.end(), c.name.begin(), c.name.end());
    r.push_back('>');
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
            for (std::int64_t d :
                 {offset16(p.east, origin.east, s), offset16(p.north, origin.north, s)})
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
            case LineStep::Op::close: out.push_back(0x29); break;
        }
    }
    out.push_back(0x79);
}

void write_mountain(Section& s, const Mountain& m) {
    if (m.points.empty()) throw Error("a mountain needs points");
    // The viewer cuts its point list back to each index it reads, so a point written after a
    // higher index would drop that one: points go out in index order, each index once.
    std::vector<MountainPoint> points = m.points;
    std::stable_sort(
        points.begin(), points.end(),
        [](const MountainPoint& a, const MountainPoint& b) { return a.index < b.index; });
    std::vector<MapPoint> pts;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MountainPoint& p = points[i];
        if (p.index < 0 || p.index > k_max_mountain_index)
            throw Error("mountain point index must be 0 to " +
                        std::to_string(k_max_mountain_index));
        if (i > 0 && points[i - 1].index == p.index)
            throw Error("mountain point index " + std::to_string(p.index) + " given twice");
        pts.push_back(p.position);
    }
    Bytes& out = s.b;
    const MapPoint origin = choose_origin(pts, k_mountain_avoid);
    const int scale = choose_scale(pts, origin);
    s.expect_at(Scan::mountain, out.size());
    origin_record(out, origin, scale);
    for (const MountainPoint& p : points) {
        s.expect_at(Scan::mountain, out.size());
        out.push_back(0x31);
        out.push_back(static_cast<std::uint8_t>(p.index));
        put16(out, offset16(p.position.east, origin.east, scale));
        put16(out, checked16(p.height_m, "mountain height"));
        put16(out, offset16(p.position.north, origin.north, scale));
    }
    s.expect_at(Scan::mountain, out.size());
    out.push_back(0x25);
    for (const Triangle& t : m.triangles) {
        if (t.colour < 0 || t.colour > 15) throw Error("colour must be 0 to 15");
        for (int i : {t.a, t.b, t.c})
            if (i < 0 || i > k_max_mountain_index) throw Error("triangle corner out of range");
        out.push_back(static_cast<std::uint8_t>(t.colour));
        s.expect_at(Scan::mountain, out.size());
        out.push_back(0x5A);
        zeros(out, 6);
        out.push_back(static_cast<std::uint8_t>(t.a));
        out.push_back(static_cast<std::uint8_t>(t.b));
        out.push_back(static_cast<std::uint8_t>(t.c));
    }
    s.expect_at(Scan::mountain, out.size());
    out.push_back(0x51);
}

void write_runway(Section& s, const Runway& rw) {
    if (rw.number < 1 || rw.number > 36) throw Error("runway number must be 1 to 36");
    if (rw.side < 0 || rw.side > 3) throw Error("runway side must be 0 to 3");
    const std::size_t q = s.b.size();
    s.expect_at(Scan::runway, q);
    s.b.resize(q + k_runway_record_size, 0);
    s.b[q] = 0x3E;
    s.b[q + 1] = static_cast<std::uint8_t>(k_runway_record_size);  // fields start right at the ">"
    s.field(q + 21, 2, rw.altitude_m, -32768, 32767, "runway altitude", 1);
    s.position(q + 24, rw.position.east, "runway east");
    s.position(q + 32, rw.position.north, "runway north");
    s.b[q + 44] = static_cast<std::uint8_t>(rw.number);
    s.b[q + 45] = static_cast<std::uint8_t>(rw.side);
    // The heading is a fraction of a turn: moving it below 0 or past 65535 wraps round the circle.
    const std::int64_t heading = std::llround(rw.heading_deg * 65536.0 / 360.0) & 0xFFFF;
    s.field(q + 52, 2, heading, heading - 32768, heading + 32767, "runway heading",
            k_metres_per_heading_step);
    s.field(q + 54, 2, rw.width_m, -32768, 32767, "runway width", 1);
    s.field(q + 56, 2, rw.length_m, -32768, 32767, "runway length", 1);
}

void write_point(Section& s, const PointObject& p) {
    const std::size_t q = s.b.size();
    s.expect_at(Scan::tower, q);
    s.b.resize(q + k_point_record_size, 0);
    s.b[q] = 0x3E;
    set16(s.b, q + 1, static_cast<std::int64_t>(k_point_record_size));
    s.b[q + 15] = p.kind == PointKind::tower ? 0x1F : 0x2F;
    s.position(q + 19, p.position.east, "tower or fuel east");
    s.position(q + 27, p.position.north, "tower or fuel north");
    s.b[q + k_point_record_size - 1] = 0x19;
}

using Expected = std::vector<std::size_t>[4];

bool owns(const Field& f, std::size_t at) {
    return at >= f.at && at < f.at + static_cast<std::size_t>(f.width);
}

// The first misreading of every scan that this field's bytes take part in.
std::vector<ScanMatch> misreadings_of(const Bytes& file, const Field& f, const Expected& expect) {
    std::vector<ScanMatch> out;
    for (Scan s : {Scan::nav, Scan::runway, Scan::tower, Scan::mountain}) {
        auto m = first_misreading(file, s, expect[static_cast<int>(s)]);
        if (m && std::any_of(m->bytes.begin(), m->bytes.end(),
                             [&](std::size_t at) { return owns(f, at); }))
            out.push_back(std::move(*m));
    }
    return out;
}

// The value nearest to the field's own that none of the scanners misreads through its bytes; the
// file is left as it was. Every value closer than the nearest change of a byte a misreading rests
// on keeps that byte and so the misreading: those changes are the only candidates worth trying.
std::optional<std::int64_t> nearest_clean(Bytes& file, const Field& f, const Expected& expect) {
    const std::int64_t given = f.value;
    const auto clean = [&](std::int64_t v) {
        put_value(file, f.at, f.width, v);
        const bool ok = misreadings_of(file, f, expect).empty();
        put_value(file, f.at, f.width, given);
        return ok;
    };
    if (!f.choices.empty()) {
        for (std::int64_t v : f.choices)
            if (clean(v)) return v;
        return std::nullopt;
    }
    using Candidate =
        std::pair<std::int64_t, std::int64_t>;  // distance from the given value (upward
    const auto order = [&](std::int64_t v) {    // first on a tie), then the value
        return Candidate{std::llabs(v - given) * 2 + (v < given ? 1 : 0), v};
    };
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> next;
    std::set<std::int64_t> tried{given};
    const auto expand = [&](std::int64_t v) {
        put_value(file, f.at, f.width, v);
        const auto ms = misreadings_of(file, f, expect);
        put_value(file, f.at, f.width, given);
        for (const ScanMatch& m : ms)
            for (std::size_t at : m.bytes) {
                if (!owns(f, at)) continue;
                const int shift = 8 * static_cast<int>(at - f.at);
                const std::int64_t block = (v >> shift) << shift;
                for (std::int64_t c : {block + (std::int64_t{1} << shift), block - 1})
                    if (c >= f.lo && c <= f.hi && !tried.count(c)) next.push(order(c));
            }
        return ms.empty();
    };
    expand(given);
    for (int tries = 0; !next.empty() && tries < 4096; ++tries) {
        const std::int64_t v = next.top().second;
        next.pop();
        if (!tried.insert(v).second) continue;
        if (expand(v)) return v;
    }
    return std::nullopt;
}

// Runs the viewer's scanners over the finished file and moves a value only where they would take
// its bytes for a record that is not there. Of the values a misreading rests on, the one that
// moves least on the ground is moved.
void keep_scanners_on_records(Bytes& file, std::vector<Field>& fields, const Expected& expect) {
    for (std::size_t round = 0; round <= 2 * fields.size(); ++round) {
        std::optional<ScanMatch> m;
        for (Scan s : {Scan::nav, Scan::runway, Scan::tower, Scan::mountain})
            if (!m) m = first_misreading(file, s, expect[static_cast<int>(s)]);
        if (!m) return;
        Field* best = nullptr;
        std::int64_t best_value = 0;
        double best_cost = 0;
        for (Field& f : fields) {
            if (std::none_of(m->bytes.begin(), m->bytes.end(),
                             [&](std::size_t at) { return owns(f, at); }))
                continue;
            const auto v = nearest_clean(file, f, expect);
            const double cost =
                v ? static_cast<double>(std::llabs(*v - f.value)) * f.metres_per_step : 0;
            if (v && (!best || cost < best_cost)) best = &f, best_value = *v, best_cost = cost;
        }
        if (!best)
            throw Error("the viewer would misread the bytes at offset " + std::to_string(m->at) +
                        " and no value there can move to prevent it");
        best->value = best_value;
        put_value(file, best->at, best->width, best_value);
    }
    throw Error("values keep the viewer's scanners off the records however they are moved");
}

}  // namespace

MapPoint from_geographic(double latitude_deg, double longitude_deg) {
    const world::MapPosition m = world::to_map({latitude_deg, longitude_deg});
    return {m.east, m.north};
}

std::uint8_t bcd(int two_digits) {
    return static_cast<std::uint8_t>((two_digits / 10) << 4 | (two_digits % 10));
}

std::int32_t raw_position(double map_units) {
    const long long raw = std::llround((map_units - 16384.0) * 65536.0);
    if (raw < std::numeric_limits<std::int32_t>::min() ||
        raw > std::numeric_limits<std::int32_t>::max())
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
    if (s.description.size() > k_description_size)
        throw Error("description longer than 30 characters");
    for (unsigned char ch : s.description)
        if (ch == '<' || ch == '>' || ch < 0x20 || ch > 0x7E)
            throw Error("description may hold printable characters except < and >");
    checked16(s.radius, "radius");

    Section nav;
    for (const NavAid& n : s.nav_aids) write_beacon(nav, n);
    for (const ComStation& c : s.coms) write_com(nav, c);
    // A COM record ends in ">"; the pad keeps the scan of the next section from starting on it.
    if (!nav.b.empty()) nav.b.push_back(0);

    Section line_sections[4];
    for (const LineObject& o : s.lines)
        write_line_object(line_sections[static_cast<int>(o.line_class) - 1].b, o);
    Section runways;
    for (const Runway& r : s.runways) write_runway(runways, r);
    Section mountains;
    for (const Mountain& m : s.mountains) write_mountain(mountains, m);
    Section points;
    for (const PointObject& p : s.points) write_point(points, p);

    Bytes out(k_header_size, 0);
    std::vector<Field> fields;
    Expected expect;
    const auto section = [&](const Section& sec, std::size_t word) {
        const std::size_t at = out.size();
        set16(out, word, static_cast<std::int64_t>(at));
        out.insert(out.end(), sec.b.begin(), sec.b.end());
        for (Field f : sec.fields) {
            f.at += at;
            fields.push_back(std::move(f));
        }
        for (int k = 0; k < 4; ++k)
            for (std::size_t e : sec.expect[k]) expect[k].push_back(e + at);
    };
    section(nav, 8);
    for (int k = 0; k < 4; ++k) section(line_sections[k], 10 + 2 * k);
    section(runways, 18);
    section(mountains, 20);
    set16(out, 22, static_cast<std::int64_t>(out.size()));
    section(points, 24);
    if (out.size() > 0xFFFF) throw Error("sections end beyond the first 64 KB");
    set16(out, 0, static_cast<std::int64_t>(out.size()));

    set32(out, 26, raw_position(s.centre.east));
    set32(out, 30, raw_position(s.centre.north));
    set16(out, 34, s.radius);
    std::string desc = s.description;
    desc.resize(k_description_size, ' ');
    std::copy(desc.begin(), desc.end(), out.begin() + k_description_offset);
    keep_scanners_on_records(out, fields, expect);
    return out;
}

}  // namespace sc1
