/*
 * Exercises the rules the TDM4 data module applies through its data sets. The tests cover which
 * key, parent, running number and stamps a new row starts with, and how catalogue keys advance.
 * They also cover the next estimate number, calculated fields, what a delete takes with it, and
 * how report scripts reach data sets by name. Each test starts a fresh module with start(dm),
 * fills tables by direct SQL through the helpers below, and calls reopen before acting through the
 * data sets. Catalogue rows go through dm.ftrService and estimate and template rows through
 * dm.ftrNorel, and outcomes are read back as field values or row counts in those same
 * transactions.
 */
#include "DataModuleFixture.h"

#include "platform/db/Error.h"
#include "platform/sys/FormatSettings.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Runs each statement at once, in the order given, inside the caller's transaction; nothing is
// committed here, so the rows are seen only through that transaction until it commits.
void run(db::Transaction& tx, std::initializer_list<const char*> statements) {
    for (const char* sql : statements)
        db::executeImmediate(tx, QString::fromUtf8(sql));
}

// Builds SELECT COUNT(*) with the table name quoted as written; the condition is pasted in
// unchanged, so callers must quote mixed-case columns themselves. With the default "1 = 1" every
// row counts.
int count(db::Transaction& tx, const char* table, const char* where = "1 = 1") {
    return db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2")
                                   .arg(QString::fromLatin1(table), QString::fromUtf8(where)))
        .toInt();
}

// Reads a field of the data set's current row; after append or insert that is the new, unposted
// row, which is how the tests see the defaults a new row starts with.
QVariant value(db::DataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).value();
}

// A collection with a section (5) and its sub-section (6, which has a sub-section 7 of its own),
// the sub-section's details, and a template with two lines.
void catalogue(TDM4& dm) {
    // The largest catalogue keys set here are Service 1, TypeUnit 4, ServiceList 7, ServiceTbl 2
    // and ServiceNote 1. The first test expects new keys of exactly one more than these.
    run(dm.ftrService,
        {
            "INSERT INTO \"Service\" (\"ID_Service\", \"Name\") VALUES (1, 'Збірник')",
            "INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") VALUES (4, 'га')",
            "INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", \"Number\") VALUES "
            "(5, 1, 1)",
            "INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", \"ID_ServiceLnk\", "
            "\"Number\") VALUES (6, 1, 5, 1)",
            "INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", \"ID_ServiceLnk\", "
            "\"Number\") VALUES (7, 1, 6, 1)",
            "INSERT INTO \"ServiceCat\" (\"ID_ServiceCat\", \"ID_ServiceList\", \"Number\") VALUES "
            "(1, 6, 1)",
            "INSERT INTO \"ServiceCat\" (\"ID_ServiceCat\", \"ID_ServiceList\", \"Number\") VALUES "
            "(2, 7, 1)",
            "INSERT INTO \"ServiceParam\" (\"ID_ServiceParam\", \"ID_ServiceList\", \"Number\") "
            "VALUES (1, 6, 1)",
            "INSERT INTO \"ServiceTbl\" (\"ID_ServiceTbl\", \"ID_ServiceList\", \"Number\") VALUES "
            "(1, 6, 5)",
            "INSERT INTO \"ServiceTbl\" (\"ID_ServiceTbl\", \"ID_ServiceList\", \"Number\") VALUES "
            "(2, 6, 6)",
            "INSERT INTO \"ServiceNote\" (\"ID_ServiceNote\", \"ID_ServiceList\", \"Number\", "
            "\"ID_TypeCalc\") VALUES (1, 6, 1, 4)",
        });
    run(dm.ftrNorel,
        {
            "INSERT INTO \"ListService\" (\"ID_ListService\", \"Name\") VALUES (1, 'Шаблон')",
            "INSERT INTO \"ListService\" (\"ID_ListService\", \"Name\") VALUES (2, 'Інший')",
            "INSERT INTO \"ListServiceLnk\" (\"ID_ListServiceLnk\", \"ID_ListService\", "
            "\"Number\") VALUES (1, 1, 1)",
            "INSERT INTO \"ListServiceLnk\" (\"ID_ListServiceLnk\", \"ID_ListService\", "
            "\"Number\") VALUES (2, 1, 2)",
            "INSERT INTO \"ListServiceLnk\" (\"ID_ListServiceLnk\", \"ID_ListService\", "
            "\"Number\") VALUES (3, 2, 1)",
        });
}

