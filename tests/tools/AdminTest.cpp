#include "Admin.h"
#include "EstimateDump.h"
#include "FirebirdServer.h"
#include "ServerWorkload.h"
#include "TestDatabases.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using schema::DatabaseKind;
using testing_support::FirebirdServer;
using testing_support::ServerEnvironment;
using testing_support::TempFolder;

TEST(Admin, ScriptsSplitAtSemicolonsOutsideLiteralsAndComments) {
    const QString script =
        QStringLiteral("-- a comment; with a semicolon\n"
                       "INSERT INTO \"T\" VALUES ('a;b', 'it''s; -- not a comment');\n"
                       "\n"
                       "INSERT INTO \"T;\" VALUES ('multi\nline');  -- trailing note\n"
                       ";;\n"
                       "INSERT INTO T VALUES (1)");
    EXPECT_EQ(
        admin::splitSqlScript(script),
        QStringList({"INSERT INTO \"T\" VALUES ('a;b', 'it''s; -- not a comment')",
                     "INSERT INTO \"T;\" VALUES ('multi\nline')", "INSERT INTO T VALUES (1)"}));
}

TEST(Admin, DemoMakesBothDatabasesWithDataAndGeneratorsPastTheLoadedKeys) {
    TempFolder folder;
    const QString work = folder.file(QStringLiteral("робоча папка"));
    admin::createDemo(work);
    for (DatabaseKind kind : {DatabaseKind::Catalogue, DatabaseKind::Estimates}) {
        db::Database database;
        database.attach(QDir(work).filePath(schema::fileName(kind)));
        db::Transaction tx(database);
        for (const schema::Table& t : schema::tables(kind)) {
            SCOPED_TRACE(t.name.toStdString());
            const qint64 rows =
                db::selectValue(
                    tx, QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::sqlName(t.name)))
                    .toLongLong();
            // Every table of the demo has rows, the value rows of the calculated estimates too.
            EXPECT_GT(rows, 0);
            if (t.generator.isEmpty()) continue;
            const qint64 largest =
                db::selectValue(tx, QStringLiteral("SELECT MAX(%1) FROM %2")
                                        .arg(schema::sqlName(t.key), schema::sqlName(t.name)))
                    .toLongLong();
            EXPECT_GT(db::genId(tx, t.generator), largest);
        }
    }
    const QStringList info = admin::describe(work);
    EXPECT_TRUE(info.contains(QStringLiteral("service.fdb")));
    EXPECT_TRUE(info.contains(QStringLiteral("norel.fdb")));
}

