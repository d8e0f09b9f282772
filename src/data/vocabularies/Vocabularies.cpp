/*
 * Holds the fixed code-and-caption lists that the editors offer, and the conversions between
 * stored column values and those codes. Each list is a function-local static built on first call
 * and kept in display order. In places that order differs from code order (valueKinds puts 16
 * after 3), so indexOfCode and codeAt translate between a list position and a stored code. The
 * other helpers read nullable QVariant flags and codes from rows, choosing a default when the
 * stored value is NULL or invalid.
 */
#include "Vocabularies.h"

namespace vocab {

// The first matching code wins; an unknown code gives an empty caption.
QString captionOf(const ItemList& items, int code) {
    for (const Item& i : items)
        if (i.code == code) return i.caption;
    return {};
}

// Returns the code's position in the list, or -1 when it is absent. For example,
// indexOfCode(valueKinds(), 16) is 4.
int indexOfCode(const ItemList& items, int code) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].code == code) return static_cast<int>(i);
    return -1;
}

// Inverse of indexOfCode: codeAt(valueKinds(), 5, x) gives 4. A negative or too-large index, such
// as -1 from indexOfCode, gives fallback.
int codeAt(const ItemList& items, int index, int fallback) {
    if (index < 0 || index >= static_cast<int>(items.size())) return fallback;
    return items[index].code;
}

// Codes are listed out of numeric order (13 sits among the areas and 16 after 3), so a list
// position must never be stored as a code.
const ItemList& valueKinds() {
    static const ItemList items = {
        {0, QStringLiteral("дробне")},
        {1, QStringLiteral("ціле")},
        {2, QStringLiteral("логічне")},
        {3, QStringLiteral("грошове")},
        {16, QStringLiteral("відсоток")},
        {4, QStringLiteral("категорія")},
        {5, QStringLiteral("масштаб")},
        {6, QStringLiteral("клас точності")},
        {7, QStringLiteral("точність ходу")},
        {8, QStringLiteral("площа, кв.м")},
        {9, QStringLiteral("площа, га")},
        {10, QStringLiteral("площа, тис.га")},
        {13, QStringLiteral("площа, млн.га")},
        {11, QStringLiteral("периметр, м")},
        {12, QStringLiteral("периметр, км")},
        {14, QStringLiteral("кількість ділянок")},
        {15, QStringLiteral("кількість точок")},
        {17, QStringLiteral("сума польових")},
        {18, QStringLiteral("сума камеральних")},
        {19, QStringLiteral("сума кошторису")},
    };
    return items;
}

// Also out of numeric order: code 9 is the second entry. Positions go through indexOfCode and
// codeAt.
const ItemList& tableColumns() {
    static const ItemList items = {
        {0, QStringLiteral("категорія")},       {9, QStringLiteral("параметр 1 (від)")},
        {1, QStringLiteral("параметр 1 (до)")}, {2, QStringLiteral("параметр 2 (від)")},
        {3, QStringLiteral("параметр 2 (до)")}, {7, QStringLiteral("параметр 3 (від)")},
        {8, QStringLiteral("параметр 3 (до)")}, {4, QStringLiteral("вартість А")},
        {5, QStringLiteral("вартість В")},      {6, QStringLiteral("вартість А та В")},
    };
    return items;
}

// Maps a table-column code to the ServiceTbl column holding it. Any code outside these seven gives
// an empty string.
QString serviceTblColumn(int code) {
    switch (code) {
    case TableColumn::Category:
        return QStringLiteral("ID_Category");
    case TableColumn::Param1From:
        return QStringLiteral("Parameter1");
    case TableColumn::Param1To:
        return QStringLiteral("Parameter2");
    case TableColumn::Param2From:
        return QStringLiteral("Parameter3");
    case TableColumn::Param2To:
        return QStringLiteral("Parameter4");
    case TableColumn::Param3From:
        return QStringLiteral("Parameter5");
    case TableColumn::Param3To:
        return QStringLiteral("Parameter6");
    default:
        return {};
    }
}

