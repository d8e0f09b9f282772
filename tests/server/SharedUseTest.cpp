// Several users on one pair of databases through a Firebird server: each case starts a private
// server, puts the databases on it and opens two data modules there, as two estimators would.

#include "FirebirdServer.h"
#include "ServerWorkload.h"
#include "StartupHosts.h"
#include "TestDatabases.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "data/schema/Schema.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/UserText.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using testing_support::FirebirdServer;
using testing_support::ServerEnvironment;
using testing_support::TempFolder;

namespace {

const QStringList kDatabases{QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")};

// Puts a value into a field of the current row, in an edit begun when none is (not posted).
db::DataSet& change(db::DataSet& ds, const char* field, const QVariant& value) {
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    ds.fieldByName(QString::fromLatin1(field)).setValue(value);
    return ds;
}

// What the user reads when the post is refused; empty when it goes through.
QString refusal(db::DataSet& ds) {
    try {
        ds.post();
    } catch (const db::Error& e) {
        return db::userText(e);
    }
    return {};
}

// One estimator: a data module opened on the server and the calculation working through it.
struct Client {
    TDM4 dm;
    calc::TCostCalc calc{dm, [] { return settings::Settings(); }};

    Client() {
        RecordingHost host;
        dm.DataModuleCreate(host);
        if (host.failed) throw std::runtime_error(host.messages.join(u'\n').toStdString());
    }
    void calculate(int idCost) {
        ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), idCost));
        calc.nCalcClick();
    }
    // Renames the customer of the estimate and posts it (not yet committed).
    void renameCustomer(int idCost, const QString& name) {
        ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), idCost));
        change(dm.TbCost, "Cust_Name", name).post();
    }
    // What the estimate list shows of an estimate once it is read again.
    double storedTotal(int idCost) {
        dm.TbCost.fullRefresh();
        EXPECT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), idCost));
        return dm.TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat();
    }
};

class SharedUse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FirebirdServer::available())
            << "the Firebird server is not installed (scripts/setup installs it)";
        server = std::make_unique<FirebirdServer>(kDatabases);
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
    }
    void TearDown() override {
        environment.reset();
        server.reset();
        QDir::setCurrent(previous);
    }

    // The program's own empty databases, made on the server.
    void createOnServer() {
        environment = std::make_unique<ServerEnvironment>(*server);
        for (schema::DatabaseKind kind :
             {schema::DatabaseKind::Catalogue, schema::DatabaseKind::Estimates}) {
            db::Database database;
            schema::createDatabase(database, schema::fileName(kind), kind);
        }
    }
    // The demo databases, made by the database tool and handed to the server.
    void demoOnServer() {
        testing_support::putDemoOnServer(*server, work);
        environment = std::make_unique<ServerEnvironment>(*server);
    }

    // A fresh connection's reading of a column of an estimate, committed data only.
    QVariant committed(const char* column, int idCost = 1) {
        db::Database database;
        database.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(database);
        return db::selectValue(tx,
                               QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"ID_Cost\" = %2")
                                   .arg(QLatin1String(column))
                                   .arg(idCost));
    }
    double committedTotal(int idCost) { return committed("Sum_Full", idCost).toDouble(); }

    // The demo is stored calculated; a test that must see a calculation arrive clears its total.
    void clearTotal(int idCost) {
        db::Database database;
        database.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(database);
        db::executeImmediate(
            tx, QStringLiteral("UPDATE \"Cost\" SET \"Sum_Full\" = NULL WHERE \"ID_Cost\" = %1")
                    .arg(idCost));
        tx.commit();
    }

    TempFolder work;
    std::unique_ptr<FirebirdServer> server;
    std::unique_ptr<ServerEnvironment> environment;
    QString previous;
};

TEST_F(SharedUse, TwoDataModulesOpenTheDatabasesOnTheServer) {
    createOnServer();
    for (const QString& name : kDatabases)
        EXPECT_TRUE(QFile::exists(QDir(server->dataFolder()).filePath(name))) << name.toStdString();
    Client a, b;
    EXPECT_TRUE(a.dm.TbCost.isActive());
    EXPECT_TRUE(b.dm.TbCost.isActive());
    const QVariant remote =
        db::selectValue(a.dm.ftrNorel, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                                      "MON$REMOTE_PROTOCOL = 'TCPv4'"));
    EXPECT_EQ(remote.toInt(), 2);
}

