// The graphics surface: a software framebuffer of colour indices with the classic graphics
// statements. Every drawing operation clips to the viewport before it touches a pixel, and the
// long-line and huge-circle paths work out the visible part first, so that a map drawn at an
// extreme zoom costs no more than the pixels it actually shows.
#include "platform/surface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

namespace {

constexpr int k_min_coord = -32768;
constexpr int k_max_coord = 32767;

int height_of_mode(int mode) {
    switch (mode) {
        case 12: return 480;
        case 4: return 400;
        case 9: return 350;
        default: return 0;
    }
}

[[noreturn]] void overflow(const char* what) {
    throw RuntimeError(err::overflow, std::string("overflow: ") + what);
}

// Smallest step i (0..n) of a Bresenham walk whose minor offset round_half_up(i * am / aM)
// reaches k; n + 1 when none does.
std::int64_t first_step_reaching(std::int64_t k, std::int64_t am, std::int64_t aM, std::int64_t n) {
    if (k <= 0) return 0;
    if (k > am) return n + 1;
    // m(i) >= k  <=>  2 i am + aM >= 2 k aM  <=>  i >= (2k - 1) aM / (2 am)
    const std::int64_t num = (2 * k - 1) * aM;
    const std::int64_t den = 2 * am;
    return (num + den - 1) / den;
}

// The command letters are plain ASCII; no locale should change what a string draws.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Surface::Surface(std::vector<int> accepted_modes)
    : accepted_(std::move(accepted_modes)), fb_(static_cast<std::size_t>(k_width) * 480, 0) {}

void Surface::refuse(const char* what) const {
    if (refused_hook && refused_hook()) return;
    throw RuntimeError(err::refused, std::string("illegal function call: ") + what);
}

bool Surface::graphics_ready() const {
    if (mode_ != 0) return true;
    refuse("no graphics mode");
    return false;
}

bool Surface::colour_ok(int c) const {
    if (c >= 0 && c <= 15) return true;
    refuse("colour out of range");
    return false;
}

int Surface::px_int(double p) const {
    if (!(p >= k_min_coord - 0.5 && p < k_max_coord + 0.5)) overflow("coordinate");
    // floor(p + 0.5) by truncation: the value is known to lie well within an int, and every
    // line end of a frame passes here.
    const double h = p + 0.5;
    int r = static_cast<int>(h);
    if (r > h) --r;
    if (r < k_min_coord || r > k_max_coord) overflow("coordinate");
    return r;
}

void Surface::set_mode(int mode) {
    const int h = height_of_mode(mode);
    if (h == 0 || std::find(accepted_.begin(), accepted_.end(), mode) == accepted_.end()) {
        refuse("video mode not offered");
        return;
    }
    mode_ = mode;
    height_ = h;
    fb_.assign(static_cast<std::size_t>(k_width) * h, 0);
    vx1_ = 0;
    vy1_ = 0;
    vx2_ = k_width - 1;
    vy2_ = h - 1;
    has_window_ = false;
    y_up_ = false;
    sx_ = sy_ = 1;
    ox_ = oy_ = 0;
    cx_ = k_width / 2;
    cy_ = h / 2;
    colour_ = 15;
    scale_ = 4;
    angle_ = 0;
    touch();
}

void Surface::set_viewport(int x1, int y1, int x2, int y2) {
    if (!graphics_ready()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || y1 < 0 || x2 >= k_width || y2 >= height_) {
        refuse("viewport leaves the screen");
        return;
    }
    vx1_ = x1;
    vy1_ = y1;
    vx2_ = x2;
    vy2_ = y2;
    clear_window();
}

void Surface::set_viewport_full() { set_viewport(0, 0, k_width - 1, height_ - 1); }

void Surface::set_window(double wx1, double wy1, double wx2, double wy2, bool y_up) {
    if (!graphics_ready()) return;
    if (!(wx1 != wx2 && wy1 != wy2) || !std::isfinite(wx1) || !std::isfinite(wx2) ||
        !std::isfinite(wy1) || !std::isfinite(wy2)) {
        refuse("window with equal bounds");
        return;
    }
    has_window_ = true;
    y_up_ = y_up;
    wx1_ = wx1;
    wy1_ = wy1;
    wx2_ = wx2;
    wy2_ = wy2;
    sx_ = (vx2_ - vx1_) / (wx2 - wx1);
    ox_ = vx1_ - wx1 * sx_;
    if (y_up) {
        sy_ = -(vy2_ - vy1_) / (wy2 - wy1);
        oy_ = vy2_ - wy1 * sy_;
    } else {
        sy_ = (vy2_ - vy1_) / (wy2 - wy1);
        oy_ = vy1_ - wy1 * sy_;
    }
}

void Surface::clear_window() {
    has_window_ = false;
    y_up_ = false;
    sx_ = sy_ = 1;
    ox_ = oy_ = 0;
}

void Surface::to_pixel(double wx, double wy, double& px, double& py) const {
    px = wx * sx_ + ox_;
    py = wy * sy_ + oy_;
}

void Surface::to_world(double px, double py, double& wx, double& wy) const {
    // A viewport one pixel wide squeezes the whole window onto one column; its left bound
    // stands for all of it.
    wx = sx_ != 0 ? (px - ox_) / sx_ : wx1_;
    wy = sy_ != 0 ? (py - oy_) / sy_ : wy1_;
}

void Surface::set_colour(int c) {
    if (!colour_ok(c)) return;
    colour_ = c;
}

void Surface::cursor(double& wx, double& wy) const { to_world(cx_, cy_, wx, wy); }

void Surface::set_cursor(double wx, double wy) { to_pixel(wx, wy, cx_, cy_); }

void Surface::plot(int x, int y, int c) {
    if (x < vx1_ || x > vx2_ || y < vy1_ || y > vy2_) return;
    fb_[static_cast<std::size_t>(y) * k_width + x] = static_cast<std::uint8_t>(c);
    touch();
}

void Surface::hline(int x1, int x2, int y, int c) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < vy1_ || y > vy2_) return;
    x1 = std::max(x1, vx1_);
    x2 = std::min(x2, vx2_);
    if (x1 > x2) return;
    std::memset(&fb_[static_cast<std::size_t>(y) * k_width + x1], c,
                static_cast<std::size_t>(x2 - x1 + 1));
    touch();
}

