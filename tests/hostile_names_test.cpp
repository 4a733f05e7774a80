// Hostile names: every name that comes in from outside (typed in a dialog, or from the
// environment and the command line) in every awkward form, driven through whole headless runs.
// Each case is built in a fresh tree beside a sentinel directory; afterwards the whole tree must
// be as it was apart from the files the case expects, the program's own message must be on the
// screen, and the run must go on to its ordinary end. A FIFO or a link loop must never hold it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/startup.h"
#include "headless_program.h"
#include "mode/mode_commands.h"
#include "output/stroke_font.h"
#include "platform/host.h"
#include "snapshot_reader.h"
#include "state/menu_tree.h"
#include "state/program.h"
#include "test_support.h"
#include "ui/dialogs.h"

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_bytes;

// ---- The guard against a run that never ends ------------------------------------------------

// A signal handler can only reach what lies outside any object.
char g_running_case[256];

extern "C" void on_hang(int) {
    static const char k_text[] = "\nhostile names: the run hung in case: ";
    (void)!::write(2, k_text, sizeof k_text - 1);
    (void)!::write(2, g_running_case, std::strlen(g_running_case));
    (void)!::write(2, "\n", 1);
    ::_exit(124);
}

// While it lives, a case that blocks (a FIFO opened for reading, a link followed for ever) ends
// the test binary with the case's name instead of holding it.
class HangGuard {
public:
    explicit HangGuard(const std::string& what) {
        std::strncpy(g_running_case, what.c_str(), sizeof g_running_case - 1);
        old_ = std::signal(SIGALRM, on_hang);
        ::alarm(120);
    }
    ~HangGuard() {
        ::alarm(0);
        std::signal(SIGALRM, old_);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void (*old_)(int) = nullptr;
};

// ---- The whole tree, before and after ------------------------------------------------------

// Every entry below root, without following links: kind and contents (or link target).
void walk(const fs::path& root, const fs::path& dir, std::map<std::string, std::string>& out) {
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const fs::path& path = e.path();
        const std::string rel = path.lexically_relative(root).string();
        switch (fs::symlink_status(path).type()) {
            case fs::file_type::symlink:
                out[rel] = "link " + fs::read_symlink(path).string();
                break;
            case fs::file_type::directory:
                out[rel] = "dir";
                walk(root, path, out);
                break;
            case fs::file_type::fifo: out[rel] = "fifo"; break;
            case fs::file_type::regular: out[rel] = "file " + test::read_bytes(path); break;
            default: out[rel] = "other"; break;
        }
    }
}

std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    walk(root, root, out);
    return out;
}

// The entries that differ between two trees, and how.
std::set<std::string> changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
    std::set<std::string> out;
    for (const auto& [k, v] : before)
        if (auto it = after.find(k); it == after.end() || it->second != v) out.insert(k);
    for (const auto& [k, v] : after)
        if (!before.count(k)) out.insert(k);
    return out;
}

std::string listed(const std::set<std::string>& s) {
    std::string out;
    for (const auto& e : s) out += (out.empty() ? "" : ", ") + e;
    return "{" + out + "}";
}

// ---- The message box as the program draws it -----------------------------------------------

// What the message box shows for a text, drawn by a program of its own.
const test::Snapshot& reference_box(const std::string& text) {
    static std::map<std::string, test::Snapshot> done;
    if (auto it = done.find(text); it != done.end()) return it->second;
    TempDir dir;
    const std::string shot = (dir.path() / "ref.png").string();
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    auto p = test::headless_program(host, dir.str(), "snapshot " + shot + "\nkey X\n", terminal);
    ui::message_box(*p, text);
    return done[text] = test::read_snapshot(shot);
}

// True when the screen shows the message box of exactly this text: its box from border to
// border, so that a longer text with the same beginning does not pass.
::testing::AssertionResult shows_box(const std::string& shot, const std::string& text) {
    const test::Snapshot s = test::read_snapshot(shot);
    if (s.pixels.empty()) return ::testing::AssertionFailure() << "no snapshot " << shot;
    const test::Snapshot& ref = reference_box(text);
    const int right = std::min(639, 9 + 6 * static_cast<int>(text.size()) + 6);
    for (int y = 450; y <= 465; ++y)
        for (int x = 9; x <= right; ++x)
            if (s.at(x, y) != ref.at(x, y))
                return ::testing::AssertionFailure()
                       << "the message box is not \"" << text << "\" (first difference at " << x
                       << "," << y << ")";
    return ::testing::AssertionSuccess();
}

// ---- A fresh machine for each case ---------------------------------------------------------

