/*
 * Checks the date text functions. formatDateTime is tested with the masks of the data windows.
 * textToDate and textToDateTime are tested on typed text under pinned format settings, where
 * impossible dates, stray times and unreadable text must throw ConversionError.
 */
#include "platform/sys/DateText.h"

#include "platform/sys/ConversionError.h"
#include "platform/sys/FormatSettings.h"

#include <gtest/gtest.h>

TEST(DateText, TheMasksOfTheDataWindows) {
    const QDateTime evening(QDate(2026, 3, 5), QTime(21, 7, 9));
    const QDateTime noonish(QDate(2026, 12, 14), QTime(0, 30));
    // In these masks, mm next to a date part is the month and mm after hh is minutes; nn always
    // gives minutes. AMPM writes 21:07 as 09:07 пп and 00:30 as 12:30 дп. Quoted text is copied as
    // it stands, and an invalid QDateTime gives an empty text.
    struct {
        const char* mask;
        QDateTime value;
        const char* text;
    } cases[] = {
        {"dd.mm.yyyy", evening, "05.03.2026"},
        {"d.m.yy", evening, "5.3.26"},
        {"dd.mm.yyyy hh:mm AMPM", evening, "05.03.2026 09:07 пп"},
        {"dd.mm.yyyy hh:mm AMPM", noonish, "14.12.2026 12:30 дп"},
        {"hh:nn:ss", evening, "21:07:09"},
        {"yyyy 'рік'", evening, "2026 рік"},
        {"dd.mm.yyyy", QDateTime(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::formatDateTime(QString::fromUtf8(c.mask), c.value),
                  QString::fromUtf8(c.text))
            << c.mask;
}

TEST(DateText, TypedDatesAndTimes) {
    // Default settings, which the table below expects to read as day, month and year.
    const sys::PinnedFormatSettings dayMonthYear{sys::FormatSettings{}};
    const int thisYear = QDate::currentDate().year();
    // Dot, slash, dash and blank all separate the parts, and surrounding blanks are trimmed. Two
    // parts take the current year. Day 0, month 13, 31 February, 29 February of a common year, a
    // leading year and a time after the date are all refused.
    struct {
        const char* text;
        QDate date; // invalid: refused
    } dates[] = {
        {"01.02.2024", QDate(2024, 2, 1)},
        {"1.2.2024", QDate(2024, 2, 1)},
        {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"01/02/2024", QDate(2024, 2, 1)},
        {"01-02-2024", QDate(2024, 2, 1)},
        {"1 2 2024", QDate(2024, 2, 1)},
        {"01.02.24", QDate(2024, 2, 1)},
        {"31.12.99", QDate(1999, 12, 31)},
        {"05.03", QDate(thisYear, 3, 5)},
        {"1850.01.01", {}},
        {"31.02.2024", {}},
        {"29.02.2023", {}},
        {"00.01.2024", {}},
        {"15.13.2024", {}},
        {"", {}},
        {"   ", {}},
        {"завтра", {}},
        {"01.02.2024 13:05", {}},
        {"1.2.3.4", {}},
        {"12", {}},
    };
    for (const auto& c : dates) {
        const QString text = QString::fromUtf8(c.text);
        if (c.date.isValid()) {
            EXPECT_EQ(sys::textToDate(text), c.date) << c.text;
        } else {
            EXPECT_THROW(sys::textToDate(text), sys::ConversionError) << c.text;
        }
    }
    // A short year is the one within fifty years of this one, either side.
    const auto shortYear = [](int year) {
        // Two digits, with a leading zero when needed.
        return QStringLiteral("%1").arg(year % 100, 2, 10, QChar(u'0'));
    };
    // thisYear + 10 lies within fifty years, so it is kept. The two digits of thisYear + 60 lie
    // beyond, so they read as thisYear - 40.
    EXPECT_EQ(sys::textToDate(QStringLiteral("1.2.") + shortYear(thisYear + 10)),
              QDate(thisYear + 10, 2, 1));
    EXPECT_EQ(sys::textToDate(QStringLiteral("1.2.") + shortYear(thisYear + 60)),
              QDate(thisYear - 40, 2, 1));
    // A one-digit year is read as a short year too; only its last digit is checked.
    EXPECT_EQ(
        sys::textToDate(QStringLiteral("1.2.") + QString::number((thisYear + 5) % 10)).year() % 10,
        (thisYear + 5) % 10);

    // A date alone becomes midnight, and seconds are optional. 24:00, minute 60, an impossible
    // date and an hour without minutes are refused.
    struct {
        const char* text;
        QDateTime value; // invalid: refused
    } times[] = {
        {"01.02.2024", QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
        {"01.02.2024 13:05", QDateTime(QDate(2024, 2, 1), QTime(13, 5))},
        {"1.2.24 7:05:09", QDateTime(QDate(2024, 2, 1), QTime(7, 5, 9))},
        {"01.02.2024 24:00", {}},
        {"01.02.2024 12:60", {}},
        {"31.02.2024 10:00", {}},
        {"01.02.2024 10", {}},
    };
    for (const auto& c : times) {
        const QString text = QString::fromUtf8(c.text);
        if (c.value.isValid()) {
            EXPECT_EQ(sys::textToDateTime(text), c.value) << c.text;
        } else {
            EXPECT_THROW(sys::textToDateTime(text), sys::ConversionError) << c.text;
        }
    }

    // The order of the parts follows the user's short date format.
    const sys::PinnedFormatSettings monthDayYear{{u'.', u' ', QStringLiteral("MM/dd/yyyy")}};
    // Under MM/dd/yyyy, 02/01/2024 is 1 February. 31/12/2024 would need month 31, so it is
    // refused.
    EXPECT_EQ(sys::textToDate(QStringLiteral("02/01/2024")), QDate(2024, 2, 1));
    EXPECT_THROW(sys::textToDate(QStringLiteral("31/12/2024")), sys::ConversionError);
}
