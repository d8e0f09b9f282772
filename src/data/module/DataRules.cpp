// The rules every writer of the two databases keeps: keys, numbering, stamps, calculated fields
// and the deletion of dependent rows, bound to the data module's dataset events.

#include "TDM4.h"

#include "common/QirFunctions.h"
#include "data/schema/Schema.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FormatSettings.h"

#include <QDateTime>

#include <algorithm>

namespace {

QVariant now() {
    return QDateTime::currentDateTime();
}

void set(db::DataSet& ds, const char* field, const QVariant& value) {
    ds.fieldByName(QString::fromLatin1(field)).setValue(value);
}

QVariant get(db::DataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).value();
}

} // namespace

// Hooks each rule method to its dataset's events. `bind` wraps a member pointer in a callback that
// calls it on this module, so every callback holds `this` and must not outlive it. The numbering
// rules rely on beforeInsert running before onNewRecord for the same insert: NextNumber is set in
// the one and read in the other.
void TDM4::bindRules() {
    auto bind = [this](void (TDM4::*rule)(db::DataSet&)) {
        return [this, rule](db::DataSet& ds) { (this->*rule)(ds); };
    };
    // Keys come from the table's generator, so two users adding rows at once get different ones;
    // a row another writer put there with the key meanwhile makes the save take a further one.
    const std::pair<db::DataSet*, const char*> catalogueKeyed[] = {
        {&TbService, "Service"},
        {&TbSrvKof, "ServiceKof"},
        {&TbTypeParameter, "TypeParameter"},
        {&TbTypeUnit, "TypeUnit"},
        {&TbServiceLst, "ServiceList"},
        {&TsServiceLst, "ServiceList"},
        {&TbServiceLnk, "ServiceList"},
        {&TbSrvCat, "ServiceCat"},
        {&TsSrvCat, "ServiceCat"},
        {&TbSrvParam, "ServiceParam"},
        {&TsSrvParam, "ServiceParam"},
        {&TbSrvTable, "ServiceTbl"},
        {&TsSrvTable, "ServiceTbl"},
        {&TbSrvNote, "ServiceNote"},
        {&TsSrvNote, "ServiceNote"}};
    // When a save finds its key taken, the dataset asks for a new one. It gets the larger of the
    // generator's next value and the taken key plus one. For example, with taken 120 and the
    // generator at 118, the row gets 121.
    for (const auto& [ds, table] : catalogueKeyed)
        ds->nextFreeKey = [this, table = QString::fromLatin1(table)](db::DataSet&,
                                                                     const QVariant& taken) {
            return QVariant(std::max(newCatalogueKey(table), taken.toInt() + 1));
        };
    TbService.onNewRecord = bind(&TDM4::TbServiceNewRecord);
    TbSrvKof.onNewRecord = bind(&TDM4::TbSrvKofNewRecord);
    TbSrvKof.beforePost = bind(&TDM4::TbSrvKofBeforePost);
    TsSrvKof.onNewRecord = bind(&TDM4::TsSrvKofNewRecord);
    TbTypeParameter.onNewRecord = bind(&TDM4::TbTypeParameterNewRecord);
    TbTypeUnit.onNewRecord = bind(&TDM4::TbTypeUnitNewRecord);
    TbServiceLst.onNewRecord = bind(&TDM4::TbServiceLstNewRecord);
    TsServiceLst.onNewRecord = bind(&TDM4::TsServiceLstNewRecord);
    TsServiceLst.afterOpen = bind(&TDM4::TsServiceLstAfterOpen);
    TbServiceLnk.onNewRecord = bind(&TDM4::TbServiceLnkNewRecord);
    TbServiceLnk.afterOpen = bind(&TDM4::TbServiceLnkAfterOpen);
    TbServiceLnk.beforeDelete = bind(&TDM4::TbServiceLnkBeforeDelete);
    TbSrvCat.onNewRecord = bind(&TDM4::TbSrvCatNewRecord);
    TsSrvCat.onNewRecord = bind(&TDM4::TsSrvCatNewRecord);
    TbSrvParam.onNewRecord = bind(&TDM4::TbSrvParamNewRecord);
    TsSrvParam.onNewRecord = bind(&TDM4::TsSrvParamNewRecord);
    TbSrvTable.beforeInsert = bind(&TDM4::TbSrvTableBeforeInsert);
    TbSrvTable.onNewRecord = bind(&TDM4::TbSrvTableNewRecord);
    TsSrvTable.beforeInsert = bind(&TDM4::TsSrvTableBeforeInsert);
    TsSrvTable.onNewRecord = bind(&TDM4::TsSrvTableNewRecord);
    TbSrvNote.onNewRecord = bind(&TDM4::TbSrvNoteNewRecord);
    TsSrvNote.onNewRecord = bind(&TDM4::TsSrvNoteNewRecord);
    TbCost.onNewRecord = bind(&TDM4::TbCost2NewRecord);
    TbCost.onCalcFields = bind(&TDM4::TbCost2CalcFields);
    TbCost.beforeDelete = bind(&TDM4::TbCost2BeforeDelete);
    TbCostSrv.beforeInsert = bind(&TDM4::TbCostSrvBeforeInsert);
    TbCostSrv.onNewRecord = bind(&TDM4::TbCostSrvNewRecord);
    TbCostSrv.beforeDelete = bind(&TDM4::TbCostSrvBeforeDelete);
    TsCostSrv.onNewRecord = bind(&TDM4::TsCostSrvNewRecord);
    TbCostLnk.beforeInsert = bind(&TDM4::TbCostLnkBeforeInsert);
    TbCostLnk.onNewRecord = bind(&TDM4::TbCostLnkNewRecord);
    TbCostLnk.beforeDelete = bind(&TDM4::TbCostLnkBeforeDelete);
    TsCostLnk.beforeInsert = bind(&TDM4::TsCostLnkBeforeInsert);
    TsCostLnk.onNewRecord = bind(&TDM4::TsCostLnkNewRecord);
    TbCostParam.onNewRecord = bind(&TDM4::TbCostParamNewRecord);
    TsCostParam.onNewRecord = bind(&TDM4::TsCostParamNewRecord);
    TbCostValue.onNewRecord = bind(&TDM4::TbCostValueNewRecord);
    TbCostValue.onCalcFields = bind(&TDM4::TbCostValueCalcFields);
    TsCostValue.onNewRecord = bind(&TDM4::TsCostValueNewRecord);
    TbCostField.onNewRecord = bind(&TDM4::TbCostFieldNewRecord);
    TbListService.onNewRecord = bind(&TDM4::TbListServiceNewRecord);
    TbListService.beforePost = bind(&TDM4::TbListServiceBeforePost);
    TbListService.beforeDelete = bind(&TDM4::TbListServiceBeforeDelete);
    TbListServiceLnk.onNewRecord = bind(&TDM4::TbListServiceLnkNewRecord);
    TbListServiceLnk.beforePost = bind(&TDM4::TbListServiceLnkBeforePost);
}

