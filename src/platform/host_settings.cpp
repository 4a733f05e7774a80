// Host settings from the TOPOVU_* environment variables; a value that cannot be used stops the
// run before anything is shown, with a message that names the variable.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host.h"

// Turns environment variables into one HostSettings value. host_environment copies the process's
// variables into a map, and from_environment reads that map alone, so it works the same on a map
// built by hand. Values pass through value_of, which drops blank ones, and those with a fixed form
// then go through a parser or check that throws HostSettingError by way of unusable. The variables
// are taken in a fixed order, so of two bad values the one tested first is reported. The file
// checks only look at the host and create nothing.
extern char** environ;

namespace platform {

namespace {

// The casts matter: isspace is undefined for a negative char, which a byte above 127 can be. A
// string of blanks alone comes back empty, as a meets b.
std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty value counts as not set, as the program's own variables do.
const std::string* value_of(const std::map<std::string, std::string>& env, const char* name) {
    auto it = env.find(name);
    if (it == env.end() || trimmed(it->second).empty()) return nullptr;
    // Points into env at the text with its blanks still on, so it is good only while env lives,
    // and callers trim where blanks matter.
    return &it->second;
}

// Being noreturn, it lets callers go straight on after a failed test, relying on the condition not
// holding.
[[noreturn]] void unusable(const char* name, const std::string& value, const std::string& why) {
    throw HostSettingError(std::string(name) + "=" + value + ": " + why);
}

std::vector<int> parse_video(const std::string& value) {
    std::vector<int> modes;
    std::stringstream in(value);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::string t = trimmed(item);
        // 0 marks an item that is no mode. An empty item ends up there too, so 12,,4 is refused.
        int mode = t == "12" ? 12 : t == "4" ? 4 : t == "9" ? 9 : 0;
        if (mode == 0) unusable("TOPOVU_VIDEO", value, "the modes are 12, 4 and 9, e.g. 12,4,9");
        for (int m : modes)
            if (m == mode) unusable("TOPOVU_VIDEO", value, "mode " + t + " is named twice");
        modes.push_back(mode);
    }
    // getline gives no empty item after a final comma: "12," yields just 12, so the comma is
    // looked for here. back() is reached only when modes holds something, which means value is not
    // empty.
    if (modes.empty() || value.back() == ',')
        unusable("TOPOVU_VIDEO", value, "the modes are 12, 4 and 9, e.g. 12,4,9");
    return modes;
}

// mm-dd-yyyy, a real calendar day within the years the system's dates can hold.
void check_date(const std::string& value) {
    const std::string& v = value;
    bool shape = v.size() == 10 && v[2] == '-' && v[5] == '-';
    for (std::size_t i = 0; shape && i < v.size(); ++i)
        if (i != 2 && i != 5 && !std::isdigit(static_cast<unsigned char>(v[i]))) shape = false;
    if (!shape) unusable("TOPOVU_DATE", value, "the date is written mm-dd-yyyy");
    // The shape test has proved these positions to be digits, so stoi cannot throw.
    int month = std::stoi(v.substr(0, 2)), day = std::stoi(v.substr(3, 2)),
        year = std::stoi(v.substr(6, 4));
    static const int k_days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1980 || year > 2099) unusable("TOPOVU_DATE", value, "the year must be 1980 to 2099");
    if (month < 1 || month > 12) unusable("TOPOVU_DATE", value, "no such month");
    // The month was checked first because it indexes the table. February has 29 there and the leap
    // test takes the day away again: 02-29-2024 passes, 02-29-2023 does not, and 02-29-2000 passes
    // by the rule of 400.
    if (day < 1 || day > k_days[month - 1] || (month == 2 && day == 29 && !leap))
        unusable("TOPOVU_DATE", value, "no such day");
}

// "C=/;D=/srv/fs": drive letters with existing host directories.
void check_drives(const std::string& value) {
    std::stringstream in(value);
    std::string item;
    std::string seen;
    while (std::getline(in, item, ';')) {
        std::string t = trimmed(item);
        // Empty entries are skipped, so a closing semicolon is allowed here, unlike the closing
        // comma in parse_video.
        if (t.empty()) continue;
        if (t.size() < 3 || t[1] != '=' || !std::isalpha(static_cast<unsigned char>(t[0])))
            unusable("TOPOVU_DRIVES", value, "each entry is LETTER=/directory, e.g. C=/;D=/srv/fs");
        // Folded to upper case before the search, so "c=/;C=/srv" counts as one drive named twice.
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
        if (seen.find(letter) != std::string::npos)
            unusable("TOPOVU_DRIVES", value, std::string("drive ") + letter + " is named twice");
        seen += letter;
        std::string dir = trimmed(t.substr(2));
        std::error_code ec;
        // With an error code passed in, a path that cannot be examined gives false instead of a
        // filesystem exception, and ends in the same message.
        if (!std::filesystem::is_directory(dir, ec))
            unusable("TOPOVU_DRIVES", value, "'" + dir + "' is not a directory");
    }
}

