#pragma once
// The codes stored in both databases and their captions, listed in the order the edit windows
// show them. A window stores the item's code, never its position.

#include <QString>
#include <QVariant>

#include <vector>

namespace vocab {

struct Item {
    int code;
    QString caption;
};

using ItemList = std::vector<Item>;

// The caption of a code, empty when the list has no such code.
QString captionOf(const ItemList& items, int code);
// The position of the item with that code, -1 when there is none.
int indexOfCode(const ItemList& items, int code);
// The code of the item at a position, the fallback when the position is out of range.
int codeAt(const ItemList& items, int index, int fallback = -1);

// Value kind of a parameter kind: "TypeParameter"."ID_TypeValue" ("Формат параметру").
namespace ValueKind {
constexpr int Fraction = 0;
constexpr int Integer = 1;
constexpr int Logical = 2;
constexpr int Money = 3;
constexpr int Category = 4;
constexpr int Scale = 5;
constexpr int AccuracyClass = 6;
constexpr int TraverseAccuracy = 7;
constexpr int AreaSqM = 8;
constexpr int AreaHa = 9;
constexpr int AreaThousandHa = 10;
constexpr int PerimeterM = 11;
constexpr int PerimeterKm = 12;
constexpr int AreaMillionHa = 13;
constexpr int PlotCount = 14;
constexpr int PointCount = 15;
constexpr int Percent = 16;
constexpr int SumField = 17;
constexpr int SumCameral = 18;
constexpr int SumEstimate = 19;
// Kinds whose values the sums pass sets from the sums it computes.
constexpr bool isSumKind(int code) {
    return code >= SumField && code <= SumEstimate;
}
// Kinds filled from the estimate's header (area, perimeter, counts).
constexpr bool isHeaderKind(int code) {
    return code >= AreaSqM && code <= PointCount;
}
} // namespace ValueKind
const ItemList& valueKinds();

// The table-of-values column a section parameter selects on: "ServiceParam"."ID_TypeValue"
// ("Поле в таблиці").
namespace TableColumn {
constexpr int Category = 0;
constexpr int Param1From = 9;
constexpr int Param1To = 1;
constexpr int Param2From = 2;
constexpr int Param2To = 3;
constexpr int Param3From = 7;
constexpr int Param3To = 8;
constexpr int PriceA = 4;
constexpr int PriceB = 5;
constexpr int PriceAB = 6;
} // namespace TableColumn
const ItemList& tableColumns();
// The "ServiceTbl" column a table-column code selects ("ID_Category", "Parameter1" ...); empty
// for the price codes 4, 5, 6, which multiply prices instead of selecting a row.
QString serviceTblColumn(int tableColumnCode);

// What a note applies to: "ServiceNote"."ID_TypeCalc", copied into "CostValue"."ID_TypeCalc".
namespace NoteTarget {
constexpr int PriceAB = 0;
constexpr int PriceA = 1;
constexpr int PriceB = 2;
constexpr int Sum = 3;
constexpr int Text = 4;
constexpr int Field = 5;
constexpr int Cameral = 6;
constexpr int DaysField = 7;
constexpr int DaysCameral = 8;
} // namespace NoteTarget
const ItemList& noteTargets();

// Comparison of a note condition: "ServiceNote"."ID_TypeValue" .. "ID_TypeValue4".
namespace Comparison {
constexpr int Equal = 0;
constexpr int NotEqual = 1;
constexpr int Greater = 2;
constexpr int Less = 3;
constexpr int FromIncToExc = 4; // F <= v < T
constexpr int FromIncToInc = 5; // F <= v <= T
constexpr int FromExcToInc = 6; // F < v <= T
constexpr int FromExcToExc = 7; // F < v < T
constexpr int GreaterOrEqual = 8;
} // namespace Comparison
const ItemList& comparisons();

// Number of conditions of a note, "ServiceNote"."CountParameters": conditions minus one.
const ItemList& conditionCounts();

// Joining of condition 2, 3 or 4 with the result so far: "ServiceNote"."Operator2".."Operator4".
namespace Operator {
constexpr int And = 0;
constexpr int Or = 1;
} // namespace Operator
// The captions of the "and" and "or" buttons of condition 2, 3 or 4.
QString operatorCaption(int condition, int op);

// Coefficient kind of a note, "ServiceNote"."ID_TypeKof" (copied into "CostValue"."ID_TypeKof").
namespace CoefficientKind {
constexpr int Constant = 0;
constexpr int Variable = 1;
} // namespace CoefficientKind
const ItemList& coefficientKinds();

// Row kind of an estimate parameter, "CostParam"."ID_TypeKof": 1 is a note's coefficient row,
// anything else (NULL included) an ordinary parameter row.
namespace ParamRowKind {
constexpr int Coefficient = 1;
} // namespace ParamRowKind
bool isCoefficientRow(const QVariant& idTypeKof);
// Name of the coefficient row of a note: "Значення - " and the note's parameter name.
QString coefficientRowName(const QString& nameParameter);

// Kind of a value row, "CostValue"."ID_TypeValue".
namespace ValueRowKind {
constexpr int Table = 0;        // the priced row of the section's table of values
constexpr int OwnNote = 1;      // a note of the line's own section, or an indexation step
constexpr int AncestorNote = 2; // a note of a linked (ancestor) section
} // namespace ValueRowKind

// Section type, "ServiceList"."ID_ServiceType", copied into "CostLnk" and "ListServiceLnk".
namespace SectionType {
constexpr int Sum = 0;
constexpr int PercentOfEstimate = 1; // general provisions
constexpr int PercentOfSection = 2;
} // namespace SectionType
const ItemList& sectionTypes();
// NULL counts as 0 wherever the type is tested.
int sectionType(const QVariant& stored);

// One-letter flags: "T" means yes.
inline const QString kYes = QStringLiteral("T");
inline const QString kNo = QStringLiteral("F");
bool isYes(const QVariant& flag);
// An estimate's three-state switch ("fPDV", "fExpert", "fIndex", "fEDP"): NULL follows the
// settings, "T" is on, anything else off.
bool switchOn(const QVariant& flag, bool settingsSwitch);

// "ServiceKof"."fPassive": item 0 active, item 1 passive.
const ItemList& passiveStates();
// The item the coefficient window shows for a stored value: 1 for "T", else 0.
int passiveItem(const QVariant& stored);
// The value the coefficient window stores for an item: "T" for 1, "F" for 0.
QString passiveValue(int item);

} // namespace vocab
