#pragma once
// The plain routines used all over the program: tolerant reading of typed or pasted numbers,
// number texts, Roman numerals of categories, scales, splitting and quoting texts, the next
// number of a numbered code, initials, and dates and money amounts in Ukrainian words.

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>

namespace common {

// Removes blanks and control characters (everything up to U+0020) from both ends.
QString trimBlanks(const QString& text);

// Keeps the digits, the first "." or "," as the decimal separator and a leading "-"; drops all
// else. An empty result gives the default. Raises ConversionError for a text that keeps only
// the separator ("руб.", "-,"): it is not a number, and a silent default would hide that.
double TxtToFloat(const QString& text, double defaultValue);
// The value read as TxtToFloat does, rounded half to even; 0 for a text without digits.
// Never raises; a value beyond the 32-bit range gives the nearest limit.
int TxtToInt(const QString& text);
// Whether TxtToFloat reads the whole of the text: besides blanks (also between digits, as
// thousands are grouped) it holds digits, at most one "." or "," and a leading "-", with a digit
// among them. Not "12а", "1e5" nor "1.500,5": the reading would drop part of them.
bool TxtIsNumber(const QString& text);

// The value in its shortest exact form when the text of its fraction is shorter than the mask,
// otherwise formatted with the mask: ("0.000", 12.5) gives "12,5", ("0.000", 12.34567) "12,346".
QString FormatFloatFit(const QString& mask, double value);

// The number after the first ":" of a scale ("1:2000" gives 2000), or of the whole text.
int IntAfterColon(const QString& text);
// "I" … "XX" of the first word (Cyrillic "І" and "Х" read as Latin) as 1 … 20, else 0.
int RomanToInt(const QString& text);
// 1 … 20 as "I" … "XX"; any other number gives the empty text.
QString IntToRoman(int value);

// Trimmed, with one trailing path delimiter ("\" or "/") removed.
QString TrimPathDelimiter(const QString& text);
// (head, rest) around the first delimiter, both trimmed; (text, "") when there is none.
std::pair<QString, QString> SplitFirstToken(const QString& text, QChar delimiter);
// The trimmed pieces between delimiters; an empty text gives no pieces, "a;" gives "a" and "".
QStringList SplitToArray(const QString& text, QChar delimiter);
// Every single quote doubled, for a text inside an SQL string literal.
QString DoubleQuotes(const QString& text);

// The next structured number: part `element` (from 1) increased by one; the third part replaced
// by `replacement` when it is not empty and there are more than two parts.
QString IncrementCodePart(const QString& text, QChar delimiter, const QString& replacement,
                          int element);
// The trailing number increased by one with its width kept ("099" gives "100", "A-9" "A-10");
// a text ending in another character loses its last two and gets "01". Raises
// ConversionError for an empty text and for a trailing number beyond 64 bits.
QString NextNumberedCode(const QString& text);

// "Петренко Іван Петрович" as "І. П. Петренко", or "Петренко І. П." when surname first.
QString ShortFamily(const QString& fullName, bool surnameFirst);
// "5 березня 2008 року"; the empty text for an invalid date and the zero date 30.12.1899.
QString DateToWords(const QDate& date);
// "Одна тисяча двісті тридцять чотири гривні 56 копійок " (each word followed by a blank).
// Raises ConversionError for an amount outside 0 … 999 999 999,99.
QString SumToWords(double amount, bool withKopecks);

} // namespace common
