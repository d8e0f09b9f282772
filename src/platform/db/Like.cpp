#include "Like.h"

namespace db {

namespace {
// Typed itself, it is escaped like the wildcards, so any character would serve: the customary one.
constexpr QChar kEscape = u'\\';
// The server takes the parameter in the column's own type, which refuses a text longer than the
// column holds: the pattern is a text of its own, as long as a text can be.
constexpr int kPatternLength = 32765;
} // namespace

QString likeContains(const QString& column, const QString& param) {
    return QStringLiteral("%1 LIKE CAST(:%2 AS VARCHAR(%3)) ESCAPE '%4'")
        .arg(column, param)
        .arg(kPatternLength)
        .arg(kEscape);
}

QString containsPattern(const QString& text) {
    QString pattern;
    pattern.reserve(text.size() + 2);
    pattern += u'%';
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == kEscape) pattern += kEscape;
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

} // namespace db
