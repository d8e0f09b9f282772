/*
 * Builds the conversion errors. The message is stored in runtime_error as UTF-8 bytes, which
 * message() decodes back. Each factory quotes the offending text.
 */
#include "platform/sys/ConversionError.h"

namespace sys {

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

ConversionError ConversionError::notANumber(const QString& text) {
    return ConversionError(QStringLiteral("'%1' не є числом").arg(text));
}

ConversionError ConversionError::notAnInteger(const QString& text) {
    return ConversionError(QStringLiteral("'%1' не є цілим числом").arg(text));
}

ConversionError ConversionError::notADate(const QString& text) {
    return ConversionError(QStringLiteral("'%1' не є датою").arg(text));
}

} // namespace sys