// Drive C: is the tree: the program's own files in PROG, one scenery in SCN, an output
// directory OUT, a directory ELSE outside everything the program is told about, and SENTINEL,
// which no case may touch.
class Machine {
public:
    Machine() {
        for (const char* d : {"PROG", "SCN", "OUT", "ELSE", "SENTINEL"})
            fs::create_directories(root() / d);
        write_bytes(root() / "PROG" / "EUR.MAP", "");
        fs::copy_file(fs::path(TOPOVU_SOURCE_DIR) / "data" / "TOPOVU.HLP",
                      root() / "PROG" / "TOPOVU.HLP");
        write_bytes(root() / "SCN" / "FIELD.SC1", test::sc1_header(0, 0, 2000, "FIELD", 100));
        write_bytes(root() / "SENTINEL" / "KEEP.TXT", "keep\r\n");
        write_bytes(root() / "ELSE" / "VICTIM.TXT", "victim\r\n");
        write_bytes(root() / "ELSE" / "VICTIM.MOD", std::string(526, '\0'));
    }
    fs::path root() const { return tmp.path(); }
    void fifo(const std::string& rel) const {
        ASSERT_EQ(::mkfifo((root() / rel).c_str(), 0600), 0) << rel;
    }
    void link(const std::string& rel, const std::string& target) const {
        fs::create_directories((root() / rel).parent_path());
        fs::create_symlink(target, root() / rel);
    }
    // One run of the program; "{0}", "{1}" ... in the script become snapshot files.
    int run(const std::map<std::string, std::string>& env, const std::string& command_line,
            std::string script) {
        for (int i = 0; i < 4; ++i) {
            const std::string mark = "{" + std::to_string(i) + "}";
            for (std::size_t at; (at = script.find(mark)) != std::string::npos;)
                script.replace(at, mark.size(), shot(i));
        }
        platform::HostSettings hs;
        hs.display = platform::HostSettings::Display::headless;
        hs.input_script_text = "key X\n" + script;
        hs.drive_map = "C=" + tmp.str();
        if (!printer.empty()) hs.printer = (root() / printer).string();
        p.reset();
        host = platform::make_host(hs, terminal);
        host->command_line = command_line;
        host->environment = env;
        if (!startup.empty()) host->drives.enter_host_directory((root() / startup).string());
        p = std::make_unique<state::Program>(*host);
        return test::end_status([&] { app::start(*p); });
    }
    std::string shot(int i) const { return (shots.path() / (std::to_string(i) + ".png")).string(); }
    std::string text_screen() const { return terminal.str(); }

    TempDir tmp, shots;
    std::string startup;  // the host directory the program is started in, below the root
    std::string printer;  // TOPOVU_PRN, below the root
    std::ostringstream terminal;
    std::unique_ptr<platform::Host> host;
    std::unique_ptr<state::Program> p;
};

// A case: how it is prepared, what the user does, and what must come of it.
struct Case {
    std::string what;
    std::map<std::string, std::string> env;  // TOPOVU=C:\PROG unless given
    std::string command_line = "SD=C:\\SCN";
    std::string script;                 // ends the run itself
    std::set<std::string> expected;     // the entries of the tree that change
    std::vector<std::string> messages;  // the boxes snapshot {0}, {1} ... show ("": none)
    std::string text = "";              // a text the text screen must hold
    std::function<void(Machine&)> setup = {};
    int status = 0;
    std::function<void(Machine&)> after = {};  // more checks on the finished run
    std::string startup = "";                  // started in this directory, not outside the tree
    std::string printer = "";                  // TOPOVU_PRN below the root
};

void check(const Case& c) {
    SCOPED_TRACE(c.what);
    HangGuard guard(c.what);
    Machine m;
    m.startup = c.startup;
    m.printer = c.printer;
    if (c.setup) c.setup(m);
    const auto before = tree(m.root());
    std::map<std::string, std::string> env = c.env;
    env.emplace("TOPOVU", "C:\\PROG");
    EXPECT_EQ(m.run(env, c.command_line, c.script), c.status) << m.text_screen();
    EXPECT_EQ(listed(changed(before, tree(m.root()))), listed(c.expected));
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        if (!c.messages[i].empty()) {
            EXPECT_TRUE(shows_box(m.shot(static_cast<int>(i)), c.messages[i]));
        }
    }
    if (!c.text.empty()) {
        EXPECT_NE(m.text_screen().find(c.text), std::string::npos) << m.text_screen();
    }
    if (c.after) c.after(m);
}

const std::string k_exit = "key ESC\nkey ESC\n";
const std::string k_long(300, 'A');
const std::string k_help_page_two = "TOPOVU V 0.92 COMMAND LINE OPTIONS <continued...>";

// ---- Directories from the environment ------------------------------------------------------

// A directory value and where it leads: the host directory below the tree's root and the
// directory text the program then shows.
struct DirValue {
    std::string what, value, host_dir, shown;
    std::function<void(Machine&)> setup = {};
    std::string current = "";  // the drive's current directory there, when not shown
};

