// The calculation's commands, the savepoint around each, and the borrowing and restoring of the
// data module's datasets that every pass shares.

#include "TCostCalc.h"

#include "RowCache.h"
#include "Rows.h"

#include "common/ReportFunctions.h"
#include "data/module/TDM4.h"
#include "data/schema/Schema.h"
#include "data/vocabularies/Vocabularies.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/db/UserText.h"
#include "platform/script/Convert.h"
#include "platform/script/Error.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FormatSettings.h"

#include <cmath>

namespace calc {

// ---- small helpers ----------------------------------------------------------------------------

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

CalcError::CalcError(const QString& message, const QString& reason)
    : std::runtime_error(message.toStdString()), reason_(reason) {}

SettingsSource settingsOfStartFolder(const settings::StartPaths& paths) {
    return [&paths] {
        settings::Settings s;
        s.load(paths.startPath);
        return s;
    };
}

namespace {

// The message of any error the passes may raise, as the user should read it. Of a command run
// inside another one only the reason: what became of the outer command is what the user is told.
QString describe(const std::exception& e) {
    if (const auto* c = dynamic_cast<const CalcError*>(&e)) return c->reason();
    if (const auto* d = dynamic_cast<const db::Error*>(&e)) {
        // On a server: another estimator has changed rows of this estimate and not saved them.
        if (db::isUpdateConflict(*d))
            return QStringLiteral("Цей кошторис саме змінює інший користувач, і його зміни ще не "
                                  "збережено. Повторіть розрахунок, коли він збереже кошторис "
                                  "або закриє програму.\n\n") +
                   d->message();
        return db::userText(*d);
    }
    if (const auto* s = dynamic_cast<const script::Error*>(&e)) return s->message();
    if (const auto* n = dynamic_cast<const sys::ConversionError*>(&e)) return n->message();
    return QString::fromUtf8(e.what());
}

bool differs(const QVariant& a, const QVariant& b) {
    return a.toLongLong() != b.toLongLong() || a.isNull() != b.isNull();
}

} // namespace

TCostCalc::TCostCalc(TDM4& dm, SettingsSource settings) : dm_(dm), settings_(std::move(settings)) {
    common::registerPureReportFunctions(engine_);
}

TCostCalc::~TCostCalc() = default;

settings::Settings TCostCalc::loadSettings() const {
    return settings_ ? settings_() : settings::Settings();
}

bool TCostCalc::sumParamFromEstimate() {
    return vocab::isYes(value(dm_.TbCost, "fSumParam"));
}

// ---- commands ---------------------------------------------------------------------------------

namespace {

// Catalogue details no pass reads: cut from their masters while a command runs, so that they do
// not follow each section the passes move to, and read again at its end only when their master
// stands on another section than before (the calculation changes nothing in the catalogue).
struct IdleDetail {
    db::DataSet* dataSet;
    db::DataSource* master;
    bool wasOpen;
    QVariant section; // the master's section when the command began
};

QVariant masterSection(const db::DataSource* master) {
    db::DataSet* ds = master ? master->dataSet() : nullptr;
    return ds ? currentKey(*ds, QStringLiteral("ID_ServiceList")) : QVariant();
}

std::vector<IdleDetail> idleDetails(TDM4& dm) {
    std::vector<IdleDetail> idle;
    for (db::DataSet* ds : {&dm.TbSrvCat, &dm.TsSrvCat, &dm.TsSrvParam, &dm.TsSrvTable}) {
        idle.push_back({ds, ds->master(), ds->isActive(), masterSection(ds->master())});
        ds->setMaster(nullptr);
    }
    return idle;
}

// Every detail gets its master back before any is read, so that a failed read leaves none of
// them cut off.
void followAgain(const std::vector<IdleDetail>& idle) {
    std::vector<db::DataSet*> toOpen;
    for (const IdleDetail& d : idle) {
        d.dataSet->setMaster(d.master);
        const bool same =
            d.wasOpen && d.dataSet->isActive() && !differs(masterSection(d.master), d.section);
        if (same) continue;
        if (d.wasOpen || d.dataSet->isActive()) toOpen.push_back(d.dataSet);
        d.dataSet->close();
    }
    for (db::DataSet* ds : toOpen)
        ds->open();
}

} // namespace

void TCostCalc::runCommand(const std::function<void()>& body, const QString& cancelled) {
    const BrowseKeys keys = rememberBrowse();
    db::Savepoint savepoint(dm_.ftrNorel);
    const std::vector<IdleDetail> idle = idleDetails(dm_);
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    } depth(commandDepth_);
    // What went unpriced is told of the command that priced it.
    if (depth.depth == 1) forgetUnpriced();
    try {
        // On a server another estimator may have changed the estimate since the list read it:
        // the command works on what is stored now.
        db::DataSet& cost = dm_.TbCost;
        if (cost.isActive() && cost.state() == db::DataSetState::Browse && !cost.isEmpty()) {
            // The command holds the estimate until it is saved: another user calculating it at
            // the same moment is stopped at once, instead of both adding the same lines.
            lockEstimate(value(cost, "ID_Cost"));
            cost.refreshRecord();
        }
        const RowCache cache = RowCache::catalogue(dm_);
        // An estimate marked as having sum parameters is valued twice (see valuesAndSums).
        const RowCache working =
            RowCache::working(dm_, cost.isActive() && !cost.isEmpty() && sumParamFromEstimate());
        body();
    } catch (const std::exception& e) {
        forgetUnpriced(); // rolled back with the rest
        const QString detail = describe(e);
        try {
            savepoint.rollback();
        } catch (const db::Error&) {
            // The transaction is gone; nothing of the command is left in it either.
        }
        // The datasets still hold what the command wrote: read them again from the database.
        try {
            for (db::DataSet* ds : {&dm_.TsCostParam, &dm_.TsCostValue, &dm_.TsCostLnk,
                                    &dm_.TsCostSrv, &dm_.QuerySQL})
                ds->close();
            dm_.TsCostLnk.setFiltered(false);
            if (dm_.TbCost.isActive()) {
                dm_.TbCost.cancel();
                dm_.TbCost.fullRefresh();
            }
            reopenBrowse();
            moveBrowseBack(keys);
        } catch (const std::exception&) {
            // The message of the calculation matters more than a failed re-read.
        }
        try {
            followAgain(idle);
        } catch (const std::exception&) {
        }
        throw CalcError(
            detail + QLatin1Char('\n') +
                (cancelled.isEmpty()
                     ? QStringLiteral("Розрахунок скасовано, кошторис залишився без змін.")
                     : cancelled),
            detail);
    }
    savepoint.release();
    try {
        // A hard commit, not a retaining one: the row versions the command replaced are left to
        // no running transaction, so the engine can collect them (and on a server the estimate's
        // lock ends here). The datasets hold their rows; the next statement starts anew.
        if (depth.depth == 1) dm_.ftrNorel.commit();
    } catch (...) {
        followAgain(idle);
        throw;
    }
    followAgain(idle);
}

