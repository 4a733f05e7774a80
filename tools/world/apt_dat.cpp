// The 1000 apt.dat: an airport header row (1, 16 or 17) and the rows that describe it, up to the
// next header; "99" ends the file.
#include "apt_dat.h"

#include "data_rows.h"

namespace world {
namespace {

bool is_header(int code) { return code == 1 || code == 16 || code == 17; }
bool is_node(int code) { return code >= 111 && code <= 116; }

// Holds one airport at a time: row() opens it at a header and fills it through body() and node(),
// and finish() hands it to the visitor. An airport with a failed row is still delivered, with what
// was read before the failure.
class Reader {
public:
    explicit Reader(const AirportVisitor& each) : each_(each) {}

    void row(const Row& r) {
        const int code = r.code();
        // Headers are handled before the error check below, so a failed airport costs only its own
        // rows and the next one starts afresh.
        if (is_header(code)) {
            finish();
            start(r, code);
            return;
        }
        if (!open_ || !airport_.error.empty()) return;
        try {
            body(r, code);
        } catch (const DataError& e) {
            airport_.error = e.what();
        }
    }

    // Clearing open_ makes a second call, or one before the first header, do nothing. The visitor
    // sees airport_ itself, which the next start() overwrites, so it must copy what it wants to
    // keep.
    void finish() {
        if (open_) each_(airport_);
        open_ = false;
    }

private:
    void start(const Row& r, int code) {
        airport_ = AptAirport{};
        path_ = nullptr;
        open_ = true;
        airport_.kind = static_cast<AptAirport::Kind>(code);
        airport_.line = r.line();
        try {
            // Five columns cover indexes 0 to 4, up to the ICAO code; a missing name is left
            // empty.
            r.need(5, "an airport");
            airport_.elevation_ft = r.integer(1);
            airport_.icao = std::string(r.column(4));
            airport_.name = r.text_from(5);
        } catch (const DataError& e) {
            // The code may still be in the row; the caller learns which airport failed.
            if (r.size() > 4) airport_.icao = std::string(r.column(4));
            airport_.error = e.what();
        }
    }

    void body(const Row& r, int code) {
        if (code == 100) {
            r.need(26, "a runway");
            AptRunway rw;
            rw.line = r.line();
            rw.width_m = r.number(1);
            rw.surface = r.integer(2);
            for (int e = 0; e < 2; ++e) {
                // The first end begins at column 8 and the second at 8 + 9 = 17, so the highest
                // index read is 19, inside the 26 columns asked for.
                const std::size_t at = 8 + 9 * static_cast<std::size_t>(e);
                rw.ends[e].designator = std::string(r.column(at));
                rw.ends[e].lat_deg = r.latitude(at + 1);
                rw.ends[e].lon_deg = r.longitude(at + 2);
            }
            // Added only once both ends have parsed, so a failing row leaves no half-read runway.
            airport_.runways.push_back(std::move(rw));
        } else if (code == 101) {
            ++airport_.water_runways;
        } else if (code == 102) {
            ++airport_.helipads;
        } else if (code >= 50 && code <= 56) {
            r.need(2, "a frequency");
            AptFrequency f;
            f.line = r.line();
            f.code = code;
            f.frequency = r.integer(1);
            f.name = r.text_from(2);
            airport_.frequencies.push_back(std::move(f));
        } else if (code == 14) {
            r.need(3, "a viewpoint");
            AptTower t;
            t.lat_deg = r.latitude(1);
            t.lon_deg = r.longitude(2);
            if (r.size() > 3) t.height_ft = r.number(3);
            t.name = r.text_from(5);
            airport_.tower = std::move(t);
        } else if (code == 110 || code == 120 || code == 130) {
            AptPath path;
            path.kind = static_cast<AptPath::Kind>(code);
            path.line = r.line();
            // A pavement's name follows its surface, smoothness and texture heading.
            path.name = r.text_from(code == 110 ? 4 : 1);
            airport_.paths.push_back(std::move(path));
            // Points into the vector, so it holds only until paths grows or airport_ is replaced;
            // both places set path_ again.
            path_ = &airport_.paths.back();
            contour_open_ = false;
        } else if (is_node(code)) {
            node(r, code);
        } else {
            // Any other row (signs, lights, start-up locations, taxi routes) is not used, and
            // it ends the path before it.
            path_ = nullptr;
        }
    }

    void node(const Row& r, int code) {
        // Nodes outside a path belong to nothing the reader keeps.
        if (!path_) return;
        const bool bezier = code == 112 || code == 114 || code == 116;
        r.need(bezier ? 5 : 3, "a node");
        AptNode n;
        n.lat_deg = r.latitude(1);
        n.lon_deg = r.longitude(2);
        n.bezier = bezier;
        if (bezier) {
            n.control_lat_deg = r.latitude(3);
            n.control_lon_deg = r.longitude(4);
        }
        // A contour is created by its first node, not by the path row. With codes 111, 111, 113,
        // 111, the first three nodes form one closed contour and the fourth, finding contour_open_
        // false, begins a second.
        if (!contour_open_) path_->contours.emplace_back();
        AptContour& c = path_->contours.back();
        c.nodes.push_back(n);
        // Codes 111 and 112 leave the contour open for more nodes; 113 to 116 end it.
        contour_open_ = !(code >= 113);
        if (code == 113 || code == 114) c.closed = true;
    }

    const AirportVisitor& each_;
    AptAirport airport_;
    bool open_ = false;
    AptPath* path_ = nullptr;
    bool contour_open_ = false;
};

std::string parse(LineReader& lines, const std::string& file, const AirportVisitor& each) {
    const std::string version = read_version(lines, file, "1000", "an apt.dat");
    Reader reader(each);
    std::string_view line;
    while (lines.next(line)) {
        const Row row(line, file, lines.number());
        // A blank line has code -1 and would reach the last branch of body(), ending the current
        // path, so it is dropped here.
        if (row.size() == 0) continue;
        if (row.code() == 99) break;
        reader.row(row);
    }
    // No header follows the last airport, so it is delivered here.
    reader.finish();
    return version;
}

}  // namespace

std::string parse_apt_dat(std::string_view text, const std::string& file,
                          const AirportVisitor& each) {
    LineReader lines(text);
    return parse(lines, file, each);
}

std::string read_apt_dat(const std::string& path, const AirportVisitor& each) {
    LineReader lines = LineReader::from_file(path);
    return parse(lines, path, each);
}

}  // namespace world
