// The mouse driver's requests over a pointer kept in pixels of the video mode.
#include <algorithm>

#include "platform/host_parts.h"

namespace platform::detail {

// Keeps one pointer position and button state between the host, which feeds in moves and presses,
// and the program, which reads them. Moves arrive in logical 640 x 480 points and are scaled to
// the height of the video mode. Moves, new ranges and mode changes all end in clamp(), which holds
// the pointer inside the current ranges. The host is told when the pointer appears or disappears
// and when a range shrinks to one point.
void DriverMouse::reset() {
    if (!installed_) return;
    // A reset hides the pointer, centres it and gives it the whole screen, as the driver does.
    counter_ = -1;
    held_ = latched_ = 0;
    // Opens the ranges first, so the centre set next needs no clamp.
    screen_changed();
    x_ = 320;
    y_ = host_.surface.height() / 2;
    host_.pointer_shown(false);
}

void DriverMouse::show() {
    // The counter stops at 0, but hides add up: after two hides from 0 it takes two shows to bring
    // the pointer back.
    if (!installed_ || counter_ >= 0) return;
    ++counter_;
    if (counter_ == 0) host_.pointer_shown(true);
}

void DriverMouse::hide() {
    if (!installed_) return;
    bool was_visible = counter_ == 0;
    --counter_;
    if (was_visible) host_.pointer_shown(false);
}

void DriverMouse::read(int& buttons, int& x, int& y) {
    // Polls first, so input arriving in this poll is already part of the answer.
    host_.start_poll();
    if (!installed_) {
        buttons = x = y = 0;
        return;
    }
    // A button pressed and released between two reads is still reported once, through latched_.
    buttons = held_ | latched_;
    latched_ = 0;
    changed_ = false;
    x = static_cast<int>(x_);
    y = static_cast<int>(y_);
}

void DriverMouse::set_range_x(int min_x, int max_x) {
    if (!installed_) return;
    if (min_x > max_x) std::swap(min_x, max_x);
    min_x_ = std::clamp(min_x, 0, Surface::k_width - 1);
    max_x_ = std::clamp(max_x, 0, Surface::k_width - 1);
    clamp();
    if (min_x_ == max_x_) host_.pointer_placed();
}

void DriverMouse::set_range_y(int min_y, int max_y) {
    if (!installed_) return;
    if (min_y > max_y) std::swap(min_y, max_y);
    int bottom = host_.surface.height() - 1;
    min_y_ = std::clamp(min_y, 0, bottom);
    max_y_ = std::clamp(max_y, 0, bottom);
    clamp();
    if (min_y_ == max_y_) host_.pointer_placed();
}

void DriverMouse::move_logical(double x, double y) {
    if (!installed_) return;
    const double old_x = x_, old_y = y_;
    x_ = x;
    // At a height of 200, a logical y of 240 becomes 100.
    y_ = y * host_.surface.height() / 480.0;
    clamp();
    changed_ = changed_ || x_ != old_x || y_ != old_y;
}

void DriverMouse::press(int bits) {
    held_ |= bits;
    latched_ |= bits;
    changed_ = true;
}

void DriverMouse::screen_changed() {
    min_x_ = 0;
    max_x_ = Surface::k_width - 1;
    min_y_ = 0;
    max_y_ = host_.surface.height() - 1;
    clamp();
}

void DriverMouse::clamp() {
    x_ = std::clamp(x_, static_cast<double>(min_x_), static_cast<double>(max_x_));
    y_ = std::clamp(y_, static_cast<double>(min_y_), static_cast<double>(max_y_));
}

}  // namespace platform::detail
