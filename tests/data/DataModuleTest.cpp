/*
 * Drives TDM4 start-up and data access against the fixture's databases, with a RecordingHost
 * collecting the log lines, messages, close calls and failure flag. Each test builds its own TDM4
 * and calls DataModuleCreate first, because that is where the databases and datasets are opened;
 * some then call fill to add rows. The tests cover the order of the start-up log, stopping when
 * the catalogue file is missing, checking that every dataset statement is accepted, creating
 * indexes on an older estimates database, the scratch query's choice of database, details that
 * span both databases, and what a post sends and keeps.
 */
#include "DataModuleFixture.h"

#include "data/module/TDM4.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

#include <QDir>

#include <gtest/gtest.h>

using schema::DatabaseKind;
using testing_support::TempFolder;

namespace {

// The groups in the order the start-up log must name them; the full log is these plus a heading, a
// closing line and an empty line, which is the kGroups.size() + 3 checked later.
const QStringList kGroups = {
    "Service",      "ServiceLst",  "ServiceLnk",  "ServiceKof",     "ServiceCat",    "ServiceParam",
    "ServiceTable", "ServiceNote", "ListService", "ListServiceLnk", "TypeParameter", "TypeUnit",
    "Cost",         "CostField",   "CostSrv",     "CostLnk",        "CostParam",     "CostValue"};

} // namespace

TEST_F(DataModule, StartUpOpensTheGroupsInOrderAndLogsThem) {
    TDM4 dm;
    RecordingHost host;
    // A normal start logs the heading, each group, the success line and an empty line, reports one
    // close to the host and raises no failure.
    dm.DataModuleCreate(host);
    QStringList expected{QStringLiteral("Открытие баз данных:")};
    expected += kGroups;
    expected += {QStringLiteral("Запуск программы успешно выполнен"), QString()};
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.closed, 1);
    EXPECT_FALSE(host.failed);
    // Path comes out as the fixture's folder.
    EXPECT_EQ(dm.Path, folder.path());
    // These datasets are open after start-up, while the ones in the next list stay closed until
    // something opens them.
    for (const char* name : {"TbService", "TsServiceLst", "TbServiceLnk", "TsSrvNote", "TbCost",
                             "TbCostField", "TbCostValue", "TbTypeUnit"})
        EXPECT_TRUE(dm.dataSetByName(QString::fromLatin1(name))->isActive()) << name;
    for (const char* name : {"TlSrvNote", "TiSrvNote", "QuerySQL", "TbServiceList", "TsCostSrv",
                             "QbCostSrv", "QbCostLnk"})
        EXPECT_FALSE(dm.dataSetByName(QString::fromLatin1(name))->isActive()) << name;
}

TEST_F(DataModule, AMissingCatalogueEndsTheStartWithoutTryingTheEstimates) {
    // With service.fdb gone the catalogue cannot be attached; the message must name the file, and
    // the estimates database must not be connected at all.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("service.fdb"))));
    TDM4 dm;
    RecordingHost host;
    dm.DataModuleCreate(host);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].contains(QStringLiteral("service.fdb")));
    EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("Файл бази даних не знайдено")));
    // The log keeps the server's own text above its closing lines.
    ASSERT_GE(host.log.size(), 3);
    // log[0] is the server's text naming the file, and the message shown through the host includes
    // it.
    EXPECT_TRUE(host.log[0].contains(QStringLiteral("service.fdb"))) << host.log[0].toStdString();
    EXPECT_TRUE(host.messages[0].contains(host.log[0]));
    EXPECT_EQ(host.log.mid(host.log.size() - 2),
              QStringList({QStringLiteral("Программа не смогла открыть базу данных"), QString()}));
    EXPECT_EQ(host.closed, 1);
    EXPECT_TRUE(host.failed);
    EXPECT_FALSE(dm.fdbNorel.isConnected());
    EXPECT_FALSE(dm.TbService.isActive());
}

