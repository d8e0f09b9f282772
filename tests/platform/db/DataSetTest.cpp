#include "TestDatabases.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/FormatSettings.h"

#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

using schema::DatabaseKind;
using testing_support::TestDatabase;

namespace {

// A small estimate tree: two estimates, their collections, lines and parameter rows.
class DataSets : public ::testing::Test {
protected:
    DataSets() : base(DatabaseKind::Estimates), tx(base.database()) {
        const char* rows[] = {
            "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\", \"Area\", "
            "\"DateFinish\") VALUES (1, '1/2026', 'Петренко', 2500, NULL)",
            "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\", \"Area\", "
            "\"DateFinish\") VALUES (2, '2/2026', 'Андрієнко', 38500, '2026-05-27')",
            "INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", \"Number\") "
            "VALUES (1, 1, 10, 1)",
            "INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", \"Number\") "
            "VALUES (2, 2, 10, 1)",
            "INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", \"Number\") "
            "VALUES (3, 2, 20, 2)",
            "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", \"Number\", "
            "\"Name\") VALUES (1, 1, 10, 1, 'a')",
            "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", \"Number\", "
            "\"Name\") VALUES (2, 2, 10, 1, 'b')",
            "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", \"Number\", "
            "\"Name\") VALUES (3, 2, 20, 1, 'c')",
            "INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", \"Number\", "
            "\"Name\") VALUES (4, 2, 20, 2, 'd')",
            "INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", \"Number\", \"PValue\") "
            "VALUES (1, 3, 1, 1.5)",
            "INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", \"Number\", \"PValue\") "
            "VALUES (2, 4, 1, 2.5)",
            "INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", \"Number\", \"PValue\") "
            "VALUES (3, 4, 2, 3.5)",
            "ALTER SEQUENCE ID_GEN_COST RESTART WITH 2",
        };
        for (const char* sql : rows)
            db::executeImmediate(tx, QString::fromUtf8(sql));
        tx.commitRetaining();

        cost.selectSQL = QStringLiteral("SELECT * FROM \"Cost\" ORDER BY \"ID_Cost\"");
        cost.insertSQL =
            QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\", "
                           "\"Area\", \"Note\", \"Sum\") "
                           "VALUES (:ID_Cost, :Cost_Number, :Cust_Name, :Area, :Note, :Sum)");
        cost.updateSQL = QStringLiteral(
            "UPDATE \"Cost\" SET \"ID_Cost\" = :ID_Cost, \"Cost_Number\" = :Cost_Number, "
            "\"Cust_Name\" = :Cust_Name, \"Area\" = :Area, \"Note\" = :Note, \"Sum\" = :Sum "
            "WHERE \"ID_Cost\" = :OLD_ID_Cost");
        cost.deleteSQL = QStringLiteral("DELETE FROM \"Cost\" WHERE \"ID_Cost\" = :OLD_ID_Cost");
        cost.refreshSQL = QStringLiteral("SELECT * FROM \"Cost\" WHERE \"ID_Cost\" = :OLD_ID_Cost");
        cost.generator = QStringLiteral("ID_GEN_COST");
        cost.keyField = QStringLiteral("ID_Cost");

        srv.selectSQL = QStringLiteral(
            "SELECT * FROM \"CostSrv\" WHERE \"ID_Cost\" = :ID_Cost ORDER BY \"Number\"");
        srv.setMaster(&dbCost);
        lnk.selectSQL = QStringLiteral("SELECT * FROM \"CostLnk\" WHERE \"ID_Cost\" = :ID_Cost AND "
                                       "\"ID_Service\" = :ID_Service ORDER BY \"Number\"");
        lnk.deleteSQL =
            QStringLiteral("DELETE FROM \"CostLnk\" WHERE \"ID_CostLnk\" = :OLD_ID_CostLnk");
        lnk.keyField = QStringLiteral("ID_CostLnk");
        lnk.setMaster(&dbSrv);
        param.selectSQL = QStringLiteral(
            "SELECT * FROM \"CostParam\" WHERE \"ID_CostLnk\" = :ID_CostLnk ORDER BY \"Number\"");
        param.setMaster(&dbLnk);
    }

    // The whole chain open, on line 4 of estimate 2 (its parameter rows 2 and 3).
    void openOnLineFour() {
        for (db::DataSet* ds : {&cost, &srv, &lnk, &param})
            ds->open();
        ASSERT_TRUE(cost.locate(QStringLiteral("ID_Cost"), 2));
        ASSERT_TRUE(srv.locate(QStringLiteral("ID_Service"), 20));
        ASSERT_TRUE(lnk.locate(QStringLiteral("ID_CostLnk"), 4));
    }

    QList<int> keys(db::DataSet& ds, const QString& key) {
        QList<int> out;
        const db::Bookmark b = ds.bookmark();
        for (ds.first(); !ds.eof(); ds.next())
            out.append(ds.fieldByName(key).asInt());
        if (b) ds.gotoBookmark(b);
        return out;
    }

    TestDatabase base;
    db::Transaction tx;
    db::DataSet cost{tx, QStringLiteral("TbCost")};
    db::DataSet srv{tx, QStringLiteral("TbCostSrv")};
    db::DataSet lnk{tx, QStringLiteral("TbCostLnk")};
    db::DataSet param{tx, QStringLiteral("TbCostParam")};
    db::DataSource dbCost{&cost};
    db::DataSource dbSrv{&srv};
    db::DataSource dbLnk{&lnk};
};

} // namespace

