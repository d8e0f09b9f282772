#pragma once
// The spreadsheet export: the prepared pages laid into cells of one .xlsx sheet.

#include <QString>

namespace report {

struct PreparedReport;

// Writes the report as an .xlsx workbook of one sheet. The distinct edges of the items become
// the column and row boundaries (columns shared by all pages, rows page after page with a page
// break between pages); an item spanning several cells becomes a merged cell. A number or date
// behind a text is written as a number with a format that shows it as the text did; frames,
// fills, fonts and alignment go into the cell formats, pictures are placed over the cells.
// Throws ExportError naming the file when it cannot be written.
void exportXlsx(const PreparedReport& report, const QString& fileName);

// The number format that shows value as text shows it ("#,##0.00", "0.0\" грн.\""), or
// "General" when the text is not the number written out.
QString xlsxNumberFormat(const QString& text, double value);

} // namespace report
