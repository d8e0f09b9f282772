#pragma once
// The program's log after the start: what could not be shown because nobody was there to read
// it (the program asked to end by the system), one line a call, in Windows-1251 with CR LF as the
// start-up log writes it, with the date and time first.

#include <QString>

namespace sys {

// Appends the text (each of its lines) to the log file and to the standard error; false when the
// file could not be written. From any thread.
bool appendToLog(const QString& file, const QString& text);

} // namespace sys
