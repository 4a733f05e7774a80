// Drives and files on host directories: two temporary directories mapped as C: and D:.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/drives.h"
#include "platform/host.h"

namespace fs = std::filesystem;
using platform::Drives;
using platform::File;
using platform::RuntimeError;
namespace err = platform::err;

namespace {

class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "drives_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        base_ = tmpl;
        c_ = base_ / "c";
        d_ = base_ / "d";
        fs::create_directories(c_);
        fs::create_directories(d_);
        drives_ = Drives("C=" + c_.string() + ";d=" + d_.string());
    }
    void TearDown() override { fs::remove_all(base_); }

    static void put(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names in a host directory, to see that nothing was duplicated.
    static std::vector<std::string> entries(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path base_, c_, d_;
    Drives drives_;
};

template <class F>
int error_code_of(F&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.code;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Names and wildcards

TEST(Wildcard, MatchesLikeTheDirectorySearch) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.SC1", "ORLY.SC1", true},
        {"*.sc1", "orly.Sc1", true},
        {"*.SC1", "ORLY.SC2", false},
        {"*.SC1", "ORLY", false},
        {"AB*.sc1", "ABC.SC1", true},
        {"AB*.sc1", "AB.SC1", true},
        {"AB*.sc1", "XAB.SC1", false},
        {"AB*", "ABCD", true},  // no dot: only names without extension
        {"AB*", "ABCD.SC1", false},
        {"??ALY.sc1", "ITALY.SC1", true},
        {"??ALY.sc1", "ITALYX.SC1", false},  // the pattern's base ends where the name's goes on
        {"??ALY.sc1", "ALY.SC1", false},
        {"??ALY.sc1", "XXALY.SC2", false},
        {"AB?.SC1", "AB.SC1", true},  // '?' also stands for a missing character
        {"AB?.SC1", "ABCD.SC1", false},
        {"A*B.SC1", "AXYZ.SC1", true},  // what follows '*' in the base is ignored
        {"TOPOVU.INI", "topovu.ini", true},
        {"TOPOVU.INI", "TOPOVU.IN", false},
        {"*.*", "ANY.EXT", true},
        {"*.*", "NOEXT", true},
        {"*", "NOEXT", true},
        {"*", "HAS.EXT", false},
        {"*.S*", "X.SIM", true},
        {"*.S*", "X.MOD", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::wildcard_matches(c.pattern, c.name), c.match)
            << c.pattern << " against " << c.name;
}

TEST(ShortName, OnlyEightDotThreeNames) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"ORLY.SC1", true}, {"12345678.123", true},   {"NOEXT", true},
        {"a.b", true},      {"123456789.SC1", false}, {"ORLY.SC12", false},
        {"A.B.C", false},   {".hidden", false},       {"TRAIL.", false},
        {"", false},        {"SP ACE.SC1", false},    {"Q?.SC1", false},
        {"A+B.SC1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::is_short_name(c.name), c.ok) << c.name;
}

// ---------------------------------------------------------------------------------------------
// Drive map and current directories

TEST(DriveMap, DefaultsAndErrors) {
    Drives plain;
    // C: is there under either case of its letter, D: is not.
    for (char letter : {'C', 'c'}) EXPECT_NO_THROW(Drives(plain).set_current_drive(letter));
    EXPECT_EQ(error_code_of([&] { Drives(plain).set_current_drive('D'); }),
              err::device_unavailable);
    EXPECT_EQ(plain.current_drive(), 'C');
    EXPECT_EQ(plain.current_dir('C'), "\\");
    EXPECT_EQ(plain.host_path("C:\\ETC"), "/etc");  // the host's real name, found without case

    EXPECT_EQ(error_code_of([&] { plain.set_current_drive('Q'); }), err::device_unavailable);
    EXPECT_EQ(plain.current_drive(), 'C');
    EXPECT_EQ(error_code_of([&] { plain.change_dir("Q:\\X"); }), err::device_unavailable);
    EXPECT_EQ(error_code_of([&] { (void)plain.host_path("Q:FILE"); }), err::device_unavailable);
    EXPECT_FALSE(plain.file_exists("Q:\\FILE"));

    for (const char* bad : {"C", "1=/tmp", "CD=/tmp", "C="})
        EXPECT_THROW(Drives{bad}, platform::HostSettingError) << bad;
}

TEST_F(DrivesTest, ChangeDirAbsoluteRelativeRootAndUp) {
    fs::create_directories(c_ / "Fs" / "Scenery");
    fs::create_directories(c_ / "other");
    fs::create_directories(d_ / "Data");
    struct Step {
        const char* path;
        char drive;            // drive whose directory is checked
        const char* expected;  // its current directory afterwards
    };
    const Step steps[] = {
        {"C:\\FS\\SCENERY", 'C', "\\FS\\SCENERY"},
        {"..", 'C', "\\FS"},
        {"scenery", 'C', "\\FS\\SCENERY"},
        {"\\OTHER", 'C', "\\OTHER"},
        {"..\\fs/Scenery", 'C', "\\FS\\SCENERY"},
        {"\\", 'C', "\\"},
        {"..", 'C', "\\"},            // the root has no parent: stays
        {"C:/fs/", 'C', "\\FS"},      // '/' taken as '\', trailing separator ignored
        {"D:\\DATA", 'D', "\\DATA"},  // another drive: its directory changes, not the drive
        {".\\.", 'C', "\\FS"},
    };
    for (const Step& s : steps) {
        drives_.change_dir(s.path);
        EXPECT_EQ(drives_.current_dir(s.drive), s.expected) << s.path;
        EXPECT_EQ(drives_.current_drive(), 'C') << s.path;
    }
    // A relative path on D: starts from D:'s own directory.
    put(d_ / "Data" / "x.txt", "x");
    EXPECT_EQ(drives_.host_path("D:X.TXT"), (d_ / "Data" / "x.txt").string());
    drives_.set_current_drive('d');
    EXPECT_EQ(drives_.current_drive(), 'D');
    EXPECT_TRUE(drives_.file_exists("x.txt"));
    EXPECT_TRUE(drives_.file_exists("\\data\\X.TXT"));
}

