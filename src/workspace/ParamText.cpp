/*
 * Converts a section parameter's stored number into the text its grid cell shows, and reads a
 * cell's text back into a number, each by the parameter's value kind. On the way out it adds Roman
 * numerals, "1:" ratios, percent signs and rounded areas, and on the way in it reads them back
 * through the common text helpers. A catalogue list is split into trimmed lines and matched to a
 * value by the first word of each line. Pick lists get the fixed items of their kind, and
 * stepValue walks such a list. The functions keep no state and can be called in any order.
 */
#include "ParamText.h"

#include "common/QirFunctions.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/Rounding.h"

#include <QRegularExpression>

#include <cmath>

namespace paramtext {

bool isArea(int valueKind) {
    // Area4 (13) stands apart from the AreaFirst..AreaLast run (8 to 10) because the perimeter
    // kinds 11 and 12 lie between them, so 13 counts as an area and 11 does not.
    return (valueKind >= AreaFirst && valueKind <= AreaLast) || valueKind == Area4;
}

bool isSum(int valueKind) {
    return valueKind >= SumFirst && valueKind <= SumLast;
}

QString plainNumber(double value) {
    return sys::floatToText(value);
}

QString firstWord(const QString& text) {
    const QString t = common::trimBlanks(text);
    // Only a plain space cuts the word, so a tab inside the trimmed text stays part of the word.
    const qsizetype blank = t.indexOf(u' ');
    return blank < 0 ? t : t.left(blank);
}

namespace {

// A listed line's number; a word that keeps only a separator matches nothing.
double wordToFloat(const QString& word) {
    try {
        // The conversion error is caught here, so listedLine goes on to the next line instead of
        // the whole search raising.
        return common::TxtToFloat(word, 0);
    } catch (const sys::ConversionError&) {
        return 0;
    }
}

int roundedInt(double value) {
    // Half-even rounding turns 2.5 into 2 and 3.5 into 4, and a NaN, infinite or out-of-int-range
    // result gives 0 rather than reaching the cast.
    const double r = sys::roundHalfEven(value);
    if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0) return 0;
    return static_cast<int>(r);
}

} // namespace

QString shownText(int valueKind, double value) {
    switch (valueKind) {
    case Logical:
        // Only exactly 1 reads "так", so 0, 2 and 0.5 all read "ні".
        return value == 1 ? QStringLiteral("так") : QStringLiteral("ні");
    case Category:
        return common::IntToRoman(roundedInt(value));
    case Accuracy: {
        const int n = roundedInt(value);
        // For example, 2.4 rounds to 2 and shows "II", while 4.6 rounds to 5, falls outside 1..4
        // and shows "4.6".
        return n >= 1 && n <= 4 ? common::IntToRoman(n) : plainNumber(value);
    }
    case Traverse:
        // For example, a traverse of 2000 shows "1:2000", the same form storedValue reads back
        // after the colon.
        return QStringLiteral("1:") + plainNumber(value);
    case Percent:
        return plainNumber(value) + u'%';
    default:
        // Only the shown text is rounded by sys::roundArea; the stored value keeps its full
        // precision.
        if (isArea(valueKind)) return plainNumber(sys::roundArea(value));
        return plainNumber(value);
    }
}

double storedValue(int valueKind, const QString& cell, double stored) {
    const QString word = firstWord(cell);
    switch (valueKind) {
    case Whole:
    case Plots:
    case Points:
        // Only the first word is read, so a unit written after a blank is left out.
        return common::TxtToInt(word);
    case Logical:
        // Any other word would silently store "ні".
        if (word.compare(QStringLiteral("так"), Qt::CaseInsensitive) == 0) return 1;
        if (word.compare(QStringLiteral("ні"), Qt::CaseInsensitive) == 0) return 0;
        // The message quotes the whole cell, not just its first word.
        throw sys::ConversionError(QStringLiteral("'%1' не є значенням «так» чи «ні»").arg(cell));
    case Category:
    case Accuracy:
        // These cells hold Roman numerals as shownText writes them; for example, "III" with
        // anything after a blank stores 3.
        return common::RomanToInt(word);
    case Scale:
    case Traverse:
        // Scale and traverse cells are ratios such as "1:2000", and the number after the colon is
        // what gets stored.
        return common::IntAfterColon(word);
    default:
        // A sum kind returns the value already stored, so editing its cell never changes it.
        if (isSum(valueKind)) return stored;
        // Every other kind reads its first word as a number with 0 as the fallback, so a unit
        // after a blank is dropped.
        return common::TxtToFloat(word, 0);
    }
}

