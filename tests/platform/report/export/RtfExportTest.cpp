#include "platform/report/export/RtfExport.h"
#include "ExportTestReport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every group closed, escaped braces and picture data aside.
bool balanced(const QByteArray& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

TEST(RtfExport, SevenBitTextWithCyrillicEscapedAndAPageEach) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Кошторис.rtf"));
    report::exportRtf(sampleReport(), file);
    const QByteArray rtf = readFile(file);

    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    EXPECT_TRUE(balanced(rtf));
    for (char c : rtf)
        ASSERT_EQ(c & 0x80, 0) << "a byte beyond ASCII";
    // "Кошторис": К U+041A, о U+043E, ...
    EXPECT_TRUE(rtf.contains("\\u1050?\\u1086?\\u1096?\\u1090?\\u1086?\\u1088?\\u1080?\\u1089?"));
    EXPECT_TRUE(rtf.contains("\\u1056?\\u1072?\\u1079?\\u1086?\\u1084?: <\\u1089?"));
    EXPECT_TRUE(rtf.contains("{1\\}\\\\"));       // braces and backslash escaped
    EXPECT_TRUE(rtf.contains("\\line \\u1030?")); // the line break of the signature
    EXPECT_TRUE(rtf.contains("22 468,20"));
    EXPECT_EQ(rtf.count("\\sectd"), 2); // a section per page
    EXPECT_EQ(rtf.count("\\sect\n"), 1);
    EXPECT_TRUE(rtf.contains("\\fcharset204 Times New Roman;"));
    EXPECT_TRUE(rtf.contains("\\pict\\pngblip"));
    EXPECT_TRUE(rtf.contains("\\dpline"));
}

TEST(RtfExport, FramesSitAtTheItemsPlaces) {
    const QByteArray rtf = report::rtfDocument(sampleReport());
    // Framed: 10 x 40 mm, 140 x 8 mm, in twips, with a frame on all four sides.
    const qsizetype at = rtf.indexOf("\\posx567\\posy2268\\absw7937\\absh-454");
    ASSERT_GE(at, 0);
    const QByteArray paragraph = rtf.mid(at, rtf.indexOf("\\par", at) - at);
    for (const char* side : {"\\brdrl\\brdrs\\brdrw28", "\\brdrt", "\\brdrr", "\\brdrb"})
        EXPECT_TRUE(paragraph.contains(side)) << side;
    EXPECT_TRUE(paragraph.contains("\\cbpat"));
    // The title: bold, 14 pt, centred.
    EXPECT_TRUE(rtf.contains("\\qc"));
    EXPECT_TRUE(rtf.contains("\\fs28\\b"));
}

TEST(RtfExport, SpaceCentresAShortTextButNeverPushesAWrappedOneOut) {
    report::PreparedReport doc;
    doc.pages.emplace_back();
    report::PreparedItem item;
    item.rect = QRectF(10, 10, 40, 15); // about three lines of 10 pt
    item.style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    item.text = QStringLiteral("Разом");
    doc.pages.front().items.push_back(item);
    item.rect.moveTop(40);
    item.text = QStringLiteral("Топографічне знімання масштабу 1:500 з висотою перерізу 0,5 м");
    doc.pages.front().items.push_back(item);

    const QByteArray rtf = report::rtfDocument(doc);
    const qsizetype second = rtf.indexOf("\\posy2268");
    ASSERT_GT(second, 0);
    EXPECT_TRUE(rtf.left(second).contains("\\sb")); // one line: moved down to the middle
    EXPECT_FALSE(rtf.mid(second).contains("\\sb")); // wraps: starts at the top
}

} // namespace
