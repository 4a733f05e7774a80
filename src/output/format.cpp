/*
 * Turns real numbers into text along two paths. Both first round the value to a fixed count of
 * significant digits, 7 for a single and 15 or 16 for a double, and take the text from those
 * decimal digits. A template is split into fields, and a number field rounds the digits again to
 * its decimals, first in stack arrays and, when those refuse, through strings; both ways must give
 * the same text. The plain forms skip the second rounding and drop trailing zeros. Integers and
 * counts of ten-thousandths use integer arithmetic alone.
 */
#include "output/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/errors.h"

namespace output {

namespace {

// A non-negative decimal value: the digits, with the point after point_pos of them (point_pos
// may lie before the first digit or after the last).
struct Decimal {
    std::string digits;
    // The value is 0.digits times 10^point_pos: 12.5 is "125" with 2, and 0.05 is "5" with -1.
    int point_pos = 0;
    // An empty string counts as zero too; round_to leaves one when it keeps no digit and does not
    // round up.
    bool is_zero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// Must run before to_decimal, which would find no digits in "inf" or "nan".
void require_finite(double v) {
    if (!std::isfinite(v)) throw platform::RuntimeError(platform::err::overflow, "overflow");
}

// |v| rounded to sig significant digits (the closest decimal to the binary value). to_chars
// rounds exactly as printf's %e does, at a fraction of its cost: exports format every number.
Decimal to_decimal(double v, int sig) {
    // Scientific form with sig - 1 decimals has sig digits in total: 12.5 with sig 4 is
    // "1.250e+01", which leaves the digits "1250" and point_pos 2.
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, sig - 1);
    *r.ptr = '\0';
    Decimal d;
    d.digits.reserve(static_cast<std::size_t>(sig));
    const char* c = buf;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') d.digits += *c;
    // atoi needs the terminator set above, since to_chars writes none. The exponent counts from
    // behind the first digit, hence the + 1.
    d.point_pos = (*c == 'e' ? std::atoi(c + 1) : 0) + 1;
    return d;
}

// Round to `decimals` places, halves away from zero (on the decimal digits, so a value that
// reads as an exact half rounds up whatever its binary neighbours are).
void round_to(Decimal& d, int decimals) {
    // How many leading digits survive. Below 0 the value is under a tenth of the last place and
    // becomes zero. At 0 the first digit still decides: 0.06 to one decimal has point_pos -1, and
    // its 6 carries into a new "1" with point_pos 0, which is 0.1.
    const int keep = d.point_pos + decimals;
    if (keep < 0) {
        d.digits = "0";
        d.point_pos = 1;
        return;
    }
    // Missing digits are not added here; whole_digits and fraction_digits read them as zeros.
    if (keep >= static_cast<int>(d.digits.size())) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        // The carry ran past the first digit: 9.996 to two decimals keeps "999", turns it into
        // "000" and ends as "1000" with point_pos 2, which is 10.00.
        d.digits.insert(d.digits.begin(), '1');
        ++d.point_pos;
    }
}

// A value below one gives an empty string, so the caller decides whether a 0 is shown.
std::string whole_digits(const Decimal& d) {
    std::string w;
    for (int k = 0; k < d.point_pos; ++k)
        w += k < static_cast<int>(d.digits.size()) ? d.digits[k] : '0';
    const auto first = w.find_first_not_of('0');
    return first == std::string::npos ? std::string() : w.substr(first);
}

// A negative point_pos starts k below zero, which supplies the zeros after the point: 0.05 gives
// "05" for two decimals.
std::string fraction_digits(const Decimal& d, int decimals) {
    std::string f;
    for (int k = d.point_pos; k < d.point_pos + decimals; ++k)
        f += (k >= 0 && k < static_cast<int>(d.digits.size())) ? d.digits[k] : '0';
    return f;
}

// The sign uses up one of the i positions: -12.5 with i 2 and d 1 needs five characters where the
// width is four, and becomes "%-12.5". Nothing is cut off.
std::string field_from_decimal(Decimal dec, bool negative, int i, int d, bool with_point) {
    round_to(dec, d);
    std::string s;
    // Tested after rounding, so -0.004 with two decimals shows no minus.
    if (negative && !dec.is_zero()) s += '-';
    std::string whole = whole_digits(dec);
    if (whole.empty() && i >= 1) whole = "0";
    s += whole;
    if (d > 0 || with_point) s += '.' + fraction_digits(dec, d);
    const std::size_t width = static_cast<std::size_t>(i + (with_point ? 1 : 0) + d);
    if (s.size() > width) return '%' + s;
    return std::string(width - s.size(), ' ') + s;
}

// The same field for a value whose digits fit the stack, built without the Decimal's strings:
// every element of an export writes a few of these.
bool small_field(std::string& out, double v, int sig, int i, int d, bool with_point) {
    // Returns false before out is touched, so the caller can still build the field the other way.
    // The limits on v and d keep the digits inside the small arrays, and the negated comparison
    // also turns NaN away.
    if (!(std::fabs(v) < 1e15) || d > 16 || i > 24) return false;
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, sig - 1);
    char dig[32];
    int n = 0;
    const char* c = buf;
    for (; c < r.ptr && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') dig[n++] = *c;
    int exponent = 0;
    bool exponent_negative = false;
    if (c < r.ptr) ++c;
    // The exponent is read by hand up to r.ptr, as no terminator is written here.
    if (c < r.ptr && (*c == '-' || *c == '+')) exponent_negative = *c++ == '-';
    for (; c < r.ptr; ++c) exponent = exponent * 10 + (*c - '0');
    int point = (exponent_negative ? -exponent : exponent) + 1;
    // Round to d decimals, halves away from zero, on the decimal digits.
    const int keep = point + d;
    // The cases of round_to on the array. With keep 0 and a carry, n is 0 below, nothing is
    // shifted and a single 1 remains.
    if (keep < 0) {
        dig[0] = '0';
        n = 1;
        point = 1;
    } else if (keep < n) {
        const bool up = dig[keep] >= '5';
        n = keep;
        if (up) {
            int k = n - 1;
            for (; k >= 0 && dig[k] == '9'; --k) dig[k] = '0';
            if (k >= 0) {
                ++dig[k];
            } else {
                for (int m = n; m > 0; --m) dig[m] = dig[m - 1];
                dig[0] = '1';
                ++n;
                ++point;
            }
        }
    }
    bool zero = true;
    for (int k = 0; k < n; ++k) zero = zero && dig[k] == '0';
    char text[64];
    int len = 0;
    if (std::signbit(v) && !zero) text[len++] = '-';
    // The digits start behind the sign, so a minus does not end the skipping of leading zeros.
    const int whole_from = len;
    for (int k = 0; k < point; ++k) {
        const char digit = k < n ? dig[k] : '0';
        if (digit == '0' && len == whole_from) continue;  // no leading zeros
        text[len++] = digit;
    }
    if (len == whole_from && i >= 1) text[len++] = '0';
    if (d > 0 || with_point) {
        text[len++] = '.';
        for (int k = point; k < point + d; ++k) text[len++] = (k >= 0 && k < n) ? dig[k] : '0';
    }
    const int width = i + (with_point ? 1 : 0) + d;
    if (len > width)
        out += '%';
    else
        out.append(static_cast<std::size_t>(width - len), ' ');
    out.append(text, static_cast<std::size_t>(len));
    return true;
}

// The plain decimal form of a real with at most sig significant digits: no trailing zeros, no
// point for a whole value, no leading 0, exponent form outside the range where the digits
// alone read well. exp_letter is E for singles and D for doubles.
std::string plain_real(double v, int sig, char exp_letter, bool trailing_blank) {
    require_finite(v);
    Decimal dec = to_decimal(v, sig);
    std::string s = std::signbit(v) && v != 0 ? "-" : " ";
    const auto last = dec.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        s = " 0";
    } else {
        dec.digits.resize(last + 1);
        const int n = static_cast<int>(dec.digits.size());
        const int e = dec.point_pos - 1;  // value = d.ddd x 10^e
        // With sig 7, 1234567 stays as it is and 12345678 becomes 1.234568E+07; 0.0001 prints as
        // .0001 and 0.00001 as 1E-05.
        if (e >= -4 && e < sig) {
            if (dec.point_pos <= 0) {
                s += '.' + std::string(-dec.point_pos, '0') + dec.digits;
            } else if (dec.point_pos >= n) {
                // Trimming also took zeros that belong to a whole value; they come back here: 1200
                // is "12" with point_pos 4.
                s += dec.digits + std::string(dec.point_pos - n, '0');
            } else {
                s += dec.digits.substr(0, dec.point_pos) + '.' + dec.digits.substr(dec.point_pos);
            }
        } else {
            s += dec.digits.substr(0, 1);
            if (n > 1) s += '.' + dec.digits.substr(1);
            char exp[16];
            std::snprintf(exp, sizeof exp, "%c%c%02d", exp_letter, e < 0 ? '-' : '+',
                          e < 0 ? -e : e);
            s += exp;
        }
    }
    if (trailing_blank) s += ' ';
    return s;
}

