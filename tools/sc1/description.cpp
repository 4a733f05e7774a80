// The scenery description: one command a line, objects as blocks ended by "end".
#include "description.h"

#include <cctype>
#include <cstdlib>

namespace sc1 {
namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole word must be used up: "12.5" passes, "12x" fails. v is written even when the result is
// false.
bool parse_double(const std::string& w, double& v) {
    if (w.empty()) return false;
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return end == w.c_str() + w.size();
}

// Any other word ends in fail, which throws, so no path runs off the end without a value.
int side_code(const DescriptionLine& l, const std::string& w) {
    if (w == "-") return 0;
    if (w == "L" || w == "l") return 1;
    if (w == "R" || w == "r") return 2;
    if (w == "C" || w == "c") return 3;
    l.fail("runway side must be -, L, R or C");
}

// parse_scenery calls this just for its four line commands, so the fallthrough stands for "line".
LineClass line_class_of(const std::string& w) {
    if (w == "polygon") return LineClass::polygon;
    if (w == "river") return LineClass::river;
    if (w == "road") return LineClass::road;
    return LineClass::line;
}

}  // namespace

// Cuts from the original text rather than joining words, so spacing inside a name survives. With n
// past the last word the result is empty, not an error.
std::string DescriptionLine::rest(std::size_t n) const {
    if (n >= words.size()) return {};
    return trim(text.substr(starts[n]));
}

void DescriptionLine::fail(const std::string& message) const {
    throw Error("line " + std::to_string(number) + ": " + message);
}

// count includes the command word itself, so reading words[i] takes need(i + 1).
void DescriptionLine::need(std::size_t count) const {
    if (words.size() < count) fail("'" + words[0] + "' needs more values");
}

double DescriptionLine::number_at(std::size_t i) const {
    need(i + 1);
    double v = 0;
    if (!parse_double(words[i], v)) fail("not a number: " + words[i]);
    return v;
}

// Goes through number_at, so 30.0 and 1e3 are accepted as 30 and 1000, while 2.5 fails.
int DescriptionLine::integer_at(std::size_t i) const {
    const double v = number_at(i);
    if (v != static_cast<double>(static_cast<long long>(v)) || v < -2147483648.0 ||
        v > 2147483647.0)
        fail("not a whole number: " + words[i]);
    return static_cast<int>(v);
}

// Reads two words and moves i past them, so the caller goes on with the value after the position.
// In "ndb 50.0333N 8.5706E 297" i goes from 1 to 3, where the frequency stands. Words from
// split_description are never empty, which back() relies on.
MapPoint DescriptionLine::position_at(std::size_t& i) const {
    need(i + 2);
    const std::string& a = words[i];
    const std::string& b = words[i + 1];
    const char sa = static_cast<char>(std::toupper(static_cast<unsigned char>(a.back())));
    const char sb = static_cast<char>(std::toupper(static_cast<unsigned char>(b.back())));
    MapPoint p;
    // The first word's last letter alone selects the geographic form; the second must then end in
    // E or W. South and west become negative, so 8.5W is passed on as -8.5.
    if (sa == 'N' || sa == 'S') {
        double lat = 0, lon = 0;
        if (!(sb == 'E' || sb == 'W') || !parse_double(a.substr(0, a.size() - 1), lat) ||
            !parse_double(b.substr(0, b.size() - 1), lon))
            fail("a geographic position reads like 50.0333N 8.5706E");
        p = from_geographic(sa == 'S' ? -lat : lat, sb == 'W' ? -lon : lon);
    } else {
        p = {number_at(i), number_at(i + 1)};
    }
    i += 2;
    return p;
}

