#pragma once
// The one exception of the database layer: the server's own message text and its codes.

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace db {

class Error : public std::runtime_error {
public:
    // One error of the server's status: its Firebird code (isc_... number) and the names and
    // values the server inserted into its text.
    struct Code {
        long gds = 0;
        QStringList arguments;
    };

    explicit Error(const QString& message, int sqlCode = 0, long gdsCode = 0);
    // An error of the server's status: every code in the server's order, and the operating
    // system's error number (errno) when the status holds one.
    Error(const QString& message, int sqlCode, std::vector<Code> codes, int osError);

    // The message as the server worded it (lines joined with '\n').
    const QString& message() const { return message_; }
    // The SQL code of the error (e.g. -913 for an update conflict), 0 when it has none.
    int sqlCode() const { return sqlCode_; }
    // The first Firebird error code of the status vector (isc_... numbers), 0 when none.
    long gdsCode() const { return codes_.empty() ? 0 : codes_.front().gds; }
    // Every Firebird error code of the status, first to last.
    const std::vector<Code>& codes() const { return codes_; }
    // The code's entry when the status holds it, else null.
    const Code* find(long gds) const;
    // The operating system's error number the server reported (ENOENT, EACCES...), 0 when none.
    int osError() const { return osError_; }

    // The same error with another text (a caller adding what it was doing); the codes stay.
    Error withMessage(const QString& message) const;

private:
    QString message_;
    int sqlCode_;
    std::vector<Code> codes_;
    int osError_ = 0;
};

} // namespace db
