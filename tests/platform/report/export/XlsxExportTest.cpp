/*
 * Tests the XLSX export by taking single members out of the written archive with the external
 * unzip tool and searching their XML with `contains` and regular expressions. The fixture exports
 * the sample report once per test in `SetUp` and keeps the sheet, shared strings and styles as
 * text. The remaining tests export a report of their own to check that control characters are left
 * out, or call `xlsxNumberFormat` directly with pairs of shown text and value.
 */
#include "platform/report/export/XlsxExport.h"
#include "ExportTestReport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// `unzip -p` writes the member to standard output. A failed start, a run over 30 seconds or a
// non-zero exit (for example, a member that is not there) gives an empty string, which callers
// test with `isEmpty`.
QString unzipped(const QString& archive, const char* member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), archive, QString::fromLatin1(member)});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

class XlsxExport : public ::testing::Test {
protected:
    // The export must run before the members are read. Only the sheet is asserted here; an empty
    // strings or styles text makes the later `contains` checks fail.
    void SetUp() override {
        file = folder.filePath(QStringLiteral("Кошторис.xlsx"));
        report::exportXlsx(sampleReport(), file);
        sheet = unzipped(file, "xl/worksheets/sheet1.xml");
        strings = unzipped(file, "xl/sharedStrings.xml");
        styles = unzipped(file, "xl/styles.xml");
        ASSERT_FALSE(sheet.isEmpty());
    }
    // The temporary folder and the exported file go away with the fixture after each test.
    QTemporaryDir folder;
    QString file, sheet, strings, styles;
};