// The forms every directory setting is given. A value that cannot be entered falls back to the
// working directory; a link to a directory is followed, as it names that directory.
std::vector<DirValue> directory_values() {
    return {
        {"plain", "C:\\OUT", "OUT", "C:\\OUT\\"},
        {"slashes", "C:/OUT/", "OUT", "C:\\OUT\\"},
        {"from the root", "\\OUT", "OUT", "C:\\OUT\\"},
        {"dot dot above the root", "C:\\..\\..\\OUT", "OUT", "C:\\..\\..\\OUT\\", {}, "C:\\OUT"},
        {"unmapped drive", "Q:\\OUT", "PROG", "C:\\PROG\\"},
        {"drive letter alone, unmapped", "Q:", "PROG", "C:\\PROG\\"},
        {"colon inside", "C:\\OUT:X", "PROG", "C:\\PROG\\"},
        {"ESC", "C:\\OUT\x1b", "PROG", "C:\\PROG\\"},
        {"CR", "C:\\OUT\r", "PROG", "C:\\PROG\\"},
        {"LF", "C:\\OUT\nX", "PROG", "C:\\PROG\\"},
        {"TAB", "C:\\OU\tT", "PROG", "C:\\PROG\\"},
        {"DEL", "C:\\OUT\x7f", "PROG", "C:\\PROG\\"},
        {"300 characters", "C:\\" + k_long, "PROG", "C:\\PROG\\"},
        {"300 characters below", "C:\\OUT\\" + k_long, "PROG", "C:\\PROG\\"},
        {"a file", "C:\\PROG\\EUR.MAP", "PROG", "C:\\PROG\\"},
        {"a FIFO", "C:\\PIPE", "PROG", "C:\\PROG\\", [](Machine& m) { m.fifo("PIPE"); }},
        {"a link loop", "C:\\LOOP", "PROG", "C:\\PROG\\",
         [](Machine& m) { m.link("LOOP", "LOOP"); }},
        {"a link to a directory elsewhere", "C:\\LINK", "ELSE", "C:\\LINK\\",
         [](Machine& m) { m.link("LINK", "ELSE"); }},
        {"blanks only: the drive's root", "   ", "", "C:\\"},
        {"empty: as if not set", "", "PROG", "C:\\PROG\\"},
    };
}

// An output setting and the command that writes into its directory.
struct OutputSetting {
    std::string variable, script, file, message;
};

void check_output_setting(const OutputSetting& s) {
    for (const DirValue& v : directory_values()) {
        Case c;
        c.what = s.variable + ": " + v.what;
        c.env = {{s.variable, v.value}};
        c.script = s.script + (s.message.empty() ? "" : "snapshot {0}\nkey SPACE\n") + k_exit;
        c.expected = {(v.host_dir.empty() ? "" : v.host_dir + "/") + s.file};
        if (!s.message.empty()) c.messages = {s.message + v.shown + s.file};
        c.setup = v.setup;
        check(c);
    }
}

TEST(HostileDirectories, Outdxf) {
    check_output_setting({"OUTDXF", "key O\nkey D\n", "OUT.DXF", "DXF OUTPUT WRITTEN TO "});
}

TEST(HostileDirectories, Outeps) {
    check_output_setting({"OUTEPS", "key O\nkey E\n", "OUT.EPS", "POSTSCRIPT OUTPUT WRITTEN TO "});
}

TEST(HostileDirectories, Outhpgl) {
    check_output_setting({"OUTHPGL", "key O\nkey G\n", "OUT.PLT", "HPGL OUTPUT WRITTEN TO "});
}

TEST(HostileDirectories, Outreport) {
    check_output_setting(
        {"OUTREPORT", "key O\nkey L\nkey SPACE\n", "TOPOVU.LST", "SCENERY LIST WRITTEN TO "});
}

// A label put into the scenery's file, which lies in the label directory; no box follows.
TEST(HostileDirectories, Lbl) {
    check_output_setting(
        {"LBL", "key S\nkey P\nkey N\ntype HELLO\nkey ENTER\nkey ENTER\n", "FIELD.lbl", ""});
}

// A working directory that cannot be entered leaves the root, where the map file is missing:
// the command-line pages, and nothing written.
TEST(HostileDirectories, Topovu) {
    for (const DirValue& v : directory_values()) {
        Case c;
        c.what = "TOPOVU: " + v.what;
        c.env = {{"TOPOVU", v.value}};
        c.setup = [v](Machine& m) {
            if (v.setup) v.setup(m);
            // The program's files wherever a value leads, so that only a value that cannot be
            // entered ends at the root without them.
            if (!v.host_dir.empty() && v.host_dir != "PROG")
                for (const char* f : {"EUR.MAP", "TOPOVU.HLP"})
                    fs::copy_file(m.root() / "PROG" / f, m.root() / v.host_dir / f);
        };
        if (v.host_dir == "PROG" || v.host_dir.empty()) {
            c.script = "";
            c.text = k_help_page_two;
        } else {
            c.script = "key O\nkey D\nsnapshot {0}\nkey SPACE\n" + k_exit;
            c.expected = {v.host_dir + "/OUT.DXF"};
            c.messages = {"DXF OUTPUT WRITTEN TO " + v.shown + "OUT.DXF"};
        }
        check(c);
    }
}

// The scenery directory from "SD=": the mode file and "cf.fs4" are saved there, and the box
// names it. Each place a value may lead holds a scenery, since a directory without one sends
// the start-up scan back to the start-up directory. The value runs to the next blank, so it
// never holds one, and an empty "SD=" is the drive's root, not the fallback of an empty setting.
TEST(HostileDirectories, SceneryDirectory) {
    for (const DirValue& v : directory_values()) {
        if (v.value.empty() || v.value.find(' ') != std::string::npos) continue;
        Case c;
        c.what = "SD=: " + v.what;
        c.command_line = "SD=" + v.value;
        c.setup = [v](Machine& m) {
            if (v.setup) v.setup(m);
            write_bytes(m.root() / v.host_dir / "HERE.SC1", test::sc1_header(0, 0, 2000, "HERE"));
        };
        c.script = "key M\nkey S\nsnapshot {0}\nkey SPACE\n" + k_exit;
        c.expected = {v.host_dir + "/TOPOVU.MOD", v.host_dir + "/cf.fs4"};
        std::string dir = v.current.empty() ? v.shown : v.current + "\\";
        dir.pop_back();
        c.messages = {"MODE SETTINGS SAVED TO " + dir + "\\TOPOVU.MOD"};
        check(c);
    }
}

