#pragma once
// How a report reaches its data: named row sources with a cursor. The engine knows nothing of
// where the rows come from; the program hands it adapters over its datasets.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

class DataCursor {
public:
    virtual ~DataCursor() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The number of rows; -1 when it is not known before the end is reached.
    virtual int count() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The value of a field of the current row (any letter case); invalid when there is no such
    // field. Numbers come as double or qlonglong, dates as QDate or QDateTime, texts as QString.
    virtual QVariant value(const QString& field) const = 0;
    // The text of a field as the data shows it (its display format), for fields printed
    // without a format of the report's own.
    virtual QString displayText(const QString& field) const { return value(field).toString(); }
};

// The row sources a report may bind its bands to, by name ("frxCost").
class DataProvider {
public:
    virtual ~DataProvider() = default;
    // nullptr when there is no source of that name.
    virtual DataCursor* cursor(const QString& name) = 0;
    virtual QStringList names() const = 0;
};

} // namespace report