// The demo's first estimate as its author worked it out by hand.
constexpr double kDemoTotal = 27770.7;

// A calculation is kept as soon as it is done: the other program sees it at its next re-read,
// and may calculate the same estimate at once.
TEST_F(SharedUse, ACalculationShowsInTheOtherProgramAtItsNextReReadAndFreesTheEstimate) {
    demoOnServer();
    clearTotal(1);
    Client a, b;
    // Both programs have read the estimate list before A calculates.
    ASSERT_NE(b.storedTotal(1), kDemoTotal);

    a.calculate(1);
    EXPECT_DOUBLE_EQ(committedTotal(1), kDemoTotal);
    EXPECT_DOUBLE_EQ(b.storedTotal(1), kDemoTotal);
    ASSERT_NO_THROW(b.calculate(1));
    EXPECT_DOUBLE_EQ(committedTotal(1), kDemoTotal);
}

TEST_F(SharedUse, AnEstimateTheOtherProgramChangedAndCommittedCanBeCalculated) {
    demoOnServer();
    Client a, b;
    ASSERT_TRUE(b.dm.TbCost.locate(QStringLiteral("ID_Cost"), 1));

    // A renames the customer, calculates and commits.
    a.renameCustomer(1, QStringLiteral("Інший"));
    a.calculate(1);
    a.dm.ftrNorel.commit();
    const QVariant rowsAfterA =
        db::selectValue(a.dm.ftrNorel, QStringLiteral("SELECT COUNT(*) FROM \"CostValue\""));

    // B still shows the estimate as it read it; calculating works on what A committed.
    b.dm.TbCost.fullRefresh();
    ASSERT_NO_THROW(b.calculate(1));
    b.dm.ftrNorel.commit();

    EXPECT_DOUBLE_EQ(committedTotal(1), kDemoTotal);
    EXPECT_EQ(db::selectValue(b.dm.ftrNorel, QStringLiteral("SELECT COUNT(*) FROM \"CostValue\"")),
              rowsAfterA)
        << "nothing doubled";
    EXPECT_EQ(
        db::selectValue(b.dm.ftrNorel, QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE "
                                                      "\"ID_Cost\" = 1"))
            .toString(),
        QStringLiteral("Інший"))
        << "A's change is kept";
}

TEST_F(SharedUse, AnEstimateTheOtherProgramIsChangingStopsTheCalculationUntilItCommits) {
    demoOnServer();
    Client a, b;
    const double before = committedTotal(1);
    // A's change of the estimate is posted, not yet committed.
    a.renameCustomer(1, QStringLiteral("Інший"));

    try {
        b.calculate(1);
        FAIL() << "B wrote over A's uncommitted rows";
    } catch (const calc::CalcError& e) {
        EXPECT_TRUE(
            e.message().contains(QStringLiteral("Цей кошторис саме змінює інший користувач")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("без змін"))) << e.message().toStdString();
    }
    // B's transaction goes on and holds nothing of the failed command.
    b.dm.ftrNorel.commit();
    EXPECT_DOUBLE_EQ(committedTotal(1), before);

    a.dm.ftrNorel.commit();
    ASSERT_NO_THROW(b.calculate(1));
    EXPECT_DOUBLE_EQ(committedTotal(1), kDemoTotal);
}

// B has the estimate list as it was before A saved a change of the estimate. B's own edit and
// calculation neither write over what A saved nor work on what B read earlier.
TEST_F(SharedUse, WhatTheOtherProgramSavedIsNeitherWrittenOverNorIgnored) {
    demoOnServer();
    Client a, b;
    ASSERT_TRUE(b.dm.TbCost.locate(QStringLiteral("ID_Cost"), 1));

    // A renames the customer and saves.
    a.renameCustomer(1, QStringLiteral("Інший"));
    a.dm.ftrNorel.commit();

    // B, without reading again, changes the name A changed: refused, with B's text still in the
    // field.
    const QString stale = QStringLiteral("тим часом змінив або вилучив інший користувач");
    EXPECT_TRUE(
        refusal(change(b.dm.TbCost, "Cust_Name", QStringLiteral("Третій"))).contains(stale));
    EXPECT_EQ(b.dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).asString(),
              QStringLiteral("Третій"));
    b.dm.TbCost.cancel();
    // B changes the address: A's name stays.
    change(b.dm.TbCost, "Address", QStringLiteral("вул. Нова, 1")).post();
    b.dm.ftrNorel.commit();
    // A turns VAT off for the estimate and saves; B calculates: the calculation takes A's
    // switch, not the one B read.
    change(a.dm.TbCost, "fPDV", QStringLiteral("F")).post();
    a.dm.ftrNorel.commit();
    ASSERT_NO_THROW(b.calculate(1));
    b.dm.ftrNorel.commit();

    EXPECT_EQ(committed("Cust_Name").toString(), QStringLiteral("Інший"));
    EXPECT_EQ(committed("Address").toString(), QStringLiteral("вул. Нова, 1"));
    EXPECT_EQ(committed("fPDV").toString(), QStringLiteral("F"));
    const double bTotal = committed("Sum_Full").toDouble();
    EXPECT_NE(bTotal, kDemoTotal) << "VAT is off";
    a.dm.TbCost.fullRefresh();
    a.calculate(1);
    a.dm.ftrNorel.commit();
    EXPECT_DOUBLE_EQ(committed("Sum_Full").toDouble(), bTotal);
}

