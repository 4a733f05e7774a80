// The outline is found by its "/" and the move and draw records after it, past the first 17664
// bytes.
#include "aircraft.h"

#include "description.h"

namespace sc1 {
namespace {

// The outline reader stops at this point, as if the file ended there.
constexpr std::pair<int, int> k_stop_point{-740, -130};

void record(Bytes& b, std::uint8_t code, std::pair<int, int> p) {
    b.push_back(code);
    b.push_back(0);
    b.push_back(0);
    for (int v : {p.second, p.first}) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
}

}  // namespace

Bytes write_aircraft(const Aircraft& a) {
    if (a.description.size() > 30) throw Error("aircraft description longer than 30 characters");
    Bytes out(k_sim_outline_offset, 0);
    std::string desc = a.description;
    desc.resize(30, ' ');
    std::copy(desc.begin(), desc.end(), out.begin() + k_sim_description_offset);
    for (const Figure& f : a.figures) {
        if (f.points.size() < 2) throw Error("a figure needs at least two points");
        if (f.colour < 0 || f.colour > 15) throw Error("colour code must be 0 to 15");
        for (auto p : f.points) {
            if (p.first < -32768 || p.first > 32767 || p.second < -32768 || p.second > 32767)
                throw Error("outline point does not fit 16 bits");
            if (p == k_stop_point) throw Error("the point -740 -130 ends the outline reader");
        }
        // Colour prefix: 20 eleven bytes before the move code, the colour ten before it, and
        // zeros so that the four bytes before the code read as a real below 1.
        out.push_back(20);
        out.push_back(static_cast<std::uint8_t>(f.colour));
        out.insert(out.end(), 8, 0);
        out.push_back('/');
        record(out, 1, f.points[0]);
        for (std::size_t i = 1; i < f.points.size(); ++i) record(out, 2, f.points[i]);
        // Drawn back to the start, so the closing segment has no length: the reader drops the
        // last segment it collects, and this way that is never a visible one.
        record(out, 2, f.points[0]);
        record(out, 41, {0, 0});
    }
    out.insert(out.end(), 16, 0);
    return out;
}

Aircraft parse_aircraft(const std::string& text) {
    Aircraft a;
    const auto lines = split_description(text);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const DescriptionLine& l = lines[k];
        if (l.words[0] == "description") {
            a.description = l.rest(1);
        } else if (l.words[0] == "figure") {
            Figure f;
            f.colour = l.integer_at(1);
            for (++k;; ++k) {
                if (k >= lines.size()) l.fail("'figure' without 'end'");
                const DescriptionLine& b = lines[k];
                if (b.words[0] == "end") break;
                f.points.emplace_back(b.integer_at(0), b.integer_at(1));
            }
            a.figures.push_back(std::move(f));
        } else {
            l.fail("unknown command: " + l.words[0]);
        }
    }
    return a;
}

}  // namespace sc1