// Two estimates: the first with two collections of three lines, each line with a parameter and a
// value row, and free fields; the second with one collection, one line, and free fields.
void estimates(TDM4& dm) {
    // The statements are gathered first and executed in one pass at the end, all in ftrNorel.
    QStringList sql;
    int line = 0;
    for (int srv = 1; srv <= 2; ++srv) {
        sql << QStringLiteral("INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", "
                              "\"ID_Service\", \"Number\") VALUES (%1, 1, %1, %1)")
                   .arg(srv);
        for (int n = 1; n <= 3; ++n) {
            ++line;
            sql << QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", "
                                  "\"ID_Service\", \"Number\") VALUES (%1, 1, %2, %3)")
                       .arg(line)
                       .arg(srv)
                       .arg(n)
                << QStringLiteral("INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", "
                                  "\"Number\") VALUES (%1, %1, 1)")
                       .arg(line)
                << QStringLiteral("INSERT INTO \"CostValue\" (\"ID_CostValue\", \"ID_CostLnk\", "
                                  "\"ID_TypeValue\") VALUES (%1, %1, 0)")
                       .arg(line);
        }
    }
    // The second estimate's detail keys 9 and 90 lie apart from the first estimate's 1 to 6. This
    // lets the delete test name the rows that must survive.
    sql << QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\") VALUES (1, '007')")
        << QStringLiteral(
               "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\") VALUES (2, '15/ЗК/01.12.2026')")
        << QStringLiteral("INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", "
                          "\"Number\") VALUES (9, 2, 1, 1)")
        << QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", "
                          "\"Number\") VALUES (90, 2, 1, 1)")
        << QStringLiteral("INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", "
                          "\"Number\") VALUES (90, 90, 1)")
        << QStringLiteral("INSERT INTO \"CostValue\" (\"ID_CostValue\", \"ID_CostLnk\", "
                          "\"ID_TypeValue\") VALUES (90, 90, 0)")
        << QStringLiteral("INSERT INTO \"CostField\" (\"ID_CostField\", \"ID_Cost\") VALUES (1, 1)")
        << QStringLiteral(
               "INSERT INTO \"CostField\" (\"ID_CostField\", \"ID_Cost\") VALUES (2, 2)");
    // After this, the tables hold 2 estimates, 3 collections, 7 lines, 7 parameters, 7 value rows
    // and 2 free-field rows.
    for (const QString& s : sql)
        db::executeImmediate(dm.ftrNorel, s);
}

// Only the master data sets are closed and reopened, so they read the rows just inserted by SQL.
// The details are left to follow their masters.
void reopen(TDM4& dm) {
    for (db::DataSet* ds : {&dm.TbService, &dm.TbTypeUnit, &dm.TbListService, &dm.TbCost}) {
        ds->close();
        ds->open();
    }
}

} // namespace

