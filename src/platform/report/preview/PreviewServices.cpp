/*
 * Supplies the preview window's defaults by wrapping the report library: the page renderer, saving
 * and loading prepared documents, and the list of export formats. Library calls that report
 * failure as false plus a message are turned into std::runtime_error by fail. The window catches
 * these and shows them without changing its pages.
 */
#include "platform/report/preview/PreviewServices.h"

#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"
#include "platform/report/export/GifExport.h"
#include "platform/report/export/HtmlExport.h"
#include "platform/report/export/RtfExport.h"
#include "platform/report/export/XlsxExport.h"

#include <QPainter>

#include <stdexcept>

namespace report {

namespace {

// The report library answers with false and a message; the window expects an exception.
[[noreturn]] void fail(const QString& message) {
    // The message becomes the exception's text through toStdString, which encodes it as UTF-8.
    throw std::runtime_error(message.toStdString());
}

} // namespace

// Moves the origin to the target's corner and scales millimetres to pixels by the target width
// over the page width. For example, 794 pixels over 210 mm gives about 3.78.
PageView::Renderer defaultRenderer() {
    return [](QPainter& painter, const PreparedPage& page, const QRectF& target) {
        painter.translate(target.topLeft());
        renderPage(painter, page, target.width() / page.size.width());
    };
}

// Returns normally on success and throws the library's message on failure.
PreviewWindow::SaveDocument defaultSaveDocument() {
    return [](const PreparedReport& report, const QString& file) {
        QString error;
        if (!savePrepared(report, file, &error)) fail(error);
    };
}

// The report is read into a local and returned by value, so a failed load never reaches the
// window's own report.
PreviewWindow::LoadDocument defaultLoadDocument() {
    return [](const QString& file) {
        PreparedReport report;
        QString error;
        if (!loadPrepared(file, report, &error)) fail(error);
        return report;
    };
}

// Order matters here: the quick export writes the first entry, and the window shows it only when
// that entry's suffix is "pdf". HTML, RTF and XLSX are passed unwrapped; exportXlsx itself throws
// ExportError when it fails.
std::vector<ExportFormat> defaultExportFormats() {
    return {
        {QStringLiteral("Документ PDF…"), QStringLiteral("Документ PDF (*.pdf)"),
         QStringLiteral("pdf"), QStringLiteral("application-pdf"),
         [](const PreparedReport& report, const QString& file) {
             QString error;
             if (!exportPdf(report, file, &error)) fail(error);
         }},
        {QStringLiteral("Веб-сторінка HTML…"), QStringLiteral("Веб-сторінка HTML (*.html *.htm)"),
         QStringLiteral("html"), QStringLiteral("text-html"), &exportHtml},
        {QStringLiteral("Документ RTF…"), QStringLiteral("Документ RTF (*.rtf)"),
         QStringLiteral("rtf"), QStringLiteral("application-rtf"), &exportRtf},
        {QStringLiteral("Електронна таблиця XLSX…"),
         QStringLiteral("Електронна таблиця XLSX (*.xlsx)"), QStringLiteral("xlsx"),
         QStringLiteral("x-office-spreadsheet"), &exportXlsx},
        {QStringLiteral("Зображення сторінок GIF…"), QStringLiteral("Зображення GIF (*.gif)"),
         QStringLiteral("gif"), QStringLiteral("image-gif"),
         [](const PreparedReport& report, const QString& file) {
             // The GIF export asks for a page painted at a given number of pixels per millimetre,
             // which renderPage takes directly.
             exportGif(report, file,
                       [](QPainter& painter, const PreparedPage& page, double pixelsPerMm) {
                           renderPage(painter, page, pixelsPerMm);
                       });
         }},
    };
}

} // namespace report
