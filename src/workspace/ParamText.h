#pragma once
// How a section parameter's value reads in the parameter grid and how a cell's text is stored
// back, by the value kind of its parameter kind; the listed values a catalogue parameter allows;
// the fixed items a value kind offers to pick; stepping a value through a pick list.

#include <QString>
#include <QStringList>

namespace paramtext {

// The value kinds with rules of their own.
enum ValueKind : int {
    Fraction = 0,
    Whole = 1,
    Logical = 2,
    Money = 3,
    Category = 4,
    Scale = 5,
    Accuracy = 6,
    Traverse = 7,
    AreaFirst = 8,
    AreaLast = 10,
    Perimeter1 = 11,
    Perimeter2 = 12,
    Area4 = 13,
    Plots = 14,
    Points = 15,
    Percent = 16,
    SumFirst = 17,
    SumLast = 19,
};

bool isArea(int valueKind);
// Sums are shown and never written.
bool isSum(int valueKind);

// The number in the general form: up to 15 significant digits, no trailing zeros.
QString plainNumber(double value);
// The text with blanks and control characters trimmed from both ends, cut at its first blank.
QString firstWord(const QString& text);

// The text a value of that kind shows.
QString shownText(int valueKind, double value);
// The value a cell's text stores for that kind; `stored` for a kind that is never written.
// Raises sys::ConversionError for a fraction that keeps only a separator ("руб.") and for a
// yes-or-no value that is neither "так" nor "ні".
double storedValue(int valueKind, const QString& cell, double stored);
// A coefficient row's cell: the whole text read as a number, 0 when it holds no digit; raises
// as storedValue does.
double coefficientValue(const QString& cell);

// The lines of a catalogue parameter's list of values: trimmed, blank lines left out.
QStringList listLines(const QString& listParam);
// The first line whose first word reads as the same number as the value; empty when none does.
QString listedLine(const QStringList& lines, double value);

// Adds the fixed items of a value kind to a row's pick list (a logical row's list is replaced).
void addFixedItems(int valueKind, QStringList& list);
// A category name as a pick-list item: line ends removed, runs of blanks made one, trimmed.
QString categoryItem(const QString& name);

// The value a double click makes of `current`: the item after it in the list, the one before it
// when it is the last, the first when it is not listed (letter case ignored). A list of one item
// gives that item; an empty list leaves the text.
QString stepValue(const QStringList& list, const QString& current);

} // namespace paramtext
