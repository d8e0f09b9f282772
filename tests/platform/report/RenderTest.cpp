/*
 * Tests the report's output and text layout. exportPdf must write a two-page report whose Cyrillic
 * text poppler's command-line tools read back as text, with each page at its own size and a
 * Liberation or Arial font. A path in a missing directory must fail with an error naming it and
 * leave no file. layoutText must wrap at words, justify all but a paragraph's last line and break
 * a long run without blanks inside the column. renderPage must draw the same page in proportion at
 * any scale. twoPages supplies the report for the PDF tests and the scale test, and run collects a
 * tool's standard output.
 */
#include "ReportTestSupport.h"

#include "platform/report/Render.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Sets only name, rect and text, so style, frame and fill keep the PreparedItem defaults.
PreparedItem textItem(const QString& name, QRectF rect, const QString& text) {
    PreparedItem item;
    item.name = name;
    item.rect = rect;
    item.text = text;
    return item;
}

// The first page keeps the default page size, which the PDF test expects as 595 x 842 points. The
// second is set to 297 x 210 mm and marked landscape: 297 / 25.4 * 72 = 841.9 and 210 / 25.4 * 72
// = 595.3, which round to 842 x 595.
PreparedReport twoPages() {
    PreparedReport r;
    r.title = QStringLiteral("Рахунок");
    PreparedPage first;
    first.items.push_back(textItem(QStringLiteral("T1"), QRectF(10, 10, 190, 10),
                                   QStringLiteral("Рахунок-фактура № 15 від 14.12.2026")));
    PreparedItem sum =
        textItem(QStringLiteral("T2"), QRectF(10, 30, 190, 10),
                 QStringLiteral("Разом: одна тисяча двісті тридцять чотири гривні 50 копійок"));
    // A frame on all sides and a grey fill give this item ink from 30 to 40 mm down the page,
    // which the scale test looks for.
    sum.frame.sides = AllSides;
    sum.fill = QColor(230, 230, 230);
    first.items.push_back(sum);
    PreparedPage second;
    second.size = QSizeF(297, 210);
    second.landscape = true;
    // The extracted text must hold every one of these letters and the apostrophe, so each must be
    // drawn as text in a font that has it.
    second.items.push_back(
        textItem(QStringLiteral("T3"), QRectF(10, 10, 270, 10),
                 QStringLiteral("Акт здачі-приймання виконаних робіт: ЄҐЇІ єґїі ’")));
    r.pages = {first, second};
    return r;
}

// Waits up to 30 seconds and returns only standard output. A program that cannot start gives an
// empty string, so the checks on its output fail instead of crashing.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportPdf, KeepsCyrillicTextAsTextAndEachPageItsOwnSize) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Skipped rather than failed on machines without the poppler tools.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    // A Cyrillic file name makes the writer handle a non-ASCII path.
    const QString file = dir.filePath(QStringLiteral("Рахунок.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(twoPages(), file, &error)) << error.toStdString();
    // With -layout each line keeps its words in order, so a whole item's text can be found as one
    // run; "-" sends the text to standard output.
    const QString text = run(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const PreparedPage& page : twoPages().pages)
        for (const PreparedItem& item : page.items)
            EXPECT_TRUE(text.contains(item.text)) << text.toStdString();
    // simplified collapses runs of blanks, so the size checks can be written with single spaces.
    const QString info = run(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")),
                             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("2"), file})
                             .simplified();
    EXPECT_TRUE(info.contains(QStringLiteral("Pages: 2"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page 1 size: 595 x 842"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page 2 size: 842 x 595"))) << info.toStdString();
    // pdffonts lists the fonts in the file; either font family is accepted.
    const QString fonts = run(QStandardPaths::findExecutable(QStringLiteral("pdffonts")), {file});
    EXPECT_TRUE(fonts.contains(QStringLiteral("Liberation")) ||
                fonts.contains(QStringLiteral("Arial")))
        << fonts.toStdString();
}

// The directory "немає" is never created in the temporary directory, so the write cannot succeed.
TEST(ReportPdf, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("немає/Рахунок.pdf"));
    QString error;
    EXPECT_FALSE(exportPdf(twoPages(), file, &error));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// The column is 60 x 40 mm. The expectations put every line's left edge at 0.5 mm and a justified
