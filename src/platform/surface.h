// The graphics surface: a 640 x H framebuffer of colour indices 0-15 with the classic graphics
// statements (mode, viewport, world window, pixels, lines, boxes, circles, turtle strings,
// block save and restore). Pure software; every display shows its pixels.
// Until a graphics mode is set, every graphics operation is refused (error 5), as on a display
// that offers none of the modes; so is a colour outside 0-15. Coordinates whose pixel leaves
// the 16-bit range throw RuntimeError(err::overflow) at once, without the hook; a pixel read
// there is outside the viewport like any other and gives -1.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace platform {

// A caller's buffer for a saved screen block; its capacity is counted in 4-byte units like an
// array of singles (an array indexed 0 to 7000 has 7001 units).
struct BlockBuffer {
    explicit BlockBuffer(int capacity_units_ = 0) : capacity_units(capacity_units_) {}
    int capacity_units;
    int width_px = 0;
    int height_px = 0;
    int left_px = 0, top_px = 0;  // where the block was taken from

    std::vector<std::uint8_t> pixels;  // width_px * height_px colour indices, rows top down
};

// One move of a turtle string, read once so that a string drawn again and again (a glyph of
// the stroke font) is not parsed each time: direction, length in units, drawn or blank.
struct TurtleMove {
    std::int8_t dx = 0, dy = 0;
    std::int32_t length = 1;
    bool drawn = true;
};

class Surface {
public:
    static constexpr int k_width = 640;

    // accepted_modes: the video modes this display offers (12, 4, 9); others are refused.
    explicit Surface(std::vector<int> accepted_modes = {12, 4, 9});

    RefusedHook refused_hook;  // see errors.h; unset means every refusal is fatal

    // Switch to mode 12 (640x480), 4 (640x400) or 9 (640x350). Clears the screen, resets the
    // viewport to the whole screen, removes the window mapping, puts the cursor in the centre
    // and the drawing colour to 15, and resets the turtle scale (4) and turn (0). A mode not
    // offered is refused (error 5).
    void set_mode(int mode);
    int mode() const { return mode_; }
    int width() const { return k_width; }
    int height() const { return height_; }
    // Bytes of colour indices, width() * height(), rows top down.
    const std::uint8_t* pixels() const { return fb_.data(); }
    // Bumped by every change of pixels, so displays can skip unchanged frames.
    std::uint64_t generation() const { return generation_; }

    // Viewport in absolute pixels (inclusive, any corner order); everything is clipped to it.
    // Setting it removes the window mapping (coordinates are absolute pixels again); the
    // cursor stays on its pixel. Refused when it leaves the screen.
    void set_viewport(int x1, int y1, int x2, int y2);
    void set_viewport_full();
    int view_left() const { return vx1_; }
    int view_top() const { return vy1_; }
    int view_right() const { return vx2_; }
    int view_bottom() const { return vy2_; }

    // Map the world rectangle onto the viewport: x from wx1 (left edge) to wx2 (right edge);
    // with y_up the y range runs from wy1 at the bottom edge to wy2 at the top edge, otherwise
    // from wy1 at the top edge to wy2 at the bottom edge. Equal bounds are refused.
    void set_window(double wx1, double wy1, double wx2, double wy2, bool y_up);
    void clear_window();  // coordinates become absolute pixels again
    bool has_window() const { return has_window_; }
    bool y_up() const { return has_window_ && y_up_; }

    // World <-> physical pixel (fractional). Without a window mapping world = pixels.
    void to_pixel(double wx, double wy, double& px, double& py) const;
    void to_world(double px, double py, double& wx, double& wy) const;

    int colour() const { return colour_; }  // the current drawing colour
    void set_colour(int c);

    // The graphics cursor shared by all operations, in world coordinates.
    void cursor(double& wx, double& wy) const;
    void set_cursor(double wx, double wy);  // moves the cursor, draws nothing
    void cursor_px(double& px, double& py) const {
        px = cx_;
        py = cy_;
    }

