// The two printer languages as far as the hardcopy uses them.
#include "prn.h"

#include <algorithm>
#include <string>

namespace prn {

namespace {

constexpr char k_esc = 27;
// Equals 67,108,864. Page::dots spends one byte on each dot, so this also caps a page at 64 MiB.
constexpr std::int64_t k_max_dots = std::int64_t{1} << 26;

// Throws on every call, so callers need no path after it. The offset counts from 0 at the start of
// the stream.
[[noreturn]] void fail(std::size_t at, const std::string& what) {
    throw Error("byte " + std::to_string(at) + ": " + what);
}

// A cursor over bytes it does not own: the stream must outlive it and the views it hands out. Each
// read checks the remaining length first, so at_ never passes the end and a short stream becomes
// an Error.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool done() const { return at_ >= s_.size(); }
    std::size_t at() const { return at_; }
    std::uint8_t byte(const char* what) {
        if (done()) fail(at_, std::string("stream ends inside ") + what);
        // Made unsigned here, since a plain char may be signed and a graphics byte such as 0x80
        // would come out negative.
        return static_cast<std::uint8_t>(s_[at_++]);
    }
    std::string_view bytes(std::size_t n, const char* what) {
        // Subtracting cannot wrap because at_ never exceeds the size, whereas at_ + n could.
        if (s_.size() - at_ < n) fail(at_, std::string("stream ends inside ") + what);
        const std::string_view v = s_.substr(at_, n);
        at_ += n;
        return v;
    }
    // A PCL number: decimal digits, at least one.
    long number(const char* what) {
        const std::size_t start = at_;
        long v = 0;
        while (!done() && s_[at_] >= '0' && s_[at_] <= '9') {
            v = v * 10 + (s_[at_++] - '0');
            // Tested after each digit, so v is at most 10,000,009 before the throw and a long run
            // of digits cannot overflow it.
            if (v > 1000000) fail(start, std::string("number too large in ") + what);
        }
        if (at_ == start) fail(start, std::string("number expected in ") + what);
        return v;
    }
    void expect(std::string_view text, const char* what) {
        // bytes() has already moved past the text when the comparison fails, so the reported
        // offset steps back to where the text began.
        if (bytes(text.size(), what) != text)
            fail(at_ - text.size(), std::string("expected ") + what);
    }

private:
    std::string_view s_;
    std::size_t at_ = 0;
};

// Dots placed as they come; the page grows to hold them and everything the head passed over.
struct Canvas {
    // Each row is only as long as its rightmost dot needs. Whatever is missing on the right or
    // below is blank and gets its zeros in page().
    std::vector<std::vector<std::uint8_t>> rows;
    int width = 0, height = 0;
    // Only grows the bounds and allocates no dots, so blank paper costs nothing until page(). The
    // product is taken in 64 bits because two ints could overflow before the comparison.
    void extend(int w, int h) {
        width = std::max(width, w);
        height = std::max(height, h);
        // Far beyond any page a printer takes (a hardcopy is 2400 x 3200 dots at most).
        if (static_cast<std::int64_t>(width) * height > k_max_dots) throw Error("page too large");
    }
    void set(int x, int y) {
        if (static_cast<int>(rows.size()) <= y) rows.resize(static_cast<std::size_t>(y) + 1);
        auto& r = rows[static_cast<std::size_t>(y)];
        if (static_cast<int>(r.size()) <= x) r.resize(static_cast<std::size_t>(x) + 1);
        r[static_cast<std::size_t>(x)] = 1;
        extend(x + 1, y + 1);
    }
    // Flattens the ragged rows into one block, row after row. set() extends the bounds for every
    // dot it places, so no row is longer than width and the copies stay inside p.dots.
    Page page(Form form) const {
        Page p;
        p.form = form;
        p.width = width;
        p.height = height;
        p.dots.assign(static_cast<std::size_t>(p.width) * p.height, 0);
        for (std::size_t y = 0; y < rows.size(); ++y)
            std::copy(rows[y].begin(), rows[y].end(),
                      p.dots.begin() + static_cast<std::ptrdiff_t>(y * p.width));
        return p;
    }
};

// Mode, stretch and screen rows for the number of columns of an Epson band.
int epson_stretch(int columns) {
    // The widths accepted are 4 x 480 = 1920, 5 x 400 = 2000 and 6 x 350 = 2100 columns; others
    // give 0, which to_screen() turns into an Error.
    for (int f : {4, 5, 6})
        if (columns == f * (f == 4 ? 480 : f == 5 ? 400 : 350)) return f;
    return 0;
}

// Screen rows for a transfer length, at 8 dots a byte and 5 dots a pixel: 300 x 8 / 5 = 480 and
// 250 x 8 / 5 = 400. 220 bytes make 352, since 350 rows are padded to whole groups of 8. 0 means
// no known mode.
int pcl_rows(int bytes_per_row) {
    switch (bytes_per_row) {
        case 300: return 480;
        case 250: return 400;
        case 220: return 350;
        default: return 0;
    }
}

}  // namespace

