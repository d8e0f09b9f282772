/*
 * Checks that a prepared report survives saving to a file and loading back, and that bad input is
 * refused. The round trip compares the two reports through the test dump and through a second
 * serialisation to bytes. The failure cases feed malformed bytes into a filled-in report and
 * expect a specific error message with that report left unchanged.
 */
#include "ReportTestSupport.h"

#include "platform/report/PreparedFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Builds a report that exercises many fields in one pass: Cyrillic title and outline caption, a
// fractional rectangle, value with display format, bold right-aligned style, partial frame, fill
// colour, and a 4x3 ARGB picture.
PreparedReport sample() {
    PreparedReport r;
    r.title = QStringLiteral("Кошторис");
    PreparedPage page;
    PreparedItem text;
    text.name = QStringLiteral("Sum");
    text.rect = QRectF(10.25, 20.5, 30, 5);
    text.text = QStringLiteral("1 234,50");
    text.value = 1234.5;
    text.displayFormat = QStringLiteral("%2.2n");
    text.style.bold = true;
    text.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    text.frame.sides = Left | Bottom;
    text.fill = QColor(1, 2, 3);
    page.items.push_back(text);
    PreparedItem picture;
    picture.kind = PreparedItem::Kind::Picture;
    picture.name = QStringLiteral("Logo");
    picture.picture = QImage(4, 3, QImage::Format_ARGB32);
    picture.picture.fill(QColor(10, 20, 30));
    page.items.push_back(picture);
    // The second page is 297x210, landscape and has no items, so an empty item list must also
    // round-trip.
    r.pages = {page, PreparedPage{QSizeF(297, 210), true, {}}};
    r.outline = {{QStringLiteral("Розділ 1"), 1, 0}};
    return r;
}

TEST(PreparedFile, KeepsEveryPageItemAndPictureThroughAFile) {
    QTemporaryDir dir;
    // The non-ASCII file name makes the path itself part of what the round trip covers.
    const QString file = dir.filePath(QStringLiteral("Смета.fp3"));
    const PreparedReport original = sample();
    QString error;
    ASSERT_TRUE(savePrepared(original, file, &error)) << error.toStdString();
    PreparedReport loaded;
    ASSERT_TRUE(loadPrepared(file, loaded, &error)) << error.toStdString();
    EXPECT_EQ(reporttest::dump(loaded), reporttest::dump(original));
    // Serialising the loaded report again must give identical bytes, catching fields the dump does
    // not show.
    EXPECT_EQ(preparedToBytes(loaded), preparedToBytes(original));
    const PreparedItem& item = loaded.pages[0].items[0];
    EXPECT_EQ(item.value, QVariant(1234.5));
    EXPECT_EQ(item.style.alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(item.fill, QColor(1, 2, 3));
    // Reading one pixel confirms the image data, not just its size, came back intact.
    EXPECT_EQ(loaded.pages[0].items[1].picture.pixelColor(2, 2), QColor(10, 20, 30));
    EXPECT_TRUE(loaded.pages[1].landscape);
    EXPECT_EQ(loaded.outline[0].caption, QStringLiteral("Розділ 1"));
    EXPECT_EQ(loaded.outline[0].page, 1);
}

TEST(PreparedFile, ADamagedOrForeignFileIsRefusedAndLeavesTheDocumentAsItWas) {
    const QByteArray good = preparedToBytes(sample());
    QByteArray later = good;
    // Changing only byte 7 must produce the newer-format message rather than the damaged one.
    later[7] = 2; // version 2
    // Keeps the first eight bytes, then four zero bytes and an all-ones 32-bit field, which must
    // be refused as damaged.
    QByteArray hugeCount = good.left(8) + QByteArray(4, 0) + QByteArray("\xff\xff\xff\xff", 4);
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {QByteArray(), "пошкоджений"},
        {QByteArray("<report version=\"1\"/>"), "пошкоджений"},
        {good.left(good.size() / 2), "пошкоджений"},
        {later, "новішою"},
        {hugeCount, "пошкоджений"},
    };
    for (const auto& c : cases) {
        PreparedReport report = sample();
        QString error;
        EXPECT_FALSE(preparedFromBytes(c.bytes, report, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // Each refusal must leave the target exactly as sample() built it.
        EXPECT_EQ(reporttest::dump(report), reporttest::dump(sample()));
    }
    QString error;
    PreparedReport report;
    // A missing path fails, and the error text must include that path.
    EXPECT_FALSE(loadPrepared(QStringLiteral("/немає/Смета.fp3"), report, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/немає/Смета.fp3")));
}

} // namespace
