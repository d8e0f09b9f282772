#include "TDM4.h"

#include "Statements.h"

#include "data/schema/Schema.h"

#include "platform/db/Error.h"
#include "platform/db/UserText.h"

#include <QDir>

#include <functional>

TDM4* DM4 = nullptr;

using module::DataSetDef;
using module::defineDataSet;

TDM4::TDM4(QObject* parent) : QObject(parent) {
    all_ = {&TbService,    &TbSrvKof,      &TsSrvKof,         &TbTypeParameter, &TbTypeUnit,
            &TbServiceLst, &TsServiceLst,  &TbServiceLnk,     &TbSrvCat,        &TsSrvCat,
            &TbSrvParam,   &TsSrvParam,    &TbSrvTable,       &TsSrvTable,      &TbSrvNote,
            &TsSrvNote,    &TlSrvNote,     &TiSrvNote,        &QuerySQL,        &TbServiceList,
            &TbCost,       &TbCostSrv,     &TsCostSrv,        &QbCostSrv,       &TbCostLnk,
            &QbCostLnk,    &TsCostLnk,     &TbCostParam,      &TsCostParam,     &TbCostValue,
            &TsCostValue,  &TbListService, &TbListServiceLnk, &TbCostField};
    defineDataSets();
    setDisplayFormats();
    bindRules();
}

TDM4::~TDM4() {
    if (DM4 == this) DM4 = nullptr;
}

