/*
 * Helpers that every export shares: a whole file is written through sys::tryWriteFile and any
 * failure becomes an ExportError naming the file, and millimetre lengths and colours are formatted
 * as short text for the output formats.
 */
#include "ExportFile.h"

#include "ExportError.h"

#include "platform/sys/FileWrite.h"

#include <cmath>

namespace report::exportfile {

QString cannotWrite(const QString& fileName) {
    return QStringLiteral("Не вдалося записати файл \"%1\"").arg(fileName);
}

void writeAll(const QString& fileName, const QByteArray& bytes) {
    // tryWriteFile gives a reason only when it fails, and that reason is appended to the message.
    if (const auto why = sys::tryWriteFile(fileName, bytes))
        throw ExportError(cannotWrite(fileName) + QStringLiteral(": ") + *why);
}

QString mm(double value) {
    // Anything below half a hundredth would print as zero at two decimals; returning "0" here also
    // keeps "-0.00" out.
    if (std::abs(value) < 0.005) return QStringLiteral("0");
    QString text = QString::number(value, 'f', 2);
    // Trailing zeros go first and then a bare point: 12.50 gives "12.5", 3.00 gives "3", 10.00
    // gives "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QString cssColor(const QColor& color) {
    // Alpha runs from 0 to 255 and is written as a fraction with three decimals, so alpha 128
    // gives 0.502.
    if (color.alpha() == 255) return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

} // namespace report::exportfile