// Two estimators add a unit of measure at the same moment: both work out the same key.
TEST_F(SharedUse, CatalogueRowsAddedAtOnceByTwoUsersAreBothKept) {
    for (const bool firstCommitsBeforeTheSecondSaves : {false, true}) {
        SCOPED_TRACE(firstCommitsBeforeTheSecondSaves ? "committed first" : "not committed yet");
        if (firstCommitsBeforeTheSecondSaves) {
            environment.reset();
            server = std::make_unique<FirebirdServer>(kDatabases);
        }
        createOnServer();
        Client a, b;
        for (auto [client, name] : {std::pair{&a, "га"}, std::pair{&b, "км"}}) {
            client->dm.TbTypeUnit.append();
            client->dm.TbTypeUnit.fieldByName(QStringLiteral("Name"))
                .setValue(QString::fromUtf8(name));
        }
        a.dm.TbTypeUnit.post();
        if (firstCommitsBeforeTheSecondSaves) a.dm.ftrService.commit();
        ASSERT_NO_THROW(b.dm.TbTypeUnit.post());
        EXPECT_EQ(b.dm.TbTypeUnit.fieldByName(QStringLiteral("Name")).asString(),
                  QStringLiteral("км"));
        a.dm.ftrService.commit();
        b.dm.ftrService.commit();

        const QVariant names = db::selectValue(
            a.dm.ftrService, QStringLiteral("SELECT LIST(\"Name\", ',') FROM (SELECT \"Name\" FROM "
                                            "\"TypeUnit\" ORDER BY \"ID_TypeUnit\")"));
        EXPECT_EQ(names.toString(), QStringLiteral("га,км"));
    }
}