TEST_F(DataModule, NewRowsTakeTheirKeysParentsNumbersAndStamps) {
    TDM4 dm;
    start(dm);
    catalogue(dm);
    estimates(dm);
    reopen(dm);
    // With the one-second margin, a stamp rounded down to a whole second still compares as not
    // earlier than this point.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // Keys run one past the largest held: Service holds 1, so the new row gets 2, and TypeUnit
    // holds 4, so 5. Both rows are cancelled, not posted.
    dm.TbService.append();
    EXPECT_EQ(value(dm.TbService, "ID_Service").toInt(), 2);
    dm.TbService.cancel();
    dm.TbTypeUnit.append();
    EXPECT_EQ(value(dm.TbTypeUnit, "ID_TypeUnit").toInt(), 5);
    dm.TbTypeUnit.cancel();

    // A coefficient row takes ID_Service 1 from the current collection, and its own key starts at
    // 1 in the empty table. Created is set at append, while Edited stays NULL until the post sets
    // it.
    dm.TbSrvKof.append();
    EXPECT_EQ(value(dm.TbSrvKof, "ID_Service").toInt(), 1);
    EXPECT_EQ(value(dm.TbSrvKof, "ID_ServiceKof").toInt(), 1);
    EXPECT_GE(value(dm.TbSrvKof, "Created").toDateTime(), before);
    EXPECT_TRUE(value(dm.TbSrvKof, "Edited").isNull());
    dm.TbSrvKof.post();
    EXPECT_GE(value(dm.TbSrvKof, "Edited").toDateTime(), before);

    // The sub-section list of section 5, as the catalogue windows open it (CurrentServiceList 0).
    dm.TbServiceLnk.setParam(QStringLiteral("idServiceList"), 5);
    // Closing and reopening applies the new parameter value to the list.
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.open();
    dm.TbServiceLnk.append();
    // With CurrentServiceList 0 the parent link comes from the idServiceList parameter, 5. The new
    // sub-section's own key is 8, one past ServiceList's largest key 7, and its type starts at 0.
    EXPECT_EQ(value(dm.TbServiceLnk, "ID_ServiceLnk").toInt(), 5);
    EXPECT_EQ(value(dm.TbServiceLnk, "ID_ServiceType").toInt(), 0);
    EXPECT_EQ(value(dm.TbServiceLnk, "ID_ServiceList").toInt(), 8);
    dm.TbServiceLnk.post();
    EXPECT_EQ(dm.TbServiceLnk.recordCount(), 2); // still in the list it was added to
    // A nonzero CurrentServiceList is used as the parent instead of the parameter, which is still
    // 5, so the new row links to 6. It is set back to 0 afterwards, so later appends follow the
    // parameter again.
    dm.CurrentServiceList = 6;
    dm.TbServiceLnk.append();
    EXPECT_EQ(value(dm.TbServiceLnk, "ID_ServiceLnk").toInt(), 6);
    dm.TbServiceLnk.cancel();
    dm.CurrentServiceList = 0;

    // Table rows: after the current row's number, not after the largest.
    dm.TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 6);
    // Locating sub-section 6 brings its two table rows, numbered 5 and 6, into TbSrvTable.
    ASSERT_EQ(dm.TbSrvTable.recordCount(), 2);
    dm.TbSrvTable.first();
    // The insert is made from the first row (number 5), so the new row is numbered 6, the current
    // row's number plus one, even though 6 is already taken. The list comes from the master row,
    // and the key is 3, one past ServiceTbl's largest key 2.
    dm.TbSrvTable.insert();
    EXPECT_EQ(value(dm.TbSrvTable, "Number").toInt(), 6);
    EXPECT_EQ(value(dm.TbSrvTable, "ID_ServiceList").toInt(), 6);
    EXPECT_EQ(value(dm.TbSrvTable, "ID_ServiceTbl").toInt(), 3);
    dm.TbSrvTable.cancel();
    // Sub-section 8 has no table rows yet, so an appended row is numbered from 1.
    dm.TbServiceLnk.locate(QStringLiteral("ID_ServiceList"), 8);
    dm.TbSrvTable.append();
    EXPECT_EQ(value(dm.TbSrvTable, "Number").toInt(), 1);
    dm.TbSrvTable.cancel();
    // A note row starts with both type fields at 0, the current sub-section 8 as its list and key
    // 2, one past the single existing note.
    dm.TbSrvNote.append();
    EXPECT_EQ(value(dm.TbSrvNote, "ID_TypeCalc").toInt(), 0);
    EXPECT_EQ(value(dm.TbSrvNote, "ID_TypeValue").toInt(), 0);
    EXPECT_EQ(value(dm.TbSrvNote, "ID_ServiceList").toInt(), 8);
    EXPECT_EQ(value(dm.TbSrvNote, "ID_ServiceNote").toInt(), 2);
    dm.TbSrvNote.cancel();

    // Collections and lines of an estimate.
    dm.TbCost.locate(QStringLiteral("ID_Cost"), 2);
    // Estimate 2 holds one collection, numbered 1, so a new collection gets number 2 and estimate
    // 2's key.
    dm.TbCostSrv.append();
    EXPECT_EQ(value(dm.TbCostSrv, "Number").toInt(), 2);
    EXPECT_EQ(value(dm.TbCostSrv, "ID_Cost").toInt(), 2);
    dm.TbCostSrv.fieldByName(QStringLiteral("ID_Service")).setValue(1);
    dm.TbCostSrv.cancel();
    // Three more lines are added to estimate 2: number 2 with type 0, number 3 with no type, and
    // number 99 with type 1. The generator is restarted so the key handed out at post is known in
    // advance.
    run(dm.ftrNorel, {
                         "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", "
                         "\"Number\", \"ID_ServiceType\") VALUES (91, 2, 1, 2, 0)",
                         "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", "
                         "\"Number\") VALUES (92, 2, 1, 3)",
                         "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", "
                         "\"Number\", \"ID_ServiceType\") VALUES (93, 2, 1, 99, 1)",
                         "ALTER SEQUENCE ID_GEN_COSTLNK RESTART WITH 100",
                     });
    // Lines of type 0 and of no type are counted, and the type-1 line is not. Numbers 1, 2 and 3
    // therefore give 4.
    dm.TbCostLnk.append();
    EXPECT_EQ(value(dm.TbCostLnk, "Number").toInt(), 4); // the general provisions' 99 not counted
    EXPECT_EQ(value(dm.TbCostLnk, "ID_Cost").toInt(), 2);
    EXPECT_TRUE(value(dm.TbCostLnk, "ID_CostLnk").isNull()); // keys come at post
    dm.TbCostLnk.fieldByName(QStringLiteral("ID_Service")).setValue(1);
    dm.TbCostLnk.post();
    // After RESTART WITH 100 the generator's next value is 101, and the post writes that value
    // into the line key.
    EXPECT_EQ(value(dm.TbCostLnk, "ID_CostLnk").toInt(), 101);
    // A parameter row takes its line key from the line just posted. The line therefore has to be
    // posted first, because before the post its key is NULL.
    dm.TbCostParam.append();
    EXPECT_EQ(value(dm.TbCostParam, "ID_CostLnk"), value(dm.TbCostLnk, "ID_CostLnk"));
    dm.TbCostParam.cancel();
    // Free fields take their estimate key from the current estimate, 2.
    dm.TbCostField.append();
    EXPECT_EQ(value(dm.TbCostField, "ID_Cost").toInt(), 2);
    dm.TbCostField.cancel();

    // On the first template, a new template line takes ID_Service 1 from the current collection
    // and the template's own key, and Created is set at append.
    dm.TbListService.first();
    dm.TbListServiceLnk.append();
    EXPECT_EQ(value(dm.TbListServiceLnk, "ID_Service").toInt(), 1);
    EXPECT_EQ(value(dm.TbListServiceLnk, "ID_ListService"),
              value(dm.TbListService, "ID_ListService"));
    EXPECT_GE(value(dm.TbListServiceLnk, "Created").toDateTime(), before);
    dm.TbListServiceLnk.cancel();
}

