#pragma once
// The data module: both database connections with their transactions, every shared dataset with
// its statements, order, master and display formats, the data sources the windows bind to, the
// report datasets and the scratch query.

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QObject>
#include <QStringList>

#include <vector>

// What the start-up opening needs of the program around it: the start-up log, a plain message
// box, and the way out when a database cannot be opened.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual void WriteLog(const QString& line) = 0;
    virtual void CloseLog() = 0;
    virtual void ShowMessage(const QString& text) = 0;
    // Sets the start failure flag, closes the main window and ends the program.
    virtual void StartFailed() = 0;
};

// The two databases the data module opens and the start folder they belong to.
struct ModuleDatabases {
    QString folder;
    QString service;
    QString norel;
    db::Engine engine = db::Engine::FromEnvironment;

    // The program's: "service.fdb" and "norel.fdb" of the current folder, or by those names on
    // the server the environment names.
    static ModuleDatabases program();
    // The two files of the folder by their paths, on the embedded engine whatever the
    // environment says: what a tool given the folder works on.
    static ModuleDatabases embeddedIn(const QString& folder);
};

class TDM4 : public QObject {
    Q_OBJECT
public:
    explicit TDM4(QObject* parent = nullptr);
    ~TDM4() override;

    // Connects both databases (the program's unless told otherwise) and opens the datasets group
    // by group, writing the start-up log. Path becomes the databases' folder.
    void DataModuleCreate(StartupHost& host,
                          const ModuleDatabases& databases = ModuleDatabases::program());

    // Runs a select on QuerySQL and leaves it open; the database is the estimates one when the
    // text names an estimates table ("Cost..." or "ListService..." in double quotes outside
    // string literals), else the catalogue. Statement errors reach the caller.
    bool OpenSQL(const QString& sql);
    // Runs a select on QuerySQL, fills the list from it and closes QuerySQL: a row adds its
    // second field's text when there is a non-empty one, else its first field's; rows whose first
    // field is empty add nothing.
    void FillStrings(const QString& sql, QStringList& list);
    // The database a statement of OpenSQL and FillStrings runs on.
    bool namesEstimatesTable(const QString& sql) const;

    // The dataset of that component name ("TbCost"), nullptr when there is none.
    db::DataSet* dataSetByName(const QString& name);
    // The data source behind a report dataset name ("frxCost"), nullptr when there is none.
    db::DataSource* reportDataSource(const QString& name);
    // QuerySQL's report dataset: it reads the query directly.
    static inline const QString kFrxQuerySQL = QStringLiteral("frxQuerySQL");
    const std::vector<db::DataSet*>& dataSets() const { return all_; }

    QString Path;
    int CurrentServiceList = 0;

    db::Database fdbService;
    db::Database fdbNorel;
    db::Transaction ftrService{fdbService};
    db::Transaction ftrNorel{fdbNorel};