TEST_F(DataSets, DetailsThreeDeepFollowTheMastersRow) {
    cost.open();
    srv.open();
    lnk.open();
    param.open();
    EXPECT_EQ(keys(srv, QStringLiteral("ID_CostSrv")), QList<int>({1}));
    EXPECT_EQ(keys(lnk, QStringLiteral("ID_CostLnk")), QList<int>({1}));
    EXPECT_TRUE(param.isEmpty());

    cost.next(); // estimate 2: its first collection, that collection's line, no parameters
    EXPECT_EQ(keys(srv, QStringLiteral("ID_CostSrv")), QList<int>({2, 3}));
    EXPECT_EQ(keys(lnk, QStringLiteral("ID_CostLnk")), QList<int>({2}));
    EXPECT_TRUE(param.isEmpty());
    srv.next(); // the second collection: two lines, the first with one parameter
    EXPECT_EQ(keys(lnk, QStringLiteral("ID_CostLnk")), QList<int>({3, 4}));
    EXPECT_EQ(keys(param, QStringLiteral("ID_CostParam")), QList<int>({1}));
    lnk.last();
    EXPECT_EQ(keys(param, QStringLiteral("ID_CostParam")), QList<int>({2, 3}));

    // While a caller loops with controls disabled, details stay put; enabling catches them up.
    QSignalSpy scrolls(&dbCost, &db::DataSource::scrolled);
    cost.disableControls();
    cost.first();
    EXPECT_EQ(keys(srv, QStringLiteral("ID_CostSrv")), QList<int>({2, 3}));
    EXPECT_EQ(scrolls.count(), 0);
    cost.enableControls();
    EXPECT_GT(scrolls.count(), 0);
    EXPECT_EQ(keys(srv, QStringLiteral("ID_CostSrv")), QList<int>({1}));
    EXPECT_EQ(keys(lnk, QStringLiteral("ID_CostLnk")), QList<int>({1}));
}

TEST_F(DataSets, NavigationBookmarksAndLocate) {
    cost.open();
    EXPECT_EQ(cost.recordCount(), 2);
    EXPECT_TRUE(cost.bof());
    EXPECT_EQ(cost.recNo(), 1);
    cost.next();
    cost.next();
    EXPECT_TRUE(cost.eof());
    EXPECT_EQ(cost.recNo(), 2);
    const db::Bookmark second = cost.bookmark();
    cost.first();
    cost.gotoBookmark(second);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 2);

    struct {
        QString fields;
        QVariantList values;
        db::LocateOptions options;
        int found; // 0: not found
    } cases[] = {
        {QStringLiteral("Cust_Name"), {QStringLiteral("Петренко")}, {}, 1},
        {QStringLiteral("Cust_Name"), {QStringLiteral("петренко")}, {}, 0},
        {QStringLiteral("Cust_Name"), {QStringLiteral("петренко")}, {true, false}, 1},
        {QStringLiteral("Cust_Name"), {QStringLiteral("АНДР")}, {true, true}, 2},
        {QStringLiteral("Cust_Name"), {QStringLiteral("Андр")}, {false, false}, 0},
        {QStringLiteral("ID_Cost;Area"), {2, QStringLiteral("38500")}, {}, 2},
        {QStringLiteral("ID_Cost;Area"), {2, 2500.0}, {}, 0},
        {QStringLiteral("DateFinish"), {QVariant()}, {}, 1},
        {QStringLiteral("DateFinish"), {QDate(2026, 5, 27)}, {}, 2},
    };
    for (const auto& c : cases) {
        cost.setRecNo(2);
        cost.first();
        const bool found = cost.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields.toStdString();
        EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), c.found ? c.found : 1)
            << c.fields.toStdString();
    }
}

TEST_F(DataSets, PostThroughTheGeneratorAndTheServersRefusal) {
    sys::FormatSettings comma;
    comma.decimalSeparator = u',';
    const sys::PinnedFormatSettings pinned(comma);
    cost.addCalculatedField(QStringLiteral("Sum"), db::FieldType::Float, 0, true);
    cost.addCalculatedField(QStringLiteral("S"), db::FieldType::Float);
    cost.onCalcFields = [](db::DataSet& ds) {
        // Computed on every read and written back with the row, as the estimate list does.
        const double area = ds.fieldByName(QStringLiteral("Area")).asFloat();
        ds.fieldByName(QStringLiteral("Sum")).setValue(area * 2);
        ds.fieldByName(QStringLiteral("S")).setValue(area / 10000);
    };
    cost.fieldDef(QStringLiteral("Area")).displayFormat = QStringLiteral("0.00");
    cost.open();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("S")).asFloat(), 0.25);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Sum")).asFloat(), 5000);

    cost.append();
    EXPECT_EQ(cost.state(), db::DataSetState::Insert);
    EXPECT_TRUE(cost.fieldByName(QStringLiteral("ID_Cost")).isNull()); // the key comes at post
    cost.fieldByName(QStringLiteral("Cost_Number")).setValue(QStringLiteral("3/2026"));
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QString()); // empty text: NULL
    cost.fieldByName(QStringLiteral("Area")).setAsString(QStringLiteral("12,5"));
    const QString memo = QStringLiteral("Примітка\r\nдругий рядок — «ґ»");
    cost.fieldByName(QStringLiteral("Note")).setValue(memo);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Sum")).asFloat(), 25); // recalculated as typed
    cost.post();
    EXPECT_EQ(cost.state(), db::DataSetState::Browse);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 3);
    EXPECT_EQ(cost.recordCount(), 3);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Area")).displayText(), QStringLiteral("12,50"));
    EXPECT_EQ(
        db::selectValue(tx, QStringLiteral("SELECT \"Note\" FROM \"Cost\" WHERE \"ID_Cost\" = 3")),
        QVariant(memo));
    EXPECT_EQ(
        db::selectValue(tx, QStringLiteral("SELECT \"Sum\" FROM \"Cost\" WHERE \"ID_Cost\" = 3"))
            .toDouble(),
        25);
    EXPECT_TRUE(db::selectValue(
                    tx, QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = 3"))
                    .isNull());
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Note")).asBytes(), sys::toCp1251(memo));

    // A key the server refuses: the row stays in edit with everything typed, and the message is
    // the server's.
    cost.edit();
    cost.fieldByName(QStringLiteral("ID_Cost")).setValue(1);
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Нове ім'я"));
    try {
        cost.post();
        ADD_FAILURE() << "the duplicate key was accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("PRIMARY or UNIQUE KEY")))
            << e.message().toStdString();
    }
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(),
              QStringLiteral("Нове ім'я"));
    cost.fieldByName(QStringLiteral("ID_Cost")).setValue(30);
    cost.post();
    EXPECT_EQ(db::selectValue(
                  tx, QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = 30"))
                  .toString(),
              QStringLiteral("Нове ім'я"));

    // Cancel throws an edit away; editing an empty dataset inserts.
    cost.edit();
    cost.fieldByName(QStringLiteral("Area")).setValue(1.0);
    cost.cancel();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Area")).asFloat(), 12.5);
    EXPECT_THROW(cost.fieldByName(QStringLiteral("Area")).setValue(2.0), db::Error);
    param.setParam(QStringLiteral("ID_CostLnk"), 99);
    param.open();
    param.edit();
    EXPECT_EQ(param.state(), db::DataSetState::Insert);
}