namespace {

// Every catalogue table gives keys in ascending order, right past the largest it holds, and never
// a key it gave before: not after the newest row was deleted, nor one a row put there with a key
// of its own has. The largest key each table holds to begin with is `largest`.
void expectCatalogueKeysNeverGivenTwice(TDM4& dm, int largest) {
    for (const schema::Table& t : schema::catalogueTables()) {
        SCOPED_TRACE(t.name.toStdString());
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (:Key)")
                                   .arg(schema::sqlName(t.name), schema::sqlName(t.key));
        // Take a table with largest 0. The first key is 1. After 1 is inserted and deleted, the
        // next call gives 2, not 1 again. After a row is inserted by hand with key 11, the next
        // call gives 12, past 11, even though the call before gave 2.
        const int key = dm.newCatalogueKey(t.name);
        EXPECT_EQ(key, largest + 1);
        db::executeSql(dm.ftrService, insert, {{QStringLiteral("Key"), key}});
        db::executeSql(dm.ftrService,
                       QStringLiteral("DELETE FROM %1 WHERE %2 = :Key")
                           .arg(schema::sqlName(t.name), schema::sqlName(t.key)),
                       {{QStringLiteral("Key"), key}});
        EXPECT_EQ(dm.newCatalogueKey(t.name), key + 1);
        db::executeSql(dm.ftrService, insert, {{QStringLiteral("Key"), key + 10}});
        EXPECT_EQ(dm.newCatalogueKey(t.name), key + 11);
    }
    // A new collection saved and deleted: the next new one is not taken for it.
    dm.TbService.append();
    const int deleted = value(dm.TbService, "ID_Service").toInt();
    dm.TbService.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("Новий збірник"));
    dm.TbService.post();
    dm.ftrService.commit();
    dm.TbService.remove();
    dm.ftrService.commit();
    dm.TbService.append();
    EXPECT_GT(value(dm.TbService, "ID_Service").toInt(), deleted);
    dm.TbService.cancel();
}

} // namespace

TEST_F(DataModule, ADeletedCatalogueRowsKeyIsNotGivenAgain) {
    TDM4 dm;
    start(dm);
    // Passing 0 means every catalogue table's first new key in a fresh database must be 1.
    expectCatalogueKeysNeverGivenTwice(dm, 0);
}

