// Whether a catalogue note applies to a line: its up to four conditions on the line's parameter
// values, joined left to right; and the note variables put into its formula.

#include "NoteFields.h"
#include "Rows.h"
#include "TCostCalc.h"

#include "common/QirFunctions.h"
#include "data/module/TDM4.h"
#include "data/vocabularies/Vocabularies.h"

#include <optional>

namespace calc {

namespace {

// The value of the line's parameter row of the kind with the lowest key, so that a note's
// condition row comes before its coefficient row of the same kind (the condition row is made
// first); nullopt when the line has no row of the kind. The line's rows are the ones the working
// dataset holds: every one of them is posted before a note is looked at.
std::optional<double> conditionRowValue(db::DataSet& params, int kind) {
    const int keyField = fieldOf(params, "ID_CostParam").index();
    const int kindField = fieldOf(params, "ID_TypeParameter").index();
    const int valueField = fieldOf(params, "PValue").index();
    std::optional<double> value;
    qint64 lowest = 0;
    for (int row = 0; row < params.recordCount(); ++row) {
        const QVariant k = params.valueAt(row, kindField);
        if (k.isNull() || k.toLongLong() != kind) continue;
        const qint64 key = params.valueAt(row, keyField).toLongLong();
        if (value && key >= lowest) continue;
        lowest = key;
        const QVariant v = params.valueAt(row, valueField);
        value = v.isNull() ? 0.0 : v.toDouble();
    }
    return value;
}

int conditionOf(const QString& suffix) {
    return suffix.isEmpty() ? 1 : suffix.toInt();
}

// The note's key when its condition (1 to 4) holds for the value, else 0.
int conditionHolds(db::DataSet& note, int condition, double value) {
    const NoteConditionFields& fields = noteCondition(condition);
    const bool holds = TCostCalc::comparisonHolds(integer(note, fields.valueKind), value,
                                                  num(note, fields.from), num(note, fields.to));
    return holds ? integer(note, "ID_ServiceNote") : 0;
}

} // namespace

bool TCostCalc::comparisonHolds(int code, double v, double from, double to) {
    namespace C = vocab::Comparison;
    switch (code) {
    case C::Equal:
        return v == from;
    case C::NotEqual:
        return v != from;
    case C::Greater:
        return v > from;
    case C::Less:
        return v < from;
    case C::FromIncToExc:
        return from <= v && v < to;
    case C::FromIncToInc:
        return from <= v && v <= to;
    case C::FromExcToInc:
        return from < v && v <= to;
    case C::FromExcToExc:
        return from < v && v < to;
    case C::GreaterOrEqual:
        return v >= from;
    default:
        return false;
    }
}

db::DataSet& TCostCalc::noteSource(int Source) {
    switch (Source) {
    case 1:
        return dm_.TbSrvNote;
    case 2:
        return dm_.TsSrvNote;
    case 3:
        return dm_.TiSrvNote;
    default:
        return dm_.TlSrvNote;
    }
}

int TCostCalc::CheckNoteValue(int Source, const QString& Suffix, double Value) {
    return conditionHolds(noteSource(Source), conditionOf(Suffix), Value);
}

double TCostCalc::conditionValue(int condition) const {
    return condition >= 1 && condition <= 4 ? conditionValues_[condition] : 0.0;
}

int TCostCalc::NoteConditionsHold(int Source) {
    db::DataSet& note = noteSource(Source);
    int results[5] = {0, 0, 0, 0, 0};
    for (double& v : conditionValues_)
        v = 0;
    const int count = integer(note, "CountParameters");
    const int key = integer(note, "ID_ServiceNote");
    db::DataSet& params = dm_.TsCostParam;
    for (int condition = 1; condition <= 4 && count > condition - 2; ++condition) {
        const std::optional<double> v =
            conditionRowValue(params, integer(note, noteCondition(condition).kind));
        if (!v) continue; // no row of that kind: the condition is false whatever its comparison
        conditionValues_[condition] = *v;
        results[condition] = conditionHolds(note, condition, conditionValues_[condition]);
    }

    if (count < 0) return 0;
    int r = results[1];
    if (count > 0) {
        switch (integer(note, "Operator2")) {
        case vocab::Operator::And:
            r = results[1] > 0 && results[2] > 0 ? key : 0;
            break;
        case vocab::Operator::Or:
            r = results[1] > 0 || results[2] > 0 ? key : 0;
            break;
        default:
            r = 0;
        }
    }
    for (int condition = 3; condition <= 4 && count > condition - 2; ++condition) {
        const int op = integer(note, *noteCondition(condition).joined);
        if (op == vocab::Operator::And)
            r = r > 0 && results[condition] > 0 ? r : 0;
        else if (op == vocab::Operator::Or && r == 0)
            r = results[condition];
    }
    return r;
}

QString TCostCalc::SubstituteFormulaVariable(const QString& Text, QChar Letter, double Value) {
    // The evaluator reads "." whatever the user's separator, so the number is written with it.
    const QString number = formulaNumber(common::FormatFloatFit(QStringLiteral("0.000000"), Value));
    const QChar letter = Letter.toLower();
    // A letter inside a longer name (Round, Int, Sqrt) is part of that name, not the variable.
    auto inName = [&](qsizetype i) {
        return i >= 0 && i < Text.size() && (Text[i].isLetter() || Text[i] == u'_');
    };
    QString out;
    out.reserve(Text.size() + 2 * number.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i].toLower() == letter && !inName(i - 1) && !inName(i + 1))
            out += number;
        else
            out += Text[i];
    }
    return out;
}

} // namespace calc