void TDM4::defineDataSets() {
    const QString ofCollection = QStringLiteral("\"ID_Service\" = :ID_Service");
    const QString ofSection = QStringLiteral("\"ID_ServiceList\" = :ID_ServiceList");
    const QStringList bySectionNumber{QStringLiteral("ID_ServiceList"), QStringLiteral("Number")};

    defineDataSet(TbService, {QStringLiteral("Service"), {}, {QStringLiteral("Date")}});
    for (db::DataSet* ds : {&TbSrvKof, &TsSrvKof}) {
        defineDataSet(*ds, {QStringLiteral("ServiceKof"),
                            ofCollection,
                            {QStringLiteral("ID_Service"), QStringLiteral("Date")}});
        ds->setMaster(&DbService);
    }
    defineDataSet(TbTypeParameter,
                  {QStringLiteral("TypeParameter"), {}, {QStringLiteral("Name")}, true});
    defineDataSet(TbTypeUnit, {QStringLiteral("TypeUnit"), {}, {QStringLiteral("Name")}, true});

    const QStringList byCollectionNumber{QStringLiteral("ID_Service"), QStringLiteral("Number")};
    defineDataSet(TbServiceLst, {QStringLiteral("ServiceList"),
                                 ofCollection + QStringLiteral(" AND \"ID_ServiceLnk\" IS NULL"),
                                 byCollectionNumber});
    TbServiceLst.setMaster(&DbService);
    defineDataSet(TsServiceLst,
                  {QStringLiteral("ServiceList"), ofCollection, byCollectionNumber, true});
    TsServiceLst.setMaster(&DbService);
    defineDataSet(
        TbServiceLnk,
        {QStringLiteral("ServiceList"), QStringLiteral("\"ID_ServiceLnk\" = :idServiceList"), {}});

    // The section's details: the Tb ones follow the sub-section list, the Ts ones all sections.
    struct Detail {
        db::DataSet* browse;
        db::DataSet* working;
        const char* table;
    };
    for (const Detail& d : {Detail{&TbSrvCat, &TsSrvCat, "ServiceCat"},
                            Detail{&TbSrvParam, &TsSrvParam, "ServiceParam"},
                            Detail{&TbSrvTable, &TsSrvTable, "ServiceTbl"},
                            Detail{&TbSrvNote, &TsSrvNote, "ServiceNote"}}) {
        defineDataSet(*d.browse, {QString::fromLatin1(d.table), ofSection, bySectionNumber});
        d.browse->setMaster(&DbServiceLnk);
        defineDataSet(*d.working, {QString::fromLatin1(d.table), ofSection, bySectionNumber});
        d.working->setMaster(&DsServiceLst);
    }
    const QString textNotes = ofSection + QStringLiteral(" AND \"ID_TypeCalc\" = 4");
    defineDataSet(TlSrvNote, {QStringLiteral("ServiceNote"), textNotes, bySectionNumber});
    TlSrvNote.setMaster(&DbServiceLnk);
    defineDataSet(TiSrvNote, {QStringLiteral("ServiceNote"), textNotes, bySectionNumber});
    TiSrvNote.setMaster(&DsServiceLst);

    // Every section of the collection of the current template line: read and updated only.
    defineDataSet(TbServiceList, {QStringLiteral("ServiceList"),
                                  ofCollection,
                                  {QStringLiteral("Small"), QStringLiteral("Number")},
                                  true,
                                  false,
                                  false});
    TbServiceList.setMaster(&DbListServiceLnk);

    // The main window orders the list by its pressed sort button, before the list is opened.
    defineDataSet(TbCost, {QStringLiteral("Cost"), {}, {}, true});
    // A firm's list runs to tens of thousands of estimates: it reads what it shows, sorts and
    // colours its rows by and works the amount to pay from; the memo and the customer's details
    // of an estimate are read when it becomes current.
    TbCost.selectSQL = QStringLiteral(
        "SELECT \"ID_Cost\", \"Cost_Number\", \"Cost_Date\", \"Cust_Name\", \"Address\", "
        "\"Area\", \"Sum\", \"Sum_Full\", \"Sum_Real\", \"Color\", \"DateLast\", "
        "\"DateFinish\" FROM \"Cost\"");
    TbCost.restWhenCurrent = true;
    // The first rows show at once; the rest follow while the program is idle.
    TbCost.rowsPerRead = 200;
    const QString ofEstimate = QStringLiteral("\"ID_Cost\" = :ID_Cost");
    for (db::DataSet* ds : {&TbCostSrv, &TsCostSrv}) {
        defineDataSet(*ds, {QStringLiteral("CostSrv"),
                            ofEstimate,
                            {QStringLiteral("ID_Cost"), QStringLiteral("Number")}});
        ds->setMaster(&DbCost);
    }
    // An old query over a "Service" table the estimates database does not have; nothing opens it.
    QbCostSrv.selectSQL = QStringLiteral(
        "SELECT l.\"ID_Service\", s.\"Name\" FROM \"CostLnk\" l JOIN \"Service\" s ON "
        "s.\"ID_Service\" = l.\"ID_Service\" WHERE l.\"ID_Cost\" = :ID_Cost "
        "GROUP BY l.\"ID_Service\", s.\"Name\"");
    QbCostSrv.setMaster(&DbCost);

    const QString ofEstimateCollection =
        QStringLiteral("\"ID_Cost\" = :ID_Cost AND \"ID_Service\" = :ID_Service");
    const QStringList lineOrder{QStringLiteral("ID_Cost"), QStringLiteral("ID_Service"),
                                QStringLiteral("Number")};
    defineDataSet(TbCostLnk, {QStringLiteral("CostLnk"), ofEstimateCollection, lineOrder, true});
    TbCostLnk.setMaster(&DbCostSrv);
    defineDataSet(TsCostLnk, {QStringLiteral("CostLnk"), ofEstimateCollection, lineOrder, true});
    TsCostLnk.setMaster(&DsCostSrv);
    defineDataSet(QbCostLnk, {QStringLiteral("CostLnk"), {}, {}, true});

    const QString ofLine = QStringLiteral("\"ID_CostLnk\" = :ID_CostLnk");
    defineDataSet(TbCostParam, {QStringLiteral("CostParam"),
                                ofLine,
                                {QStringLiteral("ID_CostLnk"), QStringLiteral("Number")}});
    TbCostParam.setMaster(&DbCostLnk);
    // The calculation's parameter rows of a line: it orders them itself (by Number, then by key),
    // so the server need not, once for every line of every calculation.
    defineDataSet(TsCostParam, {QStringLiteral("CostParam"), ofLine, {}});
    TsCostParam.setMaster(&DsCostLnk);
    // Rows of one kind in the order they were written (their keys come from a generator): the
    // general provisions work each row on the totals the rows before it left.
    const QStringList valueOrder{QStringLiteral("ID_CostLnk"), QStringLiteral("ID_TypeValue"),
                                 QStringLiteral("ID_CostValue")};
    defineDataSet(TbCostValue, {QStringLiteral("CostValue"), ofLine, valueOrder, true});
    TbCostValue.setMaster(&DbCostLnk);
    defineDataSet(TsCostValue, {QStringLiteral("CostValue"), ofLine, valueOrder, true});
    TsCostValue.setMaster(&DsCostLnk);

    defineDataSet(TbListService,
                  {QStringLiteral("ListService"), {}, {QStringLiteral("Name")}, true});
    defineDataSet(TbListServiceLnk, {QStringLiteral("ListServiceLnk"),
                                     QStringLiteral("\"ID_ListService\" = :ID_ListService"),
                                     {QStringLiteral("ID_ListService"), QStringLiteral("Number")}});
    TbListServiceLnk.setMaster(&DbListService);
    defineDataSet(TbCostField, {QStringLiteral("CostField"), ofEstimate, {}, true});
    TbCostField.setMaster(&DbCost);

    // Calculated fields: the amount to pay (also a column) and the area in hectares of an
    // estimate, the full name of a value row. Their rules come with the dataset rules.
    TbCost.addCalculatedField(QStringLiteral("Sum"), db::FieldType::Float, 0, true);
    TbCost.addCalculatedField(QStringLiteral("S"), db::FieldType::Float);
    TbCostValue.addCalculatedField(QStringLiteral("FullName"), db::FieldType::Text, 250);
}