void Surface::vline(int x, int y1, int y2, int c) {
    if (y1 > y2) std::swap(y1, y2);
    if (x < vx1_ || x > vx2_) return;
    y1 = std::max(y1, vy1_);
    y2 = std::min(y2, vy2_);
    if (y1 > y2) return;
    for (int y = y1; y <= y2; ++y)
        fb_[static_cast<std::size_t>(y) * k_width + x] = static_cast<std::uint8_t>(c);
    touch();
}

bool Surface::clip_rect(int& x1, int& y1, int& x2, int& y2) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, vx1_);
    y1 = std::max(y1, vy1_);
    x2 = std::min(x2, vx2_);
    y2 = std::min(y2, vy2_);
    return x1 <= x2 && y1 <= y2;
}

// Bresenham along the major axis with the minor offset of step i being i * am / aM rounded
// half up. That closed form lets the walk start and stop exactly where the unclipped line
// enters and leaves the viewport, so a line thousands of pixels long costs only its visible
// pixels and sets exactly the pixels the whole walk would have set there.
void Surface::raw_line(int x1, int y1, int x2, int y2, int c) {
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // Work in (major, minor) coordinates.
    const int a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    const int a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
    const int alo = x_major ? vx1_ : vy1_, ahi = x_major ? vx2_ : vy2_;
    const int blo = x_major ? vy1_ : vx1_, bhi = x_major ? vy2_ : vx2_;
    const std::int64_t aM = std::abs(a2 - a1), am = std::abs(b2 - b1);
    const int sa = a2 >= a1 ? 1 : -1, sb = b2 >= b1 ? 1 : -1;
    const std::int64_t n = aM;

    const auto inside = [&](int x, int y) {
        return x >= vx1_ && x <= vx2_ && y >= vy1_ && y <= vy2_;
    };
    if (inside(x1, y1) && inside(x2, y2)) {
        // The common case of short strokes: the whole walk is visible.
        walk(a1, b1, x_major, sa, sb, aM, am, 0, n, 0, aM, c);
        return;
    }

    // Steps whose major coordinate lies in the viewport.
    std::int64_t i0 = sa > 0 ? alo - a1 : a1 - ahi;
    std::int64_t i1 = sa > 0 ? ahi - a1 : a1 - alo;
    // Minor offsets that lie in the viewport.
    const std::int64_t mlo = sb > 0 ? blo - b1 : b1 - bhi;
    const std::int64_t mhi = sb > 0 ? bhi - b1 : b1 - blo;
    if (mhi < 0 || mlo > am) return;
    if (am > 0) {
        i0 = std::max(i0, first_step_reaching(mlo, am, aM, n));
        i1 = std::min(i1, first_step_reaching(mhi + 1, am, aM, n) - 1);
    }
    i0 = std::max<std::int64_t>(i0, 0);
    i1 = std::min(i1, n);
    if (i0 > i1) return;

    // Minor offset and remainder at step i0: m = (2 i am + aM) div (2 aM).
    const std::int64_t den = 2 * std::max<std::int64_t>(aM, 1);
    const std::int64_t num = 2 * i0 * am + aM;
    walk(a1, b1, x_major, sa, sb, aM, am, i0, i1, num / den, num % den, c);
}

