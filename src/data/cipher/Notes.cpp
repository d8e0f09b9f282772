/*
 * Turns a stored note BLOB into text and back. The bytes pass through the stream cipher routines
 * inside an in-memory buffer under the given key, and are read from or written as code page 1251.
 * Line ends become "\n" on load and CR LF on store.
 */
#include "Notes.h"

#include "Idea.h"

#include "platform/sys/CodePage.h"

#include <QBuffer>
#include <QRegularExpression>

QString NoteKey;

namespace cipher {
namespace {

// Runs one of the stream routines over the whole buffer, from its start.
QByteArray throughStream(QByteArray bytes, const QString& key,
                         bool (*routine)(QIODevice&, const QString&, qint64)) {
    // The buffer works on the by-value copy, so the caller's bytes are never touched and the
    // changed copy is what comes back.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    stream.seek(0);
    routine(stream, key, stream.size());
    stream.close();
    return bytes;
}

} // namespace

QString LoadNote(const QByteArray& stored, const QString& key) {
    QString text = sys::fromCp1251(throughStream(stored, key, &DecryptStream));
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r"));
    text.replace(lineEnd, QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

QByteArray StoreNote(const QString& text, const QString& key) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return throughStream(sys::toCp1251(lines), key, &EncryptStream);
}

} // namespace cipher