// A catalogue made before its tables had generators, with rows keyed by the largest-plus-one
// rule: opening it adds the generators, and keys go on from the rows it holds.
TEST_F(DataModule, ACatalogueWithoutGeneratorsGetsThemAndGoesOnPastItsKeys) {
    {
        // The Database and its transaction go out of scope at the end of this block, before TDM4
        // starts on the same file.
        db::Database database;
        database.attach(folder.file(schema::fileName(DatabaseKind::Catalogue)));
        db::Transaction tx(database);
        // Each catalogue table's generator is dropped, and the drop is committed before
        // insertRowsWithOwnKeys loads rows into the tables.
        for (const schema::Table& t : schema::catalogueTables())
            db::executeImmediate(tx, QStringLiteral("DROP SEQUENCE %1").arg(t.generator));
        tx.commit();
        testing_support::insertRowsWithOwnKeys(database, DatabaseKind::Catalogue, 3);
    }
    TDM4 dm;
    start(dm);
    // 3 matches the count given to insertRowsWithOwnKeys above, so each table's first new key must
    // be 4.
    expectCatalogueKeysNeverGivenTwice(dm, 3);
}

// Rows loaded with keys of their own (another firm's catalogue, an older database) and the newest
// deleted before any row is added: the next row does not get the deleted one's key, which
// estimate lines, value rows or free fields may still name.
TEST_F(DataModule, TheNewestLoadedRowDeletedItsKeyIsNotGivenToTheNextRow) {
    // Both files receive their rows before the module starts, so the module first meets them when
    // it opens the files.
    for (DatabaseKind kind : {DatabaseKind::Catalogue, DatabaseKind::Estimates}) {
        db::Database database;
        database.attach(folder.file(schema::fileName(kind)));
        testing_support::insertRowsWithOwnKeys(database, kind, 3);
    }
    TDM4 dm;
    start(dm);
    // A price collection, an estimate and a collection of an estimate, as the user deletes and
    // adds them.
    struct {
        db::DataSet& ds;
        const char* key;
        const char* field;
        QVariant value;
    } roads[] = {
        {dm.TbService, "ID_Service", "Name", QStringLiteral("Новий збірник")},
        {dm.TbCost, "ID_Cost", "Cust_Name", QStringLiteral("Петренко")},
        {dm.TbCostSrv, "ID_CostSrv", "ID_Service", 1},
    };
    // Estimate 1 is located first so that TbCostSrv lists its collections. Then row 3 is deleted,
    // a new row is appended with one field set, and the row is posted; whenever its key is given,
    // the key must exceed the deleted 3.
    for (auto& r : roads) {
        SCOPED_TRACE(r.key);
        ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 1)); // the estimate's collections
        ASSERT_TRUE(r.ds.locate(QString::fromLatin1(r.key), 3));
        r.ds.remove();
        r.ds.append();
        r.ds.fieldByName(QString::fromLatin1(r.field)).setValue(r.value);
        r.ds.post();
        EXPECT_GT(value(r.ds, r.key).toInt(), 3);
    }
    // Every table: the newest loaded row deleted, a new key is past it. Catalogue keys are taken
    // when a row is started, the others by the insert from the generator.
    for (auto [tx, tables] : {std::pair{&dm.ftrService, &schema::catalogueTables()},
                              std::pair{&dm.ftrNorel, &schema::estimatesTables()}})
        for (const schema::Table& t : *tables) {
            SCOPED_TRACE(t.name.toStdString());
            db::executeImmediate(*tx, QStringLiteral("DELETE FROM %1 WHERE %2 = 3")
                                          .arg(schema::sqlName(t.name), schema::sqlName(t.key)));
            // Catalogue tables are asked through newCatalogueKey, while estimate tables draw
            // straight from their generator with genId. In both cases the value must exceed the
            // deleted key 3.
            EXPECT_GT(t.keyTakenOnNewRow ? dm.newCatalogueKey(t.name) : db::genId(*tx, t.generator),
                      3);
        }
}

