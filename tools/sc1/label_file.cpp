// Label lines in the form the viewer itself appends, so hand-made and placed labels look alike.
#include "label_file.h"

#include <cmath>
#include <cstdio>

#include "description.h"

namespace sc1 {
namespace {

// Eleven places, four decimals, right-aligned; a value that does not fit gets the "%" mark.
std::string number11(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%11.4f", v);
    std::string s = buf;
    return s.size() > 11 ? "%" + s : s;
}

}  // namespace

std::string label_line(const Label& l) {
    if (l.text.size() > 51) throw Error("label text longer than 51 characters");
    for (char c : l.text)
        if (c == ',' || c == '"' || c < 0x20 || c > 0x7E)
            throw Error("a label text may not hold a comma or a double quote: " + l.text);
    std::string text = l.text;
    text.resize(51, ' ');
    return "@ N " + number11(l.position.north) + " E " + number11(l.position.east) + " = " + text;
}

Bytes write_label_file(const LabelFile& f) {
    std::string s = std::string(76, '#') + "\r\n";
    const auto header = [&](const char* key, const std::string& value) {
        for (char c : value)
            if (c == ',' || c == '"')
                throw Error("a header line may not hold a comma or a double quote");
        s += std::string(key) + " " + value + "\r\n";
    };
    header("VERSION", f.version);
    header("CREATED", f.created);
    header("AUTHOR", f.author);
    header("ADDRESS", f.address);
    for (const Label& l : f.labels) s += label_line(l) + "\r\n";
    return Bytes(s.begin(), s.end());
}

LabelFile parse_label_file(const std::string& text) {
    LabelFile f;
    for (const DescriptionLine& l : split_description(text)) {
        const std::string& w = l.words[0];
        if (w == "version")
            f.version = l.rest(1);
        else if (w == "created")
            f.created = l.rest(1);
        else if (w == "author")
            f.author = l.rest(1);
        else if (w == "address")
            f.address = l.rest(1);
        else if (w == "label") {
            std::size_t i = 1;
            Label lb;
            lb.position = l.position_at(i);
            // Four decimals are what the line holds; rounding here keeps the file and the
            // position one and the same.
            lb.position.east = std::round(lb.position.east * 10000.0) / 10000.0;
            lb.position.north = std::round(lb.position.north * 10000.0) / 10000.0;
            lb.text = l.rest(i);
            f.labels.push_back(lb);
        } else {
            l.fail("unknown command: " + w);
        }
    }
    return f;
}

}  // namespace sc1
