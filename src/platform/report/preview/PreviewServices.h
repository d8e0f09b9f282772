#pragma once
// What the preview draws, keeps and exports with unless the program gives it something else: the
// report library's renderer, its prepared-document files and its exports.

#include "platform/report/preview/PreviewWindow.h"

namespace report {

PageView::Renderer defaultRenderer();
PreviewWindow::SaveDocument defaultSaveDocument();
PreviewWindow::LoadDocument defaultLoadDocument();
// PDF first: the quick export writes the first format.
std::vector<ExportFormat> defaultExportFormats();

} // namespace report