void Surface::walk(int a1, int b1, bool x_major, int sa, int sb, std::int64_t aM, std::int64_t am,
                   std::int64_t i0, std::int64_t i1, std::int64_t m, std::int64_t rem, int c) {
    const std::int64_t den = 2 * std::max<std::int64_t>(aM, 1);
    const int a = a1 + sa * static_cast<int>(i0);
    const int b = b1 + sb * static_cast<int>(m);
    const std::ptrdiff_t step_a = x_major ? sa : sa * k_width;
    const std::ptrdiff_t step_b = x_major ? sb * k_width : sb;
    std::ptrdiff_t at = x_major ? static_cast<std::ptrdiff_t>(b) * k_width + a
                                : static_cast<std::ptrdiff_t>(a) * k_width + b;
    const auto colour = static_cast<std::uint8_t>(c);
    std::uint8_t* const fb = fb_.data();
    for (std::int64_t i = i0; i <= i1; ++i) {
        fb[at] = colour;
        at += step_a;
        rem += 2 * am;
        if (rem >= den) {
            rem -= den;
            at += step_b;
        }
    }
    touch();
}

void Surface::pset(double x, double y, int colour) {
    if (!graphics_ready() || !colour_ok(colour)) return;
    double px, py;
    to_pixel(x, y, px, py);
    const int ix = px_int(px), iy = px_int(py);
    plot(ix, iy, colour);
    cx_ = px;
    cy_ = py;
}

int Surface::point(double x, double y) const {
    if (!graphics_ready()) return -1;
    double px, py;
    to_pixel(x, y, px, py);
    // Reading draws nothing, so a point beyond the 16-bit range is simply one more point
    // outside the viewport; only the pixels a statement would draw are held to that range.
    constexpr double k_far = 1e9;
    if (!(std::fabs(px) < k_far && std::fabs(py) < k_far)) return -1;
    const int ix = static_cast<int>(std::floor(px + 0.5));
    const int iy = static_cast<int>(std::floor(py + 0.5));
    if (ix < vx1_ || ix > vx2_ || iy < vy1_ || iy > vy2_) return -1;
    return fb_[static_cast<std::size_t>(iy) * k_width + ix];
}

void Surface::line(double x1, double y1, double x2, double y2, int colour) {
    if (!graphics_ready() || !colour_ok(colour)) return;
    double p1x, p1y, p2x, p2y;
    to_pixel(x1, y1, p1x, p1y);
    to_pixel(x2, y2, p2x, p2y);
    const int ax = px_int(p1x), ay = px_int(p1y), bx = px_int(p2x), by = px_int(p2y);
    raw_line(ax, ay, bx, by, colour);
    cx_ = p2x;
    cy_ = p2y;
}