// The size is tested first, so an empty or one-byte stream is not indexed and counts as Epson.
Form detect(std::string_view stream) {
    return stream.size() >= 2 && stream[0] == k_esc && stream[1] == 'E' ? Form::pcl : Form::epson;
}

Page decode(std::string_view stream) {
    return detect(stream) == Form::pcl ? decode_pcl(stream) : decode_epson(stream);
}

// Follows the head through the stream. The position is kept in 1/216 inch and divided by 3 only
// when something prints, so spacings that are no whole number of pin rows do not build up rounding
// errors. With ESC 3 and 24, each line feed moves 8 pin rows and the bands touch.
Page decode_epson(std::string_view stream) {
    Reader r(stream);
    Canvas c;
    int spacing = 36;  // 1/216 inch; the printer's default of 1/6 inch
    int y216 = 0;      // head position down the page
    int column = 0;    // at 240 an inch
    // -1 means no graphics yet; the page then reports 0.
    int first_band = -1;
    while (!r.done()) {
        const std::size_t at = r.at();
        const std::uint8_t b = r.byte("a command");
        if (b == '\r') {
            column = 0;
        } else if (b == '\n') {
            // Only a carriage return resets the column; a line feed just moves down. A form feed
            // moves nothing but rounds the height up to a whole pin row: a y216 of 37 gives 13
            // rows.
            y216 += spacing;
        } else if (b == 12) {
            // Form feed: the page ends here.
            c.extend(0, (y216 + 2) / 3);
        } else if (b == k_esc) {
            const std::uint8_t cmd = r.byte("an ESC command");
            if (cmd == '3') {
                spacing = r.byte("ESC 3");
            } else if (cmd == '2') {
                spacing = 36;
            } else if (cmd == 'I' || cmd == 'U') {
                // The argument has no effect on the picture but must be consumed, or it would be
                // read as the next command.
                r.byte("ESC I / ESC U");
            } else if (cmd == 'M') {
            } else if (cmd == 'Z') {
                const int lo = r.byte("ESC Z");
                // The count comes low byte first: 128 then 7 is 128 + 1792 = 1920 columns. Two
                // statements fix the order of the reads, which one expression would leave open.
                const int n = lo + 256 * r.byte("ESC Z");
                const std::string_view data =
                    r.bytes(static_cast<std::size_t>(n), "ESC Z graphics");
                const int pin_row = y216 / 3;
                // Recorded even if the band is blank, because to_screen() counts screen columns
                // from here and a dark left edge must keep its place.
                if (first_band < 0) first_band = pin_row;
                for (int k = 0; k < n; ++k) {
                    const auto v = static_cast<std::uint8_t>(data[static_cast<std::size_t>(k)]);
                    // The highest bit is the top pin: 0x81 prints on pin_row and pin_row + 7.
                    for (int pin = 0; pin < 8; ++pin)
                        if (v & (0x80 >> pin)) c.set(column + k, pin_row + pin);
                }
                column += n;
                // Blank columns and pins count too. to_screen() recognises the mode by the exact
                // page width, which would shrink if only dots widened the page.
                c.extend(column, pin_row + 8);
            } else {
                fail(at, "unknown command ESC " + std::to_string(cmd));
            }
        } else {
            fail(at, "unexpected byte " + std::to_string(b));
        }
    }
    Page p = c.page(Form::epson);
    p.first_band = std::max(first_band, 0);
    return p;
}