// ---- Names from the command line -----------------------------------------------------------

// "MOD=" names a mode file in the scenery directory; anything that is not a plain file name
// there leaves the default, which the save then creates beside the sceneries.
TEST(HostileNames, ModeFileFromTheCommandLine) {
    auto with_mode_file = [](const std::string& rel) {
        return [rel](Machine& m) { write_bytes(m.root() / rel, std::string(526, '\0')); };
    };
    const std::set<std::string> default_saved = {"SCN/TOPOVU.MOD", "SCN/cf.fs4"};
    const std::string k_default = "MODE SETTINGS SAVED TO C:\\SCN\\TOPOVU.MOD";
    struct Row {
        std::string what, value;
        std::function<void(Machine&)> setup;
        std::set<std::string> expected;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"a mode file of the scenery directory",
         "X",
         with_mode_file("SCN/X.MOD"),
         {"SCN/X.MOD", "SCN/cf.fs4"},
         "MODE SETTINGS SAVED TO C:\\SCN\\X.MOD"},
        {"with its extension",
         "X.MOD",
         with_mode_file("SCN/X.MOD"),
         {"SCN/X.MOD", "SCN/cf.fs4"},
         "MODE SETTINGS SAVED TO C:\\SCN\\X.MOD"},
        {"backslash into a subdirectory", "SUB\\X", with_mode_file("SCN/SUB/X.MOD"), default_saved,
         k_default},
        {"slash into a subdirectory", "SUB/X", with_mode_file("SCN/SUB/X.MOD"), default_saved,
         k_default},
        {"dot dot out of the scenery directory", "..\\OUT\\X", with_mode_file("OUT/X.MOD"),
         default_saved, k_default},
        {"from the drive's root", "\\X", with_mode_file("X.MOD"), default_saved, k_default},
        {"a drive", "C:X", with_mode_file("SCN/X.MOD"), default_saved, k_default},
        {"an unmapped drive", "Q:X", {}, default_saved, k_default},
        {"ESC", "X\x1b", {}, default_saved, k_default},
        {"TAB", "X\tY", {}, default_saved, k_default},
        {"DEL", "X\x7f", {}, default_saved, k_default},
        {"300 characters", k_long, {}, default_saved, k_default},
        {"empty", "", {}, default_saved, k_default},
        {"a directory", "D", [](Machine& m) { fs::create_directories(m.root() / "SCN/D.MOD"); },
         default_saved, k_default},
        {"a FIFO", "F", [](Machine& m) { m.fifo("SCN/F.MOD"); }, default_saved, k_default},
        {"a link loop", "L", [](Machine& m) { m.link("SCN/L.MOD", "L.MOD"); }, default_saved,
         k_default},
        // The file behind the link is read; the save replaces the link, never writes through it.
        {"a link to a file elsewhere",
         "O",
         [](Machine& m) { m.link("SCN/O.MOD", "../ELSE/VICTIM.MOD"); },
         {"SCN/O.MOD", "SCN/cf.fs4"},
         "MODE SETTINGS SAVED TO C:\\SCN\\O.MOD"},
    };
    for (const Row& r : rows) {
        Case c;
        c.what = "MOD=: " + r.what;
        c.command_line = "SD=C:\\SCN MOD=" + r.value;
        c.setup = r.setup;
        c.script = "key M\nkey S\nsnapshot {0}\nkey SPACE\n" + k_exit;
        c.expected = r.expected;
        c.messages = {r.message};
        check(c);
    }
}

// "MAP=" names a map file in the working directory: one that is not there, or is no plain
// file, shows the command-line pages; nothing is read from or written beside another place.
TEST(HostileNames, MapNameFromTheCommandLine) {
    struct Row {
        std::string what, value;
        std::function<void(Machine&)> setup;
    };
    const std::vector<Row> rows = {
        {"dot dot", "..\\", [](Machine& m) { write_bytes(m.root() / ".map", ""); }},
        {"from the root", "\\", [](Machine& m) { write_bytes(m.root() / ".map", ""); }},
        {"into a directory", "O\\X",
         [](Machine& m) { write_bytes(m.root() / "PROG/O/X.map", ""); }},
        {"a drive", "C:X", [](Machine& m) { write_bytes(m.root() / "PROG/X.map", ""); }},
        {"missing", "GB", {}},
        {"a directory", "D", [](Machine& m) { fs::create_directories(m.root() / "PROG/D.map"); }},
        {"a FIFO", "F", [](Machine& m) { m.fifo("PROG/F.map"); }},
        {"a link loop", "L", [](Machine& m) { m.link("PROG/L.map", "L.map"); }},
    };
    for (const Row& r : rows) {
        Case c;
        c.what = "MAP=: " + r.what;
        c.command_line = "SD=C:\\SCN MAP=" + r.value;
        c.setup = r.setup;
        c.text = k_help_page_two;
        check(c);
    }
}

