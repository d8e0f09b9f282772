// The routines of QirFunctions.h that write words: initials, dates and money amounts.

#include "common/QirFunctions.h"

#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/Rounding.h"

#include <cmath>

namespace common {

using sys::ConversionError;
using sys::floatToText;
using sys::roundHalfEven;

namespace {

// Written in Ukrainian orthography: the sum in words is a legal text of the contract, the
// invoice and the act, so the apostrophe is the typographic one (’), never a grave accent.
const char* const hundredWords[] = {"",         "сто ",     "двісті ", "триста ",   "чотириста ",
                                    "п’ятсот ", "шістсот ", "сімсот ", "вісімсот ", "дев’ятсот "};
// Indexed by the tens digit of 20 … 99. Slots 0 and 1 stay empty because counts below 20 take
// their whole word from unitWords.
const char* const tenWords[] = {
    "",           "",           "двадцять ", "тридцять ",   "сорок ",
    "п’ятдесят ", "шістдесят ", "сімдесят ", "вісімдесят ", "дев’яносто "};
// Indexed by 0 … 19, so each teen is a single word. Slot 0 is empty for a count ending in zero.
const char* const unitWords[] = {"",
                                 "один ",
                                 "два ",
                                 "три ",
                                 "чотири ",
                                 "п’ять ",
                                 "шість ",
                                 "сім ",
                                 "вісім ",
                                 "дев’ять ",
                                 "десять ",
                                 "одинадцять ",
                                 "дванадцять ",
                                 "тринадцять ",
                                 "чотирнадцять ",
                                 "п’ятнадцять ",
                                 "шістнадцять ",
                                 "сімнадцять ",
                                 "вісімнадцять ",
                                 "дев’ятнадцять "};

// The word of a counted thing by the count's units (0 … 19): one, two to four, the rest.
struct GroupWords {
    const char* one;
    const char* few;
    const char* many;
    // Whether the counted thing takes the feminine forms одна and дві instead of один and два.
    bool feminine;
};
const GroupWords millions{"мільйон ", "мільйони ", "мільйонів ", false};
const GroupWords thousands{"тисяча ", "тисячі ", "тисяч ", true};
const GroupWords hryvnias{"гривня ", "гривні ", "гривень ", true};

// Teens reach the many form because units stays at 11 … 19 when countInWords calls this: 12 gives
// тисяч, 2 gives тисячі.
const char* wordByUnits(const GroupWords& words, int units) {
    if (units == 1) return words.one;
    if (units >= 2 && units <= 4) return words.few;
    return words.many;
}

// A count of 0 … 999 followed by the word of what it counts.
QString countInWords(int count, const GroupWords& words) {
    // For 234 thousands this gives двісті from 2, тридцять from 3, then чотири and the few form
    // тисячі. A count of 0 gives only the many word, as in гривень.
    QString text = QString::fromUtf8(hundredWords[count / 100]);
    int units = count % 100;
    if (units >= 20) {
        text += QString::fromUtf8(tenWords[units / 10]);
        units %= 10;
    }
    // Only units 1 and 2 differ by gender, so 21 thousands reads двадцять одна тисяча.
    if (units == 1 && words.feminine)
        text += QStringLiteral("одна ");
    else if (units == 2 && words.feminine)
        text += QStringLiteral("дві ");
    else
        text += QString::fromUtf8(unitWords[units]);
    return text + QString::fromUtf8(wordByUnits(words, units));
}

ConversionError amountOutOfRange(double amount) {
    return ConversionError(
        QStringLiteral("Суму %1 неможливо записати словами: допустимо від 0 до 999 999 999,99")
            .arg(floatToText(amount)));
}

QString kopeckWord(int kopecks) {
    // Kopecks 11 … 19 keep their own value and get копійок. From 20 on the last digit decides, so
    // 21 gives копійка and 22 gives копійки.
    const int units = kopecks >= 20 ? kopecks % 10 : kopecks;
    if (units == 1) return QStringLiteral("копійка ");
    if (units >= 2 && units <= 4) return QStringLiteral("копійки ");
    return QStringLiteral("копійок ");
}

} // namespace

QString ShortFamily(const QString& fullName, bool surnameFirst) {
    // A name that starts with an initial is taken as already short.
    if (fullName.indexOf(u'.') == 1) return fullName;
    const qsizetype blank = fullName.indexOf(u' ');
    if (blank < 0) return fullName;
    const QString surname = fullName.left(blank);
    QString rest = trimBlanks(fullName.mid(blank + 1));
    QString initials;
    // Initials are cut at the next blank, or else at a dot, so "Петренко І.П." gives "І." and then
    // "П.". "Петренко Іван" skips this step and gets its one initial below.
    qsizetype cut = rest.indexOf(u' ');
    if (cut < 0) cut = rest.indexOf(u'.');
    if (cut >= 0) {
        initials = rest.left(1) + u'.';
        rest = trimBlanks(rest.mid(cut + 1));
    }
    if (!rest.isEmpty()) initials += u' ' + rest.left(1) + u'.';
    // Trimming removes the leading blank added when only one initial was taken.
    initials = trimBlanks(initials);
    QString result = surnameFirst ? surname + u' ' + initials : initials + u' ' + surname;
    if (result.startsWith(u'.')) result.remove(0, 1);
    const qsizetype doubled = result.indexOf(QLatin1String(".."));
    if (doubled >= 0) result.remove(doubled, 1);
    return result;
}

QString DateToWords(const QDate& date) {
    static const char* const months[] = {"січня",   "лютого", "березня",   "квітня",
                                         "травня",  "червня", "липня",     "серпня",
                                         "вересня", "жовтня", "листопада", "грудня"};
    // 30.12.1899 is what a zero date serial converts to, so it is written as empty, like an
    // invalid date.
    if (!date.isValid() || date == QDate(1899, 12, 30)) return {};
    return QStringLiteral("%1 %2 %3 року")
        .arg(date.day())
        .arg(QString::fromUtf8(months[date.month() - 1]))
        .arg(date.year());
}

QString SumToWords(double amount, bool withKopecks) {
    // The test is negated so that NaN fails it too and raises.
    if (!(amount >= 0 && amount < 1e9)) throw amountOutOfRange(amount);
    qint64 whole = static_cast<qint64>(std::trunc(amount));
    int kopecks = 0;
    if (withKopecks) {
        // The fraction is scaled in long double and rounded half to even. 5.999 gives 100 kopecks,
        // which is carried into 6 hryvnias 00 kopecks.
        kopecks = static_cast<int>(
            roundHalfEven(static_cast<long double>(amount - std::trunc(amount)) * 100));
        // A fraction that rounds to a whole hryvnia is written as one, not as 100 kopecks.
        if (kopecks == 100) {
            ++whole;
            kopecks = 0;
            // An amount just under the limit, such as 999 999 999,999, carries to 1 000 000 000
            // and is refused here.
            if (whole >= 1000000000) throw amountOutOfRange(amount);
        }
    }

    QString text;
    const int millionCount = static_cast<int>(whole / 1000000);
    if (millionCount >= 1) text += countInWords(millionCount, millions);
    const int thousandCount = static_cast<int>(whole / 1000 % 1000);
    if (thousandCount >= 1) text += countInWords(thousandCount, thousands);
    // This applies only to a zero whole part, where nothing has been written yet: 0,50 gives "Нуль
    // гривень 50 копійок".
    if (whole == 0) text = QStringLiteral("нуль ");
    text += countInWords(static_cast<int>(whole % 1000), hryvnias);
    if (withKopecks)
        text += QStringLiteral("%1 ").arg(kopecks, 2, 10, QChar(u'0')) + kopeckWord(kopecks);
    text[0] = text[0].toUpper();
    return text;
}

} // namespace common
