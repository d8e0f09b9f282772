/*
 * Checks that every exporter (HTML, RTF, XLSX and GIF) reports a write failure by throwing
 * report::ExportError. Each test walks the same table of suffix and export-function pairs and
 * writes the shared sample report. The first test targets a path inside a subfolder that was never
 * created in a fresh temporary directory, and checks the message. The second hands each exporter
 * to a helper that simulates a write cut short; the exporter's error text is passed back as a
 * string.
 */
#include "ExportTestReport.h"
#include "TestFiles.h"
#include "platform/report/export/ExportError.h"
#include "platform/report/export/GifExport.h"
#include "platform/report/export/HtmlExport.h"
#include "platform/report/export/RtfExport.h"
#include "platform/report/export/XlsxExport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Export = std::function<void(const report::PreparedReport&, const QString&)>;

// Gives all four exporters one signature so the tests can loop over them, with the suffix used
// both as the file extension and as the label in failures.
const std::pair<const char*, Export> exports[] = {
    {"html", report::exportHtml},
    {"rtf", report::exportRtf},
    {"xlsx", report::exportXlsx},
    {"gif",
     [](const report::PreparedReport& r, const QString& f) {
         // exportGif takes an extra per-page painting callback; an empty one adapts it to the
         // shared signature and draws nothing extra.
         report::exportGif(r, f, [](QPainter&, const report::PreparedPage&, double) {});
     }},
};

TEST(ExportFailure, AFileThatCannotBeWrittenIsNamedInTheMessage) {
    QTemporaryDir folder;
    for (const auto& [suffix, write] : exports) {
        // QTemporaryDir starts empty, so the intermediate folder does not exist and the file
        // cannot be opened for writing.
        const QString file =
            folder.filePath(QStringLiteral("немає/Кошторис.%1").arg(QLatin1String(suffix)));
        try {
            write(sampleReport(), file);
            // Reaching this line means the export returned normally, which counts as a failure for
            // that suffix.
            ADD_FAILURE() << suffix << ": no error";
        } catch (const report::ExportError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не вдалося записати файл")))
                << e.message().toStdString();
            // The full path must appear in the message, not just the base name.
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        }
    }
}

// A full disk, a quota or a size limit met part-way: the file the user had stays, and the export
// says it failed.
TEST(ExportFailure, AWriteCutShortSaysSoAndLeavesTheOldFile) {
    // The lambda returns an empty string when the export succeeds and the ExportError message when
    // it throws.
    for (const auto& [suffix, write] : exports)
        testing_support::expectAWriteCutShortLeavesTheOldFile(suffix, [&](const QString& file) {
            try {
                write(sampleReport(), file);
                return QString();
            } catch (const report::ExportError& e) {
                return e.message();
            }
        });
}

} // namespace