// "RD=" names a drive; one that cannot be entered leaves the working directory as the RAM
// drive, as the enter-directory routine does for every failure, and the scenery's copy goes
// there: never outside the tree.
TEST(HostileNames, RamDriveFromTheCommandLine) {
    struct Row {
        std::string what, value, copy;
    };
    const std::vector<Row> rows = {
        {"the drive", "C", "topovu.sc1"},      {"an unmapped drive", "Q", "PROG/topovu.sc1"},
        {"no letter", ":", "PROG/topovu.sc1"}, {"a backslash", "\\", "PROG/topovu.sc1"},
        {"ESC", "\x1b", "PROG/topovu.sc1"},
    };
    for (const Row& r : rows) {
        Case c;
        c.what = "RD=: " + r.what;
        c.command_line = "SD=C:\\SCN RD=" + r.value;
        c.script = k_exit;
        c.expected = {r.copy};
        check(c);
    }
}

// The file selection, the first word of the command line, is a search pattern: one that
// leads elsewhere lists names there, but every file is opened in the scenery directory, so a
// record comes only from a scenery there. A FIFO among the matches is no scenery and never
// holds the scan. The run ends as always and leaves every file as it was.
TEST(HostileNames, FileSelectionFromTheCommandLine) {
    auto scenery_elsewhere = [](Machine& m) {
        write_bytes(m.root() / "ELSE" / "FAR.SC1", test::sc1_header(0, 0, 2000, "FAR"));
    };
    struct Row {
        std::string what, selection;
        std::function<void(Machine&)> setup;
    };
    const std::vector<Row> rows = {
        {"dot dot", "..\\ELSE\\*", scenery_elsewhere},
        {"a drive and a directory", "C:\\ELSE\\*", scenery_elsewhere},
        {"slashes", "../ELSE/*", scenery_elsewhere},
        {"an unmapped drive", "Q:*", {}},
        {"ESC", "\x1b*", {}},
        {"300 characters", k_long, {}},
        {"a FIFO among the matches", "P*", [](Machine& m) { m.fifo("SCN/PIPE.SC1"); }},
        {"a FIFO elsewhere and in the scenery directory", "..\\ELSE\\*",
         [](Machine& m) {
             m.fifo("ELSE/PIPE.SC1");
             m.fifo("SCN/PIPE.SC1");
         }},
        {"a link loop", "L*", [](Machine& m) { m.link("SCN/LOOP.SC1", "LOOP.SC1"); }},
    };
    for (const Row& r : rows) {
        Case c;
        c.what = "file selection: " + r.what;
        // Started among the sceneries, as a user types a selection where they lie.
        c.command_line = r.selection;
        c.startup = "SCN";
        c.setup = r.setup;
        c.script = k_exit;
        // Nothing matched, so the start-up took every scenery of the scenery directory.
        c.after = [](Machine& m) {
            ASSERT_EQ(m.p->catalogue.count, 1);
            EXPECT_EQ(m.p->catalogue.records[1].name.substr(0, 5), "FIELD");
        };
        check(c);
    }
}

// The printer of the host settings, where the hardcopy goes: a FIFO that nobody reads, a
// directory or a link loop is a printer that cannot be reached, never one that holds the run.
TEST(HostileNames, PrinterOfTheHostSettings) {
    struct Row {
        std::string what;
        std::function<void(Machine&)> setup;
    };
    const std::vector<Row> rows = {
        {"a FIFO nobody reads", [](Machine& m) { m.fifo("LPT"); }},
        {"a directory", [](Machine& m) { fs::create_directories(m.root() / "LPT"); }},
        {"a link loop", [](Machine& m) { m.link("LPT", "LPT"); }},
    };
    for (const Row& r : rows) {
        Case c;
        c.what = "TOPOVU_PRN: " + r.what;
        c.printer = "LPT";
        c.setup = r.setup;
        c.script = "key O\nkey P\nsnapshot {0}\nkey SPACE\n" + k_exit;
        c.messages = {"PRINTER ERROR ... CHECK PAPER AND CONNECTION"};
        check(c);
    }
}

// ---- Names typed in the dialogs ------------------------------------------------------------

