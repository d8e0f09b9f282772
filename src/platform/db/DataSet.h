#pragma once
// A dataset: the rows of a select statement held in memory, navigated, filtered and edited, every
// change reaching the server at once through the dataset's insert, update and delete statements.

#include "FieldName.h"
#include "Statement.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class DataSet;
class DataSource;
class Transaction;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// One column of a dataset: a column of its select, or a calculated field. A calculated field that
// names a column of the select as well (stored) is computed when a row is read and written back
// with the row.
class Field {
public:
    const QString& fieldName() const { return name_; }
    int index() const { return index_; }
    FieldType dataType() const { return type_; }
    int size() const { return size_; }
    bool isCalculated() const { return calculated_; }
    // Part of the select statement.
    bool isStored() const { return stored_; }
    DataSet& dataSet() const { return *dataSet_; }

    QVariant value() const;
    // Sets the value of the current row in edit or insert state. An empty text is stored as NULL.
    void setValue(const QVariant& value);
    bool isNull() const;
    void clear() { setValue(QVariant()); }
    // The value before the edit began (the stored row's value).
    QVariant oldValue() const;

    QString asString() const;
    qint64 asInteger() const;
    int asInt() const { return static_cast<int>(asInteger()); }
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    // A memo's text in Windows-1251 bytes, as a stream of it would hold.
    QByteArray asBytes() const;
    void setAsString(const QString& text);
    void setAsBytes(const QByteArray& bytes);

    // Masks: "0.###", "0.00", "000", "#,##0.000000" for numbers; "dd.mm.yyyy",
    // "dd.mm.yyyy hh:mm AMPM" for dates and times.
    QString displayFormat;
    QString editFormat;
    QString displayLabel;
    int displayWidth = 0;
    bool readOnly = false;
    // The text shown in a grid; the text offered for editing.
    QString displayText() const;
    QString editText() const;
    // A value of this field written as displayText or editText would write it.
    QString textOf(const QVariant& value, bool forEdit = false) const;

private:
    friend class DataSet;
    const QVariant& current() const; // value() without a copy
    QString name_;
    int index_ = -1;
    FieldType type_ = FieldType::Text;
    int size_ = 0;
    bool calculated_ = false;
    bool stored_ = true;
    DataSet* dataSet_ = nullptr;
};

// Identifies a row for as long as the dataset holds it.
using Bookmark = quint64;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text matches when it begins with the value looked for
    // Rows not read yet are read until one matches; off, only the rows held are looked at.
    bool readRest = true;
};

// Compiles a filter text into a test of the current row. The expression language's filter
// grammar does it unless a caller sets another (an empty one restores it).
using FilterCompiler =
    std::function<std::function<bool(const DataSet&)>(const QString& filterText)>;

class DataSet {
public:
    explicit DataSet(Transaction& transaction, QString name = {});
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& name() const { return name_; }
    Transaction& transaction() const { return *transaction_; }
    // Moves the dataset to another connection (closed first).
    void setTransaction(Transaction& transaction);

    // Statements. Parameters named after a field take the field's value, "OLD_" and a field name
    // its value before the edit; parameters of the master's fields take the master's values;
    // others are set by callers with setParam.
    QString selectSQL, insertSQL, updateSQL, deleteSQL, refreshSQL;
    // The generator and key field that give a new row its key at post when the key is NULL.
    QString generator, keyField;
    // The insert statement returns the row's key, and any other column it names, as stored
    // (RETURNING), taking a NULL key from the generator itself: no separate select of the key
    // before it, no refresh after it; the columns it does not return keep what the dataset holds.
    bool insertReturnsKey = false;
    // Whether a posted edit is read back through the refresh statement. Off where nothing on the
    // server changes a row as it is written (no triggers, defaults or computed columns); on a
    // server it is read back all the same, as another user may have changed what the edit did
    // not write.
    bool refreshAfterUpdate = true;
    // The select reads only some of the columns (what a long list shows): the fields are the
    // refresh statement's columns, and a row's others are read through it when the row becomes
    // current, before anything reads or edits it there. Set before the dataset opens.
    bool restWhenCurrent = false;
    // Rows read at open and at each readMore after it, the cursor staying open in between
    // (0: all of them at open). For a list of tens of thousands of rows, which shows its first
    // ones at once. Whatever needs the rows not read yet reads them first: moving past the last
    // row held, last, locate, sortRows, inserting, posting, deleting; and before the transaction
    // runs any other statement that writes, ends or sets a savepoint, every row is read, so
    // that the cursor neither closes under the dataset nor meets a row written after it opened.
    // recordCount and the places counted by it are the rows held.
    int rowsPerRead = 0;
    // Deletes every row the select reads (its parameters bound as the select's): removeAll.
    QString deleteAllSQL;