// ---- keys and numbers -------------------------------------------------------------------------

int TDM4::newCatalogueKey(const QString& table) {
    const schema::Table* t = schema::findTable(table);
    // Only tables the schema marks as taking their key on a new row may draw keys here.
    Q_ASSERT(t && t->keyTakenOnNewRow);
    // Past the largest key as well: rows put into the table by other writers keep theirs.
    return static_cast<int>(schema::moveGeneratorPast(ftrService, *t, 1));
}

// Moves the cursor to the last row as the dataset orders it and takes that row's Number plus one.
// This is the last row's number, not a maximum. An empty dataset starts at 1. Example: the last
// row has Number 7, so NextNumber is 8.
void TDM4::numberAfterLast(db::DataSet& ds) {
    if (ds.isEmpty()) {
        NextNumber = 1;
        return;
    }
    ds.last();
    NextNumber = ds.fieldByName(QStringLiteral("Number")).asInt() + 1;
}

QString TDM4::nextCostNumber() {
    // The estimate with the largest key stands for the latest one. Its result is read from
    // QuerySQL.
    OpenSQL(QStringLiteral(
        "Select * From \"Cost\" Where \"ID_Cost\" = (Select Max( \"ID_Cost\") ID From \"Cost\")"));
    // With no estimate yet, numbering starts at "1".
    if (QuerySQL.isEmpty()) return QStringLiteral("1");
    const QString last = QuerySQL.fieldByName(QStringLiteral("Cost_Number")).asString().trimmed();
    // An estimate without a number, or one whose trailing number is beyond counting, gives the
    // new one a fresh start instead of refusing to begin it.
    if (last.isEmpty()) return QStringLiteral("1");
    try {
        // A number containing '/' is passed to IncrementCodePart with today's date in the short
        // date format. Any other number goes to NextNumberedCode.
        if (last.contains(QLatin1Char('/')))
            return common::IncrementCodePart(
                last, u'/', QDate::currentDate().toString(sys::formatSettings().shortDateFormat),
                1);
        return common::NextNumberedCode(last);
    } catch (const sys::ConversionError&) {
        return QStringLiteral("1");
    }
}

