#pragma once
// Windows-1251, the code page of every file and database text the program shares with the outside.

#include <QByteArray>
#include <QString>

namespace sys {

// Bytes in Windows-1251 to text. Every byte maps to a character, so no input is lost.
QString fromCp1251(const QByteArray& bytes);
QString fromCp1251(const char* data, qsizetype size);

// Text to Windows-1251 bytes. A character the code page lacks becomes '?'.
QByteArray toCp1251(const QString& text);
// The same written to `out`, which takes text.size() bytes.
void toCp1251(QStringView text, char* out);

// True when every character of the text has a Windows-1251 byte.
bool fitsCp1251(QStringView text);
// The characters of a text that the code page lacks, each once in the order met, separated by
// blanks; empty when the text can be stored as it is. What a refusal names for the user to
// correct.
QString unstorableCharacters(QStringView text);
// The refusal of a text the code page cannot hold, naming where it was typed and the characters
// to correct; empty when the text fits.
QString unstorableTextRefusal(const QString& field, QStringView text);
// True when the text comes back from Windows-1251 as it is: every character has a byte of its own
// (the modifier apostrophe, stored as the right single quote, has not).
bool keepsCp1251(const QString& text);

} // namespace sys
