// Command line and environment: the help pages line by line, the options, the environment
// variables and the enter-directory routine.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/environ.h"
#include "state/program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using test::FakeHost;
using test::TempDir;
using test::write_bytes;

// A screen clear is recorded like a written line, with the text "<clear>" and colour 0, so the
// expected pages also fix where the screen is cleared.
struct Line {
    std::string text;
    int colour;
};

// A C: drive holding the program's own files in C:\TOPOVU, and a current directory C:\GAMES.
class EnvironTest : public ::testing::Test {
protected:
    // Only the directory tree is built here; host and p stay null until a test calls make() or
    // fills them itself.
    void SetUp() override {
        root = tmp.path() / "c";
        fs::create_directories(root / "GAMES");
        fs::create_directories(root / "DOWNLOAD");
        fs::create_directories(root / "FS");
        // G: and J: are directories beside the C: root, not below it, so no path on C: can lead
        // into them by accident.
        fs::create_directories(tmp.path() / "g" / "FS");
        fs::create_directories(tmp.path() / "j" / "TEMP");
        // EUR is the map taken when the command line names none. Without this file the read ends
        // on the help pages, so a test whose working directory is elsewhere writes its own copy
        // there.
        write_bytes(root / "GAMES" / "EUR.map", "map");
    }
    // Builds a new host and program but does not read anything; run() must follow for the settings
    // to be filled. dir is relative to the C: root and becomes the current directory. A test may
    // call this again and again: the files on disk stay, the program state does not.
    void make(const std::string& command_line, const std::string& dir = "GAMES",
              std::map<std::string, std::string> env = {}) {
        p.reset();  // the old program goes before the host it refers to
        // Only C:, G: and J: exist. The cases with Q: depend on that letter being absent from this
        // text.
        host =
            std::make_unique<FakeHost>("C=" + root.string() + ";G=" + (tmp.path() / "g").string() +
                                           ";J=" + (tmp.path() / "j").string(),
                                       (root / dir).string());
        host->command_line = command_line;
        host->environment = std::move(env);
        p = std::make_unique<state::Program>(*host);
    }
    // Runs the read; the status of the end of the run, or -1 when it returned.
    int run() {
        // In these tests 0 means the help pages ended the run, and -1 means the settings are
        // filled and can be checked.
        return test::end_status([&] { settings::read_environment(*p); });
    }
    // Reduces the host's record to text and colour so it can be compared with the page tables; the
    // line end is checked on the way because the tables do not hold it.
    std::vector<Line> written() const {
        std::vector<Line> out;
        for (const platform::TextLine& l : host->text_.lines) {
            // EXPECT is needed here: ASSERT leaves the function with a plain return, which does
            // not compile in one that returns a value.
            EXPECT_TRUE(l.line_end) << l.text;
            out.push_back({l.text, l.colour});
        }
        return out;
    }
    // Gives where the drives really stand, which can differ from the directory text the program
    // holds. There is no backslash at the end except in a root: "C:\GAMES", but "C:\".
    std::string current() const {
        const char d = host->drives.current_drive();
        return std::string(1, d) + ":" + host->drives.current_dir(d);
    }

    // Members are destroyed from the last to the first: the program goes before the host it refers
    // to, and the temporary tree goes after both.
    TempDir tmp;
    fs::path root;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<state::Program> p;
};