TEST_F(DataModule, TheNextEstimateNumber) {
    TDM4 dm;
    start(dm);
    sys::FormatSettings dotted;
    dotted.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    // The pinned settings make the date tail that nextCostNumber writes match today's date as
    // formatted here, whatever the machine's own format.
    const sys::PinnedFormatSettings pinned(dotted);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(dm.nextCostNumber(), QStringLiteral("1")); // no estimates at all
    struct {
        const char* last;
        QString next;
    } cases[] = {
        {"007", QStringLiteral("008")},
        {"99", QStringLiteral("100")},
        {"A-9", QStringLiteral("A-10")},
        {"2026/015", QStringLiteral("2027/015")},
        {"15/ЗК/01.12.2026", QStringLiteral("16/ЗК/") + today},
        {"15/2026", QStringLiteral("16/2026")},
        {"AB", QStringLiteral("01")},
        {"", QStringLiteral("1")},                     // an estimate without a number
        {"99999999999999999999", QStringLiteral("1")}, // a number beyond counting
    };
    // Each case inserts a new estimate under the next key, so the case's number sits on the row
    // with the largest key. The expected results follow that row alone: after "99" comes "A-9",
    // and the result is "A-10", not a number derived from 99.
    int key = 0;
    for (const auto& c : cases) {
        db::executeSql(
            dm.ftrNorel,
            QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\") VALUES (:k, :n)"),
            {{QStringLiteral("k"), ++key}, {QStringLiteral("n"), QString::fromUtf8(c.last)}});
        // The pairs show the rules. "007" gives "008", keeping the width, and "2026/015" raises
        // only the leading number. A dated tail is replaced by today's date. With no digits at
        // all, "AB" gives "01", and an empty or uncountable number gives "1".
        EXPECT_EQ(dm.nextCostNumber(), c.next) << c.last;
    }
    // After the last case the next number is "1", and a new estimate takes that number along with
    // today's date.
    dm.TbCost.close();
    dm.TbCost.open();
    dm.TbCost.append();
    EXPECT_EQ(value(dm.TbCost, "Cost_Number").toString(), QStringLiteral("1"));
    EXPECT_EQ(value(dm.TbCost, "Cost_Date").toDate(), QDate::currentDate());
}

TEST_F(DataModule, CalculatedFields) {
    TDM4 dm;
    start(dm);
    run(dm.ftrNorel,
        {
            "INSERT INTO \"Cost\" (\"ID_Cost\", \"Sum_Real\", \"Sum_Full\", \"Area\") VALUES (1, "
            "0, 1250.5, 2500)",
            "INSERT INTO \"Cost\" (\"ID_Cost\", \"Sum_Real\", \"Sum_Full\", \"Area\") VALUES (2, "
            "1000, 1250.5, NULL)",
            "INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", \"Number\") "
            "VALUES (1, 1, 1, 1)",
            "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", \"Number\") "
            "VALUES (1, 1, 1, 1)",
            "INSERT INTO \"CostValue\" (\"ID_CostValue\", \"ID_CostLnk\", \"ID_TypeValue\", "
            "\"Name\", \"Description\") VALUES (1, 1, 0, 'Таблиця 5', 'п. 3')",
            "INSERT INTO \"CostValue\" (\"ID_CostValue\", \"ID_CostLnk\", \"ID_TypeValue\", "
            "\"Name\", \"Description\") VALUES (2, 1, 1, ' Зимовий період ', NULL)",
            "INSERT INTO \"CostValue\" (\"ID_CostValue\", \"ID_CostLnk\", \"ID_TypeValue\", "
            "\"Name\", \"Description\") VALUES (3, 1, 2, NULL, 'лише опис')",
        });
    reopen(dm);
    // Estimate 1 has Sum_Real 0, so Sum shows Sum_Full, 1250.5.
    EXPECT_EQ(value(dm.TbCost, "Sum").toDouble(), 1250.5);
    EXPECT_EQ(value(dm.TbCost, "S").toDouble(), 0.25);
    QStringList names;
    // FullName joins the name and the description with ", " when both are present, trims the name,
    // and uses the description alone when the name is NULL.
    for (dm.TbCostValue.first(); !dm.TbCostValue.eof(); dm.TbCostValue.next())
        names << value(dm.TbCostValue, "FullName").toString();
    EXPECT_EQ(names, QStringList({"Таблиця 5, п. 3", "Зимовий період", "лише опис"}));
    // Rows written without the amount to pay (it is NULL in both) get it with any edit, even one
    // that changes nothing else.
    const auto storedSum = [&](int id) {
        return db::selectValue(
            dm.ftrNorel,
            QStringLiteral("SELECT \"Sum\" FROM \"Cost\" WHERE \"ID_Cost\" = %1").arg(id));
    };
    // The edit and post change no other field, yet they write the shown Sum into the stored
    // column, which was NULL before.
    dm.TbCost.edit();
    dm.TbCost.post();
    EXPECT_EQ(storedSum(1).toDouble(), 1250.5);
    dm.TbCost.next();
    // Estimate 2 has Sum_Real 1000, which Sum shows instead of Sum_Full.
    EXPECT_EQ(value(dm.TbCost, "Sum").toDouble(), 1000);
    EXPECT_EQ(value(dm.TbCost, "S").toDouble(), 0);
    dm.TbCost.edit();
    dm.TbCost.fieldByName(QStringLiteral("Area")).setValue(100);
    dm.TbCost.post();
    EXPECT_EQ(storedSum(2).toDouble(), 1000);
    // The amount to pay is written with the row.
    dm.TbCost.edit();
    // With Sum_Real set to 0, the Sum stored at post falls back to Sum_Full, 1250.5.
    dm.TbCost.fieldByName(QStringLiteral("Sum_Real")).setValue(0);
    dm.TbCost.post();
    EXPECT_EQ(db::selectValue(dm.ftrNorel,
                              QStringLiteral("SELECT \"Sum\" FROM \"Cost\" WHERE \"ID_Cost\" = 2"))
                  .toDouble(),
              1250.5);
}