TEST_F(DataSets, ADeleteWhoseHandlerDeletesTheDetailRows) {
    cost.open();
    srv.open();
    lnk.open();
    cost.next();
    lnk.beforeDelete = [this](db::DataSet& ds) {
        db::executeSql(
            tx, QStringLiteral("DELETE FROM \"CostParam\" WHERE \"ID_CostLnk\" = :id"),
            {{QStringLiteral("id"), ds.fieldByName(QStringLiteral("ID_CostLnk")).value()}});
    };
    srv.last();
    lnk.last();
    EXPECT_EQ(lnk.fieldByName(QStringLiteral("ID_CostLnk")).asInt(), 4);
    lnk.remove();
    EXPECT_EQ(keys(lnk, QStringLiteral("ID_CostLnk")), QList<int>({3}));
    EXPECT_EQ(lnk.fieldByName(QStringLiteral("ID_CostLnk")).asInt(), 3);
    EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"CostParam\"")).toInt(), 1);
    EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"CostLnk\"")).toInt(), 3);
    lnk.remove();
    EXPECT_TRUE(lnk.isEmpty());
    EXPECT_THROW(lnk.remove(), db::Error);
}

TEST_F(DataSets, AReplacedSelectResortsAndAFilterHidesRows) {
    cost.open();
    const db::Field* name = &cost.fieldByName(QStringLiteral("Cust_Name"));
    cost.close();
    QString sql = cost.selectSQL;
    sql = sql.left(sql.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive)) +
          QStringLiteral("ORDER BY \"Cust_Name\"");
    cost.selectSQL = sql;
    cost.open();
    EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), QList<int>({2, 1}));
    EXPECT_EQ(&cost.fieldByName(QStringLiteral("Cust_Name")), name); // fields outlive reopening

    // The filter hook: here a test of our own; the expression language provides the real one.
    db::DataSet::setFilterCompiler(
        [](const QString& text) -> std::function<bool(const db::DataSet&)> {
            if (text == QLatin1String("DateFinish = Null"))
                return [](const db::DataSet& ds) {
                    return ds.findField(QStringLiteral("DateFinish"))->isNull();
                };
            throw db::Error(QStringLiteral("не вдалося розібрати: ") + text);
        });
    cost.setFilter(QStringLiteral("DateFinish = Null"));
    EXPECT_EQ(cost.recordCount(), 2); // not applied until switched on
    cost.setFiltered(true);
    EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), QList<int>({1}));
    EXPECT_THROW(cost.setFilter(QStringLiteral("???")), db::Error);
    EXPECT_EQ(cost.filter(), QStringLiteral("DateFinish = Null"));
    EXPECT_EQ(cost.recordCount(), 1);
    cost.setFiltered(false);
    EXPECT_EQ(cost.recordCount(), 2);
    db::DataSet::setFilterCompiler(nullptr);

    // The expression language's filters, as the estimate list and report scripts write them.
    struct {
        const char* filter;
        QList<int> keys;
    } filters[] = {
        {"DateFinish = Null", {1}},
        {"DateFinish <> Null And Area > 10000", {2}},
        {"DateFinish = Null And DateLast <> Null", {}},
        {"(Cust_Name = 'Петренко') or (ID_Cost = 2)", {2, 1}},
        {"Area >= 2500 and not (Cost_Number = '2/2026')", {1}},
    };
    cost.setFiltered(true);
    for (const auto& f : filters) {
        cost.setFilter(QString::fromUtf8(f.filter));
        EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), f.keys) << f.filter;
    }
    try {
        cost.setFilter(QStringLiteral("Area >"));
        ADD_FAILURE() << "a broken filter was taken";
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_THROW(cost.setFilter(QStringLiteral("NoSuchField = 1")), db::Error);
    EXPECT_EQ(cost.filter(), QStringLiteral("Area >= 2500 and not (Cost_Number = '2/2026')"));
}