TEST_F(DrivesTest, ChangeDirToMissingDirectoryChangesNothing) {
    fs::create_directories(c_ / "FS");
    put(c_ / "FS" / "FILE.TXT", "");
    drives_.change_dir("\\FS");
    for (const char* bad :
         {"\\NOPE", "NOPE", "C:\\FS\\NOPE\\DEEPER", "FILE.TXT", "\\FS\\FILE.TXT"}) {
        EXPECT_EQ(error_code_of([&] { drives_.change_dir(bad); }), err::path_not_found) << bad;
        EXPECT_EQ(drives_.current_dir('C'), "\\FS") << bad;
    }
}

TEST_F(DrivesTest, EnterHostDirectoryTakesTheLongestDrive) {
    fs::create_directories(c_ / "Fs" / "Scenery");
    fs::create_directories(d_ / "Sub");
    Drives drives("C=" + c_.string() + ";D=" + d_.string() + ";E=" + (d_ / "Sub").string());

    drives.enter_host_directory((c_ / "Fs" / "Scenery").string());
    EXPECT_EQ(drives.current_drive(), 'C');
    EXPECT_EQ(drives.current_dir('C'), "\\FS\\SCENERY");

    drives.enter_host_directory((d_ / "Sub").string());
    EXPECT_EQ(drives.current_drive(), 'E');
    EXPECT_EQ(drives.current_dir('E'), "\\");

    drives.enter_host_directory(d_.string() + "/");
    EXPECT_EQ(drives.current_drive(), 'D');
    EXPECT_EQ(drives.current_dir('D'), "\\");

    // "/tmp/.../c-other" begins with the text of C:'s root but is not inside it.
    fs::create_directories(base_ / "c-other");
    drives.change_dir("C:\\FS");
    drives.enter_host_directory((base_ / "c-other").string());
    EXPECT_EQ(drives.current_drive(), 'C');
    EXPECT_EQ(drives.current_dir('C'), "\\");

    // With C: at the host's root every directory lies on C:.
    Drives host_root;
    host_root.enter_host_directory((c_ / "Fs").string());
    EXPECT_EQ(host_root.current_drive(), 'C');
    fs::path real = fs::canonical(c_ / "Fs");
    std::string expected;
    for (const auto& part : real.relative_path()) {
        std::string p = part.string();
        for (char& ch : p) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        expected += "\\" + p;
    }
    EXPECT_EQ(host_root.current_dir('C'), expected);
}

// ---------------------------------------------------------------------------------------------
// Paths without regard to case

TEST_F(DrivesTest, CaseInsensitiveResolutionReusesTheHostName) {
    put(c_ / "Fs" / "Scenery" / "Foo.Sc1", "old");
    EXPECT_EQ(drives_.host_path("C:\\FS\\SCENERY\\FOO.SC1"),
              (c_ / "Fs" / "Scenery" / "Foo.Sc1").string());
    EXPECT_TRUE(drives_.file_exists("\\fs\\scenery\\foo.sc1"));
    drives_.change_dir("\\FS\\SCENERY");
    EXPECT_EQ(drives_.find("*.SC1"), std::vector<std::string>{"FOO.SC1"});

    // Writing "foo.sc1" replaces the existing file instead of adding a second one.
    File f(drives_, "foo.sc1", File::Mode::output);
    f.write("new");
    f.close();
    EXPECT_EQ(entries(c_ / "Fs" / "Scenery"), std::vector<std::string>{"Foo.Sc1"});
    EXPECT_EQ(get(c_ / "Fs" / "Scenery" / "Foo.Sc1"), "new");

    // A new name is created as given.
    File g(drives_, "topovu.tmp", File::Mode::output);
    g.close();
    EXPECT_TRUE(fs::exists(c_ / "Fs" / "Scenery" / "topovu.tmp"));
    EXPECT_EQ(drives_.host_path("TOPOVU.TMP"), (c_ / "Fs" / "Scenery" / "topovu.tmp").string());
}

TEST_F(DrivesTest, ExactNameWinsOverOtherCases) {
    put(c_ / "abc.txt", "lower");
    put(c_ / "ABC.TXT", "upper");
    EXPECT_EQ(drives_.host_path("abc.txt"), (c_ / "abc.txt").string());
    EXPECT_EQ(drives_.host_path("ABC.TXT"), (c_ / "ABC.TXT").string());
    // Neither spelled as given: the first in byte order, every time.
    EXPECT_EQ(drives_.host_path("Abc.txt"), (c_ / "ABC.TXT").string());
    EXPECT_EQ(drives_.find("ABC.*"), std::vector<std::string>{"ABC.TXT"});  // one name, not two
}

