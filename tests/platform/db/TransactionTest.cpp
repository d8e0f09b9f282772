#include "TestDatabases.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <memory>

using schema::DatabaseKind;
using testing_support::TestDatabase;

namespace {

void addUnit(db::Transaction& tx, int id, const QString& name) {
    db::executeSql(
        tx, QStringLiteral("INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") VALUES (:id, :n)"),
        {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}});
}

QList<int> units(db::Transaction& tx) {
    db::Statement s(tx, QStringLiteral("SELECT \"ID_TypeUnit\" FROM \"TypeUnit\" ORDER BY 1"));
    s.execute();
    QList<int> ids;
    while (s.fetch())
        ids.append(s.value(0).toInt());
    return ids;
}

} // namespace

TEST(Transaction, StartsOnFirstUseAndCommitRetainingKeepsItRunning) {
    TestDatabase base(DatabaseKind::Catalogue);
    db::Transaction tx(base.database());
    EXPECT_FALSE(tx.isActive());
    addUnit(tx, 1, QStringLiteral("га"));
    EXPECT_TRUE(tx.isActive());

    db::Statement cursor(tx, QStringLiteral("SELECT \"ID_TypeUnit\" FROM \"TypeUnit\""));
    cursor.execute();
    tx.commitRetaining();
    EXPECT_TRUE(tx.isActive());
    EXPECT_TRUE(cursor.isOpen()); // a retaining commit keeps cursors open
    ASSERT_TRUE(cursor.fetch());
    EXPECT_EQ(cursor.value(0).toInt(), 1);

    // What was committed is seen by another connection; what follows is not, and a rollback
    // undoes only that.
    addUnit(tx, 2, QStringLiteral("м"));
    db::Database other;
    other.attach(base.path());
    db::Transaction otherTx(other);
    EXPECT_EQ(units(otherTx), QList<int>({1}));
    tx.rollback();
    EXPECT_FALSE(tx.isActive());
    EXPECT_EQ(units(tx), QList<int>({1}));
}

TEST(Transaction, RollbackToASavepointUndoesOnlyLaterWrites) {
    TestDatabase base(DatabaseKind::Catalogue);
    db::Transaction tx(base.database());
    addUnit(tx, 1, QStringLiteral("до"));
    tx.savepoint(QStringLiteral("BEFORE_CALC"));
    addUnit(tx, 2, QStringLiteral("після"));
    tx.rollbackToSavepoint(QStringLiteral("BEFORE_CALC"));
    EXPECT_EQ(units(tx), QList<int>({1}));
    addUnit(tx, 3, QStringLiteral("далі"));
    EXPECT_EQ(units(tx), QList<int>({1, 3}));

    { // The guard undoes unless it is released...
        db::Savepoint guard(tx);
        addUnit(tx, 4, QStringLiteral("скасується"));
    }
    EXPECT_EQ(units(tx), QList<int>({1, 3}));
    { // ...also when the work throws...
        try {
            db::Savepoint guard(tx);
            addUnit(tx, 5, QStringLiteral("скасується"));
            addUnit(tx, 5, QStringLiteral("дубль ключа"));
            guard.release();
        } catch (const db::Error&) {
        }
    }
    EXPECT_EQ(units(tx), QList<int>({1, 3}));
    { // ...and keeps the work once released.
        db::Savepoint guard(tx);
        addUnit(tx, 6, QStringLiteral("лишиться"));
        guard.release();
    }
    { // Guards nest: the inner one kept, the outer one undone, takes both away.
        db::Savepoint outer(tx);
        addUnit(tx, 7, QStringLiteral("зовнішня"));
        {
            db::Savepoint inner(tx);
            addUnit(tx, 8, QStringLiteral("внутрішня"));
            inner.release();
        }
        // A commit would drop the outer savepoint and with it the means to undo.
        EXPECT_THROW(tx.commitRetaining(), db::Error);
        EXPECT_THROW(tx.commit(), db::Error);
    }
    EXPECT_EQ(units(tx), QList<int>({1, 3, 6}));
    tx.commit();
    EXPECT_EQ(units(tx), QList<int>({1, 3, 6}));
    EXPECT_THROW(tx.savepoint(QStringLiteral("X; DROP TABLE \"TypeUnit\"")), db::Error);
    // Without the transaction that set it, a savepoint cannot be rolled back to.
    tx.commit();
    EXPECT_THROW(tx.rollbackToSavepoint(QStringLiteral("BEFORE_CALC")), db::Error);
    EXPECT_FALSE(tx.isActive());
    { // A guard whose transaction was rolled back whole has nothing left to do.
        db::Savepoint guard(tx);
        addUnit(tx, 9, QStringLiteral("скасується"));
        tx.rollback();
    }
    EXPECT_EQ(units(tx), QList<int>({1, 3, 6}));
}

TEST(Transaction, CommitClosesCursorsAndAStatementOutlivingItsTransactionFailsCleanly) {
    TestDatabase base(DatabaseKind::Catalogue);
    auto tx = std::make_unique<db::Transaction>(base.database());
    addUnit(*tx, 1, QStringLiteral("га"));
    addUnit(*tx, 2, QStringLiteral("м"));
    db::Statement cursor(*tx, QStringLiteral("SELECT \"ID_TypeUnit\" FROM \"TypeUnit\""));
    cursor.execute();
    ASSERT_TRUE(cursor.fetch());
    tx->commit();
    EXPECT_FALSE(cursor.isOpen());
    EXPECT_FALSE(cursor.fetch());
    cursor.prepare(QStringLiteral("SELECT COUNT(*) FROM \"TypeUnit\""));
    cursor.execute(); // the transaction starts again
    ASSERT_TRUE(cursor.fetch());
    EXPECT_EQ(cursor.value(0).toInt(), 2);

    tx.reset();
    EXPECT_THROW(cursor.execute(), db::Error);
}

TEST(Transaction, AfterItsDatabaseIsGoneEveryUseFailsCleanly) {
    auto database = std::make_unique<TestDatabase>(DatabaseKind::Catalogue);
    db::Transaction tx(database->database());
    addUnit(tx, 1, QStringLiteral("га"));
    database.reset();
    EXPECT_FALSE(tx.isActive());
    EXPECT_THROW(units(tx), db::Error);
    EXPECT_THROW(tx.database(), db::Error);
}