TEST_F(DataModule, EveryStatementOfEveryDataSetIsAcceptedByItsDatabase) {
    TDM4 dm;
    RecordingHost host;
    dm.DataModuleCreate(host);
    // Only a Statement is constructed from each text; any db::Error it throws fails the test with
    // the dataset's name and the server's message, and the remaining statements are still tried.
    for (db::DataSet* ds : dm.dataSets()) {
        if (ds == &dm.QuerySQL || ds == &dm.QbCostSrv)
            continue; // no statements of their own; QbCostSrv is never opened
        for (const QString* sql :
             {&ds->selectSQL, &ds->insertSQL, &ds->updateSQL, &ds->deleteSQL, &ds->refreshSQL}) {
            if (sql->isEmpty()) continue;
            try {
                db::Statement s(ds->transaction(), *sql);
            } catch (const db::Error& e) {
                ADD_FAILURE() << ds->name().toStdString() << ": " << e.message().toStdString();
            }
        }
    }
    // TbServiceList can only change existing rows: it has an update statement but none to insert
    // or delete.
    EXPECT_TRUE(dm.TbServiceList.insertSQL.isEmpty());
    EXPECT_TRUE(dm.TbServiceList.deleteSQL.isEmpty());
    EXPECT_FALSE(dm.TbServiceList.updateSQL.isEmpty());
    // Which updates write the key back.
    EXPECT_TRUE(dm.TbCost.updateSQL.contains(QStringLiteral("\"ID_Cost\" = :ID_Cost,")));
    EXPECT_FALSE(dm.TbCostSrv.updateSQL.contains(QStringLiteral("\"ID_CostSrv\" = :ID_CostSrv")));
    EXPECT_TRUE(dm.TsServiceLst.updateSQL.contains(
        QStringLiteral("\"ID_ServiceList\" = :ID_ServiceList,")));
    EXPECT_FALSE(dm.TbServiceLst.updateSQL.contains(
        QStringLiteral("\"ID_ServiceList\" = :ID_ServiceList,")));
}

// An estimates database made before the estimate list's orders had indexes gets them when it is
// opened: the server then reads each order through its index instead of sorting every row first.
TEST_F(DataModule, AnEstimatesDatabaseWithoutTheListsIndexesGetsThemOnOpen) {
    // cost.indexes holds the column lists of the estimate list's orders; each becomes an ORDER BY
    // whose plan shows whether the server sorts or reads through an index.
    const schema::Table& cost = *schema::findTable(QStringLiteral("Cost"));
    ASSERT_FALSE(cost.indexes.empty());
    auto plansOfTheOrders = [&](db::Transaction& tx) {
        QStringList plans;
        for (const QStringList& order : cost.indexes) {
            QStringList columns;
            for (const QString& c : order)
                columns.append(schema::sqlName(c));
            db::Statement s(tx, QStringLiteral("SELECT \"ID_Cost\" FROM \"Cost\" ORDER BY ") +
                                    columns.join(QStringLiteral(", ")));
            plans.append(s.plan());
        }
        return plans;
    };
    {
        // Opens the estimates file directly, without TDM4, drops IX_Cost_1 upwards, one per order,
        // and confirms that every order then needs a sort.
        db::Database database;
        database.attach(folder.file(schema::fileName(DatabaseKind::Estimates)));
        db::Transaction tx(database);
        for (int i = 1; i <= int(cost.indexes.size()); ++i)
            db::executeImmediate(tx, QStringLiteral("DROP INDEX \"IX_Cost_%1\"").arg(i));
        tx.commit();
        for (const QString& plan : plansOfTheOrders(tx))
            EXPECT_TRUE(plan.startsWith(QStringLiteral("PLAN SORT"))) << plan.toStdString();
    }
    // Both runs must produce the plain start-up log, so creating the indexes adds no log lines,
    // and both must find each order served by an index.
    for (int run = 0; run < 2; ++run) { // the second finds them in place
        TDM4 dm;
        RecordingHost host;
        dm.DataModuleCreate(host);
        EXPECT_EQ(host.log.size(), kGroups.size() + 3) << host.log.join(u'\n').toStdString();
        for (const QString& plan : plansOfTheOrders(dm.ftrNorel))
            EXPECT_TRUE(plan.contains(QStringLiteral(" ORDER ")) && !plan.contains(u"SORT"))
                << plan.toStdString();
    }
}