namespace {

// A statement prepared once and kept: every command runs it.
db::Statement& keptStatement(std::unique_ptr<db::Statement>& statement, db::Transaction& tx,
                             const QString& sql) {
    if (!statement || &statement->transaction() != &tx)
        statement = std::make_unique<db::Statement>(tx, sql);
    else if (!statement->isPrepared()) // the connection was closed and opened again
        statement->prepare(sql);
    return *statement;
}

} // namespace

const QStringList& pricingColumns() {
    static const QStringList columns{QStringLiteral("Area"),        QStringLiteral("Perimetr"),
                                     QStringLiteral("CountObject"), QStringLiteral("CountPoint"),
                                     QStringLiteral("fPDV"),        QStringLiteral("fExpert"),
                                     QStringLiteral("fEDP"),        QStringLiteral("fIndex")};
    return columns;
}

// The rows of a table of the lines' details for every line of an estimate. The outer join has
// the engine walk the estimate's lines first and find each line's rows by their index, where an
// inner join may read the whole table (every estimate's rows and the versions left of them); a
// line without rows gives a row of NULLs, which belongs to no line. No ORDER BY: the rows are put
// in order where they are kept, at a fraction of what the engine's sort of these wide rows costs.
QString rowsOfEveryLine(const QString& table) {
    const schema::Table* t = schema::findTable(table);
    QStringList columns;
    for (const schema::Column& c : t->columns)
        columns << QStringLiteral("r.") + schema::sqlName(c.name);
    return QStringLiteral("SELECT %1 FROM \"CostLnk\" l LEFT JOIN %2 r ON r.\"ID_CostLnk\" = "
                          "l.\"ID_CostLnk\" WHERE l.\"ID_Cost\" = :ID_Cost")
        .arg(columns.join(QStringLiteral(", ")), schema::sqlName(t->name));
}

