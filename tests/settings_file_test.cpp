// The start-up check, the settings file "topovu.ini" (read, version test, write on exit) and
// the file copy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/exit.h"
#include "settings/environ.h"
#include "settings/settings_file.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test::FakeHost;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

// A disk that takes no more than the given bytes of any file: writes beyond fail as on a full
// disk (the limit holds for root too).
class DiskFullAfter {
public:
    // The file size limit belongs to the whole process, so it also binds writes that have nothing
    // to do with the case. Keep the object in a block around the one call that has to fail.
    explicit DiskFullAfter(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write returns an error that the code under test can handle.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        // Lowering the soft limit and leaving the hard one lets the destructor raise it again
        // without root rights.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // The limit goes back before the handler does, so no write can meet the low limit while the
    // signal would end the process.
    ~DiskFullAfter() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    // A copy would lift the limit when it died, while the first object was still meant to hold it.
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

// A directory whose names cannot change: read-only, and immutable where root would not care.
class WriteProtected {
public:
    // Takes the write bit from the directory first. For root, whom mode bits do not stop, it then
    // adds the immutable flag, which some file systems do not support.
    explicit WriteProtected(const fs::path& dir) : dir_(dir) {
        // Read and search rights stay, so files inside can still be listed and opened. Creating,
        // renaming and deleting names need the missing write bit.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        fd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (::geteuid() == 0 && fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flag is added to those just read, because FS_IOC_SETFLAGS sets the whole word
            // and would otherwise clear the directory's other flags.
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // The immutable flag has to go first: while it is set, even root cannot change the mode, and
    // the directory could not be emptied afterwards.
    ~WriteProtected() {
        int flags = 0;
        if (immutable_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
        fs::permissions(dir_, fs::perms::owner_all);
    }
    WriteProtected(const WriteProtected&) = delete;
    WriteProtected& operator=(const WriteProtected&) = delete;
    // True when the protection really holds. Other users are bound by the mode bits; root is bound
    // only if the immutable flag could be set, so a test should skip when this is false.
    explicit operator bool() const { return ::geteuid() != 0 || immutable_; }

private:
    fs::path dir_;
    int fd_ = -1;
    bool immutable_ = false;
};

// Sorted, because directory_iterator gives no fixed order. Comparing the full list also shows any
// file that should not be there.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Working directory C:\TOPOVU with the program's files, scenery directory C:\FS.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = tmp.path() / "TOPOVU";
        scenery = tmp.path() / "FS";
        fs::create_directories(scenery);
        write_bytes(work / "EUR.MAP", "map");
        write_bytes(work / "TOPOVU.HLP", "help");
        fresh();
    }
    // Stands for a new start of the program: host and program are replaced while the files on disk
    // stay, so a test can save in one run and read in the next.
    void fresh() {
        // The program was built on the old host, so it is destroyed before that host is replaced.
        p.reset();
        host = std::make_unique<FakeHost>("C=" + tmp.str(), work.string());
        p = std::make_unique<state::Program>(*host);
        p->settings.startup_dir = "C:\\TOPOVU\\";
        p->settings.working_dir = "C:\\TOPOVU\\";
        p->settings.scenery_dir = settings::enter_directory(*p, "C:\\FS");
        // Starting with the 22 display entries off means that an entry found on was set by the
        // test or came from the settings file.
        for (int i = 1; i <= 22; ++i) p->menus.state(state::menu::display, i) = state::entry::off;
    }
    // Runs one step that may end the program. The tests expect 0 where the run ends and -1 where
    // start-up goes on.
    int ends(void (*f)(state::Program&)) {
        return test::end_status([&] { f(*p); });
    }
    // Builds the expected file of 101 bytes: 22 slots of four bytes with the state in the first
    // two, the zoom at 88, a zero byte at 96 and the version at 97. For example, states[3], which
    // is menu entry 4, lies at byte 12. The values are copied with memcpy since the version's
    // offset is not aligned for a float.
    static std::string ini_bytes(const std::int16_t (&states)[22], double zoom, float version) {
        std::string b(101, '\0');
        for (int i = 0; i < 22; ++i) std::memcpy(&b[4 * i], &states[i], 2);
        std::memcpy(&b[88], &zoom, 8);
        std::memcpy(&b[97], &version, 4);
        return b;
    }

    // Members are destroyed in reverse order: the program, then its host, and the temporary
    // directory last.
    TempDir tmp;
    fs::path work, scenery;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<state::Program> p;
};

TEST_F(SettingsFileTest, MissingProgramFilesShowTheMissingFilesPage) {
    for (const char* missing : {"TOPOVU.HLP", "EUR.MAP"}) {
        SCOPED_TRACE(missing);
        // Renamed rather than deleted, so the end of the round can put it back and the next round
        // misses one file only.
        fs::rename(work / missing, work / "away");
        fresh();
        p->settings.map_name = "GB";  // the check is for EUR.MAP whatever map was chosen
        EXPECT_EQ(ends(settings::startup_check), 0);
        const auto& lines = host->text_.lines;
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0].text, "<clear>");
        EXPECT_EQ(lines[1].text, "SOME FILES ARE MISSING");
        EXPECT_EQ(lines[1].colour, 15);
        EXPECT_EQ(lines[2].text, "");
        EXPECT_EQ(lines[3].text, "The TOPOVU directory should include:");
        EXPECT_EQ(lines[3].colour, 7);
        EXPECT_EQ(lines[4].text, "- .MAP files (at least EUR.MAP)");
        EXPECT_EQ(lines[5].text, "- TOPOVU.HLP (help file)");
        EXPECT_EQ(lines[5].colour, 7);
        EXPECT_EQ(host->text_screen_uses, 1);
        EXPECT_FALSE(fs::exists(scenery / "topovu.ini"));
        fs::rename(work / "away", work / missing);
    }
}

