/*
 * Holds the rows of a select in memory and lets fields, navigation and editing work on them,
 * writing changes back through insert, update and delete statements. rows_ holds every row read,
 * each with a Bookmark id; view_ lists the positions in rows_ that pass the filter; current_ is a
 * position in view_. In Edit or Insert state the fields read and write editBuffer_, and post puts
 * it back into rows_. Rows come from another dataset's kept rows, from the row cache, or from a
 * cursor that navigation keeps reading in steps. Each DataSource attached to a dataset gets its
 * signals, and while controls are disabled those signals are held back and replayed at once. A
 * detail dataset reopens whenever its master's current row changes.
 */
#include "DataSet.h"

#include "Database.h"
#include "Error.h"
#include "Transaction.h"

#include "platform/script/Engine.h"
#include "platform/script/Error.h"
#include "platform/script/Expression.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/DateText.h"
#include "platform/sys/FloatText.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <QVarLengthArray>

namespace db {

namespace {

// Filters are texts of the expression language in its filter grammar, over the field names.
FilterCompiler expressionFilters() {
    // The returned compiler takes a filter text and gives back a test of the dataset's current
    // values.
    return [](const QString& text) -> std::function<bool(const DataSet&)> {
        // The standard functions only: a filter is worked out row by row while the dataset is
        // being read, and must neither run SQL nor move or change any dataset.
        static const script::Engine engine;
        // A calculation filters the same few texts over and over: each is compiled once.
        static QHash<QString, script::Expression> compiled;
        // One lock guards both the shared engine and the cache of compiled texts. Only compiling
        // runs under it; the tests it returns run without it.
        static QMutex guard;
        const QMutexLocker lock(&guard);
        // An empty expression that is filled either from the cache or by compiling.
        script::Expression expression;
        if (const auto it = compiled.constFind(text); it != compiled.constEnd()) {
            expression = *it;
        } else {
            try {
                // Errors of the expression language leave here, and from the test below, as
                // db::Error, so callers catch a single kind of error.
                expression = engine.compile(text, script::Syntax::Filter);
            } catch (const script::Error& e) {
                throw Error(e.message());
            }
            // The cache is emptied whole when it reaches 256 texts, not one entry at a time.
            if (compiled.size() >= 256) compiled.clear();
            compiled.insert(text, expression);
        }
        // The compiled expression is captured by value, so the test stays usable after the cache
        // is cleared.
        return [expression](const DataSet& ds) {
            try {
                return expression.matches(
                    [&ds](const QString& name) -> std::optional<script::Value> {
                        // A name that is no field of the dataset gives nullopt, and the expression
                        // decides what an unknown name means.
                        const Field* f = ds.findField(name);
                        if (!f) return std::nullopt;
                        return script::Value::fromVariant(f->value());
                    });
            } catch (const script::Error& e) {
                throw Error(e.message());
            }
        };
    };
}

// One compiler for all datasets, which setFilterCompiler replaces.
FilterCompiler& filterCompiler() {
    static FilterCompiler compiler = expressionFilters();
    return compiler;
}

// Field and parameter names compare case-insensitively throughout the file.
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// An invalid QVariant and a null one both count as NULL.
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A statement text or filter with nothing but blanks in it (no copy made to find out).
bool blank(const QString& text) {
    // An empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The server refused a new row because another row has its key (and only the key: the value the
// server names is that one column).
bool keyTaken(const Error& e, const QString& keyField) {
    // The test only counts when the error carries the unique-key code.
    if (!e.find(isc_unique_key_violation)) return false;
    const QString single = QStringLiteral("(\"%1\" = ").arg(keyField);
    // Worked example: with keyField "ID", a message holding ("ID" = 12) passes. If a comma comes
    // after ("ID" = and before the next ')', more than one column is named, so the test fails.
    const qsizetype at = e.message().indexOf(single);
    return at >= 0 &&
           !e.message().mid(at).section(QLatin1Char(')'), 0, 0).contains(QLatin1Char(','));
}

} // namespace

// ---- Field ------------------------------------------------------------------------------------

QVariant Field::value() const {
    // A copy of the value that current() reads.
    return current();
}

const QVariant& Field::current() const {
    static const QVariant none;
    // A field not bound to any dataset reads as an invalid QVariant, that is as NULL.
    return dataSet_ ? dataSet_->currentValueConst(index_) : none;
}

bool Field::isNull() const {
    return isNullValue(current());
}

QVariant Field::oldValue() const {
    // No old value while inserting. Otherwise it is the stored row, not the edit buffer, so during
    // an edit it keeps the value read.
    if (!dataSet_ || dataSet_->state_ == DataSetState::Insert) return {};
    const DataSet::Row* row = dataSet_->currentRow();
    return row ? row->values.value(index_) : QVariant();
}

void Field::setValue(const QVariant& value) {
    DataSet& ds = *dataSet_;
    // A negative index means a defined field that the open select does not have.
    if (index_ < 0)
        throw Error(QStringLiteral("Набір даних %1 не має поля \"%2\"").arg(ds.name_, name_));
    // Converted before anything changes, so a value that does not fit throws and leaves the buffer
    // and the row untouched.
    const QVariant converted = ds.convertForField(*this, value);
    // While calculate or a filter has redirected the fields to a row list, writes go there, with
    // no state check and no notification.
    if (ds.overrideRow_) { // a calculation writing its fields
        (*ds.overrideRow_)[index_] = converted;
        return;
    }
    // Outside Edit or Insert a write is refused; setValue never starts an edit itself.
    if (ds.state_ != DataSetState::Edit && ds.state_ != DataSetState::Insert)
        throw Error(QStringLiteral("Набір даних %1 не в режимі редагування").arg(ds.name_));
    ds.editBuffer_[index_] = converted;
    // Calculated fields are worked out again from the changed buffer before the controls hear of
    // the change.
    ds.calculate(ds.editBuffer_);
    ds.notifyField(this);
}

QString Field::asString() const {
    const QVariant& v = current();
    if (isNullValue(v)) return {};
    switch (type_) {
    case FieldType::Float:
        return sys::floatToText(v.toDouble());
    case FieldType::Date:
        return sys::formatDateTime(QString(), QDateTime(v.toDate(), QTime(0, 0)));
    case FieldType::Timestamp:
        return sys::formatDateTime(QString(), v.toDateTime());
    case FieldType::BinaryBlob:
        return sys::fromCp1251(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 Field::asInteger() const {
    const QVariant& v = current();
    if (isNullValue(v)) return 0;
    // Float is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (type_ == FieldType::Float) return static_cast<qint64>(std::llround(v.toDouble()));
    if (type_ == FieldType::Text || type_ == FieldType::TextBlob) {
        bool ok = false;
        // Text is trimmed and must be a whole number: " 42 " gives 42, while "4x" and "4.5" throw.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' не є цілим числом").arg(v.toString()));
        return n;
    }
    return v.toLongLong();
}

double Field::asFloat() const {
    const QVariant& v = current();
    if (isNullValue(v)) return 0.0;
    // Text goes through the program's own number parsing; any other type through QVariant's
    // conversion.
    if (type_ == FieldType::Text || type_ == FieldType::TextBlob)
        return sys::textToFloat(v.toString());
    return v.toDouble();
}

bool Field::asBoolean() const {
    const QVariant& v = current();
    // Text is true only for "T" or for "true" in any case, so "F", "yes" and "1" are false; other
    // types follow QVariant's toBool.
    if (isNullValue(v)) return false;
    if (type_ == FieldType::Text)
        return v.toString() == QLatin1String("T") || same(v.toString(), QStringLiteral("true"));
    return v.toBool();
}

QDate Field::asDate() const {
    const QVariant& v = current();
    if (isNullValue(v)) return {};
    // A timestamp gives its date; the time part is dropped.
    return type_ == FieldType::Timestamp ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const {
    const QVariant& v = current();
    if (isNullValue(v)) return {};
    return type_ == FieldType::Date ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

QByteArray Field::asBytes() const {
    const QVariant& v = current();
    if (isNullValue(v)) return {};
    // Byte values come back as they are; anything else is read as text and encoded in
    // Windows-1251.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : sys::toCp1251(v.toString());
}

void Field::setAsString(const QString& text) {
    // Empty text stores NULL for every field type.
    if (text.isEmpty()) {
        setValue(QVariant());
        return;
    }
    switch (type_) {
    case FieldType::Float:
        setValue(sys::textToFloat(text));
        break;
    case FieldType::Integer: {
        bool ok = false;
        // Parsed strictly, as in asInteger: a number with a fraction is refused, not rounded.
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' не є цілим числом").arg(text));
        setValue(n);
        break;
    }
    case FieldType::BinaryBlob:
        setValue(sys::toCp1251(text));
        break;
    case FieldType::Date:
        setValue(sys::textToDate(text));
        break;
    case FieldType::Timestamp:
        setValue(sys::textToDateTime(text));
        break;
    default:
        setValue(text);
    }
}

void Field::setAsBytes(const QByteArray& bytes) {
    // Empty bytes store NULL. A binary blob keeps the raw bytes, and any other field takes them as
    // Windows-1251 text.
    if (bytes.isEmpty())
        setValue(QVariant());
    else if (type_ == FieldType::BinaryBlob)
        setValue(bytes);
    else
        setValue(sys::fromCp1251(bytes));
}

QString Field::textOf(const QVariant& v, bool forEdit) const {
    if (isNullValue(v)) return {};
    // For editing, the edit format applies if one is set and the display format otherwise; for
    // display, always the display format.
    const QString& mask = forEdit && !editFormat.isEmpty() ? editFormat : displayFormat;
    switch (type_) {
    case FieldType::Float:
    case FieldType::Integer:
        // Integer fields with a mask are formatted as doubles through the same number formatting
        // as Float fields.
        if (mask.isEmpty())
            return type_ == FieldType::Float ? sys::floatToText(v.toDouble()) : v.toString();
        return sys::formatFloat(mask, v.toDouble());
    case FieldType::Date:
        return sys::formatDateTime(mask, QDateTime(v.toDate(), QTime(0, 0)));
    case FieldType::Timestamp:
        return sys::formatDateTime(mask, v.toDateTime());
    case FieldType::BinaryBlob:
        return sys::fromCp1251(v.toByteArray());
    default:
        return v.toString();
    }
}

QString Field::displayText() const {
    return textOf(value(), false);
}

QString Field::editText() const {
    return textOf(value(), true);
}

// ---- DataSet ----------------------------------------------------------------------------------

DataSet::DataSet(Transaction& transaction, QString name)
    : name_(std::move(name)), transaction_(&transaction) {}

// The cursor is closed and the dataset leaves its master's detail list. Its own details and its
// data sources lose their pointer to it, so none of them later detaches from or reads a dataset
// that is gone.
DataSet::~DataSet() {
    stopReading();
    setMaster(nullptr);
    for (DataSet* d : details_)
        d->master_ = nullptr;
    for (DataSource* s : sources_)
        s->dataSet_ = nullptr;
}

// Moving to the same transaction only closes the dataset, and its statements, fields and cache
// stay.
void DataSet::setTransaction(Transaction& transaction) {
    stopReading(); // a select left open by a failed open goes with the statements
    close();
    if (transaction_ != &transaction) {
        clearFields(); // the same text may mean other columns in another database
        // Statements and cached rows belong to the previous transaction and are dropped with it.
        statementsByText_.clear();
        statements_.clear();
        rowCache_.clear();
    }
    transaction_ = &transaction;
}

Statement& DataSet::prepared(const QString& sql) {
    // Most texts come from the same string the statement was prepared from: found by where
    // their characters lie before any hashing.
    Statement* statement = nullptr;
    // Searched newest first, comparing the string's data pointer and length. An equal text held in
    // another string falls through to the hash lookup below.
    for (auto it = statements_.rbegin(); it != statements_.rend() && !statement; ++it)
        if (it->first.constData() == sql.constData() && it->first.size() == sql.size())
            statement = it->second.get();
    // statementsByText_ holds raw pointers into statements_, so the two must always change
    // together.
    if (!statement) statement = statementsByText_.value(sql);
    if (statement) {
        if (!statement->isPrepared()) // the connection was closed and opened again
            statement->prepare(sql);
        // Each reuse starts with no parameter values, so values bound for the previous run never
        // carry over.
        statement->clearParams();
        return *statement;
    }
    // Texts that change at run time (the scratch query) would pile up: the oldest goes.
    constexpr size_t kKept = 64;
    // With 64 statements kept, the oldest is removed from both containers before a new one is
    // made.
    if (statements_.size() >= kKept) {
        statementsByText_.remove(statements_.front().first);
        statements_.erase(statements_.begin());
    }
    auto made = std::make_unique<Statement>(*transaction_, sql);
    Statement* kept = made.get();
    statements_.emplace_back(sql, std::move(made));
    statementsByText_.insert(sql, kept);
    return *kept;
}

void DataSet::setFilterCompiler(FilterCompiler compiler) {
    // Passing an empty compiler restores the expression-language filters. The setting holds for
    // every dataset, since the compiler is shared.
    filterCompiler() = compiler ? std::move(compiler) : expressionFilters();
}

void DataSet::setParam(const QString& name, const QVariant& value) {
    for (auto it = params_.begin(); it != params_.end(); ++it) {
        // An existing name, in any case, is updated in place without a new parameter generation,
        // because binding plans keep the parameter's name and read its value at every bind.
        if (same(it.key(), name)) {
            it.value() = value;
            return;
        }
    }
    // A new name changes which source a statement parameter binds to, so the binding plans are
    // made again.
    params_.insert(name, value);
    ++paramsGeneration_;
}

void DataSet::removeParam(const QString& name) {
    for (auto it = params_.begin(); it != params_.end();)
        it = same(it.key(), name) ? params_.erase(it) : std::next(it);
    // The generation is raised even when no name was found.
    ++paramsGeneration_;
}

QVariant DataSet::param(const QString& name) const {
    for (auto it = params_.begin(); it != params_.end(); ++it)
        if (same(it.key(), name)) return it.value();
    return {};
}

void DataSet::setMaster(DataSource* master) {
    // The old master's scrolled signal no longer reopens this dataset.
    QObject::disconnect(masterConnection_);
    // Master fields are a binding source, so plans made for the old master are discarded.
    ++paramsGeneration_;
    if (master_ && master_->dataSet()) {
        auto& list = master_->dataSet()->details_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    master_ = master;
    if (master_ && master_->dataSet()) master_->dataSet()->details_.push_back(this);
    if (master_) {
        // A detail reads its rows again whenever the master's current row is another one.
        masterConnection_ =
            QObject::connect(master_, &DataSource::scrolled, master_, [this] { masterChanged(); });
    }
}

void DataSet::masterChanged() {
    // A closed detail stays closed; it reads with the new master values when it is next opened.
    if (!isActive()) return;
    // The master posted its details before it moved; what is left is an insert or edit begun
    // while the master stood still, which the re-read cannot keep.
    if (state_ != DataSetState::Browse) cancel();
    // Closing and opening again binds the master's new current values to the select.
    close();
    open();
}

void DataSet::postDetails() {
    if (details_.empty()) return;
    // A copy: a post may make a detail drop out of the list.
    for (DataSet* d : std::vector<DataSet*>(details_)) {
        // Each detail's own details are posted before the detail itself, so a write always reaches
        // the deepest level first.
        if (!d->isActive()) continue;
        d->postDetails();
        if (d->state_ != DataSetState::Browse) d->post();
    }
}

void DataSet::checkBrowseMode() {
    // A closed dataset throws here; an open one gets its details posted, then its own pending edit
    // or insert.
    checkActive();
    postDetails();
    if (state_ != DataSetState::Browse) post();
}

DataSet::Row* DataSet::editedRow() {
    if (state_ == DataSetState::Edit) {
        // In Edit the row is found by the bookmark taken when the edit began; null when that row
        // is no longer among rows_.
        for (Row& r : rows_)
            if (r.id == editRow_) return &r;
        return nullptr;
    }
    return currentRow();
}

Field& DataSet::fieldDef(const QString& name) {
    for (auto& d : defs_)
        if (same(d->name_, name)) return *d;
    // Definitions are kept in defs_ and outlive clearFields, so a calculated field defined before
    // open keeps its settings over every reopen.
    auto d = std::make_unique<Field>();
    d->name_ = name;
    d->dataSet_ = this;
    defs_.push_back(std::move(d));
    return *defs_.back();
}

Field& DataSet::addCalculatedField(const QString& name, FieldType type, int size, bool stored) {
    // With stored true the field is expected among the select's columns: makeFields gives it that
    // column and keeps the value read in an extra slot. With stored false it is placed after the
    // columns and is only worked out.
    Field& d = fieldDef(name);
    d.calculated_ = true;
    d.stored_ = stored;
    d.type_ = type;
    d.size_ = size;
    return d;
}

void DataSet::checkActive() const {
    if (!isActive()) throw Error(QStringLiteral("Набір даних %1 закрито").arg(name_));
}

const DataSet::BindPlan& DataSet::bindPlan(const Statement& s, bool withFieldValues) const {
    const DataSet* master = master_ ? master_->dataSet() : nullptr;
    // Worked example: a statement with prepared id 7 has plan 14 without field values and plan 15
    // with them.
    const quint64 key = s.preparedId() * 2 + (withFieldValues ? 1 : 0);
    // Once there are more than 256 plans, asking for one not yet there drops them all.
    if (bindPlans_.size() > 256 && !bindPlans_.contains(key))
        bindPlans_.clear(); // plans of statements long gone (the scratch query's texts)
    BindPlan& plan = bindPlans_[key];
    // A plan stays valid while the field list, the parameter names, the master and the master's
    // field list are all unchanged.
    if (plan.made && plan.fieldsGeneration == fieldsGeneration_ &&
        plan.paramsGeneration == paramsGeneration_ && plan.master == master &&
        (!master || plan.masterGeneration == master->fieldsGeneration_))
        return plan;
    // Where each parameter's value comes from, in this order: the row's value before the edit
    // ("OLD_" and a field name), the row's field, a parameter set by setParam, the master's field.
    plan = BindPlan{
        true, fieldsGeneration_, paramsGeneration_, master ? master->fieldsGeneration_ : 0, master,
        {}};
    // One source for each statement parameter, in the statement's parameter order, which is the
    // order bindParams sets them in.
    for (const QString& name : s.paramNames()) {
        BindSource source;
        // Worked example: "OLD_ID" binds the value of field ID as it was when read. If the dataset
        // has no field ID, the whole name "OLD_ID" goes on to the lookups below.
        if (withFieldValues && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
            if (const Field* f = findField(name.mid(4)))
                source = {BindSource::Old, f->index_, {}, nullptr};
        // Without field values (a select), the dataset's own fields are never a source.
        if (source.kind == BindSource::None && withFieldValues)
            if (const Field* f = findField(name)) source = {BindSource::Own, f->index_, {}, f};
        // The parameter is matched in any case, and the plan keeps the spelling stored in params_
        // so the later lookup is exact.
        if (source.kind == BindSource::None)
            for (auto it = params_.begin(); it != params_.end(); ++it)
                if (same(it.key(), name)) {
                    source = {BindSource::Param, -1, it.key(), nullptr};
                    break;
                }
        // The master's fields are tried last; a parameter found nowhere binds NULL.
        if (source.kind == BindSource::None && master)
            if (const Field* f = master->findField(name)) source = {BindSource::Master, -1, {}, f};
        plan.sources.push_back(std::move(source));
    }
    return plan;
}

void DataSet::bindParams(Statement& s, bool withFieldValues) const {
    // Only the values are read here; where each one comes from was settled by the plan.
    const BindPlan& plan = bindPlan(s, withFieldValues);
    const Row* edited = nullptr;
    bool editedFound = false;
    for (int i = 0; i < static_cast<int>(plan.sources.size()); ++i) {
        const BindSource& source = plan.sources[size_t(i)];
        switch (source.kind) {
        case BindSource::Old:
            // The edited row is looked up at most once per bind, and only if some parameter asks
            // for an old value.
            if (!editedFound) {
                edited = const_cast<DataSet*>(this)->editedRow();
                editedFound = true;
            }
            // While inserting, or with the edited row gone, old values are NULL.
            s.setNamedParam(i, state_ == DataSetState::Insert || !edited
                                   ? QVariant()
                                   : edited->values.value(source.index));
            break;
        case BindSource::Own:
            // current() reads the edit buffer in Edit or Insert, and the row otherwise.
            s.setNamedParam(i, source.field->current());
            break;
        case BindSource::Param:
            s.setNamedParam(i, params_.value(source.param));
            break;
        case BindSource::Master:
            // A closed master gives NULL for each of its fields.
            if (plan.master->isActive())
                s.setNamedParam(i, source.field->current());
            else
                s.setNamedParam(i, QVariant());
            break;
        case BindSource::None:
            s.setNamedParam(i, QVariant());
            break;
        }
    }
}

DataSet::Row DataSet::readRow(Statement& s) const {
    // A full-width row with id 0, filled by column name; columns that match no field are skipped.
    Row row{0, QVariantList(fields_.size())};
    for (int i = 0; i < s.fieldCount(); ++i) {
        const int index = findField(s.field(i).name) ? findField(s.field(i).name)->index_ : -1;
        if (index >= 0) row.values[index] = s.value(i);
    }
    return row;
}

void DataSet::makeFields(const Statement& shape) {
    // Indexes are reset first, so a definition the new select no longer has is not taken as
    // placed.
    for (auto& d : defs_)
        d->index_ = -1;
    for (int i = 0; i < shape.fieldCount(); ++i) {
        const FieldInfo& info = shape.field(i);
        // A name the result repeats (two expressions, a join) gets a number of its own.
        QString name = info.name;
        // Worked example: three columns named NAME become NAME, NAME_1 and NAME_2.
        for (int n = 1; findField(name); ++n)
            name = info.name + QLatin1Char('_') + QString::number(n);
        Field& f = fieldDef(name);
        f.type_ = info.type;
        f.size_ = info.length;
        f.stored_ = true;
        fields_.push_back(&f);
        indexField(&f);
    }
    // Calculated fields that are not stored and not yet placed come after the select's columns.
    for (const auto& d : defs_)
        if (d->calculated_ && !d->stored_ && d->index_ < 0 &&
            std::find(fields_.begin(), fields_.end(), d.get()) == fields_.end()) {
            fields_.push_back(d.get());
            indexField(d.get());
        }
    storedCalculated_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        // A field's index is its place in fields_.
        fields_[i]->index_ = static_cast<int>(i);
        fields_[i]->dataSet_ = this;
        // Worked example: with five fields and field 2 both calculated and stored, the value read
        // for field 2 is kept in slot 5; a second one at field 4 gets slot 6.
        if (fields_[i]->calculated_ && fields_[i]->stored_)
            storedCalculated_.emplace_back(int(i), int(fields_.size() + storedCalculated_.size()));
    }
    // open compares these two with the present ones to decide whether the fields can stay.
    fieldsSelect_ = selectSQL;
    fieldsDefs_ = defs_.size();
    ++fieldsGeneration_;
}

void DataSet::readRows() {
    stopReading();
    // The fields come from the statement that reads every column.
    const bool rest = restWhenCurrent && !blank(refreshSQL);
    // With restWhenCurrent and a refresh text, the select may read only some columns while the
    // refresh statement reads whole rows. The fields then take their shape from the refresh
    // statement.
    Statement& s = prepared(selectSQL);
    Statement& shape = rest ? prepared(refreshSQL) : s;
    // A select binds parameters and master fields only, never the dataset's own fields.
    bindParams(s, false);
    // Fields are made once, from the first read after clearFields.
    if (fields_.empty()) makeFields(shape);
    // Rows written earlier reach the cache before it is looked up.
    flushWritten();
    heldKey_.clear();
    // Another dataset on the same transaction that has kept rows for this text, with these
    // parameter values, gives them without a query.
    if (rowSource_ && rowSource_ != this && rowSource_->transaction_ == transaction_) {
        if (const std::vector<QVariantList>* kept = rowSource_->keptRows(selectSQL, s)) {
            // The same text gives the same columns, first in both field lists; fields of our
            // own that are calculated come after them and are worked out here.
            const qsizetype stored = s.fieldCount();
            // Each kept row gets a new bookmark of this dataset's own.
            std::vector<Row> rows;
            rows.reserve(kept->size());
            for (const QVariantList& values : *kept) {
                Row row{nextId_++, values};
                // Where the widths differ, only the select's columns are kept and the row is
                // padded to this dataset's field count.
                if (row.values.size() != qsizetype(fields_.size()) || stored != values.size()) {
                    row.values = values.mid(0, stored);
                    row.values.resize(fields_.size());
                }
                // The stored calculated values are saved in their slots before the calculation
                // overwrites the fields.
                keepStoredCalculated(row.values);
                calculate(row.values);
                rows.push_back(std::move(row));
            }
            rows_ = std::move(rows);
            return;
        }
    }
    if (rowCacheOn_) {
        // Computes the cache key for the select with its present parameters, along with the bound
        // values of its link fields.
        holdRowsOf(s);
        const auto cached = rowCache_.constFind(heldKey_);
        if (cached != rowCache_.constEnd()) {
            std::vector<Row> rows;
            rows.reserve(cached->size());
            // Cached rows were already worked out when they were read, so they are taken as they
            // are.
            for (const QVariantList& values : *cached)
                rows.push_back(Row{nextId_++, values});
            rows_ = std::move(rows);
            return;
        }
    }
    // Places by name when only some columns are read, and by position otherwise.
    std::vector<int> at = columnPlaces(s, rest);
    // Rows from a select that lacks some of the columns are marked partial and read whole when one
    // of them becomes the current row.
    const bool partial = rest && s.fieldCount() < shape.fieldCount();
    s.execute();
    // Read into a list of our own: a fetch or a calculation that fails leaves the rows as they
    // were.
    std::vector<Row> rows;
    // Reading in steps applies only without the row cache, which needs every row of a select to
    // keep them.
    const bool inSteps = rowsPerRead > 0 && !rowCacheOn_;
    // Worked example: with rowsPerRead 100, only the first 100 rows are fetched now.
    const int first = inSteps ? rowsPerRead : std::numeric_limits<int>::max();
    try {
        while (int(rows.size()) < first && s.fetch())
            rows.push_back(Row{nextId_++, fetchedRow(s, at), partial});
    } catch (...) {
        // The cursor is closed on failure, so a later read starts afresh.
        s.close();
        throw;
    }
    rows_ = std::move(rows);
    // A cursor with rows still to come stays open for readFromCursor, and the transaction is told
    // of this reader.
    if (inSteps && s.isOpen()) {
        reading_ = &s;
        readAt_ = std::move(at);
        readPartial_ = partial;
        transaction_->addReader(this);
    }
    // Reached only when all rows were read, so the cache entry holds the select's whole result.
    if (rowCacheOn_) {
        std::vector<QVariantList>& kept = rowCache_[heldKey_];
        kept.reserve(rows_.size());
        for (const Row& row : rows_)
            kept.push_back(row.values);
    }
}

void DataSet::readFromCursor(int count) {
    // readingNow_ stops a nested call, for example from a calculation run while a row is fetched,
    // from fetching in the middle of this one.
    if (!reading_ || readingNow_) return;
    readingNow_ = true;
    try {
        for (int n = 0; n < count && reading_; ++n) {
            if (!reading_->fetch()) {
                stopReading();
                break;
            }
            rows_.push_back(Row{nextId_++, fetchedRow(*reading_, readAt_), readPartial_});
            // A row that passes the filter joins the view at its end.
            if (passesFilter(rows_.back())) view_.push_back(int(rows_.size()) - 1);
        }
    } catch (...) {
        // Where the cursor stands after a failed fetch is not known: the rows held stay, and
        // reading them again starts afresh.
        readingNow_ = false;
        stopReading();
        throw;
    }
    readingNow_ = false;
}

void DataSet::stopReading() {
    if (!reading_) return;
    Statement* s = reading_;
    // The pointer is cleared before the close, so any nested call during it finds nothing to stop.
    reading_ = nullptr;
    readAt_.clear();
    transaction_->removeReader(this);
    try {
        s->close();
    } catch (const Error&) {
        // The connection is gone: so is the cursor.
    }
}

bool DataSet::readMore(int rows) {
    if (!reading_ || readingNow_) return false;
    const int before = static_cast<int>(view_.size());
    // With no count given, rowsPerRead rows are read per step, at least one.
    const int step = rows > 0 ? rows : std::max(rowsPerRead, 1);
    try {
        // readFromCursor may end the cursor, which the loop below checks.
        readFromCursor(step);
        // The caller wants rows it can show: while none of them passes the filter, more are read.
        while (reading_ && static_cast<int>(view_.size()) == before)
            readFromCursor(step);
    } catch (...) {
        rowsAddedFrom(before); // the rows read before the failure stay, and are shown
        throw;
    }
    rowsAddedFrom(before);
    // True while the cursor still has rows to give.
    return reading_ != nullptr;
}

void DataSet::readAll() {
    // An unlimited count reads until the cursor ends.
    readMore(std::numeric_limits<int>::max());
}

void DataSet::rowsAddedFrom(int before) {
    // Worked example: a view that grew from 50 rows to 80 signals rowsAdded(50, 30).
    const int count = static_cast<int>(view_.size()) - before;
    if (count <= 0) return;
    if (controlsDisabled()) {
        pendingNotify_ = true;
        return;
    }
    // The sources are copied first, so a handler that detaches one does not disturb the loop.
    for (DataSource* s : QVarLengthArray<DataSource*, 8>(sources_.begin(), sources_.end()))
        emit s->rowsAdded(before, count);
}

std::vector<int> DataSet::columnPlaces(const Statement& s, bool byName) const {
    // By place, or by name for a select that reads only some of the columns.
    std::vector<int> at(size_t(s.fieldCount()));
    // Worked example: by name, columns ID and NAME over fields (ID, CODE, NAME) go to places 0 and
    // 2. By position, a column beyond the field count goes nowhere (-1).
    for (int i = 0; i < s.fieldCount(); ++i) {
        const Field* f = byName ? findField(s.field(i).name) : nullptr;
        at[size_t(i)] = !byName ? (i < static_cast<int>(fields_.size()) ? i : -1)
                        : f     ? f->index_
                                : -1;
    }
    return at;
}

QVariantList DataSet::fetchedRow(const Statement& s, const std::vector<int>& at) {
    // Made at its whole width at once, with the slots of the stored calculated fields: a list
    // of tens of thousands of rows spends much of its reading on making rows.
    QVariantList values(qsizetype(fields_.size() + storedCalculated_.size()));
    // Columns placed at -1 are left NULL.
    const QVariantList& fetched = s.row();
    for (int i = 0; i < fetched.size(); ++i)
        if (at[size_t(i)] >= 0) values[at[size_t(i)]] = fetched[i];
    // The stored calculated values are put in their slots before the calculation overwrites the
    // fields.
    keepStoredCalculated(values);
    calculate(values);
    return values;
}

void DataSet::keepRowsFor(const QString& sql, const QVariantMap& params,
                          const QVariantList& values) {
    // Without the row cache there is nowhere to keep them, and the call does nothing.
    if (!rowCacheOn_) return;
    if (blank(selectSQL)) throw Error(QStringLiteral("Набір даних %1 не має запиту").arg(name_));
    // The statement that reads them first: making the select's statement may put away the
    // oldest one kept, never the newest.
    Statement& read = prepared(sql);
    Statement& select = prepared(selectSQL);
    const Field* link = nullptr;
    // Only a select with exactly one parameter, read whole, can be served this way. That parameter
    // must name a stored field of the dataset's own select, which links each row read to the value
    // it belongs to.
    if (!restWhenCurrent && select.paramNames().size() == 1) {
        // The fields are made again only while the dataset is closed, so an open dataset's fields
        // stay as they are.
        if (!isActive() && (selectSQL != fieldsSelect_ || defs_.size() != fieldsDefs_))
            clearFields();
        if (fields_.empty()) makeFields(select);
        if (selectSQL == fieldsSelect_) link = findField(select.paramNames().front());
    }
    // The reading query must give the same columns, by name and in the same order, as the select,
    // since rows are placed by position.
    bool sameColumns = read.fieldCount() == select.fieldCount();
    for (int i = 0; sameColumns && i < read.fieldCount(); ++i)
        sameColumns = read.field(i).name.compare(select.field(i).name, Qt::CaseInsensitive) == 0;
    if (!link || !link->stored_ || !sameColumns)
        throw Error(QStringLiteral("Набір даних %1 не може взяти рядки запиту, що читає рядки "
                                   "багатьох рядків майстра разом")
                        .arg(name_));
    flushWritten();
    // Binds one value into the select's only parameter and builds the key that readRows would
    // compute for it.
    auto keyOf = [&](const QVariant& value) {
        select.setNamedParam(0, value);
        return rowsKey(select.preparedId(), select);
    };
    // Only the reads nothing is kept for yet: rows kept before may hold writes of their own.
    QHash<QByteArray, std::vector<QVariantList>> fresh;
    // Each value with nothing yet cached starts as an empty list, so a value that gets no rows is
    // kept as having none, and a later read of it runs no query.
    for (const QVariant& value : values) {
        const QByteArray key = keyOf(value);
        if (!rowCache_.contains(key)) fresh.insert(key, {});
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        read.setParam(it.key(), it.value());
    // By position, which the column test above makes the same for both statements.
    const std::vector<int> at = columnPlaces(read, false);
    read.execute();
    // The rows of one value come together: its key is made once.
    QVariant last;
    // Points at the list of the value being read, or null when that value is already cached or was
    // not asked for; such rows are dropped.
    std::vector<QVariantList>* rows = nullptr;
    for (bool first = true; read.fetch(); first = false) {
        QVariantList row = fetchedRow(read, at);
        const QVariant& value = row.at(link->index_);
        // The key is only looked up again when the link value changes from one row to the next.
        if (first || value != last) {
            last = value;
            const auto it = fresh.find(keyOf(value));
            rows = it == fresh.end() ? nullptr : &*it;
        }
        if (rows) rows->push_back(std::move(row));
    }
    // Only lists that can be put in rowOrder's order are cached; the others are left for a normal
    // read.
    for (auto it = fresh.begin(); it != fresh.end(); ++it)
        if (putInRowOrder(*it)) rowCache_.insert(it.key(), std::move(*it));
}

void DataSet::holdRowsOf(const Statement& select) {
    heldWritten_ = false;
    const QStringList& names = select.paramNames();
    // The parameters that name stored fields are found once per prepared statement.
    if (linkOf_ != select.preparedId()) { // the parameters that name fields, found once
        linkOf_ = select.preparedId();
        linkFields_.clear();
        for (int i = 0; i < names.size(); ++i)
            if (const Field* f = findField(names[i]); f && f->stored_)
                linkFields_.emplace_back(i, f->index_);
    }
    // The key stands for the exact read: the prepared select and its present parameter values.
    heldKey_ = rowsKey(select.preparedId(), select);
    heldLink_.clear();
    // Each link field's index is paired with the value bound to it, so flushWritten can tell
    // whether the rows held still belong to this key.
    for (const auto& [param, index] : linkFields_)
        heldLink_.emplace_back(index, select.namedParam(param));
}

QByteArray DataSet::rowsKey(quint64 preparedId, const Statement& select) {
    // The prepared select and each parameter's type and value, as bytes.
    const qsizetype count = select.paramNames().size();
    // Worked example: prepared id 7 with parameters Int 5 and a NULL gives the id's bytes, the
    // LongLong type id and 5 as a 64-bit number, then -1.
    QByteArray key;
    key.reserve(16 + 12 * count);
    auto raw = [&key](auto number) {
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    };
    raw(preparedId);
    for (int i = 0; i < count; ++i) {
        const QVariant& v = select.namedParam(i);
        // A whole number is the same key whatever type it came in.
        const int type = v.typeId();
        // Int, Short, UInt and LongLong values of the same number give one key; other types are
        // written as their type id and UTF-8 text, with the text's length first.
        const bool whole = type == QMetaType::LongLong || type == QMetaType::Int ||
                           type == QMetaType::Short || type == QMetaType::UInt;
        raw(v.isNull() ? -1 : whole ? int(QMetaType::LongLong) : type);
        if (v.isNull()) continue;
        if (whole) {
            raw(v.toLongLong());
        } else {
            const QByteArray text = v.toString().toUtf8();
            raw(text.size());
            key.append(text);
        }
    }
    return key;
}

const std::vector<QVariantList>* DataSet::keptRows(const QString& sql, const Statement& values) {
    if (!rowCacheOn_) return nullptr;
    // The statement is this dataset's own one for that text, and the parameter values come from
    // the caller's statement.
    const Statement* mine = statementsByText_.value(sql);
    if (!mine || !mine->isPrepared()) return nullptr;
    // Writes held back go into the cache before it is read.
    flushWritten();
    const auto kept = rowCache_.constFind(rowsKey(mine->preparedId(), values));
    return kept == rowCache_.constEnd() ? nullptr : &*kept;
}

void DataSet::setRowCache(bool on, CachedWrites writes) {
    // Turning the cache on or off, or changing the write mode, always starts with an empty cache.
    rowCacheOn_ = on;
    cachedWrites_ = writes;
    rowCache_.clear();
    heldKey_.clear();
    heldWritten_ = false;
}

namespace {

// The place of a value in an ascending order as the server sorts it: NULL first, numbers by
// their value. Texts sort by a collation the server knows and we do not: nullopt.
std::optional<int> orderOf(const QVariant& a, const QVariant& b) {
    const bool aNull = isNullValue(a), bNull = isNullValue(b);
    // NULL equals NULL and comes before every value.
    if (aNull || bNull) return aNull == bNull ? 0 : aNull ? -1 : 1;
    auto number = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Double:
            return true;
        default:
            return false;
        }
    };
    if (!number(a) || !number(b)) return std::nullopt;
    // Two whole numbers compare as 64-bit integers, and a double on either side compares both as
    // doubles. Any other type gives nullopt, which flushWritten's test counts as not equal.
    if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

namespace {

// One field's values made comparable once for a sort: texts as their stored bytes, one buffer for
// all rows, the rest as numbers.
struct SortColumn {
    // One flag per row, so a NULL needs no value.
    std::vector<char> null;
    std::vector<qint64> whole;
    std::vector<double> real;
    // Each row's offset and length in `bytes`.
    std::vector<std::pair<qsizetype, qsizetype>> spans; // into bytes
    QByteArray bytes;
    enum { Whole, Real, Bytes } kind = Whole;

    int compare(size_t a, size_t b) const {
        // NULL first, as the server's ascending order puts it.
        if (null[a] || null[b]) return null[a] == null[b] ? 0 : null[a] ? -1 : 1;
        switch (kind) {
        case Whole:
            return whole[a] < whole[b] ? -1 : whole[a] > whole[b] ? 1 : 0;
        case Real:
            return real[a] < real[b] ? -1 : real[a] > real[b] ? 1 : 0;
        case Bytes:
            break;
        }
        // As an index orders them: trailing blanks do not count ("a" and "a " are equal), and a
        // text comes before every longer one it begins ("a" before "a" and a tab).
        const auto* x = reinterpret_cast<const unsigned char*>(bytes.constData() + spans[a].first);
        const auto* y = reinterpret_cast<const unsigned char*>(bytes.constData() + spans[b].first);
        qsizetype xn = spans[a].second, yn = spans[b].second;
        while (xn > 0 && x[xn - 1] == ' ')
            --xn;
        while (yn > 0 && y[yn - 1] == ' ')
            --yn;
        // Worked example: "ab" and "ab  " are equal, and "a" comes before "ab" because the common
        // part is equal and "a" is shorter.
        if (const int c = std::memcmp(x, y, std::min(xn, yn))) return c < 0 ? -1 : 1;
        return xn < yn ? -1 : xn > yn ? 1 : 0;
    }
};

} // namespace

void DataSet::sortRows(const QStringList& fieldNames) {
    // Pending edits are posted and every row is read first, so the sort covers all of the rows.
    checkBrowseMode();
    readAll();
    // An unknown field name throws before anything is sorted.
    std::vector<SortColumn> columns(fieldNames.size());
    const size_t n = rows_.size();
    for (qsizetype c = 0; c < fieldNames.size(); ++c) {
        const Field& f = fieldByName(fieldNames[c]);
        SortColumn& column = columns[c];
        column.null.resize(n);
        switch (f.type_) {
        case FieldType::Text:
        case FieldType::TextBlob:
        case FieldType::BinaryBlob:
            column.kind = SortColumn::Bytes;
            column.spans.resize(n);
            break;
        case FieldType::Float:
            column.kind = SortColumn::Real;
            column.real.resize(n);
            break;
        default:
            column.kind = SortColumn::Whole;
            column.whole.resize(n);
            break;
        }
        for (size_t r = 0; r < n; ++r) {
            const QVariant& v = rows_[r].values[f.index_];
            column.null[r] = isNullValue(v);
            if (column.null[r]) continue;
            switch (column.kind) {
            case SortColumn::Bytes: {
                // Texts are compared as their Windows-1251 bytes, so the order is the code page's
                // byte order.
                const QByteArray b = v.typeId() == QMetaType::QByteArray
                                         ? v.toByteArray()
                                         : sys::toCp1251(v.toString());
                column.spans[r] = {column.bytes.size(), b.size()};
                column.bytes += b;
                break;
            }
            case SortColumn::Real:
                column.real[r] = v.toDouble();
                break;
            case SortColumn::Whole:
                switch (f.type_) {
                case FieldType::Date:
                    // Dates, timestamps and times become integers: day numbers, milliseconds since
                    // the epoch and milliseconds since midnight.
                    column.whole[r] = v.toDate().toJulianDay();
                    break;
                case FieldType::Timestamp:
                    column.whole[r] = v.toDateTime().toMSecsSinceEpoch();
                    break;
                case FieldType::Time:
                    column.whole[r] = v.toTime().msecsSinceStartOfDay();
                    break;
                default:
                    column.whole[r] = v.toLongLong();
                    break;
                }
                break;
            }
        }
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<int>(i);
    // Stable, so rows that are equal on every sort field keep the order they had.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const SortColumn& c : columns)
            if (const int r = c.compare(a, b)) return r < 0;
        return false;
    });
    // The rows the filter passed stay the ones shown, now in the new order.
    std::vector<char> shown(n, 0);
    // Rows that the filter passed are marked by their old places.
    for (int i : view_)
        shown[i] = 1;
    // The current row is found again afterwards by its bookmark, 0 when there is none.
    const Bookmark keep = currentRow() ? currentRow()->id : 0;
    std::vector<Row> sorted;
    sorted.reserve(n);
    std::vector<int> view;
    view.reserve(view_.size());
    current_ = -1;
    for (int i : order) {
        if (shown[i]) {
            if (rows_[i].id == keep) current_ = static_cast<int>(view.size());
            view.push_back(static_cast<int>(sorted.size()));
        }
        sorted.push_back(std::move(rows_[i]));
    }
    rows_ = std::move(sorted);
    view_ = std::move(view);
    // If the current row is no longer found, the first shown row becomes current.
    if (current_ < 0 && !view_.empty()) current_ = 0;
    notifyLayout();
    scrolled();
}

void DataSet::forgetWritten() {
    // Before a write: unless written rows are kept and a key is held, all cached rows are dropped,
    // since the write can change any of them.
    if (cachedWrites_ != CachedWrites::Keep || heldKey_.isEmpty()) rowCache_.clear();
}

void DataSet::keepWritten() {
    // Marks the rows held as changed; they go into the cache on the next flush.
    if (rowCacheOn_ && cachedWrites_ == CachedWrites::Keep && !heldKey_.isEmpty())
        heldWritten_ = true;
}

void DataSet::flushWritten() {
    // The flag is cleared first, so a nested call does nothing.
    if (!heldWritten_) return;
    heldWritten_ = false;
    auto forgetAll = [&] {
        rowCache_.clear();
        heldKey_.clear();
    };
    // Every row must still hold the bound value in each link field. A row that differs, or a text
    // value that orderOf cannot order, empties the whole cache.
    for (const Row& r : rows_)
        for (const auto& [index, bound] : heldLink_)
            if (orderOf(r.values.value(index), bound) != 0)
                return forgetAll(); // written for another select: which one is not known here
    std::vector<QVariantList> rows;
    rows.reserve(rows_.size());
    for (const Row& r : rows_)
        rows.push_back(r.values);
    // Rows that cannot be put in rowOrder's order are not kept, and the whole cache goes with
    // them.
    if (!putInRowOrder(rows)) return forgetAll();
    // The rows held replace the entry of the key they were read under.
    rowCache_[heldKey_] = std::move(rows);
}

bool DataSet::putInRowOrder(std::vector<QVariantList>& rows) const {
    // The field indexes to sort by; an unknown or non-stored field means no order can be
    // established.
    std::vector<int> order;
    for (const QString& name : rowOrder) {
        const Field* f = findField(name);
        if (!f || !f->stored_) return false;
        order.push_back(f->index_);
    }
    // Set to false by the comparison as soon as some pair of values has no known order.
    bool sortable = true;
    auto before = [&](const QVariantList& a, const QVariantList& b) {
        for (int index : order) {
            const std::optional<int> c = orderOf(a.value(index), b.value(index));
            if (!c) {
                sortable = false;
                return false;
            }
            if (*c != 0) return *c < 0;
        }
        return false;
    };
    // Edits keep the order; rows added at the end mostly do too.
    if (!std::is_sorted(rows.begin(), rows.end(), before) && sortable)
        std::stable_sort(rows.begin(), rows.end(), before);
    // False when some pair could not be ordered; the rows are then left as they were.
    return sortable;
}

void DataSet::keepStoredCalculated(QVariantList& values) const {
    // Without stored calculated fields the row keeps its width.
    if (storedCalculated_.empty()) return;
    values.resize(qsizetype(fields_.size() + storedCalculated_.size()));
    // Each slot gets the value read for its field, before calculate overwrites the field.
    for (const auto& [field, slot] : storedCalculated_)
        values[slot] = values[field];
}

void DataSet::calculate(QVariantList& values) {
    // calculating_ stops recursion when onCalcFields sets fields, since setValue would calculate
    // again.
    if (!onCalcFields || calculating_) return;
    calculating_ = true;
    // The previous target is restored afterwards, so a calculation inside a filter test or another
    // calculation returns to its own row.
    QVariantList* previous = overrideRow_;
    overrideRow_ = &values;
    try {
        onCalcFields(*this);
    } catch (...) {
        overrideRow_ = previous;
        calculating_ = false;
        throw;
    }
    overrideRow_ = previous;
    calculating_ = false;
}

void DataSet::open() {
    if (isActive()) return;
    // A dataset with no select text throws here, before anything changes.
    if (blank(selectSQL)) throw Error(QStringLiteral("Набір даних %1 не має запиту").arg(name_));
    // The fields of the same select stay: a detail that follows its master opens over and over.
    if (selectSQL != fieldsSelect_ || defs_.size() != fieldsDefs_) clearFields();
    try {
        readRows();
        // Browse is set before the filter and the view are built, and a failure below puts the
        // dataset back to Inactive.
        state_ = DataSetState::Browse;
        compileFilter();
        rebuildView();
    } catch (...) {
        // A dataset that could not be read stays closed, its select too.
        stopReading();
        state_ = DataSetState::Inactive;
        rows_.clear();
        view_.clear();
        current_ = -1;
        throw;
    }
    // Worked example: a dataset that opens empty has current_ -1 and both bof_ and eof_ true.
    current_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    notifyState();
    // afterOpen runs before the controls hear of the new rows.
    if (afterOpen) afterOpen(*this);
    notifyLayout();
    scrolled();
}

void DataSet::close() {
    if (!isActive()) return;
    // The cursor is closed and written rows go to the cache before the rows are cleared.
    stopReading();
    flushWritten();
    state_ = DataSetState::Inactive;
    rows_.clear();
    view_.clear();
    editBuffer_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    notifyState();
    notifyLayout();
    // Each source hears of the move unless controls are disabled. No pending mark is set here, so
    // enabling controls later replays only what other calls held back.
    for (DataSource* s : sources_)
        if (!controlsDisabled()) emit s->scrolled();
}

int DataSet::viewIndexOfKey(const QVariant& key, size_t from) const {
    // No key field, or a NULL key, finds nothing.
    const Field* k = findField(keyField);
    if (!k || isNullValue(key)) return -1;
    for (size_t i = from; i < view_.size(); ++i)
        if (rows_[view_[i]].values.value(k->index_) == key) return static_cast<int>(i);
    return -1;
}

void DataSet::fullRefresh() {
    checkActive();
    // A pending edit or insert is posted before the read.
    if (state_ != DataSetState::Browse) post();
    const Field* k = findField(keyField);
    const QVariant key = k ? k->value() : QVariant();
    const int oldIndex = current_;
    // Asked for the rows as the server has them now.
    rowCache_.clear();
    // Nothing written is flushed into a cache that has just been cleared.
    heldWritten_ = false;
    readRows();
    // The old view points into rows that are gone; the key finds the row again below.
    view_.clear();
    current_ = -1;
    try {
        rebuildView();
    } catch (...) {
        view_.clear();
        current_ = -1;
        throw;
    }
    // The current row is found again by its key value, not by its place.
    int index = viewIndexOfKey(key);
    // The row stood further down: the rows up to it are read.
    while (index < 0 && reading_ && !readingNow_ && !isNullValue(key)) {
        // Only the newly read part of the view is searched.
        const size_t from = view_.size();
        readFromCursor(std::max(rowsPerRead, 1));
        index = viewIndexOfKey(key, from);
    }
    // Worked example: a key no longer found, an old place 12 and 10 rows now shown make row 9
    // current.
    if (index < 0) index = std::min(oldIndex, static_cast<int>(view_.size()) - 1);
    // An empty view leaves no current row.
    current_ = view_.empty() ? -1 : std::max(index, 0);
    bof_ = eof_ = view_.empty();
    notifyLayout();
    scrolled();
}

bool DataSet::readAgain(Row& row) {
    // Cleared first, so a row that the refresh cannot find is not asked for again.
    row.partial = false;
    Statement& s = prepared(refreshSQL);
    // Field values are bound, so OLD_ parameters and the key come from the row as it stands.
    bindParams(s, true);
    s.execute();
    // False when the server no longer has the row, and its values then stay as they were.
    if (!s.fetch()) return false;
    const Row fresh = readRow(s);
    // Only the columns the refresh returns are replaced; the row's other fields stay.
    for (int i = 0; i < s.fieldCount(); ++i)
        if (const Field* f = findField(s.field(i).name))
            row.values[f->index_] = fresh.values[f->index_];
    keepStoredCalculated(row.values);
    calculate(row.values);
    s.close();
    return true;
}

void DataSet::refreshRecord() {
    checkActive();
    Row* row = currentRow();
    // No current row, or no refresh text, leaves everything as it is.
    if (!row || blank(refreshSQL)) return;
    readAgain(*row);
    notifyField(nullptr);
}

void DataSet::completeCurrent() {
    // Not while editing or while a calculation or filter has redirected the fields.
    if (state_ != DataSetState::Browse || overrideRow_) return;
    Row* row = currentRow();
    if (!row || !row->partial) return;
    try {
        readAgain(*row);
    } catch (...) {
        // If reading the row fails, it stays partial so the next access tries again.
        row->partial = true; // asked again the next time
        throw;
    }
}

void DataSet::compileFilter() {
    filterTest_ = nullptr;
    // Filtering off, or a blank filter, lets every row pass.
    if (!filtered_ || blank(filter_)) return;
    // A null compiler, set by setFilterCompiler's caller, makes any non-blank filter fail here.
    if (!filterCompiler()) throw Error(QStringLiteral("Фільтри наборів даних недоступні"));
    filterTest_ = filterCompiler()(filter_);
}

bool DataSet::passesFilter(const Row& row) const {
    if (!filterTest_) return true;
    auto* self = const_cast<DataSet*>(this);
    // The filter works on a copy, so nothing it writes reaches the row.
    QVariantList values = row.values;
    QVariantList* previous = self->overrideRow_;
    // The fields read the copy while the test runs, and the previous target is restored
    // afterwards.
    self->overrideRow_ = &values;
    bool pass = false;
    try {
        pass = filterTest_(*this);
    } catch (...) {
        self->overrideRow_ = previous;
        throw;
    }
    self->overrideRow_ = previous;
    return pass;
}

void DataSet::rebuildView() {
    // The current row is kept by bookmark, and the first shown row is current when it does not
    // pass.
    const Row* before = currentRow();
    const Bookmark keep = before ? before->id : 0;
    view_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (passesFilter(rows_[i])) view_.push_back(static_cast<int>(i));
    // An empty view means that no row passes: while rows are still coming, one that does is
    // looked for.
    while (view_.empty() && reading_ && !readingNow_)
        readFromCursor(std::max(rowsPerRead, 1));
    // An empty view leaves current_ at -1.
    current_ = view_.empty() ? -1 : 0;
    for (size_t i = 0; keep && i < view_.size(); ++i)
        if (rows_[view_[i]].id == keep) current_ = static_cast<int>(i);
}

void DataSet::applyFilter(const std::function<void()>& undo) {
    // A filter that fails, in compiling or on a row, is refused and the previous state stays.
    try {
        compileFilter();
        rebuildView();
    } catch (...) {
        // The undo callback brings back the previous setting, which is compiled and applied again
        // before the error goes on.
        undo();
        compileFilter();
        rebuildView();
        throw;
    }
    bof_ = true;
    eof_ = view_.empty();
    notifyLayout();
    scrolled();
}

void DataSet::setFilter(const QString& text) {
    // Pending edits are posted only when the change actually refilters rows that are shown.
    if (filtered_ && isActive()) checkBrowseMode();
    // A closed or unfiltered dataset just stores the text, to be used on the next open or
    // setFiltered(true).
    const QString previous = filter_;
    filter_ = text;
    if (filtered_ && isActive()) applyFilter([&] { filter_ = previous; });
}

void DataSet::setFiltered(bool on) {
    if (filtered_ == on) return;
    // A closed dataset only records the setting.
    filtered_ = on;
    if (!isActive()) return;
    checkBrowseMode();
    // A filter that fails when turned on leaves filtering off.
    applyFilter([&] { filtered_ = false; });
}

DataSet::Row* DataSet::currentRow() {
    // Null when current_ is -1 or points past the view.
    if (current_ < 0 || current_ >= static_cast<int>(view_.size())) return nullptr;
    return &rows_[view_[current_]];
}

const DataSet::Row* DataSet::currentRow() const {
    return const_cast<DataSet*>(this)->currentRow();
}

// Reads from, in this order: a row redirected by a calculation or filter, the edit buffer while
// editing or inserting, and the current row.
const QVariant& DataSet::currentValueConst(int index) const {
    static const QVariant null;
    if (index < 0) return null; // a field the open select does not have
    if (overrideRow_) return index < overrideRow_->size() ? (*overrideRow_)[index] : null;
    // A buffer shorter than the index, an empty one for example, reads NULL.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return index < editBuffer_.size() ? editBuffer_[index] : null;
    const Row* row = currentRow();
    if (row && row->partial) // a move that told no one: the row is read whole before it is used
        const_cast<DataSet*>(this)->completeCurrent();
    if (!row || index >= row->values.size()) return null;
    return row->values[index];
}

QVariant DataSet::convertForField(const Field& f, const QVariant& v) const {
    // NULL in gives NULL out for every field type.
    if (isNullValue(v)) return {};
    // Empty text is stored as NULL in every field type.
    const int type = v.typeId();
    if (type == QMetaType::QString && static_cast<const QString*>(v.constData())->isEmpty())
        return {}; // empty texts are stored as NULL
    // Most values come in the type the field holds already.
    if ((f.type_ == FieldType::Integer && type == QMetaType::LongLong) ||
        (f.type_ == FieldType::Float && type == QMetaType::Double) ||
        ((f.type_ == FieldType::Text || f.type_ == FieldType::TextBlob) &&
         type == QMetaType::QString))
        return v;
    QVariant out = v;
    bool ok = true;
    switch (f.type_) {
    case FieldType::Integer:
        out = v.toLongLong(&ok);
        // A double that toLongLong cannot take is rounded half away from zero instead.
        if (!ok && v.typeId() == QMetaType::Double) {
            out = static_cast<qlonglong>(std::llround(v.toDouble()));
            ok = true;
        }
        break;
    case FieldType::Float:
        // Text goes through the program's number parsing; other types through QVariant.
        if (v.typeId() == QMetaType::QString)
            out = sys::textToFloat(v.toString());
        else
            out = v.toDouble(&ok);
        break;
    case FieldType::Text:
    case FieldType::TextBlob:
        out = v.typeId() == QMetaType::QByteArray ? sys::fromCp1251(v.toByteArray()) : v.toString();
        break;
    case FieldType::Date:
        // An invalid date, for example from text that is no date, fails the ok test and throws
        // below.
        out = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        ok = out.toDate().isValid();
        break;
    case FieldType::Timestamp:
        out = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        ok = out.toDateTime().isValid();
        break;
    case FieldType::BinaryBlob:
        out = v.typeId() == QMetaType::QString ? sys::toCp1251(v.toString()) : v.toByteArray();
        break;
    case FieldType::Boolean:
        out = v.toBool();
        break;
    case FieldType::Time:
        out = v.toTime();
        ok = out.toTime().isValid();
        break;
    case FieldType::Other:
        break;
    }
    // The error names the value given and the field.
    if (!ok)
        throw Error(
            QStringLiteral("Значення '%1' не підходить для поля %2").arg(v.toString(), f.name_));
    return out;
}

// ---- navigation -------------------------------------------------------------------------------

void DataSet::moveTo(int viewIndex) {
    // Posts any pending edit before moving.
    checkBrowseMode();
    if (view_.empty()) {
        current_ = -1;
        return;
    }
    // Worked example: with 10 rows shown, 15 goes to 9 and -3 goes to 0.
    const int target = std::clamp(viewIndex, 0, static_cast<int>(view_.size()) - 1);
    // The afterScroll rule and the controls hear of the move only when the row really changed.
    const bool moved = target != current_;
    current_ = target;
    if (moved) scrolled();
}

void DataSet::first() {
    moveTo(0);
    bof_ = true;
    eof_ = view_.empty();
}

void DataSet::last() {
    // The edit is posted before the rows are read, because posting an insert adds a row.
    checkBrowseMode(); // before the last place is known: posting an insert adds a row
    readAll();
    moveTo(static_cast<int>(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void DataSet::next() {
    checkBrowseMode();
    // At the last row held, more are read from the cursor first, so eof_ is not set while rows are
    // still coming.
    if (reading_ && current_ >= static_cast<int>(view_.size()) - 1) readMore();
    if (!view_.empty()) bof_ = false;
    // At the end the row stays and only eof_ is set.
    if (view_.empty() || current_ >= static_cast<int>(view_.size()) - 1) {
        eof_ = true;
        return;
    }
    moveTo(current_ + 1);
    bof_ = false;
    eof_ = false;
}

void DataSet::prior() {
    checkBrowseMode();
    // At the first row, prior only sets bof_.
    if (!view_.empty()) eof_ = false;
    if (view_.empty() || current_ <= 0) {
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
    bof_ = false;
    eof_ = false;
}

int DataSet::recNo() const {
    // One-based. While inserting it is the new row's place; with no row it is 0.
    if (state_ == DataSetState::Insert) return insertAt_ + 1;
    return current_ < 0 ? 0 : current_ + 1;
}

void DataSet::setRecNo(int recNo) {
    checkBrowseMode();
    // Rows are read until the position exists or the cursor ends; moveTo then clamps it.
    while (reading_ && !readingNow_ && recNo > static_cast<int>(view_.size()))
        readMore();
    moveTo(recNo - 1);
    bof_ = current_ <= 0;
    eof_ = view_.empty();
}

Bookmark DataSet::bookmark() const {
    const Row* row = currentRow();
    return row ? row->id : 0;
}

Bookmark DataSet::bookmarkAt(int row) const {
    // 0 stands for no row, as bookmark() gives when there is no current row.
    if (row < 0 || row >= static_cast<int>(view_.size())) return 0;
    return rows_[view_[row]].id;
}

QVariant DataSet::valueAt(int row, int fieldIndex) const {
    if (row < 0 || row >= static_cast<int>(view_.size()) || fieldIndex < 0) return {};
    // The current row in Edit shows the edit buffer. A row being inserted is not yet in the view.
    if (row == current_ && (state_ == DataSetState::Edit)) return editBuffer_.value(fieldIndex);
    return rows_[view_[row]].values.value(fieldIndex);
}

bool DataSet::bookmarkValid(Bookmark b) const {
    // Only rows the filter shows count; a bookmark of 0 is never valid.
    return b && std::any_of(view_.begin(), view_.end(), [&](int i) { return rows_[i].id == b; });
}

void DataSet::gotoBookmark(Bookmark b) {
    checkBrowseMode();
    for (size_t i = 0; i < view_.size(); ++i) {
        if (rows_[view_[i]].id == b) {
            moveTo(static_cast<int>(i));
            bof_ = eof_ = false;
            return;
        }
    }
    // A row that was deleted or is filtered out cannot be reached.
    throw Error(QStringLiteral("Запис не знайдено"));
}

bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions options) {
    // Several fields are named in one text joined by ';', with values in the same order.
    return locateValues(fields, values.constData(), values.size(), options);
}

bool DataSet::locate(const QString& field, const QVariant& value, LocateOptions options) {
    return locateValues(field, &value, 1, options);
}

bool DataSet::locateValues(const QString& fields, const QVariant* values, qsizetype count,
                           LocateOptions options) {
    checkBrowseMode();
    // The field list of each text is looked up once and kept: "ID; NAME" gives fields ID and NAME,
    // and an unknown name throws.
    auto found = locateFields_.constFind(fields);
    if (found == locateFields_.constEnd()) {
        std::vector<const Field*> named;
        for (const QString& n : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            named.push_back(&fieldByName(n.trimmed()));
        found = locateFields_.insert(fields, std::move(named));
    }
    const std::vector<const Field*>& keys = *found;
    // Worked example: two fields with one value throws.
    if (keys.size() != size_t(count))
        throw Error(QStringLiteral("Кількість полів і значень пошуку не збігається"));
    // A value looked for in a field that is no text, as the field holds it: converted once.
    QVarLengthArray<std::optional<QVariant>, 4> converted(count);
    // Text fields compare as text, so they need no conversion.
    for (size_t k = 0; k < keys.size(); ++k) {
        if (keys[k]->type_ == FieldType::Text || keys[k]->type_ == FieldType::TextBlob) continue;
        try {
            converted[k] = convertForField(*keys[k], values[k]);
        } catch (const std::exception&) {
        }
    }
    // Both NULL and empty text look for NULL, just as empty text is stored as NULL.
    QVarLengthArray<char, 4> wantNull(count);
    for (size_t k = 0; k < keys.size(); ++k)
        wantNull[k] = isNullValue(values[k]) ||
                      (values[k].typeId() == QMetaType::QString && values[k].toString().isEmpty());
    auto matches = [&](const QVariant& have, size_t k) {
        const QVariant& want = values[k];
        const Field& f = *keys[k];
        if (wantNull[k]) return isNullValue(have);
        if (isNullValue(have)) return false;
        // Integer keys compare without the general path below.
        if (converted[k] && converted[k]->typeId() == QMetaType::LongLong &&
            have.typeId() == QMetaType::LongLong)
            return converted[k]->toLongLong() == have.toLongLong(); // keys, the common case
        if (f.type_ == FieldType::Text || f.type_ == FieldType::TextBlob) {
            const QString h = have.toString(), w = want.toString();
            const Qt::CaseSensitivity cs =
                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // partialKey matches rows that begin with the value: "Ко" finds "Коваль".
            return options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
        }
        // A value the field could not hold, such as "abc" for an integer field, matches no row.
        if (!converted[k]) return false; // a value the field cannot hold matches no row
        // Float values that compare unequal as QVariants may still be equal as doubles.
        return *converted[k] == have ||
               (f.type_ == FieldType::Float && converted[k]->toDouble() == have.toDouble());
    };
    for (size_t i = 0;; ++i) {
        // With readRest off, or the cursor done, the search fails at the last row held.
        if (i == view_.size()) {
            // Past the rows held: those still coming are read until one matches.
            if (!options.readRest || !reading_) return false;
            readMore();
            // The view did not grow, so the cursor had nothing more to give.
            if (i == view_.size()) return false;
        }
        const Row& row = rows_[view_[i]];
        bool all = true;
        for (size_t k = 0; k < keys.size() && all; ++k) {
            const int index = keys[k]->index_;
            static const QVariant none;
            all = matches(index >= 0 && index < row.values.size() ? row.values[index] : none, k);
        }
        if (all) {
            moveTo(static_cast<int>(i));
            bof_ = eof_ = false;
            return true;
        }
    }
}

void DataSet::scrolled() {
    // A partial current row is read whole before afterScroll sees it.
    completeCurrent();
    if (afterScroll) afterScroll(*this);
    // afterScroll runs even while controls are disabled; only the signals wait.
    if (controlsDisabled()) {
        pendingNotify_ = true;
        return;
    }
    // The sources are copied first, since a handler may attach or detach one.
    for (DataSource* s : QVarLengthArray<DataSource*, 8>(sources_.begin(), sources_.end()))
        emit s->scrolled();
}

void DataSet::notifyLayout() {
    if (controlsDisabled()) {
        pendingNotify_ = true;
        return;
    }
    for (DataSource* s : QVarLengthArray<DataSource*, 8>(sources_.begin(), sources_.end()))
        emit s->layoutChanged();
}

void DataSet::notifyField(Field* field) {
    if (controlsDisabled()) {
        pendingNotify_ = true;
        return;
    }
    for (DataSource* s : QVarLengthArray<DataSource*, 8>(sources_.begin(), sources_.end()))
        emit s->fieldChanged(field);
}

// State changes are never withheld, even with controls disabled.
void DataSet::notifyState() {
    for (DataSource* s : QVarLengthArray<DataSource*, 8>(sources_.begin(), sources_.end()))
        emit s->stateChanged(state_);
}

void DataSet::disableControls() {
    // Disabling is counted, so nested pairs of disable and enable work.
    ++disabled_;
}

void DataSet::enableControls() {
    // An enable without a matching disable does nothing.
    if (disabled_ == 0) return;
    // Only the last enable replays, and only when something was held back.
    if (--disabled_ > 0 || !pendingNotify_) return;
    pendingNotify_ = false;
    // The replay is always a layout change and a move, whichever signals were held back.
    for (DataSource* s : QVarLengthArray<DataSource*, 8>(sources_.begin(), sources_.end())) {
        emit s->layoutChanged();
        emit s->scrolled();
    }
}

// ---- editing ----------------------------------------------------------------------------------

void DataSet::setState(DataSetState s) {
    // Setting the present state again signals nothing.
    if (state_ == s) return;
    state_ = s;
    notifyState();
}

void DataSet::edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    // An empty view turns an edit into an insert.
    if (view_.empty()) {
        insert();
        return;
    }
    // The row is read whole before it is copied into the buffer.
    completeCurrent();
    if (beforeEdit) beforeEdit(*this);
    // The buffer is a copy, so the row holds its old values until post.
    editBuffer_ = currentRow()->values;
    // The bookmark lets post find the row again even if current_ has moved.
    editRow_ = currentRow()->id;
    setState(DataSetState::Edit);
}

void DataSet::startInsert(bool atEnd) {
    checkActive();
    // A pending edit is posted before the insert begins.
    if (state_ != DataSetState::Browse) post();
    readAll(); // the new row's place among all of them
    if (beforeInsert) beforeInsert(*this);
    editBuffer_ = QVariantList(fields_.size());
    // Worked example: append, or no current row, places the row after the last one shown; insert
    // with row 3 current places it at 3, before that row.
    insertAt_ = atEnd || current_ < 0 ? static_cast<int>(view_.size()) : current_;
    setState(DataSetState::Insert);
    try {
        if (onNewRecord) onNewRecord(*this);
        calculate(editBuffer_);
    } catch (...) {
        // A failing new-record rule or calculation leaves no insert behind.
        editBuffer_.clear();
        setState(DataSetState::Browse);
        throw;
    }
    // nullptr tells the controls that every field may have changed.
    notifyField(nullptr);
}

void DataSet::insert() {
    startInsert(false);
}

void DataSet::append() {
    startInsert(true);
}

void DataSet::runStatement(const QString& sql, bool withFieldValues) {
    Statement& s = prepared(sql);
    bindParams(s, withFieldValues);
    s.execute();
}

namespace {

// The parameter a column's value goes into: its name without the SQL quotes.
QString paramName(const QString& column) {
    // Worked example: "Name" in quotes gives Name, doubled quotes inside become one, and an
    // unquoted column is returned as it is.
    if (column.size() >= 2 && column.startsWith(QLatin1Char('"')) &&
        column.endsWith(QLatin1Char('"')))
        return column.mid(1, column.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return column;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    // NULL equals only NULL.
    const bool aNull = isNullValue(a), bNull = isNullValue(b);
    return aNull || bNull ? aNull == bNull : a == b;
}

// Columns whose value comes back from the server exactly as it was read, so that a comparison
// with it tells whether someone has changed it since. Blobs cannot be compared, and times carry
// fractions finer than the program reads.
bool comparable(FieldType type) {
    switch (type) {
    case FieldType::BinaryBlob:
    case FieldType::TextBlob:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::Other:
        return false;
    default:
        return true;
    }
}

} // namespace

void DataSet::setUpdateTarget(const QString& table, const QString& key,
                              const QStringList& columns) {
    // The update statements made for the old target are dropped.
    updateTable_ = table;
    updateKey_ = key;
    updateColumns_ = columns;
    // The fields are looked up again for the new columns.
    updateStatements_.clear();
    updateFields_.clear();
}

void DataSet::updateChangedColumns() {
    const Row* row = editedRow();
    // There is no row to compare with while inserting when nothing is current, or when the edited
    // row has gone.
    if (!row) throw Error(QStringLiteral("Немає запису для зміни"));
    // Which columns changed, as a key for the statement written for that set before.
    if (updateFields_.empty())
        for (const QString& column : updateColumns_)
            updateFields_.push_back(findField(paramName(column)));
    // A calculated column is compared with what the server holds, not with the rule's value when
    // the row was read: a row written by something else would otherwise never be put right.
    const auto asStoredIndex = [this](const Field* f) {
        // A stored calculated field is compared through its slot, which holds the value read from
        // the server.
        for (const auto& [field, slot] : storedCalculated_)
            if (field == f->index_) return slot;
        return f->index_;
    };
    // Worked example: three update columns with only the second one changed give "010", which keys
    // the cached statement for that set.
    QByteArray changed(updateColumns_.size(), '0');
    std::vector<const Field*> fields(updateColumns_.size(), nullptr);
    for (qsizetype i = 0; i < updateColumns_.size(); ++i) {
        const Field* f = updateFields_[size_t(i)];
        // Columns with no field, or only worked out, are never written.
        if (!f || !f->stored_ ||
            sameValue(row->values.value(asStoredIndex(f)), editBuffer_[f->index_]))
            continue;
        changed[i] = '1';
        fields[i] = f;
    }
    // No column changed, so nothing is sent to the server.
    if (!changed.contains('1')) return; // nothing changed: the row stays as it is
    QString& sql = updateStatements_[changed];
    if (sql.isEmpty()) {
        // The row is found by its key as it was read.
        QStringList sets,
            conditions{updateKey_ + QStringLiteral(" = :OLD_") + paramName(updateKey_)};
        for (qsizetype i = 0; i < updateColumns_.size(); ++i) {
            const Field* f = fields[i];
            if (!f) continue;
            const QString& column = updateColumns_[i];
            const QString name = paramName(column);
            // Worked example: target T, key ID and a changed NAME give UPDATE T SET NAME = :NAME
            // WHERE ID = :OLD_ID AND NAME IS NOT DISTINCT FROM :OLD_NAME.
            sets.append(column + QStringLiteral(" = :") + name);
            // A calculated column holds what the program works out, not necessarily what was
            // stored.
            if (comparable(f->type_) && !f->calculated_)
                conditions.append(column + QStringLiteral(" IS NOT DISTINCT FROM :OLD_") + name);
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(updateTable_, sets.join(QStringLiteral(", ")),
                       conditions.join(QStringLiteral(" AND ")));
    }
    Statement& s = prepared(sql);
    bindParams(s, true);
    s.execute();
    // No row matched, because the key is gone or a compared column changed since the read, so the
    // edit stays open.
    if (s.rowsAffected() == 0)
        throw Error(QStringLiteral(
            "Цей запис тим часом змінив або вилучив інший користувач, тому вашу зміну не "
            "записано. Скасуйте зміну (Esc), оновіть дані й внесіть її знову."));
}

void DataSet::post() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // aroundPost gets a callback that posts again with inAroundPost_ set, so the inner call does
    // the work. Returning without calling it leaves the edit open.
    if (aroundPost && !inAroundPost_) {
        struct Inside {
            bool& flag;
            explicit Inside(bool& f) : flag(f) { flag = true; }
            ~Inside() { flag = false; }
        } inside(inAroundPost_);
        // The flag is cleared when the wrapper returns, even if it throws.
        aroundPost(*this, [this] { post(); });
        return;
    }
    readAll(); // before the rows held are pointed into and the write reaches the server
    // beforePost may change the buffer or throw to refuse the post.
    if (beforePost) beforePost(*this);
    const bool inserting = state_ == DataSetState::Insert;
    if (blank(inserting ? insertSQL : updateSQL))
        throw Error(
            QStringLiteral("Набір даних %1 не дозволяє %2 записів")
                .arg(name_, inserting ? QStringLiteral("додавання") : QStringLiteral("зміни")));
    // Refused before anything reaches the server: the row stays as typed, for correction.
    checkStorable();
    // The generator gives a key only to an insert whose key is still NULL, and not when the insert
    // returns its own key.
    if (inserting && !generator.isEmpty() && !insertReturnsKey) {
        Field& key = fieldByName(keyField);
        if (isNullValue(editBuffer_[key.index_])) {
            // The generator's query is prepared once, like the dataset's other statements; its
            // name goes into the text, so it must be a plain identifier.
            for (const QChar c : generator)
                if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
                    throw Error(QStringLiteral("Неприпустиме ім'я генератора: %1").arg(generator));
            // A generator name that is not letters, digits or underscores throws before any text
            // is made from it.
            Statement& next =
                prepared(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator));
            next.execute();
            if (next.fetch()) editBuffer_[key.index_] = next.value(0);
            next.close();
        }
    }
    // The cache is dealt with before the write, so a refused write leaves no stale cached rows.
    forgetWritten();
    // The server's refusal leaves the row in its edit state with everything typed.
    if (inserting && nextFreeKey) {
        // Two users adding rows at once can both have worked out the same key; the later one
        // takes the next free key instead of a row it can never save.
        Field& key = fieldByName(keyField);
        // Up to ten tries. After a refusal for a taken key, nextFreeKey computes another key from
        // the one refused; any other error goes on at once.
        for (int attempt = 1;; ++attempt) {
            try {
                runStatement(insertSQL, true);
                break;
            } catch (const Error& e) {
                if (attempt >= 10 || !keyTaken(e, keyField)) throw;
                editBuffer_[key.index_] = nextFreeKey(*this, editBuffer_[key.index_]);
            }
        }
    } else if (!inserting && !updateTable_.isEmpty()) {
        // With an update target set, only the changed columns are written, and only while none of
        // them has changed on the server.
        updateChangedColumns();
    } else {
        runStatement(inserting ? insertSQL : updateSQL, true);
    }
    // The row is read back after an insert, when refreshAfterUpdate asks for it, or when the
    // database is remote.
    bool readBack = inserting || refreshAfterUpdate || transaction_->database().isRemote();
    if (inserting && insertReturnsKey) {
        // What the insert returns of the row as stored: its key at least.
        Statement& s = prepared(insertSQL);
        // The insert's own result row replaces the values it returns, and no refresh is needed
        // then.
        if (s.fetch()) {
            for (int i = 0; i < s.fieldCount(); ++i)
                if (const Field* f = findField(s.field(i).name))
                    editBuffer_[f->index_] = s.value(i);
            readBack = false;
        }
    }
    // Values that were not read back are made to match what the server stores of the texts.
    if (!readBack) asStored(editBuffer_);
    // Without a refresh text the values stay as written.
    if (readBack && !blank(refreshSQL)) {
        Statement& s = prepared(refreshSQL);
        bindParams(s, true);
        // The refresh finds the row by its key as it is now.
        for (const QString& n : s.paramNames())
            if (n.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
                if (const Field* f = findField(n.mid(4))) s.setParam(n, editBuffer_[f->index_]);
        s.execute();
        // A refresh that finds no row leaves the buffer as written.
        if (s.fetch()) {
            for (int i = 0; i < s.fieldCount(); ++i)
                if (const Field* f = findField(s.field(i).name))
                    editBuffer_[f->index_] = s.value(i);
            s.close();
        }
    }
    // Each column is now what was written or read back.
    keepStoredCalculated(editBuffer_);
    calculate(editBuffer_);
    if (inserting) {
        rows_.push_back(Row{nextId_++, editBuffer_});
        // Worked example: an insert planned at place 7, when only 5 rows are shown now, goes at 5,
        // the end.
        const int at = std::clamp(insertAt_, 0, static_cast<int>(view_.size()));
        // The new row goes at the end of rows_, and only the view holds its place.
        view_.insert(view_.begin() + at, static_cast<int>(rows_.size()) - 1);
        current_ = at;
    } else if (Row* row = editedRow()) {
        // Nothing is updated when the edited row is gone.
        row->values = editBuffer_;
    }
    // The rows held are written into the cache at the next flush.
    keepWritten();
    editBuffer_.clear();
    setState(DataSetState::Browse);
    bof_ = eof_ = false;
    if (afterPost) afterPost(*this);
    if (inserting) {
        notifyLayout();
        scrolled();
    } else {
        notifyField(nullptr);
    }
}

void DataSet::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // Cancelling an insert makes the row at the old place current again, so the move is signalled.
    const bool inserting = state_ == DataSetState::Insert;
    editBuffer_.clear();
    setState(DataSetState::Browse);
    if (afterCancel) afterCancel(*this);
    notifyField(nullptr);
    if (inserting) scrolled();
}

void DataSet::setFieldCaption(const QString& fieldName, const QString& caption) {
    // "&Назва:" reads "Назва".
    QString shown = QString(caption).remove(QLatin1Char('&')).trimmed();
    // Worked example: "&Назва:" gives "Назва" and "Сума : :" gives "Сума".
    while (shown.endsWith(QLatin1Char(':')))
        shown = shown.chopped(1).trimmed();
    // Keyed by folded name, so the caption is found whatever the case of the field name. An empty
    // caption is not kept.
    if (!shown.isEmpty()) captions_.insert(fieldName.toCaseFolded(), shown);
}

void DataSet::checkStorable() const {
    // Checked field by field, and the first text that does not fit stops the post.
    for (const Field* f : fields_) {
        // A field the program only works out is not written.
        if ((f->type_ != FieldType::Text && f->type_ != FieldType::TextBlob) || !f->stored_)
            continue;
        const QVariant& v = editBuffer_[f->index_];
        // Only values held as QString are checked.
        if (v.typeId() != QMetaType::QString) continue;
        const QString& text = *static_cast<const QString*>(v.constData());
        if (sys::fitsCp1251(text)) continue;
        // The message names the field by its display label, then by a caption set for it, then by
        // its own name.
        QString name = f->displayLabel;
        if (name.isEmpty()) name = captions_.value(f->name_.toCaseFolded(), f->name_);
        throw Error(sys::unstorableTextRefusal(name, text));
    }
}

void DataSet::asStored(QVariantList& values) const {
    // Texts travel in Windows-1251; checkStorable let through only the modifier apostrophe it
    // has not, which comes back as the code page's own.
    for (const Field* f : fields_) {
        // Only texts are brought into the form the server stores.
        if (f->type_ != FieldType::Text && f->type_ != FieldType::TextBlob) continue;
        QVariant& v = values[f->index_];
        if (v.typeId() == QMetaType::QString && !sys::keepsCp1251(v.toString()))
            v = sys::fromCp1251(sys::toCp1251(v.toString()));
    }
}

void DataSet::removeAll() {
    checkActive();
    if (blank(deleteSQL))
        throw Error(QStringLiteral("Набір даних %1 не дозволяє вилучення записів").arg(name_));
    // Without a single statement for all rows, or with delete rules set, rows are removed one at a
    // time so each row's rules run.
    if (blank(deleteAllSQL) || beforeDelete || afterDelete) {
        // The rules of each row run for each row.
        while (!isEmpty()) {
            first();
            remove();
        }
        return;
    }
    // Pending edits are posted before the rows are deleted.
    checkBrowseMode(); // what is typed is posted first, as moving to the first row would
    flushWritten();
    // With the cache keeping writes, the empty result is kept under the key of the select with its
    // present parameters.
    if (rowCacheOn_ && cachedWrites_ == CachedWrites::Keep) {
        // The rows deleted are those the select reads with the parameters as they are now.
        Statement& select = prepared(selectSQL);
        bindParams(select, false);
        holdRowsOf(select);
    }
    forgetWritten();
    Statement& s = prepared(deleteAllSQL);
    bindParams(s, false);
    s.execute();
    // Every row is dropped locally without reading them first.
    rows_.clear();
    view_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    keepWritten();
    notifyLayout();
    scrolled();
}

void DataSet::remove() {
    checkActive();
    // Removing while inserting only drops the new row.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped, not posted, before the delete.
    if (state_ == DataSetState::Edit) cancel();
    if (view_.empty()) throw Error(QStringLiteral("Немає запису для вилучення"));
    if (blank(deleteSQL))
        throw Error(QStringLiteral("Набір даних %1 не дозволяє вилучення записів").arg(name_));
    // Every row is read before the server changes anything.
    readAll(); // before the rows held are pointed into and the write reaches the server
    // The row's details are posted before it is deleted.
    postDetails();
    if (beforeDelete) beforeDelete(*this);
    // The handler may have moved us (deleting details of other datasets never does).
    const Row* row = currentRow();
    // No row is current after beforeDelete, so nothing is deleted.
    if (!row) return;
    const Bookmark id = row->id;
    // The cache is dealt with before the write reaches the server.
    forgetWritten();
    runStatement(deleteSQL, true);
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == id; });
    // The row is found in rows_ by its bookmark, so its index is correct even if rows_ and the
    // view have different orders.
    const int rowIndex = static_cast<int>(it - rows_.begin());
    rows_.erase(it);
    view_.erase(view_.begin() + current_);
    // Worked example: removing rows_ index 4 makes view entries 5 and 7 into 4 and 6.
    for (int& v : view_)
        if (v > rowIndex) --v;
    // The next row takes the deleted row's place; the last row becomes current when the deleted
    // one was last.
    if (current_ >= static_cast<int>(view_.size())) current_ = static_cast<int>(view_.size()) - 1;
    bof_ = current_ <= 0;
    eof_ = view_.empty();
    keepWritten();
    if (afterDelete) afterDelete(*this);
    notifyLayout();
    scrolled();
}

// ---- fields -----------------------------------------------------------------------------------

Field& DataSet::field(int index) {
    // Positions outside the field list throw rather than give an empty field.
    if (index < 0 || index >= static_cast<int>(fields_.size()))
        throw Error(
            QStringLiteral("Набір даних %1 не має поля з номером %2").arg(name_).arg(index));
    return *fields_[index];
}

Field* DataSet::findField(const QString& name) {
    // The exact spelling is looked up first, and the case-folded name only if that fails.
    if (Field* f = byName_.value(name)) return f;
    return byFoldedName_.value(name.toCaseFolded());
}

void DataSet::indexField(Field* f) {
    // The first of names equal but for their case is the one found, as a search in order finds.
    if (!byName_.contains(f->name_)) byName_.insert(f->name_, f);
    // Worked example: fields "Name" and "NAME" both keep their exact entry, and a search for
    // "name" finds the one indexed first.
    const QString folded = f->name_.toCaseFolded();
    if (!byFoldedName_.contains(folded)) byFoldedName_.insert(folded, f);
}

void DataSet::clearFields() {
    // The definitions in defs_ stay, and only the lists of this select are emptied.
    fields_.clear();
    byName_.clear();
    byFoldedName_.clear();
    byLiteral_.clear();
    literalSlots_.fill({});
    updateFields_.clear();
    locateFields_.clear();
    storedCalculated_.clear();
    linkOf_ = 0;
    ++fieldsGeneration_;
    fieldsSelect_.clear();
    fieldsDefs_ = 0;
}

const Field* DataSet::findField(const QString& name) const {
    return const_cast<DataSet*>(this)->findField(name);
}

Field& DataSet::fieldByName(const QString& name) {
    if (Field* f = findField(name)) return *f;
    throw Error(QStringLiteral("Набір даних %1 не має поля \"%2\"").arg(name_, name));
}

Field& DataSet::fieldByLiteral(FieldName literal) {
    const char* const name = literal.c_str();
    // The slot is chosen from the literal's address, so the lookup uses no text. A different
    // literal landing in the same slot just replaces it.
    LiteralSlot& slot =
        literalSlots_[(reinterpret_cast<quintptr>(name) >> 2) % literalSlots_.size()];
    if (slot.name == name) return *slot.field;
    // The hash is also keyed by address: the same text at another address goes once through
    // fieldByName.
    Field* f = byLiteral_.value(name);
    if (!f) {
        // A name the dataset does not have throws here, and nothing is kept for it.
        f = &fieldByName(QString::fromUtf8(name));
        byLiteral_.insert(name, f);
    }
    slot = {name, f};
    return *f;
}

QStringList DataSet::fieldNames() const {
    QStringList names;
    for (const Field* f : fields_)
        names.append(f->name_);
    return names;
}

void DataSet::attach(DataSource* source) {
    // The same source is never attached twice.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void DataSet::detach(DataSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// ---- DataSource -------------------------------------------------------------------------------

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent) {
    // Attaching already signals the attached controls.
    setDataSet(dataSet);
}

DataSource::~DataSource() {
    // A source whose dataset was destroyed has a null pointer, so it does not detach.
    if (dataSet_) dataSet_->detach(this);
}

void DataSource::setDataSet(DataSet* dataSet) {
    // A source follows one dataset at a time.
    if (dataSet_) dataSet_->detach(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->attach(this);
    // The controls redraw for the new dataset even when it is null.
    emit layoutChanged();
    emit scrolled();
}

} // namespace db