TEST_F(DataModule, TheScratchQueryChoosesItsDatabaseFromTheText) {
    TDM4 dm;
    RecordingHost host;
    dm.DataModuleCreate(host);
    fill(dm);
    // namesEstimatesTable looks at quoted names outside string literals: "Cost inside quotes, even
    // after a doubled quote, does not count, ListServiceLnk does, and an estimates table in a
    // subquery is enough.
    struct {
        const char* sql;
        bool estimates;
    } cases[] = {
        {"Select Max( \"Number\") ID From \"CostLnk\" Where \"ID_Cost\" = 1", true},
        {"Select Max( \"ID_ServiceList\") ID From \"ServiceList\"", false},
        {"Select Max( \"ID_ListServiceLnk\") ID From \"ListServiceLnk\"", true},
        {"Select \"ID_ListService\" From \"ServiceList\"", false},
        {"Select \"Name\" From \"Service\" Where \"Name\" = '\"Cost'", false},
        {"Select \"Name\" From \"Service\" Where \"Name\" = 'it''s \"Cost'", false},
        {"Select \"Name\" From \"Service\" Where \"Name\" = '' Or 1 = (Select 1 From \"Cost\" Rows "
         "1)",
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dm.namesEstimatesTable(QString::fromUtf8(c.sql)), c.estimates) << c.sql;

    // OpenSQL runs the text in the database it names, so each query reads its table's greatest
    // key, 1 for Cost and 2 for TypeUnit, from the rows fill added.
    ASSERT_TRUE(dm.OpenSQL(QStringLiteral("Select Max( \"ID_Cost\") ID From \"Cost\"")));
    EXPECT_EQ(dm.QuerySQL.field(0).asInt(), 1);
    ASSERT_TRUE(dm.OpenSQL(QStringLiteral("Select Max( \"ID_TypeUnit\") ID From \"TypeUnit\"")));
    EXPECT_EQ(dm.QuerySQL.field(0).asInt(), 2);
    // An unknown table makes OpenSQL throw rather than return false.
    EXPECT_THROW(dm.OpenSQL(QStringLiteral("Select nothing From \"Nowhere\"")), db::Error);

    // FillStrings replaces the list's contents, so the old item is gone afterwards.
    QStringList list{QStringLiteral("старе")};
    dm.FillStrings(QStringLiteral("Select \"Name\" From \"TypeUnit\" Order By 1"), list);
    EXPECT_EQ(list, QStringList({QStringLiteral("га")})); // one row fills one item; NULL skipped
    dm.FillStrings(QStringLiteral("Select \"Cust_Name\", \"Address\" From \"Cost\""), list);
    EXPECT_EQ(list, QStringList({QStringLiteral("Київ")}));
    // QuerySQL is left closed once FillStrings has read its rows.
    EXPECT_FALSE(dm.QuerySQL.isActive());
}

TEST_F(DataModule, DetailsFollowAcrossTheTwoDatabasesAndShowTheirFormats) {
    TDM4 dm;
    RecordingHost host;
    dm.DataModuleCreate(host);
    fill(dm);
    // Adds section 5 with Number 7 to collection 1 in the catalogue and a template linking to
    // collection 1 in the estimates database; the datasets are refreshed because these rows came
    // in by plain SQL.
    db::executeImmediate(
        dm.ftrService,
        QStringLiteral("INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                       "\"Number\", \"Small\") VALUES (5, 1, 7, 'б')"));
    db::executeImmediate(
        dm.ftrNorel,
        QStringLiteral(
            "INSERT INTO \"ListService\" (\"ID_ListService\", \"Name\") VALUES (1, 'Шаблон')"));
    db::executeImmediate(
        dm.ftrNorel,
        QStringLiteral("INSERT INTO \"ListServiceLnk\" (\"ID_ListServiceLnk\", \"ID_ListService\", "
                       "\"ID_Service\", \"Number\") VALUES (1, 1, 1, 1)"));
    dm.TbListService.fullRefresh();
    dm.TbListServiceLnk.fullRefresh();
    // TbServiceList finds its one row by following the template's link into the other database.
    dm.TbServiceList.open();
    EXPECT_EQ(dm.TbServiceList.recordCount(), 1);
    dm.TbService.fullRefresh();
    dm.TsServiceLst.close();
    dm.TsServiceLst.open();
    // Number is shown with three digits, so 7 reads as 007.
    EXPECT_EQ(dm.TsServiceLst.fieldByName(QStringLiteral("Number")).displayText(),
              QStringLiteral("007"));
}

TEST_F(DataModule, APostSendsOneStatementAndHoldsTheRowAsStored) {
    TDM4 dm;
    RecordingHost host;
    dm.DataModuleCreate(host);
    db::DataSet& cost = dm.TbCost;
    // Reads the customer name straight from the database, not from the dataset's copy.
    auto stored = [&](qint64 id) {
        return db::selectValue(
            dm.ftrNorel,
            QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = %1").arg(id));
    };
    // The statements of the post itself: the free fields have no details to follow them.
    auto statementsOfPost = [&](db::DataSet& ds) {
        // executedCount is a running total over all statements, so the difference is what this one
        // post ran.
        const quint64 before = db::Statement::executedCount();
        ds.post();
        return db::Statement::executedCount() - before;
    };
    // A new estimate takes its key from the generator in the insert itself, after a refusal of a
    // character the database's code page has not too; the modifier apostrophe is held as the
    // database stored it.
    const qint64 next = db::genId(dm.ftrNorel, QStringLiteral("ID_GEN_COST"), 0) + 1;
    cost.append();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Петренко ☺"));
    // The failed post leaves the row being inserted, so the name can be corrected and posted again
    // without a new append.
    EXPECT_THROW(cost.post(), db::Error);
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Петрен\u02BCко"));
    cost.post();
    const qint64 id = cost.fieldByName(QStringLiteral("ID_Cost")).asInteger();
    EXPECT_EQ(id, next);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(),
              QStringLiteral("Петрен\u2019ко"));
    EXPECT_EQ(stored(id).toString(), QStringLiteral("Петрен\u2019ко"));

    // The free fields, which the database would key itself, get the generator's key in the one
    // insert as well.
    db::DataSet& fields = dm.TbCostField;
    fields.append();
    fields.fieldByName(QStringLiteral("Field01")).setValue(QStringLiteral("Поле"));
    EXPECT_EQ(statementsOfPost(fields), 1u);
    // With a step of 0 the generator's current value is the one just used, which must be this
    // row's key; ID_Cost comes from the current estimate.
    EXPECT_EQ(fields.fieldByName(QStringLiteral("ID_CostField")).asInteger(),
              db::genId(dm.ftrNorel, QStringLiteral("ID_GEN_COSTFIELD"), 0));
    EXPECT_EQ(fields.fieldByName(QStringLiteral("ID_Cost")).asInteger(), id);

    // An edit is one update, not read back, and held as stored all the same.
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Іваненко ?"));
    EXPECT_EQ(statementsOfPost(cost), 1u);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(),
              QStringLiteral("Іваненко ?"));
    EXPECT_EQ(stored(id).toString(), QStringLiteral("Іваненко ?"));
    // The modifier apostrophe has a byte, but the code page's apostrophe comes back.
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("В\u02BCячеслав"));
    cost.post();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(),
              QStringLiteral("В\u2019ячеслав"));
    EXPECT_EQ(stored(id).toString(), QStringLiteral("В\u2019ячеслав"));
    // Puts back the earlier name so that the next edit sets a value that is already stored.
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Іваненко ?"));
    cost.post();

    // An edit that changes nothing writes nothing.
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Іваненко ?"));
    EXPECT_EQ(statementsOfPost(cost), 0u);
}
