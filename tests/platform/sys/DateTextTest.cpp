#include "platform/sys/DateText.h"

#include <gtest/gtest.h>

TEST(DateText, TheMasksOfTheDataWindows) {
    const QDateTime evening(QDate(2026, 3, 5), QTime(21, 7, 9));
    const QDateTime noonish(QDate(2026, 12, 14), QTime(0, 30));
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
        EXPECT_EQ(sys::formatDateTime(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text)) << c.mask;
}