const ItemList& noteTargets() {
    static const ItemList items = {
        {0, QStringLiteral("показник А и В")},  {1, QStringLiteral("показник А")},
        {2, QStringLiteral("показник В")},      {3, QStringLiteral("сума")},
        {4, QStringLiteral("примітка")},        {5, QStringLiteral("польові")},
        {6, QStringLiteral("камеральні")},      {7, QStringLiteral("люд.-дні пол-ві")},
        {8, QStringLiteral("люд.-дні кам-ні")},
    };
    return items;
}

const ItemList& comparisons() {
    static const ItemList items = {
        {0, QStringLiteral("дорівнює (=)")},
        {1, QStringLiteral("не дорівнює (<>)")},
        {2, QStringLiteral("більше (>)")},
        {3, QStringLiteral("меньше (<)")},
        {4, QStringLiteral("від - до (>= и <)")},
        {5, QStringLiteral("від - до (>= и <=)")},
        {6, QStringLiteral("від - до (> и <=)")},
        {7, QStringLiteral("від - до (> и <)")},
        {8, QStringLiteral("більше або дорів. (>=)")},
    };
    return items;
}

const ItemList& conditionCounts() {
    static const ItemList items = {
        {0, QStringLiteral("1 параметр")},
        {1, QStringLiteral("2 параметри")},
        {2, QStringLiteral("3 параметри")},
        {3, QStringLiteral("4 параметри")},
    };
    return items;
}

// Only conditions 2 to 4 have a caption; any other condition gives an empty string. An op equal to
// Operator::Or picks the "або" wording, and any other value picks the "та" one.
QString operatorCaption(int condition, int op) {
    const bool orOp = op == Operator::Or;
    switch (condition) {
    case 2:
        return orOp ? QStringLiteral("Параметр 1 або 2") : QStringLiteral("Параметр 1 та 2");
    case 3:
        return orOp ? QStringLiteral("Параметр (1, 2) або 3")
                    : QStringLiteral("Параметр (1, 2) та 3");
    case 4:
        return orOp ? QStringLiteral("Параметр (1,2,3) або 4")
                    : QStringLiteral("Параметр (1,2,3) та 4");
    default:
        return {};
    }
}

const ItemList& coefficientKinds() {
    static const ItemList items = {
        {0, QStringLiteral("Постійний")},
        {1, QStringLiteral("Змінний")},
    };
    return items;
}

// A NULL or invalid ID_TypeKof counts as not a coefficient row, whatever toInt would give for it.
bool isCoefficientRow(const QVariant& idTypeKof) {
    return !idTypeKof.isNull() && idTypeKof.isValid() &&
           idTypeKof.toInt() == ParamRowKind::Coefficient;
}

QString coefficientRowName(const QString& nameParameter) {
    return QStringLiteral("Значення - ") + nameParameter;
}

const ItemList& sectionTypes() {
    static const ItemList items = {
        {0, QStringLiteral("сума для розділу")},
        {1, QStringLiteral("відсоток до кошторису")},
        {2, QStringLiteral("відсоток до розділу")},
    };
    return items;
}

// A NULL or invalid stored value reads as SectionType::Sum. Any other value is passed through
// toInt without a range check.
int sectionType(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull()) return SectionType::Sum;
    return stored.toInt();
}

// True only for a non-null, valid value whose text equals kYes; NULL, invalid and any other text
// give false.
bool isYes(const QVariant& flag) {
    return flag.isValid() && !flag.isNull() && flag.toString() == kYes;
}

// The row's flag overrides the setting when present. Only a NULL or invalid flag falls back to
// settingsSwitch, and any stored text other than kYes means off.
bool switchOn(const QVariant& flag, bool settingsSwitch) {
    if (!flag.isValid() || flag.isNull()) return settingsSwitch;
    return flag.toString() == kYes;
}

const ItemList& passiveStates() {
    static const ItemList items = {
        {0, QStringLiteral("активно (діє)")},
        {1, QStringLiteral("пасивно (не діє)")},
    };
    return items;
}

// Gives item 1 of passiveStates for a yes flag and 0 otherwise, so NULL reads as active.
// passiveValue is its inverse and writes kNo for any item but 1.
int passiveItem(const QVariant& stored) {
    return isYes(stored) ? 1 : 0;
}

QString passiveValue(int item) {
    return item == 1 ? kYes : kNo;
}

} // namespace vocab
