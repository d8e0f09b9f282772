/*
 * Checks db::Database against real database files: attaching fails with a message that names the
 * file, names resolve to the start folder or to the server set in NOREL_DB_SERVER, a second
 * connection's write conflict comes at once, generators hand out keys across connections, create,
 * detach and drop behave as expected, and an embedded login follows ISC_USER. Each test makes its
 * own TestDatabase or TempFolder. ScopedEnv changes an environment variable and restores it when
 * it goes out of scope, so the tests that depend on the environment leave it as they found it.
 */
#include "TestDatabases.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using schema::DatabaseKind;
using testing_support::TempFolder;
using testing_support::TestDatabase;

// Two failing cases: a path with no file, and a file of 16384 'x' bytes. Each must throw db::Error
// whose message contains the path, and leave the database unconnected.
TEST(Connection, AFileThatCannotBeOpenedGivesAnErrorNamingIt) {
    TempFolder folder;
    const QString missing = folder.file(QStringLiteral("service.fdb"));
    const QString garbage = folder.file(QStringLiteral("norel.fdb"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(16384, 'x'));
    f.close();
    for (const QString& path : {missing, garbage}) {
        db::Database database;
        try {
            database.attach(path);
            // Reached only when attach did not throw.
            ADD_FAILURE() << "attached " << path.toStdString();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_FALSE(database.isConnected());
    }
}

TEST(Connection, NamesResolveToTheStartFolderOrToTheConfiguredServer) {
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(db::Database::connectionString(QStringLiteral("norel.fdb")),
              QDir(cwd).filePath(QStringLiteral("norel.fdb")));
    // With the variable set, the bare name is prefixed with the server and a colon: "dbhost/3051"
    // gives "dbhost/3051:norel.fdb".
    qputenv("NOREL_DB_SERVER", "dbhost/3051");
    EXPECT_TRUE(db::Database::usesServer());
    EXPECT_EQ(db::Database::connectionString(QStringLiteral("norel.fdb")),
              QStringLiteral("dbhost/3051:norel.fdb"));
    // This is process-wide state, so it is cleared here for the tests that follow.
    qunsetenv("NOREL_DB_SERVER");
    EXPECT_FALSE(db::Database::usesServer());
}

TEST(Connection, TheSecondWriterOfARowGetsTheConflictAtOnce) {
    TestDatabase base(DatabaseKind::Estimates);
    {
        db::Transaction tx(base.database());
        db::executeSql(
            tx, QStringLiteral(
                    "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cust_Name\") VALUES (1, 'перший')"));
        tx.commit();
    }
    // A separate connection to the same file, so that its transaction is a second writer of row 1.
    db::Database second;
    second.attach(base.path());
    db::Transaction first(base.database());
    db::Transaction other(second);
    const QString update =
        QStringLiteral("UPDATE \"Cost\" SET \"Cust_Name\" = :n WHERE \"ID_Cost\" = 1");
    db::executeSql(first, update, {{QStringLiteral("n"), QStringLiteral("від першого")}});
    try {
        // With "nowait" this returns at once; a waiting transaction would hang the test here.
        db::executeSql(other, update, {{QStringLiteral("n"), QStringLiteral("від другого")}});
        ADD_FAILURE() << "no conflict";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("update conflicts with concurrent update")))
            << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -913);
    }
    // The first writer commits and the loser rolls back. A transaction opened on the second
    // connection after that must read the first writer's value.
    first.commit();
    other.rollback();
    db::Transaction check(second);
    EXPECT_EQ(
        db::selectValue(check, QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\"")).toString(),
        QStringLiteral("від першого"));
}

TEST(Connection, GeneratorsHandOutIncreasingKeysAcrossConnections) {
    TestDatabase base(DatabaseKind::Estimates);
    db::Database second;
    second.attach(base.path());
    db::Transaction a(base.database());
    db::Transaction b(second);
    qint64 last = 0;
    // Keys alternate between the two connections' transactions, six in all. Each key must be above
    // the one before it, whichever connection asked.
    for (int i = 0; i < 3; ++i) {
        for (db::Transaction* tx : {&a, &b}) {
            const qint64 key = db::genId(*tx, QStringLiteral("ID_GEN_COSTLNK"));
            EXPECT_GT(key, last);
            last = key;
        }
    }
    // Generators do not roll back: a key handed out is never handed out again.
    a.rollback();
    EXPECT_GT(db::genId(a, QStringLiteral("ID_GEN_COSTLNK")), last);
    // The name carries SQL after it; genId must throw db::Error for it.
    EXPECT_THROW(db::genId(a, QStringLiteral("X FROM RDB$DATABASE; --")), db::Error);
}