TEST_F(XlsxExport, TheAmountStaysANumberShownAsPrinted) {
    // Group 1 is the cell reference and group 2 the rest of its attributes. The value must appear
    // in the XML's dot notation, not as printed.
    const QRegularExpression cell(
        QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>22468.2</v></c>"));
    const QRegularExpressionMatch m = cell.match(sheet);
    ASSERT_TRUE(m.hasMatch()) << sheet.toStdString();
    // No `t=` attribute means the cell keeps the default numeric type.
    EXPECT_FALSE(m.captured(2).contains(QLatin1String("t=\""))) << m.captured(2).toStdString();
    EXPECT_TRUE(styles.contains(QLatin1String("formatCode=\"#,##0.00\""))) << styles.toStdString();
    // The printed text is not stored as a string beside the number.
    EXPECT_FALSE(strings.contains(QLatin1String("22 468,20")));
}

TEST_F(XlsxExport, TextsFormatsMergesAndPageBreaks) {
    // Shared strings are XML, so <, > and & must appear as entities, while quotes, braces, the
    // backslash and the newline stay as they are.
    for (const char* text :
         {"Кошторис на топографо-геодезичні роботи", "Разом: &lt;сума&gt; &amp; \"ПДВ\"",
          "Польові роботи {1}\\", "Виконавець\nІваненко І. І."})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // The title spans the width of the page, the framed cell two of the columns.
    EXPECT_TRUE(sheet.contains(QLatin1String("<mergeCells count=")));
    // At least two merges: the title across the page and the framed cell over two columns.
    EXPECT_GE(sheet.count(QLatin1String("<mergeCell ref=")), 2);
    // One break: the second page starts on a row of its own.
    EXPECT_TRUE(sheet.contains(QLatin1String("<rowBreaks count=\"1\"")));
    EXPECT_TRUE(styles.contains(QLatin1String("<b/>")));
    EXPECT_TRUE(styles.contains(QLatin1String("<i/>")));
    // The fill colour is written as ARGB with full alpha in front.
    EXPECT_TRUE(styles.contains(QLatin1String("rgb=\"FFFFFFC8\"")));
    EXPECT_TRUE(styles.contains(QLatin1String("<left style=\"medium\">")));
    EXPECT_TRUE(styles.contains(QLatin1String("horizontal=\"center\"")));
    EXPECT_TRUE(styles.contains(QLatin1String("Times New Roman")));
    // The picture must be stored as its own PNG member.
    EXPECT_FALSE(unzipped(file, "xl/media/image1.png").isEmpty());
}

TEST_F(XlsxExport, ItemsOnTheSameEdgesShareColumnsAndRows) {
    // Caption and total start on one row; the framed cell below begins where the caption does.
    const QRegularExpression ref(
        QStringLiteral("<c r=\"([A-Z]+)([0-9]+)\"[^>]*t=\"s\"[^>]*><v>(\\d+)</v>"));
    // A later cell with the same string index overwrites an earlier one.
    QMap<QString, QString> at; // shared string index -> cell
    for (auto it = ref.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        at[m.captured(3)] = m.captured(1) + m.captured(2);
    }
    const QStringList list = [&] {
        QStringList out;
        // Matches only plain `<si><t>…</t></si>` entries. Their order in the file is their index,
        // which is why a position in `list` can be looked up in `at`.
        const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
        for (auto it = si.globalMatch(strings); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }();
    auto cellOf = [&](const QString& text) {
        // A missing text gives index -1, which is in no cell, so the result is empty and the
        // asserts below stop the test.
        return at.value(QString::number(list.indexOf(text)));
    };
    const QString caption = cellOf(QStringLiteral("Разом: &lt;сума&gt; &amp; \"ПДВ\""));
    const QString framed = cellOf(QStringLiteral("Польові роботи {1}\\"));
    ASSERT_FALSE(caption.isEmpty());
    ASSERT_FALSE(framed.isEmpty());
    // Compares only the first character of each reference, which is the whole column while columns
    // have one letter. `mid(1)` is then the row.
    EXPECT_EQ(caption.front(), framed.front()); // the same column
    EXPECT_NE(caption.mid(1), framed.mid(1));
}

TEST(XlsxExportText, ControlCharactersAreLeftOutSoTheSheetStaysReadable) {
    report::PreparedReport doc;
    doc.pages.emplace_back();
    report::PreparedItem item;
    item.rect = QRectF(10, 10, 50, 8);
    // Expected "Сума досплати": dropping \x01 leaves the following space, while dropping \x1b
    // joins the two words.
    item.text = QStringLiteral("Сума\x01 до\x1bсплати");
    doc.pages.front().items.push_back(item);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Рахунок.xlsx"));
    report::exportXlsx(doc, file);
    const QString strings = unzipped(file, "xl/sharedStrings.xml");
    QXmlStreamReader xml(strings);
    QString text;
    // Texts of all t elements are joined, so a string split into runs still compares as one.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(text, QStringLiteral("Сума досплати"));
}

struct FormatCase {
    const char* text;
    double value;
    const char* format;
};

TEST(XlsxNumberFormat, ShowsTheNumberAsTheTextDid) {
    // The shown text decides the format. "22 468,20" groups with a space and has two decimals,
    // giving "#,##0.00". "12,345" reads as decimals for 12.345 but as grouping for 12345. "7" for
    // 7.4 is the value rounded, giving "0", while "8" for 7.4 matches no rounding and falls back
    // to "General". Text after the number is kept as a quoted suffix.
    const FormatCase cases[] = {
        {"22 468,20", 22468.2, "#,##0.00"},
        {"22468.2", 22468.2, "0.0"},
        {"1 234 грн.", 1234, "#,##0\" грн.\""},
        {"-5,50", -5.5, "0.00"},
        {"(5,50)", -5.5, "0.00"},
        {"12,345", 12.345, "0.000"},
        {"12,345", 12345, "#,##0"},
        {"7", 7, "0"},
        {"7", 7.4, "0"}, // rounded to whole numbers
        {"8", 7.4, "General"},
        {"1E5", 100000, "General"},
        {"разом", 3, "General"},
        {"\"5\"", 5, "0"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(report::xlsxNumberFormat(QString::fromUtf8(c.text), c.value),
                  QString::fromUtf8(c.format))
            << c.text;
}

} // namespace
