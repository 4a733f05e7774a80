// Inside platform/ only: the pieces both displays share (clocks, the mouse driver, the text
// screen, the input-script player) and the common Host they make up. A display adds only
// showing pixels, real events and how time passes.
#pragma once
#ifndef TOPOVU_PLATFORM_INTERNALS
#error "platform/host_parts.h belongs to the platform's own .cpp files; include platform/host.h"
#endif
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/input_script.h"

namespace platform::detail {

// The system's error code for a host errno; missing is the code for a name that is not there.
int code_for_errno(int e, int missing);

// Today's local date as "mm-dd-yyyy".
std::string today_text();

// Headless time: starts at noon and moves only when told, so runs repeat exactly.
class VirtualClock : public Clock {
public:
    static constexpr double k_start_s = 12 * 3600.0;
    explicit VirtualClock(std::string date) : date_(std::move(date)) {}
    double seconds_since_midnight() override { return seconds_; }
    std::string date_text() override { return date_; }
    // Inline: every poll between drawn elements steps it.
    // Past midnight the time of day starts again from 0, as the machine's does.
    void advance(double s) { Host::step_time_of_day(seconds_, s); }
    double& time_of_day() { return seconds_; }

private:
    double seconds_ = k_start_s;
    std::string date_;
};

// The machine's local time of day; the date is fixed when TOPOVU_DATE says so.
class RealClock : public Clock {
public:
    explicit RealClock(std::string fixed_date) : fixed_date_(std::move(fixed_date)) {}
    double seconds_since_midnight() override;
    std::string date_text() override { return fixed_date_.empty() ? today_text() : fixed_date_; }

private:
    std::string fixed_date_;
    long long whole_s_ = -1;  // the last whole second asked for, and its local time of day
    double of_day_s_ = 0;
};

class HostBase;

// The mouse driver: show/hide counter, ranges, a pointer kept in pixels of the video mode,
// and presses held until a read has seen them.
class DriverMouse : public Mouse {
public:
    DriverMouse(HostBase& host, bool installed) : host_(host), installed_(installed) {}
    bool installed() const override { return installed_; }
    void reset() override;
    void show() override;
    void hide() override;
    bool visible() const override { return installed_ && counter_ == 0; }
    void read(int& buttons, int& x, int& y) override;
    void set_range_x(int min_x, int max_x) override;
    void set_range_y(int min_y, int max_y) override;

    // The host's side: pointer moves in the logical 640 x 480 screen (script, window),
    // presses and releases of real buttons, a press that is only latched (script click).
    void move_logical(double x, double y);
    void press(int bits);
    void release(int bits) {
        changed_ = changed_ || (held_ & bits) != 0;
        held_ &= ~bits;
    }
    void latch(int bits) { latched_ |= bits; }
    bool press_unread() const { return latched_ != 0; }
    // The pointer moved or a button went down or up since the last read.
    bool changed_since_read() const { return changed_; }
    void drop_presses() { latched_ = 0; }
    void screen_changed();  // a new video mode: full ranges, pointer kept on the screen
    double x_px() const { return x_; }
    double y_px() const { return y_; }

private:
    void clamp();
    HostBase& host_;
    bool installed_;
    int counter_ = -1;  // the driver starts with the pointer hidden
    double x_ = 320, y_ = 240;
    int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 479;
    int held_ = 0, latched_ = 0;
    bool changed_ = false;
};

// The text screen on the terminal stream: ANSI colours on a TTY, plain lines otherwise.
class TerminalScreen : public TextScreen {
public:
    TerminalScreen(HostBase& host, std::ostream& out, bool tty)
        : host_(host), out_(out), tty_(tty) {}
    void clear() override;
    void set_colour(int colour) override { colour_ = colour == 15 ? 15 : 7; }
    void write_line(const std::string& text) override;
    void write(const std::string& text) override;
    void bell() override;
    bool wait_key(double timeout_s) override;
    const std::vector<TextLine>& transcript() const override { return lines_; }
    int bells() const override { return bells_; }
    void flush() { out_.flush(); }

private:
    void put(const std::string& text, bool line_end);
    HostBase& host_;
    std::ostream& out_;
    bool tty_;
    int colour_ = 7;
    int bells_ = 0;
    std::vector<TextLine> lines_;
};

// The Host both displays share: keys queue up from the script and from real events; the
// script is taken at the program's waits; everything polled counts for `after N`.
class HostBase : public Host {
public:
    HostBase(const HostSettings& settings, std::ostream& terminal, bool terminal_is_tty);
    ~HostBase() override = default;

