/*
 * Turns an --airports command line into scenery files, one for each chosen airport that can be
 * built. The arguments become an Options, the optional navigation data becomes an index, and
 * world::read_apt_dat then hands over one airport at a time to a callback. There each airport is
 * filtered, built and put into a file batch, which is committed as it fills and once more at the
 * end. Two counters, written and failed, are shared by the callback and the commits, so the totals
 * hold only after the last commit. An airport that fails is reported and the run goes on, while
 * unreadable input data ends it.
 */
#include "airport_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

#include "airports.h"
#include "file_writer.h"
#include "plane.h"

namespace sc1 {
namespace {

struct Options {
    std::string apt, nav, out_dir;
    std::set<std::string> icao;
    bool box = false, all = false;
    double south = 0, west = 0, north = 0, east = 0;
    AirportOptions airport;
};

// Thrown by number() and parse(); airports_command() turns it into the reason, the usage text and
// exit status 2.
struct BadCommand {
    std::string why;
};

// The whole string must be a finite number: "52.5N" is refused because reading stops at the N, and
// "inf" or "nan", which from_chars accepts, fails the isfinite test.
double number(const std::string& s, const char* what) {
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        throw BadCommand{std::string(what) + " is a number, not \"" + s + "\""};
    return v;
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> plain;
    int choices = 0;
    // Starts at 1 because args[0] is the --airports word, checked after the loop. The APT path is
    // met here as a plain word and taken out again below.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i, so the loop never sees an option's value as an argument of its own. That is
        // how --box takes a negative number such as -10 without its being refused as an unknown
        // option.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw BadCommand{"a value is missing after " + a};
            return args[++i];
        };
        if (a == "--nav") {
            o.nav = value();
        } else if (a == "--icao") {
            ++choices;
            std::string list = value();
            std::transform(list.begin(), list.end(), list.begin(),
                           [](unsigned char c) { return std::toupper(c); });
            // Empty pieces are skipped: "EDDF," gives EDDF from 0 to 4, then at is 5, where no
            // comma is left and comma becomes 5 too, so nothing is inserted and at = 6 ends the
            // loop.
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) o.icao.insert(list.substr(at, comma - at));
                at = comma + 1;
            }
            if (o.icao.empty()) throw BadCommand{"--icao needs at least one code"};
        } else if (a == "--box") {
            ++choices;
            o.box = true;
            o.south = number(value(), "SOUTH");
            o.west = number(value(), "WEST");
            o.north = number(value(), "NORTH");
            o.east = number(value(), "EAST");
            // WEST may be greater than EAST, which in_box() reads as a box across the 180 degree
            // meridian.
            if (!(o.south < o.north) || o.south < -90 || o.north > 90 || std::fabs(o.west) > 180 ||
                std::fabs(o.east) > 180)
                throw BadCommand{
                    "the box is SOUTH < NORTH within 90 degrees, WEST and EAST within 180"};
        } else if (a == "--all") {
            ++choices;
            o.all = true;
        } else if (a == "--radius-km") {
            o.airport.radius_km = number(value(), "--radius-km");
            if (o.airport.radius_km < 0 || o.airport.radius_km > 8000)
                throw BadCommand{"--radius-km is 0 to 8000"};
        } else if (a.size() > 1 && a[0] == '-') {
            throw BadCommand{"unknown option " + a};
        } else {
            plain.push_back(a);
        }
    }
    if (args.size() < 2 || args[0] != "--airports") throw BadCommand{"--airports APT comes first"};
    o.apt = args[1];
    if (!plain.empty() && plain.front() == o.apt) plain.erase(plain.begin());
    // Counts uses, not kinds, so the same choice given twice is refused as well.
    if (choices != 1) throw BadCommand{"choose the airports with one of --icao, --box and --all"};
    if (plain.size() != 1) throw BadCommand{"name one OUT_DIR"};
    o.out_dir = plain[0];
    return o;
}

// Edges belong to the box. With west 170 and east -170 a longitude of 175 passes the first test
// and -175 the second, while 0 fails both.
bool in_box(const Options& o, world::GeoPosition g) {
    const bool lon = o.west <= o.east ? (g.lon_deg >= o.west && g.lon_deg <= o.east)
                                      : (g.lon_deg >= o.west || g.lon_deg <= o.east);
    return lon && g.lat_deg >= o.south && g.lat_deg <= o.north;
}

int count(const Scenery& s, NavKind k) {
    return static_cast<int>(std::count_if(s.nav_aids.begin(), s.nav_aids.end(),
                                          [&](const NavAid& n) { return n.kind == k; }));
}

std::string summary(const Scenery& s) {
    int pavement = 0, lines = 0;
    // The conditional picks which of the two counters is incremented: polygons count as pavement,
    // every other line class as a taxi line.
    for (const auto& l : s.lines) (l.line_class == LineClass::polygon ? pavement : lines)++;
    const std::size_t runways = s.runways.size();
    return std::to_string(runways) + (runways == 1 ? " runway, " : " runways, ") +
           std::to_string(s.coms.size()) + " COM, " + std::to_string(count(s, NavKind::ils)) +
           " ILS, " + std::to_string(count(s, NavKind::vor)) + " VOR, " +
           std::to_string(count(s, NavKind::ndb)) + " NDB, " + std::to_string(pavement) +
           " pavement, " + std::to_string(lines) + " taxi lines" +
           (s.points.empty() ? "" : ", tower");
}

}  // namespace