// Entry 5 on and zoom 0.5 both differ from what a fresh program has, so a reset to the defaults
// would show.
TEST_F(SettingsFileTest, NoSettingsFileKeepsTheInitialStates) {
    p->menus.state(state::menu::display, 5) = state::entry::on;
    p->view.zoom = 0.5;
    EXPECT_EQ(ends(settings::startup_check), -1);
    EXPECT_EQ(p->menus.state(state::menu::display, 5), state::entry::on);
    EXPECT_EQ(p->view.zoom, 0.5);
    EXPECT_EQ(host->text_.lines.size(), 0u);
}

TEST_F(SettingsFileTest, SaveOnExitWritesTheExactBytesAndTheNextRunReadsThem) {
    std::int16_t states[22] = {};
    // Entries 1, 4, 7 and so on up to 22 are on. With the first and last slots both set, a shift
    // by one slot changes the bytes.
    for (int i = 0; i < 22; ++i) states[i] = (i % 3 == 0) ? state::entry::on : state::entry::off;
    for (int i = 1; i <= 22; ++i) p->menus.state(state::menu::display, i) = states[i - 1];
    // This value needs a double: passing it through a float on the way to the file or back would
    // break the exact comparisons below.
    p->view.zoom = 0.123456789;
    p->input.key = "u";
    EXPECT_EQ(ends(app::exit_run), 0);

    const std::string bytes = read_bytes(scenery / "topovu.ini");
    EXPECT_EQ(bytes, ini_bytes(states, 0.123456789, 0.92f));
    ASSERT_EQ(bytes.size(), 101u);
    // 0.92f is 0x3F6B851F, stored with the low byte first.
    EXPECT_EQ(bytes.substr(97), std::string("\x1F\x85\x6B\x3F"));
    // The state fills half its slot and is not sign-extended: on, which is -1, is stored as FF FF
    // 00 00.
    for (int i = 0; i < 22; ++i) EXPECT_EQ(bytes.substr(4 * i + 2, 2), std::string(2, '\0'));
    EXPECT_EQ(bytes[96], '\0');
    EXPECT_FALSE(fs::exists(scenery / "topovu.in$"));

    const auto& lines = host->text_.lines;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "<clear>");
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text, "NEW SETTINGS SAVED TO C:\\FS\\topovu.ini");
    EXPECT_EQ(lines[2].colour, 15);
    EXPECT_EQ(lines[3].text, "");
    EXPECT_EQ(lines[3].colour, 7);
    EXPECT_EQ(lines[4].text, "P.S.: You can type <TOPOVU /?> for some command line options.");
    EXPECT_FALSE(lines[4].line_end);
    EXPECT_EQ(lines[4].colour, 7);

    fresh();
    EXPECT_EQ(ends(settings::startup_check), -1);
    for (int i = 1; i <= 22; ++i) EXPECT_EQ(p->menus.state(state::menu::display, i), states[i - 1]);
    EXPECT_EQ(p->view.zoom, 0.123456789);
    EXPECT_TRUE(fs::exists(scenery / "topovu.ini"));  // our version stays

    // Another scenery directory has settings of its own.
    fs::create_directories(tmp.path() / "OTHER");
    // The fresh program has its entries off and zoom 1; both must survive, as this scenery
    // directory holds no settings file.
    fresh();
    p->settings.scenery_dir = settings::enter_directory(*p, "C:\\OTHER");
    EXPECT_EQ(ends(settings::startup_check), -1);
    EXPECT_EQ(p->menus.state(state::menu::display, 1), state::entry::off);
    EXPECT_EQ(p->view.zoom, 1);
}

