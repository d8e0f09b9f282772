// The borrowing and restoring of the data module's datasets that every pass shares, and the
// errors that name the line.

#include "TCostCalc.h"

#include "Rows.h"

#include "data/module/TDM4.h"
#include "data/vocabularies/Vocabularies.h"
#include "platform/script/Convert.h"
#include "platform/script/Error.h"
#include "platform/sys/FormatSettings.h"

#include <cmath>

namespace calc {

// ---- small helpers ----------------------------------------------------------------------------

void putShown(db::DataSet& ds, const QString& field, const QString& text) {
    db::Field& f = ds.fieldByName(field);
    f.setValue(f.size() > 0 && text.size() > f.size() ? text.left(f.size()) : text);
}

QVariant currentKey(db::DataSet& ds, const QString& field) {
    if (!ds.isActive() || ds.isEmpty()) return 0;
    return ds.fieldByName(field).value();
}

QString formulaNumber(const QString& userText) {
    const QChar separator = sys::formatSettings().decimalSeparator;
    if (separator == u'.') return userText;
    QString out = userText;
    out.replace(separator, u'.');
    return out;
}

CalcError::CalcError(const QString& message) : std::runtime_error(message.toStdString()) {}

SettingsSource settingsOfStartFolder(const settings::StartPaths& paths) {
    return [&paths] {
        settings::Settings s;
        s.load(paths.startPath);
        return s;
    };
}

namespace {

bool differs(const QVariant& a, const QVariant& b) {
    return a.toLongLong() != b.toLongLong() || a.isNull() != b.isNull();
}

} // namespace

TCostCalc::TCostCalc(TDM4& dm, SettingsSource settings) : dm_(dm), settings_(std::move(settings)) {}

settings::Settings TCostCalc::loadSettings() const {
    return settings_ ? settings_() : settings::Settings();
}

bool TCostCalc::sumParamFromEstimate() {
    return vocab::isYes(value(dm_.TbCost, "fSumParam"));
}

// ---- positions ------------------------------------------------------------------------------

GridPosition TCostCalc::currentPosition() {
    return {currentKey(dm_.TbCostSrv, "ID_Service"), currentKey(dm_.TbCostLnk, "ID_CostLnk")};
}

void TCostCalc::MoveBack(const GridPosition& position) {
    db::DataSet& srv = dm_.TbCostSrv;
    if (srv.isActive() && differs(currentKey(srv, "ID_Service"), position.idService))
        srv.locate(QStringLiteral("ID_Service"), position.idService);
    db::DataSet& lnk = dm_.TbCostLnk;
    if (lnk.isActive() && differs(currentKey(lnk, "ID_CostLnk"), position.idCostLnk))
        lnk.locate(QStringLiteral("ID_CostLnk"), position.idCostLnk);
}

// ---- datasets shared by the passes ------------------------------------------------------------

TCostCalc::SectionBinding TCostCalc::rememberSection() const {
    return {dm_.TbServiceLnk.selectSQL, dm_.CurrentServiceList};
}

namespace {

// Reopens TbServiceLnk on another select. Its details follow once, on the new row, instead of
// once for the closing and once more for the opening.
void reopenSection(db::DataSet& lnk, const QString& select) {
    lnk.disableControls();
    runThen(
        [&] {
            lnk.close();
            lnk.selectSQL = select;
            lnk.open();
        },
        [&] { lnk.enableControls(); });
}

} // namespace

void TCostCalc::bindSection(int idServiceList) {
    dm_.CurrentServiceList = idServiceList;
    reopenSection(dm_.TbServiceLnk,
                  QStringLiteral("Select * From \"ServiceList\" Where \"ID_ServiceList\" = %1")
                      .arg(idServiceList));
}

void TCostCalc::restoreSection(const SectionBinding& binding) {
    dm_.CurrentServiceList = binding.currentServiceList;
    reopenSection(dm_.TbServiceLnk, binding.select);
}

void TCostCalc::reopenWorking() {
    closeWorking();
    for (db::DataSet* ds : {&dm_.TsCostSrv, &dm_.TsCostLnk, &dm_.TsCostParam, &dm_.TsCostValue})
        ds->open();
}

void TCostCalc::closeWorking() {
    for (db::DataSet* ds : {&dm_.TsCostParam, &dm_.TsCostValue, &dm_.TsCostLnk, &dm_.TsCostSrv})
        ds->close();
}

void TCostCalc::reopenBrowse() {
    for (db::DataSet* ds : {&dm_.TbCostParam, &dm_.TbCostValue, &dm_.TbCostLnk, &dm_.TbCostSrv})
        ds->close();
    for (db::DataSet* ds : {&dm_.TbCostSrv, &dm_.TbCostLnk, &dm_.TbCostValue, &dm_.TbCostParam})
        ds->open();
}

BrowseKeys TCostCalc::rememberBrowse() const {
    return {currentKey(dm_.TbCostSrv, "ID_CostSrv"), currentKey(dm_.TbCostLnk, "ID_CostLnk"),
            currentKey(dm_.TbCostParam, "ID_CostParam"),
            currentKey(dm_.TbCostValue, "ID_CostValue")};
}

void TCostCalc::moveBrowseBack(const BrowseKeys& keys) {
    const std::pair<db::DataSet*, std::pair<QString, QVariant>> chain[] = {
        {&dm_.TbCostSrv, {"ID_CostSrv", keys.idCostSrv}},
        {&dm_.TbCostLnk, {"ID_CostLnk", keys.idCostLnk}},
        {&dm_.TbCostParam, {"ID_CostParam", keys.idCostParam}},
        {&dm_.TbCostValue, {"ID_CostValue", keys.idCostValue}},
    };
    for (const auto& [ds, key] : chain)
        if (ds->isActive() && differs(currentKey(*ds, key.first), key.second))
            ds->locate(key.first, key.second);
}

// ---- errors that name the line ----------------------------------------------------------------

QString TCostCalc::lineLabel() {
    db::DataSet& lnk = dm_.TsCostLnk;
    if (!lnk.isActive() || lnk.isEmpty()) return QString();
    return QStringLiteral("«%1» (№ %2)").arg(text(lnk, "Name")).arg(integer(lnk, "Number"));
}

void TCostCalc::failOnLine(const QString& detail) {
    throw CalcError(QStringLiteral("Розділ кошторису %1: %2").arg(lineLabel(), detail));
}

double TCostCalc::finite(double v, const QString& what) {
    if (!std::isfinite(v))
        failOnLine(QStringLiteral("%1 не є скінченним числом (ділення на нуль або переповнення)")
                       .arg(what));
    return v;
}

double TCostCalc::evaluateFormula(const QString& formula) {
    script::Value result;
    try {
        result = engine_.evaluate(formula);
    } catch (const script::Error& e) {
        failOnLine(QStringLiteral("формулу «%1» не обчислено: %2").arg(formula, e.message()));
    }
    // A text that does not compile comes back as the compiler's message.
    if (result.type() == script::Value::Type::String && !script::parseNumber(result.string()))
        failOnLine(QStringLiteral("формулу «%1» не обчислено: %2").arg(formula, result.string()));
    double v = 0;
    try {
        v = script::toDouble(result);
    } catch (const script::Error& e) {
        failOnLine(QStringLiteral("формула «%1» не дає числа: %2").arg(formula, e.message()));
    }
    return finite(v, QStringLiteral("Значення формули «%1»").arg(formula));
}

} // namespace calc