// Siblings that differ only in case: the current directory is the one entered, whatever
// its upper-case name would find again.
TEST_F(DrivesTest, CurrentDirectoryStaysTheHostDirectoryEntered) {
    put(c_ / "Data" / "x.txt", "mixed");
    put(c_ / "DATA" / "x.txt", "upper");
    put(c_ / "Data" / "Sub" / "y.txt", "mixed sub");
    struct Step {
        const char* change;     // change_dir argument; nullptr: enter the host directory
        const char* host_dir;   // host directory entered (under C:'s root)
        const char* current;    // current_dir afterwards
        const char* x_content;  // what "X.TXT" reads from there, "" when not there
    };
    const Step steps[] = {
        {nullptr, "Data", "\\DATA", "mixed"},
        {"SUB", nullptr, "\\DATA\\SUB", ""},
        {"..", nullptr, "\\DATA", "mixed"},  // up again to the very directory entered
        // The program's texts are upper case: they name the directory entered before.
        {"\\DATA", nullptr, "\\DATA", "mixed"},
        {"\\data", nullptr, "\\DATA", "mixed"},
        {nullptr, "DATA", "\\DATA", "upper"},
        {"..\\Data", nullptr, "\\DATA", "mixed"},
        {"sub\\..", nullptr, "\\DATA", "mixed"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.change ? s.change : s.host_dir);
        if (s.change)
            drives_.change_dir(s.change);
        else
            drives_.enter_host_directory((c_ / s.host_dir).string());
        EXPECT_EQ(drives_.current_dir('C'), s.current);
        EXPECT_EQ(drives_.file_exists("X.TXT"), *s.x_content != '\0');
        if (*s.x_content) {
            File f(drives_, "X.TXT", File::Mode::input);
            EXPECT_EQ(f.read_line(), s.x_content);
        }
    }
    // Never entered, a name spelled as on the host is that name; neither spelling, the first
    // in byte order.
    for (const char* change : {"\\DATA", "\\data"}) {
        SCOPED_TRACE(change);
        Drives fresh("C=" + c_.string());
        fresh.change_dir(change);
        EXPECT_EQ(fresh.host_path("X.TXT"), (c_ / "DATA" / "x.txt").string());
    }
    drives_.enter_host_directory((c_ / "Data" / "Sub").string());
    EXPECT_EQ(drives_.current_dir('C'), "\\DATA\\SUB");
    EXPECT_EQ(drives_.host_path("Y.TXT"), (c_ / "Data" / "Sub" / "y.txt").string());
    EXPECT_EQ(drives_.host_path("..\\X.TXT"), (c_ / "Data" / "x.txt").string());
}

// A directory listing may be kept between look-ups once the directory has stood unchanged for
// a while; every later change to its names must still be seen, with the same choice as a
// fresh search of the host.
TEST_F(DrivesTest, KeptListingFollowsEveryChangeOfNames) {
    put(c_ / "Fs" / "abc.sc1", "lower");
    put(c_ / "Fs" / "Abc.sc1", "capital");
    put(c_ / "Fs" / "other.sc1", "");
    fs::create_directories(c_ / "Fs" / "Data");
    put(c_ / "Fs" / "DATA", "a file before the directory in byte order");
    // The drives trust a listing only of a directory left alone for a couple of seconds: their
    // clock is put that far on instead of waiting. Each change below is then a moment old.
    const std::int64_t made = std::time(nullptr);
    std::int64_t now = made + 3;
    drives_.set_host_seconds([&now] { return now; });

    const fs::path fs_dir = c_ / "Fs";
    struct Step {
        const char* what;
        void (*change)(const fs::path&);
        const char* chosen;  // the host name "\FS\ABC.SC1" resolves to
    };
    const Step steps[] = {
        {"mixed case before lower case", [](const fs::path&) {}, "Abc.sc1"},
        {"again from the kept listing", [](const fs::path&) {}, "Abc.sc1"},
        {"a spelling earlier in byte order appears",
         [](const fs::path& d) { put(d / "ABc.sc1", "new"); }, "ABc.sc1"},
        {"it goes again", [](const fs::path& d) { fs::remove(d / "ABc.sc1"); }, "Abc.sc1"},
        {"renamed away", [](const fs::path& d) { fs::rename(d / "Abc.sc1", d / "zzz.sc1"); },
         "abc.sc1"},
        {"the upper-case spelling appears", [](const fs::path& d) { put(d / "ABC.SC1", ""); },
         "ABC.SC1"},
        {"every spelling gone",
         [](const fs::path& d) {
             fs::remove(d / "ABC.SC1");
             fs::remove(d / "abc.sc1");
         },
         "ABC.SC1"},  // a missing name stays as given
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(fs_dir);
        if (&s == &steps[2]) now = made;  // the changes come now, a moment after the set-up
        EXPECT_EQ(drives_.host_path("\\FS\\ABC.SC1"), (fs_dir / s.chosen).string());
    }
    // Once the changes have settled, the listing read and kept then makes the same choice.
    put(fs_dir / "Abc.SC1", "back");
    now = std::time(nullptr) + 3;
    for (int again = 0; again < 2; ++again)
        EXPECT_EQ(drives_.host_path("\\FS\\ABC.SC1"), (fs_dir / "Abc.SC1").string());
    // Only a directory is a directory: the file "DATA" is passed over for "Data".
    drives_.change_dir("\\FS\\data");
    EXPECT_EQ(drives_.host_path("NEW.TXT"), (fs_dir / "Data" / "NEW.TXT").string());
    EXPECT_EQ(drives_.host_path("\\FS\\data"), (fs_dir / "DATA").string());
}

