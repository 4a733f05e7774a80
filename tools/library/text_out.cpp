// Writing texts safely into the library's outputs.
#include "text_out.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace library {

namespace {

// The length of the UTF-8 sequence at s[i], or 0 when the bytes there are not one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    // Lead bytes C0 and C1 could only start overlong forms, and F5 upwards would lie beyond
    // U+10FFFF, so they give 0, as does a continuation byte standing first.
    const auto b = static_cast<std::uint8_t>(s[i]);
    std::size_t n = b < 0x80                ? 1
                    : b >= 0xC2 && b < 0xE0 ? 2
                    : b >= 0xE0 && b < 0xF0 ? 3
                    : b >= 0xF0 && b < 0xF5 ? 4
                                            : 0;
    // A sequence cut off by the end of the text is refused here, before the loop below reads its
    // following bytes.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<std::uint8_t>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// Valid UTF-8 of s, each stray byte replaced; control characters handed to control().
template <class Control>
std::string clean(std::string_view s, Control control) {
    std::string out;
    out.reserve(s.size() + 2);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_length(s, i);
        if (n == 0) {
            // Only one byte is skipped, so the next is judged afresh: E2 28 A1 becomes U+FFFD, an
            // opening parenthesis and another U+FFFD.
            out += "\xEF\xBF\xBD";
            ++i;
        } else if (n == 1) {
            // Only single-byte characters reach control(); longer sequences are copied whole, so
            // the callbacks never see a part of one.
            control(out, s[i]);
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

// Doubling the backslash keeps the result unambiguous: a real tab gives one backslash and a t,
// while a backslash followed by a t in the input gives two backslashes and a t. Bytes from 0x80 up
// pass unchanged, with no UTF-8 check.
std::string tsv_field(std::string_view s) {
    std::string out;
    for (const char c : s) {
        // Compared as unsigned, since a plain char may be signed and 0xE9 would then count as
        // below 0x20.
        const auto b = static_cast<std::uint8_t>(c);
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else
            out += c;
    }
    return out;
}

std::string json_string(std::string_view s) {
    return "\"" +
           clean(s,
                 [](std::string& out, char c) {
                     const auto b = static_cast<std::uint8_t>(c);
                     if (c == '"')
                         out += "\\\"";
                     else if (c == '\\')
                         out += "\\\\";
                     else if (c == '\n')
                         out += "\\n";
                     else if (c == '\r')
                         out += "\\r";
                     else if (c == '\t')
                         out += "\\t";
                     else if (b < 0x20 || b == 0x7F) {
                         // The escape is six characters and the closing zero, so it fits: 0x1B is
                         // written as a backslash and u001B.
                         char hex[8];
                         std::snprintf(hex, sizeof hex, "\\u%04X", b);
                         out += hex;
                     } else
                         out += c;
                 }) +
           "\"";
}

// Both kinds of quote are escaped, so the result fits an attribute delimited by either. Each input
// character is handled once, so the ampersand of an inserted entity is not escaped again.
std::string xml_text(std::string_view s) {
    return clean(s, [](std::string& out, char c) {
        const auto b = static_cast<std::uint8_t>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\'')
            out += "&#39;";
        else if (c == '\t' || c == '\n')
            out += c;
        else if (b < 0x20 || b == 0x7F)
            out += "\xEF\xBF\xBD";  // XML 1.0 has no place for them
        else
            out += c;
    });
}

std::string fixed(double v, int decimals) {
    // printf would write infinities and NaN as words, which JSON does not accept as numbers.
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string t = buf;
    // -0.000 is 0.000.
    if (t[0] == '-' && t.find_first_not_of("-0.") == std::string::npos) t.erase(0, 1);
    return t;
}

}  // namespace library