// The output file name: whatever is typed, the export lands in its output directory under a
// plain name, or the program says why not.
TEST(HostileNames, TypedOutputFileName) {
    struct Row {
        std::string what, typed;
        std::function<void(Machine&)> setup;
        std::string changed_box;  // "" when the name stays
        std::set<std::string> expected;
        std::string export_box;
    };
    auto changed_to = [](const std::string& n) {
        return "output file name changed to " + n + "[.EXT]";
    };
    const std::string k_unchanged = "OUTPUT FILE NAME UNCHANGED";
    const std::vector<Row> rows = {
        {"plain",
         "type NEW\n",
         {},
         changed_to("NEW"),
         {"OUT/NEW.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\NEW.DXF"},
        {"slash",
         "type A/B\n",
         [](Machine& m) { fs::create_directories(m.root() / "OUT/A"); },
         changed_to("B"),
         {"OUT/B.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\B.DXF"},
        {"two backslashes",
         "type A\\B\\C\n",
         [](Machine& m) { fs::create_directories(m.root() / "OUT/B"); },
         changed_to("C"),
         {"OUT/C.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\C.DXF"},
        {"backslash and colon",
         "type A\\Q:B\\C\n",
         [](Machine& m) { fs::create_directories(m.root() / "OUT/B"); },
         changed_to("C"),
         {"OUT/C.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\C.DXF"},
        {"from the root",
         "type \\X\n",
         {},
         changed_to("X"),
         {"OUT/X.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\X.DXF"},
        {"dot dot",
         "type ..\\X\n",
         {},
         k_unchanged,
         {"OUT/OUT.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\OUT.DXF"},
        {"unmapped drive",
         "type Q:X\n",
         {},
         changed_to("X"),
         {"OUT/X.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\X.DXF"},
        {"300 characters",
         "type " + k_long + "\n",
         {},
         changed_to("AAAAAAAA"),
         {"OUT/AAAAAAAA.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\AAAAAAAA.DXF"},
        {"empty", "", {}, k_unchanged, {"OUT/OUT.DXF"}, "DXF OUTPUT WRITTEN TO C:\\OUT\\OUT.DXF"},
        {"a directory",
         "type D\n",
         [](Machine& m) { fs::create_directories(m.root() / "OUT/D.DXF"); },
         changed_to("D"),
         {},
         "PROBLEM WITH FILE HANDLING FOR C:\\OUT\\D.DXF"},
        // A FIFO is somebody's pipe: never opened, never replaced.
        {"a FIFO",
         "type F\n",
         [](Machine& m) { m.fifo("OUT/F.DXF"); },
         changed_to("F"),
         {},
         "PROBLEM WITH FILE HANDLING FOR C:\\OUT\\F.DXF"},
        {"a star, which the dialog refuses",
         "type A*B\n",
         {},
         changed_to("AB"),
         {"OUT/AB.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\AB.DXF"},
        {"a link loop",
         "type L\n",
         [](Machine& m) { m.link("OUT/L.DXF", "L.DXF"); },
         changed_to("L"),
         {"OUT/L.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\L.DXF"},
        // The link is replaced by the export; the file it pointed to stays as it was.
        {"a link to a file elsewhere",
         "type O\n",
         [](Machine& m) { m.link("OUT/O.DXF", "../ELSE/VICTIM.TXT"); },
         changed_to("O"),
         {"OUT/O.DXF"},
         "DXF OUTPUT WRITTEN TO C:\\OUT\\O.DXF"},
    };
    for (const Row& r : rows) {
        Case c;
        c.what = "output file name: " + r.what;
        c.env = {{"OUTDXF", "C:\\OUT"}};
        c.setup = r.setup;
        c.script = "key O\nkey F\n" + r.typed + "key ENTER\nsnapshot {0}\nkey SPACE\n" +
                   "key O\nkey D\nsnapshot {1}\nkey SPACE\n" + k_exit;
        c.expected = r.expected;
        c.messages = {r.changed_box, r.export_box};
        check(c);
    }
}

// The mode file name: [N]AME, then [S]AVE in the scenery directory.
TEST(HostileNames, TypedModeFileName) {
    struct Row {
        std::string what, typed;
        std::function<void(Machine&)> setup;
        std::string name_box;  // "" when the name stays: no box then
        std::set<std::string> expected;
        std::string save_box;
    };
    auto changed_to = [](const std::string& n) { return "mode file name changed to " + n; };
    auto saved = [](const std::string& n) { return "MODE SETTINGS SAVED TO C:\\SCN\\" + n; };
    const std::vector<Row> rows = {
        {"plain",
         "type TIRANA\n",
         {},
         changed_to("TIRANA.mod"),
         {"SCN/TIRANA.mod", "SCN/cf.fs4"},
         saved("TIRANA.mod")},
        {"slash",
         "type A/B\n",
         [](Machine& m) { fs::create_directories(m.root() / "SCN/A"); },
         changed_to("B.mod"),
         {"SCN/B.mod", "SCN/cf.fs4"},
         saved("B.mod")},
        {"backslashes",
         "type A\\B\\C\n",
         [](Machine& m) { fs::create_directories(m.root() / "SCN/B"); },
         changed_to("C.mod"),
         {"SCN/C.mod", "SCN/cf.fs4"},
         saved("C.mod")},
        {"unmapped drive",
         "type Q:X\n",
         {},
         changed_to("X.mod"),
         {"SCN/X.mod", "SCN/cf.fs4"},
         saved("X.mod")},
        {"dot dot", "type ..\\X\n", {}, "", {"SCN/TOPOVU.MOD", "SCN/cf.fs4"}, saved("TOPOVU.MOD")},
        {"empty", "", {}, "", {"SCN/TOPOVU.MOD", "SCN/cf.fs4"}, saved("TOPOVU.MOD")},
        {"300 characters",
         "type " + k_long + "\n",
         {},
         changed_to("AAAAAAAA.mod"),
         {"SCN/AAAAAAAA.mod", "SCN/cf.fs4"},
         saved("AAAAAAAA.mod")},
        {"a directory",
         "type D\n",
         [](Machine& m) { fs::create_directories(m.root() / "SCN/D.mod"); },
         changed_to("D.mod"),
         {},
         "PROBLEM WITH FILE HANDLING FOR D.mod"},
        {"a FIFO",
         "type F\n",
         [](Machine& m) { m.fifo("SCN/F.mod"); },
         changed_to("F.mod"),
         {},
         "PROBLEM WITH FILE HANDLING FOR F.mod"},
        {"a link loop",
         "type L\n",
         [](Machine& m) { m.link("SCN/L.mod", "L.mod"); },
         changed_to("L.mod"),
         {},
         "PROBLEM WITH FILE HANDLING FOR L.mod"},
        {"a link to a file elsewhere",
         "type O\n",
         [](Machine& m) { m.link("SCN/O.mod", "../ELSE/VICTIM.MOD"); },
         changed_to("O.mod"),
         {"SCN/O.mod", "SCN/cf.fs4"},
         saved("O.mod")},
    };
    for (const Row& r : rows) {
        Case c;
        c.what = "mode file name: " + r.what;
        c.setup = r.setup;
        // The [M]ODE menu opens again after [N]AME; [S]AVE closes it.
        c.script = "key M\nkey N\n" + r.typed + "key ENTER\n" +
                   (r.name_box.empty() ? "" : "snapshot {0}\nkey SPACE\n") +
                   "key S\nsnapshot {1}\nkey SPACE\n" + k_exit;
        c.expected = r.expected;
        c.messages = {r.name_box, r.save_box};
        check(c);
    }
}

// ---- Files the program names itself ----------------------------------------------------------

// Where a writer puts its file, something else may stand under that name: a directory, a FIFO,
// a link loop or a link to a file elsewhere. The writer says so in its own words, or replaces
// the link with its file; it never waits on the FIFO, never writes through the link.
struct Writer {
    std::string what, command_line, script;
    std::string target;                       // below the tree's root
    std::string ok_script, ok_box;            // after the command when it has written its file
    std::set<std::string> ok_changed;         // besides the target
    std::string problem_script, problem_box;  // when it could not
    std::set<std::string> problem_changed;
    bool reads_old = false;  // the old file is read first: a link loop is a problem for it
    int problem_status = 0;
    std::string problem_text = "";  // on the text screen when the problem ends the run
};

std::vector<Writer> writers() {
    const std::string box = "snapshot {0}\nkey SPACE\n";
    const std::string fatal = "Oh really ... what do we have here???";
    auto problem = [](const std::string& f) { return "PROBLEM WITH FILE HANDLING FOR " + f; };
    return {
        {"DXF",
         "SD=C:\\SCN",
         "key O\nkey D\n",
         "PROG/OUT.DXF",
         box,
         "DXF OUTPUT WRITTEN TO C:\\PROG\\OUT.DXF",
         {},
         box,
         problem("C:\\PROG\\OUT.DXF"),
         {}},
        {"scenery list",
         "SD=C:\\SCN",
         "key O\nkey L\nkey SPACE\n",
         "PROG/TOPOVU.LST",
         box,
         "SCENERY LIST WRITTEN TO C:\\PROG\\TOPOVU.LST",
         {},
         box,
         problem("C:\\PROG\\TOPOVU.LST"),
         {}},
        {"report",
         "SD=C:\\SCN",
         "key O\nkey R\n",
         "PROG/FIELD.rep",
         box,
         "REPORT WRITTEN TO C:\\PROG\\FIELD.rep",
         {},
         box,
         problem("C:\\PROG\\FIELD.rep"),
         {}},
        {"scenery label",
         "SD=C:\\SCN",
         "key S\nkey P\nkey N\n",
         "PROG/FIELD.lbl",
         "type HELLO\nkey ENTER\nkey ENTER\n",
         "",
         {},
         box,
         problem("C:\\PROG\\FIELD.lbl"),
         {}},
        {"map label",
         "SD=C:\\SCN",
         "key S\nkey P\nkey Y\n",
         "PROG/EUR.lbl",
         "type HELLO\nkey ENTER\nkey ENTER\n",
         "",
         {},
         box,
         problem("C:\\PROG\\EUR.lbl"),
         {}},
        {"mode file",
         "SD=C:\\SCN",
         "key M\nkey S\n",
         "SCN/TOPOVU.MOD",
         box,
         "MODE SETTINGS SAVED TO C:\\SCN\\TOPOVU.MOD",
         {"SCN/cf.fs4"},
         box,
         problem("TOPOVU.MOD"),
         {},
         true},
        {"simulator start-up file",
         "SD=C:\\SCN",
         "key M\nkey S\n",
         "SCN/cf.fs4",
         box,
         "MODE SETTINGS SAVED TO C:\\SCN\\TOPOVU.MOD",
         {"SCN/TOPOVU.MOD"},
         box,
         problem("cf.fs4"),
         {"SCN/TOPOVU.MOD"},
         true},
        // The ASCII export and the settings file leave their failures to the error handler.
        {"ASCII",
         "SD=C:\\SCN",
         "key O\nkey A\n",
         "SCN/OUT.ASC",
         box,
         "ASCII OUTPUT WRITTEN TO C:\\SCN\\OUT.ASC",
         {},
         "",
         "",
         {},
         false,
         1,
         fatal},
        {"settings file",
         "SD=C:\\SCN",
         "key U\n",
         "SCN/topovu.ini",
         "",
         "",
         {},
         "",
         "",
         {},
         false,
         1,
         fatal},
        // The RAM drive's copy of the scenery in view, made at the first frame.
        {"RAM drive copy",
         "SD=C:\\SCN RD=C",
         "",
         "topovu.sc1",
         k_exit,
         "",
         {},
         "",
         "",
         {},
         false,
         1,
         fatal},
    };
}

TEST(HostileTargets, EveryWriterBesideADirectoryAFifoAndLinks) {
    enum class Form { directory, fifo, loop, outside };
    const std::pair<Form, const char*> forms[] = {{Form::directory, "a directory"},
                                                  {Form::fifo, "a FIFO"},
                                                  {Form::loop, "a link loop"},
                                                  {Form::outside, "a link to a file elsewhere"}};
    for (const Writer& w : writers()) {
        for (const auto& [form, form_name] : forms) {
            Case c;
            c.what = w.what + " in place of " + form_name;
            c.command_line = w.command_line;
            c.setup = [&w, form = form](Machine& m) {
                std::string to_else;
                for (char ch : w.target)
                    if (ch == '/') to_else += "../";
                switch (form) {
                    case Form::directory: fs::create_directories(m.root() / w.target); break;
                    case Form::fifo: m.fifo(w.target); break;
                    case Form::loop:
                        m.link(w.target, fs::path(w.target).filename().string());
                        break;
                    case Form::outside: m.link(w.target, to_else + "ELSE/VICTIM.TXT"); break;
                }
            };
            const bool ok = form == Form::outside || (form == Form::loop && !w.reads_old);
            if (ok) {
                c.script = w.script + w.ok_script + k_exit;
                c.expected = w.ok_changed;
                c.expected.insert(w.target);
                c.messages = {w.ok_box};
            } else {
                c.script = w.script + w.problem_script + k_exit;
                c.expected = w.problem_changed;
                c.messages = {w.problem_box};
                c.status = w.problem_status;
                c.text = w.problem_text;
            }
            check(c);
        }
    }
}

// The files the program reads at start-up, with something else under their names: the map and
// the help file count as missing (the help pages, or the page of missing files), a settings
// file that is no file is not read. Nothing waits, nothing is written.
TEST(HostileTargets, FilesReadAtStartUp) {
    struct Row {
        std::string file, text;  // the text screen's page, or "" where the run goes on
    };
    const std::vector<Row> rows = {
        {"PROG/EUR.MAP", k_help_page_two},
        {"PROG/TOPOVU.HLP", "SOME FILES ARE MISSING"},
        {"SCN/topovu.ini", ""},
        {"SCN/TOPOVU.MOD", ""},
    };
    enum class Form { directory, fifo, loop };
    const std::pair<Form, const char*> forms[] = {
        {Form::directory, "a directory"}, {Form::fifo, "a FIFO"}, {Form::loop, "a link loop"}};
    for (const Row& r : rows) {
        for (const auto& [form, form_name] : forms) {
            Case c;
            c.what = r.file + " is " + form_name;
            c.setup = [&r, form = form](Machine& m) {
                fs::remove(m.root() / r.file);
                switch (form) {
                    case Form::directory: fs::create_directories(m.root() / r.file); break;
                    case Form::fifo: m.fifo(r.file); break;
                    case Form::loop: m.link(r.file, fs::path(r.file).filename().string()); break;
                }
            };
            // Where the start-up goes on, the map is shown and the run ends as always.
            c.script = r.text.empty() ? k_exit : "";
            c.text = r.text;
            check(c);
        }
    }
}

// ---- Control keys in the dialogs -------------------------------------------------------------

// Keys the input script cannot type: control characters, NUL and an extended key, as a
// keyboard may send them. The dialogs take none of them into a name.
TEST(HostileNames, ControlKeysNeverReachATypedName) {
    const std::vector<std::string> controls = {
        "\t", "\n", std::string(1, '\0'), std::string("\0H", 2), "\x7f", "\x1a", "\x07", "\x08"};
    struct Row {
        std::string what;
        std::vector<std::string> keys;
        std::string output_name, mode_name;
    };
    std::vector<Row> rows;
    for (const std::string& k : controls) {
        std::string shown;
        for (unsigned char ch : k) shown += "\\x" + std::to_string(ch);
        // Backspace takes the A back: the answer is the B alone.
        const bool backspace = k == "\x08";
        rows.push_back({"key " + shown,
                        {"A", k, "B", "\r"},
                        backspace ? "B" : "AB",
                        backspace ? "B.mod" : "AB.mod"});
    }
    rows.push_back({"ESC ends the answer with nothing", {"A", "\x1b"}, "OUT", "TOPOVU.MOD"});
    rows.push_back({"CR ends the answer", {"A", "\r", "B"}, "A", "A.mod"});

    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        HangGuard guard(r.what);
        TempDir dir;
        for (int which = 0; which < 2; ++which) {
            test::FakeHost host("C=" + dir.str(), dir.str());
            state::Program p(host);
            output::build_glyph_table(p);
            state::build_menu_tables(p);
            host.set_mode(12);
            p.settings.working_dir = p.settings.scenery_dir = "C:\\";
            p.settings.mode_file_name = "TOPOVU.MOD";
            for (const std::string& k : r.keys) host.keys.push_back(k);
            // Whatever box follows is answered.
            host.on_idle = [&host] {
                if (host.keys.empty()) host.keys.push_back(" ");
            };
            if (which == 0) {
                app::output_file_name_input(p);
                EXPECT_EQ(p.settings.output_name, r.output_name);
            } else {
                mode::name_input(p);
                EXPECT_EQ(p.settings.mode_file_name, r.mode_name);
            }
        }
    }
}

}  // namespace