TEST_F(SettingsFileTest, ExitWithoutSaveLeavesTheFileAsItWas) {
    const std::int16_t states[22] = {-1, -1};
    write_bytes(scenery / "topovu.ini", ini_bytes(states, 0.25, 0.92f));
    for (const char* key : {"E", "\x1b", ""}) {
        fresh();
        // Entry 3 and the zoom now differ from the file, so a save made by mistake would change
        // its bytes.
        p->menus.state(state::menu::display, 3) = state::entry::on;
        p->view.zoom = 2;
        p->input.key = key;
        EXPECT_EQ(ends(app::exit_run), 0);
        EXPECT_EQ(read_bytes(scenery / "topovu.ini"), ini_bytes(states, 0.25, 0.92f));
        const auto& lines = host->text_.lines;
        // Two lines fewer than after a save: the message with the file's path and the blank line
        // after it are absent.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].text, "");
        EXPECT_EQ(lines[2].text, "P.S.: You can type <TOPOVU /?> for some command line options.");
    }
}

// The version decides whether the file stays, not whether its values count: they are taken before
// it is deleted.
TEST_F(SettingsFileTest, AnotherVersionIsUsedOnceAndDeleted) {
    std::int16_t states[22] = {};
    states[3] = -1;  // [L]ABEL
    write_bytes(scenery / "topovu.ini", ini_bytes(states, 0.5, 0.91f));
    EXPECT_EQ(ends(settings::startup_check), -1);
    EXPECT_EQ(p->menus.state(state::menu::display, 4), state::entry::on);
    EXPECT_EQ(p->view.zoom, 0.5);
    EXPECT_FALSE(fs::exists(scenery / "topovu.ini"));
}

TEST_F(SettingsFileTest, AnOldFileThatCannotBeDeletedStaysAndTheStartGoesOn) {
    std::int16_t states[22] = {};
    states[3] = -1;
    const std::string old = ini_bytes(states, 0.5, 0.91f);
    write_bytes(scenery / "topovu.ini", old);
    {
        WriteProtected protect(scenery);
        // Without protection the delete would succeed and the checks below would test the wrong
        // case.
        if (!protect) GTEST_SKIP() << "no way to write-protect a directory here";
        EXPECT_EQ(ends(settings::startup_check), -1);
    }
    EXPECT_EQ(p->menus.state(state::menu::display, 4), state::entry::on);
    EXPECT_EQ(p->view.zoom, 0.5);
    EXPECT_EQ(read_bytes(scenery / "topovu.ini"), old);
}

