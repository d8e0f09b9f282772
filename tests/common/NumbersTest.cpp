/*
 * Checks the number helpers against tables of texts and expected values. The format's decimal
 * separator is pinned through PinnedFormatSettings for each test. The helpers covered are the
 * tolerant readers TxtToFloat, TxtToInt and TxtIsNumber, the scale and Roman numeral helpers,
 * general and masked float formatting, the strict textToFloat and the rounding functions. Suites
 * built on EitherSeparator run once under a comma and once under a point. CommaSeparator fixes the
 * comma so that expected texts can be written literally. Loops over case tables stream each row's
 * input into the failure message so a failing row can be told apart.
 */
#include "PinnedFormat.h"

#include "common/QirFunctions.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace common;
using namespace sys;

namespace {

// Runs the body under a comma and under a point as the user's decimal separator.
class EitherSeparator : public ::testing::TestWithParam<char16_t> {
protected:
    // A member, so the pinned format is set up from the parameter before the test body runs and
    // lasts for the whole test.
    PinnedFormatSettings pinned{formatWith(GetParam())};
};

// The name generator maps the two separators to the suffixes Comma and Point, since gtest
// parameter names must be made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Numbers, EitherSeparator, ::testing::Values(u',', u'.'),
                         [](const auto& info) {
                             return std::string(info.param == u',' ? "Comma" : "Point");
                         });

// Fixed to the comma for tests whose expected texts are written with a comma and are not rewritten
// per separator.
class CommaSeparator : public ::testing::Test {
protected:
    PinnedFormatSettings pinned{formatWith(u',')};
};

} // namespace

// Either separator reads as the decimal one whatever the user's is. In "12.345.678" the first
// point becomes the decimal and later ones are dropped, giving 12.345678. A minus counts only in
// front, so "5-3" reads 53, and letters vanish, so "1e5" reads 15.
TEST_P(EitherSeparator, TxtToFloatKeepsDigitsTheFirstSeparatorAndALeadingMinus) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1 234,56 грн", 1234.56},
        {"12.345.678", 12.345678},
        {"- 5", -5},
        {"5-3", 53},
        {"3,5", 3.5},
        {"3.5", 3.5},
        {" \t-0,25\r\n", -0.25},
        {"1e5", 15},
        {"5.", 5},
        {",5", 0.5},
        {"-", 0},
        {"1,2.3", 1.23},
        {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TxtToFloat(QString::fromUtf8(c.text), -1), c.expected) << c.text;
    // The second argument comes back when the text holds no digit and no separator: a null text,
    // letters or blanks give 7.5.
    EXPECT_EQ(TxtToFloat(QString(), 7.5), 7.5);
    EXPECT_EQ(TxtToFloat(QStringLiteral("abc"), 7.5), 7.5);
    EXPECT_EQ(TxtToFloat(QStringLiteral("   "), 7.5), 7.5);
    // A lone minus gives negative zero, which EXPECT_DOUBLE_EQ cannot tell from 0; signbit checks
    // the sign.
    EXPECT_TRUE(std::signbit(TxtToFloat(QStringLiteral("-"), 1)));
}

// A text whose digits are all gone but a separator is left does not fall back to the default. It
// throws a ConversionError whose message quotes the original text.
TEST_P(EitherSeparator, TxtToFloatRejectsATextThatKeepsOnlyASeparator) {
    for (const char* text : {".", ",", "руб.", "-,", " - . "}) {
        try {
            TxtToFloat(QString::fromUtf8(text), 0);
            ADD_FAILURE() << text << " was read as a number";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("'%1' не є числом").arg(text));
        }
    }
}

// The tolerant reading is rounded half to even: 12.5 goes to 12, 13.5 to 14 and -3.5 to -4, while
// 2.51 is past the half and gives 3. Texts without digits give 0 instead of throwing, and results
// beyond int saturate at its limits.
TEST_P(EitherSeparator, TxtToIntRoundsHalfToEvenAndNeverFails) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {" 42 ", 42},
        {"1 000", 1000},
        {"-7", -7},
        {"7-", 7},
        {"12.5", 12},
        {"13.5", 14},
        {"2.5", 2},
        {"3,5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.51", 3},
        {"абв", 0},
        {",", 0},
        {"", 0},
        {"-", 0},
        {"руб.", 0},
        {"1:500", 1500},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
    };
    // A colon is dropped like any other non-digit, so "1:500" gives 1500.
    for (const auto& c : cases)
        EXPECT_EQ(TxtToInt(QString::fromUtf8(c.text)), c.expected) << c.text;
    // Four hundred nines, a value beyond the range of double as well, still clamp to the int
    // maximum.
    EXPECT_EQ(TxtToInt(QString(400, u'9')), std::numeric_limits<int>::max());
}