double coefficientValue(const QString& cell) {
    // Unlike storedValue, this reads the whole cell and not just its first word.
    return common::TxtToFloat(cell, 0);
}

QStringList listLines(const QString& listParam) {
    QStringList out;
    // All three line-end forms split the text, so CR LF, LF and CR text give the same lines.
    for (const QString& line : listParam.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString t = common::trimBlanks(line);
        if (!t.isEmpty()) out << t;
    }
    return out;
}

QString listedLine(const QStringList& lines, double value) {
    for (const QString& line : lines) {
        const QString word = firstWord(line);
        // Only a line whose first word starts with a digit or a minus sign is tried, so heading or
        // note lines are skipped without any conversion.
        if (word.isEmpty() || (!word.front().isDigit() && word.front() != u'-')) continue;
        // The comparison is exact between doubles: the word must read as the very same number, so
        // "10" matches 10.0.
        if (wordToFloat(word) == value) return line;
    }
    return {};
}

void addFixedItems(int valueKind, QStringList& list) {
    switch (valueKind) {
    case Logical:
        // The list is replaced, not appended to, so whatever items the row brought are dropped and
        // the two answers appear only once.
        list = {QStringLiteral("так"), QStringLiteral("ні")};
        break;
    case Scale:
        // The scale series is a fallback used only when the row brought no items; the other kinds
        // below always append.
        if (list.isEmpty())
            list << QStringLiteral("1:500") << QStringLiteral("1:1000") << QStringLiteral("1:2000")
                 << QStringLiteral("1:5000") << QStringLiteral("1:10000")
                 << QStringLiteral("1:25000") << QStringLiteral("1:50000")
                 << QStringLiteral("1:100000") << QStringLiteral("1:200000")
                 << QStringLiteral("1:300000");
        break;
    case Accuracy:
        list << QStringLiteral("I") << QStringLiteral("II") << QStringLiteral("III")
             << QStringLiteral("IV");
        break;
    case Traverse:
        list << QStringLiteral("1:1000") << QStringLiteral("1:2000") << QStringLiteral("1:3000")
             << QStringLiteral("1:4000");
        break;
    case Plots:
        // This yields "1" to "5".
        for (int i = 1; i <= 5; ++i)
            list << QString::number(i);
        break;
    case Points:
        // This yields "4" to "9", six items.
        for (int i = 4; i <= 9; ++i)
            list << QString::number(i);
        break;
    case Percent:
        // This yields eleven items: "0%", "10%" and so on up to "100%".
        for (int i = 0; i <= 100; i += 10)
            list << QString::number(i) + u'%';
        break;
    default:
        break;
    }
}

QString categoryItem(const QString& name) {
    QString t = name;
    // Only CR LF pairs are removed, so a lone LF or CR stays in the text.
    t.remove(QStringLiteral("\r\n"));
    // Runs of two or more spaces become one; tabs are left alone.
    t.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    return t.trimmed();
}

QString stepValue(const QStringList& list, const QString& current) {
    if (list.isEmpty()) return current;
    if (list.size() == 1) return list.front();
    // at stays -1 when nothing matches. The loop stops at the first match, so with duplicate items
    // the step starts from the first copy.
    qsizetype at = -1;
    for (qsizetype i = 0; i < list.size() && at < 0; ++i)
        if (list.at(i).compare(current, Qt::CaseInsensitive) == 0) at = i;
    // The last item steps back. For example, on ["I","II","III","IV"] a current value of "iv"
    // gives "III". Lists of one item returned earlier, so at - 1 is never below 0 here.
    if (at == list.size() - 1) return list.at(at - 1);
    return list.at(at + 1); // an unlisted value (-1) becomes the first item
}

} // namespace paramtext
