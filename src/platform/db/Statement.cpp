/*
 * Prepares, runs and reads one SQL statement within a Transaction, and registers itself with both
 * the Database and the Transaction. prepare() turns named parameters into '?' markers, takes the
 * input and output metadata from the server and sizes a buffer for one output row. execute()
 * builds an input message from the bound QVariants and then either opens a cursor or runs the
 * statement at once. fetch() moves row by row, and readRow() decodes the buffer into row_. Input
 * message layouts are cached by shape, so repeated runs with values of the same kind reuse them;
 * every server call goes through detail::call with the database.
 */
#include "Statement.h"

#include "Client.h"
#include "Database.h"
#include "SqlParams.h"
#include "Transaction.h"

#include "platform/sys/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace Firebird;

namespace db {

namespace {

// The longest text a parameter may carry; buildInput refuses longer ones before anything is sent.
constexpr int kMaxVarchar = 32765;
// Character set ids as the server reports them in metadata; only these four are told apart.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;

// Bytes reserved per character, used to turn a text column's byte length into characters: a UTF8
// column of 40 bytes gives 10 characters.
unsigned bytesPerChar(unsigned charset) {
    switch (charset) {
    case kCharsetUnicodeFss:
        return 3;
    case kCharsetUtf8:
        return 4;
    default:
        return 1;
    }
}

// UTF8 and UNICODE_FSS are decoded as UTF-8; any other charset, NONE included, goes through
// sys::fromCp1251.
QString decodeText(const char* data, qsizetype size, unsigned charset) {
    if (charset == kCharsetUtf8 || charset == kCharsetUnicodeFss)
        return QString::fromUtf8(data, size);
    return sys::fromCp1251(data, size);
}

// Maps a server type to the program's field kinds. An integer with a negative scale (a NUMERIC or
// DECIMAL column) counts as Float, BLOB sub-type 1 counts as text, and anything unlisted is Other.
FieldType fieldTypeOf(unsigned sqlType, int subType, int scale) {
    switch (sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? FieldType::Float : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Float;
    case SQL_TEXT:
    case SQL_VARYING:
        return FieldType::Text;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BLOB:
        return subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Other;
    }
}

// One division by an exact power of ten gives the correctly rounded double (0.07 stays 0.07).
double scaled(qint64 value, int scale) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // A scale of -2 gives digits 2, so 1234 becomes 12.34. Digits beyond the table's 10^18, or a
    // positive scale, fall back to pow.
    const int digits = -scale;
    if (digits >= 0 && digits < static_cast<int>(std::size(powers)))
        return static_cast<double>(value) / powers[digits];
    return static_cast<double>(value) / std::pow(10.0, digits);
}

// An invalid or null QVariant is SQL NULL. So is a date, time or timestamp that is not valid, such
// as a default-constructed QDate, even though its QVariant holds a value.
bool isSqlNull(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

// How a parameter value travels in the input message. The server converts it to the type it
// described for the parameter, with its own error when it cannot.
struct WireValue {
    // The SQL type the value is written as; 0 is left for a NULL parameter.
    unsigned type = 0;
    QByteArray bytes; // BLOB content and binary text
    QString text;     // text, put into the message in Windows-1251 (one byte a character)
    // The length written before a VARYING: characters when text is set, else bytes. At one byte a
    // character these equal the bytes placed in the message.
    qsizetype size() const { return text.isNull() ? bytes.size() : text.size(); }
};

// Picks the wire type from the QVariant's own type rather than the described one, except for BLOB
// and BOOLEAN parameters. For a BLOB, a QByteArray goes as it is; a string, or any value for a
// text BLOB (sub-type 1), is encoded with sys::toCp1251; anything else goes through toByteArray.
// Integers of every width travel as INT64, floats as DOUBLE, and every other type as text.
WireValue wireValueOf(const QVariant& v, unsigned described, int describedSubType) {
    WireValue w;
    if (described == SQL_BLOB) {
        w.type = SQL_BLOB;
        if (v.typeId() == QMetaType::QByteArray)
            w.bytes = v.toByteArray();
        else if (describedSubType == 1 || v.typeId() == QMetaType::QString)
            w.bytes = sys::toCp1251(v.toString());
        else
            w.bytes = v.toByteArray();
        return w;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // A bool goes as BOOLEAN only into a BOOLEAN parameter; elsewhere it goes as the integer 0
        // or 1.
        w.type = described == SQL_BOOLEAN ? SQL_BOOLEAN : SQL_INT64;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        w.type = SQL_INT64;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        w.type = SQL_DOUBLE;
        break;
    case QMetaType::QDate:
        w.type = SQL_TYPE_DATE;
        break;
    case QMetaType::QTime:
        w.type = SQL_TYPE_TIME;
        break;
    case QMetaType::QDateTime:
        w.type = SQL_TIMESTAMP;
        break;
    case QMetaType::QByteArray:
        w.type = SQL_VARYING;
        w.bytes = v.toByteArray();
        break;
    default:
        w.type = SQL_VARYING;
        w.text = v.toString();
        if (w.text.isNull()) w.text = QLatin1String(""); // an empty text, not a missing one
        break;
    }
    return w;
}

// Byte length of the fixed-size wire types; a BLOB travels as its 8-byte id. VARYING takes its
// length from the value, hence 0.
unsigned fixedLength(unsigned type) {
    switch (type) {
    case SQL_INT64:
    case SQL_DOUBLE:
    case SQL_TIMESTAMP:
    case SQL_BLOB:
        return 8;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return 4;
    case SQL_BOOLEAN:
        return 1;
    default:
        return 0;
    }
}

// memcpy writes at any metadata offset regardless of alignment.
template <typename T> void put(QByteArray& buffer, unsigned offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

// memcpy reads at any metadata offset regardless of alignment.
template <typename T> T get(const QByteArray& buffer, unsigned offset) {
    T value;
    std::memcpy(&value, buffer.constData() + offset, sizeof value);
    return value;
}

// Releases a BLOB that a failed call left open.
struct BlobGuard {
    IBlob* b;
    // close() clears b, so the destructor releases only a blob whose close did not complete.
    void close(ThrowStatusWrapper* st) {
        b->close(st);
        b = nullptr;
    }
    ~BlobGuard() {
        if (b) b->release();
    }
};

// The server counts time in ten-thousandths of a second: 250 ms is sent as 2500.
ISC_TIME encodeTime(const QTime& t) {
    return detail::util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
}

ISC_DATE encodeDate(const QDate& d) {
    return detail::util()->encodeDate(d.year(), d.month(), d.day());
}

QDate decodeDate(ISC_DATE date) {
    unsigned y = 0, m = 0, d = 0;
    detail::util()->decodeDate(date, &y, &m, &d);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

// Fractions are divided back by 10, which drops what lies below a millisecond: 2507 gives 250 ms.
QTime decodeTime(ISC_TIME time) {
    unsigned h = 0, m = 0, s = 0, fractions = 0;
    detail::util()->decodeTime(time, &h, &m, &s, &fractions);
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                 static_cast<int>(fractions / 10));
}

} // namespace

// Throws when the transaction has no database. Otherwise the statement registers itself in the
// database's list and with the transaction, which the destructor undoes.
Statement::Statement(Transaction& transaction)
    : database_(transaction.databasePointer()), transaction_(&transaction) {
    if (!database_) throw Error(QStringLiteral("Немає з'єднання з базою даних"));
    database_->statements_.push_back(this);
    transaction_->addStatement(this);
}

Statement::Statement(Transaction& transaction, const QString& sql) : Statement(transaction) {
    prepare(sql);
}

// Server resources are freed before unregistering, and each link is checked before use.
Statement::~Statement() {
    free();
    if (database_) {
        auto& list = database_->statements_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (transaction_) transaction_->removeStatement(this);
}

void Statement::checkConnection() const {
    if (!database_ || !transaction_ || !database_->isConnected())
        throw Error(QStringLiteral("Немає з'єднання з базою даних"));
}

// Asks the server once, lazily. Only a successful non-select execute clears rowsAffectedAsked_, so
// a select, a failed run or a freed statement returns the stored count, which is 0 after execute.
qint64 Statement::rowsAffected() const {
    if (!rowsAffectedAsked_ && statement_) {
        rowsAffectedAsked_ = true;
        rowsAffected_ = detail::call(database_, [&](ThrowStatusWrapper* st) {
            return static_cast<qint64>(statement_->getAffectedRecords(st));
        });
    }
    return rowsAffected_;
}

// false asks for the plain rather than the detailed plan; a null result gives an empty string.
QString Statement::plan() const {
    if (!statement_) return {};
    return detail::call(database_, [&](ThrowStatusWrapper* st) {
        const char* text = statement_->getPlan(st, false);
        return QString::fromUtf8(text ? text : "").trimmed();
    });
}

// Returns the statement to its unprepared state: closes the cursor, releases both metadata objects
// and the cached input messages, then frees the server handle. Setting rowsAffectedAsked_ first
// stops rowsAffected from asking a handle that is going away. When the server refuses the free,
// the interface is only released, so statement_ ends null either way. Calling it on an empty
// statement does nothing more than clear the lists.
void Statement::free() {
    rowsAffectedAsked_ = true;
    close();
    if (inputMeta_) {
        inputMeta_->release();
        inputMeta_ = nullptr;
    }
    if (outputMeta_) {
        outputMeta_->release();
        outputMeta_ = nullptr;
    }
    releaseInMessages();
    outColumns_.clear();
    describedTypes_.clear();
    describedLengths_.clear();
    describedSubTypes_.clear();
    if (statement_) {
        try {
            detail::call(database_, [&](ThrowStatusWrapper* st) { statement_->free(st); });
        } catch (const Error&) {
            statement_->release();
        }
        statement_ = nullptr;
    }
    fields_.clear();
    row_.clear();
    select_ = false;
    sql_.clear();
    paramNames_.clear();
    distinctNames_.clear();
    placesOfName_.clear();
    params_.clear();
}

// Each cached message holds one reference to its metadata.
void Statement::releaseInMessages() {
    for (InMessage& m : inMessages_)
        m.metadata->release();
    inMessages_.clear();
}

// Any earlier statement is freed first, so a failed prepare leaves an empty one. The text goes to
// the server with ':Name' replaced by '?', encoded with sys::toCp1251, in dialect 3.
void Statement::prepare(const QString& sql) {
    free();
    checkConnection();
    preparedId_ = ++lastPreparedId_;
    const ParsedSql parsed = parseNamedParams(sql);
    const QByteArray text = sys::toCp1251(parsed.text);
    IAttachment* attachment = database_->handle();
    ITransaction* tra = transaction_->handle();
    detail::call(database_, [&](ThrowStatusWrapper* st) {
        statement_ = attachment->prepare(st, tra, 0, text.constData(), 3,
                                         IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = statement_->getType(st);
        select_ = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        inputMeta_ = statement_->getInputMetadata(st);
        outputMeta_ = statement_->getOutputMetadata(st);
        // The server must see exactly as many parameters as the parser found. A mismatch means the
        // two disagree on where the markers are, so the statement is freed and refused.
        if (inputMeta_->getCount(st) != static_cast<unsigned>(parsed.names.size())) {
            free();
            throw Error(QStringLiteral("Не вдалося розібрати параметри запиту"));
        }
        const unsigned inputs = inputMeta_->getCount(st);
        // Described types, sub-types and lengths are kept per parameter; buildInput decides from
        // them how each value travels.
        for (unsigned i = 0; i < inputs; ++i) {
            describedTypes_.push_back(inputMeta_->getType(st, i));
            describedSubTypes_.push_back(inputMeta_->getSubType(st, i));
            describedLengths_.push_back(inputMeta_->getLength(st, i));
        }
        const unsigned count = outputMeta_->getCount(st);
        fields_.resize(count);
        outColumns_.resize(count);
        // The output layout is copied out once, so readRow finds offsets and types without server
        // calls.
        for (unsigned i = 0; i < count; ++i) {
            OutColumn& c = outColumns_[i];
            c.type = outputMeta_->getType(st, i);
            c.offset = outputMeta_->getOffset(st, i);
            c.nullOffset = outputMeta_->getNullOffset(st, i);
            c.length = outputMeta_->getLength(st, i);
            c.charset = outputMeta_->getCharSet(st, i);
            c.scale = outputMeta_->getScale(st, i);
            c.subType = outputMeta_->getSubType(st, i);
        }
        for (unsigned i = 0; i < count; ++i) {
            FieldInfo& f = fields_[i];
            f.name = QString::fromUtf8(outputMeta_->getAlias(st, i));
            f.column = QString::fromUtf8(outputMeta_->getField(st, i));
            f.relation = QString::fromUtf8(outputMeta_->getRelation(st, i));
            f.scale = outputMeta_->getScale(st, i);
            const unsigned sqlType = outputMeta_->getType(st, i);
            f.type = fieldTypeOf(sqlType, outputMeta_->getSubType(st, i), f.scale);
            f.length = static_cast<int>(outputMeta_->getLength(st, i));
            // Text lengths are given in characters: a UTF8 column reporting 40 bytes ends up as
            // 10.
            if (f.type == FieldType::Text)
                f.length /= static_cast<int>(bytesPerChar(outputMeta_->getCharSet(st, i)));
            f.nullable = outputMeta_->isNullable(st, i);
        }
        // A zero-filled buffer the size of one output row, reused by every fetch.
        outputBuffer_ = QByteArray(static_cast<qsizetype>(outputMeta_->getMessageLength(st)), '\0');
    });
    sql_ = sql;
    paramNames_ = parsed.names;
    params_ = QVariantList(paramNames_.size());
    // Groups positions by name, case-insensitively. In 'WHERE A = :Id OR B = :ID' both places fall
    // under one name index, so setting Id fills both; a plain '?' gets no name and is reachable
    // only by its index.
    for (qsizetype i = 0; i < paramNames_.size(); ++i) {
        const QString& n = paramNames_[i];
        if (n.isEmpty()) continue;
        int index = nameIndex(n);
        if (index < 0) {
            index = static_cast<int>(distinctNames_.size());
            distinctNames_.append(n);
            placesOfName_.emplace_back();
        }
        placesOfName_[index].push_back(static_cast<int>(i));
    }
}

// Linear case-insensitive search over the distinct names; -1 when the name is absent.
int Statement::nameIndex(const QString& name) const {
    for (qsizetype i = 0; i < distinctNames_.size(); ++i)
        if (distinctNames_[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

bool Statement::hasParam(const QString& name) const {
    return nameIndex(name) >= 0;
}

void Statement::setParam(const QString& name, const QVariant& value) {
    const int index = nameIndex(name);
    if (index < 0) throw Error(QStringLiteral("Запит не має параметра \"%1\"").arg(name));
    setNamedParam(index, value);
}

// at() throws std::out_of_range for a name index that does not exist.
void Statement::setNamedParam(int nameIndex, const QVariant& value) {
    for (const int place : placesOfName_.at(static_cast<size_t>(nameIndex)))
        params_[place] = value;
}

// Sets one marker by its 0-based position; the error message counts from 1.
void Statement::setParam(int index, const QVariant& value) {
    if (index < 0 || index >= params_.size())
        throw Error(QStringLiteral("Запит не має параметра з номером %1").arg(index + 1));
    params_[index] = value;
}

// Returns the value at the first place the name appears, or an invalid QVariant when the statement
// has no such name.
QVariant Statement::param(const QString& name) const {
    for (qsizetype i = 0; i < paramNames_.size(); ++i)
        if (paramNames_[i].compare(name, Qt::CaseInsensitive) == 0) return params_[i];
    return {};
}

// Every entry of placesOfName_ gets a place the moment it is created, so front() always exists.
const QVariant& Statement::namedParam(int nameIndex) const {
    return params_.at(placesOfName_.at(static_cast<size_t>(nameIndex)).front());
}

// A list whose size no longer matches the parameter count is rebuilt; otherwise the values are
// cleared in place.
void Statement::clearParams() {
    if (params_.size() != paramNames_.size()) {
        params_ = QVariantList(paramNames_.size());
        return;
    }
    for (QVariant& p : params_) // kept: a statement run over and over needs no new list
        p.clear();
}

// Builds the input message for the current values and returns a pointer into input_, with the
// matching metadata in `metadata`; with no parameters it returns null and no metadata. Each
// parameter's wire type and length make up a shape. A cached message with the same shape is
// reused; otherwise a new one is built from the server's metadata with the types changed.
void* Statement::buildInput(IMessageMetadata*& metadata) {
    metadata = nullptr;
    const int count = static_cast<int>(params_.size());
    if (count == 0) return nullptr;
    IAttachment* attachment = database_->handle();
    ITransaction* tra = transaction_->handle();
    return detail::call(database_, [&](ThrowStatusWrapper* st) -> void* {
        QVarLengthArray<WireValue, 24> wire(count);
        QVarLengthArray<char, 24> nulls(count);
        QVarLengthArray<InColumn, 24> shape(count);
        for (int i = 0; i < count; ++i) {
            nulls[i] = isSqlNull(params_[i]);
            if (nulls[i]) continue; // travels in the type the server described
            const unsigned described = describedTypes_[i];
            wire[i] = wireValueOf(params_[i], described, describedSubTypes_[i]);
            // A BLOB's shape carries length 0, since the builder leaves BLOB parameters as the
            // server described them.
            if (wire[i].type == SQL_BLOB) {
                shape[i] = {SQL_BLOB, 0};
                continue;
            }
            if (wire[i].type == SQL_VARYING) {
                // Checked against the length actually sent, so a text longer than kMaxVarchar is
                // refused here with the parameter's name.
                if (wire[i].size() > kMaxVarchar)
                    throw Error(QStringLiteral("Текст параметра \"%1\" задовгий: %2 символів")
                                    .arg(paramNames_[i])
                                    .arg(wire[i].size()));
                // A text that fits the column travels at the column's length, so that the next
                // text of the same column finds the message ready.
                const unsigned size = static_cast<unsigned>(std::max<qsizetype>(1, wire[i].size()));
                const bool textColumn = described == SQL_VARYING || described == SQL_TEXT;
                // A column described as 50 bytes gets length 50 for a 7-character value, but 70
                // for a 70-character one, which makes a different shape. An empty text still gets
                // length 1.
                shape[i] = {SQL_VARYING, textColumn && size <= describedLengths_[i]
                                             ? describedLengths_[i]
                                             : size};
            } else {
                shape[i] = {wire[i].type, fixedLength(wire[i].type)};
            }
        }
        // Shapes are compared position by position, on both type and length.
        auto message =
            std::find_if(inMessages_.begin(), inMessages_.end(), [&](const InMessage& m) {
                return std::equal(m.shape.begin(), m.shape.end(), shape.begin(), shape.end());
            });
        if (message == inMessages_.end()) {
            IMetadataBuilder* builder = inputMeta_->getBuilder(st);
            // Releases the builder on every exit, including an exception from a later call.
            struct Releaser {
                IMetadataBuilder* b;
                ~Releaser() { b->release(); }
            } releaser{builder};
            for (int i = 0; i < count; ++i) {
                // Null (type 0) and BLOB parameters keep the type the server described.
                if (shape[i].type == 0 || shape[i].type == SQL_BLOB) continue;
                builder->setType(st, i, shape[i].type);
                builder->setScale(st, i, 0);
                // Charset NONE on a text parameter: the bytes written below are the sys::toCp1251
                // encoding, taken as they are.
                if (shape[i].type == SQL_VARYING) builder->setCharSet(st, i, kCharsetNone);
                builder->setLength(st, i, shape[i].length);
            }
            InMessage built;
            built.metadata = builder->getMetadata(st);
            built.shape.assign(shape.begin(), shape.end());
            built.length = built.metadata->getMessageLength(st);
            // Offsets are read once from the built metadata, so writing values later needs no
            // server calls.
            for (int i = 0; i < count; ++i) {
                built.offsets.push_back(built.metadata->getOffset(st, i));
                built.nullOffsets.push_back(built.metadata->getNullOffset(st, i));
            }
            // A few shapes are kept; a statement run with ever other ones starts again.
            if (inMessages_.size() >= 8) releaseInMessages();
            inMessages_.push_back(std::move(built));
            message = inMessages_.end() - 1;
        }
        metadata = message->metadata;
        // One buffer for every run: only what the values leave out needs clearing.
        QByteArray& buffer = input_;
        buffer.resize(static_cast<qsizetype>(message->length));
        std::memset(buffer.data(), 0, static_cast<size_t>(buffer.size()));
        for (int i = 0; i < count; ++i) {
            const unsigned nullOffset = message->nullOffsets[i];
            // The null indicator is -1 for NULL and 0 otherwise; a NULL writes nothing more.
            put<short>(buffer, nullOffset, nulls[i] ? -1 : 0);
            if (nulls[i]) continue;
            const unsigned offset = message->offsets[i];
            const QVariant& v = params_[i];
            switch (wire[i].type) {
            case SQL_VARYING: {
                const WireValue& w = wire[i];
                // A VARYING is a 2-byte length followed by the bytes.
                put<unsigned short>(buffer, offset, static_cast<unsigned short>(w.size()));
                if (w.text.isNull())
                    std::memcpy(buffer.data() + offset + 2, w.bytes.constData(),
                                static_cast<size_t>(w.bytes.size()));
                else
                    sys::toCp1251(w.text, buffer.data() + offset + 2);
                break;
            }
            case SQL_INT64:
                // A bool sent as INT64 becomes 1 or 0.
                put<qint64>(buffer, offset,
                            v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong());
                break;
            case SQL_DOUBLE:
                put<double>(buffer, offset, v.toDouble());
                break;
            case SQL_BOOLEAN:
                put<unsigned char>(buffer, offset, v.toBool() ? 1 : 0);
                break;
            case SQL_TYPE_DATE:
                put<ISC_DATE>(buffer, offset, encodeDate(v.toDate()));
                break;
            case SQL_TYPE_TIME:
                put<ISC_TIME>(buffer, offset, encodeTime(v.toTime()));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts;
                ts.timestamp_date = encodeDate(dt.date());
                ts.timestamp_time = encodeTime(dt.time());
                put<ISC_TIMESTAMP>(buffer, offset, ts);
                break;
            }
            case SQL_BLOB: {
                ISC_QUAD id;
                // The BLOB is created in the statement's transaction and written in segments of up
                // to 32 KB; only its id goes into the message. When writing fails, the guard
                // releases the unclosed blob.
                BlobGuard blob{attachment->createBlob(st, tra, &id, 0, nullptr)};
                const QByteArray& bytes = wire[i].bytes;
                for (qsizetype pos = 0; pos < bytes.size(); pos += 32768) {
                    const qsizetype chunk = std::min<qsizetype>(32768, bytes.size() - pos);
                    blob.b->putSegment(st, static_cast<unsigned>(chunk), bytes.constData() + pos);
                }
                blob.close(st);
                put<ISC_QUAD>(buffer, offset, id);
                break;
            }
            }
        }
        return buffer.data();
    });
}

// Runs the prepared statement with the current parameters, closing any open cursor first. A select
// opens a cursor, which fetch() reads. Any other statement runs at once; when it returns values,
// such as INSERT ... RETURNING, that one row is read now and handed out by the next fetch().
void Statement::execute() {
    checkConnection();
    if (!statement_) throw Error(QStringLiteral("Запит не підготовлено"));
    close();
    // A list still reading rows in this transaction reads them before anything is written.
    if (!select_) transaction_->readPending();
    // rowsAffectedAsked_ stays true until a non-select run succeeds, so a failed run reports 0
    // without asking the server.
    rowsAffected_ = 0;
    rowsAffectedAsked_ = true;
    ++executed_;
    ITransaction* tra = transaction_->handle();
    IMessageMetadata* inMeta = nullptr;
    try {
        void* const input = buildInput(inMeta);
        detail::call(database_, [&](ThrowStatusWrapper* st) {
            // input is passed only when a message was built, that is, when the statement has
            // parameters.
            void* inData = inMeta ? input : nullptr;
            if (select_) {
                cursor_ = statement_->openCursor(st, tra, inMeta, inData, outputMeta_, 0);
            } else {
                const bool hasOutput = !fields_.empty();
                statement_->execute(st, tra, inMeta, inData, hasOutput ? outputMeta_ : nullptr,
                                    hasOutput ? outputBuffer_.data() : nullptr);
                rowsAffectedAsked_ = false;
                if (hasOutput) {
                    readRow();
                    pendingRow_ = true;
                }
            }
        });
    } catch (...) {
        // A message the server refused is built afresh next time.
        releaseInMessages();
        throw;
    }
}

// Returns true with row_ filled for each row. At the end of the cursor it closes it and clears
// row_. A row already read by execute() is reported once, without a server call.
bool Statement::fetch() {
    if (pendingRow_) {
        pendingRow_ = false;
        return true;
    }
    // With no cursor (a non-select, or after the last row) there are no rows.
    if (!cursor_) {
        row_.clear();
        return false;
    }
    const int result = detail::call(database_, [&](ThrowStatusWrapper* st) {
        return cursor_->fetchNext(st, outputBuffer_.data());
    });
    // Any result other than RESULT_OK closes the cursor, so a further fetch returns false at once.
    if (result == IStatus::RESULT_OK) {
        readRow();
        return true;
    }
    close();
    row_.clear();
    return false;
}

// Clears a pending row even when there is no cursor. If the server refuses to close the cursor,
// the error is dropped and the interface only released, so cursor_ ends null either way.
void Statement::close() {
    pendingRow_ = false;
    if (!cursor_) return;
    try {
        detail::call(database_, [&](ThrowStatusWrapper* st) { cursor_->close(st); });
    } catch (const Error&) {
        cursor_->release();
    }
    cursor_ = nullptr;
}

// Decodes the output buffer into row_, one QVariant per column; a NULL column stays an invalid
// QVariant. Integers come out as qlonglong, or as double when scaled, and each BLOB is read whole
// within this call.
void Statement::readRow() {
    IAttachment* attachment = database_->handle();
    ITransaction* tra = transaction_->handle();
    detail::call(database_, [&](ThrowStatusWrapper* st) {
        const unsigned count = static_cast<unsigned>(outColumns_.size());
        row_ = QVariantList(count);
        for (unsigned i = 0; i < count; ++i) {
            const OutColumn& c = outColumns_[i];
            // A nonzero indicator means NULL.
            if (get<short>(outputBuffer_, c.nullOffset) != 0) continue;
            const unsigned offset = c.offset;
            const unsigned type = c.type;
            const int scale = c.scale;
            QVariant& v = row_[i];
            switch (type) {
            case SQL_SHORT: {
                const auto x = get<qint16>(outputBuffer_, offset);
                // A NUMERIC(4,2) stored as 1234 with scale -2 gives 12.34.
                v = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(qlonglong(x));
                break;
            }
            case SQL_LONG: {
                const auto x = get<qint32>(outputBuffer_, offset);
                v = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(qlonglong(x));
                break;
            }
            case SQL_INT64: {
                const auto x = get<qint64>(outputBuffer_, offset);
                v = scale < 0 ? QVariant(scaled(x, scale)) : QVariant(qlonglong(x));
                break;
            }
            case SQL_FLOAT:
                v = double(get<float>(outputBuffer_, offset));
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                v = get<double>(outputBuffer_, offset);
                break;
            case SQL_TEXT:
            case SQL_VARYING: {
                // A VARYING starts with a 2-byte length. A CHAR fills its whole described byte
                // length, padding included.
                const bool varying = type == SQL_VARYING;
                const char* data = outputBuffer_.constData() + offset + (varying ? 2 : 0);
                const qsizetype length = varying ? get<unsigned short>(outputBuffer_, offset)
                                                 : static_cast<qsizetype>(c.length);
                const unsigned charset = c.charset;
                // OCTETS is binary: its bytes are handed out as they are.
                v = charset == kCharsetOctets ? QVariant(QByteArray(data, length))
                                              : QVariant(decodeText(data, length, charset));
                break;
            }
            case SQL_TYPE_DATE:
                v = decodeDate(get<ISC_DATE>(outputBuffer_, offset));
                break;
            case SQL_TYPE_TIME:
                v = decodeTime(get<ISC_TIME>(outputBuffer_, offset));
                break;
            case SQL_TIMESTAMP: {
                const auto ts = get<ISC_TIMESTAMP>(outputBuffer_, offset);
                v = QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
                break;
            }
            case SQL_BOOLEAN:
                v = get<unsigned char>(outputBuffer_, offset) != 0;
                break;
            case SQL_BLOB: {
                auto id = get<ISC_QUAD>(outputBuffer_, offset);
                // Reads segments of up to 32 KB until the server reports neither OK nor
                // RESULT_SEGMENT. RESULT_SEGMENT means the segment was longer than the buffer, and
                // its rest comes on the next call.
                BlobGuard blob{attachment->openBlob(st, tra, &id, 0, nullptr)};
                QByteArray bytes;
                char chunk[32768];
                for (;;) {
                    unsigned got = 0;
                    const int r = blob.b->getSegment(st, sizeof chunk, chunk, &got);
                    if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                    bytes.append(chunk, got);
                }
                blob.close(st);
                // Sub-type 1 is text, decoded by the column's charset; any other sub-type stays
                // bytes.
                if (c.subType == 1)
                    v = decodeText(bytes.constData(), bytes.size(), c.charset);
                else
                    v = bytes;
                break;
            }
            // Unlisted types leave the value invalid, as for NULL.
            default:
                break;
            }
        }
    });
}

// Case-insensitive match on the column alias; with duplicate aliases the first one wins.
int Statement::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// The index counts from 0. Values exist only while a row is current, since row_ is cleared once
// the rows run out.
QVariant Statement::value(int index) const {
    if (index < 0 || index >= row_.size())
        throw Error(QStringLiteral("Немає поля з номером %1 у поточному рядку").arg(index + 1));
    return row_[index];
}

QVariant Statement::value(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0) throw Error(QStringLiteral("Немає поля \"%1\" у результаті запиту").arg(name));
    return value(index);
}

namespace {

// Each key must name a parameter of the statement, or setParam throws.
void bindAll(Statement& s, const QVariantMap& params) {
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
}

} // namespace

// Returns the first column of the first row, or an invalid QVariant when there is no row or no
// column. The cursor is closed at once, and any further rows are left unread.
QVariant selectValue(Transaction& transaction, const QString& sql, const QVariantMap& params) {
    Statement s(transaction, sql);
    bindAll(s, params);
    s.execute();
    if (!s.fetch() || s.fieldCount() == 0) return {};
    QVariant v = s.value(0);
    s.close();
    return v;
}

// Returns the affected-rows count. For a select it is 0, since rowsAffected asks the server only
// after a non-select run.
qint64 executeSql(Transaction& transaction, const QString& sql, const QVariantMap& params) {
    Statement s(transaction, sql);
    bindAll(s, params);
    s.execute();
    return s.rowsAffected();
}

// Only ASCII letters, digits and '_' pass, as in ORDER_SEQ. A step of 1 advances the generator and
// returns the new value; a step of 0 just reads it.
qint64 genId(Transaction& transaction, const QString& generator, qint64 step) {
    // The name goes into the text, so it must be a plain identifier.
    for (const QChar c : generator)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            throw Error(QStringLiteral("Неприпустиме ім'я генератора: %1").arg(generator));
    const QVariant v = selectValue(
        transaction,
        QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(step));
    return v.toLongLong();
}

} // namespace db

namespace db {

// Runs a text once without preparing a statement and without parameters, in dialect 3 as in
// prepare. The transaction's pending reads are completed first, as in execute().
void executeImmediate(Transaction& transaction, const QString& sql) {
    const QByteArray text = sys::toCp1251(sql);
    transaction.readPending();
    IAttachment* attachment = transaction.database().handle();
    ITransaction* tra = transaction.handle();
    detail::call(&transaction.database(), [&](ThrowStatusWrapper* st) {
        attachment->execute(st, tra, 0, text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    });
}

} // namespace db
