#pragma once
// The one exception of the database layer: the server's own message text and its codes.

#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int sqlCode = 0, long gdsCode = 0);

    // The message as the server worded it (lines joined with '\n').
    const QString& message() const { return message_; }
    // The SQL code of the error (e.g. -913 for an update conflict), 0 when it has none.
    int sqlCode() const { return sqlCode_; }
    // The first Firebird error code of the status vector (isc_... numbers), 0 when none.
    long gdsCode() const { return gdsCode_; }

private:
    QString message_;
    int sqlCode_;
    long gdsCode_;
};

} // namespace db