TEST_F(DrivesTest, MissingDirectoriesAndBadNames) {
    put(c_ / "FILE.TXT", "x");
    struct Case {
        const char* path;
        int code;
    };
    const Case cases[] = {
        {"\\NODIR\\FILE.TXT", err::path_not_found},
        {"\\FILE.TXT\\X", err::path_not_found},  // a file is no directory
        {"\\A\\B\\C", err::path_not_found},
        {"\\F*.TXT", err::bad_file_name},
        {"Q:\\FILE.TXT", err::device_unavailable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_code_of([&] { (void)drives_.host_path(c.path); }), c.code) << c.path;
        EXPECT_FALSE(drives_.file_exists(c.path)) << c.path;
        EXPECT_EQ(error_code_of([&] { File(drives_, c.path, File::Mode::output); }), c.code)
            << c.path;
    }
    EXPECT_EQ(drives_.host_path("\\NOFILE.TXT"), (c_ / "NOFILE.TXT").string());
    EXPECT_FALSE(drives_.file_exists("NOFILE.TXT"));
    EXPECT_FALSE(fs::exists(c_ / "NOFILE.TXT"));  // the test never creates it
    fs::create_directories(c_ / "ADIR");
    EXPECT_FALSE(drives_.file_exists("ADIR"));
    EXPECT_EQ(error_code_of([&] { File(drives_, "ADIR", File::Mode::input); }), err::path_access);
}

// ---------------------------------------------------------------------------------------------
// Directory search

TEST_F(DrivesTest, FindListsShortNamesInNameOrder) {
    // Created out of order, in mixed case, with names the system cannot hold.
    for (const char* name : {"zulu.sc1", "Alpha.SC1", "ITALY.sc1", "ABCD.SC1", "AB.SC1",
                             "LONGNAME9.SC1", "TWO.DOTS.SC1", ".hidden.sc1", "ORLY.SC12", "NOEXT",
                             "XALY.SC1", "notes.txt", "FOO1.SC1", "FOO.SC1"})
        put(c_ / "Fs" / name, "x");
    fs::create_directories(c_ / "Fs" / "DIR.SC1");  // only regular files count
    fs::create_symlink(c_ / "Fs" / "AB.SC1", c_ / "Fs" / "LINK.SC1");
    fs::create_symlink(c_ / "Fs" / "DIR.SC1", c_ / "Fs" / "DLINK.SC1");

    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"\\FS\\*.SC1",
         {"AB.SC1", "ABCD.SC1", "ALPHA.SC1", "FOO.SC1", "FOO1.SC1", "ITALY.SC1", "LINK.SC1",
          "XALY.SC1", "ZULU.SC1"}},
        {"C:\\fs\\ab*.sc1", {"AB.SC1", "ABCD.SC1"}},
        {"\\FS\\??ALY.sc1", {"ITALY.SC1"}},
        {"\\FS\\?ALY.SC1", {"XALY.SC1"}},
        {"\\FS\\*", {"NOEXT"}},
        {"\\FS\\NOTES.TXT", {"NOTES.TXT"}},
        {"\\FS\\*.MOD", {}},
        {"\\NOWHERE\\*.SC1", {}},  // a missing directory is an empty search, not an error
    };
    for (const Case& c : cases) EXPECT_EQ(drives_.find(c.pattern), c.names) << c.pattern;

    drives_.change_dir("\\FS");
    EXPECT_EQ(drives_.find("F*.SC1"), (std::vector<std::string>{"FOO.SC1", "FOO1.SC1"}));
    EXPECT_EQ(error_code_of([&] { (void)drives_.find("Q:*.SC1"); }), err::device_unavailable);
}

// ---------------------------------------------------------------------------------------------
// Length, delete, rename

TEST_F(DrivesTest, LengthRemoveRename) {
    put(c_ / "Data.Bin", std::string(1234, 'x'));
    put(c_ / "OTHER.BIN", "o");
    EXPECT_EQ(drives_.length("DATA.BIN"), 1234);
    EXPECT_EQ(error_code_of([&] { (void)drives_.length("NONE.BIN"); }), err::file_not_found);

    EXPECT_EQ(error_code_of([&] { drives_.rename("NONE.BIN", "X.BIN"); }), err::file_not_found);
    EXPECT_EQ(error_code_of([&] { drives_.rename("DATA.BIN", "other.bin"); }), err::file_exists);
    EXPECT_EQ(get(c_ / "OTHER.BIN"), "o");  // untouched

    drives_.rename("data.bin", "MOVED.BIN");
    EXPECT_EQ(entries(c_), (std::vector<std::string>{"MOVED.BIN", "OTHER.BIN"}));
    EXPECT_EQ(drives_.length("moved.bin"), 1234);

    drives_.remove("moved.BIN");
    EXPECT_EQ(entries(c_), std::vector<std::string>{"OTHER.BIN"});
    EXPECT_EQ(error_code_of([&] { drives_.remove("MOVED.BIN"); }), err::file_not_found);
    EXPECT_EQ(error_code_of([&] { drives_.remove("\\NODIR\\X"); }), err::path_not_found);
}