void TDM4::setDisplayFormats() {
    auto format = [](db::DataSet& ds, std::initializer_list<const char*> fields,
                     const char* display, const char* edit = "") {
        for (const char* f : fields) {
            db::Field& field = ds.fieldDef(QString::fromLatin1(f));
            field.displayFormat = QString::fromLatin1(display);
            field.editFormat = QString::fromLatin1(edit);
        }
    };
    const char* stamp = "dd.mm.yyyy hh:mm AMPM";
    for (db::DataSet* ds :
         {&TbService, &TbSrvKof, &TbServiceLst, &TbServiceLnk, &TbSrvCat, &TbSrvParam, &TbSrvTable,
          &TbSrvNote, &TbCost, &TbCostParam, &TbListService, &TbListServiceLnk})
        format(*ds, {"Created", "Edited"}, stamp);
    format(TbSrvKof, {"Date"}, "dd.mm.yyyy");
    format(TbSrvKof, {"Kof"}, "0.000");
    format(TbCost, {"Cost_Date", "DateFirst", "DateLast", "DateFinish"}, "dd.mm.yyyy");
    for (db::DataSet* ds : {&TbServiceLst, &TsServiceLst, &TbServiceLnk})
        format(*ds, {"Number"}, "000");
    for (db::DataSet* ds : {&TbServiceLst, &TbServiceLnk})
        format(*ds, {"Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2"}, "0.###");
    format(TbSrvParam, {"Default"}, "0.###");
    format(TbSrvTable,
           {"Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6",
            "DaysA", "DaysB"},
           "0.###");
    format(TbSrvTable, {"A", "B"}, "0.00");
    format(TbSrvNote,
           {"ValueFrom", "ValueTo", "Default", "ValueFrom2", "ValueTo2", "Default2", "ValueFrom3",
            "ValueTo3", "Default3", "ValueFrom4", "ValueTo4", "Default4"},
           "0.###");
    format(TbCost,
           {"Sum", "PDV", "Sum_Full", "Sum_Real", "Sum_Other", "Sum_Field", "Sum_Cameral",
            "Sum_AdvPay"},
           "0.00");
    format(TbCost, {"S"}, "0.0000");
    format(TbCostSrv, {"Summ", "Sum_Field", "Sum_Cameral"}, "0.00", "0.000000");
    format(TbCostLnk, {"Sum", "Sum_Field", "Sum_Cameral"}, "0.00", "0.000000");
    format(TbCostLnk, {"Kof", "KofA", "KofB", "KofDaysA", "KofDaysB", "DaysA", "DaysB"}, "0.000",
           "0.000000");
    format(TbCostParam, {"PValue"}, "0.###", "0.000000");
    format(TbCostValue, {"A", "B", "DaysA", "DaysB", "ParamA", "ParamB"}, "0.###", "0.000000");
    format(TbCostValue, {"Kof"}, "0.000", "0.000000");
    format(TbCostValue, {"SumValue"}, "#,##0.000000", "0.000000");
}

