// Label files: names, the written lines and the item reader.
#include "labels/label_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "output/format.h"

namespace labels {

namespace {

constexpr std::size_t k_block = 8192;
// Lies outside 0 to 255, the values peek returns for bytes, so even byte 255 is not taken for the
// end.
constexpr int k_end = -1;
constexpr int k_end_of_text = 0x1A;  // Ctrl-Z ends a text file wherever it stands

constexpr const char* k_crlf = "\r\n";
// The string field runs between and including the two backslashes: 51 characters.
constexpr const char* k_line_template =
    "@ N ######.#### E ######.#### = \\                                                 \\";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Cuts the last four characters as the extension: ALPS.SC1 becomes ALPS.lbl. A name shorter than
// four characters leaves just .lbl.
std::string label_file_name(const std::string& current_scenery) {
    std::string base =
        current_scenery.substr(0, current_scenery.size() < 4 ? 0 : current_scenery.size() - 4);
    // The names come from directory listings and the map name; should one ever carry a path,
    // only its last part names the file.
    const std::size_t cut = base.find_last_of("\\/:");
    if (cut != std::string::npos) base.erase(0, cut + 1);
    return base + ".lbl";
}

std::string header_lines() {
    return std::string(76, '#') + k_crlf + "VERSION " + k_crlf + "CREATED " + k_crlf + "AUTHOR " +
           k_crlf + "ADDRESS " + k_crlf;
}

std::string label_line(double north, double east, const std::string& text) {
    return output::apply_template(k_line_template, {north, east, text});
}

// Returns the next byte without consuming it and loads a new block when the current one is used
// up. position_ is the file offset of the next block, not of the current byte. Once ended_ is set,
// every later call returns k_end.
int ItemReader::peek() {
    if (ended_) return k_end;
    if (at_ == block_.size()) {
        block_.resize(k_block);
        const std::size_t got = file_.read_at(position_, block_.data(), k_block);
        // A short read shrinks the block, so at_ meets its end correctly; only a read of zero
        // bytes counts as the end of the file.
        block_.resize(got);
        position_ += static_cast<std::int64_t>(got);
        at_ = 0;
        if (got == 0) {
            ended_ = true;
            return k_end;
        }
    }
    const int c = static_cast<unsigned char>(block_[at_]);
    if (c == k_end_of_text) {
        ended_ = true;
        return k_end;
    }
    return c;
}

int ItemReader::get() {
    const int c = peek();
    if (c != k_end) ++at_;
    return c;
}

// Reads one item, ended by a comma, a line end or the end of the file. Quotes protect commas: "A,
// B" , C gives A, B and then C. Two commas in a row give an empty item with true; false means that
// nothing but spaces was left. Characters beyond k_item_limit are consumed but dropped, so the
// next item still starts in the right place.
bool ItemReader::next(std::string& item) {
    item.clear();
    auto add = [&](int c) {
        if (item.size() < k_item_limit) item.push_back(static_cast<char>(c));
    };
    auto ends_item = [](int c) { return c == k_end || c == ',' || c == '\r' || c == '\n'; };
    while (peek() == ' ') get();
    int c = peek();
    if (c == k_end) return false;
    if (c == '"') {
        get();
        while ((c = get()) != k_end && c != '"') add(c);
        // What follows the closing quote up to the comma or the line end is not part of it.
        while (!ends_item(peek())) get();
    } else {
        while (!ends_item(c = peek())) add(get());
    }
    c = get();
    // CR LF counts as one line end; otherwise each line would be followed by an empty item.
    if (c == '\r' && peek() == '\n') get();
    return true;
}

// Prepares an item for parse_label and is_header_line, which look for lower-case letters only.
std::string examined(const std::string& item) {
    std::string s = output::trim(item);
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// Reads the number at the start of t, ignoring blanks even between digits and stopping at the
// first character that does not fit. " 12 34.5 E 2 x" is collected as 1234.5e2 and gives 123450.
// Without a digit before the exponent the result is 0.
double number_value(std::string_view t) {
    std::size_t i = 0;
    auto skip = [&] {
        while (i < t.size() && blank(t[i])) ++i;
    };
    auto digits_into = [&](std::string& s) {
        bool any = false;
        for (skip(); i < t.size() && digit(t[i]); skip()) {
            s += t[i++];
            any = true;
        }
        return any;
    };
    std::string s;
    skip();
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) s += t[i++];
    bool any = digits_into(s);
    if (i < t.size() && t[i] == '.') {
        s += t[i++];
        // digits_into has to stand first: with any already true, the other order would skip the
        // decimals.
        any = digits_into(s) || any;
    }
    if (!any) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        std::string e = "e";
        ++i;
        skip();
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) e += t[i++];
        // An exponent letter without digits is dropped, so "5e" gives 5.
        if (digits_into(e)) s += e;
    }
    return std::strtod(s.c_str(), nullptr);
}

// Expects an item from examined and accepts n and e in either order, both before the first "=".
// Letters in the text behind it do not matter. The coordinates may already be overwritten when it
// returns false.
bool parse_label(const std::string& item, Label& label) {
    if (item.empty() || item[0] != '@') return false;
    // 1-based positions of the first "n", "e" and "=", 0 when absent.
    auto position = [&](char c) {
        const std::size_t at = item.find(c);
        return at == std::string::npos ? std::size_t{0} : at + 1;
    };
    const std::size_t n = position('n'), e = position('e'), q = position('=');
    if (!(q > n && q > e && n > 0 && e > 0)) return false;
    // The text between two positions, both excluded.
    auto between = [&](std::size_t from, std::size_t to) {
        // A 1-based position is also the 0-based index of the character after it: n at 3 and e at
        // 12 give the 8 characters at indices 3 to 10.
        return std::string_view(item).substr(from, to - from - 1);
    };
    if (n < e) {
        label.north = number_value(between(n, e));
        label.east = number_value(between(e, q));
    } else {
        label.north = number_value(between(n, q));
        label.east = number_value(between(e, n));
    }
    // Fields without a number read as 0, so a line with neither coordinate is rejected here.
    if (label.north + label.east == 0) return false;
    std::string text = item.substr(q);
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                   : text.find_first_not_of(' '));
    label.text = output::upper_case(text);
    return true;
}

bool is_header_line(const std::string& item) {
    for (const char* h : {"version", "created", "author", "address"})
        if (item.rfind(h, 0) == 0) return true;
    return false;
}

}  // namespace labels