TEST_F(DataModule, DeletingAnEstimateTakesItsWholeTreeAndNothingElse) {
    TDM4 dm;
    start(dm);
    estimates(dm);
    reopen(dm);
    // A report left a filter on the lines: the cascade still takes them all.
    dm.DataFilter(QStringLiteral("dm4.TbCostLnk"), QStringLiteral("Number = 1"));
    // Leave the detail cursors anywhere: on the second estimate's rows.
    dm.TbCost.locate(QStringLiteral("ID_Cost"), 2);
    // Moving to estimate 2 and back to 1, then to the last collection and the last line, leaves
    // the detail cursors away from the rows the delete starts on.
    dm.TbCost.locate(QStringLiteral("ID_Cost"), 1);
    dm.TbCostSrv.last();
    dm.TbCostLnk.last();
    dm.TbCostSrv.disableControls(); // details not told about the move: the rules must not care
    dm.TbCostSrv.first();
    // Removing estimate 1 must delete its two collections, six lines and their parameters and
    // value rows, and its free fields. This holds even though the "Number = 1" filter hides most
    // of the lines.
    dm.TbCost.remove();
    dm.TbCostSrv.enableControls();
    EXPECT_EQ(count(dm.ftrNorel, "Cost"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "CostSrv"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "CostLnk"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "CostParam"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "CostValue"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "CostField"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "CostLnk", "\"ID_CostLnk\" = 90"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "CostField", "\"ID_Cost\" = 2"), 1);
    // The cursor ends on estimate 2, the only one left.
    EXPECT_EQ(value(dm.TbCost, "ID_Cost").toInt(), 2);
}

TEST_F(DataModule, DeletingASubSectionOrATemplateTakesItsDetails) {
    TDM4 dm;
    start(dm);
    catalogue(dm);
    reopen(dm);
    dm.TbServiceLnk.setParam(QStringLiteral("idServiceList"), 5);
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.open();
    // The list opened with parameter 5 has a single row, sub-section 6. Removing it deletes its
    // parameter, both table rows, its note and its own category.
    dm.TbServiceLnk.remove();
    for (const char* table : {"ServiceParam", "ServiceTbl", "ServiceNote"})
        EXPECT_EQ(count(dm.ftrService, table), 0) << table;
    EXPECT_EQ(count(dm.ftrService, "ServiceCat"), 1);  // the sub-sub-section's category stays
    EXPECT_EQ(count(dm.ftrService, "ServiceList"), 2); // and so does the sub-sub-section itself

    dm.TbListService.locate(QStringLiteral("Name"), QStringLiteral("Шаблон"));
    // Deleting template 1 takes its two lines; template 2 and its one line remain.
    dm.TbListService.remove();
    EXPECT_EQ(count(dm.ftrNorel, "ListService"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "ListServiceLnk"), 1);
    EXPECT_EQ(count(dm.ftrNorel, "ListServiceLnk", "\"ID_ListService\" = 2"), 1);
}

