// Every writer of a user's file under a failing disk: the whole program runs headless through
// the writer's command as a user gives it, once clean to count the file layer's fault points it
// passes, then once for each of those points failing with ENOSPC, EACCES and EIO. After each
// failure the program's own message is on the screen (or the error handler's final screen
// with the code), the program goes on where it does, and every file is either as it was or the
// complete new file of the clean run, with no temporary left anywhere.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "snapshot_reader.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::Fault;
using platform::FaultPoint;
using Files = std::map<std::string, std::string>;  // path below the drive's root: bytes

const fs::path k_data = fs::path(TOPOVU_SOURCE_DIR) / "data";
const std::string k_quit = "key ESC\nkey ESC\n";
// A command after the writer's: zoom 0.05 straight from its key, as proof the loop goes on.
const std::string k_after = "key 4\n";
constexpr double k_after_zoom = 0.05;

// A writer, the steps of script that run it up to where it shows its message (each ends at a
// wait of the command, where a failure met on the way shows its message instead), and what it
// says when the disk fails it. No messages: the failure goes to the error handler, which ends
// the run.
struct Writer {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> messages;
    bool success_box = true;  // a clean run ends the command with a message box too
    std::string command_line = "SD=C:\\SC";
    // The same command given up by the user: the files it leaves are a state the user can
    // reach without a fault, so a failure may leave them too.
    std::vector<std::string> cancelled = {};
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const std::string k_setup = "move 320 300\n";  // the pointer on the map, off the menu bar

const std::vector<Writer>& writers() {
    static const std::vector<Writer> table = {
        // The settings file at the end of the run: [K]M/NM changed, then "U".
        {"SettingsAtExit", {"key D\nkey K\nkey ESC\nkey U\n"}, {}, false},
        {"SettingsFromTheExitMenu", {"key D\nkey K\nkey ESC\nkey E\nkey S\n"}, {}, false},
        // The copy of the active scenery on the RAM drive, made when the first frame loads it.
        {"RamDriveCopy", {}, {}, false, "SD=C:\\SC RD=D"},
        {"Radius",
         {"key S\nkey R\n", "click 368 240\n", "key Y\n"},
         {"PROBLEM WITH FILE HANDLING FOR FRANKFRT.SC1"},
         false},
        {"Centre",
         {"key S\nkey C\n", "click 330 250\n", "key Y\n", "key Y\n"},
         {"PROBLEM WITH FILE HANDLING FOR FRANKFRT.SC1"},
         false},
        // The mode file, the file-order swap and "cf.fs4", in that order.
        {"ModeFile",
         {"key M\nkey S\n"},
         {"PROBLEM WITH FILE HANDLING FOR TOPOVU.MOD", "PROBLEM WITH FILE HANDLING FOR cf.fs4"}},
        // A label added to the scenery's existing file, and one that starts the map's file.
        {"LabelAppended",
         {"key S\nkey P\n", "key N\n", "type TOWER\nkey ENTER\n", "click 300 260\n"},
         {"PROBLEM WITH FILE HANDLING FOR C:\\SC\\FRANKFRT.lbl"},
         false},
        {"LabelInANewFile",
         {"key S\nkey P\n", "key Y\n", "type TOWER\nkey ENTER\n", "click 300 260\n"},
         {"PROBLEM WITH FILE HANDLING FOR C:\\PROG\\EUR.lbl"},
         false,
         "SD=C:\\SC",
         {"key S\nkey P\n", "key Y\n", "key ENTER\n"}},
        {"Dxf", {"key O\nkey D\n"}, {"PROBLEM WITH FILE HANDLING FOR C:\\OUT\\OUT.DXF"}},
        {"Eps", {"key O\nkey E\n"}, {"PROBLEM WITH FILE HANDLING FOR C:\\OUT\\OUT.EPS"}},
        {"Hpgl", {"key O\nkey G\n"}, {"PROBLEM WITH FILE HANDLING FOR C:\\OUT\\OUT.PLT"}},
        {"Ascii", {"key O\nkey A\n"}, {}},
        {"SceneryList",
         {"key O\nkey L\n", "key P\n"},
         {"PROBLEM WITH FILE HANDLING FOR C:\\OUT\\TOPOVU.LST"}},
        {"Report", {"key O\nkey R\n"}, {"PROBLEM WITH FILE HANDLING FOR C:\\OUT\\FRANKFRT.rep"}},
        // The printer is a plain file: the raster hardcopy and PostScript.
        {"HardcopyToAFile",
         {"key O\nkey P\n"},
         {"PRINTER ERROR ... CHECK PAPER AND CONNECTION"},
         false},
        {"EpsToThePrinterFile",
         {"key O\nkey 2\nkey E\n"},
         {"PLEASE CHECK THE PRINTER"},
         true,
         "SD=C:\\SC +PS"},
    };
    return table;
}

// The error handler's final screen shows the system's code for the errno, times 3.
std::string affr_line(int error) {
    switch (error) {
        case ENOSPC: return "AFFR: 183 ";  // disk full, 61
        case EACCES: return "AFFR: 210 ";  // permission denied, 70
        default: return "AFFR: 171 ";      // device I/O error, 57
    }
}

Files files_below(const fs::path& root) {
    Files out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[fs::relative(e.path(), root).string()] = test::read_bytes(e.path());
    return out;
}

// A small world: a three-line background map, two sceneries of the demo with the aircraft of
// its mode file inside the first, and an older version of every file a writer makes.
void make_fixture(const fs::path& root, const std::string& settings_file) {
    fs::create_directories(root / "PROG");
    fs::create_directories(root / "RAM");
    fs::create_directories(root / "PRN");
    const std::vector<float> map = {10000, 10000, 30000, 26000, 12000, 12000,
                                    20000, 20000, 20000, 20000, 28000, 14000};
    test::write_bytes(root / "PROG" / "EUR.MAP",
                      std::string(reinterpret_cast<const char*>(map.data()), map.size() * 4));
    fs::copy_file(k_data / "TOPOVU.HLP", root / "PROG" / "TOPOVU.HLP");
    for (const char* f : {"FRANKFRT.SC1", "KOELN.SC1", "FRANKFRT.lbl", "TOPOVU.MOD", "SWIFT.sim"})
        test::write_bytes(root / "SC" / f, test::read_bytes(k_data / "demo" / f));
    test::write_bytes(root / "SC" / "cf.fs4", "OLDMODE \nthe simulator's own lines\n");
    if (!settings_file.empty()) test::write_bytes(root / "SC" / "topovu.ini", settings_file);
    test::write_bytes(root / "SC" / "OUT.ASC", "an older list of points\r\n");
    test::write_bytes(root / "RAM" / "topovu.sc1", "an older copy");
    test::write_bytes(root / "PRN" / "printer.out", "an earlier job\f");
    for (const char* f : {"OUT.DXF", "OUT.EPS", "OUT.PLT", "TOPOVU.LST", "FRANKFRT.rep"})
        test::write_bytes(root / "OUT" / f, std::string("older ") + f + "\r\n");
}

struct Outcome {
    int status = -1;
    Files files;
    std::array<int, platform::k_fault_points> reached{};
    std::vector<std::string> transcript;
    double zoom = 0, centre_east = 0;
    std::vector<test::Snapshot> shots;  // the screen at the wait after each step, if asked for
    std::map<std::string, fs::perms> perms;
};

// One whole run of the program on a fresh fixture with the plan given (nth 0: only counting):
// the steps, then the next command and the end. With shots, the screen is kept at the wait
// after each step and then a key closes the message box of the last one.
Outcome run(const std::vector<std::string>& steps, const std::string& command_line, Fault fault,
            bool shots, const std::string& settings_file,
            const std::function<void(const fs::path&)>& prepare = {}) {
    test::TempDir tmp, shot_dir;
    make_fixture(tmp.path(), settings_file);
    if (prepare) prepare(tmp.path());
    auto shot = [&](std::size_t i) { return shot_dir.str() + "/" + std::to_string(i) + ".png"; };
    std::string script = "key X\n" + k_setup;
    for (std::size_t i = 0; i < steps.size(); ++i)
        script += steps[i] + (shots ? "snapshot " + shot(i) + "\n" : "");
    if (shots) script += "key X\n";
    script += k_after + k_quit;

    platform::HostSettings hs;
    hs.display = platform::HostSettings::Display::headless;
    hs.input_script_text = script;
    hs.drive_map = "C=" + tmp.str() + ";D=" + tmp.str() + "/RAM";
    hs.com1 = tmp.str() + "/no-com1";
    hs.printer = tmp.str() + "/PRN/printer.out";
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host = platform::make_host(hs, terminal);
    host->command_line = command_line;
    host->environment = {{"TOPOVU", "C:\\PROG"}, {"OUTDXF", "C:\\OUT"},    {"OUTEPS", "C:\\OUT"},
                         {"OUTHPGL", "C:\\OUT"}, {"OUTREPORT", "C:\\OUT"}, {"LBL", "C:\\SC"}};
    host->drives.inject_fault(fault);
    Outcome out;
    {
        state::Program p(*host);
        out.status = test::end_status([&] { app::start(p); });
        out.zoom = p.view.zoom;
        out.centre_east = p.view.centre_east;
    }
    for (std::size_t i = 0; i < platform::k_fault_points; ++i)
        out.reached[i] = host->drives.fault_point_reached(static_cast<FaultPoint>(i));
    for (const auto& l : host->text().transcript()) out.transcript.push_back(l.text);
    out.files = files_below(tmp.path());
    for (const auto& [name, bytes] : out.files)
        out.perms[name] = fs::status(tmp.path() / name).permissions();
    if (shots)
        for (std::size_t i = 0; i < steps.size(); ++i)
            out.shots.push_back(test::read_snapshot(shot(i)));
    return out;
}

// A settings file as the program writes it with its initial states, made once by a clean "U".
const std::string& settings_file() {
    static const std::string bytes = [] {
        test::TempDir tmp, shots;
        make_fixture(tmp.path(), "");
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.input_script_text = "key X\nkey U\n";
        hs.drive_map = "C=" + tmp.str();
        std::ostringstream terminal;
        auto host = platform::make_host(hs, terminal);
        host->command_line = "SD=C:\\SC";
        host->environment = {{"TOPOVU", "C:\\PROG"}};
        state::Program p(*host);
        try {
            app::start(p);
        } catch (const platform::EndOfRun&) {}
        return test::read_bytes(tmp.path() / "SC" / "topovu.ini");
    }();
    return bytes;
}

// The one-line message box with text t as the dialogs draw it, on a screen of its own.
bool box_shows(const test::Snapshot& shot, const std::string& t) {
    if (shot.pixels.empty()) return false;
    test::TempDir tmp;
    test::FakeHost host("C=" + tmp.str(), tmp.str());
    state::Program p(host);
    output::build_glyph_table(p);
    host.surface.set_mode(12);
    p.screen.mode = state::VideoMode::lines_480;
    const int w = 6 * static_cast<int>(t.size()) + 6;
    output::set_screen_frame(p);
    host.surface.fill_box(9, 450, 9 + w, 465, 7);
    host.surface.box(9, 450, 9 + w, 465, 8);
    host.surface.set_cursor(15, 454);
    p.screen.text_colour = 0;
    output::write_text(p, t);
    const std::uint8_t* px = host.surface.pixels();
    for (int y = 450; y <= 465; ++y)
        for (int x = 9; x <= 9 + w; ++x)
            if (shot.at(x, y) != px[y * 640 + x]) return false;
    return true;
}

const char* point_name(FaultPoint point) {
    static const char* names[] = {"open", "write", "flush", "rename"};
    return names[static_cast<std::size_t>(point)];
}

// Where a writer's message shows: the first step after which the screen holds one of them.
std::optional<std::size_t> step_of_message(const Writer& w, const Outcome& o) {
    for (std::size_t i = 0; i < o.shots.size(); ++i)
        for (const std::string& m : w.messages)
            if (box_shows(o.shots[i], m)) return i;
    return std::nullopt;
}

class FaultInjection : public ::testing::TestWithParam<Writer> {};

TEST_P(FaultInjection, EveryFailurePointKeepsTheFilesAndSaysSo) {
    const Writer& w = GetParam();
    const bool own_message = !w.messages.empty();
    const std::string& ini = settings_file();
    ASSERT_FALSE(ini.empty());
    const Outcome before = [&] {
        test::TempDir tmp;
        make_fixture(tmp.path(), ini);
        Outcome o;
        o.files = files_below(tmp.path());
        return o;
    }();
    const Outcome clean = run(w.steps, w.command_line, Fault{}, w.success_box, ini);
    const std::optional<Files> cancelled =
        w.cancelled.empty()
            ? std::nullopt
            : std::optional(run(w.cancelled, w.command_line, Fault{}, false, ini).files);
    ASSERT_EQ(clean.status, 0);
    EXPECT_NE(clean.files, before.files) << "the clean run of " << w.name << " wrote nothing";
    int points = 0;
    for (int r : clean.reached) points += r;
    ASSERT_GT(points, 0) << w.name << " passes no fault point";

    for (std::size_t i = 0; i < platform::k_fault_points; ++i) {
        const auto point = static_cast<FaultPoint>(i);
        for (int nth = 1; nth <= clean.reached[i]; ++nth) {
            for (int error : {ENOSPC, EACCES, EIO}) {
                SCOPED_TRACE(std::string(w.name) + ": " + point_name(point) + " " +
                             std::to_string(nth) + " of " + std::to_string(clean.reached[i]) +
                             " fails with " + std::to_string(error));
                const Fault fault{point, nth, error};
                Outcome o = run(w.steps, w.command_line, fault, own_message, ini);
                if (own_message) {
                    // Again, up to where the message showed, so that the next keys are the
                    // user's answer to it and the following command.
                    const std::optional<std::size_t> at = step_of_message(w, o);
                    EXPECT_TRUE(at) << "the message box shows none of the writer's messages";
                    if (!at) continue;
                    const std::vector<std::string> upto(
                        w.steps.begin(), w.steps.begin() + static_cast<long>(*at) + 1);
                    o = run(upto, w.command_line, fault, true, ini);
                    EXPECT_EQ(step_of_message(w, o), at);
                }
                // Each file is the old one or the complete new one; nothing else is there.
                std::set<std::string> names;
                for (const Files* f : {&before.files, &clean.files, &std::as_const(o).files})
                    for (const auto& [name, bytes] : *f) names.insert(name);
                for (const std::string& name : names) {
                    auto state = [&](const Files& f) -> std::optional<std::string> {
                        auto it = f.find(name);
                        if (it == f.end()) return std::nullopt;
                        return it->second;
                    };
                    const auto now = state(o.files);
                    EXPECT_TRUE(now == state(before.files) || now == state(clean.files) ||
                                (cancelled && now == state(*cancelled)))
                        << name << (now ? " is neither the old file nor the new one" : " is gone");
                }
                if (own_message) {
                    EXPECT_EQ(o.status, 0) << "the program goes on";
                    EXPECT_DOUBLE_EQ(o.zoom, k_after_zoom) << "the next command ran";
                } else {
                    EXPECT_EQ(o.status, 1) << "the error handler ends the run";
                    EXPECT_NE(std::find(o.transcript.begin(), o.transcript.end(), affr_line(error)),
                              o.transcript.end())
                        << "the final screen shows " << affr_line(error);
                }
            }
        }
    }
}

// The find commands bring the found scenery's file to the front of the directory by the file-
// order swap; this host lists a directory in name order, so the swap leaves every file alone
// and no fault can reach it.
TEST(FaultInjectionOfFind, GotoMovesTheViewAndTouchesNoFile) {
    const std::string& ini = settings_file();
    const Outcome stay = run({}, "SD=C:\\SC", Fault{}, false, ini);
    const Outcome found =
        run({"key F\nkey G\ntype KOELN\nkey ENTER\n"}, "SD=C:\\SC", Fault{}, false, ini);
    EXPECT_EQ(found.status, 0);
    EXPECT_NE(found.centre_east, stay.centre_east) << "the view went to the scenery found";
    EXPECT_EQ(found.files, stay.files);
    EXPECT_EQ(found.reached, stay.reached);
}

// A file its user made read-only (mode 0444) is refused by every writer, root or not: the
// writer says so in its own words (or, where it has none, the error handler does), and the
// file keeps its bytes and its mode; no temporary is left.
TEST(ProtectedTargets, EveryWriterKeepsAReadOnlyFileAndSaysSo) {
    const Writer deletion{"Delete",
                          {"key S\nkey D\n", "key Y\n", "key Y\n"},
                          {"PROBLEM WITH FILE HANDLING FOR FRANKFRT.SC1"}};
    const struct {
        const char* writer;
        const char* file;
    } cases[] = {
        {"ModeFile", "SC/TOPOVU.MOD"},
        {"ModeFile", "SC/cf.fs4"},
        {"Dxf", "OUT/OUT.DXF"},
        {"Eps", "OUT/OUT.EPS"},
        {"Hpgl", "OUT/OUT.PLT"},
        {"Ascii", "SC/OUT.ASC"},
        {"SceneryList", "OUT/TOPOVU.LST"},
        {"Report", "OUT/FRANKFRT.rep"},
        {"LabelAppended", "SC/FRANKFRT.lbl"},
        {"Radius", "SC/FRANKFRT.SC1"},
        {"SettingsAtExit", "SC/topovu.ini"},
        {"RamDriveCopy", "RAM/topovu.sc1"},
        {"Delete", "SC/FRANKFRT.SC1"},
    };
    const std::string& ini = settings_file();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " on " + c.file);
        const Writer* w = &deletion;
        for (const Writer& x : writers())
            if (std::string(x.name) == c.writer) w = &x;
        const auto protect = [&](const fs::path& root) {
            fs::permissions(root / c.file,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        };
        const Outcome clean = run(w->steps, w->command_line, Fault{}, false, ini);
        Outcome o = run(w->steps, w->command_line, Fault{}, true, ini, protect);
        if (!w->messages.empty()) {
            const std::optional<std::size_t> at = step_of_message(*w, o);
            EXPECT_TRUE(at) << "the message box shows none of the writer's messages";
            if (!at) continue;
            o = run({w->steps.begin(), w->steps.begin() + static_cast<long>(*at) + 1},
                    w->command_line, Fault{}, true, ini, protect);
            EXPECT_EQ(o.status, 0) << "the program goes on";
            EXPECT_DOUBLE_EQ(o.zoom, k_after_zoom) << "the next command ran";
        } else {
            EXPECT_EQ(o.status, 1) << "the error handler ends the run";
            EXPECT_NE(std::find(o.transcript.begin(), o.transcript.end(), affr_line(EACCES)),
                      o.transcript.end());
        }
        test::TempDir tmp;
        make_fixture(tmp.path(), ini);
        const Files before = files_below(tmp.path());
        EXPECT_TRUE(o.files.count(c.file)) << "the file is gone";
        if (!o.files.count(c.file)) continue;
        EXPECT_EQ(o.files.at(c.file), before.at(c.file));
        EXPECT_EQ(o.perms.at(c.file),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        for (const auto& [name, bytes] : o.files)
            EXPECT_TRUE(before.count(name) || clean.files.count(name)) << name << " is left";
    }
}

// Under a file-size limit (ulimit -f) the host does not end the program with SIGXFSZ: an
// export's write fails like one on a full disk, the writer says so, the old file stays and no
// temporary is left. The run is in a child of its own, which alone has the limit.
TEST(FileSizeLimit, AnExportBeyondItFailsWithTheWritersMessage) {
    const std::string& ini = settings_file();
    const Writer* dxf = nullptr;
    for (const Writer& w : writers())
        if (std::string(w.name) == "Dxf") dxf = &w;
    ASSERT_TRUE(dxf);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal as a shell leaves it: the death the limit used to bring.
        std::signal(SIGXFSZ, SIG_DFL);
        std::string old_dxf;
        const Outcome o =
            run(dxf->steps, dxf->command_line, Fault{}, true, ini, [&](const fs::path& root) {
                old_dxf = test::read_bytes(root / "OUT" / "OUT.DXF");
                // One line of the map 3000 times over: a DXF of some 300 KB
                // on a screen (and its snapshots) of one line.
                std::vector<float> map = {10000, 10000, 30000, 26000};
                for (int i = 0; i < 3000; ++i) map.insert(map.end(), {12000, 12000, 20000, 20000});
                test::write_bytes(root / "PROG" / "EUR.MAP",
                                  std::string(reinterpret_cast<const char*>(map.data()),
                                              map.size() * sizeof(float)));
                const rlimit limit{64 * 1024, 64 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        bool ok = o.status == 0 && step_of_message(*dxf, o).has_value() &&
                  o.files.count("OUT/OUT.DXF") && o.files.at("OUT/OUT.DXF") == old_dxf;
        for (const auto& [name, bytes] : o.files)
            ok = ok && name.find("topovu-") == std::string::npos;

        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the message, the old file and no temporary";
}

// A process that starts a replacement of dir's OUT.DXF, writes part of it and stops there; the
// pipe tells when its temporary is on the disk.
pid_t start_writer(const fs::path& dir) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        platform::Drives drives("C=" + dir.string());
        platform::ReplacementFile out(drives, "C:\\OUT\\OUT.DXF");
        out.file().write_at(0, "  0\r\nSECTION\r\n", 15);
        out.file().length();  // flushes the bytes so far
        if (::write(ready[1], "x", 1) != 1) std::_Exit(1);
        for (;;) ::pause();
    }
    char c = 0;
    ::close(ready[1]);
    const bool started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

std::vector<std::string> temporaries(const Files& files) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files)
        if (name.find("topovu-tmp-") != std::string::npos) out.push_back(name);
    return out;
}

// An export killed halfway leaves its temporary, named as the program's; the next run that
// writes into that directory removes it, and keeps the live temporary of a program that is
// writing there at the same time.
TEST(Temporaries, AKilledExportsTemporaryGoesAtTheNextWriteThereAndALiveOneStays) {
    const std::string& ini = settings_file();
    const Writer* dxf = nullptr;
    for (const Writer& w : writers())
        if (std::string(w.name) == "Dxf") dxf = &w;
    ASSERT_TRUE(dxf);
    pid_t live = -1;
    std::vector<std::string> orphans;
    const Outcome o =
        run(dxf->steps, dxf->command_line, Fault{}, false, ini, [&](const fs::path& root) {
            live = start_writer(root);
            ASSERT_GT(live, 0);
            const pid_t killed = start_writer(root);
            ASSERT_GT(killed, 0);
            ::kill(killed, SIGKILL);
            ::waitpid(killed, nullptr, 0);
            for (const auto& e : fs::directory_iterator(root / "OUT"))
                if (e.path().filename().string().rfind("topovu-tmp-", 0) == 0)
                    orphans.push_back(e.path().filename().string());
        });
    ASSERT_GT(live, 0);
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    ASSERT_EQ(orphans.size(), 2u) << "the killed writer's and the live one's";
    const std::vector<std::string> left = temporaries(o.files);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find("-" + std::to_string(live) + "-"), std::string::npos)
        << left[0] << " is not the live writer's";
    EXPECT_NE(o.files.at("OUT/OUT.DXF").find("SECTION"), std::string::npos) << "the export";
}

INSTANTIATE_TEST_SUITE_P(Writers, FaultInjection, ::testing::ValuesIn(writers()),
                         [](const ::testing::TestParamInfo<Writer>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