// Headings have colour 15 and explanations 7. Blank lines carry a colour too and it is compared,
// so the first blank is 7 and the later ones 15. The page holds its own key prompt and the clear
// after it, which is why page two starts without one.
const std::vector<Line> k_page_one = {
    {"<clear>", 0},
    {"", 7},
    {"TOPOVU V 0.92 COMMAND LINE OPTIONS", 15},
    {"", 15},
    {"TOPOVU [<filename>][.SC1] [SD=<drive>:\\<directory>] [RD=<drive>] ...", 15},
    {"   ... [MOD=<filename>][.MOD] [-M-] [+HP] [+PS] [+HPGL]", 15},
    {"", 15},
    {"<filename> ", 15},
    {"     - can be a single file or a selection of SC1-files (wildcards)", 7},
    {"     - this must stand at the beginning of the command line", 7},
    {"     - e.g. TOPOVU AB*.SC1", 7},
    {"            TOPOVU ??ALY", 7},
    {"[SD=<drive>:\\<directory>]", 15},
    {"     - scenery directory", 7},
    {"     - you can create batch files which start TOPOVU as needed", 7},
    {"     - e.g. TOPOVU SD=G:\\FS\\EUROPE\\FRANCE\\PARIS\\ORLY", 7},
    {"            TOPOVU SD=\\DOWNLOAD", 7},
    {"[RD=<drive>:\\<directory>]", 15},
    {"     - optional ramdrive (not yet fully supported) min.size. ca. 70 KB", 7},
    {"     - e.g. TOPOVU RD=J", 7},
    {"", 15},
    {"press a key ...", 15},
    {"<clear>", 0},
};

// Ends without a key prompt, because this is the last page when the map is missing. The full help
// adds the prompt itself before page three.
const std::vector<Line> k_page_two = {
    {"", 7},
    {"TOPOVU V 0.92 COMMAND LINE OPTIONS <continued...>", 15},
    {"", 15},
    {"[MOD=<filename>]", 15},
    {"     - optional mode file your position is loaded from/saved to", 7},
    {"     - e.g. TOPOVU MOD=TIRANA (- TOPOVU.MOD is default)", 7},
    {"[-M-]", 15},
    {"     - disables mouse support if you should encounter problems with it.", 7},
    {"     - e.g. TOPOVU -M-", 7},
    {"[MAP=XXX]", 15},
    {"     - loads the map background file XXX.MAP, use NO.MAP for none", 7},
    {"     - e.g. TOPOVU MAP=EUR, TOPOVU MAP=GB, TOPOVU MAP=NO", 7},
    {"[+HP]", 15},
    {"     - informs TOPOVU that a Hewlett Packard (PCL) printer is connected", 7},
    {"     - if +HP is not selected, TOPOVU assumes output will be sent to an", 7},
    {"       Epson or IBM-compatible graphics printer", 7},
    {"[+HPGL]", 15},
    {"     - enables HPGL output to Printer (PCL 5 if +HP is selected/plain if not)", 7},
    {"[+PS]", 15},
    {"     - enables PostScript output to printer", 7},
    {"", 7},
    {"Note: Obviously, TOPOVU can be loaded without any options", 7},
    {"", 7},
};

// error changes the heading and nothing else. The page brings its own clear, since page two does
// not end with one.
std::vector<Line> page_three(bool error) {
    return {
        {"<clear>", 0},
        {error ? "TOPOVU V 0.92 ENVIRONMENT OPTIONS ERROR" : "TOPOVU V 0.92 ENVIRONMENT OPTIONS",
         15},
        {"", 15},
        {"ENTER THESE SETTINGS AT THE DOS PROMPT OR INCLUDE THEM IN YOUR", 15},
        {"BATCH FILES", 15},
        {"", 15},
        {"SET TOPOVU = <drive>:\\<directory>", 15},
        {"     - defines TOPOVU working directory", 7},
        {"     - TOPOVU.EXE, .MAP-files and TOPOVU.HLP should be there", 7},
        {"     - e.g. SET TOPOVU = C:\\TOPOVU", 7},
        {"SET OUTDXF = <drive>:\\<directory>", 15},
        {"     - e.g. SET OUTDXF = C:\\ACAD\\DXF", 7},
        {"SET OUTHPGL = <drive>:\\<directory>", 15},
        {"     - e.g. SET OUTHPGL = C:\\LJ", 7},
        {"SET OUTEPS = <drive>:\\<directory>", 15},
        {"     - e.g. SET OUTEPS = C:\\CDRAW", 7},
        {"SET OUTREPORT = <drive>:\\<directory>", 15},
        {"     - e.g. SET OUTREPORT = C:\\TOPOVU\\REPORTS", 7},
        {"SET LBL = <drive>:\\<directory>", 15},
        {"     - e.g. SET LBL = C:\\LABELS", 7},
        {"", 7},
    };
}

