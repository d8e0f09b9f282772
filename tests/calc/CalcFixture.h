/*
 * Cases write catalogue rows (units, parameter kinds, collections, sections, their parameters,
 * table rows, notes, coefficients) and estimate rows through helpers that derive names and numbers
 * from the id. They then call openEstimate so the data module's datasets reread the tables, run
 * the calculation, and read the results back with the select helpers. All writes and reads use the
 * data module's two transactions: ftrService for the catalogue and ftrNorel for the estimates.
 * SetUp points the global DM4 at this fixture's module, and the calculation takes the fixture's
 * settings each time it asks.
 */
#pragma once
// Test fixture of the calculation: both databases in a temporary start folder (the current folder
// while a case runs), the data module opened on them, rows written straight into the tables, and
// a calculation whose settings a case sets.

#include "StartupHosts.h"
#include "TestDatabases.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/FormatSettings.h"
#include "platform/sys/Registry.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using Columns = std::vector<std::pair<QString, QVariant>>;
using Rows = std::vector<QVariantMap>;

class CalcFixture : public ::testing::Test {
protected:
    // The registry file is redirected first so nothing touches the real one. The databases are
    // made before the current folder changes and before the data module is created on them.
    void SetUp() override {
        previous = QDir::currentPath();
        sys::setRegistryFile(folder.file(QStringLiteral("registry.ini")));
        makeDatabases();
        QDir::setCurrent(workFolder());
        RecordingHost host;
        dm.DataModuleCreate(host);
        // A failed start aborts SetUp with every message the host collected, and DM4 is left
        // unset.
        ASSERT_FALSE(host.failed) << host.messages.join(u'\n').toStdString();
        // Set only after a successful start, so the global points at an opened module while the
        // case runs.
        DM4 = &dm;
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // The folder the databases are made in; the demo fixture makes them with the demo data.
    virtual QString workFolder() const { return folder.path(); }
    // Each database is created, and every table that has a generator gets its sequence restarted
    // inside one committed transaction. Tables without a generator are skipped.
    virtual void makeDatabases() {
        for (schema::DatabaseKind kind :
             {schema::DatabaseKind::Catalogue, schema::DatabaseKind::Estimates}) {
            db::Database database;
            schema::createDatabase(database, folder.file(schema::fileName(kind)), kind);
            // The cases write rows with small keys of their own; new rows get keys far above.
            db::Transaction tx(database);
            for (const schema::Table& t : schema::tables(kind))
                if (!t.generator.isEmpty())
                    db::executeImmediate(
                        tx,
                        QStringLiteral("ALTER SEQUENCE %1 RESTART WITH 10000").arg(t.generator));
            tx.commit();
        }
    }

    // The base columns with `more` replacing those of the same name and adding the others.
    static Columns merged(Columns base, const Columns& more) {
        // Base order is kept and unknown names are appended. Base {a:1, b:2} with more {b:5, c:3}
        // gives {a:1, b:5, c:3}, and a name repeated in `more` ends with its last value.
        for (const auto& [name, v] : more) {
            auto it = std::find_if(base.begin(), base.end(),
                                   [&](const auto& p) { return p.first == name; });
            if (it != base.end())
                it->second = v;
            else
                base.emplace_back(name, v);
        }
        return base;
    }

    // ---- writing rows ----
    static void insert(db::Transaction& tx, const QString& table, const Columns& columns) {
        // Values are bound as :p0, :p1 and so on by position, so no value is spliced into the SQL;
        // only table and column names pass through schema::sqlName. Two columns give INSERT INTO t
        // (a, b) VALUES (:p0, :p1).
        QStringList names, params;
        QVariantMap values;
        int i = 0;
        for (const auto& [name, v] : columns) {
            names.append(schema::sqlName(name));
            const QString param = QStringLiteral("p%1").arg(i++);
            params.append(QLatin1Char(':') + param);
            values.insert(param, v);
        }
        db::executeSql(tx,
                       QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(schema::sqlName(table), names.join(QStringLiteral(", ")),
                                params.join(QStringLiteral(", "))),
                       values);
    }
    void catalogue(const QString& table, const Columns& columns) {
        // Catalogue rows go into the data module's ftrService transaction, and nothing here
        // commits them.
        insert(dm.ftrService, table, columns);
    }
    void estimates(const QString& table, const Columns& columns) {
        // Estimate rows go into ftrNorel, the same transaction the read helpers below use.
        insert(dm.ftrNorel, table, columns);
    }
    void exec(db::Transaction& tx, const QString& sql) { db::executeSql(tx, sql); }

    void unit(int id, const QString& name) {
        catalogue(QStringLiteral("TypeUnit"), {{"ID_TypeUnit", id}, {"Name", name}});
    }
    void kind(int id, const QString& name, int valueKind, const QVariant& unitId = {}) {
        catalogue(QStringLiteral("TypeParameter"), {{"ID_TypeParameter", id},
                                                    {"Name", name},
                                                    {"ID_TypeValue", valueKind},
                                                    {"ID_TypeUnit", unitId}});
    }
    void collection(int id) {
        catalogue(QStringLiteral("Service"),
                  {{"ID_Service", id}, {"Name", QStringLiteral("Збірник %1").arg(id)}});
    }
    // A section of collection 1 unless said otherwise.
    void section(int id, const QVariant& parent, const QVariant& type, const Columns& more = {},
                 int service = 1) {
        // Number, Name and Table are derived from the id, e.g. section 5 gets number 5 and the
        // name "Підрозділ 5". Any of them can be overridden through `more`.
        const Columns c{{"ID_ServiceList", id},
                        {"ID_Service", service},
                        {"ID_ServiceLnk", parent},
                        {"ID_ServiceType", type},
                        {"Number", id},
                        {"Name", QStringLiteral("Підрозділ %1").arg(id)},
                        {"Table", QStringLiteral("Таблиця %1").arg(id)}};
        catalogue(QStringLiteral("ServiceList"), merged(c, more));
    }
    void sectionParam(int id, int sectionId, int kindId, int column, int number, double def,
                      const QVariant& divisor = 1, const QVariant& unitNumber = {}) {
        // The divisor defaults to 1 and the unit number to an empty value when a case gives
        // neither.
        catalogue(QStringLiteral("ServiceParam"), {{"ID_ServiceParam", id},
                                                   {"ID_ServiceList", sectionId},
                                                   {"ID_TypeParameter", kindId},
                                                   {"ID_TypeValue", column},
                                                   {"Number", number},
                                                   {"Name", QStringLiteral("Параметр %1").arg(id)},
                                                   {"Default", def},
                                                   {"Divisor", divisor},
                                                   {"ID_Unit", unitNumber}});
    }
    void tableRow(int id, int sectionId, int number, const Columns& more) {
        catalogue(QStringLiteral("ServiceTbl"),
                  merged({{"ID_ServiceTbl", id}, {"ID_ServiceList", sectionId}, {"Number", number}},
                         more));
    }
    // A note with one condition of comparison `code` on the kind, coefficient `kof`; `more`
    // adds or overrides columns.
    void note(int id, int sectionId, int number, int calcKind, int kindId, int code,
              const QVariant& from, const QVariant& to, double kof, const Columns& more = {}) {
        // Defaults a case can override through `more`: divisor 1, and 0 for the default value,
        // coefficient type, parameter count and the three later operators.
        const Columns c{{"ID_ServiceNote", id},
                        {"ID_ServiceList", sectionId},
                        {"Number", number},
                        {"ID_TypeCalc", calcKind},
                        {"NameTable", QStringLiteral("Прим. %1").arg(id)},
                        {"ID_TypeParameter", kindId},
                        {"NameParameter", QStringLiteral("Умова %1").arg(id)},
                        {"ID_TypeValue", code},
                        {"ValueFrom", from},
                        {"ValueTo", to},
                        {"Default", 0},
                        {"Divisor", 1},
                        {"Kof", kof},
                        {"ID_TypeKof", 0},
                        {"CountParameters", 0},
                        {"Operator2", 0},
                        {"Operator3", 0},
                        {"Operator4", 0}};
        catalogue(QStringLiteral("ServiceNote"), merged(c, more));
    }
    void coefficient(int id, int service, const QDate& date, double kof, const QVariant& formula,
                     const QVariant& passive) {
        catalogue(QStringLiteral("ServiceKof"),
                  {{"ID_ServiceKof", id},
                   {"ID_Service", service},
                   {"Date", date},
                   {"Name", QStringLiteral("Індекс %1").arg(id)},
                   {"Description", QStringLiteral("Підстава %1").arg(id)},
                   {"Kof", kof},
                   {"Formula", formula},
                   {"fPassive", passive}});
    }

    void estimate(int id, const Columns& more = {}) {
        // The estimate number is built from the id and the customer name is fixed, and `more` adds
        // or replaces columns.
        estimates(QStringLiteral("Cost"),
                  merged({{"ID_Cost", id},
                          {"Cost_Number", QStringLiteral("%1/2026").arg(id)},
                          {"Cust_Name", QStringLiteral("Замовник")}},
                         more));
    }
    void costSrv(int id, int cost, int service, int number = 1) {
        estimates(
            QStringLiteral("CostSrv"),
            {{"ID_CostSrv", id}, {"ID_Cost", cost}, {"ID_Service", service}, {"Number", number}});
    }
    void line(int id, int cost, int sectionId, const QVariant& type = 0, int number = 1,
              int service = 1) {
        estimates(QStringLiteral("CostLnk"), {{"ID_CostLnk", id},
                                              {"ID_Cost", cost},
                                              {"Number", number},
                                              {"ID_Service", service},
                                              {"ID_ServiceList", sectionId},
                                              {"ID_ServiceType", type},
                                              {"Name", QStringLiteral("Рядок %1").arg(id)}});
    }
    void param(int id, int lineId, int kindId, int number, double v, const QVariant& typeKof = {},
               const QVariant& ancestor = {}) {
        estimates(QStringLiteral("CostParam"), {{"ID_CostParam", id},
                                                {"ID_CostLnk", lineId},
                                                {"ID_TypeParameter", kindId},
                                                {"Number", number},
                                                {"Name", QStringLiteral("Параметр %1").arg(id)},
                                                {"PValue", v},
                                                {"ID_TypeKof", typeKof},
                                                {"ID_ServiceList", ancestor}});
    }
    void setParam(int id, double v) {
        // Writes the value straight into the table through ftrNorel, binding the value and the id
        // by name.
        db::executeSql(
            dm.ftrNorel,
            QStringLiteral("UPDATE \"CostParam\" SET \"PValue\" = :v WHERE \"ID_CostParam\" = :id"),
            {{"v", v}, {"id", id}});
    }

    // Reads every dataset again and makes the estimate current, as the main window would.
    void openEstimate(int idCost) {
        // Every dataset is closed first so that each one rereads its table, and the list opens the
        // catalogue datasets before the estimate ones. A failed locate ends only this helper, as
        // an ASSERT in a void function does, not the whole case.
        for (db::DataSet* ds : dm.dataSets())
            ds->close();
        for (db::DataSet* ds :
             {&dm.TbService, &dm.TbServiceLst, &dm.TsServiceLst, &dm.TbServiceLnk, &dm.TbSrvKof,
              &dm.TsSrvKof, &dm.TbTypeParameter, &dm.TbTypeUnit, &dm.TbCost, &dm.TbCostField,
              &dm.TbCostSrv, &dm.TbCostLnk, &dm.TbCostParam, &dm.TbCostValue})
            ds->open();
        ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), idCost));
    }

    // ---- reading rows ----
    Rows select(db::Transaction& tx, const QString& sql) {
        // Each fetched row becomes a map from column name to value, kept in the order the
        // statement returns the rows.
        db::Statement s(tx, sql);
        s.execute();
        Rows out;
        while (s.fetch()) {
            QVariantMap row;
            for (int i = 0; i < s.fieldCount(); ++i)
                row.insert(s.field(i).name, s.value(i));
            out.push_back(row);
        }
        return out;
    }
    Rows norel(const QString& sql) { return select(dm.ftrNorel, sql); }
    QVariant scalar(const QString& sql) { return db::selectValue(dm.ftrNorel, sql); }
    // The value rows of a line in their order.
    Rows valueRows(int lineId) {
        // Ordered by value type and then by id, so the same data gives the same row order to
        // compare.
        return norel(QStringLiteral("SELECT * FROM \"CostValue\" WHERE \"ID_CostLnk\" = %1 "
                                    "ORDER BY \"ID_TypeValue\", \"ID_CostValue\"")
                         .arg(lineId));
    }
    Rows paramRows(int lineId) {
        return norel(QStringLiteral("SELECT * FROM \"CostParam\" WHERE \"ID_CostLnk\" = %1 "
                                    "ORDER BY \"Number\", \"ID_CostParam\"")
                         .arg(lineId));
    }
    QVariantMap lineRow(int lineId) {
        const Rows r = norel(
            QStringLiteral("SELECT * FROM \"CostLnk\" WHERE \"ID_CostLnk\" = %1").arg(lineId));
        // No matching row gives an empty map, so a missing row reads every column as an invalid
        // QVariant instead of failing.
        return r.empty() ? QVariantMap() : r.front();
    }
    QVariantMap costRow(int idCost) {
        const Rows r =
            norel(QStringLiteral("SELECT * FROM \"Cost\" WHERE \"ID_Cost\" = %1").arg(idCost));
        return r.empty() ? QVariantMap() : r.front();
    }

    QString previous;
    // Members are built in this order and destroyed in reverse. calc refers to dm, so dm must come
    // before it, and the temporary folder outlives the data module that has its databases open.
    testing_support::TempFolder folder;
    TDM4 dm;
    settings::Settings settings;
    // The lambda returns settings by value on each call, so a case may change settings after
    // construction and the calculation sees the change the next time it asks.
    calc::TCostCalc calc{dm, [this] { return settings; }};
};

// The user's decimal separator pinned for a case.
inline sys::FormatSettings separator(QChar decimal) {
    // Only the separators change; the other fields keep the FormatSettings defaults, and a
    // no-break space groups the thousands.
    sys::FormatSettings s;
    s.decimalSeparator = decimal;
    s.thousandSeparator = QChar(0x00A0);
    return s;
}
