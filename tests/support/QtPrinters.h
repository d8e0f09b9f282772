/*
 * Each overload shows where a value begins and ends: strings are quoted, bytes are spaced hex,
 * lists are bracketed and joined by "|", and variants print as type(value).
 */
#pragma once
// Readable failure messages: GoogleTest prints Qt values through these.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// The bytes "AB" print as bytes "41 42".
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << "bytes \"" << b.toHex(' ').toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
    // A null variant prints NULL with no type name.
    if (v.isNull())
        *os << "NULL";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
