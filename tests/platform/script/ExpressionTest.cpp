/*
 * Runs a table of expression texts against their expected Value, so each case states both the
 * result and its kind, such as integer against real. A resolver supplies a date D, a null Empty
 * and a large integer Big. Separate tests cover dates compared with serial day numbers, Date and
 * Now written without brackets, values crossing to and from QVariant, and one compiled expression
 * evaluated with different name values.
 */
#include "ScriptTestSupport.h"

#include <limits>

using script::Value;

namespace {

struct Case {
    const char* text;
    // qint64 and double literals in the table state which numeric kind the expression must give.
    Value expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.text;
}

const QDate leapDay(2024, 2, 28);

// Without hour and minute the result is midnight, the form a plain date takes as a Value.
QDateTime at(QDate d, int h = 0, int m = 0) {
    return QDateTime(d, QTime(h, m));
}

// Serial days count from 30.12.1899, which puts 28.02.2024 at 45350.
const qint64 leapDaySerial = leapDay.toJulianDay() - QDate(1899, 12, 30).toJulianDay();

class Expressions : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Expressions, GiveTheirValueAndKind) {
    const Case& c = GetParam();
    // Big is 2^53 + 1, which a double cannot hold exactly, so cases using it show where integers
    // avoid rounding.
    const auto names = rowResolver({{QStringLiteral("D"), leapDay},
                                    {QStringLiteral("Empty"), QVariant()},
                                    {QStringLiteral("Big"), qlonglong(9007199254740993LL)}});
    EXPECT_EQ(eval(QString::fromUtf8(c.text), names), c.expected) << c.text;
}

// div truncates toward zero and mod keeps the dividend's sign, so -7 div 2 is -3 and -7 mod 3 is
// -1. nil is 0 while Null is null. '10' > '9' compares as texts, and text comparison is
// case-sensitive. IntToStr(2.5) rounds half to even, giving "2". A date plus 0.5 lands at noon.
const Case cases[] = {
    // Precedence and the kinds arithmetic gives.
    {"1+2*3", qint64(7)},
    {"(1+2)*3", qint64(9)},
    {"2*3-4/2", 4.0},
    {"7/2", 3.5},
    {"6/3", 2.0}, // '/' is a real even when it comes out whole
    {"7 div 2", qint64(3)},
    {"-7 div 2", qint64(-3)},
    {"7 mod 3", qint64(1)},
    {"-7 mod 3", qint64(-1)},
    {"1+0.05*2.5*Int(3.7)", 1 + 0.05 * 2.5 * 3.0},
    {"0.05*-2.5", 0.05 * -2.5},
    {"1+-1*1.5", 1 + -1 * 1.5},
    {"2--3", qint64(5)},
    {"-+-2", qint64(2)},
    {"1.5e2", 150.0},
    {"2E-1", 0.2},
    {"$FF", qint64(255)},
    {"{a comment} 1 + (* another *) 2 // and a line comment", qint64(3)},
    {"2*3;", qint64(6)},
    // Integers that outgrow 64 bits go on as reals.
    {"9223372036854775807 + 1", 9223372036854775808.0},
    {"99999999999999999999", 1e20},
    {"-(-9223372036854775807 - 1)", 9223372036854775808.0},
    // Logic on Booleans, bits on integers; Pascal precedence puts 'not' before '='.
    {"not True", false},
    {"True and False", false},
    {"True or False", true},
    {"True xor True", false},
    {"(1 < 2) and (3 < 4)", true},
    {"not 1 = 2", false},
    {"6 and 3", qint64(2)},
    {"6 or 3", qint64(7)},
    {"6 xor 3", qint64(5)},
    {"not 0", qint64(-1)},
    {"False and (1 / 0 > 0)", false}, // decided by the left side
    {"True or (1 / 0 > 0)", true},
    // Comparisons.
    {"1 < 2", true},
    {"2 <= 2", true},
    {"3 >= 4", false},
    {"1 = 1.0", true},
    {"Big > 9007199254740992.0", true}, // no rounding through double
    {"'a' < 'b'", true},
    {"'abc' = 'ABC'", false},
    {"False < True", true},
    // Strings.
    {"'it''s'", "it's"},
    {"'a'#13#10'b'", "a\r\nb"},
    {"#$41#66", "AB"},
    {"'ab' + 'cd'", "abcd"},
    {"'Сума'", "Сума"},
    // A text meets a number as the number it shows (report variables are texts).
    {"'20' * 5", qint64(100)},
    {"'2,5' * 2", 5.0},
    {"1 + '2'", qint64(3)},
    {"'1' + '2'", "12"},
    {"'7' div '2'", qint64(3)},
    {"'10' > 9", true},
    {"'10' > '9'", false},
    {"' 2.5 ' = 2.5", true},
    // Names are case-insensitive.
    {"round(2.5) + ROUND(3.5)", qint64(6)},
    {"tRuE", true},
    {"d = D", true},
    // Mathematics; Round rounds halves to even.
    {"Round(0.5)", qint64(0)},
    {"Round(1.5)", qint64(2)},
    {"Round(2.5)", qint64(2)},
    {"Round(-2.5)", qint64(-2)},
    {"Round(-3.5)", qint64(-4)},
    {"Round(2.6)", qint64(3)},
    {"Round(Big)", qint64(9007199254740993LL)},
    {"Trunc(-2.7)", qint64(-2)},
    {"Int(-2.7)", -2.0},
    {"Frac(2.75)", 0.75},
    {"Abs(-3)", qint64(3)},
    {"Abs(-2.5)", 2.5},
    {"Sqr(3)", qint64(9)},
    {"Sqr(1.5)", 2.25},
    {"Sqrt(16)", 4.0},
    {"Power(2, 10)", 1024.0},
    {"Exp(0)", 1.0},
    {"Ln(1)", 0.0},
    {"Min(1, 2.5)", 1.0},
    {"Max(2, 3)", qint64(3)},
    {"Sin(0) + Cos(0)", 1.0},
    // String functions.
    {"Length('привіт')", qint64(6)},
    {"Copy('abcdef', 2, 3)", "bcd"},
    {"Copy('abc', 0, 2)", "ab"},
    {"Copy('abc', 2, 100)", "bc"},
    {"Copy('abc', 5, 1)", ""},
    {"Pos('cd', 'abcde')", qint64(3)},
    {"Pos('x', 'abc')", qint64(0)},
    {"UpperCase('abc ґі')", "ABC ҐІ"},
    {"LowerCase('ABC Є')", "abc є"},
    {"Trim('  a b '#9)", "a b"},
    {"IntToStr(42) + IntToStr(2.5)", "422"},
    {"FloatToStr(2.5)", "2,5"},
    {"FloatToStr(1/4)", "0,25"},
    {"StrToFloat('2,5') + StrToFloat('0.5')", 3.0},
    {"FormatFloat('#,##0.00', 1234567.891)", "1 234 567,89"},
    // IIF evaluates only the branch it returns.
    {"IIF(1 > 2, 'a', 'b')", "b"},
    {"IIF(True, 1, 1 / 0)", qint64(1)},
    // Null: arithmetic passes it on, '=' and '<>' test for it, order is unknown.
    {"Null", Value()},
    {"nil", qint64(0)},
    {"Null + 1", Value()},
    {"'a' + Null", Value()},
    {"Empty * 2", Value()},
    {"-Empty", Value()},
    {"Null = Null", true},
    {"Null <> Null", false},
    {"Null = 0", false},
    {"Empty <> 0", true},
    {"Empty < 1", Value()},
    {"Empty >= Empty", Value()},
    {"not Null", Value()},
    {"False and Null", false},
    {"True and Null", Value()},
    {"True or Null", true},
    {"False or Null", Value()},
    {"Null xor True", Value()},
    {"Null and 6", Value()},
    // Dates: days are added and subtracted, two dates differ by a number of days.
    {"D + 1", at(leapDay.addDays(1))},
    {"D - 1", at(leapDay.addDays(-1))},
    {"1 + D", at(leapDay.addDays(1))},
    {"D + 0.5", at(leapDay, 12)},
    {"(D + 2) - D", 2.0},
    {"D > D - 1", true},
    {"D = D + 0", true},
    {"DateToStr(D)", "28.02.2024"},
    {"DateToStr(D + 0.75)", "28.02.2024"},
    {"DateToStr(45350.25)", "28.02.2024"},
};

