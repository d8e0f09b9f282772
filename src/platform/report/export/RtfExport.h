#pragma once
// The RTF export: every item of every page in a frame at its place on the page.

#include <QByteArray>
#include <QString>

namespace report {

struct PreparedReport;

// Writes the report as RTF a word processor shows as it was printed: a section per page of the
// page's size, texts, boxes and pictures in frames placed on the page, lines as drawing objects.
// Page headers and footers are items like any other, so they come out as text on every page.
// Throws ExportError naming the file when it cannot be written.
void exportRtf(const PreparedReport& report, const QString& fileName);

// The same document as bytes (7-bit: other characters are written as \u escapes).
QByteArray rtfDocument(const PreparedReport& report);

} // namespace report
