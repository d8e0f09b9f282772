#pragma once
// A prepared SQL statement with named parameters, executed in a transaction, with its result rows.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace db {

class Database;
class Transaction;

enum class FieldType {
    Integer, // SMALLINT, INTEGER, BIGINT without scale
    Float,   // FLOAT, DOUBLE PRECISION, scaled NUMERIC/DECIMAL
    Text,    // CHAR, VARCHAR
    Date,
    Time,
    Timestamp,
    TextBlob,   // BLOB SUB_TYPE TEXT (memo)
    BinaryBlob, // any other BLOB
    Boolean,
    Other,
};

struct FieldInfo {
    QString name;     // the column's name in the result (its alias)
    QString column;   // the table column it comes from (for an expression, the server's name of it)
    QString relation; // the table it comes from, empty for an expression
    FieldType type = FieldType::Other;
    int length = 0; // characters for text, bytes for others
    int scale = 0;
    bool nullable = true;
};

class Statement {
public:
    explicit Statement(Transaction& transaction);
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares the text. Parameters are written ":Name" (or '?'); names are matched without
    // regard to case, and one name may stand in several places.
    void prepare(const QString& sql);
    bool isPrepared() const { return statement_ != nullptr; }
    const QString& sql() const { return sql_; }
    // A number given to each prepare: no other prepared text, of any statement, had it.
    quint64 preparedId() const { return preparedId_; }
    // True for a statement that returns rows through a cursor.
    bool isSelect() const { return select_; }
    Transaction& transaction() const { return *transaction_; }

    // The distinct parameter names in order of first appearance.
    const QStringList& paramNames() const { return distinctNames_; }
    // The places of parameters in the text ('?' markers), one name possibly in several.
    int positionCount() const { return static_cast<int>(paramNames_.size()); }
    bool hasParam(const QString& name) const;
    // Sets every place of the named parameter; an unknown name is an error.
    // A null QVariant is SQL NULL; text goes to the database in Windows-1251.
    void setParam(const QString& name, const QVariant& value);
    // Sets every place of the parameter paramNames() has at that index.
    void setNamedParam(int nameIndex, const QVariant& value);
    // Sets the parameter at a place (from 0, up to positionCount()).
    void setParam(int position, const QVariant& value);
    QVariant param(const QString& name) const;
    // The value of the parameter paramNames() has at that index.
    const QVariant& namedParam(int nameIndex) const;
    void clearParams();

    // Runs the statement in its transaction (starting it when needed). A select opens a cursor
    // for fetch(); a statement that returns one row (RETURNING, a procedure) makes that row the
    // single result of fetch().
    void execute();
    // Moves to the next row; false after the last one (and the cursor is closed then).
    bool fetch();
    // Closes the cursor; the statement stays prepared.
    void close();
    bool isOpen() const { return cursor_ != nullptr || pendingRow_; }

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& field(int index) const { return fields_.at(index); }
    // The position of a result column by name (case-insensitive), -1 when there is none.
    int fieldIndex(const QString& name) const;
    // A value of the current row: integers as qlonglong, floats as double, text and memo as
    // QString, binary BLOBs as QByteArray, dates as QDate, timestamps as QDateTime, NULL as a
    // null QVariant.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    const QVariantList& row() const { return row_; }

    // Rows inserted, updated or deleted by the last execute.
    qint64 rowsAffected() const;
    // How the server reads the prepared statement's tables ("PLAN (...)"), for tests and
    // diagnostics.
    QString plan() const;

    // Statements executed by every Statement since the program started: the benchmarks count
    // what one operation sends to the server.
    static quint64 executedCount() { return executed_; }

private:
    friend class Database;
    friend class Transaction;
    void free();
    void checkConnection() const;
    // The input message of the parameters as they are, in input_; nullptr without parameters.
    void* buildInput(Firebird::IMessageMetadata*& metadata);
    QByteArray input_;
    void readRow();

    // Where each result column lies in the output message, read once at prepare.
    struct OutColumn {
        unsigned type = 0, offset = 0, nullOffset = 0, length = 0, charset = 0;
        int scale = 0, subType = 0;
    };
    // The input message of the last execute: kept for the next one whose values travel in the
    // same types and lengths.
    struct InColumn {
        unsigned type = 0, length = 0; // type 0: NULL, in the type the server described
        bool operator==(const InColumn&) const = default;
    };

    Database* database_;
    Transaction* transaction_;
    QString sql_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* inputMeta_ = nullptr;
    Firebird::IMessageMetadata* outputMeta_ = nullptr;
    QByteArray outputBuffer_;
    std::vector<OutColumn> outColumns_;
    std::vector<unsigned> describedTypes_, describedLengths_;
    std::vector<int> describedSubTypes_;
    // Input messages built, by the shape of their values: a statement whose parameters are NULL
    // in some rows and not in others keeps one for each.
    struct InMessage {
        std::vector<InColumn> shape;
        Firebird::IMessageMetadata* metadata = nullptr;
        std::vector<unsigned> offsets, nullOffsets;
        unsigned length = 0;
    };
    std::vector<InMessage> inMessages_;
    void releaseInMessages();
    bool select_ = false;
    bool pendingRow_ = false;
    std::vector<FieldInfo> fields_;
    QStringList paramNames_; // per '?' position
    QStringList distinctNames_;
    std::vector<std::vector<int>> placesOfName_; // per distinct name
    int nameIndex(const QString& name) const;
    QVariantList params_; // per '?' position
    QVariantList row_;
    // Asked of the server only when someone wants to know: most statements never are.
    mutable qint64 rowsAffected_ = 0;
    mutable bool rowsAffectedAsked_ = true;
    static inline quint64 executed_ = 0;
    quint64 preparedId_ = 0;
    static inline quint64 lastPreparedId_ = 0;
};

// Runs a statement with the given named parameters and returns the first column of its first row
// (a null QVariant when there is no row).
QVariant selectValue(Transaction& transaction, const QString& sql, const QVariantMap& params = {});
// Runs a statement that returns no rows; returns the rows it affected.
qint64 executeSql(Transaction& transaction, const QString& sql, const QVariantMap& params = {});
// The next value of a generator.
qint64 genId(Transaction& transaction, const QString& generator, qint64 step = 1);

} // namespace db

namespace db {
// Runs a text as it stands, without parameters (DDL, trigger bodies).
void executeImmediate(Transaction& transaction, const QString& sql);
} // namespace db