TEST_F(DataSets, PendingEditsArePostedToTheirOwnRowBeforeAnyMove) {
    cost.open();
    // A filter change while a row is edited: the edit lands on that row, not on another.
    cost.setFilter(QStringLiteral("ID_Cost > 0"));
    cost.setFiltered(true);
    cost.first();
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Перший змінений"));
    cost.setFilter(QStringLiteral("ID_Cost = 2"));
    EXPECT_EQ(db::selectValue(
                  tx, QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = 1"))
                  .toString(),
              QStringLiteral("Перший змінений"));
    EXPECT_EQ(db::selectValue(
                  tx, QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = 2"))
                  .toString(),
              QStringLiteral("Андрієнко"));
    cost.setFiltered(false);

    // Moves during an insert go where they were asked to, after the new row is posted.
    db::Bookmark mark = 0;
    struct {
        const char* move;
        std::function<void()> run;
        std::function<bool()> arrived;
    } moves[] = {
        {"locate", [&] { cost.locate(QStringLiteral("ID_Cost"), 2); },
         [&] { return cost.fieldByName(QStringLiteral("ID_Cost")).asInt() == 2; }},
        {"last", [&] { cost.last(); },
         [&] { return cost.recNo() == cost.recordCount() && cost.eof(); }},
        {"bookmark", [&] { cost.gotoBookmark(mark); }, [&] { return cost.bookmark() == mark; }},
    };
    for (auto& m : moves) {
        cost.first();
        mark = cost.bookmarkAt(1);
        cost.insert();
        cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QString::fromUtf8(m.move));
        m.run();
        EXPECT_EQ(cost.state(), db::DataSetState::Browse) << m.move;
        EXPECT_TRUE(m.arrived()) << m.move;
    }

    // A detail's pending edit is posted before its master moves.
    cost.locate(QStringLiteral("ID_Cost"), 1);
    srv.open();
    srv.edit();
    srv.fieldByName(QStringLiteral("Number")).setValue(7);
    srv.updateSQL = QStringLiteral(
        "UPDATE \"CostSrv\" SET \"Number\" = :Number WHERE \"ID_CostSrv\" = :OLD_ID_CostSrv");
    cost.next();
    EXPECT_EQ(db::selectValue(
                  tx, QStringLiteral("SELECT \"Number\" FROM \"CostSrv\" WHERE \"ID_CostSrv\" = 1"))
                  .toInt(),
              7);
}

TEST_F(DataSets, RepeatedColumnNamesFailedReadsAndTheEdgesOfARowSet) {
    db::DataSet q(tx, QStringLiteral("Q"));
    q.selectSQL = QStringLiteral(
        "SELECT \"Cust_Name\" || '', \"Cost_Number\" || '' FROM \"Cost\" WHERE \"ID_Cost\" = 1");
    q.open();
    ASSERT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Петренко"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("1/2026"));
    EXPECT_NE(q.field(0).fieldName(), q.field(1).fieldName());
    // One row: a step forward leaves the beginning behind.
    q.first();
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_FALSE(q.bof());
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    q.close();

    // A filter that fails on the rows leaves the dataset closed, not half open.
    cost.setFilter(QStringLiteral("NoSuchField = 1"));
    cost.setFiltered(true);
    EXPECT_THROW(cost.open(), db::Error);
    EXPECT_FALSE(cost.isActive());
    cost.setFiltered(false);
    cost.open();
    EXPECT_EQ(cost.recordCount(), 2);
    // A dataset without a delete statement says so.
    q.open();
    EXPECT_THROW(q.remove(), db::Error);
}

// A full refresh after rows went away elsewhere: the dataset holds the rows that are left and
// stands on the nearest, or on none when none is left.
TEST_F(DataSets, AFullRefreshAfterRowsWentAway) {
    cost.open();
    for (const char* gone : {"WHERE \"ID_Cost\" = 2", ""}) {
        cost.last();
        db::executeImmediate(tx, QStringLiteral("DELETE FROM \"Cost\" ") + QString::fromUtf8(gone));
        cost.fullRefresh();
        if (*gone) {
            EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), QList<int>({1}));
            EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 1);
            db::executeImmediate(tx,
                                 QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\") VALUES (3)"));
            cost.fullRefresh();
        }
    }
    EXPECT_TRUE(cost.isEmpty());
    EXPECT_TRUE(cost.eof());
}

// Another writer changes the row after the dataset read it (on a server: another user who has
// saved). An edit writes only what it changed; a column the other writer changed too is not
// written over: the post fails and keeps what was typed.
// A list that reads only some columns: the current row is read whole before it is used or
// edited, so that an edit writing every column keeps what the list did not read; sorting in
// memory keeps the current row and the filter.
TEST_F(DataSets, AListReadsTheRestOfTheCurrentRowAndSortsWhatItHolds) {
    db::executeSql(tx, QStringLiteral("UPDATE \"Cost\" SET \"Note\" = 'примітка ' || \"ID_Cost\""));
    cost.selectSQL =
        QStringLiteral("SELECT \"ID_Cost\", \"Cost_Number\", \"DateFinish\" FROM \"Cost\" "
                       "ORDER BY \"ID_Cost\"");
    cost.restWhenCurrent = true;
    cost.open();
    ASSERT_NE(cost.findField(QStringLiteral("Agreement")), nullptr);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("примітка 1"));
    cost.next();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cust_Name")).asString(),
              QStringLiteral("Андрієнко"));
    cost.first();
    ASSERT_TRUE(cost.locate(QStringLiteral("Cost_Number"), QStringLiteral("2/2026")));
    cost.edit();
    cost.fieldByName(QStringLiteral("Cost_Number")).setValue(QStringLiteral("2а/2026"));
    cost.post();
    auto stored = [&](const char* column) {
        return db::selectValue(tx,
                               QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"ID_Cost\" = 2")
                                   .arg(QLatin1String(column)));
    };
    EXPECT_EQ(stored("Cost_Number").toString(), QStringLiteral("2а/2026"));
    EXPECT_EQ(stored("Cust_Name").toString(), QStringLiteral("Андрієнко"));
    EXPECT_EQ(stored("Note").toString(), QStringLiteral("примітка 2"));
    EXPECT_EQ(stored("Area").toDouble(), 38500);

    cost.sortRows({QStringLiteral("DateFinish"), QStringLiteral("ID_Cost")});
    EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), QList<int>({1, 2}));
    ASSERT_TRUE(cost.locate(QStringLiteral("ID_Cost"), 2));
    cost.sortRows({QStringLiteral("Cost_Number"), QStringLiteral("ID_Cost")});
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 2);
    cost.setFilter(QStringLiteral("ID_Cost <> 1"));
    cost.setFiltered(true);
    cost.sortRows({QStringLiteral("ID_Cost")});
    EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), QList<int>({2}));
}