TEST_F(DataModule, ReportScriptsReachDataSetsByName) {
    TDM4 dm;
    start(dm);
    estimates(dm);
    reopen(dm);
    // A name resolves only with the "dm4." prefix, in any letter case. A bare name, another prefix
    // or a data-source name gives 0. Estimate 1 is current and holds 2 collections.
    EXPECT_EQ(dm.DataRecordCount(QStringLiteral("DM4.tbcostsrv")), 2);
    EXPECT_EQ(dm.DataRecordCount(QStringLiteral("dm4.TbCostSrv")), 2);
    EXPECT_EQ(dm.DataRecordCount(QStringLiteral("TbCostSrv")), 0);
    EXPECT_EQ(dm.DataRecordCount(QStringLiteral("dm5.TbCostSrv")), 0);
    EXPECT_EQ(dm.DataRecordCount(QStringLiteral("dm4.DbCostSrv")), 0); // data sources never match
    // The estimate list, read a row at a time, is counted whole.
    dm.TbCost.close();
    // Even when TbCost reads one row at a time, DataRecordCount reports the table's full count of
    // 2.
    dm.TbCost.rowsPerRead = 1;
    dm.TbCost.open();
    EXPECT_EQ(dm.DataRecordCount(QStringLiteral("dm4.TbCost")), count(dm.ftrNorel, "Cost"));
    dm.TbCost.first();
    // A name without the prefix does not resolve, and DataNavigate returns false.
    EXPECT_EQ(dm.DataNavigate(QStringLiteral("TbCost"), 3), QVariant(false));
    EXPECT_EQ(dm.DataGetValue(QStringLiteral("dm4.TbCost"), QStringLiteral("Cost_Number")),
              QVariant(QStringLiteral("007")));
    // A field that does not exist gives false, not an empty value.
    EXPECT_EQ(dm.DataGetValue(QStringLiteral("dm4.TbCost"), QStringLiteral("NoSuchField")),
              QVariant(false));
    EXPECT_EQ(dm.DataNavigate(QStringLiteral("dm4.TbCost"), 1), QVariant(false));
    EXPECT_EQ(dm.DataNavigate(QStringLiteral("dm4.TbCost"), 1), QVariant(false));
    EXPECT_EQ(dm.DataNavigate(QStringLiteral("dm4.TbCost"), 3), QVariant(true));
    EXPECT_EQ(dm.DataNavigate(QStringLiteral("dm4.TbCost"), 5), QVariant(false));
    EXPECT_EQ(dm.DataNavigate(QStringLiteral("dm4.TbCost"), 4), QVariant(true));
    // DataLocate matches Cost_Number without regard to letter case and leaves the cursor on the
    // found row, estimate 2.
    EXPECT_TRUE(dm.DataLocate(QStringLiteral("dm4.TbCost"), QStringLiteral("Cost_Number"),
                              QStringLiteral("15/зк/01.12.2026")));
    EXPECT_EQ(value(dm.TbCost, "ID_Cost").toInt(), 2);
    EXPECT_FALSE(dm.DataLocate(QStringLiteral("dm4.TbCost"), QStringLiteral("Cost_Number"),
                               QStringLiteral("nope")));
    // DataSetValue writes and posts the change, so the data set is back in Browse and the value is
    // stored in the table.
    dm.DataSetValue(QStringLiteral("dm4.tbcost"), QStringLiteral("Cust_Name"),
                    QStringLiteral("Ковальчук"));
    EXPECT_EQ(dm.TbCost.state(), db::DataSetState::Browse);
    EXPECT_EQ(
        db::selectValue(dm.ftrNorel,
                        QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = 2"))
            .toString(),
        QStringLiteral("Ковальчук"));
    // A filter of blanks only returns false and leaves TbCost unfiltered.
    EXPECT_FALSE(dm.DataFilter(QStringLiteral("dm4.TbCost"), QStringLiteral("   ")));
    EXPECT_FALSE(dm.TbCost.filtered());
    // The scratch query's earlier filter does not reach a later look-up list.
    ASSERT_TRUE(dm.OpenSQL(QStringLiteral("Select \"Cust_Name\" From \"Cost\"")));
    dm.DataFilter(QStringLiteral("dm4.QuerySQL"), QStringLiteral("Cust_Name = 'x'"));
    QStringList list;
    // FillStrings returns both numbers even though QuerySQL was filtered to Cust_Name 'x' just
    // before, so the earlier filter does not carry over to this query.
    dm.FillStrings(QStringLiteral("Select \"Cost_Number\" From \"Cost\" Order By 1"), list);
    EXPECT_EQ(list, QStringList({QStringLiteral("007"), QStringLiteral("15/ЗК/01.12.2026")}));
}