TEST_F(SettingsFileTest, ShortFileIsReadAsFarAsItGoesAndDeleted) {
    std::int16_t states[22] = {};
    states[0] = -1;
    states[20] = -1;
    // Ten bytes hold slots 0 and 1 and the state of slot 2. Slot 20, at byte 80, the zoom and the
    // version are cut off, and without a matching version the file is deleted.
    write_bytes(scenery / "topovu.ini", ini_bytes(states, 0.5, 0.92f).substr(0, 10));
    p->menus.state(state::menu::display, 21) = state::entry::off;
    EXPECT_EQ(ends(settings::startup_check), -1);
    EXPECT_EQ(p->menus.state(state::menu::display, 1), state::entry::on);
    EXPECT_EQ(p->menus.state(state::menu::display, 21), state::entry::off);  // beyond the end
    EXPECT_EQ(p->view.zoom, 1);
    EXPECT_FALSE(fs::exists(scenery / "topovu.ini"));
}

// Each value is judged by itself: the state 2 and the zoom 1e9 are refused and leave the present
// values, while entry 3, right after the refused one, is still taken.
TEST_F(SettingsFileTest, ValuesTheProgramNeverWritesAreNotTaken) {
    std::int16_t states[22] = {};
    states[1] = 2;
    states[2] = -1;
    write_bytes(scenery / "topovu.ini", ini_bytes(states, 1e9, 0.92f));
    p->menus.state(state::menu::display, 2) = state::entry::on;
    EXPECT_EQ(ends(settings::startup_check), -1);
    EXPECT_EQ(p->menus.state(state::menu::display, 2), state::entry::on);
    EXPECT_EQ(p->menus.state(state::menu::display, 3), state::entry::on);
    EXPECT_EQ(p->view.zoom, 1);
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldSettingsInPlace) {
    const std::int16_t states[22] = {-1};
    const std::string old = ini_bytes(states, 0.75, 0.92f);
    write_bytes(scenery / "topovu.ini", old);
    p->input.key = "U";
    {
        // 50 bytes are fewer than the 101 of a full file, so the save breaks off part way.
        DiskFullAfter full(50);
        // Called directly and not through ends(), so that the exception reaches EXPECT_THROW.
        EXPECT_THROW(app::exit_run(*p), platform::RuntimeError);
    }
    EXPECT_EQ(read_bytes(scenery / "topovu.ini"), old);
    EXPECT_EQ(names_in(scenery), std::vector<std::string>{"topovu.ini"}) << "no temporary left";
}

TEST_F(SettingsFileTest, PlantedLinksAreReplacedNeverWrittenThrough) {
    // Links under the names a temporary might take, and under the targets themselves.
    const fs::path outside = tmp.path() / "OUTSIDE";
    fs::create_directories(outside);
    // The links point to names that do not exist yet, so a write that followed one would create a
    // file in OUTSIDE and the is_empty check would find it.
    for (const char* name : {"topovu.in$", "TOPOVU.CP$", "topovu.tmp", "topovu.ini", "COPY.SC1"})
        fs::create_symlink(outside / name, scenery / name);
    write_bytes(scenery / "A.SC1", "abc");
    settings::copy_file(*p, "A.SC1", "COPY.SC1");
    p->input.key = "U";
    EXPECT_EQ(ends(app::exit_run), 0);
    EXPECT_TRUE(fs::is_empty(outside)) << "nothing is written outside the scenery directory";
    for (const char* name : {"topovu.ini", "COPY.SC1"}) {
        // Both checks are needed: is_regular_file follows links and would accept a link to a
        // regular file.
        EXPECT_FALSE(fs::is_symlink(scenery / name)) << name;
        EXPECT_TRUE(fs::is_regular_file(scenery / name)) << name;
    }
    EXPECT_EQ(fs::file_size(scenery / "topovu.ini"), 101u);
    EXPECT_EQ(read_bytes(scenery / "COPY.SC1"), "abc");
    // The list is in byte order, capitals before small letters and '$' before 'i'. The links under
    // the temporary names may remain or be replaced, but no further name may appear.
    EXPECT_EQ(names_in(scenery),
              (std::vector<std::string>{"A.SC1", "COPY.SC1", "TOPOVU.CP$", "topovu.in$",
                                        "topovu.ini", "topovu.tmp"}));
}