    // Catalogue.
    db::DataSet TbService{ftrService, QStringLiteral("TbService")};
    db::DataSet TbSrvKof{ftrService, QStringLiteral("TbSrvKof")};
    db::DataSet TsSrvKof{ftrService, QStringLiteral("TsSrvKof")};
    db::DataSet TbTypeParameter{ftrService, QStringLiteral("TbTypeParameter")};
    db::DataSet TbTypeUnit{ftrService, QStringLiteral("TbTypeUnit")};
    db::DataSet TbServiceLst{ftrService, QStringLiteral("TbServiceLst")};
    db::DataSet TsServiceLst{ftrService, QStringLiteral("TsServiceLst")};
    db::DataSet TbServiceLnk{ftrService, QStringLiteral("TbServiceLnk")};
    db::DataSet TbSrvCat{ftrService, QStringLiteral("TbSrvCat")};
    db::DataSet TsSrvCat{ftrService, QStringLiteral("TsSrvCat")};
    db::DataSet TbSrvParam{ftrService, QStringLiteral("TbSrvParam")};
    db::DataSet TsSrvParam{ftrService, QStringLiteral("TsSrvParam")};
    db::DataSet TbSrvTable{ftrService, QStringLiteral("TbSrvTable")};
    db::DataSet TsSrvTable{ftrService, QStringLiteral("TsSrvTable")};
    db::DataSet TbSrvNote{ftrService, QStringLiteral("TbSrvNote")};
    db::DataSet TsSrvNote{ftrService, QStringLiteral("TsSrvNote")};
    db::DataSet TlSrvNote{ftrService, QStringLiteral("TlSrvNote")};
    db::DataSet TiSrvNote{ftrService, QStringLiteral("TiSrvNote")};
    db::DataSet QuerySQL{ftrService, QStringLiteral("QuerySQL")};
    db::DataSet TbServiceList{ftrService, QStringLiteral("TbServiceList")};
    // Estimates.
    db::DataSet TbCost{ftrNorel, QStringLiteral("TbCost")};
    db::DataSet TbCostSrv{ftrNorel, QStringLiteral("TbCostSrv")};
    db::DataSet TsCostSrv{ftrNorel, QStringLiteral("TsCostSrv")};
    db::DataSet QbCostSrv{ftrNorel, QStringLiteral("QbCostSrv")};
    db::DataSet TbCostLnk{ftrNorel, QStringLiteral("TbCostLnk")};
    db::DataSet QbCostLnk{ftrNorel, QStringLiteral("QbCostLnk")};
    db::DataSet TsCostLnk{ftrNorel, QStringLiteral("TsCostLnk")};
    db::DataSet TbCostParam{ftrNorel, QStringLiteral("TbCostParam")};
    db::DataSet TsCostParam{ftrNorel, QStringLiteral("TsCostParam")};
    db::DataSet TbCostValue{ftrNorel, QStringLiteral("TbCostValue")};
    db::DataSet TsCostValue{ftrNorel, QStringLiteral("TsCostValue")};
    db::DataSet TbListService{ftrNorel, QStringLiteral("TbListService")};
    db::DataSet TbListServiceLnk{ftrNorel, QStringLiteral("TbListServiceLnk")};
    db::DataSet TbCostField{ftrNorel, QStringLiteral("TbCostField")};

    // Data sources.
    db::DataSource DbService{&TbService};
    db::DataSource DbSrvKof{&TbSrvKof};
    db::DataSource DbServiceLst{&TbServiceLst};
    db::DataSource DsServiceLst{&TsServiceLst};
    db::DataSource DbServiceLnk{&TbServiceLnk};
    db::DataSource DbSrvCat{&TbSrvCat};
    db::DataSource DbSrvParam{&TbSrvParam};
    db::DataSource DbSrvTable{&TbSrvTable};
    db::DataSource DbSrvNote{&TbSrvNote};
    db::DataSource DbTypeParameter{&TbTypeParameter};
    db::DataSource DbTypeUnit{&TbTypeUnit};
    db::DataSource DbListService{&TbListService};
    db::DataSource DbListServiceLnk{&TbListServiceLnk};
    db::DataSource DbServiceList{&TbServiceList};
    db::DataSource DbCost{&TbCost};
    db::DataSource DbCostSrv{&TbCostSrv};
    db::DataSource DsCostSrv{&TsCostSrv};
    db::DataSource DbCostLnk{&TbCostLnk};
    db::DataSource DsCostLnk{&TsCostLnk};
    db::DataSource DbCostParam{&TbCostParam};
    db::DataSource DbCostValue{&TbCostValue};
    db::DataSource DbCostField{&TbCostField};

    // Dataset access by name for report scripts: "dm4." and a dataset's name, in any letter case.
    bool DataFilter(const QString& name, const QString& filterText);
    int DataRecordCount(const QString& name);
    // 1 next, 2 prior, 3 at the end?, 4 at the beginning?, 5 first, 6 last.
    QVariant DataNavigate(const QString& name, int operation);
    QVariant DataGetValue(const QString& name, const QString& fieldName);
    void DataSetValue(const QString& name, const QString& fieldName, const QVariant& value);
    bool DataLocate(const QString& name, const QString& fieldName, const QVariant& value);
    // The dataset a report script names, nullptr when the name is not "dm4." and a dataset.
    db::DataSet* scriptDataSet(const QString& name);