    // From then on an edit writes only the columns it changed (of these, named as in SQL, the
    // key as key) and only while they still hold what was read: a change another user saved in
    // the meantime is neither written over nor lost silently. updateSQL still tells that the
    // dataset can be edited; without a target it is what an edit runs.
    void setUpdateTarget(const QString& table, const QString& key, const QStringList& columns);

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // Forgets a parameter set with setParam: the master's field of the name supplies it again.
    void removeParam(const QString& name);

    // The data source whose current row supplies parameters of the same names as its fields.
    void setMaster(DataSource* master);
    DataSource* master() const { return master_; }

    // Calculated fields, declared before the dataset opens. `stored` marks one that is a column
    // of the select as well.
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0,
                              bool stored = false);

    // The field of that name, made when the dataset has not had it yet, so that formats, labels
    // and widths can be set before the dataset opens. It stays the same object for the
    // dataset's whole life.
    Field& fieldDef(const QString& name);

    void open();
    void close();
    bool isActive() const { return state_ != DataSetState::Inactive; }
    DataSetState state() const { return state_; }
    // Reads the rows again, staying on the row of the same key when there is one.
    void fullRefresh();
    // Whether every row of the select is held (see rowsPerRead).
    bool allRead() const { return reading_ == nullptr; }
    // Reads up to that many more rows (rowsPerRead when 0), more while none of them passes the
    // filter; false once every row is held.
    bool readMore(int rows = 0);
    void readAll();
    // Reads the current row again through the refresh statement.
    void refreshRecord();

    void first();
    void prior();
    void next();
    void last();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return static_cast<int>(view_.size()); }
    // The current row's number from 1, 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    // The bookmark of the row at a place (from 0), 0 when there is none.
    Bookmark bookmarkAt(int row) const;
    bool bookmarkValid(Bookmark b) const;
    // A value of the row at a place (from 0) without moving there; the current row shows its
    // edit buffer while it is edited.
    QVariant valueAt(int row, int fieldIndex) const;
    void gotoBookmark(Bookmark b);
    // Moves to the first row whose fields (names separated by ';') hold the values; false, and
    // the position unchanged, when none does.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});

    // Puts the rows held in the order the select would give with ORDER BY these fields (each
    // ascending) read through an index on them, without asking the server: NULLs first, numbers
    // and dates by value, texts by their Windows-1251 bytes with trailing blanks not counting and
    // a text before the longer ones it begins, as the program's databases store them and their
    // indexes order them (no collation of their own). Rows equal in every field keep their
    // order; the filter, the current row and the select stay as they are.
    void sortRows(const QStringList& fields);

    // Client-side filter: a text in the expression language over the field names, applied while
    // filtered is on. A text that does not compile is refused with the compiler's message.
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    static void setFilterCompiler(FilterCompiler compiler);

    // While disabled, bound controls and detail datasets are not told about moves and changes;
    // enabling tells them once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // Editing reaches the server at post; editing an empty dataset inserts.
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    // Deletes every row of the dataset: in one statement when there is a deleteAllSQL and no
    // before-delete rule, row by row otherwise.
    void removeAll();

    // While on, reading rows again with a select and parameter values read before takes the rows
    // read then instead of asking the server: for rows nothing changes meanwhile (the catalogue
    // while an estimate is calculated). Turning it off forgets them. A change posted through the
    // dataset forgets them all (Forget), or is written into the rows kept for the select the
    // dataset holds (Keep): for rows that change only through this dataset while the cache is on
    // and stay among the rows of the select they were read with (an estimate's working rows
    // while a command runs; a row written for another select makes it forget them all). Kept
    // rows are put in rowOrder. A write that fails part-way must end the cache with the work
    // that wrote through it.
    enum class CachedWrites { Forget, Keep };
    void setRowCache(bool on, CachedWrites writes = CachedWrites::Forget);
    bool rowCache() const { return rowCacheOn_; }
    // With the row cache on: keeps, for each of the values of the select's one parameter (which
    // names a field of the rows), the rows a read of the select with that value would give, all
    // read by one statement, `sql` with `params`, which gives the select's columns in their order.
    // A row goes to the value its field of the parameter's name holds (rows of values not asked
    // for are left out), and each value's rows are put in rowOrder as kept writes are (rows equal
    // in it stay in the order sql gives them; rows that cannot be put in it are not kept). A
    // value no row holds is kept as a read without rows; one whose rows are kept already keeps
    // those. For reading the details of every row of
    // a master with one statement instead of one for each.
    void keepRowsFor(const QString& sql, const QVariantMap& params, const QVariantList& values);
    // While set, a read takes the rows the source keeps (setRowCache) for the same select text
    // and parameter values, where it keeps them, instead of asking the server: for reading the
    // rows a command kept into other datasets of the same select. nullptr ends it.
    void setRowSource(DataSet* source) { rowSource_ = source; }
    // The fields the select orders its rows by, as its ORDER BY names them.
    QStringList rowOrder;

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index);
    // Throws when there is no such field.
    Field& fieldByName(const QString& name);
    // What the windows call a field (a grid column's title, an edit's label), for messages about
    // it when it has no display label of its own; kept across opens. Empty captions are ignored.
    void setFieldCaption(const QString& fieldName, const QString& caption);
    Field* findField(const QString& name);
    const Field* findField(const QString& name) const;
    // The same for a name written as a string literal in the code: found once for each literal
    // (by where it lies) while the fields stay the same. Throws when there is no such field.
    Field& fieldByLiteral(FieldName name);
    QStringList fieldNames() const;

    // Events. A before-event that throws stops the operation.
    std::function<void(DataSet&)> beforeInsert, onNewRecord, beforePost, afterPost, beforeDelete,
        afterDelete, afterOpen, afterScroll, onCalcFields, beforeEdit, afterCancel;

    // For a key its rules work out from the rows there are: the key a new row takes when the one
    // it has was taken by another connection meanwhile (given the taken key). Unset, the refusal
    // reaches the caller.
    std::function<QVariant(DataSet&, const QVariant& taken)> nextFreeKey;

    // When set, a post of a row being edited or inserted is handed to it with the post itself,
    // which it runs once (inside a unit of work of its own, say) or not at all; a post started
    // while it runs goes straight through.
    std::function<void(DataSet&, const std::function<void()>& post)> aroundPost;

    // Data sources over this dataset (registered by DataSource).
    void attach(DataSource* source);
    void detach(DataSource* source);

