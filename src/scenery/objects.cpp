// The SC1 object reader. The scans search the bytes for fixed patterns and take whatever matches,
// also inside other data, as the format's own readers do; only the line sections are walked
// record by record. Any pattern or record that would need a byte beyond the end of the file ends
// its scan there.
#include "scenery/objects.h"

#include <cmath>
#include <cstdint>

#include "scenery/catalogue.h"
#include "scenery/object_tables.h"

namespace scenery {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Scenery file bytes become nav entries, runway entries and line segments here. Loading empties
// the tables, reads the whole file into them, then runs the navigation and runway scans. The line
// section, mountain and tower readers work later on the same bytes, taking their bounds from
// 16-bit words at the front of the file. Lines go both to a cache and to the caller's sink, points
// to the sink alone. Running into the end of the file keeps what was found, while a waiting key
// stops a drawing reader and makes the line and mountain readers empty their cache.
constexpr std::uint8_t k_gt = 0x3E, k_lt = 0x3C;

// Reads of the file bytes; positions are 64-bit so that section words and record lengths can
// point anywhere, before or beyond the file, without wrapping.
struct FileBytes {
    const Bytes& b;
    std::int64_t size() const { return static_cast<std::int64_t>(b.size()); }
    bool in(std::int64_t at) const { return at >= 0 && at < size(); }
    // -1 outside the file: a pattern byte there matches nothing.
    int byte(std::int64_t at) const { return in(at) ? b[static_cast<std::size_t>(at)] : -1; }
    // Value bytes before the start of the file read as 0; the callers stop before the end.
    unsigned value_byte(std::int64_t at) const {
        return in(at) ? b[static_cast<std::size_t>(at)] : 0;
    }
    // The low byte comes first: 34 then 12 in hexadecimal gives 0x1234.
    unsigned u16(std::int64_t at) const { return value_byte(at) | value_byte(at + 1) << 8; }
    std::int16_t s16(std::int64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::int32_t s32(std::int64_t at) const {
        // The upper half is widened to unsigned before the shift, so a set top bit never overflows
        // a signed int; the cast then gives the negative value.
        return static_cast<std::int32_t>(u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }
    // The unsigned 16-bit word of the section table at offset n.
    std::int64_t word(int n) const { return u16(n); }
    float position(std::int64_t at) const { return map_units_from_raw(s32(at)); }
};

// Two hexadecimal digits read as a decimal number, stopping at the first digit above 9.
int bcd(unsigned v) {
    const unsigned hi = v >> 4, lo = v & 0x0F;
    // 0x35 gives 35, 0x3A gives 3 and 0xA3 gives 0.
    if (hi > 9) return 0;
    if (lo > 9) return static_cast<int>(hi);
    return static_cast<int>(hi * 10 + lo);
}

// A number that is not negative gets a blank where the minus would stand, so the text can be
// joined directly to what precedes it.
std::string signed_text(long long v) {
    return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v);
}

// 100 + high + low / 100 with 3 integer digits and 2 decimals: 113.50.
std::string mhz_text(int high, int low) {
    // Whole hundredths keep binary rounding out of the text: high 13 and low 50 make 11350, hence
    // "113.50".
    const int hundredths = (100 + high) * 100 + low;
    std::string t = std::to_string(hundredths / 100) + ".";
    t += static_cast<char>('0' + hundredths % 100 / 10);
    t += static_cast<char>('0' + hundredths % 10);
    return t;
}

// The screen colour of a stored SC1 colour index (its low 4 bits).
std::int16_t colour_of(unsigned stored) { return state::Program::scenery_colours[stored & 0x0F]; }

// S = 4^s / 256, with s above 8 taken as 4.
double scale_of(unsigned s) {
    if (s > 8) s = 4;
    // As a power of two the result is exact: s = 0 gives 1/256, s = 4 gives 1 and s = 8 gives 256.
    return std::ldexp(1.0, 2 * static_cast<int>(s) - 8);
}

// Only the test uses the capital letter. The caller keeps the character as stored, so "a" passes
// when "A" has a glyph.
bool upper_has_glyph(const std::array<std::string, 256>& glyphs, std::uint8_t c) {
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    return !glyphs[c].empty();
}

// Looks for two patterns: a ">" with a known kind byte 9 bytes on, and a "<" preceded by "7R".
// Every other byte moves the search on by one. The entries are appended, so the table has to be
// emptied beforehand.
void navigation_scan(state::ObjectTables& t, const FileBytes& f,
                     const std::array<std::string, 256>& glyphs) {
    const std::int64_t last = f.word(10) - 1;
    for (std::int64_t q = f.word(8) - 1; q <= last && q < f.size();) {
        const int x = f.byte(q);
        if (x == k_gt) {
            const int k = f.byte(q + 9);
            if (k == 0x05 || k == 0x1D || k == 0x4F) {
                // The longest kind also has a 16-bit course at 20 and 21, so its last byte lies
                // two further on. The check covers all the reads below; failing it ends the scan
                // but keeps the entries already appended.
                const std::int64_t record_end = k == 0x4F ? q + 21 : q + 19;
                if (!f.in(record_end)) return;
                const int low = bcd(f.value_byte(q + 10)), high = bcd(f.value_byte(q + 11));
                state::NavEntry e;
                if (k == 0x05) {
                    // High 3 and low 45 give "345"; a four-digit 1234 is cut to "123".
                    e.text = std::to_string(high * 100 + low).substr(0, 3);
                    e.kind = state::NavKind::ndb;
                } else {
                    e.text = mhz_text(high, low);
                    e.kind = state::NavKind::vor;
                    if (k == 0x4F) {
                        const auto course =
                            static_cast<long long>(std::nearbyint(f.s16(q + 20) / 3.0));
                        e.text += signed_text(course) + static_cast<char>(248);
                        e.kind = state::NavKind::ils;
                    }
                }
                e.east = f.position(q + 12);
                e.north = f.position(q + 16);
                append_nav(t, e);
                // Moves only to the byte before the kind byte, not past the record, so a pattern
                // inside the record's own data can still match.
                q += 8;
                continue;
            }
        } else if (x == k_lt && f.byte(q - 2) == '7' && f.byte(q - 1) == 'R') {
            state::NavEntry e;
            // The numbers of this record lie before the "<", the high part one byte after the low
            // part; only the name follows it.
            e.text = mhz_text(bcd(f.value_byte(q - 8)), bcd(f.value_byte(q - 9))) + "\r\n";
            std::int64_t r = q + 1;
            int counted = 0;
            for (; f.in(r) && f.byte(r) != k_gt; ++r) {
                const auto c = static_cast<std::uint8_t>(f.byte(r));
                if (!upper_has_glyph(glyphs, c)) continue;
                e.text += static_cast<char>(c);
                // Only characters that were kept count towards the 31 of a line, so dropped ones
                // do not shorten it.
                if (++counted % 31 == 0) e.text += " \r\n";
            }
            // These positions are signed 16-bit whole map units with an offset of 16384, unlike
            // the 32-bit ones read by position(): a stored -384 gives 16000.
            e.north = static_cast<float>(f.s16(q - 23) + 16384);
            e.east = static_cast<float>(f.s16(q - 21) + 16384);
            e.kind = state::NavKind::com;
            append_nav(t, e);
            // Going past the closing ">" keeps it from being tried as the start of another record.
            // When the name ran to the end of the file, this ends the loop.
            q = r + 1;
            continue;
        }
        ++q;
    }
}

// Joins both ends of the runway, the second 18 away and with left and right exchanged: 9 with side
// 1 gives "9L/27R", and 27 with side 2 gives "27R/9L". 18 turns into 36, not 0.
std::string designator(int n, int side) {
    static constexpr const char* k_first[] = {"/", "L/", "R/", "C/"};
    static constexpr const char* k_second[] = {"", "R", "L", "C"};
    std::string d = std::to_string(n);
    if (side >= 0 && side <= 3) d += k_first[side];
    d += std::to_string(n - 18 > 0 ? n - 18 : n + 18);
    if (side >= 0 && side <= 3) d += k_second[side];
    return d;
}

void runway_scan(state::ObjectTables& t, const FileBytes& f) {
    const std::int64_t last = f.word(20) - 1;
    for (std::int64_t q = f.word(18) - 1; q <= last && q < f.size(); ++q) {
        if (f.byte(q) != k_gt) continue;
        const int c = f.byte(q + 1);
        // This also rejects a ">" that is the last byte of the file, because byte() then gives -1.
        if (c < 0x3A) continue;
        // The byte after ">" shifts the fields: 58 leaves the base at q, 60 puts it at q + 2. The
        // test above keeps the base from falling before q.
        const std::int64_t base = q + c - 58;
        // Three zero bytes identify a runway. A position outside the file reads as -1 and so fails
        // here too.
        if (f.byte(base + 29) != 0 || f.byte(base + 30) != 0 || f.byte(base + 31) != 0) continue;
        if (!f.in(base + 57)) return;
        state::RunwayEntry r;
        r.east = f.position(base + 24);
        r.north = f.position(base + 32);
        r.altitude = f.s16(base + 21);
        // A full turn is 65536 steps, so 0x4000 gives 90 degrees. The unsigned read keeps headings
        // from 180 upwards positive.
        r.heading = static_cast<float>(f.u16(base + 52) * 360.0 / 65536.0);
        r.width = f.s16(base + 54);
        r.length = f.s16(base + 56);
        r.designator = "   " + designator(f.byte(base + 44), f.byte(base + 45));
        // The result is ignored: once the table is full, further runways are dropped while the
        // scan runs on.
        append_runway(t, r);
    }
}

struct Point {
    double east = 0, north = 0;
};

state::Segment segment(const Point& a, const Point& b, std::int16_t colour) {
    return {static_cast<float>(a.east), static_cast<float>(a.north), static_cast<float>(b.east),
            static_cast<float>(b.north), static_cast<state::Colour>(colour)};
}

// Origin and scale of a 0x24 record at p (also the start of a mountain).
struct Frame {
    double scale = 0;  // before the first 0x24 every point lies on the origin (0, 0)
    Point origin;
    // The callers make sure that all 14 bytes are in the file before this reads them.
    void read(const FileBytes& f, std::int64_t p) {
        scale = scale_of(f.value_byte(p + 1));
        origin = {f.position(p + 2), f.position(p + 10)};
    }
    Point at(const FileBytes& f, std::int64_t east_at, std::int64_t north_at) const {
        // The offset is a signed 16-bit number: at scale 1 a stored 512 lies 2 map units from the
        // origin, at scale 256 it lies 512 away.
        return {origin.east + f.s16(east_at) * scale / 256,
                origin.north + f.s16(north_at) * scale / 256};
    }
};

// Record lengths by opcode; 1 for every opcode not listed.
int record_length(int o) {
    switch (o) {
        case 0x24:
        case 0x2A:
        case 0x2B: return 14;
        case 0x23: return 7;
        case 0x25:
        case 0x41:
        case 0x40: return 5;
        case 0x0B: return 3;
        case 0x12:
        case 0x50: return 2;
        default: return 1;
    }
}

}  // namespace

void scan_objects(state::ObjectTables& t, const std::array<std::string, 256>& glyphs) {
    const FileBytes f{t.file};
    navigation_scan(t, f, glyphs);
    runway_scan(t, f);
}

void load_objects(state::Program& p) {
    state::ObjectTables& t = p.objects;
    // This comes before the early return and before the file is opened, so neither a missing
    // scenery nor a failed open leaves the previous one's entries behind.
    empty_all(t);
    t.file.clear();
    const std::string& name = p.driver.current_scenery;
    // ".SC1" is what record_file_name gives for a record with a blank name.
    if (name.empty() || name == ".SC1") return;
    const std::string path =
        p.settings.ram_drive.empty() ? name : p.settings.ram_drive + "TOPOVU.SC1";
    platform::File in(p.host.drives, path, platform::File::Mode::raw_read);
    const std::int64_t length = in.length();
    t.file.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    // The first resize makes room for the read; this one cuts the buffer to the bytes that
    // arrived, so size() never covers unread ones.
    t.file.resize(in.read_at(0, t.file.data(), t.file.size()));
    in.close();
    scan_objects(t, p.glyphs);
}

// Walks the section like a pen plot: one opcode moves the pen, one draws to a new point and one
// closes the outline. Frame, colour and pen carry over from record to record, so none can be read
// alone.
bool parse_line_section(state::ObjectTables& t, int line_class, SectionSink& sink) {
    const FileBytes f{t.file};
    Frame frame;
    Point current, start, last;
    std::int16_t colour = 0;
    bool group_open = false;
    auto close_group = [&] {
        if (group_open) sink.group_end();
        group_open = false;
    };
    // Neighbouring classes share a word: class 1 lies between the words at 10 and 12, class 2
    // between those at 12 and 14.
    const std::int64_t end = f.word(10 + 2 * line_class);
    std::int64_t p = f.word(8 + 2 * line_class);
    // The byte at the section start is only looked at as a predecessor; the first opcode is the
    // one after it, or 9 bytes after it when it is ">".
    int previous = f.byte(p);
    bool complete = true;
    while (p < end - 1) {
        ++p;
        if (previous == k_gt) {
            close_group();
            sink.group_begin();
            group_open = true;
            p += 8;
            // The pen returns to (0, 0) for a new object, while frame, colour and the last point
            // stay in force.
            current = start = Point{};
        }
        if (!f.in(p)) break;
        int o = f.byte(p);
        previous = o;
        if (o == 0xC0) o = 0x40;
        if (o == 0x79) close_group();
        const int length = record_length(o);
        // The whole record must be in the file before any of its fields is read.
        if (!f.in(p + length - 1)) break;
        switch (o) {
            case 0x24: frame.read(f, p); break;
            case 0x12: colour = colour_of(f.value_byte(p + 1)); break;
            case 0x25: colour = colour_of(f.value_byte(p + 3)); break;
            case 0x41: {
                const Point to = frame.at(f, p + 1, p + 3);
                const state::Segment s = segment(current, to, colour);
                append_segment(t, line_class, s);
                sink.segment(s);
                current = last = to;
                break;
            }
            case 0x40: current = start = last = frame.at(f, p + 1, p + 3); break;
            // Closes the outline from the last point to where the pen was last set down. Class 4
            // is left open.
            case 0x29:
                if (line_class <= 3) {
                    const state::Segment s = segment(last, start, colour);
                    append_segment(t, line_class, s);
                    sink.segment(s);
                }
                break;
            default: break;
        }
        // The loop head adds the remaining 1, so the walk advances by exactly the record length.
        p += length - 1;
        if (sink.key_pending()) {
            // A partial cache would later replay as if it were whole. Segments already handed to
            // the sink are not taken back.
            empty_cache(t, line_class);
            complete = false;
            break;
        }
    }
    // Every way out of the loop passes here, so a begun group is always ended.
    close_group();
    return complete;
}

// Each mountain is a frame, then a list of numbered points up to 0x25, then triangles up to 0x51.
// The section words limit only where a mountain may start; its contents are followed to the end of
// the file if need be.
bool parse_mountains(state::ObjectTables& t, SectionSink& sink) {
    constexpr int k_mountain = 5;
    const FileBytes f{t.file};
    const std::int64_t end = f.word(22);
    auto broken_off = [&] {
        empty_cache(t, k_mountain);
        return false;
    };
    for (std::int64_t q = f.word(20); q < end && q < f.size(); ++q) {
        // A mountain is a 14-byte frame record directly followed by a point record, which also
        // proves the frame lies inside the file.
        if (f.byte(q) != 0x24 || f.byte(q + 14) != 0x31) continue;
        Frame frame;
        frame.read(f, q);
        std::vector<Point> points;
        std::int64_t r = q + 1;
        for (;; ++r) {
            if (!f.in(r)) return true;
            const int b = f.byte(r);
            if (b == 0x31) {
                if (!f.in(r + 7)) return true;
                const std::size_t i = f.value_byte(r + 1);
                // The list ends at the number just read: 2 makes it 3 long, and points not given
                // so far lie at (0, 0).
                points.resize(i + 1);
                points[i] = frame.at(f, r + 2, r + 6);
                r += 7;
            }
            if (sink.key_pending()) return broken_off();
            if (b == 0x25) break;
        }
        sink.group_begin();
        for (++r;; ++r) {
            if (!f.in(r)) {
                sink.group_end();
                return true;
            }
            const int b = f.byte(r);
            if (b == 0x5A) {
                const std::int16_t colour = colour_of(f.value_byte(r - 1));
                // These may be read before the range check because value_byte gives 0 outside the
                // file.
                const std::size_t corner[3] = {f.value_byte(r + 7), f.value_byte(r + 8),
                                               f.value_byte(r + 9)};
                if (!f.in(r + 9)) {
                    sink.group_end();
                    return true;
                }
                // A triangle naming a point beyond the list is left out, and the mountain goes on.
                if (corner[0] < points.size() && corner[1] < points.size() &&
                    corner[2] < points.size())
                    for (int s = 0; s < 3; ++s) {
                        const state::Segment seg =
                            segment(points[corner[s]], points[corner[(s + 1) % 3]], colour);
                        append_segment(t, k_mountain, seg);
                        sink.segment(seg);
                    }
            }
            if (sink.key_pending()) {
                // The group is ended before the cache is emptied, so the sink sees matching calls
                // on this exit too.
                sink.group_end();
                return broken_off();
            }
            if (b == 0x51) break;
        }
        sink.group_end();
        q = r;  // the search goes on after the "Q"
    }
    return true;
}

// Nothing is cached here, so a repeated drawing has to scan the file again. A key just ends the
// scan, and the caller gets no sign of it.
void scan_towers_and_fuel(const state::ObjectTables& t, SectionSink& sink) {
    const FileBytes f{t.file};
    const std::int64_t last = f.word(0) - 2;
    for (std::int64_t q = f.word(24) - 1; q <= last && q < f.size();) {
        std::int64_t next = q + 1;
        if (f.byte(q) == k_gt) {
            if (!f.in(q + 2)) return;
            const std::int16_t length = f.s16(q + 1);
            // The length is believed only if the record it describes ends in 0x19; otherwise the
            // search goes on at the next byte.
            if (f.byte(q + length - 1) == 0x19) {
                if (!f.in(q + 30)) return;
                const int kind = f.byte(q + 15);
                // Other kinds give no point but are still skipped by their full length.
                if (kind == 0x1F || kind == 0x2F)
                    sink.point(f.position(q + 19), f.position(q + 27),
                               kind == 0x1F ? PointKind::tower : PointKind::fuel);
                // A length that does not move forward would hold the scan on this record.
                if (length > 0) next = q + length;
            }
        }
        if (sink.key_pending()) return;
        q = next;
    }
}

}  // namespace scenery
