// A host for unit tests that need a Program: a real surface, and clock, mouse, text screen and
// keyboard that do nothing but count what they were asked.
#pragma once
#include <string>
#include <vector>

#include "platform/host.h"

namespace test {

// Supplies a platform::Host whose devices answer at once with fixed or counted values, so code
// under test runs without input or real time. FakeHost owns one fake of each device and hands out
// references, which stay valid as long as the host does. Text output is kept in order for
// transcript(), while set_mode goes on to the surface inherited from Host.
class FakeClock : public platform::Clock {
public:
    // Each reading moves time on by 0.01, so a loop waiting for one second ends after about 100
    // readings instead of hanging. It does not wrap at midnight.
    double seconds_since_midnight() override { return now_s += 0.01; }
    std::string date_text() override { return "01-01-2000"; }
    double now_s = 0;
};

class FakeMouse : public platform::Mouse {
public:
    bool installed() const override { return false; }
    void reset() override {}
    void show() override {}
    void hide() override {}
    bool visible() const override { return false; }
    void read(int& buttons, int& x, int& y) override { buttons = x = y = 0; }
    void set_range_x(int, int) override {}
    void set_range_y(int, int) override {}
};

class FakeText : public platform::TextScreen {
public:
    void clear() override {}
    void set_colour(int c) override { colour = c; }
    // The colour is stored with the text, so a later set_colour leaves earlier entries unchanged;
    // the flag tells whole lines from write().
    void write_line(const std::string& t) override { lines.push_back({t, colour, true}); }
    void write(const std::string& t) override { lines.push_back({t, colour, false}); }
    void bell() override { ++bell_count; }
    // Returns at once, whatever the timeout, as if no key came.
    bool wait_key(double) override { return false; }
    const std::vector<platform::TextLine>& transcript() const override { return lines; }
    int bells() const override { return bell_count; }
    std::vector<platform::TextLine> lines;
    int colour = 7, bell_count = 0;
};

class FakeHost : public platform::Host {
public:
    platform::Clock& clock() override { return clock_; }
    platform::Mouse& mouse() override { return mouse_; }
    platform::TextScreen& text() override { return text_; }
    std::string read_key() override { return {}; }
    void idle(bool) override { ++idle_calls; }
    bool close_requested() const override { return false; }
    void set_mode(int mode) override { surface.set_mode(mode); }
    void use_text_screen() override {}
    void snapshot(const std::string&) override {}
    int run_shell() override { return 0; }
    void finish() override {}
    int idle_calls = 0;

private:
    FakeClock clock_;
    FakeMouse mouse_;
    FakeText text_;
};

}  // namespace test
