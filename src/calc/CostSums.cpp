// The sums pass: each ordinary line priced from its value rows and split into field and office
// work, the general-provisions lines worked out on the collection's running totals, the
// collections' sums, and the estimate's expertise, single tax, VAT and total.

#include "RowCache.h"
#include "Rows.h"
#include "TCostCalc.h"

#include "common/QirFunctions.h"
#include "data/module/TDM4.h"
#include "data/vocabularies/Vocabularies.h"
#include "platform/sys/Rounding.h"

#include <cmath>

namespace calc {

namespace {

using common::FormatFloatFit;
using sys::roundMoney;

const QString kPrice = QStringLiteral("0.00");
const QString kCoefficient = QStringLiteral("0.000");
const QString kQuantity = QStringLiteral("0.000000");

QVariant positiveOrNull(double v) {
    return v > 0 ? QVariant(v) : QVariant();
}

// Every amount the totals add up is rounded to kopecks, so their sums are whole kopecks too: each
// sum is kept as the nearest double to its kopecks, so that the binary noise of adding cannot make
// an exact 0 a tiny amount or tell equal totals apart.
void addMoney(double& total, double amount) {
    total = roundMoney(total + amount);
}
qint64 kopecks(double amount) {
    return std::llround(amount * 100);
}

// A price times its quantity, as the texts show it.
QString pricePiece(double price, double quantity) {
    return FormatFloatFit(kPrice, price) + u'*' + FormatFloatFit(kQuantity, quantity);
}

// A section's share in percent, counted in whole percents (half to even) as a fraction.
double share(db::DataSet& section, db::FieldName field) {
    return sys::roundHalfEven(num(section, field)) / 100;
}

} // namespace

void TCostCalc::CalcCostSums(bool FinalPass) {
    const BrowseKeys keys = rememberBrowse();
    const SectionBinding binding = rememberSection();
    const settings::Settings s = loadSettings();
    db::DataSet& srv = dm_.TsCostSrv;
    // The pass reads only the section row itself: its details need not follow it line by line,
    // only the section put back at the end.
    dm_.TbServiceLnk.disableControls();
    const RowCache cache = RowCache::catalogue(dm_);
    runThen(
        [&] {
            reopenWorking();
            const Rates rates = takeRates(s);
            double T = 0;
            for (srv.first(); !srv.eof(); srv.next()) {
                Totals t;
                priceOrdinaryLines(t);
                priceGeneralProvisions(t);
                addMoney(T, t.S);
                if (!std::isfinite(T))
                    throw CalcError(QStringLiteral("Сума кошторису не є скінченним числом."));
                srv.edit();
                put(srv, "Summ", t.S == 0 ? QVariant() : QVariant(t.S));
                srv.post();
            }
            storeEstimateTotals(T, rates);
        },
        [&] {
            dm_.TsCostLnk.setFiltered(false);
            runThen([&] { restoreSection(binding); }, [&] { dm_.TbServiceLnk.enableControls(); });
            closeWorking();
            if (FinalPass) reopenBrowse();
        });
    moveBrowseBack(keys);
}

TCostCalc::Rates TCostCalc::takeRates(const settings::Settings& s) {
    db::DataSet& cost = dm_.TbCost;
    Rates r;
    if (vocab::switchOn(value(cost, "fPDV"), s.nds))
        r.vat = common::TxtToFloat(s.ndsPercent, 0) / 100;
    if (vocab::switchOn(value(cost, "fExpert"), s.expertise)) {
        r.expertise = common::TxtToFloat(s.expertisePercent, 0) / 100;
        r.expertiseMin = common::TxtToFloat(s.expertiseMinSum, 0);
    }
    if (vocab::switchOn(value(cost, "fEDP"), s.edp))
        r.singleTax = common::TxtToFloat(s.edpPercent, 0) / 100;
    return r;
}

void TCostCalc::priceOrdinaryLines(Totals& t) {
    db::DataSet& lnk = dm_.TsCostLnk;
    // An ordinary line is priced from its value rows alone: its parameter rows need not follow.
    dm_.TsCostParam.close();
    filterBy(lnk, QStringLiteral("ID_ServiceType = Null Or ID_ServiceType = 0"));
    for (lnk.first(); !lnk.eof(); lnk.next())
        priceOrdinaryLine(t);
}

QString TCostCalc::valueRowText(const ValueRowFigures& row) {
    QString t;
    if (row.A > 0 || row.B > 0) {
        if (row.A > 0) t += QStringLiteral("А = ") + pricePiece(row.A, row.paramA);
        if (row.A > 0 && row.B > 0) t += QStringLiteral("; ");
        if (row.B > 0) t += QStringLiteral("В = ") + pricePiece(row.B, row.paramB);
        return t;
    }
    // A coefficient: with a formula beside it, a formula alone, or no formula.
    const QString& F = row.formula;
    const QString kt = FormatFloatFit(kCoefficient, row.kof);
    namespace N = vocab::NoteTarget;
    switch (row.typeCalc) {
    case N::PriceAB:
        t = QStringLiteral("Кав х");
        break;
    case N::PriceA:
        t = QStringLiteral("Ка х");
        break;
    case N::PriceB:
        t = QStringLiteral("Кв х");
        break;
    case N::Sum:
        t = QStringLiteral("Ц +");
        break;
    default:
        break;
    }
    if (F.isEmpty())
        t += QStringLiteral(" (") + kt + u')';
    else if (row.kof > 0)
        t += u' ' + kt + QStringLiteral(" + (") + F + u')';
    else
        t += QStringLiteral(" (") + F + u')';
    return t;
}

QString TCostCalc::valueRowText(db::DataSet& values) {
    return valueRowText({num(values, "A"), num(values, "B"), num(values, "ParamA"),
                         num(values, "ParamB"), num(values, "Kof"), text(values, "Formula"),
                         integer(values, "ID_TypeCalc")});
}

void TCostCalc::describeValueRow() {
    if (vocab::sectionType(value(dm_.TsCostLnk, "ID_ServiceType")) == vocab::SectionType::Sum)
        putShown(dm_.TsCostValue, "Description", valueRowText(dm_.TsCostValue));
}

void TCostCalc::priceOrdinaryLine(Totals& totals) {
    db::DataSet& lnk = dm_.TsCostLnk;
    db::DataSet& values = dm_.TsCostValue;
    double a = 0, b = 0, Ka = 1, Kb = 1, d = 0, qA = 0, qB = 0;
    QString textA, textB, textAB, textS;

    for (values.first(); !values.eof(); values.next()) {
        const QString t = valueRowText(values);
        const double A = num(values, "A");
        const double B = num(values, "B");
        if (A > 0 || B > 0) {
            // A price times its quantity: the part's product, its piece of the texts.
            if (A > 0) {
                const double quantity = num(values, "ParamA");
                textA += pricePiece(A, quantity);
                a = A * quantity;
            }
            if (B > 0) {
                const double quantity = num(values, "ParamB");
                textB += pricePiece(B, quantity);
                b = B * quantity;
            }
        } else {
            // A coefficient: X a formula beside a coefficient, Y a formula alone, Z no formula.
            enum class Case { X, Y, Z };
            const QString F = text(values, "Formula");
            const double kof = num(values, "Kof");
            const Case c = F.isEmpty() ? Case::Z : kof > 0 ? Case::X : Case::Y;
            const double f = c == Case::Z ? 0.0 : evaluateFormula(F);
            const QString kt = FormatFloatFit(kCoefficient, kof);
            const double multiplier = c == Case::Y ? f : kof;
            const double addition = c == Case::X ? f : 0.0;
            auto extend = [&](QString& lineText) {
                if (c == Case::X)
                    lineText = u'(' + lineText + u'*' + kt + u'+' + F + u')';
                else if (c == Case::Y)
                    lineText += QStringLiteral("*(") + F + u')';
                else
                    lineText += u'*' + kt;
            };
            const int kind = integer(values, "ID_TypeCalc");
            namespace N = vocab::NoteTarget;
            switch (kind) {
            case N::PriceAB:
            case N::PriceA:
            case N::PriceB: {
                // A multiplier of part A, of part B or of both, with an amount beside it in case X.
                const bool partA = kind != N::PriceB, partB = kind != N::PriceA;
                if (partA) Ka *= multiplier;
                if (partB) Kb *= multiplier;
                d += addition;
                extend(kind == N::PriceAB ? textAB : partA ? textA : textB);
                break;
            }
            case N::Sum:
                // An amount: a formula, when there is one, gives it, as on general provisions.
                d += c == Case::Z ? kof : f;
                textS += u'+' + (c == Case::Z ? kt : F);
                break;
            default:
                break;
            }
        }
        // The values pass mostly wrote the row as it is to be already.
        putChanged(values, {{"Description", t}, {"SumValue", QVariant()}});
        const double daysA = num(values, "DaysA");
        const double daysB = num(values, "DaysB");
        if (daysA > 0) qA = finite(roundMoney(A / daysA), QStringLiteral("Ціна людино-дня А"));
        if (daysB > 0) qB = finite(roundMoney(B / daysB), QStringLiteral("Ціна людино-дня В"));
    }

    // The section's shares split part A and part B into field and office work.
    bindSection(integer(lnk, "ID_ServiceList"));
    db::DataSet& section = dm_.TbServiceLnk;
    double pF = 0, pC = 0, pF2 = 0, pC2 = 0;
    if (!section.isEmpty()) {
        pF = share(section, "Per_Field");
        pC = share(section, "Per_Cameral");
        pF2 = share(section, "Per_Field2");
        pC2 = share(section, "Per_Cameral2");
    }
    double sumField = 0, sumCameral = 0;
    if (pF > 0 || pC > 0 || pF2 > 0 || pC2 > 0) {
        sumField = roundMoney(a * Ka * pF + b * Kb * pF2);
        sumCameral = roundMoney(a * Ka * pC + b * Kb * pC2);
    } else {
        sumField = roundMoney(a * Ka);
        sumCameral = roundMoney(b * Kb);
    }
    double& withAddition = a > 0 ? sumField : sumCameral;
    withAddition = roundMoney(withAddition + roundMoney(d));
    const double sum = finite(roundMoney(sumField + sumCameral), QStringLiteral("Сума"));
    finite(sumField, QStringLiteral("Сума польових робіт"));
    finite(sumCameral, QStringLiteral("Сума камеральних робіт"));

    QString calculation = a > 0 && b > 0 ? u'(' + textA + QStringLiteral(" +") + textB + u')'
                          : a > 0        ? textA
                                         : textB;
    calculation += textAB + textS;

    const QVariant daysA = sumField > 0 && qA > 0 ? QVariant(sumField / qA) : QVariant();
    const QVariant daysB = sumCameral > 0 && qB > 0 ? QVariant(sumCameral / qB) : QVariant();
    // A line priced as before is left as it is.
    putChanged(lnk, {{"Sum_Field", sumField},
                     {"Sum_Cameral", sumCameral},
                     {"Sum", sum},
                     {"Calculation", calculation},
                     {"KofDaysA", qA},
                     {"DaysA", daysA},
                     {"KofDaysB", qB},
                     {"DaysB", daysB}});
    section.close();

    if (!unpriced_.empty()) {
        const auto unpriced = unpricedByLine_.constFind(value(lnk, "ID_CostLnk").toLongLong());
        if (unpriced != unpricedByLine_.cend()) unpriced_[*unpriced].sum = sum;
    }

    addMoney(totals.F, sumField);
    addMoney(totals.C, sumCameral);
    addMoney(totals.S, sum);
    totals.DF += daysA.toDouble();
    totals.DC += daysB.toDouble();
}

void TCostCalc::priceGeneralProvisions(Totals& t) {
    db::DataSet& lnk = dm_.TsCostLnk;
    db::DataSet& params = dm_.TsCostParam;
    db::DataSet& values = dm_.TsCostValue;
    db::DataSet& kinds = dm_.TbTypeParameter;
    db::DataSet& units = dm_.TbTypeUnit;
    filterBy(lnk, QStringLiteral("ID_ServiceType = 1"));
    if (!params.isActive()) params.open();

    // The sum parameters of every general-provisions line get the ordinary lines' totals first.
    namespace V = vocab::ValueKind;
    for (lnk.first(); !lnk.eof(); lnk.next()) {
        for (params.first(); !params.eof(); params.next()) {
            if (!kinds.locate(QStringLiteral("ID_TypeParameter"),
                              value(params, "ID_TypeParameter")))
                continue;
            const int kind = integer(kinds, "ID_TypeValue");
            if (!V::isSumKind(kind)) continue;
            params.edit();
            put(params, "PValue", kind == V::SumField ? t.F : kind == V::SumCameral ? t.C : t.S);
            params.post();
        }
    }

    for (lnk.first(); !lnk.eof(); lnk.next()) {
        double K = 1, Ka = 1, Kb = 1, LF = 0, LC = 0;
        for (values.first(); !values.eof(); values.next()) {
            double rF = 0, rC = 0, rS = 0;
            values.edit();
            const bool kindFound =
                kinds.locate(QStringLiteral("ID_TypeParameter"), value(values, "ID_TypeParameter"));
            if (kindFound) putShown(values, "Description", text(kinds, "Name"));
            const QString F = text(values, "Formula");
            const double kof = num(values, "Kof");
            const QString valueText = F.isEmpty() ? FormatFloatFit(kCoefficient, kof) : F;
            double k = kof;
            QString row;
            if (!F.isEmpty()) {
                k = evaluateFormula(F);
                row = F + u'=' + FormatFloatFit(kCoefficient, k);
            } else {
                row = FormatFloatFit(kCoefficient, kof);
            }
            auto multiplyFactors = [&](bool partA, bool partB) {
                if (k <= 0) return;
                K *= k;
                if (partA) Ka *= k;
                if (partB) Kb *= k;
            };
            const int typeKof = integer(values, "ID_TypeKof");
            namespace N = vocab::NoteTarget;
            const int calcKind = integer(values, "ID_TypeCalc");
            switch (calcKind) {
            case N::Field:
            case N::Cameral:
            case N::DaysField:
            case N::DaysCameral: {
                // A share of the field or office work, or an amount per man-day of either.
                const bool field = calcKind == N::Field || calcKind == N::DaysField;
                const double base = calcKind == N::Field     ? t.F
                                    : calcKind == N::Cameral ? t.C
                                    : field                  ? t.DF
                                                             : t.DC;
                rS = roundMoney(base * k);
                (field ? rF : rC) = rS;
                row = FormatFloatFit(kPrice, base) + u'*' + valueText;
                break;
            }
            case N::Sum:
                if (typeKof == vocab::CoefficientKind::Variable) {
                    rC = rS = roundMoney(k);
                    if (kindFound &&
                        units.locate(QStringLiteral("ID_TypeUnit"), value(kinds, "ID_TypeUnit")))
                        row += u' ' + text(units, "Name");
                    break;
                }
                if (typeKof != vocab::CoefficientKind::Constant) break;
                [[fallthrough]];
            case N::PriceAB:
                rF = roundMoney((k - 1) * t.F);
                rC = roundMoney((k - 1) * t.C);
                rS = kopecks(t.F) + kopecks(t.C) == kopecks(t.S) ? roundMoney(rF + rC)
                                                                 : roundMoney((k - 1) * t.S);
                multiplyFactors(true, true);
                break;
            case N::PriceA:
                rF = rS = roundMoney((k - 1) * t.F);
                multiplyFactors(true, false);
                break;
            case N::PriceB:
                rC = rS = roundMoney((k - 1) * t.C);
                multiplyFactors(false, true);
                break;
            default:
                break;
            }
            for (double amount : {rF, rC, rS})
                finite(amount, QStringLiteral("Сума рядка «%1»").arg(text(values, "Name")));
            addMoney(t.S, rS);
            addMoney(t.F, rF);
            addMoney(t.C, rC);
            addMoney(LF, rF);
            addMoney(LC, rC);
            putShown(values, "Calculation", row);
            put(values, "SumValue", rS);
            values.post();
        }
        lnk.edit();
        put(lnk, "KofA", finite(Ka, QStringLiteral("Коефіцієнт А")));
        put(lnk, "KofB", finite(Kb, QStringLiteral("Коефіцієнт В")));
        put(lnk, "Kof", finite(K, QStringLiteral("Коефіцієнт")));
        put(lnk, "Sum_Field", LF);
        put(lnk, "Sum_Cameral", LC);
        put(lnk, "Sum", roundMoney(LF + LC));
        lnk.post();
    }
}

void TCostCalc::storeEstimateTotals(double T, const Rates& r) {
    double E = 0, U = 0, V = 0;
    if (T > 0) {
        if (r.expertise > 0) {
            E = roundMoney(T * r.expertise);
            // The minimum is typed by the user: it may hold more than kopecks.
            const double minimum = roundMoney(r.expertiseMin);
            if (E < minimum) E = minimum;
        }
        if (r.singleTax > 0) U = roundMoney((T + E) * r.singleTax);
        if (r.vat > 0) V = roundMoney((T + E + U) * r.vat);
        T = roundMoney(T + E + U + V);
    }
    if (!std::isfinite(T))
        throw CalcError(QStringLiteral("Сума кошторису не є скінченним числом."));
    db::DataSet& cost = dm_.TbCost;
    if (cost.isEmpty()) return; // no estimate: editing would start a new one
    cost.edit();
    put(cost, "PDV", positiveOrNull(V));
    put(cost, "Sum_Full", positiveOrNull(T));
    cost.post();
}

} // namespace calc
