/*
 * Checks the helpers that turn texts into numbers, dates, integers and Booleans and values back
 * into texts, then the script functions FloatToStr, FormatFloat and StrToFloat. The fixture pins
 * Ukrainian format settings, so expected texts use a comma as the decimal separator and
 * day.month.year dates. The last test pins a copy with a point separator to show that the language
 * follows whichever settings are pinned at the time of the call.
 */
#include "ScriptTestSupport.h"

using script::Value;

namespace {

class Conversions : public ::testing::Test {
protected:
    // The tests expect comma-separated output and dotted dates for as long as this object is
    // alive.
    sys::PinnedFormatSettings formats{ukrainianFormats()};
};

TEST_F(Conversions, NumbersReadWithTheUsersSeparatorOrAPoint) {
    // Either separator is accepted and surrounding spaces are ignored, but the two may not be
    // mixed: "2,5.1" is refused.
    EXPECT_EQ(script::parseNumber(u"2,5"), 2.5);
    EXPECT_EQ(script::parseNumber(u"2.5"), 2.5);
    EXPECT_EQ(script::parseNumber(u" -3e2 "), -300.0);
    // The empty text, a lone separator, spaced thousand groups, an exponent without digits and an
    // out-of-range exponent such as 1e999 all give nullopt instead of a number.
    for (const char16_t* bad : {u"", u".", u"1 000", u"1e", u"1e999", u"2,5.1", u"abc", u"--1"})
        EXPECT_EQ(script::parseNumber(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
    // A text with no separator stays an integer and "20,0" stays a real. A whole number past the
    // qint64 range, here 20 digits, falls back to the real 1e20.
    EXPECT_EQ(script::parseNumberValue(u"20"), Value(qint64(20)));
    EXPECT_EQ(script::parseNumberValue(u"-20"), Value(qint64(-20)));
    EXPECT_EQ(script::parseNumberValue(u"20,0"), Value(20.0));
    EXPECT_EQ(script::parseNumberValue(u"99999999999999999999"), Value(1e20));
}

TEST_F(Conversions, ValuesBecomeTextsAsTheUserWritesThem) {
    EXPECT_EQ(script::toText(Value(2.5)), QStringLiteral("2,5"));
    EXPECT_EQ(script::toText(Value(qint64(-7))), QStringLiteral("-7"));
    EXPECT_EQ(script::toText(Value(true)), QStringLiteral("True"));
    // Dates come out as dd.MM.yyyy, and date-times also carry hh:mm:ss.
    EXPECT_EQ(script::toText(Value(QDate(2024, 2, 28))), QStringLiteral("28.02.2024"));
    EXPECT_EQ(script::toText(Value(QDateTime(QDate(2024, 2, 28), QTime(13, 5)))),
              QStringLiteral("28.02.2024 13:05:00"));
    EXPECT_THROW(script::toText(Value()), script::Error);
}

TEST_F(Conversions, DatesReadInTheShortDateFormat) {
    const Value afternoon(QDateTime(QDate(2024, 2, 28), QTime(13, 5)));
    EXPECT_EQ(script::toDateTime(Value("28.02.2024 13:05:00")), afternoon.dateTime());
    EXPECT_EQ(script::toDateTime(Value("28.02.2024 13:05")), afternoon.dateTime());
    EXPECT_EQ(script::toDateTime(Value("28.02.2024")), Value(QDate(2024, 2, 28)).dateTime());
    // A number is taken as a serial day count with the fraction as the time of day, so 45350.5 is
    // 28.02.2024 at 12:00.
    EXPECT_EQ(script::toDateTime(Value(45350.5)),
              Value(QDateTime(QDate(2024, 2, 28), QTime(12, 0))).dateTime());
    EXPECT_THROW(script::toDateTime(Value("2024-02-28")), script::Error);
    // Ten million days lies beyond the dates a value may hold, so it is refused rather than
    // wrapped.
    EXPECT_THROW(script::toDateTime(Value(1e7)), script::Error);
}

TEST_F(Conversions, IntegersAndBooleansFromOtherKinds) {
    // Halves round to even: 2.5 gives 2, 3.5 gives 4 and "-3,5" gives -4. 1e19 is above the
    // largest qint64, about 9.22e18, so it throws.
    EXPECT_EQ(script::toInteger(Value(2.5)), 2);
    EXPECT_EQ(script::toInteger(Value(3.5)), 4);
    EXPECT_EQ(script::toInteger(Value("-3,5")), -4);
    EXPECT_THROW(script::toInteger(Value(1e19)), script::Error);
    // Text is trimmed and compared without case, and any other word is refused.
    EXPECT_TRUE(script::toBoolean(Value(" TRUE ")));
    EXPECT_FALSE(script::toBoolean(Value(qint64(0))));
    EXPECT_THROW(script::toBoolean(Value("так")), script::Error);
}

TEST_F(Conversions, TheLanguageWritesNumbersWithThePinnedSeparator) {
    script::Engine engine;
    EXPECT_EQ(
        engine.evaluate(QStringLiteral("FloatToStr(2.5) + ' ' + FormatFloat('#,##0.00', 1234.5)")),
        Value("2,5 1 234,50"));
    // 1/8 is exactly 0.125 and shows as "0.13" with the point separator. StrToFloat reads a point
    // under either setting.
    sys::FormatSettings dot = ukrainianFormats();
    dot.decimalSeparator = QLatin1Char('.');
    sys::PinnedFormatSettings pinned(dot);
    EXPECT_EQ(engine.evaluate(QStringLiteral("FloatToStr(2.5) + ' ' + FormatFloat('0.00', 1/8)")),
              Value("2.5 0.13"));
    EXPECT_EQ(engine.evaluate(QStringLiteral("StrToFloat('2.5') * 2")), Value(5.0));
}

} // namespace