// The size check must be an ASSERT: with fewer lines than wanted, the loop would read past the end
// of got. It leaves only this function, so the calling test still goes on to its other checks.
void expect_lines(const std::vector<Line>& got, const std::vector<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << "line " << i;
        EXPECT_EQ(got[i].colour, want[i].colour) << "line " << i << ": " << want[i].text;
    }
}

TEST_F(EnvironTest, HelpShowsThreePagesWithoutBellAndEndsInTheStartupDirectory) {
    make("/?");
    EXPECT_EQ(run(), 0);
    std::vector<Line> want = k_page_one;
    want.insert(want.end(), k_page_two.begin(), k_page_two.end());
    // This prompt belongs to neither page table; it stands between page two and the clear that
    // opens page three.
    want.push_back({"press a key ...", 15});
    const std::vector<Line> three = page_three(false);
    want.insert(want.end(), three.begin(), three.end());
    expect_lines(written(), want);
    EXPECT_EQ(host->text_.bell_count, 0);
    // One wait for each prompt, after page one and after page two. Page three ends the run without
    // waiting for a key.
    EXPECT_EQ(host->text_.waits, (std::vector<double>{50, 50}));
    EXPECT_EQ(current(), "C:\\GAMES");
    EXPECT_EQ(host->surface.mode(), 0);  // no graphics mode was touched
    EXPECT_FALSE(fs::exists(root / "GAMES" / "topovu.ini"));
}

// The options given are valid, so the missing map alone brings up the pages. Unlike the asked-for
// help, this rings the bell and stops after page two, which leaves one wait instead of two.
TEST_F(EnvironTest, MissingMapShowsTheTwoCommandLinePagesWithTheBell) {
    fs::remove(root / "GAMES" / "EUR.map");
    make("-M- +SQ");
    EXPECT_EQ(run(), 0);
    std::vector<Line> want = k_page_one;
    want.insert(want.end(), k_page_two.begin(), k_page_two.end());
    expect_lines(written(), want);
    EXPECT_EQ(host->text_.bell_count, 1);
    EXPECT_EQ(host->text_.waits, (std::vector<double>{50}));
}

// A map named on the command line is not replaced by the default one: GB is missing, so the run
// ends although EUR.map is there.
TEST_F(EnvironTest, MissingChosenMapShowsThePagesEvenWithEurPresent) {
    make("MAP=GB");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(host->text_.bell_count, 1);
    // Guards the index below: the heading is the third line, after the clear and one blank.
    ASSERT_GE(written().size(), 3u);
    EXPECT_EQ(written()[2].text, "TOPOVU V 0.92 COMMAND LINE OPTIONS");
}

// One command line, the files around it and what the run settings must hold afterwards.
struct OptionCase {
    const char* name;
    const char* command_line;
    // Each path is joined to the C: root, so a file on G: is reached by going up first, as in
    // "../g/FS/TIRANA.MOD".
    std::vector<const char*> files;  // relative to the C: root (G: is "g/...", J: "j/...")
    // Expected directories are in upper case and end with a backslash, however the option was
    // typed: "sd=download" gives "C:\DOWNLOAD\".
    const char* scenery_dir;
    // Blanks count in the comparison: "" means no selection, while "   " is a selection made of
    // three blanks.
    const char* file_selection;
    // The name without its extension and at most 8 characters long, so "TIRANA12345" looks for
    // TIRANA12.MOD. It is empty when that file is not found in the scenery directory.
    const char* mode_file;
    const char* ram_drive;
    const char* map_name;
    // The cases are filled by position, so swapping two of these flags would compile and quietly
    // check the wrong settings. "-M- +PS +SQ" reads false, false, false, true, true: mouse off,
    // PostScript and square circles on.
    bool mouse, hpgl, pcl, postscript, square;
};