// One parsed template field.
struct Field {
    enum class Kind { literal, number, text } kind = Kind::literal;
    std::string literal;
    int integer_positions = 0, decimals = 0;
    // Also set for "##.", where decimals stays 0 but the point still prints and counts in the
    // width.
    bool with_point = false;
    int text_width = 0;
};

std::vector<Field> parse_template(std::string_view t) {
    std::vector<Field> out;
    auto literal = [&](char c) {
        if (out.empty() || out.back().kind != Field::Kind::literal) out.push_back(Field{});
        out.back().literal += c;
    };
    std::size_t k = 0;
    while (k < t.size()) {
        const char c = t[k];
        // A point opens a number when a # follows it; the one in "No. #" stays a literal.
        const bool starts_number = c == '#' || (c == '.' && k + 1 < t.size() && t[k + 1] == '#');
        if (starts_number) {
            Field f;
            f.kind = Field::Kind::number;
            while (k < t.size() && t[k] == '#') ++f.integer_positions, ++k;
            if (k < t.size() && t[k] == '.') {
                f.with_point = true;
                ++k;
                while (k < t.size() && t[k] == '#') ++f.decimals, ++k;
            }
            out.push_back(f);
            continue;
        }
        if (c == '\\') {
            std::size_t j = k + 1;
            while (j < t.size() && t[j] == ' ') ++j;
            // A text field is two backslashes with nothing but blanks between them, and its width
            // counts both: four blanks give 6. A backslash without such a partner falls through to
            // the literals.
            if (j < t.size() && t[j] == '\\') {
                Field f;
                f.kind = Field::Kind::text;
                f.text_width = static_cast<int>(j - k + 1);
                out.push_back(f);
                k = j + 1;
                continue;
            }
        }
        literal(c);
        ++k;
    }
    return out;
}

}  // namespace

