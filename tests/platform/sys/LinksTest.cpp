/*
 * Checks two things about links. Mail letters must be built as mailto URLs whose subject and body
 * cannot split into extra query fields. Pages and letters must be handed to a replaceable opener,
 * and the callers must return that opener's result.
 */
#include "platform/sys/Links.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

// The subject carries &, ?, = and #, so getting back exactly two query items proves none of them
// started a new field. The subject returns wrapped in double quotes. The body returns as a
// greeting around the name, ending in a carriage return that stays percent-encoded at the URL's
// end.
TEST(Links, MailLettersAreEncodedSoNoPieceCanAddFields) {
    const QUrl url =
        sys::mailToUrl(QStringLiteral("support@firm.ua"), QStringLiteral("Питання & відповідь?=#"),
                       QStringLiteral("Іван \"Ґ\" +1"));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@firm.ua"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("\"Питання & відповідь?=#\""));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("   Добрый день, Іван \"Ґ\" +1 !\r"));
    EXPECT_TRUE(url.toEncoded().endsWith("%0D"));
}

TEST(Links, PagesAndLettersGoToTheDesktop) {
    QList<QUrl> opened;
    // This opener records each URL and reports success, so nothing is launched.
    sys::setUrlOpener([&](const QUrl& u) {
        opened.append(u);
        return true;
    });
    EXPECT_TRUE(sys::OpenInExplorer(QStringLiteral("https://example.org/форум")));
    EXPECT_TRUE(sys::OpenMailLetter(QStringLiteral("a@b.ua"), QStringLiteral("Тема"),
                                    QStringLiteral("Ім'я")));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].host(), QStringLiteral("example.org"));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
    // With an opener that fails, both calls must report failure.
    sys::setUrlOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(sys::OpenInExplorer(QStringLiteral("https://example.org")));
    EXPECT_FALSE(sys::OpenMailLetter(QStringLiteral("a@b.ua"), QString(), QString()));
}