TEST_F(DrivesTest, RawReadNeverCreatesOrWrites) {
    EXPECT_EQ(error_code_of([&] { File f(drives_, "MISSING.SC1", File::Mode::raw_read); }),
              err::file_not_found);
    EXPECT_FALSE(fs::exists(c_ / "MISSING.SC1"));
    put(c_ / "HEAD.SC1", "0123456789");
    File f(drives_, "head.sc1", File::Mode::raw_read);
    char b[4] = {};
    EXPECT_EQ(f.read_at(6, b, 4), 4u);
    EXPECT_EQ(std::string(b, 4), "6789");
    EXPECT_EQ(error_code_of([&] { f.write_at(0, "x", 1); }), err::bad_file_mode);
    f.close();
    EXPECT_EQ(get(c_ / "HEAD.SC1"), "0123456789");
}

TEST_F(DrivesTest, ReplacePutsTheNewFileUnderTheOldName) {
    put(c_ / "Topovu.Ini", "old");
    put(c_ / "NEW.TMP", "new");
    drives_.replace("new.tmp", "TOPOVU.INI");
    // One file under the host's own spelling, with the new contents.
    EXPECT_EQ(entries(c_), std::vector<std::string>{"Topovu.Ini"});
    EXPECT_EQ(get(c_ / "Topovu.Ini"), "new");
    drives_.replace("TOPOVU.INI", "FRESH.INI");
    EXPECT_EQ(entries(c_), std::vector<std::string>{"FRESH.INI"});
    EXPECT_EQ(error_code_of([&] { drives_.replace("NONE.TMP", "FRESH.INI"); }),
              err::file_not_found);
    EXPECT_EQ(get(c_ / "FRESH.INI"), "new");
}

TEST_F(DrivesTest, UpdateChangesBytesInPlaceOfAnExistingFileOnly) {
    put(c_ / "Head.Sc1", "0123456789");
    {
        File f(drives_, "HEAD.SC1", File::Mode::update);
        char b[2] = {};
        EXPECT_EQ(f.read_at(2, b, 2), 2u);
        EXPECT_EQ(std::string(b, 2), "23");
        f.write_at(4, "ab", 2);
        f.close();
    }
    EXPECT_EQ(get(c_ / "Head.Sc1"), "0123ab6789");
    EXPECT_EQ(entries(c_), std::vector<std::string>{"Head.Sc1"});
    EXPECT_EQ(error_code_of([&] { File f(drives_, "NONE.SC1", File::Mode::update); }),
              err::file_not_found);
    EXPECT_FALSE(fs::exists(c_ / "NONE.SC1"));
    // Never through a link: the file it names stays as it is.
    put(c_ / "REAL.BIN", "real");
    fs::create_symlink(c_ / "REAL.BIN", c_ / "LINK.SC1");
    EXPECT_NE(error_code_of([&] { File f(drives_, "LINK.SC1", File::Mode::update); }), 0);
    EXPECT_EQ(get(c_ / "REAL.BIN"), "real");
}

TEST(FreeMemory, IsSomethingPositive) { EXPECT_GT(Drives::free_memory(), 0); }

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(DrivesTest, InputReadsLinesEndedByCrLfOrLf) {
    put(c_ / "LINES.TXT", std::string("one\r\ntwo\nthree\r\n\r\nlast") + "");
    File f(drives_, "lines.txt", File::Mode::input);
    std::vector<std::string> lines;
    while (!f.eof()) lines.push_back(f.read_line());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
    EXPECT_EQ(error_code_of([&] { (void)f.read_line(); }), err::input_past_end);
    EXPECT_EQ(error_code_of([&] { f.write("x"); }), err::bad_file_mode);
    f.close();

    // A Ctrl-Z ends the text, as the editors of old left it there.
    put(c_ / "CTRLZ.TXT",
        "a\r\nb\r\n\x1A"
        "garbage\r\n");
    File z(drives_, "CTRLZ.TXT", File::Mode::input);
    EXPECT_EQ(z.read_line(), "a");
    EXPECT_EQ(z.read_line(), "b");
    EXPECT_TRUE(z.eof());

    EXPECT_EQ(error_code_of([&] { File(drives_, "MISSING.TXT", File::Mode::input); }),
              err::file_not_found);
    EXPECT_FALSE(fs::exists(c_ / "MISSING.TXT"));
}

TEST_F(DrivesTest, OutputTruncatesAppendAdds) {
    put(c_ / "Out.Txt", "previous content that is longer");
    {
        File f(drives_, "OUT.TXT", File::Mode::output);
        f.write("first\r\n");
        EXPECT_EQ(f.length(), 7);  // counts what is still buffered
        f.close();
    }
    EXPECT_EQ(get(c_ / "Out.Txt"), "first\r\n");
    {
        File f(drives_, "out.txt", File::Mode::append);
        f.write("second\r\n");
        f.close();
    }
    EXPECT_EQ(get(c_ / "Out.Txt"), "first\r\nsecond\r\n");
    {
        File f(drives_, "NEW.TXT", File::Mode::append);  // created when missing
        f.write("x");
        EXPECT_EQ(error_code_of([&] { (void)f.read_line(); }), err::bad_file_mode);
    }  // the destructor closes too
    EXPECT_EQ(get(c_ / "NEW.TXT"), "x");
    EXPECT_EQ(entries(c_), (std::vector<std::string>{"NEW.TXT", "Out.Txt"}));
}