db::DataSet* TDM4::dataSetByName(const QString& name) {
    for (db::DataSet* ds : all_)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0) return ds;
    return nullptr;
}

db::DataSource* TDM4::reportDataSource(const QString& name) {
    const std::pair<const char*, db::DataSource*> reports[] = {
        {"frxCost", &DbCost},           {"frxCostSrv", &DbCostSrv},
        {"frxCostLnk", &DbCostLnk},     {"frxCostParam", &DbCostParam},
        {"frxCostValue", &DbCostValue}, {"frxCostField", &DbCostField}};
    for (const auto& [n, source] : reports)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return source;
    return nullptr;
}

bool TDM4::namesEstimatesTable(const QString& sql) const {
    // Looks for "Cost or "ListService right after a double quote, outside string literals.
    bool inLiteral = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            inLiteral = !inLiteral; // a doubled quote closes and reopens: the same state
            continue;
        }
        if (inLiteral || c != QLatin1Char('"')) continue;
        const QStringView rest = QStringView(sql).mid(i + 1);
        if (rest.startsWith(QLatin1String("Cost")) || rest.startsWith(QLatin1String("ListService")))
            return true;
    }
    return false;
}

bool TDM4::OpenSQL(const QString& sql) {
    // Nothing of the query's previous use counts: its filter, its database, its statement.
    QuerySQL.close();
    QuerySQL.setFiltered(false);
    QuerySQL.setTransaction(namesEstimatesTable(sql) ? ftrNorel : ftrService);
    QuerySQL.selectSQL = sql;
    QuerySQL.open();
    return QuerySQL.isActive();
}

void TDM4::FillStrings(const QString& sql, QStringList& list) {
    OpenSQL(sql);
    list.clear();
    // Every row counts, a single one too, so that a look-up with one value is not empty.
    const bool hasSecond = QuerySQL.fieldCount() > 1;
    for (QuerySQL.first(); !QuerySQL.eof(); QuerySQL.next()) {
        const QString first = QuerySQL.field(0).asString();
        if (first.isEmpty()) continue;
        const QString second = hasSecond ? QuerySQL.field(1).asString() : QString();
        list.append(second.isEmpty() ? first : second);
    }
    QuerySQL.close();
}

ModuleDatabases ModuleDatabases::program() {
    return {QDir::currentPath(), schema::fileName(schema::DatabaseKind::Catalogue),
            schema::fileName(schema::DatabaseKind::Estimates), db::Engine::FromEnvironment};
}

ModuleDatabases ModuleDatabases::embeddedIn(const QString& folder) {
    const QDir dir(folder);
    return {dir.absolutePath(),
            dir.absoluteFilePath(schema::fileName(schema::DatabaseKind::Catalogue)),
            dir.absoluteFilePath(schema::fileName(schema::DatabaseKind::Estimates)),
            db::Engine::Embedded};
}