// ---- catalogue --------------------------------------------------------------------------------

void TDM4::TbServiceNewRecord(db::DataSet& ds) {
    set(ds, "ID_Service", newCatalogueKey(QStringLiteral("Service")));
}

// A new coefficient gets its Created stamp and the key of the collection that TbService is on. Its
// own key comes from the generator.
void TDM4::TbSrvKofNewRecord(db::DataSet& ds) {
    set(ds, "Created", now());
    set(ds, "ID_Service", get(TbService, "ID_Service"));
    set(ds, "ID_ServiceKof", newCatalogueKey(QStringLiteral("ServiceKof")));
}

// Runs on every post, the first one included, so a new row is stamped Edited as well as Created.
void TDM4::TbSrvKofBeforePost(db::DataSet& ds) {
    set(ds, "Edited", now());
}

// Only the collection link is set here. This dataset is not among those drawing keys in bindRules.
void TDM4::TsSrvKofNewRecord(db::DataSet& ds) {
    set(ds, "ID_Service", get(TbService, "ID_Service"));
}

void TDM4::TbTypeParameterNewRecord(db::DataSet& ds) {
    set(ds, "ID_TypeParameter", newCatalogueKey(QStringLiteral("TypeParameter")));
}

void TDM4::TbTypeUnitNewRecord(db::DataSet& ds) {
    set(ds, "ID_TypeUnit", newCatalogueKey(QStringLiteral("TypeUnit")));
}

// A new first-level section joins the collection TbService is on. No parent link is set.
void TDM4::TbServiceLstNewRecord(db::DataSet& ds) {
    set(ds, "ID_Service", get(TbService, "ID_Service"));
    set(ds, "ID_ServiceList", newCatalogueKey(QStringLiteral("ServiceList")));
}

void TDM4::TsServiceLstNewRecord(db::DataSet& ds) {
    // The second section list follows the same rule.
    TbServiceLstNewRecord(ds);
}

void TDM4::TsServiceLstAfterOpen(db::DataSet&) {
    // Opens only the detail datasets that are closed, so an open one keeps its rows and position.
    for (db::DataSet* d : {&TsSrvCat, &TsSrvParam, &TsSrvTable, &TsSrvNote})
        if (!d->isActive()) d->open();
}

void TDM4::TbServiceLnkNewRecord(db::DataSet& ds) {
    // The calculation names the parent in CurrentServiceList; the catalogue windows leave it 0 and
    // show the sub-sections of the parent given as the list's parameter, which the new row takes
    // so that it stays in the list it was added to.
    const QVariant listed = ds.param(QStringLiteral("idServiceList"));
    // Example: with CurrentServiceList 12, the parent is 12 whatever the parameter. With 0 and a
    // parameter of 35, it is 35. With 0 and no parameter, it is 0.
    const QVariant parent =
        CurrentServiceList != 0 || listed.isNull() ? QVariant(CurrentServiceList) : listed;
    set(ds, "ID_ServiceLnk", parent);
    set(ds, "ID_Service", get(TbService, "ID_Service"));
    set(ds, "ID_ServiceType", 0);
    set(ds, "ID_ServiceList", newCatalogueKey(QStringLiteral("ServiceList")));
}

void TDM4::TbServiceLnkAfterOpen(db::DataSet&) {
    // The same as for the second section list, for the datasets hanging on TbServiceLnk.
    for (db::DataSet* d : {&TbSrvCat, &TbSrvParam, &TbSrvTable, &TbSrvNote})
        if (!d->isActive()) d->open();
}

void TDM4::deleteAllRows(db::DataSet& detail) {
    // Read the detail afresh and unfiltered, so that it holds exactly the dependants of its
    // master's current row whatever was done to it before; then delete them one by one, each
    // with its own rules.
    detail.close();
    // Filtering off, so that rows hidden by a filter are deleted too.
    detail.setFiltered(false);
    detail.open();
    while (!detail.isEmpty()) {
        // The first row is taken anew each time because remove moves the cursor. Each remove fires
        // that detail's own beforeDelete, so its dependants go before it.
        detail.first();
        detail.remove();
    }
}