void append_number_field(std::string& out, double v, int i, int d, bool with_point) {
    require_finite(v);
    if (!small_field(out, v, 15, i, d, with_point))
        out += field_from_decimal(to_decimal(v, 15), std::signbit(v), i, d, with_point);
}

std::string number_field(double v, int i, int d, bool with_point) {
    std::string out;
    append_number_field(out, v, i, d, with_point);
    return out;
}

// Seven digits bring back the short decimal of a single: 0.1f is 0.100000001490116 as a double but
// rounds to 0.1000000.
std::string number_field_single(float v, int i, int d, bool with_point) {
    require_finite(v);
    std::string out;
    if (!small_field(out, v, 7, i, d, with_point))
        out = field_from_decimal(to_decimal(v, 7), std::signbit(v), i, d, with_point);
    return out;
}

std::string apply_template(std::string_view templ, const std::vector<Item>& values) {
    const std::vector<Field> fields = parse_template(templ);
    // Literals take no value, so repeating a template without fields until the values run out
    // would never end.
    bool has_field = false;
    for (const Field& f : fields) has_field = has_field || f.kind != Field::Kind::literal;

    std::string out;
    std::size_t next = 0;
    // The body runs once even without values, so the literals before the first field are written.
    do {
        for (const Field& f : fields) {
            if (f.kind == Field::Kind::literal) {
                out += f.literal;
                continue;
            }
            if (next >= values.size()) return out;
            const Item& item = values[next++];
            if (f.kind == Field::Kind::number) {
                if (item.is_text) throw std::invalid_argument("text for a number field");
                out +=
                    item.single
                        ? number_field_single(static_cast<float>(item.number), f.integer_positions,
                                              f.decimals, f.with_point)
                        : number_field(item.number, f.integer_positions, f.decimals, f.with_point);
            } else {
                if (!item.is_text) throw std::invalid_argument("number for a text field");
                std::string t = item.text.substr(0, static_cast<std::size_t>(f.text_width));
                t.resize(static_cast<std::size_t>(f.text_width), ' ');
                out += t;
            }
        }
    } while (has_field && next < values.size());
    return out;
}

std::string plain_int(long long v) { return number_text_int(v) + ' '; }

std::string plain_single(float v) { return plain_real(v, 7, 'E', true); }

std::string plain_double(double v) { return plain_real(v, 16, 'D', true); }

std::string number_text_int(long long v) {
    // Negated as unsigned, because the lowest long long has no positive counterpart in its own
    // type.
    if (v < 0) return '-' + std::to_string(-static_cast<unsigned long long>(v));
    return ' ' + std::to_string(v);
}

std::string number_text_single(float v) { return plain_real(v, 7, 'E', false); }

std::string number_text_double(double v) { return plain_real(v, 16, 'D', false); }

long long ten_thousandths(double v) {
    const double t = std::round(v * 10000);
    // 2^63 and beyond do not fit; NaN fails both tests.
    if (!(t > -9223372036854775808.0 && t < 9223372036854775808.0))
        throw platform::RuntimeError(platform::err::overflow, "overflow");
    return static_cast<long long>(t);
}

std::string number_text_fixed4(long long t) {
    const unsigned long long u =
        t < 0 ? 0ULL - static_cast<unsigned long long>(t) : static_cast<unsigned long long>(t);
    if (u == 0) return " 0";
    std::string s = t < 0 ? "-" : " ";
    if (u >= 10000) s += std::to_string(u / 10000);
    // Adding 10000 and dropping the leading 1 keeps the inner zeros: 500 becomes "10500", then
    // "0500", and the result is " .05".
    std::string frac = std::to_string(u % 10000 + 10000).substr(1);
    // When the fraction is all zeros, find_last_not_of returns npos, npos + 1 wraps to 0 and the
    // erase empties the string.
    frac.erase(frac.find_last_not_of('0') + 1);
    if (!frac.empty()) s += '.' + frac;
    return s;
}

std::string upper_case(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Cuts blanks alone; tabs and line ends stay.
std::string trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string trim_right(const std::string& s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? "" : s.substr(0, e + 1);
}

}  // namespace output
