// The whole program over a map file and a label file: start-up, the intro key, the display
// switches CAN[T], [L]ABEL, [+]SCN-DATA and [D]ETAIL on, a zoom in and out, then ESC at every
// wait.
// Keys come only while the program waits, as a user's do. A run that polls on and on without
// ever waiting is a hang: the host ends it with k_hang. Shared by the frames fuzz target and the
// unit test of hostile maps and labels.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "../test_support.h"
#include "app/startup.h"
#include "platform/errors.h"
#include "state/program.h"

namespace fuzz {

constexpr int k_hang = -2;

class FramesHost : public test::FakeHost {
public:
    using test::FakeHost::FakeHost;
    // Far more polls than any frame of a small map takes between two waits.
    static constexpr int k_polls_without_wait = 100000;
    std::deque<std::string> script;
    std::function<void()> at_first_wait;

    std::string read_key() override {
        if (++polls_ > k_polls_without_wait) throw platform::EndOfRun{k_hang};
        return FakeHost::read_key();
    }
    void idle(bool waiting, double wake_in_s, double mouse_read_in_s) override {
        polls_ = 0;
        if (at_first_wait) {
            at_first_wait();
            at_first_wait = nullptr;
        }
        if (keys.empty()) {
            keys.push_back(script.empty() ? "\x1b" : script.front());
            if (!script.empty()) script.pop_front();
        }
        FakeHost::idle(waiting, wake_in_s, mouse_read_in_s);
    }

private:
    int polls_ = 0;
};

// The run's exit status, or k_hang. at_first_wait runs at the intro screen's wait, with the
// map loaded and the main loop still ahead.
inline int run_frames(const test::fs::path& dir, std::string_view map, std::string_view labels,
                      const std::function<void(state::Program&)>& at_first_wait = {}) {
    namespace fs = test::fs;
    std::error_code ec;
    fs::remove_all(dir / "PROG", ec);
    fs::remove_all(dir / "SC", ec);
    test::write_bytes(dir / "PROG" / "EUR.MAP", std::string(map));
    test::write_bytes(dir / "PROG" / "TOPOVU.HLP", "1\r\nTITLE\r\nSUB\r\nBODY\r\n");
    // The map's labels and those of the one scenery, which the view centre lies in.
    test::write_bytes(dir / "PROG" / "EUR.lbl", std::string(labels));
    test::write_bytes(dir / "PROG" / "HOME.lbl", std::string(labels));
    test::write_bytes(dir / "SC" / "HOME.SC1",
                      test::sc1_header(0, 0, 100, "HOME FIELD"));
    FramesHost host("C=" + dir.string(), dir.string());
    host.command_line = "SD=C:\\SC";
    host.environment = {{"TOPOVU", "C:\\PROG"}};
    host.script = {"X", "D", "T", "L", "+", "D", "\x1b", "+", "-", "-"};
    state::Program p(host);
    if (at_first_wait) host.at_first_wait = [&] { at_first_wait(p); };
    return test::end_status([&] { app::start(p); });
}

}  // namespace fuzz
