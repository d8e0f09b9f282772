#pragma once
// Named parameters in SQL texts: ":Name" placeholders turned into the '?' markers the server takes.

#include <QString>
#include <QStringList>

namespace db {

struct ParsedSql {
    QString text;      // the statement with every parameter written as '?'
    QStringList names; // one entry per '?', in order: the name, or empty for a plain '?'
};

// Finds ":Name" (letter or '_' first, then letters, digits, '_' and '$') and '?' outside string
// literals, quoted identifiers and comments.
ParsedSql parseNamedParams(const QString& sql);

} // namespace db
