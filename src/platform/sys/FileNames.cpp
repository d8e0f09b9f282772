#include "platform/sys/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace sys {

namespace {

// Well under the 255 bytes a file name may take, with room for a number and an extension, also
// for Cyrillic letters of two bytes each.
constexpr qsizetype MaxNameLength = 100;

bool forbidden(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
}

bool strippable(QChar c) {
    return c == QLatin1Char('.') || c.isSpace();
}

} // namespace

QString safeFileName(const QString& text, const QString& fallback) {
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        name += forbidden(c) ? QLatin1Char('-') : c;
    qsizetype begin = 0;
    while (begin < name.size() && strippable(name[begin]))
        ++begin;
    name = name.mid(begin, MaxNameLength);
    // A character outside the basic plane is two code units: the cut keeps both or neither.
    if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    while (!name.isEmpty() && strippable(name.back()))
        name.chop(1);
    return name.isEmpty() ? fallback : name;
}

QString unusedFileName(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return path;
    const QDir folder = info.dir();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = folder.filePath(base + QStringLiteral(" (%1)").arg(n) + suffix);
        const QFileInfo other(candidate);
        if (!other.exists() && !other.isSymLink()) return candidate;
    }
}

} // namespace sys