    void pset(double x, double y, int colour);  // also moves the cursor there
    void pset(double x, double y) { pset(x, y, colour_); }
    int point(double x, double y) const;  // colour at a point; -1 outside the viewport
    void line(double x1, double y1, double x2, double y2, int colour);  // both ends drawn
    void box(double x1, double y1, double x2, double y2, int colour);
    void fill_box(double x1, double y1, double x2, double y2, int colour);
    // Radius in world units measured along x; the vertical radius follows the screen aspect of
    // the mode so that circles look round on a 4:3 screen.
    void circle(double x, double y, double r, int colour);
    // Turtle command string: U D L R E F G H n, B prefix, C n, S n, TA n; blanks ignored.
    // Moves are in pixels (times scale / 4) whatever window mapping is in force.
    void draw(std::string_view commands);
    // The moves of a string of moves and B prefixes alone; false (out unspecified) for a string
    // with any other command, which must go through draw().
    static bool read_moves(std::string_view commands, std::vector<TurtleMove>& out);
    // The same as draw() of "C colour" followed by the string the moves were read from.
    void draw_moves(long colour, const TurtleMove* moves, std::size_t count);
    int draw_scale() const { return scale_; }
    int draw_angle() const { return angle_; }

    void clear_viewport();  // fill the viewport with 0
    void clear_screen();    // fill the whole screen with 0, viewport and window unchanged

    // Save the block (x1, y1)-(x2, y2) (world coordinates, inclusive) into buf. Refused when
    // the block leaves the screen or does not fit into buf's capacity.
    void get_block(double x1, double y1, double x2, double y2, BlockBuffer& buf);
    // Put a saved block back, placed by its top-left corner when y grows downward and by its
    // bottom-left corner when y grows upward. Refused when it leaves the screen.
    void put_block(double x, double y, const BlockBuffer& buf);
    // Put a saved block back on the pixels it was taken from, whatever mapping is in force now.
    void restore_block(const BlockBuffer& buf);
    // Capacity in 4-byte units that a block of w x h pixels needs.
    static int block_units(int w, int h);

private:
    void refuse(const char* what) const;
    bool graphics_ready() const;  // false (after the refusal) while no graphics mode is set
    bool colour_ok(int c) const;  // false (after the refusal) for a colour outside 0-15
    double aspect() const;        // vertical over horizontal circle radius in this mode
    int px_int(double p) const;   // round a physical coordinate, overflow outside 16 bits
    void plot(int x, int y, int c);
    void hline(int x1, int x2, int y, int c);
    void vline(int x, int y1, int y2, int c);
    void raw_line(int x1, int y1, int x2, int y2, int c);
    // Steps i0..i1 of a line in (major, minor) terms, starting with minor offset m, remainder rem.
    void turtle_move(int dx, int dy, long length, bool drawn);
    void walk(int a1, int b1, bool x_major, int sa, int sb, std::int64_t aM, std::int64_t am,
              std::int64_t i0, std::int64_t i1, std::int64_t m, std::int64_t rem, int c);
    bool clip_rect(int& x1, int& y1, int& x2, int& y2) const;
    void touch() { ++generation_; }
    void put_pixels(const BlockBuffer& buf, int left, int top);

    std::vector<int> accepted_;
    std::vector<std::uint8_t> fb_;
    int mode_ = 0;
    int height_ = 480;
    int vx1_ = 0, vy1_ = 0, vx2_ = 639, vy2_ = 479;
    bool has_window_ = false;
    bool y_up_ = false;
    double wx1_ = 0, wy1_ = 0, wx2_ = 1, wy2_ = 1;
    double sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0;  // pixel = world * s + o
    double cx_ = 320, cy_ = 240;                // cursor in physical pixels, fractional
    int colour_ = 15;
    int scale_ = 4;
    int angle_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace platform
