// The values pass: for each line the row of the section's table of values that its parameters
// select, the rows of the notes that apply to it, the indexation rows of each collection, and the
// estimate's mark of sum parameters.

#include "LineRows.h"
#include "NoteFields.h"
#include "RowCache.h"
#include "Rows.h"

#include "common/QirFunctions.h"
#include "data/module/TDM4.h"
#include "data/vocabularies/Vocabularies.h"
#include "platform/sys/DateText.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/Rounding.h"

#include <QLocale>

#include <algorithm>

namespace calc {

namespace {

const QString kNoteKey = QStringLiteral("ID_TypeParameter;ID_TypeCalc;ID_TypeValue");

bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A divisor of the catalogue: 0 or NULL divides by 1.
double divisor(db::DataSet& ds, db::FieldName field) {
    const int d = integer(ds, field);
    return d == 0 ? 1.0 : double(d);
}

// The range (0 to 2) and end a table-column code of a section parameter feeds, nullptr for the
// codes that feed no range.
struct RangeEnd {
    int code, range;
    bool from;
};
const RangeEnd* rangeEnd(int code) {
    namespace C = vocab::TableColumn;
    static const RangeEnd ends[] = {{C::Param1From, 0, true}, {C::Param1To, 0, false},
                                    {C::Param2From, 1, true}, {C::Param2To, 1, false},
                                    {C::Param3From, 2, true}, {C::Param3To, 2, false}};
    for (const RangeEnd& e : ends)
        if (e.code == code) return &e;
    return nullptr;
}

// Every amount of a note or indexation row is 0: only its coefficient or formula counts.
void putZeroAmounts(db::DataSet& values) {
    static constexpr db::FieldName zeros[] = {"A", "B", "DaysA", "DaysB", "ParamA", "ParamB"};
    for (db::FieldName zero : zeros)
        put(values, zero, 0.0);
}

// The first parameter row of the kind, in Number order; nullptr when the line has none.
template <class Rows> auto firstOfKind(const Rows& rows, int kind) -> decltype(&rows.front()) {
    for (const auto& row : rows)
        if (row.kind == kind) return &row;
    return nullptr;
}

// Range k (0 to 2) of a table row against the line's from and to values. The first pass wants
// the values inside the row's bounds; the fallback takes a row whose range lies above the value.
bool rangePasses(db::DataSet& table, int k, double f, double t, bool fallback) {
    static constexpr db::FieldName bounds[6] = {"Parameter1", "Parameter2", "Parameter3",
                                                "Parameter4", "Parameter5", "Parameter6"};
    const QVariant lo = value(table, bounds[2 * k]);
    const QVariant hi = value(table, bounds[2 * k + 1]);
    const bool loNull = isNullValue(lo), hiNull = isNullValue(hi);
    const double l = loNull ? 0.0 : lo.toDouble();
    const double h = hiNull ? 0.0 : hi.toDouble();
    if (fallback) return l > f || (loNull && h > t);
    if (!loNull && !hiNull) return l <= f && h >= t;
    if (!loNull) return l == f;
    if (!hiNull) return h == t;
    return f == 0 || t == 0;
}

} // namespace

void TCostCalc::CalcCostValues(bool Reopen) {
    valuesPass(Reopen, false);
}

void TCostCalc::valuesPass(bool Reopen, bool completeParams) {
    const BrowseKeys keys = rememberBrowse();
    const SectionBinding binding = rememberSection();
    db::DataSet& srv = dm_.TsCostSrv;
    db::DataSet& lnk = dm_.TsCostLnk;
    db::DataSet& values = dm_.TsCostValue;
    const RowCache cache = RowCache::catalogue(dm_);
    runThen(
        [&] {
            reopenWorking();
            // Each line's value rows are read where the pass writes them (beginValueRows): they
            // need not be read at every move of the lines.
            values.setMaster(nullptr);
            valueRows_.clear();
            for (db::DataSet* ds : {&dm_.TiSrvNote, &dm_.TlSrvNote}) {
                ds->close();
                ds->open();
            }
            sumParamMark_ = false;
            forgetUnpriced();
            readValueKinds();
            const HeaderValues header = completeParams ? headerValues() : HeaderValues();
            for (srv.first(); !srv.eof(); srv.next()) {
                for (lnk.first(); !lnk.eof(); lnk.next()) {
                    const int section = integer(lnk, "ID_ServiceList");
                    bindSection(section);
                    if (completeParams) {
                        completeLineParams(section);
                        fillLineHeaderParams(header);
                    }
                    requireCatalogueSection();
                    const QVariant line = value(lnk, "ID_CostLnk");
                    beginValueRows(line);
                    const std::vector<ParamRow> params = lineParams();
                    LineValues v;
                    gatherLineValues(v, params);
                    lookUpTableRow(v, params);
                    writeTableRow(v);
                    writeNoteRows(params);
                    if (v.tableKey <= 0 || v.firstRow) noteUnpriced(v, params);
                    // A general-provisions line may still take the collection's indexation rows.
                    if (vocab::sectionType(value(lnk, "ID_ServiceType")) !=
                        vocab::SectionType::PercentOfEstimate)
                        finishValueRows(line);
                }
                writeIndexationRows(loadSettings());
                finishAllValueRows();
            }
        },
        [&] {
            valueRows_.clear();
            values.removeParam(QStringLiteral("ID_CostLnk"));
            values.setMaster(&dm_.DsCostLnk);
            setSumParamFlag();
            if (Reopen) reopenBrowse();
            closeWorking();
            for (db::DataSet* ds : {&dm_.TiSrvNote, &dm_.TlSrvNote})
                ds->close();
            for (db::DataSet* ds : {&dm_.TbSrvNote, &dm_.TsSrvNote})
                ds->setFiltered(false);
            restoreSection(binding);
        });
    moveBrowseBack(keys);
}

void TCostCalc::requireCatalogueSection() {
    // Pricing such a line at 0 would hide that part of the estimate has gone: stop instead.
    if (!dm_.TbService.locate(QStringLiteral("ID_Service"), value(dm_.TsCostLnk, "ID_Service")))
        failOnLine(QStringLiteral("його збірника цін немає в довіднику. Видаліть розділ з "
                                  "кошторису або відновіть збірник у довіднику."));
    if (dm_.TbServiceLnk.isEmpty())
        failOnLine(QStringLiteral("його підрозділу немає в довіднику збірників цін. Видаліть "
                                  "розділ з кошторису або відновіть підрозділ у довіднику."));
}

void TCostCalc::gatherLineValues(LineValues& v, const std::vector<ParamRow>& params) {
    db::DataSet& sp = dm_.TbSrvParam;
    for (sp.first(); !sp.eof(); sp.next()) {
        const int kind = integer(sp, "ID_TypeParameter");
        const ParamRow* row = firstOfKind(params, kind);
        if (!row) continue;
        const double x = row->value / divisor(sp, "Divisor");
        const int code = integer(sp, "ID_TypeValue");
        if (code == vocab::TableColumn::Category) {
            v.category = x;
            v.categoryKind = kind;
        } else if (const RangeEnd* end = rangeEnd(code)) {
            (end->from ? v.from : v.to)[end->range] = x;
            (end->from ? v.fromSet : v.toSet)[end->range] = true;
            (end->from ? v.fromKind : v.toKind)[end->range] = kind;
        } else {
            v.setQuantity(code, x, kind);
        }
    }
}

void TCostCalc::lookUpTableRow(LineValues& v, const std::vector<ParamRow>& params) {
    db::DataSet& table = dm_.TbSrvTable;
    auto take = [&](bool byUnit) {
        v.tableKey = integer(table, "ID_ServiceTbl");
        v.A = num(table, "A");
        v.B = num(table, "B");
        v.daysA = num(table, "DaysA");
        v.daysB = num(table, "DaysB");
        const int unit = integer(table, "ID_Unit");
        if (byUnit && unit > 0) PickQuantitiesByUnit(v, params, unit);
    };
    auto rangesPass = [&](bool fallback) {
        for (int k = 0; k < 3; ++k)
            if ((v.fromSet[k] || v.toSet[k]) &&
                !rangePasses(table, k, v.from[k], v.to[k], fallback))
                return false;
        return true;
    };
    auto category = [&] { return double(integer(table, "ID_Category")); };

    if (table.isEmpty()) return;
    table.first();
    if (table.recordCount() == 1) {
        take(false);
        return;
    }
    for (table.first(); !table.eof(); table.next()) {
        if (category() == v.category && rangesPass(false)) {
            take(true);
            return;
        }
    }
    // Nothing fits: the first row of the table when no category is asked for, else the first row
    // of the category when the values lie below its ranges.
    table.first();
    if (v.category == 0) {
        take(true);
        v.firstRow = true;
        return;
    }
    for (; !table.eof(); table.next()) {
        if (category() == v.category) {
            if (rangesPass(true)) take(true);
            return;
        }
    }
}

void TCostCalc::PickQuantitiesByUnit(LineValues& v, const std::vector<ParamRow>& params,
                                     int idUnit) {
    db::DataSet& sp = dm_.TbSrvParam;
    for (sp.first(); !sp.eof(); sp.next()) {
        if (integer(sp, "ID_Unit") != idUnit) continue;
        const int kind = integer(sp, "ID_TypeParameter");
        if (const ParamRow* row = firstOfKind(params, kind))
            v.setQuantity(integer(sp, "ID_TypeValue"), row->value / divisor(sp, "Divisor"), kind);
    }
}

void TCostCalc::writeTableRow(const LineValues& v) {
    if (v.tableKey <= 0) return;
    db::DataSet& values = dm_.TsCostValue;
    newValueRow();
    put(values, "ID_TypeValue", vocab::ValueRowKind::Table);
    put(values, "ID_TypeCalc", vocab::NoteTarget::PriceAB);
    put(values, "ID_ServiceTbl", v.tableKey);
    put(values, "ID_TypeParameter", 0);
    putShown(values, "Name", text(dm_.TbServiceLnk, "Table"));
    put(values, "A", v.A);
    put(values, "B", v.B);
    put(values, "DaysA", v.daysA);
    put(values, "DaysB", v.daysB);
    put(values, "ParamA", v.quantityA);
    put(values, "ParamB", v.quantityB);
    put(values, "Kof", 1.0);
    const std::optional<QString> unit = v.priceKind > 0 ? unitNameOf(v.priceKind) : std::nullopt;
    if (unit) {
        const double quantity = v.B > 0 ? v.quantityB : v.quantityA;
        putShown(values, "Calculation",
                 common::FormatFloatFit(QStringLiteral("0.000000"), quantity) + QLatin1Char(' ') +
                     *unit);
    }
    describeValueRow();
    postValueRow();
}

void TCostCalc::forgetUnpriced() {
    unpriced_.clear();
    unpricedByLine_.clear();
}

void TCostCalc::noteUnpriced(const LineValues& v, const std::vector<ParamRow>& params) {
    db::DataSet& lnk = dm_.TsCostLnk;
    // General provisions and shares of a section are priced from no table.
    if (vocab::sectionType(value(lnk, "ID_ServiceType")) != vocab::SectionType::Sum) return;
    UnpricedLine line;
    line.collection = integer(dm_.TsCostSrv, "Number");
    line.number = integer(lnk, "Number");
    line.name = text(lnk, "Name");
    line.tableEmpty = dm_.TbSrvTable.isEmpty();
    line.firstRow = v.firstRow;
    std::vector<int> kinds{v.categoryKind};
    for (int k = 0; k < 3; ++k)
        kinds.insert(kinds.end(), {v.fromKind[k], v.toKind[k]});
    db::DataSet& rows = dm_.TsCostParam;
    std::vector<int> listed;
    for (const int kind : kinds) {
        if (kind == 0 || std::find(listed.begin(), listed.end(), kind) != listed.end()) continue;
        const ParamRow* row = firstOfKind(params, kind);
        if (!row) continue;
        listed.push_back(kind);
        UnmatchedParam p;
        if (rows.locate(QStringLiteral("ID_CostParam"), row->key)) p.name = text(rows, "Name");
        p.value = row->value;
        p.valueKind = valueKindOf(kind).value_or(0);
        p.unit = unitNameOf(kind).value_or(QString());
        line.params.push_back(std::move(p));
    }
    unpricedByLine_.insert(value(lnk, "ID_CostLnk").toLongLong(), unpriced_.size());
    unpriced_.push_back(std::move(line));
}

// ---- note rows --------------------------------------------------------------------------------

void TCostCalc::writeNoteRows(const std::vector<ParamRow>& params) {
    for (const ParamRow& p : params) {
        const std::optional<int> valueKind = valueKindOf(p.kind);
        if (valueKind && vocab::ValueKind::isSumKind(*valueKind)) sumParamMark_ = true;
        if (p.idServiceList <= 0)
            applyNotesOf(false, p);
        else if (dm_.TsServiceLst.locate(QStringLiteral("ID_ServiceList"), p.idServiceList))
            applyNotesOf(true, p);
    }
    for (db::DataSet* ds : {&dm_.TbSrvNote, &dm_.TsSrvNote})
        ds->setFiltered(false);
}

void TCostCalc::applyNotesOf(bool ancestor, const ParamRow& p) {
    db::DataSet& notes = ancestor ? dm_.TsSrvNote : dm_.TbSrvNote;
    notes.setFiltered(false);
    const int notesOfSection = notes.recordCount();
    // The section's notes on the parameter's kind, in their order.
    auto ofKind = [&] {
        const QVariant kind = value(notes, "ID_TypeParameter");
        return !kind.isNull() && kind.toLongLong() == p.kind;
    };
    for (notes.first(); !notes.eof() && !ofKind(); notes.next()) {
    }
    if (notes.eof()) return;
    const int valueKind =
        ancestor ? vocab::ValueRowKind::AncestorNote : vocab::ValueRowKind::OwnNote;
    if (p.typeKof == vocab::ParamRowKind::Coefficient) {
        applyCoefficientRow(notes, valueKind, p.value);
        return;
    }
    // A section's only note without a condition value applies to every line.
    if (notesOfSection == 1 && isNull(notes, "ValueFrom")) {
        if (integer(notes, "ID_ServiceNote") > 0) applyNote(0, ancestor, p.value);
        return;
    }
    for (; !notes.eof(); notes.next())
        if (ofKind() && integer(notes, "ID_TypeCalc") != vocab::NoteTarget::Text &&
            NoteConditionsHold(ancestor ? 2 : 1) > 0)
            applyNote(integer(notes, "CountParameters"), ancestor, p.value);
}

void TCostCalc::applyCoefficientRow(db::DataSet& notes, int valueKind, double coefficient) {
    db::DataSet& values = dm_.TsCostValue;
    if (!locateWrittenRow(
            kNoteKey, {value(notes, "ID_TypeParameter"), value(notes, "ID_TypeCalc"), valueKind}))
        return;
    values.edit();
    put(values, "ID_TypeKof", vocab::ParamRowKind::Coefficient);
    put(values, "Kof", coefficient);
    describeValueRow();
    postValueRow();
}

void TCostCalc::ApplySrvNote(int Count) {
    applyNote(Count, false, num(dm_.TsCostParam, "PValue"));
}

void TCostCalc::ApplySrvNoteLinked(int Count) {
    applyNote(Count, true, num(dm_.TsCostParam, "PValue"));
}

void TCostCalc::applyNote(int Count, bool ancestor, double parameterValue) {
    db::DataSet& note = ancestor ? dm_.TsSrvNote : dm_.TbSrvNote;
    db::DataSet& textNotes = ancestor ? dm_.TiSrvNote : dm_.TlSrvNote;
    const int valueKind =
        ancestor ? vocab::ValueRowKind::AncestorNote : vocab::ValueRowKind::OwnNote;
    const QVariant kind = value(note, "ID_TypeParameter");
    const QVariant calcKind = value(note, "ID_TypeCalc");
    const int number = integer(note, "Number");

    QString formula = text(note, "Formula");
    requireNoteCoefficient(note, ancestor, formula);
    double kof = num(note, "Kof");
    const double p = parameterValue;
    if (formula.contains(u'n', Qt::CaseInsensitive))
        formula = SubstituteFormulaVariable(formula, u'n', p / divisor(note, "Divisor"));
    const char16_t letters[] = {u'm', u'p', u'o'};
    for (int condition = 2; condition <= 4 && Count > condition - 2; ++condition) {
        const QChar letter = letters[condition - 2];
        if (formula.contains(letter, Qt::CaseInsensitive))
            formula = SubstituteFormulaVariable(
                formula, letter,
                conditionValue(condition) / divisor(note, noteCondition(condition).divisor));
    }
    formula.replace(u',', u'.');

    // Text notes that refine this note multiply its coefficient's addition.
    const int textSource = ancestor ? 3 : 4;
    for (textNotes.first(); !textNotes.eof(); textNotes.next()) {
        const double factor = num(textNotes, "Kof");
        if (integer(textNotes, "ID_Number") != number || factor <= 0 ||
            NoteConditionsHold(textSource) <= 0)
            continue;
        const QString factorText = formulaNumber(sys::floatToText(factor));
        if (formula.isEmpty())
            formula = QStringLiteral("1+") +
                      formulaNumber(sys::floatToText(sys::roundTo(kof - 1, 3))) + QLatin1Char('*') +
                      factorText;
        else
            formula += QLatin1Char('*') + factorText;
        kof = 0;
        formula.replace(u',', u'.');
    }

    db::DataSet& values = dm_.TsCostValue;
    const QString stored = storedFormula(formula);
    if (locateWrittenRow(kNoteKey, {kind, calcKind, valueKind}))
        values.edit();
    else
        newValueRow();
    put(values, "ID_TypeValue", valueKind);
    put(values, "ID_TypeCalc", calcKind);
    put(values, "ID_ServiceTbl", 0);
    put(values, "ID_TypeParameter", kind);
    const QString nameTable = text(note, "NameTable");
    putShown(values, "Name",
             nameTable.isEmpty() ? QStringLiteral("п. № %1").arg(number) : nameTable);
    putZeroAmounts(values);
    put(values, "Formula", stored);
    put(values, "Kof", kof);
    describeValueRow();
    postValueRow();
}

void TCostCalc::requireNoteCoefficient(db::DataSet& note, bool ancestor, const QString& formula) {
    // An empty coefficient is no 0 the user chose: pricing with it would zero the line (or take
    // the whole collection away on general provisions) without a word. The line's coefficient
    // row supplies it when the note asks the user for one; a text note prices nothing.
    if (!formula.isEmpty() || !isNull(note, "Kof") ||
        integer(note, "ID_TypeCalc") == vocab::NoteTarget::Text || integer(note, "ID_TypeKof") > 0)
        return;
    const QString nameTable = text(note, "NameTable");
    const QString name =
        nameTable.isEmpty() ? QStringLiteral("п. № %1").arg(integer(note, "Number")) : nameTable;
    db::DataSet& section = ancestor ? dm_.TsServiceLst : dm_.TbServiceLnk;
    failOnLine(QStringLiteral("у примітки «%1» підрозділу «%2» не задано ні коефіцієнта, ні "
                              "формули. Задайте їх у довіднику приміток (коефіцієнт 0 теж "
                              "допустимий).")
                   .arg(name, text(section, "Name")));
}

QString TCostCalc::storedFormula(const QString& formula) {
    const int column = fieldOf(dm_.TsCostValue, "Formula").size();
    if (column <= 0 || formula.size() <= column) return formula;
    // Too long for its column: the value of the whole formula is kept, in the shortest text that
    // reads back as the same number.
    return QString::number(evaluateFormula(formula), 'g', QLocale::FloatingPointShortest);
}

// ---- value rows written over the line's rows -------------------------------------------------

namespace {

const QString kValueKey = QStringLiteral("ID_CostValue");
const QString kLineParam = QStringLiteral("ID_CostLnk");

void putOnLine(db::DataSet& values, const QVariant& idCostLnk) {
    values.setParam(kLineParam, idCostLnk);
    values.close();
    values.open();
}

} // namespace

void TCostCalc::beginValueRows(const QVariant& idCostLnk) {
    db::DataSet& values = dm_.TsCostValue;
    putOnLine(values, idCostLnk);
    const qint64 line = idCostLnk.toLongLong();
    if (valueRows_.contains(line)) return;
    LineValueRows& rows = valueRows_[line];
    const int key = values.fieldByName(kValueKey).index();
    for (int r = 0; r < values.recordCount(); ++r)
        rows.keys.push_back(values.valueAt(r, key).toLongLong());
    std::sort(rows.keys.begin(), rows.keys.end());
}

void TCostCalc::newValueRow() {
    db::DataSet& values = dm_.TsCostValue;
    LineValueRows& rows = valueRows_[values.param(kLineParam).toLongLong()];
    if (rows.used == rows.keys.size() || !values.locate(kValueKey, rows.keys[rows.used])) {
        values.append();
        return;
    }
    ++rows.used;
    // The row starts as a new one would: what the pass does not write is not kept from before.
    values.edit();
    for (int i = 0; i < values.fieldCount(); ++i) {
        db::Field& f = values.field(i);
        if (f.isStored() && f.fieldName() != kValueKey) f.clear();
    }
    if (values.onNewRecord) values.onNewRecord(values);
}

void TCostCalc::postValueRow() {
    db::DataSet& values = dm_.TsCostValue;
    // The sums pass prices every row of a general-provisions line after this pass, writing its
    // calculation and sum over what this pass leaves, and its kind's name as its description when
    // the kind is listed. A row written again keeps what is stored there until then, so that a
    // row that comes out the same is not written twice over.
    if (values.state() == db::DataSetState::Edit &&
        vocab::sectionType(value(dm_.TsCostLnk, "ID_ServiceType")) ==
            vocab::SectionType::PercentOfEstimate) {
        auto keepStored = [&](db::FieldName name) {
            db::Field& f = fieldOf(values, name);
            f.setValue(f.oldValue());
        };
        keepStored("Calculation");
        keepStored("SumValue");
        if (valueKindOf(value(values, "ID_TypeParameter"))) keepStored("Description");
    }
    values.post();
}

bool TCostCalc::locateWrittenRow(const QString& fields, const QVariantList& wanted) {
    db::DataSet& values = dm_.TsCostValue;
    const LineValueRows& rows = valueRows_[values.param(kLineParam).toLongLong()];
    const auto notTaken = rows.keys.begin() + std::ptrdiff_t(rows.used);
    std::vector<int> columns;
    for (const QString& name : fields.split(u';'))
        columns.push_back(values.fieldByName(name).index());
    const int key = values.fieldByName(kValueKey).index();
    for (int r = 0; r < values.recordCount(); ++r) {
        // A row the line had that no row written has taken yet is going.
        if (std::find(notTaken, rows.keys.end(), values.valueAt(r, key).toLongLong()) !=
            rows.keys.end())
            continue;
        bool same = true;
        for (std::size_t c = 0; c < columns.size() && same; ++c)
            same = LineKinds::keyOf(values.valueAt(r, columns[c])) ==
                   LineKinds::keyOf(wanted[qsizetype(c)]);
        if (same) {
            values.setRecNo(r + 1);
            return true;
        }
    }
    return false;
}

void TCostCalc::finishValueRows(const QVariant& idCostLnk) {
    const auto it = valueRows_.constFind(idCostLnk.toLongLong());
    if (it == valueRows_.cend()) return;
    const LineValueRows rows = *it;
    valueRows_.erase(it);
    if (rows.used == rows.keys.size()) return;
    db::DataSet& values = dm_.TsCostValue;
    if (values.param(kLineParam).toLongLong() != idCostLnk.toLongLong())
        putOnLine(values, idCostLnk);
    for (std::size_t i = rows.used; i < rows.keys.size(); ++i)
        if (values.locate(kValueKey, rows.keys[i])) values.remove();
}

void TCostCalc::finishAllValueRows() {
    for (const qint64 line : valueRows_.keys())
        finishValueRows(line);
}

// ---- indexation and the sum-parameter mark ----------------------------------------------------

void TCostCalc::writeIndexationRows(const settings::Settings& s) {
    if (!vocab::switchOn(value(dm_.TbCost, "fIndex"), s.index)) return;
    if (!dm_.TsCostLnk.locate(QStringLiteral("ID_ServiceType"),
                              vocab::SectionType::PercentOfEstimate))
        return;
    if (!dm_.TbService.locate(QStringLiteral("ID_Service"), value(dm_.TsCostSrv, "ID_Service")))
        return;
    db::DataSet& kof = dm_.TsSrvKof;
    db::DataSet& values = dm_.TsCostValue;
    // The rows are added to those of the general-provisions line, which the dataset holds from
    // here on.
    beginValueRows(value(dm_.TsCostLnk, "ID_CostLnk"));
    for (kof.first(); !kof.eof(); kof.next()) {
        if (vocab::isYes(value(kof, "fPassive"))) continue;
        // As with notes: an empty coefficient would take the collection's whole sum away.
        if (text(kof, "Formula").isEmpty() && isNull(kof, "Kof"))
            failOnLine(QStringLiteral("у коефіцієнта індексації «%1» (%2) збірника цін «%3» не "
                                      "задано ні значення, ні формули. Задайте їх у довіднику "
                                      "збірників цін або зробіть коефіцієнт пасивним.")
                           .arg(text(kof, "Name"),
                                sys::formatDateTime(QStringLiteral("dd.mm.yyyy"),
                                                    value(kof, "Date").toDateTime()),
                                text(dm_.TbService, "Name")));
        // Catalogue formulas may be typed with a decimal comma, as the notes' are.
        const QString formula = storedFormula(text(kof, "Formula").replace(u',', u'.'));
        newValueRow();
        put(values, "ID_TypeValue", vocab::ValueRowKind::OwnNote);
        put(values, "ID_TypeCalc", vocab::NoteTarget::PriceAB);
        put(values, "ID_ServiceTbl", 0);
        put(values, "ID_TypeParameter", 0);
        putZeroAmounts(values);
        put(values, "ID_ServiceKof", value(kof, "ID_ServiceKof"));
        putShown(values, "Name", text(kof, "Description"));
        putShown(values, "Description", text(kof, "Name"));
        put(values, "Formula", formula);
        put(values, "Kof", num(kof, "Kof"));
        postValueRow();
    }
}

void TCostCalc::setSumParamFlag() {
    db::DataSet& cost = dm_.TbCost;
    if (!cost.isActive() || cost.isEmpty() ||
        sumParamMark_ == vocab::isYes(value(cost, "fSumParam")))
        return;
    cost.edit();
    put(cost, "fSumParam", sumParamMark_ ? vocab::kYes : vocab::kNo);
    cost.post();
}

} // namespace calc
