// Command line and environment: every directory and switch of the run, the three help pages,
// and the small routines the rest of the program relies on to move between directories.
#include "settings/environ.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

#include "output/format.h"
#include "platform/drives.h"

namespace settings {

namespace {

constexpr double k_page_wait_s = 50;

using output::trim;
using output::upper_case;

std::string ltrim(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}

// A variable that is set to an empty text counts as not set.
const std::string* env_value(const state::Program& p, const char* name) {
    auto it = p.host.environment.find(name);
    if (it == p.host.environment.end() || it->second.empty()) return nullptr;
    return &it->second;
}

// One line of a help page and its colour: headings 15, explanations 7.
struct PageLine {
    const char* text;
    int colour;
};

void write_lines(state::Program& p, const std::vector<PageLine>& lines) {
    platform::TextScreen& t = p.host.text();
    for (const PageLine& l : lines) {
        t.set_colour(l.colour);
        t.write_line(l.text);
    }
}

bool asked_for_help(const state::Program& p) {
    return p.host.command_line.find("/?") != std::string::npos;
}

std::string title(const state::Program& p, const char* rest) {
    return p.program_name + " " + p.version_text + rest;
}

void page_one(state::Program& p, bool help) {
    platform::TextScreen& t = p.host.text();
    t.clear();
    t.set_colour(7);
    t.write_line("");
    t.set_colour(15);
    t.write_line(title(p, " COMMAND LINE OPTIONS"));
    // Shown because something went wrong, not because it was asked for.
    if (!help) t.bell();
    t.write_line("");
    t.write_line(p.program_name +
                 " [<filename>][.SC1] [SD=<drive>:\\<directory>] [RD=<drive>] ...");
    t.write_line("   ... [MOD=<filename>][.MOD] [-M-] [+HP] [+PS] [+HPGL]");
    t.write_line("");
    write_lines(p,
                {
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
                });
    t.set_colour(7);
    t.wait_key(k_page_wait_s);
    t.clear();
}

// Returns only when page 3 is to follow.
void page_two(state::Program& p, bool help) {
    platform::TextScreen& t = p.host.text();
    t.write_line("");
    t.set_colour(15);
    t.write_line(title(p, " COMMAND LINE OPTIONS <continued...>"));
    t.write_line("");
    write_lines(
        p, {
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
           });
    if (!help) end_of_run(p);
    t.set_colour(15);
    t.write_line("press a key ...");
    t.wait_key(k_page_wait_s);
}

[[noreturn]] void page_three(state::Program& p, bool help) {
    platform::TextScreen& t = p.host.text();
    t.clear();
    t.set_colour(15);
    t.write_line(title(p, help ? " ENVIRONMENT OPTIONS" : " ENVIRONMENT OPTIONS ERROR"));
    t.write_line("");
    t.write_line("ENTER THESE SETTINGS AT THE DOS PROMPT OR INCLUDE THEM IN YOUR");
    t.write_line("BATCH FILES");
    t.write_line("");
    t.write_line("SET " + p.program_name + " = <drive>:\\<directory>");
    write_lines(p, {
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
                   });
    end_of_run(p);
}

// Pages 1 and 2, and page 3 after them when the user asked for help.
[[noreturn]] void help_pages(state::Program& p) {
    const bool help = asked_for_help(p);
    p.host.use_text_screen();
    if (!p.settings.working_dir.empty()) make_drive_current(p, p.settings.working_dir);
    page_one(p, help);
    page_two(p, help);
    page_three(p, help);
}

// Blanks the first occurrence of an option in the work line; its position or npos.
std::size_t take(std::string& work, const char* option) {
    std::size_t at = work.find(option);
    if (at == std::string::npos) return at;
    const std::string_view o(option);
    work.replace(at, o.size(), std::string(o.size(), ' '));
    return at;
}

// The characters from pos up to the next blank (not included), blanked in the work line.
std::string take_value(std::string& work, std::size_t pos) {
    if (pos >= work.size()) return "";
    std::size_t end = work.find(' ', pos);
    if (end == std::string::npos) end = work.size();
    std::string value = work.substr(pos, end - pos);
    work.replace(pos, end - pos, std::string(end - pos, ' '));
    return value;
}

void blank(std::string& work, std::size_t pos, std::size_t n) {
    if (pos >= work.size()) return;
    n = std::min(n, work.size() - pos);
    work.replace(pos, n, std::string(n, ' '));
}

void read_environment_variables(state::Program& p) {
    state::RunSettings& s = p.settings;
    s.working_dir.clear();
    if (const std::string* v = env_value(p, "TOPOVU"))
        s.working_dir = enter_directory(p, *v);
    else
        s.working_dir = s.startup_dir;
    s.dxf_dir = s.eps_dir = s.hpgl_dir = s.report_dir = s.label_dir = s.working_dir;
    const std::pair<const char*, std::string*> outputs[] = {
        {"OUTDXF", &s.dxf_dir},       {"OUTEPS", &s.eps_dir}, {"OUTHPGL", &s.hpgl_dir},
        {"OUTREPORT", &s.report_dir}, {"LBL", &s.label_dir},
    };
    for (const auto& [name, dir] : outputs)
        if (const std::string* v = env_value(p, name)) *dir = enter_directory(p, *v);
    s.scenery_dir = s.startup_dir;
    s.ram_drive.clear();
    s.file_selection.clear();
}

void read_command_line(state::Program& p) {
    state::RunSettings& s = p.settings;
    std::string work = ltrim(upper_case(p.host.command_line) + " ");
    // The same line as typed: the host's names of a directory keep the user's spelling.
    const std::string typed = ltrim(p.host.command_line + " ");

    take(work, ".SC1");
    p.input.mouse_switch = take(work, "-M-") == std::string::npos;
    // "+HPGL" is looked for first so that it never counts as "+HP".
    if (take(work, "+HPGL") != std::string::npos) s.hpgl = true;
    if (take(work, "+HP") != std::string::npos) s.pcl_printer = true;
    if (take(work, "+PS") != std::string::npos) s.postscript = true;
    if (take(work, "+SQ") != std::string::npos) s.square_circles = true;

    s.map_name = "EUR";
    if (std::size_t at = take(work, "MAP="); at != std::string::npos) {
        const std::size_t from = at + 4;
        std::string three = from < work.size() ? work.substr(from, 3) : "";
        blank(work, from, three.size() == 3 && three[2] == ' ' ? 2 : 3);
        s.map_name = trim(three);
    }
    // The map is a file of the working directory: a name with a drive or a directory in it
    // is no map name.
    if (!platform::is_short_name(s.map_name + ".map") || !file_exists(p, s.map_name + ".map"))
        help_pages(p);

    if (std::size_t at = take(work, "RD="); at != std::string::npos) {
        make_drive_current(p, s.working_dir);
        const std::size_t from = at + 3;
        const char letter = from < work.size() ? work[from] : ' ';
        s.ram_drive = enter_directory(p, std::string(1, letter) + ":\\");
        blank(work, from, 1);
    }
    if (std::size_t at = take(work, "SD="); at != std::string::npos) {
        const std::string value = take_value(work, at + 3);
        s.scenery_dir = enter_directory(p, typed.substr(at + 3, value.size()));
    }
    if (std::size_t at = take(work, "MOD="); at != std::string::npos) {
        std::string value = trim(take_value(work, at + 4));
        if (value.size() >= 4 && value.compare(value.size() - 4, 4, ".MOD") == 0)
            value.resize(value.size() - 4);
        value = output::trim_right(value.substr(0, 8));
        // The mode file lies in the scenery directory, where the simulator looks for it: a
        // value with a drive or a directory in it names no mode file.
        if (platform::is_short_name(value + ".MOD") &&
            file_exists(p, s.scenery_dir + value + ".MOD"))
            s.mode_file_name = value;
    }

    // Only text standing first is a file selection; when an option stood first, what is
    // taken are the blanks it left behind.
    const std::string rest = trim(work) + " ";
    const std::size_t r = rest.find(' ') + 1;
    if (r > 1) s.file_selection = work.substr(0, r - 1);
    s.command_line = trim(work);
}

}  // namespace

std::string enter_directory(state::Program& p, std::string dir) {
    platform::Drives& d = p.host.drives;
    // Paths from the host may be written with "/"; the program's paths use "\".
    for (char& c : dir)
        if (c == '/') c = '\\';
    // The text is the system's, in upper case; the host is searched with the spelling as
    // given, so that "scn" beside "SCN" is the directory the user named.
    dir = trim(dir);
    if (!dir.empty() && dir[0] == '\\') dir.erase(0, 1);
    if (dir.find(':') == std::string::npos) {
        const char drive = d.current_drive();
        dir = std::string(1, drive) + ":\\" + dir;
    }
    if (dir.back() != '\\') dir += '\\';
    if (dir.size() >= 2 && dir.compare(dir.size() - 2, 2, "\\\\") == 0) dir.pop_back();
    try {
        d.set_current_drive(dir[0]);
        if (dir.size() <= 3)
            d.change_dir(dir.substr(0, 2) + "\\");
        else
            d.change_dir(dir.substr(0, dir.size() - 1));
    } catch (const std::exception&) {
        return p.settings.working_dir;
    }
    return upper_case(dir);
}

bool file_exists(state::Program& p, const std::string& name) {
    // A directory text and a bare name are joined as they are; a root directory taken at
    // start-up ends in two backslashes, which names the same place.
    std::string path = name;
    for (std::size_t at; (at = path.find("\\\\")) != std::string::npos;) path.erase(at, 1);
    try {
        return p.host.drives.file_exists(path);
    } catch (const std::exception&) {
        return false;
    }
}

void end_of_run(state::Program& p) {
    enter_directory(p, p.settings.startup_dir);
    throw platform::EndOfRun{0};
}

void make_drive_current(state::Program& p, const std::string& dir) {
    if (dir.empty()) return;
    p.host.drives.set_current_drive(dir[0]);
}

void read_environment(state::Program& p) {
    platform::Drives& d = p.host.drives;
    const char drive = d.current_drive();
    std::string current = d.current_dir(drive);
    if (current.empty() || current[0] != '\\') current = "\\" + current;
    // The current directory in the form the system reads it ("C:\" or "C:\GAMES"), plus "\".
    p.settings.startup_dir = std::string(1, drive) + ":" + current + "\\";

    if (asked_for_help(p)) help_pages(p);

    try {
        read_environment_variables(p);
    } catch (const platform::EndOfRun&) {
        throw;
    } catch (const std::exception&) {
        p.host.use_text_screen();
        page_three(p, false);
    }
    p.settings.working_dir = enter_directory(p, p.settings.working_dir);

    try {
        read_command_line(p);
    } catch (const platform::EndOfRun&) {
        throw;
    } catch (const std::exception&) {
        help_pages(p);
    }
    p.settings.working_dir = enter_directory(p, p.settings.working_dir);
    p.settings.scenery_dir = enter_directory(p, p.settings.scenery_dir);
}

}  // namespace settings