// Gives the lines that hold a command, each with at least one word, so the parsers read words[0]
// without a check. Blank lines and lines starting with "#" are dropped but still counted, which
// keeps the numbers in error messages true to the text. A "#" further along a line is ordinary
// text.
std::vector<DescriptionLine> split_description(const std::string& text) {
    std::vector<DescriptionLine> lines;
    std::size_t at = 0;
    int number = 0;
    // at ends one past the size once the last line is taken, which stops the loop even when the
    // text has no final newline.
    while (at <= text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        DescriptionLine l;
        l.number = ++number;
        l.text = text.substr(at, nl - at);
        if (!l.text.empty() && l.text.back() == '\r') l.text.pop_back();
        at = nl + 1;
        const std::string t = trim(l.text);
        if (t.empty() || t[0] == '#') continue;
        for (std::size_t i = 0; i < l.text.size();) {
            if (l.text[i] == ' ' || l.text[i] == '\t') {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < l.text.size() && l.text[j] != ' ' && l.text[j] != '\t') ++j;
            // starts and words grow together: starts[n] is the offset of words[n] in text, as
            // rest() expects.
            l.starts.push_back(i);
            l.words.push_back(l.text.substr(i, j - i));
            i = j;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// Handles one command per pass; block commands move k on to their "end" themselves, and the loop
// then steps past it. Objects add up in the order given, while a repeated description, centre or
// radius replaces the earlier one.
Scenery parse_scenery(const std::string& text) {
    Scenery s;
    const auto lines = split_description(text);
    bool have_centre = false, have_radius = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const DescriptionLine& l = lines[k];
        const std::string& cmd = l.words[0];
        // First value after the command. position_at moves it to 3, so the i offsets below count
        // from the word after the position.
        std::size_t i = 1;
        if (cmd == "description") {
            s.description = l.rest(1);
        } else if (cmd == "centre") {
            s.centre = l.position_at(i);
            have_centre = true;
        } else if (cmd == "radius") {
            s.radius = l.integer_at(1);
            have_radius = true;
        } else if (cmd == "empty-file") {
            s.zero_length = true;
        } else if (cmd == "ndb" || cmd == "vor") {
            NavAid n;
            n.kind = cmd == "ndb" ? NavKind::ndb : NavKind::vor;
            n.position = l.position_at(i);
            n.frequency = l.number_at(i);
            s.nav_aids.push_back(n);
        } else if (cmd == "ils") {
            NavAid n;
            n.kind = NavKind::ils;
            n.position = l.position_at(i);
            n.frequency = l.number_at(i);
            n.course_deg = l.number_at(i + 1);
            s.nav_aids.push_back(n);
        } else if (cmd == "com") {
            ComStation c;
            c.position = l.position_at(i);
            c.frequency_mhz = l.number_at(i);
            // Everything after the frequency, so a station name may contain spaces.
            c.name = l.rest(i + 1);
            s.coms.push_back(c);
        } else if (cmd == "runway") {
            Runway r;
            r.position = l.position_at(i);
            r.altitude_m = l.integer_at(i);
            r.number = l.integer_at(i + 1);
            // The side is read straight from words, without the check number_at makes, so the
            // length is tested first.
            l.need(i + 3);
            r.side = side_code(l, l.words[i + 2]);
            r.heading_deg = l.number_at(i + 3);
            r.width_m = l.integer_at(i + 4);
            r.length_m = l.integer_at(i + 5);
            s.runways.push_back(r);
        } else if (cmd == "tower" || cmd == "fuel") {
            s.points.push_back(
                {cmd == "tower" ? PointKind::tower : PointKind::fuel, l.position_at(i)});
        } else if (cmd == "polygon" || cmd == "river" || cmd == "road" || cmd == "line") {
            LineObject o;
            o.line_class = line_class_of(cmd);
            // k is shared with the outer loop, so lines of the block are not taken as commands
            // afterwards. l stays on the opening line, and a missing "end" is reported there,
            // whereas a bad step is reported on its own line through b.
            for (++k;; ++k) {
                if (k >= lines.size()) l.fail("'" + cmd + "' without 'end'");
                const DescriptionLine& b = lines[k];
                const std::string& w = b.words[0];
                std::size_t j = 1;
                LineStep st;
                if (w == "end") break;
                if (w == "colour" || w == "colour-long") {
                    st.op = w == "colour" ? LineStep::Op::colour : LineStep::Op::colour_long;
                    st.colour = b.integer_at(1);
                } else if (w == "move" || w == "to") {
                    st.op = w == "move" ? LineStep::Op::move : LineStep::Op::line_to;
                    st.position = b.position_at(j);
                } else if (w == "close") {
                    st.op = LineStep::Op::close;
                } else {
                    b.fail("unknown line step: " + w);
                }
                o.steps.push_back(st);
            }
            s.lines.push_back(std::move(o));
        } else if (cmd == "mountain") {
            Mountain m;
            // Holds for the triangles that follow until the next "colour" step; those before the
            // first one get 0.
            int colour = 0;
            for (++k;; ++k) {
                if (k >= lines.size()) l.fail("'mountain' without 'end'");
                const DescriptionLine& b = lines[k];
                const std::string& w = b.words[0];
                // A point's position starts at word 2, after its index.
                std::size_t j = 2;
                if (w == "end") break;
                if (w == "point") {
                    MountainPoint p;
                    p.index = b.integer_at(1);
                    p.position = b.position_at(j);
                    // j is now 4, so a fifth word is the height; without one the point keeps the
                    // default of MountainPoint.
                    if (b.words.size() > j) p.height_m = b.integer_at(j);
                    m.points.push_back(p);
                } else if (w == "colour") {
                    colour = b.integer_at(1);
                } else if (w == "triangle") {
                    m.triangles.push_back(
                        {colour, b.integer_at(1), b.integer_at(2), b.integer_at(3)});
                } else {
                    b.fail("unknown mountain step: " + w);
                }
            }
            s.mountains.push_back(std::move(m));
        } else {
            l.fail("unknown command: " + cmd);
        }
    }
    // Checked after the loop, since the commands may come in any order. "empty-file" lifts the
    // demand for both.
    if (!s.zero_length && (!have_centre || !have_radius))
        throw Error("a scenery needs 'centre' and 'radius'");
    return s;
}

}  // namespace sc1
