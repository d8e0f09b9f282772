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

} // namespace sys