TEST(Admin, DemoFolderGetsTheSixTemplatesWritableAndAUsersOwnIsKept) {
    TempFolder folder;
    const QString work = folder.file(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(work));
    // A template the user already changed in this folder.
    QFile own(QDir(work).filePath(QStringLiteral("Счёт.fr3")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("user's own");
    own.close();
    admin::createDemo(work);
    const QStringList six = {QStringLiteral("Акт здачи выполненных работ.fr3"),
                             QStringLiteral("Договор для физических лиц.fr3"),
                             QStringLiteral("Договор для юридических лиц.fr3"),
                             QStringLiteral("Смета.fr3"),
                             QStringLiteral("Смета2.fr3"),
                             QStringLiteral("Счёт.fr3")};
    QStringList names = admin::templateNames();
    names.sort();
    QStringList want = six;
    want.sort();
    EXPECT_EQ(names, want);
    for (const QString& name : six) {
        const QFileInfo file(QDir(work).filePath(name));
        EXPECT_TRUE(file.exists()) << name.toStdString();
        EXPECT_TRUE(file.isWritable()) << name.toStdString();
    }
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("user's own"));
    own.close();
    // Copying again changes nothing and copies nothing.
    EXPECT_TRUE(admin::copyTemplates(work).isEmpty());
}

// A new user opens the demo and prints: every firm detail the documents take is there, in the
// settings file as the program itself writes it.
TEST(Admin, DemoFolderCarriesAWholeFirmAndKeepsAFirmsOwnSettings) {
    TempFolder folder;
    sys::setRegistryFile(folder.file(QStringLiteral("registry.ini")));
    const QString work = folder.file(QStringLiteral("demo"));
    admin::createDemo(work);
    settings::Settings loaded;
    loaded.load(work);
    const settings::Settings demo = admin::demoFirm();
    using S = settings::Settings;
    for (QString S::*detail : {&S::firm, &S::boss, &S::bossPos, &S::worker, &S::workerPos,
                               &S::bossPos2, &S::bossDoc, &S::code, &S::license, &S::bank, &S::city,
                               &S::address, &S::phone, &S::eMail, &S::ndsCode}) {
        EXPECT_FALSE((demo.*detail).trimmed().isEmpty());
        EXPECT_EQ(loaded.*detail, demo.*detail);
    }
    QFile ini(settings::settingsFile(work));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    EXPECT_TRUE(bytes.contains(sys::toCp1251(demo.boss) + "\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));

    // A folder whose settings file is there already (a firm's own) keeps it as it is.
    const QString own = folder.file(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(own));
    const QByteArray firmsOwn = sys::toCp1251(
        QStringLiteral("[Организация]\r\nНазвание проектной организации=ФОП Коваль\r\n"));
    QFile file(settings::settingsFile(own));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(firmsOwn);
    file.close();
    admin::createDemo(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), firmsOwn);
    sys::setRegistryFile(QString());
}

TEST(Admin, NothingIsOverwritten) {
    TempFolder folder;
    admin::createDatabases(folder.path());
    const QString service = folder.file(QStringLiteral("service.fdb"));
    const QString norel = folder.file(QStringLiteral("norel.fdb"));
    const QDateTime stamp = QFileInfo(service).lastModified();
    EXPECT_THROW(admin::createDemo(folder.path()), db::Error);
    EXPECT_EQ(QFileInfo(service).lastModified(), stamp);

    // One database alone is enough to refuse: the other is not made either.
    ASSERT_TRUE(QFile::remove(service));
    try {
        admin::createDatabases(folder.path());
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(norel)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(service));
}

namespace {

// Runs norel-admin, optionally as another system user and in another working folder, with the
// environment a user would have: no login named, the embedded engine; `environment` (NAME=VALUE)
// is put on top.
struct AdminRun {
    int exitCode = -1;
    QString out, err;
};

AdminRun runAdmin(const QStringList& arguments, const QString& asUser = {},
                  const QString& lockFolder = {}, const QStringList& environment = {},
                  const QString& workingFolder = {}) {
    QStringList command = {QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("ISC_USER"),
                           QStringLiteral("NOREL_DB_SERVER=")};
    if (!lockFolder.isEmpty()) command << QStringLiteral("FIREBIRD_LOCK=") + lockFolder;
    command << environment;
    command << QStringLiteral(NOREL_ADMIN) << arguments;
    if (!asUser.isEmpty())
        command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), asUser,
                              QStringLiteral("--")} +
                  command;
    QProcess p;
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    p.start(command.takeFirst(), command);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

// A work folder made by one system user serves another who may open its files.
TEST(Admin, AnotherSystemUserWorksInTheFolder) {
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty() ||
        !getpwnam("nobody"))
        GTEST_SKIP() << "acting as another user needs root and runuser";
    TempFolder folder;
    admin::createDatabases(folder.path());
    // The files as a shared folder has them: open to everyone. The engine's lock files go to a
    // folder of their own, so that the other user's engine does not depend on ours.
    const QString lock = folder.file(QStringLiteral("lock"));
    ASSERT_TRUE(QDir().mkpath(lock));
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const auto folders = everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (const QString& f : {folder.path(), lock})
        ASSERT_TRUE(QFile::setPermissions(f, folders));
    for (const char* name : {"service.fdb", "norel.fdb"})
        ASSERT_TRUE(QFile::setPermissions(folder.file(QLatin1String(name)), everyone));

    const AdminRun run =
        runAdmin({QStringLiteral("info"), folder.path()}, QStringLiteral("nobody"), lock);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("TypeUnit"))) << run.out.toStdString();
}

// The embedded engine opens a database in one program at a time: the second one is told so.
TEST(Admin, ADatabaseHeldByAnotherProgramIsExplained) {
    TempFolder folder;
    admin::createDatabases(folder.path());
    db::Database held;
    held.attach(folder.file(QStringLiteral("service.fdb")));
    const AdminRun run = runAdmin({QStringLiteral("info"), folder.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("Базу даних уже відкрила інша запущена програма")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("incompatible with current")))
        << run.err.toStdString();
}