void Surface::box(double x1, double y1, double x2, double y2, int colour) {
    if (!graphics_ready() || !colour_ok(colour)) return;
    double p1x, p1y, p2x, p2y;
    to_pixel(x1, y1, p1x, p1y);
    to_pixel(x2, y2, p2x, p2y);
    int ax = px_int(p1x), ay = px_int(p1y), bx = px_int(p2x), by = px_int(p2y);
    if (ax > bx) std::swap(ax, bx);
    if (ay > by) std::swap(ay, by);
    hline(ax, bx, ay, colour);
    hline(ax, bx, by, colour);
    vline(ax, ay, by, colour);
    vline(bx, ay, by, colour);
    cx_ = p2x;
    cy_ = p2y;
}

void Surface::fill_box(double x1, double y1, double x2, double y2, int colour) {
    if (!graphics_ready() || !colour_ok(colour)) return;
    double p1x, p1y, p2x, p2y;
    to_pixel(x1, y1, p1x, p1y);
    to_pixel(x2, y2, p2x, p2y);
    int ax = px_int(p1x), ay = px_int(p1y), bx = px_int(p2x), by = px_int(p2y);
    if (clip_rect(ax, ay, bx, by)) {
        for (int y = ay; y <= by; ++y)
            std::memset(&fb_[static_cast<std::size_t>(y) * k_width + ax], colour,
                        static_cast<std::size_t>(bx - ax + 1));
        touch();
    }
    cx_ = p2x;
    cy_ = p2y;
}

double Surface::aspect() const { return (4.0 / 3.0) * height_ / k_width; }