// A file the run reads whole: a FIFO would hold the start, a device might never end.
void check_file_to_read(const char* name, const std::string& value) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(value.c_str(), &st) != 0)
        unusable(name, value, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) unusable(name, value, "is not a regular file");
}

// A file the run writes: an existing regular file, or a new name in an existing directory.
void check_file_to_write(const char* name, const std::string& value) {
    struct stat st {};
    if (::stat(value.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) unusable(name, value, "is not a regular file");
        return;
    }
    // A bare name such as shot.png has an empty parent path, which stands for the current
    // directory in the test below.
    const std::filesystem::path parent = std::filesystem::path(value).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(parent.empty() ? "." : parent, ec))
        unusable(name, value, "its directory does not exist");
}

}  // namespace

HostSettings HostSettings::from_environment(const std::map<std::string, std::string>& env) {
    HostSettings s;
    if (const std::string* v = value_of(env, "TOPOVU_DISPLAY")) {
        std::string d = lower(trimmed(*v));
        // Set for either word, so a display that was asked for can be told from one worked out
        // from DISPLAY and WAYLAND_DISPLAY.
        s.display_explicit = true;
        if (d == "window")
            s.display = Display::window;
        else if (d == "headless")
            s.display = Display::headless;
        else
            unusable("TOPOVU_DISPLAY", *v, "use window or headless");
    } else {
        bool reachable = value_of(env, "DISPLAY") || value_of(env, "WAYLAND_DISPLAY");
        s.display = reachable ? Display::window : Display::headless;
    }
    if (const std::string* v = value_of(env, "TOPOVU_VIDEO")) s.video_modes = parse_video(*v);
    if (const std::string* v = value_of(env, "TOPOVU_INPUT")) {
        s.input_script_path = *v;
        // Must come before the open, since opening a FIFO for reading waits until someone writes
        // to it.
        check_file_to_read("TOPOVU_INPUT", *v);
        std::ifstream in(*v, std::ios::binary);
        if (!in) unusable("TOPOVU_INPUT", *v, "the input script cannot be read");
        std::ostringstream text;
        // An empty file makes this insertion set failbit on text, not on in, so it simply gives an
        // empty script.
        text << in.rdbuf();
        if (in.bad()) unusable("TOPOVU_INPUT", *v, "the input script cannot be read");
        s.input_script_text = text.str();
    }
    if (const std::string* v = value_of(env, "TOPOVU_MOUSE")) {
        std::string m = lower(trimmed(*v));
        if (m == "absent")
            s.mouse_absent = true;
        else if (m == "present")
            s.mouse_absent = false;
        else
            unusable("TOPOVU_MOUSE", *v, "use absent (or present)");
    }
    if (const std::string* v = value_of(env, "TOPOVU_SNAPSHOT")) {
        check_file_to_write("TOPOVU_SNAPSHOT", *v);
        s.snapshot_path = *v;
    }
    if (const std::string* v = value_of(env, "TOPOVU_DRIVES")) {
        check_drives(*v);
        // check_drives returns nothing; the setting keeps the whole string as written, to be split
        // again by whoever uses it.
        s.drive_map = *v;
    }
    if (const std::string* v = value_of(env, "TOPOVU_COM1")) s.com1 = *v;
    if (const std::string* v = value_of(env, "TOPOVU_COM2")) s.com2 = *v;
    if (const std::string* v = value_of(env, "TOPOVU_PRN")) {
        if (trimmed(*v) == "|") unusable("TOPOVU_PRN", *v, "a printer command is missing after |");
        s.printer = *v;
    }
    if (const std::string* v = value_of(env, "TOPOVU_CLOCK")) {
        std::string c = lower(trimmed(*v));
        if (c == "real")
            s.real_clock = true;
        else if (c == "virtual")
            s.real_clock = false;
        else
            unusable("TOPOVU_CLOCK", *v, "use real or virtual");
    }
    if (const std::string* v = value_of(env, "TOPOVU_DATE")) {
        std::string d = trimmed(*v);
        check_date(d);
        // The trimmed form is the one checked, so it is also the one kept.
        s.fixed_date = d;
    }
    return s;
}

std::map<std::string, std::string> host_environment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        std::size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        // Only the first equals sign divides, so A=b=c gives A the value b=c. emplace leaves an
        // existing key alone, so the first of two entries with one name wins.
        env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return env;
}

}  // namespace platform