// A number only when the tolerant reading takes the whole text: blanks may group the thousands,
// either separator stands for the decimal one, nothing else may be dropped.
TEST_P(EitherSeparator, TxtIsNumberWhenTheReadingDropsNothingButBlanks) {
    // A row fails when anything other than a blank or the no-break space is dropped, such as a
    // second separator in "1.500,5", a letter, an inner minus or a plus. A text with no digit
    // fails too.
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"1 500,5", true},    {"1500.5", true}, {" -0,25 ", true},  {"- 5", true},
        {"1\u00a0500", true}, {"5.", true},     {",5", true},       {"007", true},
        {"12а", false},       {"abc", false},   {"1.500,5", false}, {"1e5", false},
        {"5-3", false},       {"+5", false},    {"1:500", false},   {"руб.", false},
        {"-,", false},        {"-", false},     {"", false},        {"   ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TxtIsNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

// IntAfterColon reads the digits after the first colon, or the whole text when there is none.
// Blanks are skipped, and the digits after a second colon join on, so "1:2:3" gives 23.
TEST_P(EitherSeparator, ScalesAndRomanNumerals) {
    EXPECT_EQ(IntAfterColon(QStringLiteral("1:2000")), 2000);
    EXPECT_EQ(IntAfterColon(QStringLiteral("500")), 500);
    EXPECT_EQ(IntAfterColon(QStringLiteral("1: 10 000")), 10000);
    EXPECT_EQ(IntAfterColon(QStringLiteral("1:2:3")), 23);
    EXPECT_EQ(IntAfterColon(QString()), 0);

    // RomanToInt takes 1 to 20 in upper case, trimmed, and also accepts the Cyrillic look-alikes І
    // and Х. A word after a blank is ignored, and anything else gives 0, including IIII, XXI and
    // lower case.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"I", 1},       {"IV", 4}, {"XIX", 19},         {"XX", 20},
        {"XXI", 0},     {"ii", 0}, {"ІІ категорія", 2}, {"Х", 10},
        {" ХІV\t", 14}, {"", 0},   {"IIII", 0},         {"V-a", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RomanToInt(QString::fromUtf8(c.text)), c.expected) << c.text;
    // A round trip over the whole supported range; outside 1 to 20 IntToRoman gives an empty
    // string.
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(RomanToInt(IntToRoman(n)), n);
    EXPECT_EQ(IntToRoman(0), QString());
    EXPECT_EQ(IntToRoman(21), QString());
    EXPECT_EQ(IntToRoman(-3), QString());
}

// floatToText keeps fifteen significant digits, so 2/3 ends in 667 and 0.1 + 0.2 loses its binary
// tail. It switches to exponent form from 1E15 up and below 0.0001, and 999999999999999.9 rounds
// up into that form.
TEST_F(CommaSeparator, GeneralFormHasFifteenDigitsAndNoTrailingZeros) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {3, "3"},
        {12.5, "12,5"},
        {-0.25, "-0,25"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {0.1 + 0.2, "0,3"},
        {123456789012345, "123456789012345"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {-1.5e20, "-1,5E20"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1,5E-7"},
        {1e-310, "9,99999999999997E-311"}, // below the normal doubles, far apart
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(floatToText(c.value), QString::fromLatin1(c.expected)) << c.value;
}

// formatFloat rounds half away from zero on the stored double. So 0.125, exact in binary, gives
// 0,13, but 2.675, stored below the half, gives 2,67, and -0.001 prints 0,00 without a minus. In
// the mask, 0 forces a digit and # makes one optional; a comma groups thousands with the pinned
// blank and semicolons split the positive, negative and zero sections. An empty mask falls back to
// the general form, and 1e20 ignores the mask.
TEST_F(CommaSeparator, MasksRoundHalfAwayFromZero) {
    const struct {
        const char* mask;
        double value;
        const char* expected;
    } cases[] = {
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"0", 2.5, "3"},
        {"0.00", 2.675, "2,67"}, // stored as 2.67499…
        {"0.00", -0.001, "0,00"},
        {"0.000", 3, "3,000"},
        {"0.###", 2, "2"},
        {"0.###", 0.5, "0,5"},
        {"0.###", 1.23456, "1,235"},
        {"#.##", 0.5, ",5"},
        {"0.0000", 1.23456, "1,2346"},
        {"000", 5, "005"},
        {"000", 1234, "1234"},
        {"#,##0.000000", 1234567.5, "1 234 567,500000"},
        {"#,##0.000000", 12.5, "12,500000"},
        {"#,##0", -1234, "-1 234"},
        {"0.00;(0.00);нуль", -3.5, "(3,50)"},
        {"0.00;(0.00);нуль", 0.001, "нуль"},
        {"0.0 'грн'", 2, "2,0 грн"},
        {"", 12.5, "12,5"},
        {"0.00", 1e20, "1E20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
}

// FormatFloatFit drops the mask's trailing zeros when the value has no more digits, so 3 prints 3
// and 0.1 prints 0,1. A value the mask cuts keeps the mask's precision, as 12.34567 gives 12,346.
TEST_P(EitherSeparator, FormatFloatFitKeepsShortFractionsExact) {
    const struct {
        const char* mask;
        double value;
        const char* expected; // with "," for the user's separator
    } cases[] = {
        {"0.000", 3, "3"},
        {"0.000", 12.5, "12,5"},
        {"0.000", 12.34567, "12,346"},
        {"0.000", 0.1234, "0,123"},
        {"0.000", -12.25, "-12,250"}, // "-0,25" is as long as the mask
        {"0.000000", 0.1, "0,1"},
        {"0.000000", 1.0 / 3, "0,333333"},
        {"0.000000", 2.000001, "2,000001"},
        {"0.00", 1234.1, "1234,10"}, // the fraction of 1234.1 is 0,0999999999999091
        {"0.00", 0.5, "0,5"},
    };
    // Expected texts are written with a comma and rewritten to the parameter's separator.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatFit(QString::fromLatin1(c.mask), c.value),
                  QString::fromLatin1(c.expected).replace(u',', GetParam()))
            << c.mask << " " << c.value;
}

// textToFloat accepts only the user's separator, an exponent with an optional sign and a leading
// plus; an underflow such as 1e-400 reads as 0. Blanks, the other separator, a bare or dangling
// exponent, a lone separator, an empty text and an overflow all throw.
TEST_P(EitherSeparator, StrictReadingTakesOnlyTheUsersSeparator) {
    const QChar sep = GetParam();
    const QChar other = sep == u',' ? u'.' : u',';
    // The blanks are removed before the call, so only "-12", the separator and "5" reach the
    // reader.
    EXPECT_DOUBLE_EQ(textToFloat(QStringLiteral(" -12%1 5 ").arg(sep).remove(u' ')), -12.5);
    EXPECT_DOUBLE_EQ(textToFloat(QStringLiteral("1%1e3").arg(sep)), 1000);
    EXPECT_DOUBLE_EQ(textToFloat(QStringLiteral("+2E-2")), 0.02);
    EXPECT_EQ(textToFloat(QStringLiteral("1e-400")), 0);
    for (const QString& bad :
         {QStringLiteral("12%1 5").arg(other), QStringLiteral("1 000"), QStringLiteral("e5"),
          QStringLiteral("5e"), QString(sep), QStringLiteral("1e400"), QString()})
        EXPECT_THROW(textToFloat(bad), ConversionError) << bad.toStdString();
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(-3.5), -4);
    EXPECT_EQ(roundHalfEven(2.4999), 2);
    EXPECT_EQ(roundHalfEven(-0.6), -1);
    EXPECT_DOUBLE_EQ(roundMoney(0.125), 0.12);
    EXPECT_DOUBLE_EQ(roundMoney(0.375), 0.38);
    EXPECT_DOUBLE_EQ(roundMoney(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(roundMoney(2.675), 2.67);       // stored below the half
    EXPECT_DOUBLE_EQ(roundMoney(1234.565), 1234.57); // stored above the half
    EXPECT_DOUBLE_EQ(roundMoney(19.999), 20);
    EXPECT_DOUBLE_EQ(roundArea(0.03125), 0.0312);
    EXPECT_DOUBLE_EQ(roundArea(0.09375), 0.0938);
    EXPECT_DOUBLE_EQ(roundTo(1234.5, 0), 1234);
}