// A newcomer's demo shows its estimates with their totals: the tool stores them as the Calculate
// command leaves them in the demo folder (the reference rows, whose totals calc_tests checks by
// hand), under any locale, and a Calculate that follows changes none of their rows.
TEST(Admin, DemoEstimatesAreStoredCalculated) {
    TempFolder folder;
    const QString work = folder.file(QStringLiteral("demo"));
    const AdminRun run =
        runAdmin({QStringLiteral("demo"), work}, {}, {},
                 {QStringLiteral("LC_ALL=C"),
                  QStringLiteral("NOREL_REGISTRY=") + folder.file(QStringLiteral("registry.ini"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(QStringLiteral(NOREL_CALC_REFERENCE_DIR "/demo_estimates.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string reference = QString::fromUtf8(file.readAll()).toStdString();
    QString stored;
    {
        db::Database database;
        database.attach(QDir(work).filePath(QStringLiteral("norel.fdb")));
        db::Transaction tx(database);
        for (int cost : {1, 2})
            stored += dumpEstimate(tx, cost) + u'\n';
        EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"Cost\" WHERE "
                                                     "\"Sum_Full\" > 0"))
                      .toInt(),
                  2);
        tx.commit();
    }
    EXPECT_EQ(stored.toStdString(), reference);
    EXPECT_EQ(calculateDemoAgain(work, {}).toStdString(), reference);
}

// A workstation's environment sends the program to the firm's server (NOREL_DB_SERVER and a
// login). The tool still works on the folder it is given, named by its whole path or from the
// current folder: it makes, fills, calculates and counts the folder's own files, and the
// server's estimates stay as they were.
TEST(Admin, WorksOnTheFolderWhateverServerTheEnvironmentNames) {
    ASSERT_TRUE(FirebirdServer::available())
        << "the Firebird server is not installed (scripts/setup installs it)";
    TempFolder folder;
    const FirebirdServer server({QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")});
    testing_support::putDemoOnServer(server, folder);
    const ServerEnvironment workstation(server);
    // What is stored of the estimates of an estimates database.
    auto estimates = [](const QString& database, db::Engine engine) {
        db::Database connection;
        connection.attach(database, engine);
        db::Transaction tx(connection);
        QString rows =
            db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")).toString() + u'\n';
        for (int cost : {1, 2})
            rows += dumpEstimate(tx, cost) + u'\n';
        return rows;
    };
    {
        // The firm's estimates are not the demo's: theirs have no totals yet.
        db::Database database;
        database.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(database);
        db::executeImmediate(tx, QStringLiteral("UPDATE \"Cost\" SET \"Sum_Full\" = NULL"));
        tx.commit();
    }
    const QString firms = estimates(QStringLiteral("norel.fdb"), db::Engine::FromEnvironment);
    QFile file(QStringLiteral(NOREL_CALC_REFERENCE_DIR "/demo_estimates.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString demo = QStringLiteral("2\n") + QString::fromUtf8(file.readAll());

    // The password comes from the environment ServerEnvironment set, never a command line.
    const QStringList environment = {
        QStringLiteral("NOREL_DB_SERVER=") + server.address(), QStringLiteral("ISC_USER=SYSDBA"),
        QStringLiteral("NOREL_REGISTRY=") + folder.file(QStringLiteral("registry.ini"))};
    // Each command on its folder, and the estimates the folder holds afterwards (the demo's, as
    // calculated, when there are any); info counts them.
    const struct {
        const char* command;
        const char* folder;
        int estimates;
    } steps[] = {
        {"create", "порожня", 0}, {"info", "порожня", 0}, {"demo", "демо", 2}, {"info", "демо", 2}};
    // The folder named by its whole path, and from the current folder, as a user types it there.
    for (const bool whole : {true, false}) {
        const QDir above(
            folder.file(whole ? QStringLiteral("за шляхом") : QStringLiteral("поруч")));
        ASSERT_TRUE(QDir().mkpath(above.path()));
        for (const auto& step : steps) {
            const QString command = QString::fromLatin1(step.command);
            const QString name = QString::fromUtf8(step.folder);
            const QString dir = above.filePath(name);
            SCOPED_TRACE((command + u' ' + dir).toStdString());
            const AdminRun run =
                runAdmin({command, whole ? dir : name}, {}, {}, environment, above.path());
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            if (run.exitCode != 0) continue;
            if (command == QStringLiteral("info")) {
                EXPECT_TRUE(run.out.contains(
                    QRegularExpression(QStringLiteral("^  Cost +: %1$").arg(step.estimates),
                                       QRegularExpression::MultilineOption)))
                    << run.out.toStdString();
            }
            const QString stored =
                estimates(QDir(dir).filePath(QStringLiteral("norel.fdb")), db::Engine::Embedded);
            EXPECT_TRUE(stored.startsWith(QString::number(step.estimates) + u'\n'));
            if (step.estimates > 0) {
                EXPECT_EQ(stored.toStdString(), demo.toStdString());
            }
        }
    }
    EXPECT_EQ(estimates(QStringLiteral("norel.fdb"), db::Engine::FromEnvironment).toStdString(),
              firms.toStdString());
}
