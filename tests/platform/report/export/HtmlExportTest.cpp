/*
 * Tests the HTML export both as a written file (`exportHtml`) and as a returned string
 * (`htmlDocument`). `readHtml` parses the output with `QXmlStreamReader`, collecting the page
 * elements and the text-box divs together with their inline styles. The tests then compare the
 * texts, the CSS that places and decorates each box, and what is left of rich text that held
 * scripts and outside links.
 */
#include "platform/report/export/HtmlExport.h"
#include "ExportTestReport.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// `texts` and `itemStyles` are filled in the same step, so entry i of each belongs to the same
// text box.
struct Read {
    QStringList texts; // of the text boxes, in order
    int pages = 0;
    QStringList pageStyles;
    QStringList itemStyles;
    QString error;
};

// The export writes every element closed, so an XML reader checks it is well-formed.
Read readHtml(const QString& html) {
    Read out;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        // Only start elements are looked at; text, end tags and the rest are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString cls = xml.attributes().value(QLatin1String("class")).toString();
        const QString style = xml.attributes().value(QLatin1String("style")).toString();
        // A page is recognised by its class whatever its element. A text box must be a div of
        // class "t".
        if (cls == QLatin1String("page")) {
            ++out.pages;
            out.pageStyles << style;
        } else if (xml.name() == QLatin1String("div") && cls == QLatin1String("t")) {
            out.itemStyles << style;
            // `readElementText` reads up to the matching end tag. In its default mode, an element
            // nested inside a box sets a reader error, which then ends the loop and fills in
            // `error`.
            out.texts << xml.readElementText();
        }
    }
    // On an error `atEnd` also becomes true, so the loop stops and the message is kept for the
    // test.
    if (xml.hasError()) out.error = xml.errorString();
    return out;
}

TEST(HtmlExport, OneWellFormedFileHoldsEveryPageAndText) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Кошторис.html"));
    report::exportHtml(sampleReport(), file);
    const QString html = QString::fromUtf8(readFile(file));

    const Read read = readHtml(html);
    // Asserted first so the later comparisons never run on a document parsed only part-way.
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.pages, 2);
    // `value(0)` gives an empty string when no page was found, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(read.pageStyles.value(0), QStringLiteral("width:210mm;height:297mm"));
    // The reader decodes entities, so getting "<сума> & \"ПДВ\"" back shows the export escaped
    // them. The newline of the signature survives as text.
    EXPECT_EQ(read.texts,
              QStringList({QStringLiteral("Кошторис на топографо-геодезичні роботи"),
                           QStringLiteral("Разом: <сума> & \"ПДВ\""), QStringLiteral("22 468,20"),
                           QStringLiteral("Польові роботи {1}\\"),
                           QStringLiteral("Двадцять дві тисячі чотириста шістдесят вісім грн."),
                           QStringLiteral("Виконавець\nІваненко І. І.")}));
    EXPECT_TRUE(html.contains(QLatin1String("<meta charset=\"utf-8\"/>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Кошторис №7</title>")));
    EXPECT_TRUE(html.contains(QLatin1String("page-break-after: always")));
    EXPECT_TRUE(html.contains(QLatin1String("src=\"data:image/png;base64,")));
    EXPECT_TRUE(html.contains(QLatin1String("<line ")));
}

TEST(HtmlExport, PlacesFramesFillsAndFontsAsCss) {
    const Read read = readHtml(report::htmlDocument(sampleReport()));
    // Six text boxes in page order; the fifth, the amount in words, has no style check.
    ASSERT_EQ(read.itemStyles.size(), 6);
    const QString title = read.itemStyles[0], caption = read.itemStyles[1],
                  total = read.itemStyles[2], framed = read.itemStyles[3],
                  signature = read.itemStyles[5];
    EXPECT_TRUE(title.startsWith(QLatin1String("left:10mm;top:10mm;width:190mm;height:10mm;")))
        << title.toStdString();
    EXPECT_TRUE(title.contains(QLatin1String("font-weight:bold;")));
    EXPECT_TRUE(title.contains(QLatin1String("text-align:center;justify-content:center;")));
    EXPECT_TRUE(
        caption.contains(QLatin1String("font-family:'Times New Roman','Liberation Serif',serif;")));
    EXPECT_TRUE(caption.contains(QLatin1String("font-style:italic;")));
    EXPECT_TRUE(total.contains(QLatin1String("text-align:right;")));
    // All four sides of the framed cell carry a 0.5 mm solid black border.
    for (const char* side : {"left", "top", "right", "bottom"})
        EXPECT_TRUE(framed.contains(
            QStringLiteral("border-%1:0.5mm solid #000000;").arg(QLatin1String(side))))
            << side;
    EXPECT_TRUE(framed.contains(QLatin1String("background-color:#ffffc8;")));
    EXPECT_TRUE(signature.contains(QLatin1String("border-top:")));
    // The signature line has only a top border.
    EXPECT_FALSE(signature.contains(QLatin1String("border-left")));
}

TEST(HtmlExport, RichTextKeepsItsFormattingButNoScript) {
    report::PreparedReport doc;
    doc.pages.emplace_back();
    report::PreparedItem rich;
    rich.kind = report::PreparedItem::Kind::RichText;
    rich.rect = QRectF(10, 10, 100, 20);
    rich.text = QStringLiteral("<p><b>Жирний</b> текст<script>alert(1)</script>"
                               "<img src=x onerror=alert(2)>"
                               "<a href=\"javascript:alert(3)\">посилання</a>"
                               "<a href=\"https://example.org/\">сайт</a>"
                               "<img src=\"https://example.org/track.png\"></p>");
    doc.pages.front().items.push_back(rich);
    // The document is built in memory from a one-page report, without writing a file.
    const QString html = report::htmlDocument(doc);
    EXPECT_TRUE(html.contains(QStringLiteral("Жирний")));
    EXPECT_TRUE(html.contains(QLatin1String("font-weight")));
    // These checks hold for the whole document, so no script tag or onerror attribute may appear
    // anywhere, in any letter case.
    EXPECT_FALSE(html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QLatin1String("onerror"), Qt::CaseInsensitive));
    // A script's link loses its address but keeps its words; a web link stays; a picture from
    // elsewhere is dropped.
    EXPECT_FALSE(html.contains(QLatin1String("javascript"), Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(QStringLiteral("посилання")));
    EXPECT_TRUE(html.contains(QLatin1String("href=\"https://example.org/\"")));
    EXPECT_FALSE(html.contains(QLatin1String("track.png")));
}

} // namespace