void TDM4::TbServiceLnkBeforeDelete(db::DataSet&) {
    // A section's categories, parameters, table rows and notes are deleted before the section row
    // itself.
    for (db::DataSet* d : {&TbSrvCat, &TbSrvParam, &TbSrvTable, &TbSrvNote})
        deleteAllRows(*d);
}

// Rows added through TbSrvCat belong to the section TbServiceLnk is on. The Ts datasets below link
// to TsServiceLst instead.
void TDM4::TbSrvCatNewRecord(db::DataSet& ds) {
    set(ds, "ID_ServiceList", get(TbServiceLnk, "ID_ServiceList"));
    set(ds, "ID_ServiceCat", newCatalogueKey(QStringLiteral("ServiceCat")));
}

void TDM4::TsSrvCatNewRecord(db::DataSet& ds) {
    set(ds, "ID_ServiceList", get(TsServiceLst, "ID_ServiceList"));
    set(ds, "ID_ServiceCat", newCatalogueKey(QStringLiteral("ServiceCat")));
}

void TDM4::TbSrvParamNewRecord(db::DataSet& ds) {
    set(ds, "ID_ServiceList", get(TbServiceLnk, "ID_ServiceList"));
    set(ds, "ID_ServiceParam", newCatalogueKey(QStringLiteral("ServiceParam")));
}

void TDM4::TsSrvParamNewRecord(db::DataSet& ds) {
    set(ds, "ID_ServiceList", get(TsServiceLst, "ID_ServiceList"));
    set(ds, "ID_ServiceParam", newCatalogueKey(QStringLiteral("ServiceParam")));
}

void TDM4::TbSrvTableBeforeInsert(db::DataSet& ds) {
    // The Number of the row the cursor is on, plus one, not that of the last row. Example: on the
    // row numbered 3, the new row gets 4 even if rows 4 and 5 exist. An empty table starts at 1.
    NextNumber = ds.isEmpty() ? 1 : ds.fieldByName(QStringLiteral("Number")).asInt() + 1;
}

void TDM4::TbSrvTableNewRecord(db::DataSet& ds) {
    set(ds, "Number", NextNumber);
    set(ds, "ID_ServiceList", get(TbServiceLnk, "ID_ServiceList"));
    set(ds, "ID_ServiceTbl", newCatalogueKey(QStringLiteral("ServiceTbl")));
}

void TDM4::TsSrvTableBeforeInsert(db::DataSet& ds) {
    TbSrvTableBeforeInsert(ds);
}

void TDM4::TsSrvTableNewRecord(db::DataSet& ds) {
    set(ds, "Number", NextNumber);
    set(ds, "ID_ServiceList", get(TsServiceLst, "ID_ServiceList"));
    set(ds, "ID_ServiceTbl", newCatalogueKey(QStringLiteral("ServiceTbl")));
}

void TDM4::TbSrvNoteNewRecord(db::DataSet& ds) {
    set(ds, "ID_TypeCalc", 0);
    set(ds, "ID_TypeValue", 0);
    set(ds, "ID_ServiceList", get(TbServiceLnk, "ID_ServiceList"));
    set(ds, "ID_ServiceNote", newCatalogueKey(QStringLiteral("ServiceNote")));
}

void TDM4::TsSrvNoteNewRecord(db::DataSet& ds) {
    set(ds, "ID_TypeCalc", 0);
    set(ds, "ID_TypeValue", 0);
    set(ds, "ID_ServiceList", get(TsServiceLst, "ID_ServiceList"));
    set(ds, "ID_ServiceNote", newCatalogueKey(QStringLiteral("ServiceNote")));
}

// ---- estimates --------------------------------------------------------------------------------

void TDM4::TbCost2NewRecord(db::DataSet& ds) {
    set(ds, "Cost_Date", QDate::currentDate());
    set(ds, "Cost_Number", nextCostNumber());
}

void TDM4::TbCost2CalcFields(db::DataSet& ds) {
    // Sum takes Sum_Real when it is positive and otherwise Sum_Full. Example: Sum_Real 0 and
    // Sum_Full 1500 give 1500. S is Area divided by 10000, so an Area of 25000 gives 2.5.
    const double real = ds.fieldByName(QStringLiteral("Sum_Real")).asFloat();
    set(ds, "Sum", real > 0 ? real : ds.fieldByName(QStringLiteral("Sum_Full")).asFloat());
    set(ds, "S", ds.fieldByName(QStringLiteral("Area")).asFloat() / 10000);
}

