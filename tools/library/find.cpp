// The search runs in SQLite on the kind and frequency index and a latitude band; the exact
// distance is then the plane's own great-circle one.
#include "find.h"

#include <algorithm>
#include <cmath>

#include "stored.h"
#include "text_out.h"

namespace library {

namespace {

constexpr double k_freq_tolerance = 0.005;  // half the last digit the program shows

// Gives the bare number without a unit, since hit_line puts it into the JSON unquoted.
std::string freq_text(const Object& o) {
    if (o.kind == Kind::ndb) return fixed(o.freq, 0);
    return fixed(o.freq, 2);
}

}  // namespace

// Translates * and ? to the LIKE wildcards % and _, and escapes those two and the backslash so
// that they match themselves: A?_1* becomes A_\_1%. The result is only right in a LIKE with ESCAPE
// '\'. LIKE compares the whole value, so a pattern without * does not find a part of a name.
std::string like_pattern(const std::string& glob) {
    std::string out;
    for (const char c : glob) {
        if (c == '*')
            out += '%';
        else if (c == '?')
            out += '_';
        else if (c == '%' || c == '_' || c == '\\') {
            out += '\\';
            out += c;
        } else
            out += c;
    }
    return out;
}

// Collects sceneries and objects with up to two queries, puts them in one order, and for a search
// around a point cuts the result to the exact distance. The latitude and longitude bands only
// reduce the rows that SQLite hands over; the distance decides.
std::vector<Hit> find(Db& db, const FindQuery& q) {
    std::vector<Hit> hits;
    const std::string like = q.pattern ? like_pattern(*q.pattern) : "";
    double lat_lo = -90, lat_hi = 90, lon_lo = -180, lon_hi = 180;
    if (q.near) {
        const double dlat = q.within_km / world::k_km_per_degree;
        lat_lo = q.near->lat_deg - dlat;
        lat_hi = q.near->lat_deg + dlat;
        // The cosine is taken at the edge of the latitude band farther from the equator, where a
        // degree of longitude is shorter. Around 60 north with a radius worth 2 degrees, the band
        // runs from 58 to 62, cos 62 is about 0.469 and dlon is about 4.26. The cap at 89 keeps
        // the divisor above zero.
        const double c = std::cos(std::min(89.0, std::abs(q.near->lat_deg) + dlat) * M_PI / 180);
        const double dlon = q.within_km / (world::k_km_per_degree * c);
        if (dlon < 180) {
            lon_lo = q.near->lon_deg - dlon;
            lon_hi = q.near->lon_deg + dlon;
        }
    }
    // A band across the date line is left to the exact distance below; without --near there
    // is no band, so a damaged file's position far off the globe is found too.
    const bool lat_band = q.near.has_value();
    // With the centre at longitude 179 and dlon 4.26 the upper edge would be 183.26, so the
    // longitude clause is dropped and the latitude band alone narrows the rows.
    const bool lon_band = lat_band && lon_lo >= -180 && lon_hi <= 180;

    if (!q.kind || *q.kind == Kind::scenery) {
        // WHERE 1 lets every optional clause start with AND. The numbered parameters keep their
        // numbers whichever clauses are present, but each clause needs its bind under the same
        // condition below: an unbound parameter is NULL and would match no row.
        std::string sql =
            "SELECT dir || '/' || host_name, name, lat, lon, east, north, radius_km, file, dir, "
            "position FROM scenery WHERE 1";
        if (lat_band) sql += " AND lat BETWEEN ?1 AND ?2";
        if (lon_band) sql += " AND lon BETWEEN ?3 AND ?4";
        // The pattern may match the file name, the part before its first dot, the description or
        // the name, so KSEA finds KSEA.SC1 without a wildcard. One bind of ?1000 serves all four
        // comparisons.
        if (q.pattern)
            sql +=
                " AND (file LIKE ?1000 ESCAPE '\\' OR substr(file, 1, instr(file, '.') - 1) "
                "LIKE ?1000 ESCAPE '\\' OR description LIKE ?1000 ESCAPE '\\' OR name LIKE "
                "?1000 ESCAPE '\\')";
        // A scenery has no frequency.
        if (q.freq) sql += " AND 0";
        Statement s = db.prepare(sql);
        if (lat_band) s.bind(1, lat_lo).bind(2, lat_hi);
        if (lon_band) s.bind(3, lon_lo).bind(4, lon_hi);
        if (q.pattern) s.bind(1000, like);
        while (s.step()) {
            Hit h;
            h.path = s.text(0);
            h.scenery = s.text(1);
            h.object.kind = Kind::scenery;
            h.object.text = s.text(1);
            h.object.name = s.text(7);
            h.lat = s.real(2);
            h.lon = s.real(3);
            h.object.east = s.real(4);
            h.object.north = s.real(5);
            h.radius_km = s.real(6);
            h.dir = s.text(8);
            h.position = s.integer(9);
            hits.push_back(std::move(h));
        }
    }
    // With no kind given both queries run; with Kind::scenery this one is skipped.
    if (!q.kind || *q.kind != Kind::scenery) {
        std::string sql = std::string(
                              "SELECT s.dir || '/' || s.host_name, s.name, s.dir, "
                              "s.position, o.id, ") +
                          k_object_columns +
                          " FROM object o JOIN scenery s ON s.id = o.scenery "
                          "WHERE 1";
        if (lat_band) sql += " AND o.lat BETWEEN ?1 AND ?2";
        if (lon_band) sql += " AND o.lon BETWEEN ?3 AND ?4";
        if (q.kind) sql += " AND o.kind = ?1001";
        if (q.freq) sql += " AND o.freq BETWEEN ?1002 AND ?1003";
        if (q.pattern)
            sql += " AND (o.text LIKE ?1000 ESCAPE '\\' OR o.name LIKE ?1000 ESCAPE '\\')";
        Statement s = db.prepare(sql);
        if (lat_band) s.bind(1, lat_lo).bind(2, lat_hi);
        if (lon_band) s.bind(3, lon_lo).bind(4, lon_hi);
        if (q.kind) s.bind(1001, std::string_view(kind_name(*q.kind)));
        if (q.freq) s.bind(1002, *q.freq - k_freq_tolerance).bind(1003, *q.freq + k_freq_tolerance);
        if (q.pattern) s.bind(1000, like);
        while (s.step()) {
            // The object columns start at index 5, after the five selected ahead of
            // k_object_columns. A column added before them must move this offset too.
            const StoredObject x = object_row(s, 5);
            Hit h;
            h.path = s.text(0);
            h.scenery = s.text(1);
            h.dir = s.text(2);
            h.position = s.integer(3);
            h.order = s.integer(4);
            h.object = x.object;
            h.lat = x.lat;
            h.lon = x.lon;
            hits.push_back(std::move(h));
        }
    }
    // Neither query has an ORDER BY, so this fixes the order: directory, position in it, then the
    // object's id.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.dir != b.dir) return a.dir < b.dir;
        if (a.position != b.position) return a.position < b.position;
        return a.order < b.order;
    });
    if (q.near) {
        for (Hit& h : hits) h.distance_km = world::distance_km(*q.near, {h.lat, h.lon});
        // Written as a negated <= so that a distance that is not a number is dropped as well. It
        // would otherwise reach the sort below, whose comparison needs a consistent order.
        std::erase_if(hits, [&](const Hit& h) { return !(h.distance_km <= q.within_km); });
        // The sort is stable, so hits at equal distance keep the directory order made above.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) { return a.distance_km < b.distance_km; });
    }
    return hits;
}

