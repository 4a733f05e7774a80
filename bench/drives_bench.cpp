// What a catalogue scan costs the drives: the program asks for every file of a scenery
// directory by the upper-case name the search gave it, while the host keeps the files in
// lower case, so every name is matched without regard to case.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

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
    }
    ~SceneryDir() { fs::remove_all(dir_); }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

// A scenery directory is written once and read for years: the directories are made once per
// run and given the few seconds after their last change that the drives wait before they
// trust a listing of them.
const SceneryDir& settled_dir(int count) {
    static const SceneryDir small(100), large(1000);
    static const bool waited = [] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        return true;
    }();
    (void)waited;
    return count <= 100 ? small : large;
}

void catalogue_scan_lower_case_files(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const SceneryDir& dir = settled_dir(count);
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
    const SceneryDir& dir = settled_dir(1000);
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