    Mouse& mouse() override { return mouse_; }
    TextScreen& text() override { return text_; }
    std::string read_key() override;
    void idle(bool has_time_limit, double wake_in_s, double mouse_read_in_s) override;
    bool close_requested() const override { return close_requested_; }
    void set_mode(int mode) override;
    void use_text_screen() override;
    void snapshot(const std::string& path) override;
    int run_shell() override;
    void finish() override;

    void load_script(ScriptPlayer script);
    // Every read of the keyboard or the mouse: events, frame, clock step, `after N`.
    void start_poll();
    // The end of a poll: the script's commands due at it (`after N`).
    void take_scheduled();
    // The text screen's wait for a key with a time limit.
    bool wait_text_key(double timeout_s);
    // The pointer became visible or hidden, or was put on a point by a one-point range.
    virtual void pointer_shown(bool shown) { (void)shown; }
    virtual void pointer_placed() {}

protected:
    virtual void pump_events() {}
    // Show the framebuffer; between drawn elements at most once per display refresh, at a
    // wait whenever it changed.
    virtual void present(bool waiting) { (void)waiting; }
    // The host's share of a poll between drawn elements: events and the picture.
    virtual void poll_host() {
        pump_events();
        present(false);
    }
    virtual void show_display(bool shown) { (void)shown; }
    virtual void poll_time_step() {}
    // Time passes by itself (the window; headless on the real clock): a script's wait then
    // holds back the script's next commands while the program goes on running, as a user who
    // waits lets it. Otherwise the wait moves the virtual clock at once.
    virtual bool real_time() const { return false; }
    virtual void pass_time(double s) { (void)s; }  // the script's wait on the virtual clock
    // One turn of a wait loop with nothing to do: at most wake_in_s seconds (infinite: until
    // an input comes).
    virtual void rest(bool has_time_limit, double wake_in_s) = 0;
    virtual void close_display() {}
    virtual bool terminal_keyboard() const { return false; }
    virtual bool run_shell_interactive() const { return true; }
    // An ended run still leaves the terminal and the window as they were found.
    void release_host();

    // A host whose polls between drawn elements do nothing but step this virtual clock (no
    // events, nothing to show) lets them go quiet whenever no input can be found.
    void allow_quiet_polls(double& time_of_day) {
        quiet_source_ = &time_of_day;
        rearm_quiet();
    }
    void rearm_quiet() {
        quiet_time_ = keys_.empty() && !script_.has_scheduled() && !close_requested_
                          ? quiet_source_
                          : nullptr;
    }

    void push_key(std::string key) {
        keys_.push_back(std::move(key));
        rearm_quiet();
    }
    std::string next_key();  // the first key waiting, taken; empty when none
    void request_close() {
        close_requested_ = true;
        rearm_quiet();
    }
    bool input_pending() const { return !keys_.empty() || mouse_.press_unread(); }

    DriverMouse mouse_;
    TerminalScreen text_;

private:
    void take_script_commands();
    bool holding();  // a script's wait on the real clock has not run out yet
    double script_due_in();  // seconds until the script has something to give
    void inject(const ScriptCommand& c);

    std::string snapshot_path_;  // the last screen at the end of the run, when set
    ScriptPlayer script_;
    bool script_loaded_ = false;
    bool ends_when_used_up_ = false;
    std::deque<std::string> keys_;
    std::deque<std::string> typing_;  // the keys of a `type` not yet given
    int unread_click_turns_ = 0;
    std::optional<std::chrono::steady_clock::time_point> hold_until_;
    bool close_requested_ = false;
    bool finished_ = false;
    double* quiet_source_ = nullptr;
};

std::unique_ptr<HostBase> make_headless_host(const HostSettings& settings, std::ostream& terminal,
                                             bool terminal_is_tty);
// Throws HostSettingError when no window can be opened.
std::unique_ptr<HostBase> make_window_host(const HostSettings& settings, std::ostream& terminal,
                                           bool terminal_is_tty);

// The 4:3 picture inside a window of w x h, centred, with bars where the shape differs.
struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PictureRect fit_picture(int w, int h);

// The terminal (terminal.cpp): raw key reads with the mode always restored, the shell.
bool stdout_is_terminal();
bool stdin_is_terminal();
class RawTerminal {
public:
    // stdin raw while it lives, in the foreground only; an ending signal restores it first,
    // ^Z restores it until the run is continued.
    RawTerminal();
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;
    // A key arrived within timeout_s; its bytes are consumed.
    bool key_within(double timeout_s);

private:
    bool active_ = false;
};
void restore_terminal();
// Runs $SHELL (else /bin/sh) and waits; interactive runs on the terminal, otherwise with its
// input from /dev/null. The exit status, or -1 when it could not be started.
int run_command_interpreter(bool interactive);
void sleep_seconds(double s);

}  // namespace platform::detail
