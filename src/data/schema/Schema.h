#pragma once
// The tables, columns, keys, generators and indexes of the catalogue and estimates databases, and
// the DDL that creates them.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Transaction;
} // namespace db

namespace schema {

enum class ColumnType {
    Integer, // 32-bit signed integer
    Text,    // VARCHAR(length); an empty string is stored as NULL by the datasets
    Float,   // double precision
    Date,
    Timestamp,
    Memo, // text BLOB, read and written whole
};

struct Column {
    QString name;
    ColumnType type;
    int length = 0; // characters, for Text
};

struct Table {
    QString name;
    QString key;                      // the key column (primary key)
    QString generator;                // generator of new keys
    std::vector<Column> columns;      // in the order the datasets' statements name them
    std::vector<QStringList> indexes; // column lists: master links and the estimate list's orders
    // The program takes the key from the generator when a row is started (moveGeneratorPast), not
    // the insert: the catalogue, whose databases made elsewhere hold keys the generator never gave.
    bool keyTakenOnNewRow = false;

    const Column* column(const QString& columnName) const;
};

enum class DatabaseKind { Catalogue, Estimates };

// "service.fdb" and "norel.fdb".
QString fileName(DatabaseKind kind);

const std::vector<Table>& catalogueTables();
const std::vector<Table>& estimatesTables();
const std::vector<Table>& tables(DatabaseKind kind);
// The table of that name in either database, nullptr when there is none.
const Table* findTable(const QString& name);

// An identifier as statements write it: double-quoted mixed case, bare when it is all upper case
// (the price columns A and B, PDV, generator names).
QString sqlName(const QString& identifier);

// The SQL type of a column ("VARCHAR(250)", "DOUBLE PRECISION", ...).
QString sqlType(const Column& column);

// Every DDL statement that creates the database's tables, generators, indexes and triggers,
// in the order they must run.
QStringList createStatements(DatabaseKind kind);

// Creates the indexes of the database's tables that it lacks (a database made before they
// existed), in a transaction of its own, committed.
void addMissingIndexes(db::Database& database, DatabaseKind kind);

// Creates the generators of the database's tables that it lacks (a database made before they
// existed), in a transaction of its own, committed.
void addMissingGenerators(db::Database& database, DatabaseKind kind);

// Moves the table's generator past the largest key the table holds when it is behind, then steps
// it on by `step` and returns its value: with step 1 a key no other caller is ever given, above
// every key of the table and every key given before, also to other users at the same moment.
qint64 moveGeneratorPast(db::Transaction& tx, const Table& table, qint64 step);
// Moves each generator of the database's tables past the largest key its table holds, so that new
// rows do not collide with rows put there with keys of their own; a generator already beyond
// stays where it is. One statement; only keys above a generator are read, so it costs next to
// nothing on a table of any size once its generator is past them.
void moveGeneratorsPast(db::Transaction& tx, DatabaseKind kind);

// Creates a new database file of the kind in an attached-to-nothing Database, runs the DDL and
// commits; the Database stays attached. The engine is as for db::Database::create.
void createDatabase(db::Database& database, const QString& path, DatabaseKind kind,
                    db::Engine engine = db::Engine::FromEnvironment);

} // namespace schema