// Databases loaded with keys of their own: one user has the program open and has added a
// collection and an estimate, not saved yet, when another opens it. The second opening moves no
// generator back: each new row gets a key of its own, past the loaded ones, and both are kept.
TEST_F(SharedUse, OpeningTheDatabasesWhileAnotherUserAddsRowsGivesNoKeyTwice) {
    createOnServer();
    for (schema::DatabaseKind kind :
         {schema::DatabaseKind::Catalogue, schema::DatabaseKind::Estimates}) {
        db::Database database;
        database.attach(schema::fileName(kind));
        testing_support::insertRowsWithOwnKeys(database, kind, 3);
    }
    const struct {
        db::DataSet TDM4::*ds;
        const char* key;
        const char* field;
    } added[] = {{&TDM4::TbService, "ID_Service", "Name"}, {&TDM4::TbCost, "ID_Cost", "Cust_Name"}};
    Client a;
    for (const auto& r : added) {
        (a.dm.*r.ds).append();
        change(a.dm.*r.ds, r.field, QStringLiteral("Перший")).post();
    }
    Client b;
    for (const auto& r : added) {
        SCOPED_TRACE(r.key);
        (b.dm.*r.ds).append();
        ASSERT_NO_THROW(change(b.dm.*r.ds, r.field, QStringLiteral("Другий")).post());
        const int first = (a.dm.*r.ds).fieldByName(QString::fromLatin1(r.key)).asInt();
        EXPECT_GT(first, 3);
        EXPECT_GT((b.dm.*r.ds).fieldByName(QString::fromLatin1(r.key)).asInt(), first);
    }
    for (Client* client : {&a, &b}) {
        client->dm.ftrService.commit();
        client->dm.ftrNorel.commit();
    }
    EXPECT_EQ(db::selectValue(a.dm.ftrService, QStringLiteral("SELECT COUNT(*) FROM \"Service\""))
                  .toInt(),
              5);
    EXPECT_EQ(
        db::selectValue(a.dm.ftrNorel, QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")).toInt(), 5);
}

// A catalogue row another user has changed and not saved yet: the second change stops with a
// message, keeps what was typed, and goes through once the first user has saved.
TEST_F(SharedUse, ACatalogueRowAnotherUserIsChangingIsNotWritten) {
    createOnServer();
    Client a, b;
    a.dm.TbTypeUnit.append();
    change(a.dm.TbTypeUnit, "Name", QStringLiteral("га")).post();
    a.dm.ftrService.commit();
    b.dm.TbTypeUnit.fullRefresh();

    change(a.dm.TbTypeUnit, "Name", QStringLiteral("гектар")).post();
    const QString busy = refusal(change(b.dm.TbTypeUnit, "Name", QStringLiteral("Га")));
    EXPECT_TRUE(busy.startsWith(QStringLiteral("Ці дані саме змінює інший користувач")))
        << "B wrote over A's unsaved change: " << busy.toStdString();
    EXPECT_EQ(b.dm.TbTypeUnit.state(), db::DataSetState::Edit);
    EXPECT_EQ(b.dm.TbTypeUnit.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Га"));

    // A saves: B's change now meets a name that is no longer the one B read, and says so; read
    // again, it goes through.
    a.dm.ftrService.commit();
    EXPECT_TRUE(refusal(b.dm.TbTypeUnit)
                    .contains(QStringLiteral("тим часом змінив або вилучив інший користувач")));
    b.dm.TbTypeUnit.cancel();
    b.dm.TbTypeUnit.refreshRecord();
    EXPECT_EQ(b.dm.TbTypeUnit.fieldByName(QStringLiteral("Name")).asString(),
              QStringLiteral("гектар"));
    ASSERT_NO_THROW(change(b.dm.TbTypeUnit, "Name", QStringLiteral("Га")).post());
    b.dm.ftrService.commit();
    EXPECT_EQ(db::selectValue(a.dm.ftrService, QStringLiteral("SELECT \"Name\" FROM \"TypeUnit\""))
                  .toString(),
              QStringLiteral("Га"));
}

} // namespace

// A firm gives each estimator a login of their own. Such a login reaches nothing until the grant
// script the README gives is run for it on both databases; then it calculates and adds catalogue
// rows as SYSDBA does.
TEST_F(SharedUse, AnEstimatorsOwnLoginWorksOnceTheGrantScriptHasRun) {
    demoOnServer();
    const QByteArray password = "Kosht" + QByteArray::number(server->port());
    {
        Client admin;
        db::executeSql(admin.dm.ftrNorel, QStringLiteral("CREATE USER ESTIMATOR1 PASSWORD '%1'")
                                              .arg(QString::fromLatin1(password)));
        admin.dm.ftrNorel.commit();
    }
    const QByteArray savedUser = qgetenv("ISC_USER"), savedPassword = qgetenv("ISC_PASSWORD");
    qputenv("ISC_USER", "ESTIMATOR1");
    qputenv("ISC_PASSWORD", password);
    auto asEstimator = [&] {
        Client estimator;
        estimator.calculate(1);
        estimator.dm.TbTypeUnit.append();
        estimator.dm.TbTypeUnit.fieldByName(QStringLiteral("Name"))
            .setValue(QStringLiteral("пог. м"));
        estimator.dm.TbTypeUnit.post();
        estimator.dm.ftrNorel.commit();
        estimator.dm.ftrService.commit();
    };
    try {
        asEstimator();
        ADD_FAILURE() << "a login without rights reached the estimates";
    } catch (const std::exception& e) {
        // What the error box shows (a start-up that fails shows it too).
        EXPECT_TRUE(db::userText(e).contains(QStringLiteral("не має права"))) << e.what();
    }

    QFile file(QStringLiteral(NOREL_SCRIPTS_DIR "/server-grants.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray script = file.readAll().replace("ESTIMATOR", "ESTIMATOR1");
    for (const QString& name : kDatabases)
        server->isql(name, script);

    EXPECT_NO_THROW(asEstimator());
    qputenv("ISC_USER", savedUser);
    qputenv("ISC_PASSWORD", savedPassword);
    EXPECT_DOUBLE_EQ(committedTotal(1), kDemoTotal);
}
