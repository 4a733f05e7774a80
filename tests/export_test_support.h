// What the writer tests share: the map passes with a message box that only records its texts,
// a small fixture view, a disk that fills up, and the files a directory holds.
#pragma once
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "output/export_file.h"
#include "render/background_map.h"
#include "render/map_driver.h"

namespace export_test {

namespace fs = std::filesystem;

// The texts of the message boxes the writers showed, in order.
inline std::vector<std::string>& messages() {
    static std::vector<std::string> texts;
    return texts;
}

inline void record_message(state::Program&, const std::string& t) { messages().push_back(t); }

// How often a writer had the segment caches emptied.
inline int& cache_emptyings() {
    static int n = 0;
    return n;
}

inline void count_cache_emptying(state::Program&) { ++cache_emptyings(); }

// The real drawing passes; the message box records.
inline output::MapDrawing drawing() {
    messages().clear();
    cache_emptyings() = 0;
    return {render::draw_background_map, render::draw_frame, record_message, count_cache_emptying};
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