void TDM4::TbCost2BeforeDelete(db::DataSet& ds) {
    // The chain runs from the estimate's collections, through each collection's beforeDelete to
    // its lines, and through each line's beforeDelete to their parameters and values. The deepest
    // rows go first.
    deleteAllRows(TbCostSrv);
    // The free fields belong to the estimate and go with it.
    db::executeSql(ftrNorel,
                   QStringLiteral("DELETE FROM \"CostField\" WHERE \"ID_Cost\" = :ID_Cost"),
                   {{QStringLiteral("ID_Cost"), get(ds, "ID_Cost")}});
}

void TDM4::TbCostSrvBeforeInsert(db::DataSet& ds) {
    // The new collection of the estimate is numbered after the last row the dataset shows.
    numberAfterLast(ds);
}

void TDM4::TbCostSrvNewRecord(db::DataSet& ds) {
    set(ds, "ID_Cost", get(TbCost, "ID_Cost"));
    set(ds, "Number", NextNumber);
}

void TDM4::TbCostSrvBeforeDelete(db::DataSet&) {
    // A collection's lines go before the collection row.
    deleteAllRows(TbCostLnk);
}

void TDM4::TsCostSrvNewRecord(db::DataSet& ds) {
    set(ds, "ID_Cost", get(TbCost, "ID_Cost"));
}

void TDM4::TbCostLnkBeforeInsert(db::DataSet& ds) {
    numberAfterLast(ds);
}

// The ID_Cost and ID_Service in the query come from the current TbCostSrv row and are inserted
// into the text as integers. NextNumber is the fallback only when the query yields no row.
void TDM4::TbCostLnkNewRecord(db::DataSet& ds) {
    set(ds, "ID_Cost", get(TbCost, "ID_Cost"));
    // After the largest number among the collection's lines of type 0 or none.
    OpenSQL(QStringLiteral("Select Max( \"Number\") ID From \"CostLnk\" Where \"ID_Cost\" = %1 "
                           "And \"ID_Service\" = %2 And (\"ID_ServiceType\" is Null Or "
                           "\"ID_ServiceType\" = 0)")
                .arg(TbCostSrv.fieldByName(QStringLiteral("ID_Cost")).asInteger())
                .arg(TbCostSrv.fieldByName(QStringLiteral("ID_Service")).asInteger()));
    set(ds, "Number", QuerySQL.isEmpty() ? NextNumber : QVariant(QuerySQL.field(0).asInt() + 1));
}

void TDM4::TbCostLnkBeforeDelete(db::DataSet&) {
    // Parameters and values of the line go before the line itself.
    deleteAllRows(TbCostParam);
    deleteAllRows(TbCostValue);
}

void TDM4::TsCostLnkBeforeInsert(db::DataSet& ds) {
    numberAfterLast(ds);
}

void TDM4::TsCostLnkNewRecord(db::DataSet& ds) {
    set(ds, "ID_Cost", get(TbCost, "ID_Cost"));
    set(ds, "Number", NextNumber);
}

void TDM4::TbCostParamNewRecord(db::DataSet& ds) {
    set(ds, "ID_CostLnk", get(TbCostLnk, "ID_CostLnk"));
}

void TDM4::TsCostParamNewRecord(db::DataSet& ds) {
    set(ds, "ID_CostLnk", get(TsCostLnk, "ID_CostLnk"));
}

void TDM4::TbCostValueNewRecord(db::DataSet& ds) {
    set(ds, "ID_CostLnk", get(TbCostLnk, "ID_CostLnk"));
}

void TDM4::TbCostValueCalcFields(db::DataSet& ds) {
    const QString name = ds.fieldByName(QStringLiteral("Name")).asString();
    const QString description = ds.fieldByName(QStringLiteral("Description")).asString();
    // The comma is used only when both parts are present. Otherwise the parts are joined by a
    // space. Example: Name "Wall" with an empty Description hands "Wall " to trimBlanks.
    const QString joined = !name.isEmpty() && !description.isEmpty()
                               ? name + QStringLiteral(", ") + description
                               : name + QLatin1Char(' ') + description;
    set(ds, "FullName", common::trimBlanks(joined));
}