void TCostCalc::lockEstimate(const QVariant& idCost) {
    db::Statement& lock = keptStatement(
        lock_, dm_.ftrNorel,
        QStringLiteral("SELECT \"ID_Cost\" FROM \"Cost\" WHERE \"ID_Cost\" = :ID_Cost WITH LOCK"));
    lock.setParam(QStringLiteral("ID_Cost"), idCost);
    lock.execute();
    lock.fetch();
    lock.close();
}

void TCostCalc::readLineRows() {
    db::DataSet& cost = dm_.TbCost;
    if (!cost.isActive() || cost.isEmpty()) return;
    const QVariant idCost = value(cost, "ID_Cost");
    // Every line, those without rows of a kind too: a read of theirs finds none without asking.
    db::Statement& keys = keptStatement(
        lineKeys_, dm_.ftrNorel,
        QStringLiteral("SELECT \"ID_CostLnk\" FROM \"CostLnk\" WHERE \"ID_Cost\" = :ID_Cost"));
    keys.setParam(QStringLiteral("ID_Cost"), idCost);
    keys.execute();
    QVariantList lines;
    while (keys.fetch())
        lines << keys.value(0);
    const QVariantMap estimate{{QStringLiteral("ID_Cost"), idCost}};
    const std::pair<db::DataSet*, QString> details[] = {
        {&dm_.TsCostParam, QStringLiteral("CostParam")},
        {&dm_.TsCostValue, QStringLiteral("CostValue")}};
    for (const auto& [ds, table] : details)
        ds->keepRowsFor(rowsOfEveryLine(table), estimate, lines);
}

GridPosition TCostCalc::Calculate() {
    const GridPosition position = currentPosition();
    runCommand([this] { Reprice(); });
    return position;
}

void TCostCalc::Reprice() {
    if (loadSettings().autoAppend) appendGeneralProvisions();
    // Each line's parameter rows are completed and take the header's area, perimeter and counts
    // just before it is valued: a line's rows depend on nothing of the other lines, and the lines
    // are walked once for all of it.
    valuesAndSums();
}

GridPosition TCostCalc::nCalcClick() {
    const GridPosition position = Calculate();
    MoveBack(position);
    return position;
}

void TCostCalc::valuesAndSums() {
    // The passes read every line's parameter and value rows, some more than once.
    const RowCache lineRows({&dm_.TsCostParam, &dm_.TsCostValue}, RowCache::Writes::Keep);
    readLineRows();
    valuesPass(false, true);
    // Sum parameters take the sums the first sums pass works out; a second pass reads them.
    const bool secondPass = sumParamFromEstimate();
    CalcCostSums(!secondPass);
    if (secondPass) {
        CalcCostValues(false);
        CalcCostSums(true);
    }
}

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