// The distance is written only when it is not negative, and find sets it only for a search around
// a point. It is the last column of the plain form, so the five before it keep their places either
// way.
std::string hit_line(const Hit& h, bool json) {
    const Object& o = h.object;
    if (!json) {
        std::string line = tsv_field(h.path) + '\t' + kind_name(o.kind) + '\t' + tsv_field(o.text) +
                           '\t' + fixed(h.lat, 6) + '\t' + fixed(h.lon, 6);
        if (h.distance_km >= 0) line += '\t' + fixed(h.distance_km, 3);
        return line;
    }
    std::string j = "{\"file\":" + json_string(h.path) + ",\"kind\":\"" + kind_name(o.kind) +
                    "\",\"text\":" + json_string(o.text) + ",\"lat\":" + fixed(h.lat, 6) +
                    ",\"lon\":" + fixed(h.lon, 6) + ",\"scenery\":" + json_string(h.scenery) +
                    ",\"east\":" + fixed(o.east, 4) + ",\"north\":" + fixed(o.north, 4);
    // Each kind adds the fields that have a meaning for it. A kind without a case of its own gets
    // just its frequency, so a new kind that has none needs a case here.
    switch (o.kind) {
        case Kind::scenery: j += ",\"radius_km\":" + fixed(h.radius_km, 3); break;
        case Kind::runway:
            j += ",\"designator\":" + json_string(o.name) + ",\"heading\":" + fixed(o.heading, 2) +
                 ",\"length_m\":" + fixed(o.length_m, 0) + ",\"width_m\":" + fixed(o.width_m, 0) +
                 ",\"altitude_m\":" + fixed(o.altitude_m, 0);
            break;
        case Kind::com:
            j += ",\"freq\":" + freq_text(o) + ",\"station\":" + json_string(o.name);
            break;
        case Kind::ils:
            j += ",\"freq\":" + freq_text(o) + ",\"course\":" + std::to_string(o.course);
            break;
        default: j += ",\"freq\":" + freq_text(o); break;
    }
    if (h.distance_km >= 0) j += ",\"distance_km\":" + fixed(h.distance_km, 3);
    return j + "}";
}

}  // namespace library
