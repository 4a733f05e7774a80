// topovu-library: every scenery of a directory in one database, searched, checked against the
// real world, and written for today's map tools.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "find.h"
#include "geo_export.h"
#include "html_page.h"
#include "indexer.h"
#include "library_db.h"
#include "nav_dat.h"
#include "output/format.h"
#include "overlaps.h"
#include "stored.h"
#include "text_out.h"
#include "write_whole.h"

// Turns a command line into one run of a library command. main parses the arguments and hands them
// to the function for that command, which opens the library through open_db, does its work and
// prints the result on standard output. Trouble travels up as exceptions, and main turns them into
// a message on standard error and status 2. Only indexing opens the library for writing. Commands
// check the options they depend on before opening it, so a bad option is reported even where no
// library exists.
extern char** environ;

namespace {

using library::UsageError;

constexpr const char* k_usage =
    "usage: topovu-library index DIR [--db FILE]\n"
    "       topovu-library find [--db FILE] [--kind ndb|vor|ils|com|runway|scenery] [--freq F]\n"
    "                      [--text PATTERN] [--near LAT LON [--within KM]] [--json]\n"
    "       topovu-library overlaps [--db FILE] [--json]\n"
    "       topovu-library check [--db FILE] [--reference NAV] [--json]\n"
    "       topovu-library export [--db FILE] (--geojson FILE | --kml FILE | --html DIR)\n"
    "                      [--map FILE]\n";

// The whole command line: the command, its one operand, and its options with their values.
struct Args {
    std::string command;
    std::vector<std::string> operands;
    // A key is present once its option was given, even for one such as --json whose list of values
    // stays empty; has() relies on that.
    std::map<std::string, std::vector<std::string>> options;
    bool has(const std::string& o) const { return options.count(o) != 0; }
    // at() throws when the option or the value is absent, so callers ask has() first. The number
    // of values needs no check, as parse has enforced it.
    const std::string& value(const std::string& o, std::size_t i = 0) const {
        return options.at(o).at(i);
    }
};

// Options by command, with the number of values each takes.
const std::map<std::string, std::map<std::string, int>> k_options = {
    {"index", {{"--db", 1}}},
    {"find",
     {{"--db", 1},
      {"--kind", 1},
      {"--freq", 1},
      {"--text", 1},
      {"--near", 2},
      {"--within", 1},
      {"--json", 0}}},
    {"overlaps", {{"--db", 1}, {"--json", 0}}},
    {"check", {{"--db", 1}, {"--reference", 1}, {"--json", 0}}},
    {"export", {{"--db", 1}, {"--geojson", 1}, {"--kml", 1}, {"--html", 1}, {"--map", 1}}},
};

// For find --near -33.9 151.2 --json the table gives --near two values, so both numbers go into
// its list, and --json is then read as the next option with none.
Args parse(int argc, char** argv) {
    Args a;
    if (argc < 2) throw UsageError("a command is needed");
    a.command = argv[1];
    const auto known = k_options.find(a.command);
    if (known == k_options.end()) throw UsageError("unknown command \"" + a.command + "\"");
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        // Values are taken by count, so a negative latitude after --near is a value.
        if (word.rfind("--", 0) == 0) {
            const auto o = known->second.find(word);
            if (o == known->second.end())
                throw UsageError(a.command + ": unknown option \"" + word + "\"");
            if (a.has(word)) throw UsageError(a.command + ": " + word + " given twice");
            // The lookup creates the entry, and for an option without values this alone records
            // that it was given. The test for a repeated option must therefore come before it.
            std::vector<std::string>& values = a.options[word];
            for (int k = 0; k < o->second; ++k) {
                // The outer loop's index moves along here, so that loop goes on after the last
                // value taken. A value is accepted whatever it looks like, even when it begins
                // with two dashes.
                if (++i >= argc) throw UsageError(a.command + ": " + word + " needs a value");
                values.push_back(argv[i]);
            }
        } else {
            a.operands.push_back(word);
        }
    }
    const std::size_t want = a.command == "index" ? 1 : 0;
    // front() is reached only when no operand is wanted, and then a mismatch means there is at
    // least one. For index the list may be empty, so that message does not quote it.
    if (a.operands.size() != want)
        throw UsageError(want ? a.command + ": one directory is needed"
                              : a.command + ": unexpected \"" + a.operands.front() + "\"");
    return a;
}

