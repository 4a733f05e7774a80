// A host for unit tests that need a Program: drives on a temporary directory, a clock that
// moves only when told, a mouse driver whose answers the test sets, keys from a queue and a
// text screen that keeps what was written.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/host.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace test {

namespace fs = std::filesystem;

// Runs a part of the program that ends the run: the status it ended with, or -1 when it returned.
inline int end_status(const std::function<void()>& run) {
    try {
        run();
    } catch (const platform::EndOfRun& end) {
        return end.status;
    }
    return -1;
}

// The view mode: the one of entries 1 to 4 of the [V]IEW menu that is on.
inline state::ViewMode view_mode(const state::Program& p) {
    using state::ViewMode;
    namespace view = state::view;
    if (p.switch_on(state::menu::view, view::zoom)) return ViewMode::zoom;
    if (p.switch_on(state::menu::view, view::window)) return ViewMode::window;
    if (p.switch_on(state::menu::view, view::distance)) return ViewMode::distance;
    return ViewMode::position;
}

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    // Draws random names until one is new, so that tests running at the same time don't share a
    // directory.
    TempDir() {
        std::random_device rd;
        for (;;) {
            path_ = fs::temp_directory_path() /
                    ("topovu-startup-" + std::to_string(rd()) + std::to_string(rd()));
            // create_directory returns false when a directory of that name already exists, and the
            // loop then draws again. Other failures throw, so an unwritable temporary directory
            // ends the loop instead of repeating it for ever.
            if (fs::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the directory while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

// Creates missing parent directories and replaces any earlier contents. Binary mode keeps line-end
// bytes as given on every platform.
inline void write_bytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty string, the same as an empty file.
inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The start of an SC1 file: centre, radius and description at their header offsets.
inline std::string sc1_header(std::int32_t east_raw, std::int32_t north_raw, std::int16_t radius,
                              const std::string& description, std::size_t size = 72) {
    // Filled at 72 bytes or more, because the description ends at 42 + 30 = 72. The last resize
    // then cuts it, so size 36 keeps centre and radius but no description.
    std::string b(std::max<std::size_t>(size, 72), '\0');
    auto put32 = [&](std::size_t at, std::int32_t v) {
        // Unsigned, low byte first: -2 is stored as FE FF FF FF.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    };
    put32(26, east_raw);
    put32(30, north_raw);
    b[34] = static_cast<char>(static_cast<std::uint16_t>(radius) & 0xFF);
    b[35] = static_cast<char>((static_cast<std::uint16_t>(radius) >> 8) & 0xFF);
    std::string desc = description;
    // Exactly 30 characters, padded with spaces or cut, so that replace doesn't shift the bytes
    // after it.
    desc.resize(30, ' ');
    b.replace(42, 30, desc);
    b.resize(size);
    return b;
}

class FakeClock : public platform::Clock {
public:
    // 10:00:00. The value doesn't wrap at 86400 and the date stays fixed, so a test that crosses
    // midnight must set it back itself.
    double now = 36000;
    double seconds_since_midnight() override { return now; }
    std::string date_text() override { return "01-02-2003"; }
};

class FakeMouse : public platform::Mouse {
public:
    bool present = true;
    int buttons = 0, x = 0, y = 0;
    int reads = 0, shows = 0, hides = 0, resets = 0;
    // -1 until a range is set. Ranges are only recorded: x and y are not clamped to them.
    int range_x[2] = {-1, -1}, range_y[2] = {-1, -1};
    // Leaves out installed() and visible(), which count nothing.
    int requests() const { return reads + shows + hides + resets + range_calls; }
    int range_calls = 0;

    bool installed() const override { return present; }
    void reset() override { ++resets; }
    void show() override { ++shows; }
    void hide() override { ++hides; }
    // Compares totals, so after show, hide, hide a single show (2 against 2) still leaves it
    // hidden. reset() doesn't change this.
    bool visible() const override { return shows > hides; }
    void read(int& b, int& px, int& py) override {
        ++reads;
        b = buttons;
        px = x;
        py = y;
    }
    void set_range_x(int lo, int hi) override {
        ++range_calls;
        range_x[0] = lo;
        range_x[1] = hi;
    }
    void set_range_y(int lo, int hi) override {
        ++range_calls;
        range_y[0] = lo;
        range_y[1] = hi;
    }
};

class FakeText : public platform::TextScreen {
public:
    int colour = 7;
    int clears = 0;
    std::vector<double> waits;
    std::vector<platform::TextLine> lines;
    int bell_count = 0;

    void clear() override {
        ++clears;
        // Earlier lines stay in the transcript; the clear is only marked among them.
        lines.push_back({"<clear>", 0, true});
    }
    void set_colour(int c) override { colour = c; }
    void write_line(const std::string& t) override { lines.push_back({t, colour, true}); }
    void write(const std::string& t) override { lines.push_back({t, colour, false}); }
    void bell() override { ++bell_count; }
    // Returns at once and keeps the timeout, so tests can check the delays asked for without
    // waiting.
    bool wait_key(double timeout_s) override {
        waits.push_back(timeout_s);
        return false;
    }
    const std::vector<platform::TextLine>& transcript() const override { return lines; }
    int bells() const override { return bell_count; }
};

class FakeHost : public platform::Host {
public:
    // drive_map as the host settings give it; host_dir becomes the current drive and directory.
    FakeHost(const std::string& drive_map, const std::string& host_dir) {
        drives = platform::Drives(drive_map);
        drives.enter_host_directory(host_dir);
    }
    FakeClock clock_;
    FakeMouse mouse_;
    FakeText text_;
    std::deque<std::string> keys;
    int idles = 0;
    double last_wake_in_s = 0, last_mouse_read_in_s = 0;  // the deadlines of the last turn
    bool close = false;
    int text_screen_uses = 0;
    std::function<void()> on_idle;

    platform::Clock& clock() override { return clock_; }
    platform::Mouse& mouse() override { return mouse_; }
    platform::TextScreen& text() override { return text_; }
    std::string read_key() override {
        if (keys.empty()) return "";
        std::string k = keys.front();
        keys.pop_front();
        return k;
    }
    void idle(bool, double wake_in_s, double mouse_read_in_s) override {
        last_wake_in_s = wake_in_s;
        last_mouse_read_in_s = mouse_read_in_s;
        ++idles;
        clock_.now += 0.2;
        if (on_idle) on_idle();
    }
    bool close_requested() const override { return close; }
    void set_mode(int mode) override { surface.set_mode(mode); }
    void use_text_screen() override { ++text_screen_uses; }
    void snapshot(const std::string&) override {}
    int run_shell() override { return 0; }
    void finish() override {}
};

}  // namespace test
