/*
 * Checks the Ukrainian spelling of money amounts and dates, and the scoped pinning of format
 * settings. SumToWords turns a double into words for hryvnias, optionally followed by the kopecks
 * as two digits and their noun, always ending in a space. Amounts below zero, from one billion up,
 * or NaN throw ConversionError. DateToWords writes the day, the month name in the genitive and the
 * year. PinnedFormatSettings replaces the current settings for its lifetime and puts back the ones
 * it found when it ends.
 */
#include "PinnedFormat.h"

#include "common/QirFunctions.h"
#include "platform/sys/ConversionError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace common;
using namespace sys;

// With kopecks the amount is rounded to whole kopecks before it is split: 1.996 becomes 200
// kopecks, so two hryvnias and 00, and 0.125 gives 12, not 13. The noun follows the last number:
// гривня and копійка after 1 or 41, гривні and копійки after 2 to 4, and otherwise the plural,
// which 11 to 14 also take, as in 11 and 5.11.
TEST(Words, SumToWordsWithKopecks) {
    const struct {
        double amount;
        const char* expected;
    } cases[] = {
        {1234.56, "Одна тисяча двісті тридцять чотири гривні 56 копійок "},
        {21, "Двадцять одна гривня 00 копійок "},
        {2000000, "Два мільйони гривень 00 копійок "},
        {0.5, "Нуль гривень 50 копійок "},
        {0, "Нуль гривень 00 копійок "},
        {12345678.9, "Дванадцять мільйонів триста сорок п’ять тисяч шістсот сімдесят вісім "
                     "гривень 90 копійок "},
        {11, "Одинадцять гривень 00 копійок "},
        {101, "Сто одна гривня 00 копійок "},
        {0.01, "Нуль гривень 01 копійка "},
        // Millions are masculine, thousands and hryvnias feminine.
        {1001001, "Один мільйон одна тисяча одна гривня 00 копійок "},
        {2002002.02, "Два мільйони дві тисячі дві гривні 02 копійки "},
        {15015015.15, "П’ятнадцять мільйонів п’ятнадцять тисяч п’ятнадцять гривень 15 копійок "},
        {14000000.22, "Чотирнадцять мільйонів гривень 22 копійки "},
        {340000.41, "Триста сорок тисяч гривень 41 копійка "},
        {300040, "Триста тисяч сорок гривень 00 копійок "},
        {5.11, "П’ять гривень 11 копійок "},
        {5.24, "П’ять гривень 24 копійки "},
        {5.3, "П’ять гривень 30 копійок "},
        {999999999.99, "Дев’ятсот дев’яносто дев’ять мільйонів дев’ятсот дев’яносто дев’ять "
                       "тисяч дев’ятсот дев’яносто дев’ять гривень 99 копійок "},
        {1.996, "Дві гривні 00 копійок "}, // 100 kopecks make a hryvnia
        // Ukrainian orthography: the apostrophe, the hundreds, eleven and 2–4 millions.
        {3600500, "Три мільйони шістсот тисяч п’ятсот гривень 00 копійок "},
        {4000911, "Чотири мільйони дев’ятсот одинадцять гривень 00 копійок "},
        {0.125, "Нуль гривень 12 копійок "},
    };
    // Streaming the amount after the check makes a failing case name itself in the output.
    for (const auto& c : cases)
        EXPECT_EQ(SumToWords(c.amount, true), QString::fromUtf8(c.expected)) << c.amount;
}

TEST(Words, SumToWordsWithoutKopecksAndOutOfRange) {
    EXPECT_EQ(SumToWords(1234.56, false),
              QString::fromUtf8("Одна тисяча двісті тридцять чотири гривні "));
    // Without kopecks the fraction is dropped rather than rounded: 1.996 gives one hryvnia here
    // but two above, and 0.7 gives zero.
    EXPECT_EQ(SumToWords(1.996, false), QString::fromUtf8("Одна гривня "));
    EXPECT_EQ(SumToWords(0.7, false), QString::fromUtf8("Нуль гривень "));
    // The apostrophe is the typographic one, never the grave accent.
    EXPECT_EQ(SumToWords(5, false).at(1), QChar(0x2019));

    // Pins a comma decimal separator for the rest of this test, covering the throwing calls and
    // the message built from the amount.
    PinnedFormatSettings pinned(formatWith(u','));
    // 999999999.999 rounds up to 1000000000.00 and so is out of range just like 1e9, and -0.01
    // shows that even the smallest negative amount is refused.
    for (double amount : {-0.01, 1e9, 999999999.999, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(SumToWords(amount, true), ConversionError) << amount;
    // The error message begins with the amount as it was given, here -5.
    try {
        SumToWords(-5, false);
    } catch (const ConversionError& error) {
        EXPECT_TRUE(error.message().startsWith(QString::fromUtf8("Суму -5 неможливо")));
    }
}

TEST(Words, DateToWords) {
    EXPECT_EQ(DateToWords(QDate(2008, 3, 5)), QString::fromUtf8("5 березня 2008 року"));
    EXPECT_EQ(DateToWords(QDate(2026, 12, 13)), QString::fromUtf8("13 грудня 2026 року"));
    EXPECT_EQ(DateToWords(QDate(2026, 1, 1)), QString::fromUtf8("1 січня 2026 року"));
    EXPECT_EQ(DateToWords(QDate(1999, 11, 30)), QString::fromUtf8("30 листопада 1999 року"));
    // Both 30 December 1899 and an invalid date give an empty string rather than words.
    EXPECT_EQ(DateToWords(QDate(1899, 12, 30)), QString());
    EXPECT_EQ(DateToWords(QDate()), QString());
}

// Pins nest: each one restores exactly what was in force when it was made, so ending the inner pin
// brings back the outer one's dot, and ending the outer one brings back the settings saved in
// before.
TEST(FormatSettingsTest, PinningIsUndoneWhenThePinEnds) {
    const FormatSettings before = formatSettings();
    {
        PinnedFormatSettings outer(formatWith(u'.'));
        {
            PinnedFormatSettings inner(formatWith(u','));
            EXPECT_EQ(formatSettings().decimalSeparator, u',');
        }
        EXPECT_EQ(formatSettings().decimalSeparator, u'.');
    }
    EXPECT_EQ(formatSettings().decimalSeparator, before.decimalSeparator);

    // fromLocale copies the locale's decimal separator and short date format; locales with
    // different separators are used so the copying can be seen.
    const FormatSettings ukrainian = FormatSettings::fromLocale(QLocale(QLocale::Ukrainian));
    EXPECT_EQ(ukrainian.decimalSeparator, u',');
    EXPECT_TRUE(ukrainian.shortDateFormat.contains(QStringLiteral("yyyy")))
        << ukrainian.shortDateFormat.toStdString();
    EXPECT_EQ(FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates))
                  .decimalSeparator,
              u'.');
    // The C locale writes month names: dates keep the numeric default instead.
    EXPECT_EQ(FormatSettings::fromLocale(QLocale::c()).shortDateFormat,
              QStringLiteral("dd.MM.yyyy"));
}