// Each transfer is one raster row. The row count runs on through resets and through the end and
// restart of raster graphics, so later blocks print below earlier ones.
Page decode_pcl(std::string_view stream) {
    Reader r(stream);
    Canvas c;
    bool raster = false;
    int row = 0, longest = 0;  // raster rows so far, the longest transfer in bytes
    while (!r.done()) {
        const std::size_t at = r.at();
        if (r.byte("a command") != k_esc) fail(at, "ESC expected");
        const std::uint8_t cmd = r.byte("an ESC command");
        if (cmd == 'E') {
            raster = false;
            continue;
        }
        if (cmd != '*') fail(at, "unknown command ESC " + std::to_string(cmd));
        const std::uint8_t group = r.byte("ESC *");
        if (group == 't') {
            if (r.number("ESC *t") != 300) fail(at, "resolution other than 300 dpi");
            r.expect("R", "R after ESC *t");
        } else if (group == 'r') {
            const std::uint8_t what = r.byte("ESC *r");
            if (what != 'A' && what != 'B') fail(at, "unknown raster command");
            raster = what == 'A';
        } else if (group == 'b') {
            const long n = r.number("ESC *b");
            r.expect("W", "W after ESC *b");
            if (!raster) fail(at, "raster transfer outside raster graphics");
            const std::string_view data = r.bytes(static_cast<std::size_t>(n), "raster data");
            for (long k = 0; k < n; ++k) {
                const auto v = static_cast<std::uint8_t>(data[static_cast<std::size_t>(k)]);
                // The highest bit is the leftmost dot: 0x80 in the second byte lands on x = 8.
                for (int bit = 0; bit < 8; ++bit)
                    if (v & (0x80 >> bit)) c.set(static_cast<int>(8 * k + bit), row);
            }
            longest = std::max(longest, static_cast<int>(n));
            ++row;
            // row has already been advanced and is now a count. A transfer of 0 bytes still adds a
            // blank row, which keeps the height a multiple of 5 for to_screen().
            c.extend(8 * static_cast<int>(n), row);
        } else {
            fail(at, "unknown command ESC * " + std::to_string(group));
        }
    }
    Page p = c.page(Form::pcl);
    p.bytes_per_row = longest;
    return p;
}

Screen to_screen(const Page& page) {
    Screen s;
    s.width = 640;
    if (page.form == Form::epson) {
        // One band of 8 pins per 8 screen columns; the band's first column is the bottom row.
        const int f = epson_stretch(page.width);
        if (f == 0) throw Error("Epson page of " + std::to_string(page.width) + " columns");
        // Exact, as epson_stretch() accepted the width: 2000 / 5 = 400.
        s.height = page.width / f;
        const int top = page.first_band;
        if (page.height - top > 640) throw Error("Epson page longer than 640 pin rows");
        s.dots.assign(static_cast<std::size_t>(s.width) * s.height, 0);
        // Each pin row below top is one screen column. Columns past the last printed band stay 0.
        for (int x = 0; x < page.height - top; ++x)
            for (int y = 0; y < s.height; ++y) {
                // With 480 rows and f = 4, the bottom row y = 479 starts at column 0 and the top
                // row y = 0 at column 1916.
                const int c0 = (s.height - 1 - y) * f;
                const bool d = page.at(c0, top + x);
                for (int k = 1; k < f; ++k)
                    if (page.at(c0 + k, top + x) != d) throw Error("stretched columns differ");
                s.dots[static_cast<std::size_t>(y) * s.width + x] = d;
            }
        return s;
    }
    // PCL: 5 raster rows per screen column; in a row, pixel i is screen row 8 x groups - 1 - i.
    s.height = page.bytes_per_row == 0 ? 480 : pcl_rows(page.bytes_per_row);
    if (s.height == 0) throw Error("PCL rows of " + std::to_string(page.bytes_per_row) + " bytes");
    if (page.height > 5 * 640 || page.height % 5 != 0)
        throw Error("PCL page of " + std::to_string(page.height) + " rows");
    // Rounded up, so 350 rows make 44 groups, or 352 pixels across the paper.
    const int groups = (s.height + 7) / 8;
    s.dots.assign(static_cast<std::size_t>(s.width) * s.height, 0);
    for (int x = 0; x < page.height / 5; ++x)
        for (int i = 0; i < 8 * groups; ++i) {
            // For 350 rows, i = 0 and 1 give y = 351 and 350, which lie below the screen; i = 2 is
            // the last real row, 349.
            const int y = 8 * groups - 1 - i;
            bool d = false;
            for (int rr = 0; rr < 5; ++rr)
                for (int cc = 0; cc < 5; ++cc) {
                    const int px = 5 * i + cc, py = 5 * x + rr;
                    // When all transfers are empty the page has height but no width, and at()
                    // would index an empty vector without this test.
                    const bool v = px < page.width && page.at(px, py);  // empty transfers
                    // The first of the 25 dots sets the value that the other 24 must match.
                    if (rr == 0 && cc == 0)
                        d = v;
                    else if (v != d)
                        throw Error("the 5 x 5 dots of a pixel differ");
                }
            // Padding rows must be blank, and they have no place in s.dots, so they are checked
            // and then skipped.
            if (y >= s.height) {
                if (d) throw Error("dot below the screen's last row");
                continue;
            }
            s.dots[static_cast<std::size_t>(y) * s.width + x] = d;
        }
    return s;
}

}  // namespace prn