// A long list read a few rows at a time: whatever asks for rows further down reads them, and
// every way through it gives the rows one read gives.
class ListInSteps : public DataSets {
protected:
    ListInSteps() {
        for (int id = 3; id <= 42; ++id)
            db::executeImmediate(
                tx,
                QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cust_Name\", \"DateFinish\") "
                               "VALUES (%1, '%2', %3)")
                    .arg(id)
                    .arg(QChar(u'А' + id % 7))
                    .arg(id % 10 == 0 ? QStringLiteral("'2026-01-01'") : QStringLiteral("NULL")));
        tx.commitRetaining();
        for (int id = 1; id <= 42; ++id)
            all.append(id);
        cost.rowsPerRead = 5;
    }
    QList<int> all;
};

TEST_F(ListInSteps, EveryWayThroughTheListReadsTheRowsItNeeds) {
    QSignalSpy added(&dbCost, &db::DataSource::rowsAdded);
    cost.open();
    EXPECT_EQ(cost.recordCount(), 5);
    EXPECT_FALSE(cost.allRead());
    EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), all) << "moving on past the rows held";
    EXPECT_TRUE(cost.allRead());
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(added.first(), QVariantList({5, 5}));

    auto reopen = [&] {
        cost.close();
        cost.open();
        ASSERT_EQ(cost.recordCount(), 5);
    };
    reopen();
    db::LocateOptions held;
    held.readRest = false;
    EXPECT_FALSE(cost.locate(QStringLiteral("ID_Cost"), 28, held));
    EXPECT_EQ(cost.recordCount(), 5);
    ASSERT_TRUE(cost.locate(QStringLiteral("ID_Cost"), 28));
    EXPECT_EQ(cost.recordCount(), 30) << "read up to the row, a step at a time";
    EXPECT_FALSE(cost.locate(QStringLiteral("ID_Cost"), 99));
    EXPECT_TRUE(cost.allRead());

    reopen();
    cost.setRecNo(12);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 12);
    cost.last();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 42);

    // Sorting in memory sorts all of them; a refresh stays on a row further down.
    reopen();
    cost.sortRows({QStringLiteral("Cust_Name"), QStringLiteral("ID_Cost")});
    EXPECT_EQ(cost.recordCount(), 42);
    reopen();
    ASSERT_TRUE(cost.locate(QStringLiteral("ID_Cost"), 33));
    cost.fullRefresh();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 33);
}

TEST_F(ListInSteps, AFilterOnlyLateRowsPassShowsThemAndNoneIsEmptyOnlyWhenAllAreRead) {
    cost.setFilter(QStringLiteral("DateFinish <> Null And ID_Cost > 3"));
    cost.setFiltered(true);
    cost.open();
    ASSERT_FALSE(cost.isEmpty());
    EXPECT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 10);
    EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), QList<int>({10, 20, 30, 40}));
    cost.close();
    cost.setFilter(QStringLiteral("ID_Cost > 100"));
    cost.open();
    EXPECT_TRUE(cost.isEmpty());
    EXPECT_TRUE(cost.allRead());
}

// A list that fails to open keeps no select open for the transaction to read; one whose read
// fails part-way tells its grid of the rows it did read.
TEST_F(ListInSteps, AFailedOpenKeepsNoCursorAndAFailedReadTellsOfTheRowsItRead) {
    QSignalSpy added(&dbCost, &db::DataSource::rowsAdded);
    cost.setFilter(QStringLiteral("ID_Cost >"));
    cost.setFiltered(true);
    EXPECT_ANY_THROW(cost.open());
    EXPECT_TRUE(cost.allRead());
    tx.commit();
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(cost.recordCount(), 0);
    db::Transaction other(base.database());
    cost.setTransaction(other); // with nothing left reading through the statements it drops
    cost.setTransaction(tx);
    cost.setFiltered(false);

    cost.onCalcFields = [](db::DataSet& ds) {
        if (ds.fieldByName(QStringLiteral("ID_Cost")).asInt() == 8)
            throw db::Error(QStringLiteral("рядок 8"));
    };
    cost.open();
    EXPECT_ANY_THROW(cost.readMore());
    int told = 5;
    for (const QVariantList& a : added)
        told += a.at(1).toInt();
    EXPECT_EQ(told, cost.recordCount());
}

// The transaction writes, commits or rolls back while the list is still reading: the list reads
// the rest first, so that its cursor is not closed under it and a row written after it opened
// neither shows twice nor shows where one read would not have it.
TEST_F(ListInSteps, TheRestIsReadBeforeTheTransactionWritesOrEnds) {
    cost.open();
    db::executeSql(tx, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\") VALUES (100)"));
    EXPECT_TRUE(cost.allRead());
    EXPECT_EQ(keys(cost, QStringLiteral("ID_Cost")), all);

    for (bool commit : {true, false}) {
        cost.close();
        cost.open();
        ASSERT_FALSE(cost.allRead());
        if (commit)
            tx.commit();
        else
            tx.rollback();
        EXPECT_EQ(cost.recordCount(), 43) << commit;
    }
    all.append(100);

    // The list's own insert goes after all of its rows, once.
    cost.close();
    cost.open();
    cost.append();
    cost.fieldByName(QStringLiteral("ID_Cost")).setValue(200);
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Новий"));
    cost.post();
    const QList<int> got = keys(cost, QStringLiteral("ID_Cost"));
    ASSERT_EQ(got.size(), 44);
    EXPECT_EQ(got.mid(0, 43), all);
    EXPECT_EQ(got.last(), 200);
    EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")).toInt(), 44);
}

