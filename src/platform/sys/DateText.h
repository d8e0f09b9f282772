#pragma once
// Dates and times written with the display masks of the data windows ("dd.mm.yyyy",
// "dd.mm.yyyy hh:mm AMPM").

#include <QDateTime>
#include <QString>

namespace sys {

// Mask letters, case-insensitive: d, dd (day), m, mm (month, or minutes right after an hour),
// yy, yyyy, h, hh, n, nn (minutes), s, ss, "AMPM" and "am/pm" (a 12-hour clock with its
// marker), text in quotes as it stands, any other character as it stands. An empty mask gives
// the user's short date (and the time when there is one).
QString formatDateTime(const QString& mask, const QDateTime& value);

// A date typed by the user: day, month and year in the order of the user's short date format,
// separated by anything that is not a digit ("1.2.2024", "01/02/24"); without the year, the
// current one; a year of one or two digits within fifty years of the current one. Raises
// ConversionError for a text that is no date.
QDate textToDate(const QString& text);
// A date with an optional time after it ("01.02.2024 13:05", seconds optional).
QDateTime textToDateTime(const QString& text);

} // namespace sys