    // The number a before-insert rule leaves for the new-record rule of the same dataset.
    QVariant NextNumber;

    // The rules of every writer, bound to the datasets' events.
    void TbServiceNewRecord(db::DataSet& ds);
    void TbSrvKofNewRecord(db::DataSet& ds);
    void TbSrvKofBeforePost(db::DataSet& ds);
    void TsSrvKofNewRecord(db::DataSet& ds);
    void TbTypeParameterNewRecord(db::DataSet& ds);
    void TbTypeUnitNewRecord(db::DataSet& ds);
    void TbServiceLstNewRecord(db::DataSet& ds);
    void TsServiceLstNewRecord(db::DataSet& ds);
    void TsServiceLstAfterOpen(db::DataSet& ds);
    void TbServiceLnkNewRecord(db::DataSet& ds);
    void TbServiceLnkAfterOpen(db::DataSet& ds);
    void TbServiceLnkBeforeDelete(db::DataSet& ds);
    void TbSrvCatNewRecord(db::DataSet& ds);
    void TsSrvCatNewRecord(db::DataSet& ds);
    void TbSrvParamNewRecord(db::DataSet& ds);
    void TsSrvParamNewRecord(db::DataSet& ds);
    void TbSrvTableBeforeInsert(db::DataSet& ds);
    void TbSrvTableNewRecord(db::DataSet& ds);
    void TsSrvTableBeforeInsert(db::DataSet& ds);
    void TsSrvTableNewRecord(db::DataSet& ds);
    void TbSrvNoteNewRecord(db::DataSet& ds);
    void TsSrvNoteNewRecord(db::DataSet& ds);
    void TbCost2NewRecord(db::DataSet& ds);
    void TbCost2CalcFields(db::DataSet& ds);
    void TbCost2BeforeDelete(db::DataSet& ds);
    void TbCostSrvBeforeInsert(db::DataSet& ds);
    void TbCostSrvNewRecord(db::DataSet& ds);
    void TbCostSrvBeforeDelete(db::DataSet& ds);
    void TsCostSrvNewRecord(db::DataSet& ds);
    void TbCostLnkBeforeInsert(db::DataSet& ds);
    void TbCostLnkNewRecord(db::DataSet& ds);
    void TbCostLnkBeforeDelete(db::DataSet& ds);
    void TsCostLnkBeforeInsert(db::DataSet& ds);
    void TsCostLnkNewRecord(db::DataSet& ds);
    void TbCostParamNewRecord(db::DataSet& ds);
    void TsCostParamNewRecord(db::DataSet& ds);
    void TbCostValueNewRecord(db::DataSet& ds);
    void TbCostValueCalcFields(db::DataSet& ds);
    void TsCostValueNewRecord(db::DataSet& ds);
    void TbCostFieldNewRecord(db::DataSet& ds);
    void TbListServiceNewRecord(db::DataSet& ds);
    void TbListServiceBeforePost(db::DataSet& ds);
    void TbListServiceBeforeDelete(db::DataSet& ds);
    void TbListServiceLnkNewRecord(db::DataSet& ds);
    void TbListServiceLnkBeforePost(db::DataSet& ds);

    // The next estimate number after the most recently created one.
    QString nextCostNumber();
    // A new key of a catalogue table: above every key it holds and every key given out before,
    // so that a deleted row's key never comes back.
    int newCatalogueKey(const QString& table);

private:
    void bindRules();
    void deleteAllRows(db::DataSet& detail);
    void numberAfterLast(db::DataSet& ds);
    void defineDataSets();
    void setDisplayFormats();

    std::vector<db::DataSet*> all_;
};

// The one data module of the run.
extern TDM4* DM4;