TEST_F(DataSets, AnEditWritesWhatItChangedAndNothingOverAnotherWritersChange) {
    cost.setUpdateTarget(QStringLiteral("\"Cost\""), QStringLiteral("\"ID_Cost\""),
                         {QStringLiteral("\"Cost_Number\""), QStringLiteral("\"Cust_Name\""),
                          QStringLiteral("\"Area\""), QStringLiteral("\"Note\"")});
    cost.open();
    ASSERT_EQ(cost.fieldByName(QStringLiteral("ID_Cost")).asInt(), 1);
    auto stored = [&](const char* column) {
        return db::selectValue(tx,
                               QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"ID_Cost\" = 1")
                                   .arg(QLatin1String(column)));
    };
    db::executeSql(tx,
                   QStringLiteral("UPDATE \"Cost\" SET \"Cust_Name\" = 'Іваненко', \"Area\" = 3000 "
                                  "WHERE \"ID_Cost\" = 1"));

    cost.edit();
    cost.fieldByName(QStringLiteral("Area")).setValue(2600.0);
    try {
        cost.post();
        ADD_FAILURE() << "the other writer's area was written over";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("інший користувач")))
            << e.message().toStdString();
    }
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Area")).asFloat(), 2600);
    EXPECT_EQ(stored("Area").toDouble(), 3000);
    cost.cancel();

    cost.edit();
    cost.fieldByName(QStringLiteral("Cost_Number")).setValue(QStringLiteral("1а/2026"));
    cost.post();
    EXPECT_EQ(stored("Cost_Number").toString(), QStringLiteral("1а/2026"));
    EXPECT_EQ(stored("Cust_Name").toString(), QStringLiteral("Іваненко"))
        << "the other change is kept";
    EXPECT_EQ(stored("Area").toDouble(), 3000);

    // Read again, the area can be changed; NULL and 0 are different values both ways.
    cost.refreshRecord();
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Area")).asFloat(), 3000);
    for (const QVariant& area : {QVariant(2600.0), QVariant(0.0), QVariant(), QVariant(0.0)}) {
        cost.edit();
        cost.fieldByName(QStringLiteral("Area")).setValue(area);
        cost.post();
        EXPECT_EQ(stored("Area").isNull(), area.isNull()) << area.toString().toStdString();
        EXPECT_EQ(stored("Area").toDouble(), area.toDouble());
    }
}

TEST_F(DataSets, ADetailsRowCacheAndRemovingEveryRowAtOnce) {
    openOnLineFour();
    EXPECT_EQ(param.recordCount(), 2);

    // While the cache is on, coming back to a line takes the rows read there before, without
    // asking the server; turned off, the rows are read again.
    param.setRowCache(true);
    lnk.locate(QStringLiteral("ID_CostLnk"), 3);
    lnk.locate(QStringLiteral("ID_CostLnk"), 4);
    db::executeSql(tx,
                   QStringLiteral("INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", "
                                  "\"Number\", \"PValue\") VALUES (9, 4, 3, 1)"));
    quint64 before = db::Statement::executedCount();
    lnk.locate(QStringLiteral("ID_CostLnk"), 3);
    lnk.locate(QStringLiteral("ID_CostLnk"), 4);
    EXPECT_EQ(db::Statement::executedCount() - before, 0u);
    EXPECT_EQ(param.recordCount(), 2);
    param.setRowCache(false);
    lnk.locate(QStringLiteral("ID_CostLnk"), 3);
    lnk.locate(QStringLiteral("ID_CostLnk"), 4);
    EXPECT_EQ(param.recordCount(), 3);

    // Every row of the line deleted in one statement; the other lines keep theirs.
    auto rowsOfLine = [&](int line) {
        return db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"CostParam\" WHERE "
                                                  "\"ID_CostLnk\" = %1")
                                       .arg(line))
            .toInt();
    };
    param.deleteSQL =
        QStringLiteral("DELETE FROM \"CostParam\" WHERE \"ID_CostParam\" = :OLD_ID_CostParam");
    param.deleteAllSQL =
        QStringLiteral("DELETE FROM \"CostParam\" WHERE \"ID_CostLnk\" = :ID_CostLnk");
    before = db::Statement::executedCount();
    param.removeAll();
    EXPECT_EQ(db::Statement::executedCount() - before, 1u);
    EXPECT_TRUE(param.isEmpty());
    EXPECT_EQ(rowsOfLine(4), 0);
    EXPECT_EQ(rowsOfLine(3), 1);

    // A delete rule runs for every row: the rows then go one by one.
    lnk.locate(QStringLiteral("ID_CostLnk"), 3);
    int ruled = 0;
    param.beforeDelete = [&](db::DataSet&) { ++ruled; };
    param.removeAll();
    EXPECT_EQ(ruled, 1);
    EXPECT_TRUE(param.isEmpty());
    EXPECT_EQ(rowsOfLine(3), 0);
}

