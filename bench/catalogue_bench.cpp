// The catalogue scan beside its floors. Over 1000 files: a bare loop that opens each SC1 file,
// reads the 72 header bytes and closes it. Over 10 000 and 50 000 entries, of which the
// catalogue takes the first 1000: one readdir of the directory, a sort of its names, then the
// same loop over the first 1000. Each runs with the host names in upper and in lower case,
// once the directory has settled and right after a change to it (a copy of new sceneries, a
// [D]ELETE's rescan).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "scenery/catalogue.h"
#include "state/menu_tree.h"
#include "state/program.h"

namespace {

namespace fs = std::filesystem;

constexpr int k_catalogue_max = 1000;

// A directory of SC1 files with a 72-byte header and a little body, removed at the end.
class SceneryDir {
public:
    SceneryDir(int count, bool lower_case) : count_(count), lower_(lower_case) {
        std::string tmpl = (fs::temp_directory_path() / "catalogue_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
        dir_ = tmpl;
        std::string bytes(200, '\0');
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, lower_case ? "s%07d.sc1" : "S%07d.SC1", i);
            const std::int32_t east = (i % 97) * 65536, north = (i % 89) * 65536;
            std::memcpy(&bytes[26], &east, 4);
            std::memcpy(&bytes[30], &north, 4);
            bytes[34] = 40;
            std::snprintf(&bytes[42], 31, "%-30s", "BENCH SCENERY");
            std::ofstream(dir_ / name, std::ios::binary) << bytes;
            // The catalogue takes the first 1000 in name order; the floor opens the same ones.
            if (i < k_catalogue_max) paths_.push_back((dir_ / name).string());
        }
    }
    ~SceneryDir() { fs::remove_all(dir_); }
    const fs::path& path() const { return dir_; }
    int count() const { return count_; }
    bool lower() const { return lower_; }
    const std::vector<std::string>& catalogued() const { return paths_; }
    // A change to the directory's names, as a copy or a deletion makes one.
    void change() const {
        const fs::path t = dir_ / "touched.tmp";
        std::ofstream(t).put('x');
        fs::remove(t);
    }

private:
    int count_;
    bool lower_;
    fs::path dir_;
    std::vector<std::string> paths_;
};

// The directories are made once per run, when a benchmark first asks for one, and given the
// seconds after their last change that the drives wait before they trust a listing of them.
const SceneryDir& dir_of(int count, bool lower) {
    static const std::vector<std::unique_ptr<SceneryDir>> made = [] {
        std::vector<std::unique_ptr<SceneryDir>> d;
        for (int n : {1000, 10000, 50000})
            for (bool l : {false, true}) d.push_back(std::make_unique<SceneryDir>(n, l));
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        return d;
    }();
    for (const auto& d : made)
        if (d->count() == count && d->lower() == lower) return *d;
    throw std::logic_error("no such directory");
}

// A headless program whose current directory is the scenery directory.
struct Scan {
    explicit Scan(const SceneryDir& dir) {
        platform::HostSettings s;
        s.display = platform::HostSettings::Display::headless;
        s.drive_map = "C=" + dir.path().string();
        host = platform::make_host(s, terminal);
        host->set_mode(12);
        p = std::make_unique<state::Program>(*host);
        state::build_menu_tables(*p);
        output::build_glyph_table(*p);
        host->drives.set_current_drive('C');
        host->drives.change_dir("C:\\");
    }
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

// The dots go on the screen, as at start-up.
void dots(state::Program& p, std::string_view text) { output::write_text(p, text); }

// range(0): files in the directory; range(1): 1 for lower-case host names; range(2): 1 for a
// directory changed just before each scan.
void fresh_if_asked(benchmark::State& state, const SceneryDir& dir) {
    if (state.range(2) == 0) return;
    state.PauseTiming();
    dir.change();
    state.ResumeTiming();
}

const SceneryDir& dir_for(const benchmark::State& state) {
    return dir_of(static_cast<int>(state.range(0)), state.range(1) != 0);
}

std::int64_t open_read_close(const std::vector<std::string>& paths) {
    unsigned char header[72];
    std::int64_t total = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        total += ::read(fd, header, sizeof header);
        ::close(fd);
    }
    return total;
}

