// An apt.dat airport as a scenery: runways from their ends, frequencies as COM entries, the
// navaids within the scenery's circle, pavement and taxi lines with their curves flattened.
#include "airports.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "plane.h"

namespace sc1 {
namespace {

// Turns one parsed airport into a Scenery and the bytes of its SC1 file. Positions go from degrees
// onto the plane first, and centre, radius and distances are worked out there in map units.
// airport_scenery fixes the centre and radius, since the navaid search and the plane check depend
// on them, then adds runways, frequencies, navaids and the tower. Paths come last, flattened more
// and more coarsely until write_sc1 accepts the size. Whatever is dropped or simplified on the way
// is told in the notes; what makes a scenery impossible is thrown as Error.
constexpr double k_km_per_unit = world::k_km_per_unit;
constexpr double k_metres_per_foot = 0.3048;
// Kept free beyond the farthest runway end: ends 2 km from the centre give a radius of at least 5
// km.
constexpr double k_margin_km = 3;
// SC1 colour indices: 0 shows light grey (pavement), 9 yellow (taxi lines).
constexpr int k_pavement_colour = 0;
constexpr int k_taxi_line_colour = 9;

MapPoint on_plane(double lat, double lon) { return from_geographic(lat, lon); }

double plane_distance(MapPoint a, MapPoint b) {
    return std::hypot(a.east - b.east, a.north - b.north);
}

// Initial great-circle course from a to b, in degrees from north. atan2 gives -180 to 180, so a
// western course of -90 becomes 270.
double bearing_deg(const world::AptRunwayEnd& a, const world::AptRunwayEnd& b) {
    constexpr double r = std::numbers::pi / 180;
    const double p1 = a.lat_deg * r, p2 = b.lat_deg * r, dl = (b.lon_deg - a.lon_deg) * r;
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    const double h = std::atan2(y, x) / r;
    return h < 0 ? h + 360 : h;
}

// "07C" gives 7 and C, "18" 18 and no side; a designator without a number from 1 to 36 ("N",
// "xxx") takes its number from the runway's heading, as the markings would.
void designator(const std::string& d, double heading, Runway& rw, std::vector<std::string>& notes) {
    // At most two digits are read, and the character right after them decides the side: "9L" gives
    // 9 and 1, while an unknown letter gives side 0.
    std::size_t i = 0;
    int n = 0;
    while (i < d.size() && i < 2 && std::isdigit(static_cast<unsigned char>(d[i])))
        n = n * 10 + (d[i++] - '0');
    rw.side = 0;
    // "00" and "40" have digits but name no runway, so they fall through to the heading like a
    // designator with no digits.
    if (i > 0 && n >= 1 && n <= 36) {
        rw.number = n;
        const char side = i < d.size() ? d[i] : ' ';
        rw.side = side == 'L' ? 1 : side == 'R' ? 2 : side == 'C' ? 3 : 0;
        return;
    }
    // A heading of 184 gives 18. One of 4 rounds to 0, which is runway 36.
    rw.number = static_cast<int>(std::lround(heading / 10));
    if (rw.number <= 0) rw.number += 36;
    if (rw.number > 36) rw.number -= 36;
    notes.push_back("runway " + d + ": numbered " + std::to_string(rw.number) +
                    " from its heading");
}

// Printable ASCII without the characters the field may not hold.
std::string clean_text(const std::string& s, const std::string& refused) {
    // Each refused character becomes one blank, so words stay apart: "A<B" gives "A B". Only
    // trailing blanks are cut; a text with nothing else comes back empty.
    std::string out;
    for (unsigned char c : s)
        out += (c < 0x20 || c > 0x7E || refused.find(static_cast<char>(c)) != std::string::npos)
                   ? ' '
                   : static_cast<char>(c);
    const auto end = out.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

// ---- curves

MapPoint lerp(MapPoint a, MapPoint b, double t) {
    return {a.east + (b.east - a.east) * t, a.north + (b.north - a.north) * t};
}

// The curve from node a to node b: a cubic whose inner controls are a's control point and the
// mirror of b's (the control point of a node lies ahead of it); a plain node is its own control.
void flatten_piece(const world::AptNode& a, const world::AptNode& b, double tolerance_units,
                   std::vector<MapPoint>& out) {
    const MapPoint p0 = on_plane(a.lat_deg, a.lon_deg), p3 = on_plane(b.lat_deg, b.lon_deg);
    // A straight piece adds just its end. The start is never added here: it is already the last
    // point in out, put there by the caller or by the piece before.
    if (!a.bezier && !b.bezier) {
        out.push_back(p3);
        return;
    }
    MapPoint p1 = p0, p2 = p3;
    const MapPoint ca = on_plane(a.control_lat_deg, a.control_lon_deg);
    const MapPoint cb = on_plane(b.control_lat_deg, b.control_lon_deg);
    // With the node at 10 and its control point at 12, the curve arrives by way of 8, so it passes
    // through the node without a kink.
    const MapPoint cb_in{2 * p3.east - cb.east, 2 * p3.north - cb.north};
    if (a.bezier && b.bezier) {
        p1 = ca, p2 = cb_in;
    } else {
        // One control point: the quadratic curve, raised to a cubic.
        const MapPoint c = a.bezier ? ca : cb_in;
        p1 = lerp(p0, c, 2.0 / 3), p2 = lerp(p3, c, 2.0 / 3);
    }
    // The second differences measure how far the controls are from evenly spaced on a straight
    // line; both are zero when the piece is straight and evenly run.
    const double d1 =
        std::hypot(p0.east - 2 * p1.east + p2.east, p0.north - 2 * p1.north + p2.north);
    const double d2 =
        std::hypot(p1.east - 2 * p2.east + p3.east, p1.north - 2 * p2.north + p3.north);
    // A cubic cut into n chords strays at most 3/4 of its largest second difference / n^2.
    const int n = std::clamp(
        static_cast<int>(std::ceil(std::sqrt(0.75 * std::max(d1, d2) / tolerance_units))), 1, 64);
    // Starts at 1 because t = 0 is the point already in out; t = 1 lands on p3, where the next
    // piece begins.
    for (int k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n, u = 1 - t;
        out.push_back({u * u * u * p0.east + 3 * u * u * t * p1.east + 3 * u * t * t * p2.east +
                           t * t * t * p3.east,
                       u * u * u * p0.north + 3 * u * u * t * p1.north + 3 * u * t * t * p2.north +
                           t * t * t * p3.north});
    }
}

LineObject path_object(const world::AptPath& path, LineClass line_class, int colour,
                       double tolerance_m) {
    // The tolerance comes in metres but the points are in map units, so it goes through
    // kilometres.
    const double tolerance_units = tolerance_m / 1000 / k_km_per_unit;
    LineObject obj;
    obj.line_class = line_class;
    // The colour is set once, ahead of the contours, and so holds for all of them.
    obj.steps.push_back({LineStep::Op::colour, colour, {}});
    for (const world::AptContour& c : path.contours) {
        if (c.nodes.size() < 2) continue;
        std::vector<MapPoint> pts{on_plane(c.nodes[0].lat_deg, c.nodes[0].lon_deg)};
        // A closed contour has one piece more than an open one, from the last node back to the
        // first; the modulo below makes that wrap. Four nodes give 4 pieces closed, 3 open.
        const std::size_t pieces = c.closed ? c.nodes.size() : c.nodes.size() - 1;
        for (std::size_t i = 0; i < pieces; ++i)
            flatten_piece(c.nodes[i], c.nodes[(i + 1) % c.nodes.size()], tolerance_units, pts);
        // A polygon's close record draws the last piece back to the start itself.
        if (c.closed && line_class == LineClass::polygon) pts.pop_back();
        obj.steps.push_back({LineStep::Op::move, 0, pts[0]});
        // Points that coincide with the one before, as from a node repeated in the file, would
        // only add steps of no length to a file short of room.
        for (std::size_t i = 1; i < pts.size(); ++i)
            if (plane_distance(pts[i], pts[i - 1]) > 1e-6)
                obj.steps.push_back({LineStep::Op::line_to, 0, pts[i]});
        if (c.closed && line_class == LineClass::polygon)
            obj.steps.push_back({LineStep::Op::close, 0, {}});
    }
    return obj;
}

// An object always holds its colour step, so an empty steps list cannot tell that nothing is
// drawn; a line_to can.
bool has_points(const LineObject& o) {
    return std::any_of(o.steps.begin(), o.steps.end(),
                       [](const LineStep& s) { return s.op == LineStep::Op::line_to; });
}

}  // namespace

// Keeps its own copies of the usable records, sorted by latitude, because within finds its first
// candidate by binary search.
NavIndex::NavIndex(const std::vector<world::NavRecord>& records) {
    using K = world::NavKind;
    for (const auto& r : records)
        if (r.kind == K::ndb || r.kind == K::vor || r.kind == K::localiser ||
            r.kind == K::localiser_only)
            by_latitude_.push_back(r);
    std::stable_sort(by_latitude_.begin(), by_latitude_.end(),
                     [](const auto& a, const auto& b) { return a.lat_deg < b.lat_deg; });
}

// The pointers returned lead into this index and hold only as long as it lives.
std::vector<const world::NavRecord*> NavIndex::within(world::GeoPosition centre,
                                                      double radius_km) const {
    // The scenery's circle is drawn on the plane: what lies inside it there belongs to it.
    const world::MapPosition c = world::to_map(centre);
    const double radius_units = radius_km / k_km_per_unit;
    // The latitude band is a cheap first cut, so that only records between its two edges are
    // projected and measured.
    const double dlat = radius_km / world::k_km_per_degree;
    auto it = std::lower_bound(by_latitude_.begin(), by_latitude_.end(), centre.lat_deg - dlat,
                               [](const auto& r, double lat) { return r.lat_deg < lat; });
    std::vector<const world::NavRecord*> out;
    for (; it != by_latitude_.end() && it->lat_deg <= centre.lat_deg + dlat; ++it) {
        const world::MapPosition m = world::to_map({it->lat_deg, it->lon_deg});
        if (std::hypot(m.east - c.east, m.north - c.north) <= radius_units) out.push_back(&*it);
    }
    // The walk went by latitude; sorting by line number brings back the file's order.
    std::sort(out.begin(), out.end(),
              [](const auto* a, const auto* b) { return a->line < b->line; });
    return out;
}

std::string airport_file_name(const std::string& icao) {
    // Lower case is refused, not converted, and so is an empty code: "eddf" throws.
    const bool fits = !icao.empty() && icao.size() <= 8 &&
                      std::all_of(icao.begin(), icao.end(), [](unsigned char c) {
                          return std::isupper(c) || std::isdigit(c);
                      });
    if (!fits) throw Error("the code \"" + icao + "\" cannot name an 8.3 file");
    return icao + ".SC1";
}

std::optional<MapPoint> airport_centre(const world::AptAirport& a) {
    if (a.runways.empty()) return std::nullopt;
    // The middle of the box around the ends, not their average: ends at east 0, 10, 10 and 10 give
    // 5, not 7.5, so several runways on one side do not pull the centre over.
    double e0 = 1e300, e1 = -1e300, n0 = 1e300, n1 = -1e300;
    for (const auto& rw : a.runways)
        for (const auto& end : rw.ends) {
            const MapPoint m = on_plane(end.lat_deg, end.lon_deg);
            e0 = std::min(e0, m.east), e1 = std::max(e1, m.east);
            n0 = std::min(n0, m.north), n1 = std::max(n1, m.north);
        }
    return MapPoint{(e0 + e1) / 2, (n0 + n1) / 2};
}

AirportScenery airport_scenery(const world::AptAirport& a, const NavIndex& nav,
                               const AirportOptions& options) {
    // A row that could not be read spoils the whole airport, so its message is passed on before
    // anything is built.
    if (!a.error.empty()) throw Error(a.error);
    if (a.runways.empty()) throw Error("no land runway");
    AirportScenery out;
    Scenery& s = out.scenery;
    auto& notes = out.notes;

    s.centre = *airport_centre(a);
    double farthest = 0;
    for (const auto& rw : a.runways)
        for (const auto& end : rw.ends)
            farthest =
                std::max(farthest, plane_distance(s.centre, on_plane(end.lat_deg, end.lon_deg)));
    const double radius_km = std::max(options.radius_km, farthest * k_km_per_unit + k_margin_km);
    // Rounded up to whole units, since the scenery holds an int and rounding down could cut into
    // the margin.
    const double radius_units = std::ceil(radius_km / k_km_per_unit);
    s.radius = static_cast<int>(radius_units);
    // SC1 positions reach 32768 units either way of the centre of the plane.
    const auto on = [&](double v) { return v - radius_units > -16383 && v + radius_units < 49150; };
    if (!on(s.centre.east) || !on(s.centre.north))
        throw OffPlane(
            "lies off the sceneries' plane (more than 8388 km east or north of 52 N 10 E)");
    s.description = clean_text(a.icao + " " + a.name, "<>").substr(0, k_description_size);

    // The airport's one elevation serves every runway: 364 ft gives 111 m.
    const int altitude_m = static_cast<int>(std::lround(a.elevation_ft * k_metres_per_foot));
    for (const auto& r : a.runways) {
        Runway rw;
        // The first end listed gives both the number and the direction of the heading, so the two
        // agree.
        const auto& [p, q] = r.ends;
        rw.heading_deg = bearing_deg(p, q);
        designator(p.designator, rw.heading_deg, rw, notes);
        rw.position = on_plane((p.lat_deg + q.lat_deg) / 2, (p.lon_deg + q.lon_deg) / 2);
        rw.altitude_m = altitude_m;
        rw.width_m = static_cast<int>(std::lround(r.width_m));
        rw.length_m = static_cast<int>(
            std::lround(world::distance_km({p.lat_deg, p.lon_deg}, {q.lat_deg, q.lon_deg}) * 1000));
        s.runways.push_back(rw);
    }
    if (s.runways.size() > 100)
        notes.push_back("more than 100 runways: the viewer shows the first 100");

    for (const auto& f : a.frequencies) {
        // An entry outside the range costs only itself and a note; the others are still taken. All
        // of them are placed at the scenery's centre.
        const double mhz = f.mhz();
        if (mhz < 100 || mhz > 199.99) {
            notes.push_back("line " + std::to_string(f.line) + ": " + f.name +
                            " left out: an SC1 COM holds 100.00 to 199.99 MHz");
            continue;
        }
        s.coms.push_back({s.centre, mhz, clean_text(f.name, ">")});
    }

    // The search wants degrees, so the centre goes back from the plane. It uses the rounded-up
    // radius, the same circle that the scenery itself states.
    const world::GeoPosition centre_geo = world::to_geo({s.centre.east, s.centre.north});
    for (const world::NavRecord* r : nav.within(centre_geo, radius_units * k_km_per_unit)) {
        NavAid n;
        n.position = on_plane(r->lat_deg, r->lon_deg);
        const std::string what = "line " + std::to_string(r->line) + ": " + r->ident;
        switch (r->kind) {
            case world::NavKind::ndb:
                // The viewer writes an NDB's kHz in three characters: from 1000 kHz on it would
                // show a wrong frequency.
                if (r->frequency < 100 || r->frequency > 999) {
                    notes.push_back(what + " left out: an NDB of " + std::to_string(r->frequency) +
                                    " kHz has not three digits");
                    continue;
                }
                n.kind = NavKind::ndb;
                n.frequency = r->frequency;
                break;
            case world::NavKind::vor:
                n.kind = NavKind::vor;
                n.frequency = r->frequency_mhz();
                break;
            // The index holds only NDBs, VORs and the two localiser kinds, so what arrives here is
            // a localiser. A kind added to the index would need its own case.
            default:
                n.kind = NavKind::ils;
                n.frequency = r->frequency_mhz();
                n.course_deg = r->course_deg();
                break;
        }
        // NDBs are exempt because their frequency is in kHz and was checked above.
        if (n.kind != NavKind::ndb && (n.frequency < 100 || n.frequency > 199.99)) {
            notes.push_back(what + " left out: its frequency is outside 100.00 to 199.99 MHz");
            continue;
        }
        s.nav_aids.push_back(n);
    }

    if (a.tower)
        s.points.push_back({PointKind::tower, on_plane(a.tower->lat_deg, a.tower->lon_deg)});

    // Pavement and taxi lines, as finely as the file's first 64 KB allow: how far a flattened
    // curve may stray from the true one grows, then the taxi lines go, then the pavement.
    struct Detail {
        double tolerance_m;
        bool taxi_lines, pavement;
        const char* note;
    };
    // Tried from top to bottom, and the first that fits wins, so each row must give a smaller file
    // than the one before.
    static constexpr Detail k_details[] = {
        {0.5, true, true, nullptr},
        {2, true, true, "curves flattened to 2 m to fit the file's first 64 KB"},
        {8, true, true, "curves flattened to 8 m to fit the file's first 64 KB"},
        {32, true, true, "curves flattened to 32 m to fit the file's first 64 KB"},
        {32, false, true, "taxi lines left out to fit the file's first 64 KB"},
        {32, false, false, "pavement and taxi lines left out to fit the file's first 64 KB"},
    };
    // Everything except the paths. Each try starts again from this copy, or the lines of the
    // failed try would still be in the scenery.
    const Scenery base = s;
    for (const Detail& d : k_details) {
        s = base;
        for (const auto& path : a.paths) {
            const bool pavement = path.kind == world::AptPath::Kind::pavement;
            const bool line = path.kind == world::AptPath::Kind::linear_feature;
            if (!(pavement && d.pavement) && !(line && d.taxi_lines)) continue;
            LineObject o =
                path_object(path, pavement ? LineClass::polygon : LineClass::line,
                            pavement ? k_pavement_colour : k_taxi_line_colour, d.tolerance_m);
            if (has_points(o)) s.lines.push_back(std::move(o));
        }
        try {
            out.bytes = write_sc1(s);
        } catch (const Error& e) {
            // Only the writer's size error leads to the next try, and it is known by "64 KB" in
            // its message, so that wording must stay the same in both places. Other errors go to
            // the caller, as does a size error once pavement is already left out.
            if (std::string(e.what()).find("64 KB") == std::string::npos || !d.pavement) throw;
            continue;
        }
        // Noted only for the try that succeeded, so the notes never mention the steps passed
        // through before it.
        if (d.note) notes.push_back(d.note);
        return out;
    }
    throw Error("no file of 64 KB holds it");
}

}  // namespace sc1
