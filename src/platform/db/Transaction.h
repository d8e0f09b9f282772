#pragma once
// A transaction of one connection: write and nowait; a snapshot (concurrency) on the embedded
// engine, read committed with record versions on a server, where other users' commits must show.
// Started on first use and ended only by an explicit commit or rollback.

#include <QString>

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;
class DataSet;
class Statement;

class Transaction {
public:
    explicit Transaction(Database& database);
    // Rolls back what was not committed.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // The connection; throws when it has been destroyed.
    Database& database() const;
    Database* databasePointer() const { return database_; }
    bool isActive() const { return transaction_ != nullptr; }

    // Starts the transaction when it is not running yet; every statement does this itself.
    void start();
    // Commits and ends the transaction; open cursors of its statements are closed.
    void commit();
    // Commits and keeps the transaction (and its cursors) running.
    void commitRetaining();
    // Undoes everything since the start and ends the transaction.
    void rollback();

    // Savepoints by name (letters, digits and '_'). Rolling back or releasing needs the
    // transaction that set the savepoint: without one they throw. A commit drops all savepoints,
    // so committing while a Savepoint guard is open is refused.
    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    // Whether a Savepoint guard is open: a change of several rows is under way, to be committed
    // or undone whole once the outermost guard ends.
    bool guarded() const { return guards_ > 0; }

    // The running transaction, started when needed.
    Firebird::ITransaction* handle();

    // Datasets whose select is still open for more rows read the rest: before the transaction
    // runs a statement that writes, ends or sets a savepoint. `ending` for a rollback, where a
    // dataset that cannot read keeps what it has instead of stopping the rollback.
    void readPending(bool ending = false);

private:
    friend class Database;
    friend class Statement;
    friend class DataSet;
    void addReader(DataSet* d);
    // The transaction or its connection goes: the datasets reading through it stop.
    void stopReaders();
    void removeReader(DataSet* d);
    std::vector<DataSet*> readers_;
    void executeSavepointCommand(const QString& command, const QString& name);
    void closeCursors();
    void abandon();
    void addStatement(Statement* s);
    void removeStatement(Statement* s);

    friend class Savepoint;
    Database* database_;
    Firebird::ITransaction* transaction_ = nullptr;
    int guards_ = 0;     // open Savepoint guards
    int guardNames_ = 0; // numbers the guards' savepoints
    std::vector<Statement*> statements_;
};

// Rolls the transaction back to a savepoint unless release() is called: a change of several rows
// either happens whole or leaves the data as it was. Guards nest; each has a savepoint of its own.
class Savepoint {
public:
    explicit Savepoint(Transaction& transaction);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the work done since the savepoint.
    void release();
    // Undoes the work done since the savepoint now.
    void rollback();

private:
    void finish();

    Transaction& transaction_;
    QString name_;
    bool done_ = false;
};

} // namespace db