void BM_Floor(benchmark::State& state) {
    const SceneryDir& dir = dir_for(state);
    for (auto _ : state) {
        fresh_if_asked(state, dir);
        benchmark::DoNotOptimize(open_read_close(dir.catalogued()));
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(dir.catalogued().size()));
}

// One reading of the whole directory and a sort of its names before the same loop.
void BM_ListFloor(benchmark::State& state) {
    const SceneryDir& dir = dir_for(state);
    const std::string host = dir.path().string();
    std::vector<std::string> names, paths;
    for (auto _ : state) {
        fresh_if_asked(state, dir);
        names.clear();
        paths.clear();
        DIR* d = ::opendir(host.c_str());
        if (!d) continue;
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        ::closedir(d);
        std::sort(names.begin(), names.end());
        for (std::size_t i = 0; i < names.size() && i < k_catalogue_max; ++i)
            paths.push_back(host + "/" + names[i]);
        benchmark::DoNotOptimize(open_read_close(paths));
    }
}

void BM_CatalogueScan(benchmark::State& state) {
    const SceneryDir& dir = dir_for(state);
    Scan scan(dir);
    for (auto _ : state) {
        fresh_if_asked(state, dir);
        scan.host->surface.set_cursor(10, 300);
        scenery::catalogue_scan(*scan.p, dots);
        benchmark::DoNotOptimize(scan.p->catalogue.count);
    }
    if (scan.p->catalogue.count != k_catalogue_max) state.SkipWithError("the scan missed files");
    state.SetItemsProcessed(state.iterations() * scan.p->catalogue.count);
}

// The program's whole start with the directory as its scenery directory, up to ESC at the
// intro screen: every look at the directory that the start makes (its files, the program's
// own, the mode file), not the scan alone. The map and the help file are copied once.
void BM_StartUp(benchmark::State& state) {
    const SceneryDir& dir = dir_for(state);
    static const fs::path prog = [] {
        std::string tmpl = (fs::temp_directory_path() / "catalogue_prog_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
        for (const char* f : {"EUR.MAP", "TOPOVU.HLP"})
            fs::copy_file(fs::path(TOPOVU_SOURCE_DIR) / "data" / f, fs::path(tmpl) / f);
        return fs::path(tmpl);
    }();
    platform::HostSettings s;
    s.display = platform::HostSettings::Display::headless;
    s.input_script_text = "key ESC\n";
    s.drive_map = "C=" + dir.path().string() + ";D=" + prog.string();
    s.fixed_date = "01-01-2000";
    int status = -1;
    for (auto _ : state) {
        fresh_if_asked(state, dir);
        std::ostringstream terminal;
        std::unique_ptr<platform::Host> host = platform::make_host(s, terminal);
        host->environment["TOPOVU"] = "D:\\";
        host->command_line = "SD=C:\\";
        try {
            state::Program p(*host);
            app::start(p);
        } catch (const platform::EndOfRun& end) {
            status = end.status;
        }
        host->finish();
    }
    if (status != 0) state.SkipWithError("the start did not end at the intro screen");
}

// Floor and scan side by side for each directory, so that their ratio comes from one run.
void directories(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes) {
    b->ArgNames({"files", "lower", "fresh"});
    for (int files : sizes)
        for (int lower : {0, 1})
            for (int fresh : {0, 1}) b->Args({files, lower, fresh});
}
void small(benchmark::internal::Benchmark* b) { directories(b, {1000}); }
void large(benchmark::internal::Benchmark* b) { directories(b, {10000, 50000}); }
void every(benchmark::internal::Benchmark* b) { directories(b, {1000, 10000, 50000}); }

BENCHMARK(BM_Floor)->Apply(small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFloor)->Apply(large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueScan)->Apply(every)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp)->Apply(large)->Unit(benchmark::kMillisecond);

}  // namespace
