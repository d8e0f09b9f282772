#include "TestDatabases.h"

#include "platform/sys/CodePage.h"
#include "printing/ReportsList.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using printing::ReportsListItem;
using testing_support::TempFolder;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// One line of the file and the item it makes, if any.
TEST(ReportsList, EachLineMakesOneItemByTheFilesRules) {
    struct Case {
        const char* line;
        bool makesItem;
        ReportsListItem item;
    } cases[] = {
        {"// only a comment", false, {}},
        {"   \t// an indented comment", false, {}},
        {"", false, {}},
        {"caption=-", true, {"-", "", ""}},
        {"caption=Акт звірки;document=akt.fr3;shortcut=Ctrl+Shift+F7",
         true,
         {"Акт звірки", "akt.fr3", "Ctrl+Shift+F7"}},
        {"  Caption = Довідка ; DOCUMENT = Dovidka.FR3  ", true, {"Довідка", "Dovidka.FR3", ""}},
        // A comment anywhere, also inside a value.
        {"caption=Лист // з поясненням;document=x.fr3", true, {"Лист", "", ""}},
        {"caption=a;document=http://host/x.fr3", true, {"a", "http:", ""}},
        // Quotes: both go; a leading one alone goes; a trailing one alone goes; an inner quote
        // keeps the trailing one.
        {"caption=\"В лапках\"", true, {"В лапках", "", ""}},
        {"caption=\"Лише зліва", true, {"Лише зліва", "", ""}},
        {"caption=Лише справа\"", true, {"Лише справа", "", ""}},
        {"caption=\"ТОВ \"Колос\"\"", true, {"ТОВ \"Колос\"\"", "", ""}},
        {"caption=\"\"", true, {"", "", ""}},
        // The last value wins; unknown names and fields without "=" are ignored; a final ";".
        {"caption=a;caption=b;colour=red;document;", true, {"b", "", ""}},
        {"document=a.fr3;document=b.fr3", true, {"", "b.fr3", ""}},
        // The value holds everything after the first "=".
        {"caption=a=b", true, {"a=b", "", ""}},
        {";", true, {"", "", ""}},
    };
    for (const Case& c : cases) {
        const auto items = printing::parseReportsList(QString::fromUtf8(c.line));
        ASSERT_EQ(items.size(), c.makesItem ? 1u : 0u) << c.line;
        if (!c.makesItem) continue;
        EXPECT_EQ(items[0].caption, c.item.caption) << c.line;
        EXPECT_EQ(items[0].document, c.item.document) << c.line;
        EXPECT_EQ(items[0].shortcut, c.item.shortcut) << c.line;
        EXPECT_EQ(items[0].isSeparator(), c.item.caption == QLatin1String("-")) << c.line;
    }
}

TEST(ReportsList, TheFileIsReadInWindows1251WithEitherLineEnd) {
    TempFolder folder;
    EXPECT_TRUE(printing::readReportsList(folder.path()).empty()); // no file: no items
    const QString text = QStringLiteral("// Додаткові документи\r\n"
                                        "caption=Довідка про вартість;document=Довідка.fr3\r\n"
                                        "\r\n"
                                        "caption=-\n"
                                        "caption=Лист;document=лист.fr3;shortcut=Ctrl+L");
    writeFile(folder.file(QStringLiteral("reports.lst")), sys::toCp1251(text));
    const auto items = printing::readReportsList(folder.path());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].caption, QStringLiteral("Довідка про вартість"));
    EXPECT_EQ(items[0].document, QStringLiteral("Довідка.fr3"));
    EXPECT_TRUE(items[1].isSeparator());
    EXPECT_EQ(items[2].caption, QStringLiteral("Лист"));
    EXPECT_EQ(items[2].shortcut, QStringLiteral("Ctrl+L"));
}

TEST(ReportsList, ADocumentNameBecomesATemplateFileOrNothing) {
    TempFolder folder;
    const QString templates = folder.file(QStringLiteral("шаблони"));
    ASSERT_TRUE(QDir().mkpath(templates));
    writeFile(templates + QStringLiteral("/Довідка.fr3"), "x");
    writeFile(folder.file(QStringLiteral("own.fr3")), "x");
    const QString own = folder.file(QStringLiteral("own.fr3"));
    struct {
        QString document;
        std::optional<QString> file;
    } cases[] = {
        // A bare name lies in the template folder; the lower-cased name finds the file's own case.
        {QStringLiteral("Довідка.fr3"), templates + QStringLiteral("/Довідка.fr3")},
        {QStringLiteral("ДОВІДКА.FR3"), templates + QStringLiteral("/Довідка.fr3")},
        // A missing file keeps the lower-cased name, for the message.
        {QStringLiteral("Нема.FR3"), templates + QStringLiteral("/нема.fr3")},
        // A name with a folder is the path itself, "\" or "/".
        {own, own},
        {QString(own).replace(QLatin1Char('/'), QLatin1Char('\\')), own},
        // Not a template: prepared documents, "fr3" earlier in the name, no name at all.
        {QStringLiteral("Довідка.fp3"), std::nullopt},
        {QStringLiteral("fr3.fr3"), std::nullopt},
        {QStringLiteral("archive.fr3.bak"), std::nullopt},
        {QStringLiteral("fr"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printing::documentFile(c.document, templates), c.file)
            << c.document.toStdString();
    EXPECT_EQ(printing::documentName(QStringLiteral("Акт.FR3")), QStringLiteral("акт.fr3"));
}