TEST(Connection, CreateRefusesAnExistingFileAndDropDeletesIt) {
    TestDatabase base(DatabaseKind::Catalogue);
    db::Database again;
    // Creating over the existing file throws and leaves the object unconnected.
    EXPECT_THROW(again.create(base.path()), db::Error);
    EXPECT_FALSE(again.isConnected());

    // Detaching rolls back what was not committed.
    {
        db::Transaction tx(base.database());
        db::executeSql(tx, QStringLiteral("INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\") VALUES (1)"));
        // Detaching while tx is open ends tx. After reattaching, the uncommitted row is not there.
        base.database().detach();
        EXPECT_FALSE(tx.isActive());
    }
    base.database().attach(base.path());
    {
        db::Transaction tx(base.database());
        EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"TypeUnit\"")).toInt(),
                  0);
    }
    // Drop of the attached database removes its file from disk.
    base.database().drop();
    EXPECT_FALSE(QFile::exists(base.path()));
}

namespace {

// Sets or clears an environment variable for its lifetime and then puts the old value back.
class ScopedEnv {
public:
    // had_ and old_ are read before the variable changes. A null value unsets the variable, while
    // an empty non-null one sets it to empty text.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts the variable back as it was, whether it was set or unset.
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(Connection, EmbeddedConnectionsLogInAsSysdbaUnlessIscUserNamesAnother) {
    // Held for the whole test, so that every attach is embedded until the server case at the end.
    const ScopedEnv noServer("NOREL_DB_SERVER", QByteArray());
    std::unique_ptr<TestDatabase> base;
    {
        // The database and its one committed row are made with ISC_USER unset, under the default
        // login.
        const ScopedEnv noUser("ISC_USER", QByteArray());
        base = std::make_unique<TestDatabase>(DatabaseKind::Catalogue);
        db::Transaction tx(base->database());
        db::executeSql(tx, QStringLiteral("INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\") VALUES (1)"));
        tx.commit();
    }
    struct Case {
        QByteArray iscUser; // null: not set
        QString user;
        bool reads;
    };
    // Whoever may open the files works in them; a login named on purpose keeps its own rights,
    // which a database made by SYSDBA does not give it.
    const std::vector<Case> cases = {
        {QByteArray(), QStringLiteral("SYSDBA"), true},
        {QByteArrayLiteral(""), QStringLiteral("SYSDBA"), true},
        {QByteArrayLiteral("estimator"), QStringLiteral("ESTIMATOR"), false},
    };
    for (const Case& c : cases) {
        // Scoped to one iteration; the variable is restored before the next case sets it.
        const ScopedEnv user("ISC_USER", c.iscUser);
        db::Database database;
        database.attach(base->path());
        db::Transaction tx(database);
        EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"))
                      .toString()
                      .trimmed(),
                  c.user);
        // A case that may read must get the one row committed above. A case that may not must fail
        // with sqlCode -551.
        try {
            EXPECT_EQ(
                db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"TypeUnit\"")).toInt(),
                1);
            EXPECT_TRUE(c.reads) << c.iscUser.constData();
        } catch (const db::Error& e) {
            EXPECT_FALSE(c.reads) << e.message().toStdString();
            EXPECT_EQ(e.sqlCode(), -551);
        }
    }
    // A server is given the client's own login: ISC_USER, or nothing for the client to default.
    const ScopedEnv server("NOREL_DB_SERVER", QByteArrayLiteral("dbhost"));
    const ScopedEnv noUser("ISC_USER", QByteArray());
    // With a server set and ISC_USER unset, loginName is empty.
    EXPECT_TRUE(db::Database::loginName().isEmpty());
}