private:
    friend class Field;
    friend class Transaction;
    struct Row {
        Bookmark id;
        QVariantList values;
        bool partial = false; // holds only the select's columns (restWhenCurrent)
    };

    void checkActive() const;
    // Reads rows of the open cursor into rows_ (and view_, those that pass the filter), at
    // most `count`; the cursor is closed and forgotten when it has no more.
    void readFromCursor(int count);
    void stopReading();
    // Tells the data sources of the rows the view gained past `before`.
    void rowsAddedFrom(int before);
    // Posts a pending edit or insert (and those of the details first), so that a move starts from
    // rows as they are on the server.
    void checkBrowseMode();
    void postDetails();
    Row* editedRow();
    void setState(DataSetState s);
    void readRows();
    // The fields of a select, from the statement that reads every column of it.
    void makeFields(const Statement& shape);
    // Where each column of the statement goes among the fields: by place, or by name.
    std::vector<int> columnPlaces(const Statement& s, bool byName) const;
    // The statement's current row as the dataset holds it, calculated fields worked out.
    QVariantList fetchedRow(const Statement& s, const std::vector<int>& at);
    // Reads the current row's other columns when it holds only the select's.
    void completeCurrent();
    // Reads a held row again through the refresh statement; false when it is gone.
    bool readAgain(Row& row);
    void bindParams(Statement& s, bool withFieldValues) const;
    // Where bindParams takes each parameter of a prepared statement from, worked out once while
    // the fields, the parameters set and the master stay the same.
    struct BindSource {
        enum Kind : char { None, Old, Own, Param, Master } kind = None;
        int index = -1;               // Old: the field's index in the row
        QString param;                // Param: the key in params_
        const Field* field = nullptr; // Own, Master
    };
    struct BindPlan {
        bool made = false;
        quint64 fieldsGeneration = 0, paramsGeneration = 0, masterGeneration = 0;
        const DataSet* master = nullptr;
        std::vector<BindSource> sources;
    };
    const BindPlan& bindPlan(const Statement& s, bool withFieldValues) const;
    mutable QHash<quint64, BindPlan> bindPlans_; // by prepared statement and withFieldValues
    quint64 fieldsGeneration_ = 0, paramsGeneration_ = 0;
    QVariant fieldParam(const QString& name) const;
    void rebuildView();
    bool passesFilter(const Row& row) const;
    Row* currentRow();
    const Row* currentRow() const;
    QVariant& currentValue(int index);
    const QVariant& currentValueConst(int index) const;
    void calculate(QVariantList& values);
    void compileFilter();
    void applyFilter(const std::function<void()>& undo);
    void notifyLayout();
    void notifyField(Field* field);
    void notifyState();
    QVariant convertForField(const Field& f, const QVariant& v) const;
    // Refuses a row whose texts hold characters the database's code page lacks, naming the field
    // and the characters: stored, they would come back as '?'.
    void checkStorable() const;
    // The edit buffer's values as the database stores them, for a row not read back.
    void asStored(QVariantList& values) const;
    void indexField(Field* f);
    void clearFields();
    void moveTo(int viewIndex);
    void scrolled();
    void dataChanged(Field* field);
    void masterChanged();
    void startInsert(bool atEnd);
    void runStatement(const QString& sql, bool withFieldValues);
    void updateChangedColumns();
    // A prepared statement for the text, kept for the next time: a detail that follows its master
    // runs the same select over and over.
    Statement& prepared(const QString& sql);
    Row readRow(Statement& s) const;
    // The place of the row with that key among the rows shown from `from` on; -1 when none.
    int viewIndexOfKey(const QVariant& key, size_t from = 0) const;

    QString name_;
    Transaction* transaction_;
    QPointer<DataSource> master_;
    std::vector<DataSet*> details_; // the datasets whose master is one of ours
    Bookmark editRow_ = 0;          // the row an edit began on
    QMetaObject::Connection masterConnection_;
    QVariantMap params_;
    // Every field the dataset has known lives as long as the dataset, so that a Field& taken once
    // stays good across closing, opening and a replaced select; fields_ are the ones in use.
    std::vector<std::unique_ptr<Field>> defs_;
    std::vector<Field*> fields_;
    QHash<QString, QString> captions_;     // by case-folded field name
    QHash<QString, Field*> byName_;        // fields_ by their names
    QHash<QString, Field*> byFoldedName_;  // and case-folded, for names written in another case
    QHash<const char*, Field*> byLiteral_; // fieldByLiteral's finds
    // Its last finds, by where the literal lies: most lookups end here, without hashing.
    struct LiteralSlot {
        const char* name = nullptr;
        Field* field = nullptr;
    };
    std::array<LiteralSlot, 64> literalSlots_{};
    QHash<QString, std::vector<const Field*>> locateFields_; // locate's field lists
    bool locateValues(const QString& fields, const QVariant* values, qsizetype count,
                      LocateOptions options);
    QString fieldsSelect_;  // the select fields_ were made for
    size_t fieldsDefs_ = 0; // and how many field definitions there were then
    std::vector<Row> rows_;
    std::vector<int> view_; // rows_ indexes that pass the filter
    // The select whose rows are still being read (rowsPerRead), where each of its columns goes
    // in a row, and whether its rows hold only some columns.
    Statement* reading_ = nullptr;
    std::vector<int> readAt_;
    bool readPartial_ = false;
    bool readingNow_ = false;
    int current_ = -1; // index into view_
    bool bof_ = true, eof_ = true;
    bool inAroundPost_ = false; // aroundPost is running
    DataSetState state_ = DataSetState::Inactive;
    QVariantList editBuffer_; // the row being edited or inserted
    int insertAt_ = -1;       // where an inserted row goes into view_
    QString filter_;
    bool filtered_ = false;
    std::function<bool(const DataSet&)> filterTest_;
    QVariantList* overrideRow_ = nullptr; // the row a filter test or a calculation sees
    bool pendingNotify_ = false;
    int disabled_ = 0;
    bool calculating_ = false;
    Bookmark nextId_ = 1;
    std::vector<DataSource*> sources_;
    std::vector<std::pair<QString, std::unique_ptr<Statement>>> statements_; // oldest first
    QHash<QString, Statement*> statementsByText_;
    QString updateTable_, updateKey_;
    QStringList updateColumns_;
    QHash<QByteArray, QString> updateStatements_; // by which of updateColumns_ an edit changed
    std::vector<const Field*> updateFields_;      // updateColumns_' fields, found once
    bool rowCacheOn_ = false;
    CachedWrites cachedWrites_ = CachedWrites::Forget;
    QHash<QByteArray, std::vector<QVariantList>> rowCache_;
    // While caching: the select and parameter values rows_ were read with, the fields named like
    // the select's parameters with the values bound to them (every row of the select holds
    // them), and whether rows_ hold writes the kept rows do not have yet.
    QByteArray heldKey_;
    std::vector<std::pair<int, QVariant>> heldLink_;
    quint64 linkOf_ = 0;                          // the prepared select linkFields_ belong to
    std::vector<std::pair<int, int>> linkFields_; // its parameters that name fields: both indexes
    bool heldWritten_ = false;
    DataSet* rowSource_ = nullptr;
    // Calculated fields that are columns too, each with the slot past the fields where a row
    // keeps what the server holds in that column: the field's own slot shows the rule's value,
    // and an edit writes the column whenever the two differ.
    std::vector<std::pair<int, int>> storedCalculated_;
    // Takes the stored columns' values, as just read or written, into those slots.
    void keepStoredCalculated(QVariantList& values) const;
    void holdRowsOf(const Statement& select);
    // The key rows are kept under: the prepared select and its parameter values.
    static QByteArray rowsKey(quint64 preparedId, const Statement& select);
    // The rows kept for a select of that text with the parameter values the statement has.
    const std::vector<QVariantList>* keptRows(const QString& sql, const Statement& values);
    // Before a write reaches the server: Forget drops every kept row.
    void forgetWritten();
    // After it: Keep marks the rows held as the ones to keep.
    void keepWritten();
    // Before rows_ are read again or dropped: Keep puts them, in the select's order, in place of
    // the rows kept for their select; a row that does not belong there makes it forget them all.
    void flushWritten();
    // Puts rows in rowOrder as the select orders them, without asking the server; false when it
    // cannot (a field it names is not a column, or holds a text, whose collation the server
    // knows and we do not).
    bool putInRowOrder(std::vector<QVariantList>& rows) const;
};

// What grids, edits and detail datasets bind to: it passes on the dataset's moves and changes.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet* dataSet = nullptr, QObject* parent = nullptr);
    ~DataSource() override;
    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);

signals:
    // The current row is another one (or the rows were read again).
    void scrolled();
    // Rows read later (rowsPerRead) came at the end, from that place, that many.
    void rowsAdded(int first, int count);
    // The rows changed as a whole: opened, closed, refreshed, filtered, a row added or removed.
    void layoutChanged();
    // A value of the current row changed (field is null when several did).
    void fieldChanged(db::Field* field);
    void stateChanged(db::DataSetState state);

private:
    friend class DataSet;
    DataSet* dataSet_ = nullptr;
};

} // namespace db