int airports_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = parse(args);
    } catch (const BadCommand& b) {
        err << "topovu-sc1: " << b.why << "\nusage:" << std::string(k_airports_usage).substr(6);
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(o.out_dir, ec)) {
        err << "topovu-sc1: " << o.out_dir << " is not a directory\n";
        return 1;
    }
    std::vector<world::NavRecord> navaids;
    try {
        if (!o.nav.empty()) {
            world::NavData nav = world::read_nav_dat(o.nav);
            for (const auto& s : nav.skipped) err << "topovu-sc1: " << s << " (left out)\n";
            navaids = std::move(nav.records);
        }
    } catch (const world::DataError& e) {
        err << "topovu-sc1: " << e.what() << "\n";
        return 1;
    }
    const NavIndex index(navaids);
    const bool quiet = o.all;  // a line for each of the world's airports says too much
    // An airport counts as written once it is in the batch; commit() below moves it to failed if
    // its file could not be written.
    int written = 0, failed = 0, without_runway = 0, off_plane = 0;
    FileBatch batch;
    const auto commit = [&] {
        for (const auto& why : batch.commit()) {
            err << "topovu-sc1: " << why << "\n";
            --written, ++failed;
        }
    };
    // Codes that got past the filters, whatever became of them. It exposes a repeated code, and at
    // the end the requested codes that were never met.
    std::set<std::string> seen;
    try {
        world::read_apt_dat(o.apt, [&](const world::AptAirport& a) {
            if (!o.icao.empty() && !o.icao.count(a.icao)) return;
            if (o.box) {
                // Located by the runways read before any row that could not be.
                const auto centre = airport_centre(a);
                if (!centre || !in_box(o, world::to_geo({centre->east, centre->north}))) return;
            }
            const std::string where = o.apt + ":" + std::to_string(a.line);
            // An airport asked for by code that gets no file is a failure; one that merely fell
            // under --box or --all is counted as passed over when it has no land runway or lies
            // off the plane.
            const bool named = !o.icao.empty();
            // An airport with an error is not passed over here even if it has no runways, since
            // the error may be the reason for that.
            if (a.error.empty() && a.runways.empty()) {
                // Heliports and seaplane bases have no land runway to draw.
                seen.insert(a.icao);
                if (!named) {
                    ++without_runway;
                    return;
                }
                err << "topovu-sc1: " << where << ": " << a.icao
                    << " has no land runway (no file written)\n";
                ++failed;
                return;
            }
            try {
                // The code is recorded before the build, so a second airport of the same code is
                // refused even if the first one failed.
                if (!seen.insert(a.icao).second) throw Error("a second airport of this code");
                const std::string name = airport_file_name(a.icao);
                AirportScenery sc = airport_scenery(a, index, o.airport);
                batch.add((std::filesystem::path(o.out_dir) / name).string(), sc.bytes);
                ++written;
                // Keeps at most 512 finished sceneries waiting in the batch.
                if (batch.size() >= 512) commit();
                for (const auto& n : sc.notes) err << "topovu-sc1: " << name << ": " << n << "\n";
                if (!quiet)
                    out << name << "  " << sc.scenery.description << ": " << summary(sc.scenery)
                        << "\n";
            } catch (const OffPlane& e) {
                if (!named) {
                    ++off_plane;
                    return;
                }
                ++failed;
                err << "topovu-sc1: " << where << ": " << a.icao << " " << e.what()
                    << " (no file written)\n";
            } catch (const Error& e) {
                ++failed;
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test.
                const std::string what = e.what();
                // A row's own message already names its file and line.
                err << "topovu-sc1: " << (what.rfind(o.apt + ":", 0) == 0 ? "" : where + ": ")
                    << what << " (" << a.icao << ": no file written)\n";
            }
        });
    } catch (const world::DataError& e) {
        // The airports read whole before the file failed are kept.
        commit();
        err << "topovu-sc1: " << e.what() << "\n";
        return 1;
    }
    // Must come before the totals, because it can still change both counters.
    commit();
    for (const auto& code : o.icao)
        if (!seen.count(code)) {
            err << "topovu-sc1: " << code << ": no such airport in " << o.apt << "\n";
            ++failed;
        }
    out << "topovu-sc1: " << written << " sceneries written to " << o.out_dir;
    if (without_runway) out << "; " << without_runway << " without a land runway passed over";
    if (off_plane) out << "; " << off_plane << " off the sceneries' plane passed over";
    if (failed) out << "; " << failed << " airports failed";
    out << "\n";
    // Airports passed over leave the exit status at 0.
    return failed ? 1 : 0;
}

}  // namespace sc1
