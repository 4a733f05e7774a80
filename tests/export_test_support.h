// What the writer tests share: the message boxes a writer showed, a small fixture view, a disk
// that fills up, and the files a directory holds.
#pragma once
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "export/export_file.h"
#include "frame_test_support.h"
#include "ui/dialogs.h"

namespace export_test {

namespace fs = std::filesystem;

// A message box as the screen shows it: its width and a digest of its pixels, or "" when the
// bottom line holds no box.
inline std::string box_on(const platform::Surface& s) {
    const std::uint8_t* px = s.pixels();
    if (px[450 * 640 + 9] != 8) return "";
    int right = 9;
    while (right + 1 < 640 && px[450 * 640 + right + 1] == 8) ++right;
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 450; y <= 465; ++y)
        for (int x = 9; x <= right; ++x) h = (h ^ px[y * 640 + x]) * 0x100000001b3ull;
    return "box " + std::to_string(right - 9) + " px wide, digest " + std::to_string(h);
}

// The message boxes the writers showed, in order, as box_on() saw them.
inline std::vector<std::string>& messages() {
    static std::vector<std::string> boxes;
    return boxes;
}

// Every wait of the rig's program (made WithFakeHost) is answered with SPACE, and the box on
// the screen at that wait goes to messages().
inline void answer_boxes(frame_test::Rig& rig) {
    test::FakeHost* host = rig.fake_host;
    host->on_idle = [host] {
        messages().push_back(box_on(host->surface));
        host->keys.push_back(" ");
    };
}

// The boxes the message box draws for these texts, to compare with messages().
inline std::vector<std::string> shown(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts) {
        frame_test::Rig rig{frame_test::WithFakeHost{}};
        std::string box;
        rig.fake_host->on_idle = [&] {
            box = box_on(rig.fake_host->surface);
            rig.fake_host->keys.push_back(" ");
        };
        ui::message_box(rig.prog(), t);
        out.push_back(box);
    }
    return out;
}

// One segment in the river cache, as a drawing of the loaded scenery leaves it.
inline void fill_a_cache(state::Program& p) {
    p.objects.caches[2] = {state::Segment{}};
    p.objects.cache_counts[2] = 1;
}

// Runs a writer with a fresh list of messages.
inline void run(void (*writer)(state::Program&), state::Program& p) {
    messages().clear();
    writer(p);
}

inline void add_record(state::Program& p, const std::string& name, float east, float north,
                       int radius) {
    state::Catalogue& c = p.catalogue;
    ++c.count;
    if (c.records.size() <= static_cast<std::size_t>(c.count)) c.records.resize(c.count + 1);
    c.records[c.count] = {name, east, north, static_cast<std::int16_t>(radius), 1000};
    // The scenery's file, a header without objects, for the object loading of the frame.
    std::string base = name.substr(0, 8);
    base.erase(base.find_last_not_of(' ') + 1);
    if (p.host.drives.file_exists(base + ".SC1")) return;
    platform::File f(p.host.drives, base + ".SC1", platform::File::Mode::output);
    f.write(std::string(72, '\0'));
    f.close();
}

// Background lines: one inside the window, one cut at its east border, one wholly outside.
inline void fixture_map(state::Program& p) {
    p.map.segments = {{0, 0, 32768, 32768},
                      {10000, 10000, 12000, 11000},
                      {20000, 16384, 40000, 16384},
                      {100, 100, 200, 200}};
}

// Two sceneries in view; the first holds the centre and so is the active one.
inline void fixture_sceneries(state::Program& p) {
    add_record(p, "CENTRE   holds the centre", 16384, 16384, 500);
    add_record(p, "WEST     another one", 9000, 20000, 700);
}

// Lines of a file with CR LF ends (the last line end included).
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

inline std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// While it lives, no file of this process may grow beyond limit bytes: writes beyond fail as
// on a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

}  // namespace export_test
