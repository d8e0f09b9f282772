#pragma once
// Conversions of values between kinds, as function arguments and callers outside the language
// need them. Each raises a conversion error (script::Error) naming the value when it does not fit.

#include "Value.h"

#include <QStringView>

#include <optional>

namespace script {

// A number: integers and reals as they are, a text that reads as a number (user's decimal
// separator or '.'), a date as its serial day number. Null, Booleans and other texts fail.
double toDouble(const Value& v);
// An integer: reals rounded half to even; otherwise as toDouble. Fails outside 64 bits.
qint64 toInteger(const Value& v);
// A Boolean: Booleans, numbers (not 0 = True), the texts "True"/"False" in any case.
bool toBoolean(const Value& v);
// A text: integers in decimal, reals in the general form, Booleans "True"/"False", date-times
// in the user's short date (and time, when there is one). Null fails.
QString toText(const Value& v);
// A date-time: dates, serial day numbers, texts in the user's short date format (optionally
// followed by a time).
DateTime toDateTime(const Value& v);

// Rounds half to even; false when the result does not fit in 64 bits.
bool roundHalfEven(double x, qint64& out);
// Truncates toward zero; false when the result does not fit in 64 bits.
bool truncateToInteger(double x, qint64& out);

// Reads a number: blanks around it, an optional sign, digits with the user's decimal separator
// or '.', an optional exponent. std::nullopt for anything else or a number out of range.
std::optional<double> parseNumber(QStringView text);
// The same, as the value the text shows: an integer for plain digits that fit in 64 bits, a
// real otherwise ("20" is 20, "2,5" and "1e3" are reals).
std::optional<Value> parseNumberValue(QStringView text);
std::optional<DateTime> parseDateTime(QStringView text);

// Dates written with the user's short date format; the second adds the time when it is not
// midnight.
QString formatDate(DateTime dt);
QString formatDateTime(DateTime dt);

// The conversion error: "Неможливо перетворити рядок 'abc' на число".
[[noreturn]] void conversionError(const Value& v, const QString& target);
// A value as messages quote it: "Null", "рядок 'abc'", "ціле число 5".
QString describe(const Value& v);

} // namespace script