// The whole text must be a number within lo and hi, both included: with 0 to 100000, "110.3"
// passes, while "110.3MHz" stops at the M and is refused.
double number(const std::string& option, const std::string& text, double lo, double hi) {
    // strtod sets errno on a range error but does not clear it on success, so an older value would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // An empty text needs its own test, because strtod stops at its end and it would otherwise
    // pass as 0. The words nan and inf are numbers to strtod, so isfinite turns them away.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < lo || v > hi)
        throw UsageError(option + ": \"" + text + "\" is not a number from " +
                         library::fixed(lo, 0) + " to " + library::fixed(hi, 0));
    return v;
}

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string kv = *e;
        // The split is at the first equals sign, so a value may contain more of them: A=b=c gives
        // A the value b=c. An entry without one is passed over.
        const std::size_t eq = kv.find('=');
        if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    return env;
}

std::unique_ptr<library::Db> open_db(const Args& a, bool for_writing) {
    library::OpenOptions o;
    o.for_writing = for_writing;
    std::string path;
    if (a.has("--db")) {
        path = a.value("--db");
    } else {
        const auto d = library::default_db_path(environment());
        if (!d) throw UsageError("no home directory for the library: give --db FILE");
        path = *d;
        // This flag lets open_library make missing directories and replace a file that is no
        // database, so it must stay unset for a file given with --db.
        o.is_default = true;
    }
    std::string note;
    auto db = library::open_library(path, o, note);
    // The note goes to standard error, so that output read by another program holds results only.
    if (!note.empty()) std::cerr << "topovu-library: " << note << "\n";
    return db;
}

// The directory of this command, for the installed background map beside it.
std::string own_directory() {
    char buf[PATH_MAX];
    // readlink adds no terminating zero; the string below is built from the returned length
    // instead.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<std::size_t>(n));
    // /usr/bin/topovu-library gives /usr/bin, and map_path then looks in /usr/bin/../share/topovu.
    return p.substr(0, p.rfind('/'));
}

// --map, else EUR.MAP where the program's own variable TOPOVU says its files are, else the
// installed one beside this command.
std::string map_path(const Args& a) {
    if (a.has("--map")) return a.value("--map");
    const auto env = environment();
    const auto t = env.find("TOPOVU");
    // An empty TOPOVU counts as unset; otherwise the path would become /EUR.MAP at the root.
    if (t != env.end() && !t->second.empty()) return t->second + "/EUR.MAP";
    return own_directory() + "/../share/topovu/EUR.MAP";
}

int run_index(const Args& a) {
    auto db = open_db(a, true);
    library::SceneryReader reader;
    const bool tty = ::isatty(STDERR_FILENO) != 0;
    bool shown = false;
    // A line that counts up, only where someone watches and only for a long run.
    const library::Progress progress = [&](int done, int total) {
        // With 230 files the line appears at 50, 100, 150, 200 and 230; the test against total
        // makes the last count show even when it is no multiple of 50.
        if (!tty || total < 200 || (done % 50 != 0 && done != total)) return;
        // The carriage return writes each count over the one before. No newline follows, so shown
        // records that one is owed before other text.
        std::cerr << "\rreading " << done << " of " << total << " SC1 files" << std::flush;
        shown = true;
    };
    const library::IndexReport r = library::index_directory(*db, a.operands[0], reader, progress);
    if (shown) std::cerr << "\n";
    // The catalogue's own line, then what the library did.
    std::cout << output::number_text_int(static_cast<std::int32_t>(r.listed_bytes)) << " bytes in"
              << output::number_text_int(r.listed) << " files ... OK\n";
    std::cout << library::tsv_field(r.dir) << ": " << r.files << " SC1 files, " << r.read
              << " read, " << r.unchanged << " unchanged, " << r.dropped << " dropped, "
              << r.damaged << " damaged\n";
    return 0;
}

int run_find(const Args& a) {
    library::FindQuery q;
    if (a.has("--kind")) {
        // k has no value until kind_from_name succeeds, so it is copied into the query only after
        // that.
        library::Kind k;
        if (!library::kind_from_name(a.value("--kind"), k))
            throw UsageError("--kind: \"" + a.value("--kind") +
                             "\" is none of ndb, vor, ils, com, runway, scenery");
        q.kind = k;
    }
    // The range has to hold both units in use, kHz for an NDB and MHz for the others.
    if (a.has("--freq")) q.freq = number("--freq", a.value("--freq"), 0, 100000);
    if (a.has("--text")) q.pattern = a.value("--text");
    if (a.has("--near"))
        q.near = world::GeoPosition{number("--near", a.value("--near", 0), -90, 90),
                                    number("--near", a.value("--near", 1), -180, 180)};
    if (a.has("--within")) {
        if (!q.near) throw UsageError("find: --within goes with --near");
        q.within_km = number("--within", a.value("--within"), 0, 40000);
    }
    auto db = open_db(a, false);
    // Lines are gathered and written at the end, so an error on the way leaves no partial answer
    // on standard output.
    std::string out;
    for (const library::Hit& h : library::find(*db, q))
        out += library::hit_line(h, a.has("--json")) + "\n";
    std::cout << out << std::flush;
    return 0;
}