// The outline is drawn row by row: on the flat part of a quadrant (slope below 1) each column
// has the row nearest to the ellipse, on the steep part each row has the column nearest to it.
// Working by rows lets rows outside the viewport be skipped outright, so a circle many times
// the size of the screen costs only the rows it crosses.
void Surface::circle(double x, double y, double r, int colour) {
    if (!graphics_ready() || !colour_ok(colour)) return;
    double pcx, pcy;
    to_pixel(x, y, pcx, pcy);
    const int cx = px_int(pcx), cy = px_int(pcy);
    const double rx = std::fabs(r * sx_);
    if (!(rx <= k_max_coord)) overflow("circle radius");
    const std::int64_t a = static_cast<std::int64_t>(std::floor(rx + 0.5));
    const std::int64_t b = static_cast<std::int64_t>(std::floor(rx * aspect() + 0.5));
    cx_ = pcx;
    cy_ = pcy;

    if (a == 0) {  // b never exceeds a: the aspect is at most 1
        plot(cx, cy, colour);
        return;
    }
    const double da = static_cast<double>(a), db = static_cast<double>(b);
    // Row of the outline above column x on the flat part.
    auto row_of = [&](std::int64_t col) {
        const double t = 1.0 - (static_cast<double>(col) / da) * (static_cast<double>(col) / da);
        return static_cast<std::int64_t>(std::floor(db * std::sqrt(std::max(0.0, t)) + 0.5));
    };
    // Column of the outline on row dy on the steep part.
    auto col_of = [&](std::int64_t dy) {
        const double t = 1.0 - (static_cast<double>(dy) / db) * (static_cast<double>(dy) / db);
        return static_cast<std::int64_t>(std::floor(da * std::sqrt(std::max(0.0, t)) + 0.5));
    };
    // Last column of the flat part: where the slope reaches 1.
    const auto x_flat =
        static_cast<std::int64_t>(std::floor(da * da / std::sqrt(da * da + db * db)));
    const std::int64_t y_flat = row_of(x_flat);  // lowest row of the flat part
    // First column in [0, x_flat] whose row is at most dy (row_of never grows with the column).
    auto first_col_at_most = [&](std::int64_t dy) {
        std::int64_t lo = 0, hi = x_flat + 1;
        while (lo < hi) {
            const std::int64_t mid = (lo + hi) / 2;
            if (row_of(mid) <= dy)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };

    const std::int64_t top = std::max<std::int64_t>(cy - b, vy1_);
    const std::int64_t bottom = std::min<std::int64_t>(cy + b, vy2_);
    bool drawn = false;
    for (std::int64_t py = top; py <= bottom; ++py) {
        const std::int64_t dy = py > cy ? py - cy : cy - py;
        std::int64_t lo, hi;
        if (dy >= y_flat) {
            lo = first_col_at_most(dy);
            hi = first_col_at_most(dy - 1) - 1;
            if (lo > hi) continue;
        } else {
            lo = hi = col_of(dy);
        }
        const int row = static_cast<int>(py);
        const std::int64_t left1 = cx - hi, left2 = cx - lo, right1 = cx + lo, right2 = cx + hi;
        auto span = [&](std::int64_t s1, std::int64_t s2) {
            s1 = std::max<std::int64_t>(s1, vx1_);
            s2 = std::min<std::int64_t>(s2, vx2_);
            if (s1 > s2) return;
            std::memset(
                &fb_[static_cast<std::size_t>(row) * k_width + static_cast<std::size_t>(s1)],
                colour, static_cast<std::size_t>(s2 - s1 + 1));
            drawn = true;
        };
        span(left1, left2);
        span(right1, right2);
    }
    if (drawn) touch();
}

// Turtle commands. Positions stay fractional in the cursor; only drawn ends are rounded, so a
// string at a scale that is not a multiple of 4, or turned, does not drift.
void Surface::draw(std::string_view commands) {
    if (!graphics_ready()) return;
    std::size_t i = 0;
    const std::size_t n = commands.size();
    auto skip_blanks = [&] {
        while (i < n && (commands[i] == ' ' || commands[i] == '\t')) ++i;
    };
    // A number after a command: optional sign and digits; false when there are no digits.
    auto read_number = [&](long& value) {
        skip_blanks();
        bool negative = false;
        if (i < n && (commands[i] == '-' || commands[i] == '+')) {
            negative = commands[i] == '-';
            ++i;
            skip_blanks();
        }
        if (i >= n || !std::isdigit(static_cast<unsigned char>(commands[i]))) return false;
        value = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(commands[i]))) {
            if (value < 1000000) value = value * 10 + (commands[i] - '0');
            ++i;
        }
        if (negative) value = -value;
        return true;
    };

    bool blank_move = false;
    while (true) {
        skip_blanks();
        if (i >= n) break;
        const char ch = ascii_upper(commands[i]);
        ++i;
        int dx = 0, dy = 0;
        switch (ch) {
            case 'U': dy = -1; break;
            case 'D': dy = 1; break;
            case 'L': dx = -1; break;
            case 'R': dx = 1; break;
            case 'E':
                dx = 1;
                dy = -1;
                break;
            case 'F':
                dx = 1;
                dy = 1;
                break;
            case 'G':
                dx = -1;
                dy = 1;
                break;
            case 'H':
                dx = -1;
                dy = -1;
                break;
            case 'B': blank_move = true; continue;
            case 'C': {
                long v = 0;
                if (!read_number(v) || v < 0 || v > 15) {
                    refuse("draw colour");
                    return;
                }
                colour_ = static_cast<int>(v);
                continue;
            }
            case 'S': {
                long v = 0;
                if (!read_number(v) || v < 1 || v > 255) {
                    refuse("draw scale");
                    return;
                }
                scale_ = static_cast<int>(v);
                continue;
            }
            case 'T': {
                skip_blanks();
                if (i < n && ascii_upper(commands[i]) == 'A') {
                    ++i;
                    long v = 0;
                    if (!read_number(v) || v < -360 || v > 360) {
                        refuse("draw angle");
                        return;
                    }
                    angle_ = static_cast<int>(v);
                }
                continue;
            }
            default: {
                // Not part of the language: the letter and a number after it are passed over.
                long ignored = 0;
                const std::size_t at = i;
                if (!read_number(ignored)) i = at;
                continue;
            }
        }
        long len = 1;
        {
            const std::size_t at = i;
            if (!read_number(len)) {
                i = at;
                len = 1;
            }
        }
        turtle_move(dx, dy, len, !blank_move);
        blank_move = false;
    }
}