// line's right edge at 59.5 mm.
TEST(ReportLayout, JustifiedLinesReachBothSidesButAParagraphsLastDoesNot) {
    const QString text = QStringLiteral(
        "Виконавець зобов'язаний виконати роботи якісно та в строк, передати Замовнику "
        "результати робіт у кількості примірників, визначених кошторисом.\nДругий абзац.");
    TextStyle style;
    style.alignment = Qt::AlignJustify | Qt::AlignTop;
    const auto lines = layoutText(text, style, 60, 40);
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text.toStdString());
        // The text has two paragraphs and the second fits on one line, so the last line and the
        // one before it are the paragraph ends.
        const bool paragraphEnd = i + 1 == lines.size() || i + 2 == lines.size();
        EXPECT_DOUBLE_EQ(lines[i].x, 0.5);
        if (paragraphEnd) {
            EXPECT_EQ(lines[i].wordGap, 0);
            EXPECT_LT(lines[i].x + lines[i].width, 59.5);
        } else {
            EXPECT_GT(lines[i].wordGap, 0);
            EXPECT_NEAR(lines[i].x + lines[i].width, 59.5, 0.001);
        }
    }
    // Drawn, the first line's ink reaches the right side only when justified.
    const auto rightmostInk = [&](Qt::Alignment alignment) {
        PreparedPage page;
        page.size = QSizeF(80, 50);
        PreparedItem item;
        item.rect = QRectF(10, 10, 60, 40);
        item.text = text;
        item.style.alignment = alignment;
        page.items.push_back(item);
        constexpr double scale = 10;
        QImage image(QSize(800, 500), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderPage(painter, page, scale);
        painter.end();
        int right = 0;
        for (int y = 100; y < 100 + int(lineHeight(item.style) * scale); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
        return right / scale;
    };
    const auto plain = layoutText(text, TextStyle(), 60, 40);
    // The first left-aligned line must leave more than a millimetre free; otherwise justified and
    // left-aligned ink could not be told apart.
    ASSERT_LT(plain[0].x + plain[0].width, 58.5) << "no room to spare on the first line";
    // Left-aligned ink may pass the laid-out width, plus the item's 10 mm offset, by at most 0.3
    // mm.
    EXPECT_LT(rightmostInk(Qt::AlignLeft | Qt::AlignTop), 10 + plain[0].x + plain[0].width + 0.3);
    // Justified ink must reach past 69 mm, close to the item's right side at 10 + 59.5 mm.
    EXPECT_GT(rightmostInk(Qt::AlignJustify | Qt::AlignTop), 69.0);
}

// A run of 20000 digits with no blank cannot fit a 12 mm column. The 10 mm height does not limit
// the result: more than 1000 lines come back.
TEST(ReportLayout, ALongRunWithoutBlanksIsBrokenInsideTheColumn) {
    QString run;
    for (int i = 0; i < 20000; ++i)
        run += QChar(u'0' + i % 10);
    TextStyle style;
    const QString text = QStringLiteral("Код: ") + run + QStringLiteral(" кінець");
    const auto lines = layoutText(text, style, 12, 10);
    ASSERT_GT(lines.size(), 1000u);
    QString joined;
    for (const TextLine& line : lines) {
        EXPECT_LE(line.x + line.width, 11.5 + 0.001) << line.text.toStdString();
        joined += line.text;
    }
    // With blanks removed the lines join back to the text, so a break neither loses nor repeats a
    // character.
    EXPECT_EQ(joined.remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
}

TEST(ReportLayout, WrapsAtWordsAndTheRendererDrawsAtAnyScale) {
    TextStyle style;
    const auto lines = layoutText(
        QStringLiteral("Польові топографо-геодезичні роботи масштабу 1:500"), style, 40, 30);
    ASSERT_GE(lines.size(), 2u);
    for (const TextLine& line : lines)
        EXPECT_LE(line.x + line.width, 40.001);
    // Three one-line paragraphs must together be taller than 3 x 3.5 mm.
    EXPECT_GT(textHeight(QStringLiteral("а\nб\nв"), style, 40), 3 * 3.5);
    // The same page drawn at two scales puts the frame's ink at the same place in proportion.
    PreparedPage page = twoPages().pages[0];
    for (const double scale : {1.0, 4.0}) {
        QImage image(QSize(int(210 * scale), int(297 * scale)), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderPage(painter, page, scale);
        painter.end();
        EXPECT_NE(image.pixel(int(100 * scale), int(35 * scale)), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(int(100 * scale), int(45 * scale)), qRgb(255, 255, 255));
    }
}

} // namespace
