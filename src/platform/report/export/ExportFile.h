#pragma once
// What every export shares: writing the finished bytes in one go, and small conversions.

#include <QByteArray>
#include <QColor>
#include <QString>

namespace report::exportfile {

// Writes the whole file or nothing: a file left from an earlier export stays as it was when
// this one fails. Throws ExportError naming the file.
void writeAll(const QString& fileName, const QByteArray& bytes);

// The message for a file that could not be written.
QString cannotWrite(const QString& fileName);

// A length in millimetres as a short decimal text ("12.5", "0"), always with a point.
QString mm(double value);

// "#rrggbb", or "rgba(r,g,b,a)" for a colour that is not opaque.
QString cssColor(const QColor& color);

} // namespace report::exportfile
