/*
 * Rewrites a SQL text in one left-to-right pass. Quoted literals, quoted identifiers and comments
 * are copied as they stand. Each ':Name' becomes '?' and its name is recorded, and each bare '?'
 * records an empty name, so the list of names matches the markers one for one and in order.
 */
#include "SqlParams.h"

namespace db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

ParsedSql parseNamedParams(const QString& sql) {
    ParsedSql out;
    out.text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Starts on the opening quote and stops after the closing one; an unclosed quote copies
    // everything to the end of the text. In 'it''s' the doubled quote is copied and scanning goes
    // on inside the literal.
    auto copyQuoted = [&](QChar quote) {
        // Copies a literal or quoted identifier; a doubled quote stays inside it.
        out.text += sql[i++];
        while (i < n) {
            const QChar c = sql[i++];
            out.text += c;
            if (c == quote) {
                if (i < n && sql[i] == quote) {
                    out.text += sql[i++];
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            copyQuoted(c);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to, but not including, the newline, which the next pass
            // copies as a plain character.
            while (i < n && sql[i] != QLatin1Char('\n'))
                out.text += sql[i++];
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.text += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            out.names.append(sql.mid(i + 1, j - i - 1));
            out.text += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            out.names.append(QString());
            out.text += c;
            ++i;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

} // namespace db
