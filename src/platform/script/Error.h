#pragma once
// The one exception of the expression language: what went wrong and where in the text.

#include <QByteArray>
#include <QString>
#include <exception>

namespace script {

class Error : public std::exception {
public:
    enum class Kind { Compile, Runtime, Declaration };

    // position: 1-based character offset in the text, 0 when the error has no place there.
    // A compile or declaration error's message() names the place; a run-time error's names
    // only the cause.
    Error(Kind kind, const QString& cause, int position = 0, const QString& text = {});

    Kind kind() const { return kind_; }
    // The full message shown to the user.
    const QString& message() const { return message_; }
    // The cause alone, without the place ("Очікується вираз").
    const QString& cause() const { return cause_; }
    int position() const { return position_; }
    // Line and column of position() in the text (both 1-based; 0 when there is no position).
    int line() const { return line_; }
    int column() const { return column_; }

    const char* what() const noexcept override { return utf8_.constData(); }

private:
    Kind kind_;
    QString cause_;
    QString message_;
    int position_;
    int line_ = 0;
    int column_ = 0;
    QByteArray utf8_;
};

// Shorthand for a run-time error.
[[noreturn]] void fail(const QString& cause, int position = 0);

} // namespace script
