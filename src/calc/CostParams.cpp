// The parameter rows of an estimate's lines: completed from the section's parameters and notes
// and from the notes of its ancestor sections, and filled from the estimate's header.

#include "LineRows.h"
#include "NoteFields.h"
#include "RowCache.h"
#include "Rows.h"

#include "data/module/TDM4.h"
#include "data/vocabularies/Vocabularies.h"
#include "platform/sys/Rounding.h"

#include <algorithm>

namespace calc {

namespace {

// How many ancestor sections of a line give it the rows of their notes.
constexpr int kAncestorLevels = 3;

} // namespace

// Fills two lookups from the catalogue tables: valueKinds_ maps a parameter kind to its value
// kind, and unitNames_ maps it to its unit's name. It clears both first, so a new pass never sees
// an earlier pass's entries. valueKindOf and unitNameOf answer only from what this call stored.
void TCostCalc::readValueKinds() {
    valueKinds_.clear();
    unitNames_.clear();
    // The name of each unit; the first row of a key counts, as a search from the first row finds
    // it.
    QHash<qint64, QString> units;
    db::DataSet& unitRows = dm_.TbTypeUnit;
    if (!unitRows.isActive()) unitRows.first(); // refused as a search in it would be
    // Field indexes are looked up once, and rows are then read by position rather than by moving
    // the dataset's current row.
    const int idField = fieldOf(unitRows, "ID_TypeUnit").index();
    const int nameField = fieldOf(unitRows, "Name").index();
    for (int row = 0; row < unitRows.recordCount(); ++row) {
        const QVariant unit = unitRows.valueAt(row, idField);
        if (!unit.isNull() && !units.contains(unit.toLongLong()))
            units.insert(unit.toLongLong(), unitRows.valueAt(row, nameField).toString());
    }
    db::DataSet& kinds = dm_.TbTypeParameter;
    if (!kinds.isActive()) kinds.first();
    const int kindField = fieldOf(kinds, "ID_TypeParameter").index();
    const int valueField = fieldOf(kinds, "ID_TypeValue").index();
    const int unitField = fieldOf(kinds, "ID_TypeUnit").index();
    for (int row = 0; row < kinds.recordCount(); ++row) {
        const QVariant kind = kinds.valueAt(row, kindField);
        // Null kinds are skipped. A kind seen again keeps its first row's value kind and unit: if
        // rows 0 and 5 both hold kind 7, only row 0 counts.
        if (kind.isNull() || valueKinds_.contains(kind.toLongLong())) continue;
        valueKinds_.insert(kind.toLongLong(), kinds.valueAt(row, valueField).toInt());
        const QVariant unit = kinds.valueAt(row, unitField);
        // A kind whose unit is null or missing from TbTypeUnit gets no entry, so unitNameOf gives
        // nullopt for it.
        if (!unit.isNull() && units.contains(unit.toLongLong()))
            unitNames_.insert(kind.toLongLong(), units.value(unit.toLongLong()));
    }
}

std::optional<QString> TCostCalc::unitNameOf(int kind) const {
    const auto name = unitNames_.constFind(kind);
    if (name == unitNames_.constEnd()) return std::nullopt;
    return *name;
}

// Gives nullopt for a null kind and for a kind that readValueKinds did not record. Callers
// therefore skip those rows instead of treating them as a value kind of 0.
std::optional<int> TCostCalc::valueKindOf(const QVariant& kind) const {
    if (kind.isNull()) return std::nullopt;
    const auto it = valueKinds_.constFind(kind.toLongLong());
    if (it == valueKinds_.constEnd()) return std::nullopt;
    return *it;
}

// Walks TsCostParam from its first row, which leaves it at eof, and copies each row of the current
// line.
std::vector<TCostCalc::ParamRow> TCostCalc::lineParams() {
    db::DataSet& p = dm_.TsCostParam;
    std::vector<ParamRow> rows;
    for (p.first(); !p.eof(); p.next())
        rows.push_back({value(p, "ID_CostParam"), integer(p, "Number"),
                        integer(p, "ID_TypeParameter"), num(p, "PValue"),
                        integer(p, "ID_ServiceList"), integer(p, "ID_TypeKof")});
    // A note's condition row and its coefficient row share a Number; the key puts the condition
    // row, which is made first, before the coefficient row, so that the coefficient finds the
    // note's value row already written.
    std::stable_sort(rows.begin(), rows.end(), [](const ParamRow& a, const ParamRow& b) {
        // Example: rows with Number 12 and keys 40 and 41 come out as 40 then 41. A null key reads
        // as 0 and comes first among its Number.
        if (a.number != b.number) return a.number < b.number;
        return a.key.toLongLong() < b.key.toLongLong();
    });
    return rows;
}

// Records each kind and coefficient-kind pair already on the current line. appendParamRow and
// addNoteRows use it so that no kind is added twice.
TCostCalc::LineKinds TCostCalc::lineKinds() {
    db::DataSet& params = dm_.TsCostParam;
    const int kindField = fieldOf(params, "ID_TypeParameter").index();
    const int kofField = fieldOf(params, "ID_TypeKof").index();
    LineKinds kinds;
    for (int row = 0; row < params.recordCount(); ++row)
        kinds.add(params.valueAt(row, kindField), params.valueAt(row, kofField));
    return kinds;
}

void TCostCalc::appendParamRow(LineKinds& kinds, const QVariant& kind, int number,
                               const QString& name, double pvalue, const QVariant& typeKof,
                               const QVariant& idServiceList) {
    db::DataSet& p = dm_.TsCostParam;
    p.append();
    put(p, "ID_TypeParameter", kind);
    put(p, "Number", number);
    putShown(p, "Name", name);
    put(p, "PValue", pvalue);
    put(p, "ID_TypeKof", typeKof);
    put(p, "ID_ServiceList", idServiceList);
    p.post();
    // The pair is read back from the posted row rather than taken from the arguments, so kinds
    // matches what the dataset holds.
    kinds.add(value(p, "ID_TypeParameter"), value(p, "ID_TypeKof"));
}

// For each note it adds up to five rows: a value row if the kind is missing, a coefficient row if
// ID_TypeKof is positive and that pair is missing, and up to three condition rows. Number is
// shifted by numberOffset, so note 3 becomes 13 with offset 10. Only ancestor notes carry their
// section in ID_ServiceList.
void TCostCalc::addNoteRows(db::DataSet& notes, int numberOffset, bool ancestor,
                            LineKinds& lineKinds) {
    db::DataSet& kinds = dm_.TbTypeParameter;
    // Checks the kind alone, whatever its coefficient kind, unlike the pair check used for the
    // coefficient row.
    auto hasRow = [&](const QVariant& kind) { return lineKinds.has(kind); };
    for (notes.first(); !notes.eof(); notes.next()) {
        const int number = integer(notes, "Number") + numberOffset;
        const QVariant section = ancestor ? value(notes, "ID_ServiceList") : QVariant();
        const QVariant kind = value(notes, "ID_TypeParameter");
        const QString name = text(notes, "NameParameter");
        if (!hasRow(kind))
            appendParamRow(lineKinds, kind, number, name, num(notes, "Default"), {}, section);
        const int typeKof = integer(notes, "ID_TypeKof");
        if (typeKof > 0 && !lineKinds.has(kind, typeKof))
            appendParamRow(lineKinds, kind, number, vocab::coefficientRowName(name),
                           num(notes, "Kof"), typeKof, section);
        const int count = integer(notes, "CountParameters");
        // CountParameters 1 gives condition 2, 2 gives conditions 2 and 3, and 3 or more gives 2,
        // 3 and 4. Zero or less gives none.
        for (int condition = 2; condition <= 4 && count > condition - 2; ++condition) {
            const NoteConditionFields& fields = noteCondition(condition);
            const QVariant kindN = value(notes, fields.kind);
            // The locate also moves TbTypeParameter to that kind, so the name read next is the
            // condition kind's own name.
            if (hasRow(kindN) || !kinds.locate(QStringLiteral("ID_TypeParameter"), kindN)) continue;
            appendParamRow(lineKinds, kindN, number, text(kinds, "Name"),
                           num(notes, fields.byDefault), {}, section);
        }
    }
}

// Walks every collection and every line of the estimate, binds each line's section and completes
// its parameter rows. The catalogue rows are cached for the whole walk. The second function puts
// back the section binding, closes the working sets and reopens the browse only when Reopen is
// set. The browse rows are then moved back to the remembered keys.
void TCostCalc::BuildCostParams(bool Reopen) {
    const BrowseKeys keys = rememberBrowse();
    const SectionBinding binding = rememberSection();
    db::DataSet& srv = dm_.TsCostSrv;
    db::DataSet& lnk = dm_.TsCostLnk;
    const RowCache cache = RowCache::catalogue(dm_);
    runThen(
        [&] {
            reopenWorking(false);
            // Must run before the walk, because completeLineParams skips kinds that valueKindOf
            // does not know.
            readValueKinds();
            for (srv.first(); !srv.eof(); srv.next()) {
                for (lnk.first(); !lnk.eof(); lnk.next()) {
                    const int section = integer(lnk, "ID_ServiceList");
                    bindSection(section);
                    completeLineParams(section);
                }
            }
        },
        [&] {
            restoreSection(binding);
            closeWorking();
            if (Reopen) reopenBrowse();
        });
    moveBrowseBack(keys);
}

// Nothing is added when the line's service is not found or its section has no details row.
void TCostCalc::completeLineParams(int section) {
    if (!dm_.TbService.locate(QStringLiteral("ID_Service"), value(dm_.TsCostLnk, "ID_Service")) ||
        dm_.TbServiceLnk.isEmpty())
        return;
    LineKinds kinds = lineKinds();
    db::DataSet& sectionParams = dm_.TbSrvParam;
    for (sectionParams.first(); !sectionParams.eof(); sectionParams.next()) {
        const QVariant kind = value(sectionParams, "ID_TypeParameter");
        if (kinds.has(kind)) continue;
        const std::optional<int> valueKind = valueKindOf(kind);
        // Money kinds and kinds missing from the catalogue get no row from the section's
        // parameters.
        if (!valueKind || *valueKind == vocab::ValueKind::Money) continue;
        appendParamRow(kinds, kind, integer(sectionParams, "Number"), text(sectionParams, "Name"),
                       num(sectionParams, "Default"), {}, {});
    }
    addNoteRows(dm_.TbSrvNote, 10, false, kinds);
    // A section without a parent has no ancestors to take notes from: the collection's sections
    // need not move to it (their notes would follow).
    if (integer(dm_.TbServiceLnk, "ID_ServiceLnk") <= 0) return;
    db::DataSet& sections = dm_.TsServiceLst;
    if (!sections.locate(QStringLiteral("ID_ServiceList"), section)) return;
    // Each level moves TsServiceLst up to the parent before adding that ancestor's notes. For a
    // chain 50 → 20 → 7 → 0, sections 20 and 7 are used and the loop stops at 0.
    for (int level = 0; level < kAncestorLevels; ++level) {
        const int parent = integer(sections, "ID_ServiceLnk");
        if (parent <= 0 || !sections.locate(QStringLiteral("ID_ServiceList"), parent)) break;
        buildLinkedCostParams(kinds);
    }
}

// Uses the line's present rows as the known kinds, then adds notes from the section row that
// TsServiceLst currently stands on.
void TCostCalc::BuildLinkedCostParams() {
    LineKinds kinds = lineKinds();
    buildLinkedCostParams(kinds);
}

void TCostCalc::buildLinkedCostParams(LineKinds& kinds) {
    // Only a percent-of-section row gives notes, offset by 100 so their numbers stay apart from
    // the section's own.
    if (integer(dm_.TsServiceLst, "ID_ServiceType") != vocab::SectionType::PercentOfSection) return;
    addNoteRows(dm_.TsSrvNote, 100, true, kinds);
}

TCostCalc::HeaderValues TCostCalc::headerValues() {
    db::DataSet& cost = dm_.TbCost;
    // With no open estimate, or an empty one, the default values are returned.
    if (!cost.isActive() || cost.isEmpty()) return {};
    return {num(cost, "Area"), num(cost, "Perimetr"), integer(cost, "CountObject"),
            integer(cost, "CountPoint")};
}

std::optional<double> TCostCalc::headerValue(int valueKind, const HeaderValues& h) {
    namespace K = vocab::ValueKind;
    switch (valueKind) {
    case K::AreaSqM:
        if (h.area > 0) return h.area;
        break;
    case K::AreaHa:
        if (h.area > 0) return h.area / 10000;
        break;
    case K::AreaThousandHa:
        if (h.area > 0) return sys::roundArea(h.area / 10000 / 1000);
        break;
    case K::AreaMillionHa:
        if (h.area > 0) return sys::roundArea(h.area / 10000 / 1000 / 1000);
        break;
    case K::PerimeterM:
        if (h.perimeter > 0) return h.perimeter;
        break;
    case K::PerimeterKm:
        if (h.perimeter > 0) return h.perimeter / 1000;
        break;
    case K::PlotCount:
        if (h.objects > 0) return double(h.objects);
        break;
    case K::PointCount:
        if (h.points > 0) return double(h.points);
        break;
    default:
        break;
    }
    return std::nullopt;
}

bool TCostCalc::fillLineHeaderParams(const HeaderValues& h) {
    bool written = false;
    if (!h.any()) return written;
    db::DataSet& params = dm_.TsCostParam;
    for (params.first(); !params.eof(); params.next()) {
        // A coefficient row holds the coefficient the user set, whatever its kind.
        if (vocab::isCoefficientRow(value(params, "ID_TypeKof"))) continue;
        const std::optional<int> kind = valueKindOf(value(params, "ID_TypeParameter"));
        if (!kind) continue;
        if (const std::optional<double> v = headerValue(*kind, h))
            written = putChanged(params, {{"PValue", *v}}) || written;
    }
    return written;
}

// Writes the header's figures into the matching parameter rows of every line. It returns true when
// any value changed.
bool TCostCalc::FillHeaderParams() {
    const GridPosition position = currentPosition();
    bool written = false;
    db::DataSet& srv = dm_.TsCostSrv;
    db::DataSet& lnk = dm_.TsCostLnk;
    runThen(
        [&] {
            reopenWorking();
            readValueKinds();
            const HeaderValues header = headerValues();
            for (srv.first(); !srv.eof(); srv.next())
                for (lnk.first(); !lnk.eof(); lnk.next())
                    written = fillLineHeaderParams(header) || written;
        },
        [&] {
            // Refreshing each active browse dataset fully lets it show the values written during
            // the pass.
            for (db::DataSet* ds :
                 {&dm_.TbCostSrv, &dm_.TbCostLnk, &dm_.TbCostParam, &dm_.TbCostValue})
                if (ds->isActive()) ds->fullRefresh();
            closeWorking();
        });
    // The grid goes back to the position remembered before the pass.
    MoveBack(position);
    return written;
}

} // namespace calc