void TDM4::DataModuleCreate(StartupHost& host, const ModuleDatabases& databases) {
    Path = databases.folder;
    // The server's own words go to the log too, for whoever is asked to help.
    auto logServerText = [&](const db::Error& e) {
        for (const QString& line : e.message().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            host.WriteLog(line);
    };
    auto connect = [&](db::Database& database, const QString& name) {
        try {
            database.attach(name, databases.engine);
        } catch (const db::Error& e) {
            logServerText(e);
            host.ShowMessage(db::userText(e));
        }
        return database.isConnected();
    };
    if (!connect(fdbService, databases.service) || !connect(fdbNorel, databases.norel)) {
        host.WriteLog(QStringLiteral("Программа не смогла открыть базу данных"));
        host.WriteLog(QString());
        host.CloseLog();
        host.StartFailed();
        return;
    }
    // An estimates database made before the estimate list's orders had indexes gets them now.
    // Without them the list still opens in order, only after the server has sorted every row.
    try {
        schema::addMissingIndexes(fdbNorel, schema::DatabaseKind::Estimates);
    } catch (const db::Error& e) {
        logServerText(e);
    }
    // A catalogue made before its tables had generators gets them now. Without the right to
    // create them the program still starts: adding a catalogue row then shows the server's refusal.
    try {
        schema::addMissingGenerators(fdbService, schema::DatabaseKind::Catalogue);
    } catch (const db::Error& e) {
        logServerText(e);
    }
    // Rows loaded with keys of their own (from another database, by a script) leave a generator
    // behind them, and a key it gives could be one a deleted row had, still named elsewhere. Each
    // is moved past its table's keys before any row is started, only forward: users adding rows
    // at this moment keep theirs.
    for (auto [database, kind] : {std::pair{&fdbService, schema::DatabaseKind::Catalogue},
                                  std::pair{&fdbNorel, schema::DatabaseKind::Estimates}}) {
        try {
            db::Transaction tx(*database);
            schema::moveGeneratorsPast(tx, kind);
            tx.commit();
        } catch (const db::Error& e) {
            logServerText(e);
        }
    }
    const std::pair<const char*, std::vector<db::DataSet*>> groups[] = {
        {"Service", {&TbService}},
        {"ServiceLst", {&TbServiceLst, &TsServiceLst}},
        {"ServiceLnk", {&TbServiceLnk}},
        {"ServiceKof", {&TbSrvKof, &TsSrvKof}},
        {"ServiceCat", {&TbSrvCat, &TsSrvCat}},
        {"ServiceParam", {&TbSrvParam, &TsSrvParam}},
        {"ServiceTable", {&TbSrvTable, &TsSrvTable}},
        {"ServiceNote", {&TbSrvNote, &TsSrvNote}},
        {"ListService", {&TbListService}},
        {"ListServiceLnk", {&TbListServiceLnk}},
        {"TypeParameter", {&TbTypeParameter}},
        {"TypeUnit", {&TbTypeUnit}},
        {"Cost", {&TbCost}},
        {"CostField", {&TbCostField}},
        {"CostSrv", {&TbCostSrv}},
        {"CostLnk", {&TbCostLnk}},
        {"CostParam", {&TbCostParam}},
        {"CostValue", {&TbCostValue}},
    };
    bool ok = false;
    struct Finish {
        StartupHost& host;
        bool& ok;
        ~Finish() {
            host.WriteLog(ok ? QStringLiteral("Запуск программы успешно выполнен")
                             : QStringLiteral("Запуск программы выполнен с ошибками"));
            host.WriteLog(QString());
            host.CloseLog();
        }
    } finish{host, ok};
    host.WriteLog(QStringLiteral("Открытие баз данных:"));
    for (const auto& [name, sets] : groups) {
        host.WriteLog(QString::fromLatin1(name));
        try {
            for (db::DataSet* ds : sets)
                ds->open();
        } catch (const db::Error& e) {
            logServerText(e);
            throw;
        }
    }
    ok = true;
}