// The cases share one directory tree but each gets its own program, so only files could carry over
// from one to the next.
TEST_F(EnvironTest, OptionsTable) {
    const OptionCase cases[] = {
        {"selection, SD and MOD after the SD value",
         "??ALY.SC1 SD=G:\\FS MOD=TIRANA",
         {"../g/FS/TIRANA.MOD"},
         "G:\\FS\\",
         "??ALY",
         "TIRANA",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"MOD without its file is dropped",
         "??ALY.SC1 SD=G:\\FS MOD=TIRANA",
         {},
         "G:\\FS\\",
         "??ALY",
         "",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"SD without drive is taken from the root",
         "SD=\\DOWNLOAD",
         {},
         "C:\\DOWNLOAD\\",
         "",
         "",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"SD without backslash too",
         "sd=download",
         {},
         "C:\\DOWNLOAD\\",
         "",
         "",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"SD on a missing drive gives the working directory",
         "SD=Q:\\FS",
         {},
         "C:\\GAMES\\",
         "",
         "",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"SD on a missing directory gives the working directory",
         "SD=C:\\NOPE",
         {},
         "C:\\GAMES\\",
         "",
         "",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        // Pinned on purpose: what follows the drive letter stays in the work line, and as the
        // first word it becomes a selection that matches nothing.
        {"RD takes the drive letter only",
         "RD=J:\\TEMP",
         {},
         "C:\\GAMES\\",
         "    :\\",
         "",
         "J:\\",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"SD without drive after RD is on the RAM drive",
         "RD=J SD=\\TEMP",
         {},
         "J:\\TEMP\\",
         "",
         "",
         "J:\\",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"+HPGL alone",
         "+HPGL",
         {},
         "C:\\GAMES\\",
         "",
         "",
         "",
         "EUR",
         true,
         true,
         false,
         false,
         false},
        {"+HP with +HPGL",
         "+hp +hpgl",
         {},
         "C:\\GAMES\\",
         "",
         "",
         "",
         "EUR",
         true,
         true,
         true,
         false,
         false},
        {"switches",
         "-M- +PS +SQ",
         {},
         "C:\\GAMES\\",
         "",
         "",
         "",
         "EUR",
         false,
         false,
         false,
         true,
         true},
        {"MAP=GB",
         "MAP=GB",
         {"GAMES/GB.map"},
         "C:\\GAMES\\",
         "",
         "",
         "",
         "GB",
         true,
         false,
         false,
         false,
         false},
        {"MAP=EUROPE takes EUR",
         "MAP=EUROPE",
         {},
         "C:\\GAMES\\",
         "   ",
         "",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"MOD cut to 8 characters",
         "MOD=TIRANA12345",
         {"GAMES/TIRANA12.MOD"},
         "C:\\GAMES\\",
         "",
         "TIRANA12",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"MOD with its extension",
         "MOD=tirana.mod",
         {"GAMES/tirana.mod"},
         "C:\\GAMES\\",
         "",
         "TIRANA",
         "",
         "EUR",
         true,
         false,
         false,
         false,
         false},
        {"a selection after an option is blanks",
         "-M- AB*",
         {},
         "C:\\GAMES\\",
         "   ",
         "",
         "",
         "EUR",
         false,
         false,
         false,
         false,
         false},
        {"selection with extension",
         "ab*.sc1 +ps",
         {},
         "C:\\GAMES\\",
         "AB*",
         "",
         "",
         "EUR",
         true,
         false,
         false,
         true,
         false},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The files must be there before the read, which drops a mode file it cannot find and ends
        // the run when the map is missing.
        for (const char* f : c.files) write_bytes(root / f, "x");
        make(c.command_line);
        // An ASSERT here stops the whole table, so the cases after a run that ended are not tried.
        ASSERT_EQ(run(), -1) << "the read ended the run";
        const state::RunSettings& s = p->settings;
        EXPECT_EQ(s.scenery_dir, c.scenery_dir);
        EXPECT_EQ(s.file_selection, c.file_selection);
        EXPECT_EQ(s.mode_file_name, c.mode_file);
        EXPECT_EQ(s.ram_drive, c.ram_drive);
        EXPECT_EQ(s.map_name, c.map_name);
        EXPECT_EQ(p->input.mouse_switch, c.mouse);
        // "+HP" is also the start of "+HPGL", so the two flags are checked apart: "+HPGL" alone
        // must leave pcl_printer off, and "+hp +hpgl" must set both.
        EXPECT_EQ(s.hpgl, c.hpgl);
        EXPECT_EQ(s.pcl_printer, c.pcl);
        EXPECT_EQ(s.postscript, c.postscript);
        EXPECT_EQ(s.square_circles, c.square);
        // Both stay the same in every case because no TOPOVU variable is set; SD and RD move only
        // the scenery directory.
        EXPECT_EQ(s.startup_dir, "C:\\GAMES\\");
        EXPECT_EQ(s.working_dir, "C:\\GAMES\\");
        // The scenery directory is where the run continues.
        std::string here = current() + "\\";
        // current() has no backslash at its end outside a root, so one was added for the
        // comparison. A case whose scenery directory is a root would need other handling, as it
        // would come out with two.
        EXPECT_EQ(here, s.scenery_dir);
        // Wrong values are passed over in silence: a missing SD directory or mode file writes
        // nothing to the text screen.
        EXPECT_EQ(host->text_.lines.size(), 0u);
        // Needed between cases: the second one repeats the first command line and expects an empty
        // mode file name, which fails if TIRANA.MOD is still there.
        for (const char* f : c.files) fs::remove(root / f);
    }
}

TEST_F(EnvironTest, EnvironmentVariables) {
    fs::create_directories(root / "TOPOVU");
    fs::create_directories(root / "ACAD" / "DXF");
    // The working directory moves to C:\TOPOVU in this test, so it gets a map of its own.
    write_bytes(root / "TOPOVU" / "EUR.map", "map");
    // The values differ in form on purpose: "c:/topovu" has lower case and a forward slash and
    // becomes "C:\TOPOVU\", while "\acad\dxf" has no drive and is taken on C:. OUTREPORT is left
    // out to show the default.
    make("", "GAMES",
         {{"TOPOVU", "c:/topovu"},
          {"OUTDXF", "\\acad\\dxf"},
          {"OUTEPS", ""},
          {"OUTHPGL", "Q:\\LJ"},
          {"LBL", "C:\\"}});
    ASSERT_EQ(run(), -1);
    const state::RunSettings& s = p->settings;
    EXPECT_EQ(s.startup_dir, "C:\\GAMES\\");
    EXPECT_EQ(s.working_dir, "C:\\TOPOVU\\");
    EXPECT_EQ(s.dxf_dir, "C:\\ACAD\\DXF\\");
    EXPECT_EQ(s.eps_dir, "C:\\TOPOVU\\");     // empty counts as not set
    EXPECT_EQ(s.hpgl_dir, "C:\\TOPOVU\\");    // cannot be entered
    EXPECT_EQ(s.report_dir, "C:\\TOPOVU\\");  // not set
    EXPECT_EQ(s.label_dir, "C:\\");           // a root stays the root
    // Without SD the scenery directory is the startup directory, not the working directory that
    // TOPOVU names.
    EXPECT_EQ(s.scenery_dir, "C:\\GAMES\\");
}

TEST_F(EnvironTest, WorkingDirectoryThatCannotBeEnteredBecomesTheRoot) {
    // The working directory falls back to the root of C:, so the map has to be there for the read
    // to return.
    write_bytes(root / "EUR.map", "map");
    make("", "GAMES", {{"TOPOVU", "C:\\NOWHERE"}});
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(p->settings.working_dir, "C:\\");
    // Pinned on purpose: the output directories are copied while the working directory is
    // still empty, and stay so.
    EXPECT_EQ(p->settings.dxf_dir, "");
}

TEST_F(EnvironTest, StartupInARootIsReducedToTheRoot) {
    write_bytes(root / "EUR.map", "map");
    p.reset();
    // Built by hand instead of with make() so that the current directory is exactly the host path
    // of C:.
    host = std::make_unique<FakeHost>("C=" + root.string(), root.string());
    p = std::make_unique<state::Program>(*host);
    ASSERT_EQ(run(), -1);
    // Without the C++ escapes this text is C: with two backslashes, while the other two
    // directories have one. enter_directory accepts the doubled form and reduces it to the root,
    // as its own test shows.
    EXPECT_EQ(p->settings.startup_dir, "C:\\\\");
    EXPECT_EQ(p->settings.working_dir, "C:\\");
    EXPECT_EQ(p->settings.scenery_dir, "C:\\");
}

TEST_F(EnvironTest, EnterDirectory) {
    make("");
    // Set directly, without a read, because this is the text enter_directory returns when it
    // cannot enter a directory.
    p->settings.working_dir = "C:\\GAMES\\";
    // Starting in a directory other than the root shows that a name without a drive is taken from
    // the root of the current drive: "\DOWNLOAD" and "  download " both end in C:\DOWNLOAD.
    host->drives.change_dir("C:\\FS");
    // out is the returned text and current is where the drives then stand. They part when entering
    // fails: the text is the working directory, but nothing has moved there.
    struct Case {
        const char* in;
        const char* out;
        const char* current;
    } cases[] = {
        {"\\DOWNLOAD", "C:\\DOWNLOAD\\", "C:\\DOWNLOAD"},
        {"  download ", "C:\\DOWNLOAD\\", "C:\\DOWNLOAD"},
        {"c:/fs/", "C:\\FS\\", "C:\\FS"},
        {"C:\\\\", "C:\\", "C:\\"},
        {"", "C:\\", "C:\\"},
        {"g:\\fs", "G:\\FS\\", "G:\\FS"},
        {"Q:\\FS", "C:\\GAMES\\", "G:\\FS"},  // no such drive: nothing moves
        {"C:\\NOPE", "C:\\GAMES\\", "C:\\"},  // the drive change stays
    };
    // The cases build on each other, so their order matters. "Q:\FS" leaves the drives in G:\FS,
    // where the case before put them. "C:\NOPE" then changes to C:, which still stands in the root
    // from the empty case, so current is "C:\" although "C:\GAMES\" is returned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(settings::enter_directory(*p, c.in), c.out);
        EXPECT_EQ(current(), c.current);
    }
}