TEST_F(DrivesTest, BinaryReadsAndWritesAtPositions) {
    put(c_ / "Topovu.Ini", "0123456789");
    File f(drives_, "TOPOVU.INI", File::Mode::binary);
    char buf[8] = {};
    EXPECT_EQ(f.read_at(3, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(f.read_at(8, buf, 8), 2u);  // past the end: fewer bytes
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(f.read_at(50, buf, 8), 0u);

    f.write_at(0, "AB", 2);
    EXPECT_EQ(f.read_at(0, buf, 3), 3u);  // a read right after a write sees it
    EXPECT_EQ(std::string(buf, 3), "AB2");
    f.write_at(12, "Z", 1);  // beyond the end: the gap is zeros
    f.write("!");            // write() adds at the end
    EXPECT_EQ(f.length(), 14);
    EXPECT_EQ(error_code_of([&] { f.write_at(-1, "x", 1); }), err::refused);
    f.close();
    EXPECT_EQ(get(c_ / "Topovu.Ini"), std::string("AB23456789\0\0Z!", 14));

    // A missing file is created; a read of it gives nothing.
    File g(drives_, "FRESH.BIN", File::Mode::binary);
    EXPECT_EQ(g.read_at(0, buf, 8), 0u);
    EXPECT_EQ(g.length(), 0);
    g.close();
    EXPECT_TRUE(fs::exists(c_ / "FRESH.BIN"));

    // Moving keeps the one open file.
    File a(drives_, "FRESH.BIN", File::Mode::binary);
    File b = std::move(a);
    EXPECT_FALSE(a.is_open());
    ASSERT_TRUE(b.is_open());
    b.write_at(0, "m", 1);
    b.close();
    EXPECT_EQ(get(c_ / "FRESH.BIN"), "m");
}

TEST_F(DrivesTest, WriteFailuresAreReported) {
    // /dev/full takes every open and refuses every byte, like a full disk.
    Drives dev("C=" + c_.string() + ";D=/dev");
    {
        File f(dev, "D:\\FULL", File::Mode::output);
        f.write("a small line\r\n");  // still buffered
        EXPECT_EQ(error_code_of([&] { f.close(); }), err::disk_full);
        EXPECT_FALSE(f.is_open());
    }
    {
        File f(dev, "D:\\Full", File::Mode::append);
        EXPECT_EQ(error_code_of([&] { f.write(std::string(1 << 16, 'x')); }), err::disk_full);
    }
    {
        File f(dev, "D:\\FULL", File::Mode::binary);
        f.write_at(0, "x", 1);
        EXPECT_EQ(error_code_of([&] { f.close(); }), err::disk_full);
    }
}

// A FIFO or a device named like a file is not a file to read: nothing waits for its other end.
TEST_F(DrivesTest, FifosAndDevicesAreNoFilesAndNeverBlock) {
    ASSERT_EQ(::mkfifo((c_ / "Pipe.Sc1").c_str(), 0666), 0);
    Drives dev("C=" + c_.string() + ";D=/dev");
    for (const char* name : {"PIPE.SC1", "D:\\NULL", "D:\\ZERO"}) {
        EXPECT_FALSE(dev.file_exists(name)) << name;
        for (File::Mode mode : {File::Mode::input, File::Mode::raw_read})
            EXPECT_EQ(error_code_of([&] { File(dev, name, mode); }), err::path_access) << name;
    }
    // Writing to a FIFO nobody reads fails at once instead of waiting for a reader.
    EXPECT_NE(error_code_of([&] { File(dev, "PIPE.SC1", File::Mode::output); }), 0);
    EXPECT_EQ(dev.find("*.SC1"), std::vector<std::string>{});
    // A device still takes output as before.
    File full(dev, "D:\\FULL", File::Mode::output);
    EXPECT_TRUE(full.is_open());
}

// ---------------------------------------------------------------------------------------------
// A directory search whose files are read

// What opening a name for raw bytes gives: its length and first bytes, or the error code.
struct Head {
    std::int64_t length = -1;
    std::string bytes;
    int error = 0;
    bool operator==(const Head&) const = default;
};
Head head_by_path(const Drives& drives, const std::string& name, std::size_t n) {
    Head h;
    h.error = error_code_of([&] {
        File f(drives, name, File::Mode::raw_read);
        h.length = f.length();
        h.bytes.resize(n);
        h.bytes.resize(f.read_at(0, h.bytes.data(), n));
    });
    if (h.error) h = Head{-1, "", h.error};
    return h;
}
Head head_by_search(platform::DirectorySearch& search, std::size_t i, std::size_t n) {
    Head h;
    h.error = error_code_of([&] {
        h.bytes.resize(n);
        std::size_t got = 0;
        h.length = search.read_head(i, h.bytes.data(), n, got);
        h.bytes.resize(got);
    });
    if (h.error) h = Head{-1, "", h.error};
    return h;
}

// Every name the search finds reads as the same name opened through a path would: case twins,
// the upper-case spelling first, links, a directory in a file's place, short and empty files.
TEST_F(DrivesTest, SearchedFilesReadAsTheirPathsDo) {
    put(c_ / "abc.sc1", "lower twin");
    put(c_ / "ABC.SC1", "upper twin");
    put(c_ / "mixed.sc1", "small first letter");
    put(c_ / "Mixed.Sc1", "capital first letter");
    put(c_ / "long.sc1", std::string(300, 'x'));
    put(c_ / "empty.sc1", "");
    put(c_ / "target.bin", "through a link");
    fs::create_symlink(c_ / "target.bin", c_ / "link.sc1");
    fs::create_symlink(c_ / "nowhere.bin", c_ / "dangling.sc1");
    fs::create_directories(c_ / "DIRTWIN.SC1");
    put(c_ / "dirtwin.sc1", "beside a directory of its name");
    fs::create_directories(c_ / "sub.sc1");
    put(c_ / "notes.txt", "not searched");

    platform::DirectorySearch search(drives_, "*.SC1");
    EXPECT_EQ(search.names(), (std::vector<std::string>{"ABC.SC1", "DIRTWIN.SC1", "EMPTY.SC1",
                                                        "LINK.SC1", "LONG.SC1", "MIXED.SC1"}));
    EXPECT_EQ(search.names(), drives_.find("*.SC1"));
    for (std::size_t n : {std::size_t{4}, std::size_t{72}}) {
        for (std::size_t i = 0; i < search.names().size(); ++i) {
            SCOPED_TRACE(search.names()[i] + " n=" + std::to_string(n));
            EXPECT_EQ(head_by_search(search, i, n), head_by_path(drives_, search.names()[i], n));
        }
    }
    EXPECT_EQ(head_by_search(search, 0, 72).bytes, "upper twin");
    EXPECT_EQ(head_by_search(search, 1, 72).error, err::path_access);  // the directory is named
    EXPECT_EQ(head_by_search(search, 4, 72).length, 300);
    EXPECT_EQ(head_by_search(search, 5, 72).bytes, "capital first letter");
}

TEST_F(DrivesTest, SearchedFileChangedAfterTheListing) {
    put(c_ / "gone.sc1", "x");
    put(c_ / "pipe.sc1", "x");
    platform::DirectorySearch search(drives_, "*.SC1");
    ASSERT_EQ(search.names(), (std::vector<std::string>{"GONE.SC1", "PIPE.SC1"}));
    fs::remove(c_ / "gone.sc1");
    fs::remove(c_ / "pipe.sc1");
    ASSERT_EQ(::mkfifo((c_ / "pipe.sc1").c_str(), 0666), 0);
    EXPECT_EQ(head_by_search(search, 0, 72).error, err::file_not_found);
    // A FIFO in a file's place is refused at once, never waited on.
    EXPECT_EQ(head_by_search(search, 1, 72).error, err::path_access);
}

// The names come from the pattern's directory; the files are opened where a bare name is, in
// the current directory, and a directory that is not there has no names.
TEST_F(DrivesTest, SearchElsewhereOpensInTheCurrentDirectory) {
    put(d_ / "x" / "one.sc1", "on D:");
    put(d_ / "x" / "two.sc1", "on D:");
    put(c_ / "TWO.sc1", "on C:");
    platform::DirectorySearch search(drives_, "D:\\X\\*.SC1");
    ASSERT_EQ(search.names(), (std::vector<std::string>{"ONE.SC1", "TWO.SC1"}));
    EXPECT_EQ(head_by_search(search, 0, 72).error, err::file_not_found);
    EXPECT_EQ(head_by_search(search, 1, 72).bytes, "on C:");
    EXPECT_FALSE(fs::exists(c_ / "ONE.SC1"));
    EXPECT_TRUE(platform::DirectorySearch(drives_, "\\MISSING\\*.SC1").names().empty());
}

// A create the host refuses is a permission fault whatever the mode, even though the file is
// also missing. Root may create files anywhere permissions are concerned, but not in /sys.
TEST_F(DrivesTest, RefusedCreateIsAPermissionFault) {
    const std::string probe = "/sys/TOPOVU.BIN";
    int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        GTEST_SKIP() << "this host lets a file be created in /sys";
    }
    if (errno != EACCES && errno != EROFS && errno != EPERM)
        GTEST_SKIP() << "a create in /sys fails for another reason: " << std::strerror(errno);
    Drives sys("C=" + c_.string() + ";D=/sys");
    for (File::Mode mode : {File::Mode::binary, File::Mode::output, File::Mode::append})
        EXPECT_EQ(error_code_of([&] { File(sys, "D:\\TOPOVU.BIN", mode); }), err::permission_denied)
            << static_cast<int>(mode);
    EXPECT_EQ(error_code_of([&] { File(sys, "D:\\TOPOVU.BIN", File::Mode::raw_read); }),
              err::file_not_found);
}

TEST_F(DrivesTest, PermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    put(c_ / "RO.BIN", "abc");
    fs::permissions(c_ / "RO.BIN", fs::perms::owner_read);
    fs::create_directories(c_ / "LOCKED");
    fs::permissions(c_ / "LOCKED", fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_EQ(error_code_of([&] { File(drives_, "RO.BIN", File::Mode::output); }),
              err::permission_denied);
    for (File::Mode mode : {File::Mode::output, File::Mode::binary})
        EXPECT_EQ(error_code_of([&] { File(drives_, "\\LOCKED\\NEW.TXT", mode); }),
                  err::permission_denied);
    // Raw bytes of a write-protected file are still readable; writing them is refused.
    File f(drives_, "ro.bin", File::Mode::binary);
    char buf[3];
    EXPECT_EQ(f.read_at(0, buf, 3), 3u);
    EXPECT_EQ(error_code_of([&] { f.write_at(0, "x", 1); }), err::permission_denied);
    f.close();
    EXPECT_EQ(get(c_ / "RO.BIN"), "abc");
    fs::permissions(c_ / "LOCKED", fs::perms::owner_all);
}

TEST_F(DrivesTest, AReplacementTakesTheTargetsPlaceOnlyWhenCommitted) {
    put(c_ / "Keep.ini", "old");
    fs::permissions(c_ / "Keep.ini",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        platform::ReplacementFile dropped(drives_, "C:\\KEEP.INI");
        dropped.file().write_at(0, "new", 3);
    }
    EXPECT_EQ(get(c_ / "Keep.ini"), "old") << "left uncommitted, nothing changes";
    EXPECT_EQ(entries(c_), std::vector<std::string>{"Keep.ini"});
    {
        platform::ReplacementFile kept(drives_, "C:\\KEEP.INI");
        kept.file().write_at(0, "new", 3);
        kept.commit();
    }
    EXPECT_EQ(get(c_ / "Keep.ini"), "new") << "the host's name is kept";
    EXPECT_EQ(entries(c_), std::vector<std::string>{"Keep.ini"});
    EXPECT_EQ(fs::status(c_ / "Keep.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the new version has the old one's mode";
    // A missing directory is an error before anything is written.
    EXPECT_THROW(platform::ReplacementFile(drives_, "C:\\NOPE\\X.INI"), platform::RuntimeError);
}

// A planned fault fails the host call it stands for with the system's code for its errno, at
// the reaching planned and only there; without a plan nothing is counted.
TEST_F(DrivesTest, PlannedFaultsFailWhereTheHostWould) {
    using platform::Fault;
    using platform::FaultPoint;
    struct Case {
        const char* what;
        FaultPoint point;
        int nth;
        void (*operation)(Drives&);
    };
    const std::vector<Case> cases = {
        {"output open", FaultPoint::open, 1,
         [](Drives& d) { File(d, "C:\\OLD.TXT", File::Mode::output); }},
        {"update open", FaultPoint::open, 1,
         [](Drives& d) { File(d, "C:\\OLD.TXT", File::Mode::update); }},
        {"temporary", FaultPoint::open, 1,
         [](Drives& d) { platform::ReplacementFile(d, "OLD.TXT"); }},
        {"second append write", FaultPoint::write, 2,
         [](Drives& d) {
             File f(d, "C:\\OLD.TXT", File::Mode::append);
             f.write("a");
             f.write("b");
         }},
        {"close", FaultPoint::flush, 1,
         [](Drives& d) {
             File f(d, "C:\\OLD.TXT", File::Mode::append);
             f.write("lost");
             f.close();
         }},
        {"commit", FaultPoint::rename, 1,
         [](Drives& d) {
             platform::ReplacementFile r(d, "OLD.TXT");
             r.file().write_at(0, "new", 3);
             r.commit();
         }},
        {"rename", FaultPoint::rename, 1, [](Drives& d) { d.rename("OLD.TXT", "NEW.TXT"); }},
        {"replace", FaultPoint::rename, 1, [](Drives& d) { d.replace("OLD.TXT", "OLD.TXT"); }},
    };
    const std::vector<std::pair<int, int>> codes = {
        {ENOSPC, err::disk_full}, {EACCES, err::permission_denied}, {EIO, err::device_io}};
    for (const Case& c : cases) {
        for (const auto& [error, code] : codes) {
            SCOPED_TRACE(std::string(c.what) + " " + std::strerror(error));
            put(c_ / "OLD.TXT", "old");
            drives_.inject_fault(Fault{c.point, c.nth, error});
            EXPECT_EQ(error_code_of([&] { c.operation(drives_); }), code);
            EXPECT_EQ(drives_.fault_point_reached(c.point), c.nth);
            drives_.clear_faults();
            const std::string kept = c.point == FaultPoint::write ? "olda" : "old";
            EXPECT_EQ(get(c_ / "OLD.TXT"), kept);
            EXPECT_EQ(entries(c_), std::vector<std::string>{"OLD.TXT"});
        }
    }
    // Counting only: every point is passed and nothing fails; without a plan, no counts.
    drives_.inject_fault(Fault{});
    {
        platform::ReplacementFile r(drives_, "OLD.TXT");
        r.file().write_at(0, "new", 3);
        r.commit();
    }
    EXPECT_EQ(get(c_ / "OLD.TXT"), "new");
    for (FaultPoint point :
         {FaultPoint::open, FaultPoint::write, FaultPoint::flush, FaultPoint::rename})
        EXPECT_EQ(drives_.fault_point_reached(point), 1);
    drives_.clear_faults();
    File(drives_, "OLD.TXT", File::Mode::output).close();
    EXPECT_EQ(drives_.fault_point_reached(FaultPoint::open), 0);
}

}  // namespace