void TCostCalc::appendGeneralProvisions() {
    db::DataSet& srv = dm_.TsCostSrv;
    db::DataSet& lnk = dm_.TsCostLnk;
    lnk.setFiltered(false);
    for (db::DataSet* ds : {&srv, &lnk}) {
        if (ds->isActive())
            ds->fullRefresh();
        else
            ds->open();
    }
    db::DataSet& query = dm_.QuerySQL;
    bool appended = false;
    for (srv.first(); !srv.eof(); srv.next()) {
        if (lnk.locate(QStringLiteral("ID_ServiceType"), vocab::SectionType::PercentOfEstimate))
            continue;
        query.close();
        query.setTransaction(dm_.ftrService);
        // Of several general-provisions sections the first in the catalogue's order is taken.
        query.selectSQL =
            QStringLiteral("Select * From \"ServiceList\" Where \"ID_Service\" = %1 "
                           "And \"ID_ServiceType\" = 1 Order By \"Number\", \"ID_ServiceList\"")
                .arg(integer(srv, "ID_Service"));
        query.open();
        if (query.isEmpty()) continue;
        query.first();
        if (lnk.locate(QStringLiteral("ID_ServiceList"), value(query, "ID_ServiceList"))) continue;
        lnk.append();
        put(lnk, "Number", 99);
        put(lnk, "ID_Service", value(srv, "ID_Service"));
        put(lnk, "ID_ServiceList", value(query, "ID_ServiceList"));
        put(lnk, "ID_ServiceType", value(query, "ID_ServiceType"));
        putShown(lnk, "Name", text(query, "Name"));
        lnk.post();
        appended = true;
    }
    if (appended)
        for (db::DataSet* ds : {&dm_.TbCostSrv, &dm_.TbCostLnk})
            if (ds->isActive()) ds->fullRefresh();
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
    dm_.TbServiceLnk.setParam(QStringLiteral("CalcSection"), idServiceList);
    reopenSection(
        dm_.TbServiceLnk,
        QStringLiteral("Select * From \"ServiceList\" Where \"ID_ServiceList\" = :CalcSection"));
}

void TCostCalc::restoreSection(const SectionBinding& binding) {
    dm_.CurrentServiceList = binding.currentServiceList;
    reopenSection(dm_.TbServiceLnk, binding.select);
}

void TCostCalc::reopenWorking(bool withValues) {
    closeWorking();
    for (db::DataSet* ds : {&dm_.TsCostSrv, &dm_.TsCostLnk, &dm_.TsCostParam, &dm_.TsCostValue})
        if (withValues || ds != &dm_.TsCostValue) ds->open();
}

void TCostCalc::closeWorking() {
    for (db::DataSet* ds : {&dm_.TsCostParam, &dm_.TsCostValue, &dm_.TsCostLnk, &dm_.TsCostSrv})
        ds->close();
}

void TCostCalc::reopenBrowse() {
    // The grids read the rows the working datasets keep while a command runs (the same selects,
    // written through as the command wrote them), the others from the database.
    const std::pair<db::DataSet*, db::DataSet*> grids[] = {{&dm_.TbCostSrv, &dm_.TsCostSrv},
                                                           {&dm_.TbCostLnk, &dm_.TsCostLnk},
                                                           {&dm_.TbCostValue, &dm_.TsCostValue},
                                                           {&dm_.TbCostParam, &dm_.TsCostParam}};
    for (const auto& [grid, working] : grids)
        grid->setRowSource(working);
    runThen(
        [&] {
            for (db::DataSet* ds :
                 {&dm_.TbCostParam, &dm_.TbCostValue, &dm_.TbCostLnk, &dm_.TbCostSrv})
                ds->close();
            for (const auto& [grid, working] : grids)
                grid->open();
        },
        [&] {
            for (const auto& [grid, working] : grids)
                grid->setRowSource(nullptr);
        });
}

BrowseKeys TCostCalc::rememberBrowse() const {
    return {currentKey(dm_.TbCost, "ID_Cost"), currentKey(dm_.TbCostSrv, "ID_CostSrv"),
            currentKey(dm_.TbCostLnk, "ID_CostLnk"), currentKey(dm_.TbCostParam, "ID_CostParam"),
            currentKey(dm_.TbCostValue, "ID_CostValue")};
}

void TCostCalc::moveBrowseBack(const BrowseKeys& keys) {
    // The estimate first: a command that added one (a copy) returns to the estimate it began on.
    const std::pair<db::DataSet*, std::pair<QString, QVariant>> chain[] = {
        {&dm_.TbCost, {"ID_Cost", keys.idCost}},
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
