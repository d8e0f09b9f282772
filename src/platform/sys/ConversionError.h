#pragma once
// The one error of a text that cannot be read as a number, or a number that cannot be written.

#include <QString>

#include <stdexcept>

namespace sys {

class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message);

    // The Ukrainian text for the user.
    QString message() const { return QString::fromUtf8(what()); }

    // "'руб.' не є числом"
    static ConversionError notANumber(const QString& text);
    // "'' не є цілим числом"
    static ConversionError notAnInteger(const QString& text);
    // "'31.02.2024' не є датою"
    static ConversionError notADate(const QString& text);
};

} // namespace sys
