#include "Admin.h"
#include "TestDatabases.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using schema::DatabaseKind;
using testing_support::TempFolder;

TEST(Admin, ScriptsSplitAtSemicolonsOutsideLiteralsAndComments) {
    const QString script = QStringLiteral(
        "-- a comment; with a semicolon\n"
        "INSERT INTO \"T\" VALUES ('a;b', 'it''s; -- not a comment');\n"
        "\n"
        "INSERT INTO \"T;\" VALUES ('multi\nline');  -- trailing note\n"
        ";;\n"
        "INSERT INTO T VALUES (1)");
    EXPECT_EQ(admin::splitSqlScript(script),
              QStringList({"INSERT INTO \"T\" VALUES ('a;b', 'it''s; -- not a comment')",
                           "INSERT INTO \"T;\" VALUES ('multi\nline')",
                           "INSERT INTO T VALUES (1)"}));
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
                db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::sqlName(t.name)))
                    .toLongLong();
            // Every table of the demo has rows; the estimates' value rows come from a calculation.
            if (t.name != QLatin1String("CostValue")) {
                EXPECT_GT(rows, 0);
            }
            if (t.generator.isEmpty())
                continue;
            const qint64 largest = db::selectValue(tx, QStringLiteral("SELECT MAX(%1) FROM %2")
                                                           .arg(schema::sqlName(t.key), schema::sqlName(t.name)))
                                       .toLongLong();
            EXPECT_GT(db::genId(tx, t.generator), largest);
        }
    }
    const QStringList info = admin::describe(work);
    EXPECT_TRUE(info.contains(QStringLiteral("service.fdb")));
    EXPECT_TRUE(info.contains(QStringLiteral("norel.fdb")));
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