void TDM4::TsCostValueNewRecord(db::DataSet& ds) {
    set(ds, "ID_CostLnk", get(TsCostLnk, "ID_CostLnk"));
}

void TDM4::TbCostFieldNewRecord(db::DataSet& ds) {
    set(ds, "ID_Cost", get(TbCost, "ID_Cost"));
}

void TDM4::TbListServiceNewRecord(db::DataSet& ds) {
    set(ds, "Created", now());
}

void TDM4::TbListServiceBeforePost(db::DataSet& ds) {
    set(ds, "Edited", now());
}

void TDM4::TbListServiceBeforeDelete(db::DataSet&) {
    // A list's links go before the list row, each through its own rules.
    deleteAllRows(TbListServiceLnk);
}

void TDM4::TbListServiceLnkNewRecord(db::DataSet& ds) {
    set(ds, "ID_Service", 1);
    set(ds, "ID_ListService", get(TbListService, "ID_ListService"));
    set(ds, "Created", now());
}

void TDM4::TbListServiceLnkBeforePost(db::DataSet& ds) {
    set(ds, "Edited", now());
}

// ---- dataset access by name -------------------------------------------------------------------

db::DataSet* TDM4::scriptDataSet(const QString& name) {
    // Names are matched case-insensitively and must begin with "dm4.". Example: "DM4.TbCost"
    // becomes the component "tbcost", which is compared with each dataset's lowered name. "TbCost"
    // without the prefix gives no dataset.
    const QString lowered = name.toLower();
    const qsizetype dot = lowered.indexOf(QLatin1Char('.'));
    if (dot < 0 || lowered.left(dot + 1) != QLatin1String("dm4.")) return nullptr;
    const QString component = lowered.mid(dot + 1);
    for (db::DataSet* ds : all_)
        if (ds->name().toLower() == component) return ds;
    return nullptr;
}

// Always returns false. An unknown name does nothing. Filter text of only blanks is still stored
// but leaves filtering off.
bool TDM4::DataFilter(const QString& name, const QString& filterText) {
    if (db::DataSet* ds = scriptDataSet(name)) {
        ds->setFilter(filterText);
        ds->setFiltered(!filterText.trimmed().isEmpty());
    }
    return false;
}

int TDM4::DataRecordCount(const QString& name) {
    // An unknown name counts as 0 rows.
    db::DataSet* ds = scriptDataSet(name);
    if (!ds) return 0;
    // A script counts every row, not the ones a long list has read so far.
    ds->readAll();
    return ds->recordCount();
}

QVariant TDM4::DataNavigate(const QString& name, int operation) {
    db::DataSet* ds = scriptDataSet(name);
    if (!ds) return false;
    // Operations 1 and 2 step to the next and prior row, and 5 and 6 go to the first and last. 3
    // and 4 return the end-of-data and beginning-of-data flags. Every move, an unknown operation
    // and an unknown dataset return false.
    switch (operation) {
    case 1:
        ds->next();
        break;
    case 2:
        ds->prior();
        break;
    case 3:
        return ds->eof();
    case 4:
        return ds->bof();
    case 5:
        ds->first();
        break;
    case 6:
        ds->last();
        break;
    default:
        break;
    }
    return false;
}

QVariant TDM4::DataGetValue(const QString& name, const QString& fieldName) {
    db::DataSet* ds = scriptDataSet(name);
    const db::Field* f = ds ? ds->findField(fieldName) : nullptr;
    // An unknown dataset or field also gives false, which looks the same as a field holding false.
    return f ? f->value() : QVariant(false);
}

void TDM4::DataSetValue(const QString& name, const QString& fieldName, const QVariant& value) {
    db::DataSet* ds = scriptDataSet(name);
    db::Field* f = ds ? ds->findField(fieldName) : nullptr;
    if (!f) return;
    // Each call edits, sets and posts on its own, so setting several fields costs one post per
    // field, each running the beforePost rules.
    ds->edit();
    f->setValue(value);
    ds->post();
}

bool TDM4::DataLocate(const QString& name, const QString& fieldName, const QVariant& value) {
    db::DataSet* ds = scriptDataSet(name);
    // An unknown dataset reports not found.
    if (!ds) return false;
    return ds->locate(fieldName, value, db::LocateOptions{true, false});
}
