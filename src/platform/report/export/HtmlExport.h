#pragma once
// The HTML export: the prepared pages at their printed size, one under the other in one file.

#include <QString>

namespace report {

struct PreparedReport;

// Writes the report as one UTF-8 HTML file: every page a block of the page's size with its items
// placed in millimetres, the text selectable, frames and fills as CSS, pictures inside the file.
// Throws ExportError naming the file when it cannot be written.
void exportHtml(const PreparedReport& report, const QString& fileName);

// The same document as text, for callers that keep it in memory.
QString htmlDocument(const PreparedReport& report);

} // namespace report