// This needs a host file system that tells upper and lower case apart; on another one each pair
// would be a single directory.
TEST_F(EnvironTest, ADirectoryNamedAsOnTheHostWinsOverItsCaseTwin) {
    // Each pair differs only in case; the one spelled as typed is meant, also when the
    // program enters its upper-case text again later.
    for (const char* d : {"T/scn", "T/SCN", "T/work", "T/WORK", "T/prog", "T/PROG"})
        fs::create_directories(root / d);
    // Only the lower-case twins get a map. If the read took the wrong twin as working directory,
    // the map would be missing and the run would end instead of returning.
    write_bytes(root / "T" / "work" / "EUR.map", "map");
    write_bytes(root / "T" / "prog" / "EUR.map", "map");
    struct Case {
        const char* command_line;
        const char* start;
        std::map<std::string, std::string> env;
        // Host paths are compared because the program's own text is the same for both twins: T/scn
        // and T/SCN are both "C:\T\SCN\".
        const char* scenery;  // host directory of the scenery directory
        const char* working;
    } cases[] = {
        {"SD=C:\\T\\scn", "T/work", {}, "T/scn", "T/work"},
        {"SD=c:/T/scn", "T/work", {}, "T/scn", "T/work"},
        {"", "T/work", {}, "T/work", "T/work"},
        {"SD=\\T\\SCN", "T/work", {{"TOPOVU", "C:\\T\\prog"}}, "T/SCN", "T/prog"},
        {"", "T/WORK", {{"TOPOVU", "c:/T/prog"}}, "T/WORK", "T/prog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command_line + std::string(" from ") + c.start);
        make(c.command_line, c.start, c.env);
        ASSERT_EQ(run(), -1);
        // host_path resolves a bare name in the current directory, so a file that does not exist
        // is enough to show which twin the run stands in.
        EXPECT_EQ(host->drives.host_path("TOPOVU.INI"), (root / c.scenery / "TOPOVU.INI").string());
        // The program goes back and forth between its upper-case directory texts.
        settings::enter_directory(*p, p->settings.working_dir);
        // This file does exist, so the path comes back with the spelling on disk, EUR.map,
        // although EUR.MAP was asked for.
        EXPECT_EQ(host->drives.host_path("EUR.MAP"), (root / c.working / "EUR.map").string());
        settings::enter_directory(*p, p->settings.scenery_dir);
        EXPECT_EQ(host->drives.host_path("TOPOVU.INI"), (root / c.scenery / "TOPOVU.INI").string());
        // Also goes back by the upper-case text. In the last case "C:\T\WORK\" must lead to
        // T/WORK, while in the first the same text must lead to T/work.
        settings::enter_directory(*p, p->settings.startup_dir);
        EXPECT_EQ(host->drives.host_path("X"), (root / c.start / "X").string());
    }
}

TEST_F(EnvironTest, FileExistsNeverFailsAndNeverCreates) {
    // No read is needed: the bare name is looked up in the host's current directory, C:\GAMES.
    make("");
    EXPECT_TRUE(settings::file_exists(*p, "EUR.MAP"));
    EXPECT_TRUE(settings::file_exists(*p, "c:\\games\\eur.map"));
    EXPECT_FALSE(settings::file_exists(*p, "NONE.MAP"));
    EXPECT_FALSE(settings::file_exists(*p, "Q:\\EUR.MAP"));
    EXPECT_FALSE(settings::file_exists(*p, "C:\\NOPE\\EUR.MAP"));
    // A directory does not count as a file, and below a pattern does not count either, although
    // *.MAP would match EUR.map.
    EXPECT_FALSE(settings::file_exists(*p, "C:\\GAMES"));
    EXPECT_FALSE(settings::file_exists(*p, "*.MAP"));
    EXPECT_FALSE(fs::exists(root / "GAMES" / "NONE.MAP"));
}

TEST_F(EnvironTest, EndOfRunGoesBackToTheStartupDirectory) {
    make("");
    // The read has to come first, as it fills the startup directory that end_of_run goes back to.
    ASSERT_EQ(run(), -1);
    // Moves to another drive, so both the drive and the directory have to be put back.
    settings::enter_directory(*p, "G:\\FS");
    try {
        settings::end_of_run(*p);
        // end_of_run leaves by throwing EndOfRun; getting here means it came back to its caller.
        FAIL() << "end of run returned";
    } catch (const platform::EndOfRun& end) {
        EXPECT_EQ(end.status, 0);
    }
    // Checked after the catch, so the directory must already have been restored when the exception
    // left end_of_run.
    EXPECT_EQ(current(), "C:\\GAMES");
}

}  // namespace