int run_overlaps(const Args& a) {
    auto db = open_db(a, false);
    // Each Overlap points into this vector, so it must stay alive and unchanged until the last
    // line is made.
    const auto all = library::load_all(*db);
    std::string out;
    for (const library::Overlap& o : library::overlaps(all))
        out += library::overlap_line(o, a.has("--json")) + "\n";
    std::cout << out << std::flush;
    return 0;
}

int run_check(const Args& a) {
    std::optional<world::NavData> reference;
    if (a.has("--reference")) {
        // The reference is read before the library is opened, and its error is passed on as a
        // usage error with the same text.
        try {
            reference = world::read_nav_dat(a.value("--reference"));
        } catch (const world::DataError& e) {
            throw UsageError(e.what());
        }
    }
    auto db = open_db(a, false);
    const auto all = library::load_all(*db);
    // A null pointer stands for a check without reference data.
    const auto findings = library::check(all, reference ? &*reference : nullptr);
    std::string out;
    for (const library::Finding& f : findings)
        out += library::finding_line(f, a.has("--json")) + "\n";
    std::cout << out << std::flush;
    // Status 1 means that something was found, 0 that nothing was; main keeps 2 for failures, so a
    // script can tell the three apart.
    return findings.empty() ? 0 : 1;
}

int run_export(const Args& a) {
    // Each has() counts as 0 or 1, so the sum catches both no format and more than one.
    const int formats = a.has("--geojson") + a.has("--kml") + a.has("--html");
    if (formats != 1) throw UsageError("export: one of --geojson FILE, --kml FILE, --html DIR");
    if (a.has("--map") && !a.has("--html")) throw UsageError("export: --map goes with --html");
    auto db = open_db(a, false);
    const auto all = library::load_all(*db);
    std::string written;
    if (a.has("--geojson")) {
        written = a.value("--geojson");
        library::write_whole(written, library::geojson_document(all));
    } else if (a.has("--kml")) {
        written = a.value("--kml");
        library::write_whole(written, library::kml_document(all));
    } else {
        const std::string dir = a.value("--html");
        // The coastlines are read before the directory is made, so an exception from reading them
        // leaves no new directory behind.
        const auto coast = library::read_coastlines(map_path(a));
        library::make_directory(dir);
        written = dir + "/index.html";
        library::write_whole(written, library::html_page(all, coast));
    }
    std::size_t objects = 0;
    for (const auto& s : all) objects += s.objects.size();
    std::cout << library::tsv_field(written) << ": " << all.size() << " sceneries, " << objects
              << " objects\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Help is looked for ahead of parse, so it is answered even when the rest of the line is
        // wrong.
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                std::cout << k_usage;
                return 0;
            }
        const Args a = parse(argc, argv);
        if (a.command == "index") return run_index(a);
        if (a.command == "find") return run_find(a);
        if (a.command == "overlaps") return run_overlaps(a);
        if (a.command == "check") return run_check(a);
        // parse admits only names from k_options, so export is what remains here. A command added
        // to that table needs its own line above, or it would run as an export.
        return run_export(a);
    } catch (const UsageError& e) {
        std::cerr << "topovu-library: " << e.what() << "\n";
        // The usage text follows only when the command is missing or unknown. argc is tested first
        // because argv[1] is null without arguments.
        if (argc < 2 || k_options.count(argv[1]) == 0) std::cerr << k_usage;
        // Handlers are tried in order, so the particular ones must stay ahead of the one for
        // std::exception.
        return 2;
    } catch (const library::DbError& e) {
        // open_library reports a failure to open or to read the marks as a UsageError; a DbError
        // arriving here comes from other work, such as making tables or a later query.
        std::cerr << "topovu-library: the library database: " << e.what()
                  << "; it is left as it was\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "topovu-library: " << e.what() << "\n";
        return 2;
    }
}