TEST_F(DataSets, AWorkingRowCacheKeepsItsOwnWritesInTheSelectsOrder) {
    param.insertSQL = QStringLiteral(
        "INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", \"Number\", \"PValue\") "
        "VALUES (:ID_CostParam, :ID_CostLnk, :Number, :PValue)");
    param.updateSQL = QStringLiteral("UPDATE \"CostParam\" SET \"Number\" = :Number, \"PValue\" = "
                                     ":PValue WHERE \"ID_CostParam\" = :OLD_ID_CostParam");
    param.deleteAllSQL =
        QStringLiteral("DELETE FROM \"CostParam\" WHERE \"ID_CostLnk\" = :ID_CostLnk");
    param.deleteSQL =
        QStringLiteral("DELETE FROM \"CostParam\" WHERE \"ID_CostParam\" = :OLD_ID_CostParam");
    param.rowOrder = {QStringLiteral("Number")};
    openOnLineFour();
    param.setRowCache(true, db::DataSet::CachedWrites::Keep);

    auto add = [&](int key, int line, int number) {
        param.append();
        param.fieldByName(QStringLiteral("ID_CostParam")).setValue(key);
        param.fieldByName(QStringLiteral("ID_CostLnk")).setValue(line);
        param.fieldByName(QStringLiteral("Number")).setValue(number);
        param.fieldByName(QStringLiteral("PValue")).setValue(key * 1.5);
        param.post();
    };
    auto away = [&](int line) {
        lnk.locate(QStringLiteral("ID_CostLnk"), line == 4 ? 3 : 4);
        lnk.locate(QStringLiteral("ID_CostLnk"), line);
    };
    // The server's rows of a line, as the select orders them.
    auto stored = [&](int line) {
        db::Statement s(tx, param.selectSQL);
        s.setParam(QStringLiteral("ID_CostLnk"), line);
        s.execute();
        QStringList rows;
        while (s.fetch())
            rows << s.value(QStringLiteral("ID_CostParam")).toString() + QLatin1Char('=') +
                        s.value(QStringLiteral("PValue")).toString();
        return rows;
    };
    auto held = [&] {
        QStringList rows;
        for (param.first(); !param.eof(); param.next())
            rows << param.fieldByName(QStringLiteral("ID_CostParam")).asString() +
                        QLatin1Char('=') +
                        param.fieldByName(QStringLiteral("PValue")).value().toString();
        return rows;
    };

    // A new row that sorts first and a changed value: coming back to the line shows them where
    // the server has them, without asking it.
    away(4);
    add(10, 4, 0);
    ASSERT_TRUE(param.locate(QStringLiteral("ID_CostParam"), 3));
    param.edit();
    param.fieldByName(QStringLiteral("PValue")).setValue(7.25);
    param.post();
    quint64 before = db::Statement::executedCount();
    away(4);
    EXPECT_EQ(db::Statement::executedCount() - before, 0u);
    EXPECT_EQ(held(), stored(4));
    EXPECT_EQ(held(), (QStringList{"10=15", "2=2.5", "3=7.25"}));

    // Another dataset of the same select reads the rows kept, its own calculated field worked
    // out; for rows not kept, or another select, it asks the server.
    db::DataSet grid(tx);
    grid.selectSQL = param.selectSQL;
    grid.addCalculatedField(QStringLiteral("Twice"), db::FieldType::Float);
    grid.onCalcFields = [](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("Twice"))
            .setValue(ds.fieldByName(QStringLiteral("PValue")).asFloat() * 2);
    };
    grid.setRowSource(&param);
    auto gridRows = [&](int line) {
        grid.close();
        grid.setParam(QStringLiteral("ID_CostLnk"), line);
        grid.open();
        QStringList rows;
        for (grid.first(); !grid.eof(); grid.next())
            rows << grid.fieldByName(QStringLiteral("ID_CostParam")).asString() + QLatin1Char('=') +
                        grid.fieldByName(QStringLiteral("Twice")).value().toString();
        return rows;
    };
    param.edit(); // a write the kept rows take only when the line is left
    param.fieldByName(QStringLiteral("PValue")).setValue(8.5);
    param.post();
    before = db::Statement::executedCount();
    EXPECT_EQ(gridRows(4), (QStringList{"10=30", "2=5", "3=17"}));
    EXPECT_EQ(db::Statement::executedCount() - before, 0u);
    EXPECT_EQ(gridRows(1), QStringList());
    EXPECT_EQ(db::Statement::executedCount() - before, 1u);
    grid.selectSQL =
        QStringLiteral("SELECT * FROM \"CostParam\" WHERE \"ID_CostLnk\" = :ID_CostLnk "
                       "ORDER BY \"Number\" DESC");
    EXPECT_EQ(gridRows(4), (QStringList{"3=17", "2=5", "10=30"}));
    EXPECT_EQ(db::Statement::executedCount() - before, 2u);
    grid.close();
    away(4);

    // A row written for another line: the rows kept for that line are not trusted any more.
    add(11, 3, 5);
    away(3);
    EXPECT_EQ(held(), stored(3));
    EXPECT_EQ(held().size(), 2);

    // Every row of a line removed: the line comes back empty, as the server has it.
    away(4);
    param.removeAll();
    before = db::Statement::executedCount();
    away(4);
    EXPECT_EQ(db::Statement::executedCount() - before, 0u);
    EXPECT_TRUE(param.isEmpty());
    EXPECT_TRUE(stored(4).isEmpty());

    // A full refresh asks the server, whatever was kept.
    db::executeSql(tx,
                   QStringLiteral("INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", "
                                  "\"Number\", \"PValue\") VALUES (12, 4, 1, 1)"));
    param.fullRefresh();
    EXPECT_EQ(held(), stored(4));
    EXPECT_EQ(held().size(), 1);
}