INSTANTIATE_TEST_SUITE_P(Table, Expressions, ::testing::ValuesIn(cases));

// D stands at midnight of day 45350, so it equals that serial and lies below 45350.5.
TEST_F(ScriptTest, ADateComparesWithItsSerialDayNumber) {
    const auto names = rowResolver({{QStringLiteral("D"), leapDay}});
    EXPECT_EQ(leapDaySerial, 45350);
    EXPECT_EQ(eval(QStringLiteral("D = %1").arg(leapDaySerial), names), Value(true));
    EXPECT_EQ(eval(QStringLiteral("D < %1.5").arg(leapDaySerial), names), Value(true));
}

// Date must be today at midnight, and Now may be no earlier than it and less than one day later.
TEST_F(ScriptTest, DateAndNowNeedNoBrackets) {
    const Value date = eval(QStringLiteral("Date"));
    ASSERT_EQ(date.type(), Value::Type::DateTime);
    EXPECT_EQ(script::toQDateTime(date.dateTime()).time(), QTime(0, 0));
    EXPECT_EQ(eval(QStringLiteral("Date() <= Now")), Value(true));
    EXPECT_EQ(eval(QStringLiteral("Now - Date < 1")), Value(true));
}

TEST_F(ScriptTest, ValuesCrossTheQVariantBoundaryBothWays) {
    // The milliseconds in the last value show that times keep sub-second precision through the
    // round trip.
    const QVariant values[] = {QVariant(),
                               QVariant(true),
                               QVariant(qlonglong(-5)),
                               QVariant(2.5),
                               QVariant(QStringLiteral("текст")),
                               QVariant(QDateTime(leapDay, QTime(13, 45, 10, 250)))};
    for (const QVariant& v : values)
        EXPECT_EQ(Value::fromVariant(v).toVariant(), v) << v.typeName();
    // A plain int widens to qint64, and a QDate becomes a midnight date-time.
    EXPECT_EQ(Value::fromVariant(QVariant(42)), Value(qint64(42)));
    EXPECT_EQ(Value::fromVariant(QVariant(leapDay)), Value(at(leapDay)));
    // Out of the years 1 to 9999 a date is no date of ours.
    EXPECT_TRUE(Value::fromVariant(QVariant(QDate(10000, 1, 1))).isNull());
}

TEST_F(ScriptTest, ACompiledExpressionRunsAgainWithOtherValues) {
    // names() lists the names in the order they appear, spelled as written. The lower-case
    // resolver keys still match them.
    const script::Expression e = engine.compile(QStringLiteral("Price * Quantity"));
    EXPECT_EQ(e.names(), QStringList({QStringLiteral("Price"), QStringLiteral("Quantity")}));
    EXPECT_EQ(e.evaluate(rowResolver({{"price", 2.5}, {"quantity", 4}})), Value(10.0));
    // The same compiled expression gives a real for 2.5 * 4 and an integer for 3 * 5, so the kind
    // follows the operands of each run.
    EXPECT_EQ(e.evaluate(rowResolver({{"price", 3}, {"quantity", 5}})), Value(qint64(15)));
}

} // namespace
