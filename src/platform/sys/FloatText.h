#pragma once
// Numbers as the user's regional settings write and read them: the general form, display masks
// and the strict reading.

#include <QString>

#include <optional>

namespace sys {

// The general form: at most 15 significant digits, no trailing zeros, the user's decimal
// separator; scientific ("1,5E-7", "1E20") below 0.0001 and from 10^15 on.
QString floatToText(double value);

// A display mask: "0" a digit always shown, "#" a digit shown when significant, the first "." the
// decimal separator, a "," anywhere turns on thousands grouping, text in quotes and any other
// character as it stands; up to three sections "positive;negative;zero". The value is rounded
// to the mask's decimals, a half away from zero. An empty mask gives the general form.
QString formatFloat(const QString& mask, double value);

// Strict reading in the user's format: blanks around, a sign, digits with the user's decimal
// separator and an optional exponent; nothing else. Empty when the text is not such a number or
// lies beyond the range of a double.
std::optional<double> parseFloat(const QString& text);
// The same, raising ConversionError for a text that is not a number.
double textToFloat(const QString& text);

} // namespace sys