void Surface::turtle_move(int dx, int dy, long length, bool drawn) {
    const double units = static_cast<double>(length) * scale_ / 4.0;
    double mx = dx * units, my = dy * units;
    if (angle_ % 360 != 0) {
        // Counter-clockwise as seen on the screen, whose y grows downward.
        const double t = angle_ * (3.14159265358979323846 / 180.0);
        const double c = std::cos(t), s = std::sin(t);
        const double rx = mx * c + my * s;
        const double ry = -mx * s + my * c;
        mx = rx;
        my = ry;
    }
    const double nx = cx_ + mx, ny = cy_ + my;
    if (drawn) raw_line(px_int(cx_), px_int(cy_), px_int(nx), px_int(ny), colour_);
    cx_ = nx;
    cy_ = ny;
}

bool Surface::read_moves(std::string_view commands, std::vector<TurtleMove>& out) {
    out.clear();
    std::size_t i = 0;
    const std::size_t n = commands.size();
    auto skip_blanks = [&] {
        while (i < n && (commands[i] == ' ' || commands[i] == '\t')) ++i;
    };
    bool blank_move = false;
    while (true) {
        skip_blanks();
        if (i >= n) return !blank_move;
        TurtleMove m;
        switch (ascii_upper(commands[i++])) {
            case 'U': m.dy = -1; break;
            case 'D': m.dy = 1; break;
            case 'L': m.dx = -1; break;
            case 'R': m.dx = 1; break;
            case 'E':
                m.dx = 1;
                m.dy = -1;
                break;
            case 'F':
                m.dx = 1;
                m.dy = 1;
                break;
            case 'G':
                m.dx = -1;
                m.dy = 1;
                break;
            case 'H':
                m.dx = -1;
                m.dy = -1;
                break;
            case 'B': blank_move = true; continue;
            default: return false;
        }
        // Plain digits only: a sign or a blank before the number is left to draw().
        if (i < n && std::isdigit(static_cast<unsigned char>(commands[i]))) {
            long len = 0;
            while (i < n && std::isdigit(static_cast<unsigned char>(commands[i]))) {
                if (len < 1000000) len = len * 10 + (commands[i] - '0');
                ++i;
            }
            m.length = static_cast<std::int32_t>(len);
        } else if (i < n && commands[i] != ' ' &&
                   !std::isalpha(static_cast<unsigned char>(commands[i]))) {
            return false;
        } else {
            // A blank may stand between a move and its number; such strings go through draw().
            std::size_t at = i;
            while (at < n && (commands[at] == ' ' || commands[at] == '\t')) ++at;
            if (at < n && (std::isdigit(static_cast<unsigned char>(commands[at])) ||
                           commands[at] == '-' || commands[at] == '+'))
                return false;
        }
        m.drawn = !blank_move;
        blank_move = false;
        out.push_back(m);
    }
}

void Surface::draw_moves(long colour, const TurtleMove* moves, std::size_t count) {
    if (!graphics_ready()) return;
    if (colour < 0 || colour > 15) {
        refuse("draw colour");
        return;
    }
    colour_ = static_cast<int>(colour);
    if (angle_ % 360 != 0) {
        for (std::size_t k = 0; k < count; ++k)
            turtle_move(moves[k].dx, moves[k].dy, moves[k].length, moves[k].drawn);
        return;
    }
    // Unturned, as the font draws: a drawn move starts on the pixel the one before it ended
    // on, so that pixel is rounded once. A blank move rounds nothing, as in draw().
    // The cursor and the scale stay in registers over the walk; the lines do not touch them.
    bool start_known = false;
    int sx = 0, sy = 0;
    double cx = cx_, cy = cy_;
    const int scale = scale_, c = colour_;
    // A move beyond the pixel plane ends the string with the cursor where that move began.
    auto keep_cursor = [&] {
        cx_ = cx;
        cy_ = cy;
    };
    try {
        for (std::size_t k = 0; k < count; ++k) {
            const TurtleMove& m = moves[k];
            const double units = static_cast<double>(m.length) * scale / 4.0;
            const double nx = cx + m.dx * units, ny = cy + m.dy * units;
            if (m.drawn) {
                if (!start_known) {
                    sx = px_int(cx);
                    sy = px_int(cy);
                }
                const int ex = px_int(nx), ey = px_int(ny);
                raw_line(sx, sy, ex, ey, c);
                sx = ex;
                sy = ey;
                start_known = true;
            } else {
                start_known = false;
            }
            cx = nx;
            cy = ny;
        }
    } catch (const RuntimeError&) {
        keep_cursor();
        throw;
    }
    keep_cursor();
}

