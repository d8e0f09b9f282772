#include "platform/ui/MailTo.h"
#include "platform/sys/Links.h"
#include "platform/ui/MessageBox.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The letter goes to the desktop; only when the desktop cannot take it does the user hear of it,
// through the program's one message box helper.
TEST(MailTo, TheUserIsToldOnlyWhenTheDesktopCannotOpenTheLetter) {
    std::vector<std::pair<ui::MessageBoxKind, QString>> boxes;
    const ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind kind, const QString& text) {
        boxes.emplace_back(kind, text);
        return int(QMessageBox::Ok);
    });
    QList<QUrl> opened;
    for (const bool desktopCan : {true, false}) {
        sys::setUrlOpener([&](const QUrl& url) {
            opened.append(url);
            return desktopCan;
        });
        ui::SendMailTo(QStringLiteral("support@firm.ua"), QStringLiteral("Re: ЛІНВО 2.0.0.0 LT"),
                       QStringLiteral("Admin"));
    }
    sys::setUrlOpener({});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, ui::MessageBoxKind::Message);
    EXPECT_EQ(boxes[0].second, QStringLiteral("Не вдалося відкрити поштову програму. Напишіть, "
                                              "будь ласка, листа на адресу support@firm.ua."));
}
