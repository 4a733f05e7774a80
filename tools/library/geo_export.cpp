// GeoJSON (RFC 7946) and KML 2.2 written from the library; every property is text the
// library already holds, escaped for its format.
#include "geo_export.h"

#include <algorithm>
#include <cmath>

#include "text_out.h"

namespace library {

namespace {

// Turns stored sceneries into two text documents, GeoJSON and KML, each grown in one string and
// returned whole. Both writers go over the same list twice: first each scenery's circle from
// circle_ring, then each object as a point. A shape with a vertex that on_globe refuses is passed
// over in both formats. The two share object_properties, so they agree on property names, order
// and number formatting, and differ only in how they escape and quote the values. Nothing is kept
// between calls.
std::string freq_value(const Object& o) {
    return o.kind == Kind::ndb ? fixed(o.freq, 0) : fixed(o.freq, 2);
}

// The properties of an object, as name and text value pairs, in one order for both formats.
std::vector<std::pair<std::string, std::string>> object_properties(const StoredScenery& s,
                                                                   const StoredObject& x) {
    const Object& o = x.object;
    // These four come first for any kind; what the switch adds follows them, so the order here is
    // the order in the output.
    std::vector<std::pair<std::string, std::string>> p = {
        {"kind", kind_name(o.kind)}, {"file", s.path()}, {"scenery", s.name}, {"text", o.text}};
    switch (o.kind) {
        case Kind::runway:
            p.insert(p.end(), {{"designator", o.name},
                               {"heading", fixed(o.heading, 2)},
                               {"length_m", fixed(o.length_m, 0)},
                               {"width_m", fixed(o.width_m, 0)},
                               {"altitude_m", fixed(o.altitude_m, 0)}});
            break;
        // The object's name goes out under a key that depends on the kind: "station" here,
        // "designator" for a runway. The kinds below write no name at all.
        case Kind::com: p.insert(p.end(), {{"freq", freq_value(o)}, {"station", o.name}}); break;
        case Kind::ils:
            p.insert(p.end(), {{"freq", freq_value(o)}, {"course", std::to_string(o.course)}});
            break;
        // An NDB ends up here, and freq_value gives it no decimals where the others get two: 345
        // against 113.50.
        default: p.push_back({"freq", freq_value(o)}); break;
    }
    return p;
}

// Decides which values the GeoJSON writer leaves unquoted. It must keep step with
// object_properties: a new number whose name is not listed here would come out as a JSON string.
// KML does not ask, as its values are all text.
bool numeric(const std::string& name) {
    return name == "freq" || name == "heading" || name == "length_m" || name == "width_m" ||
           name == "altitude_m" || name == "course";
}

// Joins the problems with "; ", so "a" and "b" give "a; b"; a scenery without problems gives an
// empty string.
std::string problems_text(const StoredScenery& s) {
    std::string t;
    for (const std::string& p : s.problems) t += (t.empty() ? "" : "; ") + p;
    return t;
}

// A damaged header can put a scenery off the globe; GeoJSON and KML have no place for it.
bool on_globe(double lat, double lon) { return std::abs(lat) <= 90 && std::abs(lon) <= 180; }

// One vertex off the globe refuses the whole ring, so a circle is never written in part. A NaN
// coordinate fails the comparisons and is refused too.
bool on_globe(const std::vector<world::GeoPosition>& ring) {
    return std::all_of(ring.begin(), ring.end(),
                       [](const world::GeoPosition& g) { return on_globe(g.lat_deg, g.lon_deg); });
}

}  // namespace

std::vector<world::GeoPosition> circle_ring(const StoredScenery& s) {
    std::vector<world::GeoPosition> ring;
    for (int k = 0; k <= k_circle_vertices; ++k) {
        // The remainder brings the last step, k = 72, back to angle 0, so the closing vertex
        // equals the first exactly; the sine of a rounded full turn would miss it slightly. Steps
        // are 5 degrees, from east (k = 0) through north (k = 18).
        const double a = 2 * M_PI * (k % k_circle_vertices) / k_circle_vertices;
        ring.push_back(
            world::to_geo({s.east + s.radius * std::cos(a), s.north + s.radius * std::sin(a)}));
    }
    return ring;
}

std::string geojson_document(const std::vector<StoredScenery>& all) {
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    bool first = true;
    // Takes the geometry as finished JSON and the properties without their braces. The comma goes
    // before a feature and hangs on what has been written, not on an index, because skipped
    // sceneries would otherwise leave stray commas.
    auto feature = [&](const std::string& geometry, const std::string& properties) {
        out += first ? "" : ",\n";
        first = false;
        out += "{\"type\":\"Feature\",\"geometry\":" + geometry + ",\"properties\":{" + properties +
               "}}";
    };
    for (const StoredScenery& s : all) {
        if (s.radius <= 0 || !on_globe(circle_ring(s))) continue;
        std::string ring;
        // GeoJSON wants longitude before latitude. The outer brackets added below make this the
        // polygon's one ring.
        for (const world::GeoPosition& g : circle_ring(s))
            ring +=
                (ring.empty() ? "[" : ",[") + fixed(g.lon_deg, 6) + "," + fixed(g.lat_deg, 6) + "]";
        feature("{\"type\":\"Polygon\",\"coordinates\":[[" + ring + "]]}",
                "\"kind\":\"scenery\",\"file\":" + json_string(s.path()) + ",\"name\":" +
                    json_string(s.name) + ",\"description\":" + json_string(s.description) +
                    ",\"radius_km\":" + fixed(s.radius_km, 3) + ",\"size\":" +
                    std::to_string(s.size) + ",\"objects\":" + std::to_string(s.objects.size()) +
                    ",\"problems\":" + json_string(problems_text(s)));
    }
    for (const StoredScenery& s : all)
        for (const StoredObject& x : s.objects) {
            // An object is judged by its own position, so it can appear although its scenery's
            // circle was left out.
            if (!on_globe(x.lat, x.lon)) continue;
            std::string props;
            for (const auto& [name, value] : object_properties(s, x))
                props += (props.empty() ? "\"" : ",\"") + name +
                         "\":" + (numeric(name) ? value : json_string(value));
            feature("{\"type\":\"Point\",\"coordinates\":[" + fixed(x.lon, 6) + "," +
                        fixed(x.lat, 6) + "]}",
                    props);
        }
    return out + "\n]}\n";
}

std::string kml_document(const std::vector<StoredScenery>& all) {
    // KML colours run alpha, blue, green, red: ff55ffff is an opaque yellow line and 3355ffff the
    // same yellow at one fifth opacity.
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>TOPOVU scenery "
        "library</name>\n"
        "<Style id=\"scenery\"><LineStyle><color>ff55ffff</color><width>2</width></LineStyle>"
        "<PolyStyle><color>3355ffff</color></PolyStyle></Style>\n"
        "<Folder><name>sceneries</name>\n";
    for (const StoredScenery& s : all) {
        if (s.radius <= 0 || !on_globe(circle_ring(s))) continue;
        out += "<Placemark><name>" + xml_text(s.name) +
               "</name><styleUrl>#scenery</styleUrl>"
               "<ExtendedData>";
        const std::pair<const char*, std::string> data[] = {
            {"file", s.path()},
            {"description", s.description},
            {"radius_km", fixed(s.radius_km, 3)},
            {"size", std::to_string(s.size)},
            {"objects", std::to_string(s.objects.size())},
            {"problems", problems_text(s)}};
        for (const auto& [name, value] : data)
            out += "<Data name=\"" + std::string(name) + "\"><value>" + xml_text(value) +
                   "</value></Data>";
        out += "</ExtendedData><Polygon><outerBoundaryIs><LinearRing><coordinates>";
        // A space separates one vertex from the next, so there must be none between longitude and
        // latitude.
        for (const world::GeoPosition& g : circle_ring(s))
            out += fixed(g.lon_deg, 6) + "," + fixed(g.lat_deg, 6) + " ";
        out += "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>\n";
    }
    out += "</Folder>\n<Folder><name>objects</name>\n";
    for (const StoredScenery& s : all)
        for (const StoredObject& x : s.objects) {
            if (!on_globe(x.lat, x.lon)) continue;
            out += "<Placemark><name>" + xml_text(x.object.text) + "</name><ExtendedData>";
            for (const auto& [name, value] : object_properties(s, x))
                out += "<Data name=\"" + name + "\"><value>" + xml_text(value) + "</value></Data>";
            out += "</ExtendedData><Point><coordinates>" + fixed(x.lon, 6) + "," + fixed(x.lat, 6) +
                   "</coordinates></Point></Placemark>\n";
        }
    return out + "</Folder>\n</Document>\n</kml>\n";
}

}  // namespace library
