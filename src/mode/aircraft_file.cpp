// Aircraft files: only the description bytes and the outline records are read; the rest of
// the file is the simulator's.
#include "mode/aircraft_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/keys.h"

namespace mode {

namespace {

// Turns the raw bytes of an aircraft file into what the selection screen needs: list entries, a
// new highlight position, and an outline with its window. The functions share no state and open no
// files; the caller passes the bytes in. For a drawing, read_outline yields the segments first and
// outline_frame then measures them. Positions in the outline scan count from 1, while the
// description offset counts from 0.
constexpr std::size_t k_description_at = 40, k_description_size = 30;
constexpr std::int64_t k_outline_start = 17664;
constexpr int k_per_column = 25;
constexpr unsigned char k_figure = '/', k_move = 1, k_draw = 2, k_close = ')', k_colour_mark = 20;

struct Builtin {
    const char* name;
    const char* description;
};
// The simulator's own aircraft; SIM3 and SIM6 describe themselves.
constexpr Builtin k_builtin[] = {
    {"SIM1", "Cessna R182"},
    {"SIM2", "Gates Learjet 25G"},
    {"SIM4", "Sopwith Camel"},
    {"SIM5", "Experimental aircraft"},
    {"SIM7", "Experimental jet aircraft"},
    {"SIM8", "Experimental sailplane"},
    {"SIM9", "Boeing 747-400"},
    {"SIMA", "Beechcraft Starship"},
    {"SIMB", "Piper Cherokee Archer II"},
    {"SIMC", "Cessna 182 seaplane"},
};

// The file read at 1-based positions, as the scan counts them; a position past either end
// reads 0 and marks the end of the file as met.
class Bytes {
public:
    // Only a view is kept, so the caller's buffer must outlive this object.
    explicit Bytes(std::string_view b) : b_(b) {}
    // The end mark is never cleared, and a look-ahead past the end sets it as well as a plain
    // read; the loops of read_outline rely on it to finish.
    unsigned char at(std::int64_t pos) {
        if (pos < 1 || pos > static_cast<std::int64_t>(b_.size())) {
            end_met_ = true;
            return 0;
        }
        return static_cast<unsigned char>(b_[static_cast<std::size_t>(pos - 1)]);
    }
    // Low byte first and signed: the bytes 1C FD make FD1C, which is -740.
    std::int16_t word(std::int64_t pos) {
        const unsigned lo = at(pos), hi = at(pos + 1);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
    }
    float single(std::int64_t pos) {
        const std::uint32_t u = static_cast<std::uint32_t>(at(pos)) |
                                static_cast<std::uint32_t>(at(pos + 1)) << 8 |
                                static_cast<std::uint32_t>(at(pos + 2)) << 16 |
                                static_cast<std::uint32_t>(at(pos + 3)) << 24;
        float f = 0;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    bool end_met() const { return end_met_; }

private:
    std::string_view b_;
    bool end_met_ = false;
};

struct Point {
    std::int16_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The outline reader stops at this point, which ends the simulator's own figures.
constexpr Point k_last_point{-740, -130};

// A record's point: y at offset 3, x at offset 5.
Point record_point(Bytes& b, std::int64_t code_at) {
    // The code byte, two further bytes and the two words make a record of 7 bytes, so the next
    // code stands at code_at + 7.
    return {b.word(code_at + 5), b.word(code_at + 3)};
}

}  // namespace

std::string builtin_description(const std::string& name) {
    for (const Builtin& a : k_builtin)
        if (name == a.name) return a.description;
    // An empty result tells aircraft_entry to take the description from the file.
    return "";
}

std::string aircraft_entry(const std::string& name, std::string_view file_bytes) {
    std::string description = builtin_description(name);
    if (description.empty()) {
        // Without the limit, substr would throw for a file shorter than 40 bytes; now the
        // description just comes out blank.
        const std::size_t from = std::min(file_bytes.size(), k_description_at);
        description = std::string(file_bytes.substr(from, k_description_size));
        description.resize(k_description_size, ' ');
    }
    std::string padded = name.substr(0, 8);
    padded.resize(8, ' ');
    return padded + " - " + description;
}

void sort_entries(std::vector<std::string>& entries) { std::sort(entries.begin(), entries.end()); }

int moved_highlight(int highlight, int count, const std::string& key, bool click, double x,
                    double y) {
    int h = highlight;
    // First entry of the current column less one: highlight 30 gives 25, so Page Up goes to 26 and
    // Page Down to 50.
    const int column_start = (highlight - 1) / k_per_column * k_per_column;
    if (click) {
        // Columns are 60 wide from x = 10 and rows 14 high from y = 69: a click at (75, 100) is
        // column 2, row 3, entry 28. floor matters left of the list, where truncation would turn x
        // = 5 into column 1.
        const int column = static_cast<int>(std::floor((x - 10) / 60)) + 1;
        const int row = static_cast<int>(std::floor((y - 69) / 14)) + 1;
        if (column > 0 && row > 0 && row < k_per_column + 1) {
            h = (column - 1) * k_per_column + row;
            // A click beyond the last entry becomes 0, so the check below keeps the old highlight
            // instead of jumping to the last entry.
            if (h > count) h = 0;
        }
    } else if (const unsigned char scan = platform::keys::scan_of(key)) {
        namespace keys = platform::keys;
        switch (scan) {
            case keys::left: h -= k_per_column; break;
            case keys::right: h += k_per_column; break;
            case keys::up: h -= 1; break;
            case keys::down: h += 1; break;
            case keys::home: h = 1; break;
            case keys::end: h = count; break;
            case keys::page_up: h = column_start + 1; break;
            case keys::page_down: h = column_start + k_per_column; break;
            default: break;
        }
    }
    // Moves off the front are refused, while moves off the end stop at the last entry: Left from
    // 10 stays at 10, Right from 20 of 30 goes to 30. An empty list gives 0.
    if (h < 1) h = highlight;
    if (h > count) h = count;
    return h;
}

// The outer loop searches byte by byte for a figure's opening, and the inner loop follows its
// records until a close, the stop point or the end of the data.
std::vector<OutlineSegment> read_outline(std::string_view file_bytes) {
    Bytes b(file_bytes);
    std::vector<OutlineSegment> segments;
    int colour = 0;
    Point start, last;
    bool first_draw = false;
    // The colour is captured by reference, so each segment takes the one in force when it is
    // added.
    auto add = [&](Point from, Point to) {
        segments.push_back({from.x, from.y, to.x, to.y, colour});
    };
    std::int64_t p = k_outline_start;
    while (!b.end_met()) {
        ++p;
        // A slash alone could be any data byte; a figure counts only if a move follows it directly
        // and a draw stands 7 bytes after that move.
        const unsigned char slash = b.at(p - 1), move = b.at(p), draw = b.at(p + 7);
        if (slash != k_figure || move != k_move || draw != k_draw) continue;
        // Steps back because the inner loop advances before reading, so that its first code is the
        // move just found.
        --p;
        bool stop = false;
        for (;;) {
            ++p;
            const unsigned char code = b.at(p);
            if (b.end_met()) break;
            bool closed = false;
            if (code == k_move) {
                // Without the mark the previous colour stays in force, even across figures. With
                // it, the colour byte counts only when the single before the move lies from 0 up
                // to, but not including, 1; otherwise the colour is 0.
                if (b.at(p - 11) == k_colour_mark) {
                    const float f = b.single(p - 4);
                    colour = std::floor(f) == 0 ? b.at(p - 10) : 0;
                }
                start = record_point(b, p);
                // A move leaves last at the end of the previous stroke, so the next draw must
                // begin at start instead.
                first_draw = true;
                // With the step at the loop's head this passes the 7-byte record; an unknown code
                // advances by one byte only.
                p += 6;
            } else if (code == k_close) {
                add(start, last);
                closed = true;
            } else if (code == k_draw) {
                const Point q = record_point(b, p);
                add(first_draw ? start : last, q);
                last = q;
                first_draw = false;
                p += 6;
            }
            if (last == k_last_point) stop = true;
            if (closed || stop) break;
        }
        if (stop) break;
    }
    // After a stop at k_last_point this drops the segment that led there. A file with a single
    // segment therefore yields an empty outline, which outline_frame refuses.
    if (!segments.empty()) segments.pop_back();
    return segments;
}

bool outline_frame(const std::vector<OutlineSegment>& segments, OutlineFrame& frame) {
    if (segments.empty()) return false;
    int min_x = 9999, max_x = -9999, min_y = 9999, max_y = -9999;
    for (const OutlineSegment& s : segments) {
        min_x = std::min({min_x, int{s.x1}, int{s.x2}});
        max_x = std::max({max_x, int{s.x1}, int{s.x2}});
        min_y = std::min({min_y, int{s.y1}, int{s.y2}});
        max_y = std::max({max_y, int{s.y1}, int{s.y2}});
    }
    // A figure without width would give a window of no size at all.
    const double w = std::max(max_x - min_x, 1);
    // The margin is a tenth of the width and the height follows the width, not the y range: width
    // 200 gives x from -20 to 220 and y from -20 to 170, both relative to min_x and min_y.
    const double a = std::nearbyint(-0.1 * w), b = std::nearbyint(0.1 * w);
    frame.min_x = min_x;
    frame.min_y = min_y;
    frame.left = a;
    frame.right = w + b;
    frame.bottom = a;
    frame.top = b + 0.75 * w;
    return true;
}

}  // namespace mode