TEST_F(SettingsFileTest, CopyInBlocksReplacesTheDestination) {
    std::string big(20000, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 and byte 256
    // is 1. Blocks that were swapped or written twice would therefore show.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    write_bytes(scenery / "BIG.SC1", big);
    settings::copy_file(*p, "BIG.SC1", "COPY.SC1");
    EXPECT_EQ(read_bytes(scenery / "COPY.SC1"), big);

    // Far longer than the five bytes copied over it, so an old tail left behind would be seen.
    write_bytes(scenery / "OLD.SC1", std::string(30000, 'o'));
    write_bytes(scenery / "FIVE.SC1", "12345");
    settings::copy_file(*p, "FIVE.SC1", "C:\\FS\\OLD.SC1");
    EXPECT_EQ(read_bytes(scenery / "OLD.SC1"), "12345");

    // An empty source is a valid copy: it must leave an empty destination, not the five bytes from
    // before.
    write_bytes(scenery / "EMPTY.SC1", "");
    settings::copy_file(*p, "EMPTY.SC1", "OLD.SC1");
    EXPECT_EQ(fs::file_size(scenery / "OLD.SC1"), 0u);

    // Into another directory of the drive.
    settings::copy_file(*p, "BIG.SC1", "C:\\TOPOVU\\BIG.SC1");
    EXPECT_EQ(read_bytes(work / "BIG.SC1"), big);
    for (const auto& e : fs::directory_iterator(scenery))
        EXPECT_EQ(e.path().filename().string().find('$'), std::string::npos)
            << "temporary left behind: " << e.path();
}

TEST_F(SettingsFileTest, FailedCopyLeavesNoHalfFileAndReportsTheError) {
    write_bytes(scenery / "A.SC1", std::string(25000, 'a'));
    write_bytes(scenery / "B.SC1", "bbb");
    // A missing source is not created by the attempt.
    EXPECT_THROW(settings::copy_file(*p, "NONE.SC1", "B.SC1"), platform::RuntimeError);
    EXPECT_FALSE(fs::exists(scenery / "NONE.SC1"));
    // The destination existed before the attempt, so a missing source must be noticed before B.SC1
    // is replaced.
    EXPECT_EQ(read_bytes(scenery / "B.SC1"), "bbb");
    // A destination directory that does not exist.
    EXPECT_THROW(settings::copy_file(*p, "A.SC1", "C:\\NOPE\\A.SC1"), platform::RuntimeError);
    // A copy that the disk cannot take keeps the old destination.
    {
        // 12000 bytes let the copy of 25000 begin and then fail, which is where a partial file
        // could arise.
        DiskFullAfter full(12000);
        EXPECT_THROW(settings::copy_file(*p, "A.SC1", "B.SC1"), platform::RuntimeError);
    }
    EXPECT_EQ(read_bytes(scenery / "B.SC1"), "bbb");
    // The exact list rules out a leftover temporary as well as a file from the failed attempts.
    EXPECT_EQ(names_in(scenery), (std::vector<std::string>{"A.SC1", "B.SC1"}));
}

}  // namespace
