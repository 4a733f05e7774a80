// Template fields and plain number forms: the characters every file writer depends on.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "output/format.h"
#include "platform/errors.h"

namespace {

using output::apply_template;
using output::Item;

struct TemplateCase {
    const char* templ;
    double value;
    const char* written;
};

TEST(Template, NumberFieldsRoundAlignAndOverflow) {
    const TemplateCase cases[] = {
        {"######.####", 1234.5, "  1234.5000"},
        {"######.####", -0.25, "    -0.2500"},
        {"######.####", 0, "     0.0000"},
        {"######.####", -12345.5, "-12345.5000"},  // the sign just fits: no overflow mark
        {"######.####", 1234567.5, "%1234567.5000"},
        {"#####", 42.6, "   43"},
        {"#####", 99999.5, "%100000"},  // rounding crosses a digit boundary
        {"###", 1000, "%1000"},
        {"#.######", 0.1, "0.100000"},
        {"######.0", 123.6, "   124.0"},  // the 0 is a literal after a point-only field
        {"######.", 41.5, "    42."},
        {"#####.####", -26384, "%-26384.0000"},
        {".##", 0.25, ".25"},                        // no integer positions: no 0 before the point
        {"####.##", -0.001, "   0.00"},              // rounds to zero: no sign left
        {"######.####", 9999.99995, " 10000.0000"},  // the carry runs through every nine
        {"######.####", 0.00005, "     0.0001"},
        {"######.####", 2.5e15, "%2500000000000000.0000"},  // beyond the digits of a double
    };
    for (const auto& c : cases)
        EXPECT_EQ(apply_template(c.templ, {c.value}), c.written) << c.templ << " " << c.value;
}

TEST(Template, HalvesRoundAwayFromZero) {
    // Exact binary halves (where printf would round to even) and decimal halves whose binary
    // value lies just below (1.005 is 1.00499999999999989...).
    const TemplateCase cases[] = {
        {"###", 0.5, "  1"},     {"###", 2.5, "  3"},     {"###", -2.5, " -3"},
        {"#.##", 1.005, "1.01"}, {"##.#", -0.25, "-0.3"}, {"#####", 12344.5, "12345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(apply_template(c.templ, {c.value}), c.written) << c.templ << " " << c.value;
}

TEST(Template, SinglesRoundFromTheirSevenDigitValue) {
    // 2.675f is 2.67499995..., but as a single it reads 2.675 and rounds up.
    EXPECT_EQ(apply_template("#.##", {2.675f}), "2.68");
    EXPECT_EQ(apply_template("#.##", {2.675}), "2.68");
    EXPECT_EQ(apply_template("######.####", {29717.33f}), " 29717.3300");
    EXPECT_EQ(output::number_field_single(0.15f, 1, 1, true), "0.2");
}

TEST(Template, TextFieldsLiteralsAndSeveralItems) {
    EXPECT_EQ(apply_template("\\      \\", {"ABCDEFGHIJ"}), "ABCDEFGH");  // cut to 8
    EXPECT_EQ(apply_template("\\  \\|", {"AB"}), "AB  |");
    EXPECT_EQ(apply_template("\\\\", {"XYZ"}), "XY");  // two backslashes: width 2
    EXPECT_EQ(apply_template("SC######.####,#####.####,@;", {26384.0001, 6384.0001}),
              "SC 26384.0001, 6384.0001,@;");
    EXPECT_EQ(apply_template("\\   \\ = ###%", {"ZOOM", 75}), "ZOOM  =  75%");
    // A backslash that opens no field is a literal.
    EXPECT_EQ(apply_template("C:\\X ##", {5}), "C:\\X  5");
}

TEST(Template, MissingValuesStopAndExtraValuesRepeat) {
    EXPECT_EQ(apply_template("A ## B ## C", {1}), "A  1 B ");
    EXPECT_EQ(apply_template("[##]", {1, 2, 3}), "[ 1][ 2][ 3]");
    EXPECT_EQ(apply_template("NO FIELDS", {1, 2}), "NO FIELDS");
    EXPECT_EQ(apply_template("", {}), "");
}

TEST(Template, MismatchedItemsAndNonFiniteNumbersAreErrors) {
    EXPECT_THROW(apply_template("###", {"TEXT"}), std::invalid_argument);
    EXPECT_THROW(apply_template("\\ \\", {3.5}), std::invalid_argument);
    try {
        apply_template("###", {1.0 / 0.0});
        FAIL() << "no overflow";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.code, platform::err::overflow);
    }
}

TEST(PlainForm, Integers) {
    EXPECT_EQ(output::plain_int(0), " 0 ");
    EXPECT_EQ(output::plain_int(62), " 62 ");
    EXPECT_EQ(output::plain_int(-3), "-3 ");
    EXPECT_EQ(output::number_text_int(62), " 62");
    EXPECT_EQ(output::number_text_int(-3), "-3");
    EXPECT_EQ(output::number_text_int(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(PlainForm, Singles) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, " 0 "},
        {0.5f, " .5 "},
        {-0.25f, "-.25 "},
        {100.0f, " 100 "},
        {29717.33f, " 29717.33 "},
        {3050.667f, " 3050.667 "},
        {1706.6667f, " 1706.667 "},
        {9999999.0f, " 9999999 "},
        {15000000.0f, " 1.5E+07 "},
        {10000000.0f, " 1E+07 "},
        {-123456789.0f, "-1.234568E+08 "},
        {0.0001f, " .0001 "},
        {0.00001f, " 1E-05 "},
        {1.0f / 3.0f, " .3333333 "},
        {0.1f, " .1 "},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(output::plain_single(v), text) << v;
}

TEST(PlainForm, Doubles) {
    const std::pair<double, const char*> cases[] = {
        {0.0, " 0 "},
        {0.1, " .1 "},
        {0.1 + 0.2, " .3 "},
        {1.0 / 3.0, " .3333333333333333 "},
        {16384.0, " 16384 "},
        {-1234.5, "-1234.5 "},
        {29717.333333333332, " 29717.33333333333 "},
        {1e15, " 1000000000000000 "},
        {1e16, " 1D+16 "},
        {1.5e-7, " 1.5D-07 "},
        {-2.5e100, "-2.5D+100 "},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(output::plain_double(v), text) << v;
}

TEST(PlainForm, NumberTextIsThePlainFormWithoutTheTrailingBlank) {
    EXPECT_EQ(output::number_text_single(1706.6667f), " 1706.667");
    // The same single widened to a double shows every binary digit it holds.
    EXPECT_EQ(output::number_text_double(static_cast<double>(1706.6667f)), " 1706.666748046875");
    EXPECT_EQ(output::number_text_double(921.5263), " 921.5263");
    EXPECT_EQ(output::number_text_single(-3.0f), "-3");
}

TEST(FourDecimals, HeldInTenThousandthsAndShownFromTheCount) {
    const struct {
        double v;
        long long held;
        const char* text;
    } cases[] = {
        {85.33333333, 853333, " 85.3333"},  // a double would show 85.33329999999999
        {8.5333, 85333, " 8.5333"},
        {8.96, 89600, " 8.96"},  // not 8.960000000000001
        {69.11447084, 691145, " 69.1145"},
        {128, 1280000, " 128"},
        {0.5, 5000, " .5"},
        {0.00004, 0, " 0"},
        {-1.23456, -12346, "-1.2346"},
        {12345678901.2345, 123456789012345LL, " 12345678901.2345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(output::ten_thousandths(c.v), c.held);
        EXPECT_EQ(output::number_text_fixed4(output::ten_thousandths(c.v)), c.text);
    }
    // What the count cannot hold is an overflow, never undefined behaviour.
    for (double v : {1e300, -1e300, 922337203685478.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(v);
        try {
            output::ten_thousandths(v);
            ADD_FAILURE() << "no overflow";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.code, platform::err::overflow);
        }
    }
}

}  // namespace
