// What a catalogue scan costs the drives: the program asks for every file of a scenery
// directory by the upper-case name the search gave it, while the host keeps the files in
// lower case, so every name is matched without regard to case.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/drives.h"

namespace {

namespace fs = std::filesystem;

// A temporary directory of count lower-case scenery files, removed again at the end.
class SceneryDir {
public:
    explicit SceneryDir(int count) {
        std::string tmpl = (fs::temp_directory_path() / "drives_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
        dir_ = tmpl;
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%05d.sc1", i);
            std::ofstream(dir_ / name, std::ios::binary) << "scenery bytes";
        }
        // A scenery directory is written once and read for years: date it back an hour, as
        // the directory of a real installation would be.
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        ::utimensat(AT_FDCWD, dir_.c_str(), times, 0);
    }
    ~SceneryDir() { fs::remove_all(dir_); }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

void catalogue_scan_lower_case_files(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SceneryDir dir(count);
    platform::Drives drives("C=" + dir.path().string());
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const std::string& name : drives.find("*.SC1")) {
            total += drives.length(name);
            platform::File f(drives, name, platform::File::Mode::raw_read);
            char head[4];
            total += static_cast<std::int64_t>(f.read_at(0, head, sizeof head));
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(catalogue_scan_lower_case_files)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Names spelled as the host spells them: one look at the host per component.
void exact_names(benchmark::State& state) {
    SceneryDir dir(1000);
    platform::Drives drives("C=" + dir.path().string());
    for (auto _ : state) {
        for (int i = 0; i < 1000; i += 7) {
            char name[16];
            std::snprintf(name, sizeof name, "f%05d.sc1", i);
            benchmark::DoNotOptimize(drives.file_exists(name));
        }
    }
}
BENCHMARK(exact_names)->Unit(benchmark::kMicrosecond);

}  // namespace