// The rows of many lines read with one statement: each line then takes its own, in the select's
// order, without asking the server, and a line without rows takes none; rows kept before stay.
TEST_F(DataSets, TheRowsOfManyMasterRowsAreReadWithOneStatement) {
    for (const char* sql :
         {"INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"ID_Service\", \"Number\", "
          "\"Name\") VALUES (5, 2, 20, 3, 'e')",
          "INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", \"Number\", "
          "\"PValue\") VALUES (5, 4, 0, 4.5)"})
        db::executeSql(tx, QString::fromUtf8(sql));
    param.rowOrder = {QStringLiteral("Number")};
    openOnLineFour();
    // Read in the other order: the rows are put in the select's.
    const QString everyLine = QStringLiteral(
        "SELECT p.* FROM \"CostLnk\" l LEFT JOIN \"CostParam\" p ON p.\"ID_CostLnk\" = "
        "l.\"ID_CostLnk\" WHERE l.\"ID_Cost\" = :ID_Cost ORDER BY p.\"Number\" DESC");
    const QVariantMap estimateTwo{{QStringLiteral("ID_Cost"), 2}};
    quint64 before = db::Statement::executedCount();
    param.keepRowsFor(everyLine, estimateTwo, {3, 4, 5});
    EXPECT_EQ(db::Statement::executedCount() - before, 0u) << "kept only while the cache is on";
    param.setRowCache(true, db::DataSet::CachedWrites::Keep);
    param.keepRowsFor(everyLine, estimateTwo, {3, 4, 5});
    EXPECT_EQ(db::Statement::executedCount() - before, 1u);

    // What the server has now is not asked for.
    db::executeSql(tx,
                   QStringLiteral("INSERT INTO \"CostParam\" (\"ID_CostParam\", \"ID_CostLnk\", "
                                  "\"Number\", \"PValue\") VALUES (9, 3, 2, 1)"));
    before = db::Statement::executedCount();
    auto rowsOfLine = [&](int line) {
        lnk.locate(QStringLiteral("ID_CostLnk"), line);
        return keys(param, QStringLiteral("ID_CostParam"));
    };
    EXPECT_EQ(rowsOfLine(3), QList<int>({1}));
    EXPECT_EQ(rowsOfLine(5), QList<int>());
    EXPECT_EQ(rowsOfLine(4), QList<int>({5, 2, 3}));
    EXPECT_EQ(db::Statement::executedCount() - before, 0u);

    // Kept again: the rows kept before stay; a line not asked for is read from the server.
    param.keepRowsFor(everyLine, estimateTwo, {3});
    EXPECT_EQ(rowsOfLine(3), QList<int>({1}));
    param.setRowCache(false);
    param.setRowCache(true, db::DataSet::CachedWrites::Keep);
    param.keepRowsFor(everyLine, estimateTwo, {4});
    EXPECT_EQ(rowsOfLine(4), QList<int>({5, 2, 3}));
    EXPECT_EQ(rowsOfLine(3), QList<int>({1, 9}));

    // A statement of other columns cannot stand for the select.
    EXPECT_THROW(
        param.keepRowsFor(QStringLiteral("SELECT \"ID_CostParam\" FROM \"CostParam\""), {}, {3}),
        db::Error);
}

TEST_F(DataSets, TextsTheCodePageLacksAreRefusedAndTheRowKeepsThem) {
    cost.fieldDef(QStringLiteral("Cust_Name")).displayLabel = QStringLiteral("Замовник");
    cost.open();
    const auto stored = [&](const char* column) {
        return db::selectValue(tx,
                               QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"ID_Cost\" = 1")
                                   .arg(QLatin1String(column)));
    };
    struct Case {
        const char* column; // the field typed into
        QString typed, named, lacking;
    };
    const Case cases[] = {
        {"Cust_Name", QStringLiteral("Петренко 😀 м² ≥ 5 ✓ 😀"), QStringLiteral("Замовник"),
         QStringLiteral("😀 ² ≥ ✓")},
        {"Cost_Number", QStringLiteral("中文"), QStringLiteral("Cost_Number"),
         QStringLiteral("中 文")},
        {"Note", QStringLiteral("рядок\r\n≥ 10 га"), QStringLiteral("Note"), QStringLiteral("≥")},
    };
    for (const Case& c : cases) {
        const QString column = QLatin1String(c.column);
        SCOPED_TRACE(column.toStdString());
        const QVariant before = stored(c.column);
        cost.edit();
        cost.fieldByName(column).setValue(c.typed);
        try {
            cost.post();
            ADD_FAILURE() << "the text was posted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Поле «%1» містить символи, яких не можна "
                                                  "зберегти: %2. Замініть або вилучіть їх.")
                                       .arg(c.named, c.lacking));
        }
        EXPECT_EQ(cost.state(), db::DataSetState::Edit);
        EXPECT_EQ(cost.fieldByName(column).asString(), c.typed);
        EXPECT_EQ(stored(c.column), before);
        cost.cancel();
    }

    // A new row is refused the same way and stays an insert; nothing reaches the server.
    const QVariant rows = db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"Cost\""));
    cost.append();
    cost.fieldByName(QStringLiteral("Cost_Number")).setValue(QStringLiteral("№ 5²"));
    EXPECT_THROW(cost.post(), db::Error);
    EXPECT_EQ(cost.state(), db::DataSetState::Insert);
    EXPECT_EQ(cost.fieldByName(QStringLiteral("Cost_Number")).asString(), QStringLiteral("№ 5²"));
    EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")), rows);
    cost.cancel();

    // Everything Ukrainian text needs is in the code page, the right single quote included.
    const QString ukrainian = QStringLiteral("ґ Ґ є Є ї Ї і І ’ «»№ — …");
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(ukrainian);
    cost.fieldByName(QStringLiteral("Note")).setValue(ukrainian);
    cost.post();
    EXPECT_EQ(stored("Cust_Name"), QVariant(ukrainian));
    EXPECT_EQ(stored("Note"), QVariant(ukrainian));
}