void Surface::clear_viewport() {
    if (!graphics_ready()) return;
    for (int y = vy1_; y <= vy2_; ++y)
        std::memset(&fb_[static_cast<std::size_t>(y) * k_width + vx1_], 0,
                    static_cast<std::size_t>(vx2_ - vx1_ + 1));
    touch();
}

void Surface::clear_screen() {
    std::fill(fb_.begin(), fb_.end(), std::uint8_t{0});
    touch();
}

int Surface::block_units(int w, int h) {
    if (w <= 0 || h <= 0) return 1;
    // Four bytes of header (width and height), then one bit per pixel in each of the four
    // colour planes, every row padded to whole bytes.
    const std::int64_t bytes = 4 + static_cast<std::int64_t>(h) * 4 * ((w + 7) / 8);
    return static_cast<int>((bytes + 3) / 4);
}

void Surface::get_block(double x1, double y1, double x2, double y2, BlockBuffer& buf) {
    if (!graphics_ready()) return;
    double p1x, p1y, p2x, p2y;
    to_pixel(x1, y1, p1x, p1y);
    to_pixel(x2, y2, p2x, p2y);
    int ax = px_int(p1x), ay = px_int(p1y), bx = px_int(p2x), by = px_int(p2y);
    if (ax > bx) std::swap(ax, bx);
    if (ay > by) std::swap(ay, by);
    if (ax < 0 || ay < 0 || bx >= k_width || by >= height_) {
        refuse("block leaves the screen");
        return;
    }
    const int w = bx - ax + 1, h = by - ay + 1;
    if (buf.capacity_units < block_units(w, h)) {
        refuse("block does not fit its buffer");
        return;
    }
    buf.width_px = w;
    buf.height_px = h;
    buf.left_px = ax;
    buf.top_px = ay;
    buf.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        std::memcpy(&buf.pixels[static_cast<std::size_t>(row) * w],
                    &fb_[static_cast<std::size_t>(ay + row) * k_width + ax],
                    static_cast<std::size_t>(w));
}

void Surface::put_block(double x, double y, const BlockBuffer& buf) {
    if (!graphics_ready()) return;
    const int h = buf.height_px;
    if (buf.width_px <= 0 || h <= 0 ||
        buf.pixels.size() != static_cast<std::size_t>(buf.width_px) * h) {
        refuse("block buffer holds no block");
        return;
    }
    double px, py;
    to_pixel(x, y, px, py);
    const int left = px_int(px);
    const int top = y_up() ? px_int(py) - (h - 1) : px_int(py);
    put_pixels(buf, left, top);
}

void Surface::restore_block(const BlockBuffer& buf) {
    if (!graphics_ready()) return;
    if (buf.width_px <= 0 || buf.height_px <= 0 ||
        buf.pixels.size() != static_cast<std::size_t>(buf.width_px) * buf.height_px) {
        refuse("block buffer holds no block");
        return;
    }
    put_pixels(buf, buf.left_px, buf.top_px);
}

void Surface::put_pixels(const BlockBuffer& buf, int left, int top) {
    const int w = buf.width_px, h = buf.height_px;
    if (left < 0 || top < 0 || left + w > k_width || top + h > height_) {
        refuse("block leaves the screen");
        return;
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(&fb_[static_cast<std::size_t>(top + row) * k_width + left],
                    &buf.pixels[static_cast<std::size_t>(row) * w], static_cast<std::size_t>(w));
    touch();
}

}  // namespace platform
