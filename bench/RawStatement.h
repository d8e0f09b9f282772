/*
 * Wraps one SQL text prepared through the Firebird object API on the connection of a
 * db::Transaction, with input and output message buffers laid out from the metadata the server
 * returns. Callers fill parameters by position with the set methods and call execute. A select
 * then steps through rows with fetch, read by column alias or all at once with readRow. Every
 * value moves through put and get at the offsets the metadata gives, and API errors surface as
 * exceptions through the throwing status wrapper.
 */
#pragma once
// Benchmark support: a statement prepared once through the Firebird API itself, its input and
// output messages in the types the server describes, with nothing built again per execute. It
// is the floor the program's own statements are measured against.

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/sys/CodePage.h"

#include <firebird/Interface.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace benchdb {

class RawStatement {
public:
    // On the program's own connection; the transaction's handle is taken at each use, as a
    // commit ends one transaction and the next statement starts another.
    RawStatement(db::Transaction& transaction, const QString& sql)
        : attachment_(transaction.database().handle()), transaction_(transaction),
          status_(master()->getStatus()) {
        // The text goes to the server in code page 1251 and is prepared in SQL dialect 3, with the
        // metadata requested at prepare time for the describe calls below.
        const QByteArray text = sys::toCp1251(sql);
        statement_ = attachment_->prepare(&status_, transaction_.handle(), 0, text.constData(), 3,
                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        in_ = statement_->getInputMetadata(&status_);
        out_ = statement_->getOutputMetadata(&status_);
        // Each buffer is zero-filled and sized to the whole message the server describes, so every
        // offset the metadata gives later points inside it.
        input_.assign(in_->getMessageLength(&status_), 0);
        output_.assign(out_->getMessageLength(&status_), 0);
        const unsigned type = statement_->getType(&status_);
        // Only a select opens a cursor in execute; any other statement runs at once.
        select_ = type == isc_info_sql_stmt_select;
        // Output columns are keyed by alias; if two share an alias, the later index replaces the
        // earlier in the hash.
        for (unsigned i = 0; i < out_->getCount(&status_); ++i)
            columns_.insert(QString::fromUtf8(out_->getAlias(&status_, i)), i);
        // Every parameter starts as NULL, so one the caller never sets is sent as NULL rather than
        // as zeroed bytes.
        inputs_ = in_->getCount(&status_);
        for (unsigned i = 0; i < inputs_; ++i)
            setNull(i);
    }
    ~RawStatement() {
        // The cursor is closed first because close still uses the status wrapper that is disposed
        // of last.
        close();
        in_->release();
        out_->release();
        statement_->free(&status_);
        status_.dispose();
    }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Bumped by execute on every instance; calc_bench reads it as the floor's count of statements
    // sent.
    static quint64 executed;

    // ---- input: parameter i from 0, in the place order of the text
    void setNull(unsigned i) { put<short>(in_->getNullOffset(&status_, i), -1, input_); }
    // Writes v in the width the server describes, 2, 4 or 8 bytes; any other type goes to
    // setDouble, which sets the indicator itself, hence the early return.
    void setInt(unsigned i, qint64 v) {
        switch (in_->getType(&status_, i)) {
        case SQL_SHORT:
            put<qint16>(in_->getOffset(&status_, i), qint16(v), input_);
            break;
        case SQL_LONG:
            put<qint32>(in_->getOffset(&status_, i), qint32(v), input_);
            break;
        case SQL_INT64:
            put<qint64>(in_->getOffset(&status_, i), v, input_);
            break;
        default:
            setDouble(i, double(v));
            return;
        }
        // An indicator of 0 marks the value present; setNull writes -1.
        put<short>(in_->getNullOffset(&status_, i), 0, input_);
    }
    void setDouble(unsigned i, double v) {
        if (in_->getType(&status_, i) != SQL_DOUBLE)
            throw std::runtime_error("a double parameter of another type");
        put<double>(in_->getOffset(&status_, i), v, input_);
        put<short>(in_->getNullOffset(&status_, i), 0, input_);
    }
    void setDoubleOrNull(unsigned i, const QVariant& v) {
        if (v.isNull())
            setNull(i);
        else
            setDouble(i, v.toDouble());
    }
    // An empty text is stored as NULL, as the program stores it.
    void setText(unsigned i, const QString& s) {
        // The empty check comes first, so an empty string passes no type or length check.
        if (s.isEmpty()) {
            setNull(i);
            return;
        }
        if (in_->getType(&status_, i) != SQL_VARYING)
            throw std::runtime_error("a text parameter of another type");
        const QByteArray bytes = sys::toCp1251(s);
        // The limit is the column's declared length in bytes, compared with the converted text.
        if (unsigned(bytes.size()) > in_->getLength(&status_, i))
            throw std::runtime_error("a text longer than its column");
        const unsigned offset = in_->getOffset(&status_, i);
        // A VARYING value is a 2-byte length followed by the bytes: "abc" is stored as length 3
        // then its three bytes.
        put<unsigned short>(offset, static_cast<unsigned short>(bytes.size()), input_);
        std::memcpy(input_.data() + offset + 2, bytes.constData(), size_t(bytes.size()));
        put<short>(in_->getNullOffset(&status_, i), 0, input_);
    }

    // ---- running
    void execute() {
        ++executed;
        if (select_) {
            // A select reopens its cursor on each execute, closing any left open by the previous
            // one.
            close();
            cursor_ = statement_->openCursor(&status_, transaction_.handle(), in_, input_.data(),
                                             out_, 0);
        } else {
            // A statement that returns columns without a cursor gets its single row written into
            // output_, where the column getters read it.
            statement_->execute(&status_, transaction_.handle(), in_, input_.data(),
                                columns_.isEmpty() ? nullptr : out_,
                                columns_.isEmpty() ? nullptr : output_.data());
        }
    }
    bool fetch() {
        // False before any select has run and after its rows ran out, since the cursor is closed
        // and nulled at the end.
        if (!cursor_) return false;
        // fetchNext gives RESULT_OK for each row and another result at the end of the set.
        if (cursor_->fetchNext(&status_, output_.data()) == Firebird::IStatus::RESULT_OK)
            return true;
        close();
        return false;
    }
    void close() {
        if (cursor_) {
            cursor_->close(&status_);
            cursor_ = nullptr;
        }
    }

    // ---- output of the current row, by column name
    unsigned column(const QString& name) const {
        const auto it = columns_.find(name);
        // An alias the statement does not return throws instead of reading a wrong offset.
        if (it == columns_.end()) throw std::runtime_error("no such column: " + name.toStdString());
        return *it;
    }
    bool isNull(const QString& name) { return isNull(column(name)); }
    // Reads the indicator of the current row from the output buffer.
    bool isNull(unsigned i) { return get<short>(out_->getNullOffset(&status_, i)) != 0; }
    qint64 integer(const QString& name) {
        const unsigned i = column(name);
        // A NULL reads as 0, here and in real; callers that must tell them apart use isNull or
        // realOrNull.
        if (isNull(i)) return 0;
        // No scale is applied here; any type besides SQL_SHORT and SQL_LONG is read as 8 bytes.
        switch (out_->getType(&status_, i)) {
        case SQL_SHORT:
            return get<qint16>(out_->getOffset(&status_, i));
        case SQL_LONG:
            return get<qint32>(out_->getOffset(&status_, i));
        default:
            return get<qint64>(out_->getOffset(&status_, i));
        }
    }
    double real(const QString& name) {
        const unsigned i = column(name);
        return isNull(i) ? 0.0 : get<double>(out_->getOffset(&status_, i));
    }
    QVariant realOrNull(const QString& name) {
        const unsigned i = column(name);
        return isNull(i) ? QVariant() : QVariant(get<double>(out_->getOffset(&status_, i)));
    }
    QString text(const QString& name) {
        const unsigned i = column(name);
        if (isNull(i)) return {};
        const unsigned offset = out_->getOffset(&status_, i);
        // The stored VARYING length, not the declared one, bounds the decoded text.
        return sys::fromCp1251(reinterpret_cast<const char*>(output_.data()) + offset + 2,
                               get<unsigned short>(offset));
    }

    // Every column of the current row as the program holds it: numbers, texts and the content
    // of BLOBs.
    int columnCount() const { return int(columns_.size()); }
    // Values go into row by column index; NULLs and types not listed stay invalid QVariants. The
    // vector is reassigned on each call, so one can be reused across rows.
    void readRow(std::vector<QVariant>& row) {
        const unsigned count = unsigned(columns_.size());
        row.assign(count, QVariant());
        for (unsigned i = 0; i < count; ++i) {
            if (isNull(i)) continue;
            const unsigned offset = out_->getOffset(&status_, i);
            const int scale = out_->getScale(&status_, i);
            auto number = [&](qint64 x) {
                // A negative scale marks a fixed-point value: 12345 with scale -2 becomes the
                // double 123.45, while scale 0 keeps the integer.
                return scale < 0 ? QVariant(double(x) / std::pow(10.0, -scale))
                                 : QVariant(qlonglong(x));
            };
            switch (out_->getType(&status_, i)) {
            case SQL_SHORT:
                row[i] = number(get<qint16>(offset));
                break;
            case SQL_LONG:
                row[i] = number(get<qint32>(offset));
                break;
            case SQL_INT64:
                row[i] = number(get<qint64>(offset));
                break;
            case SQL_DOUBLE:
                row[i] = get<double>(offset);
                break;
            case SQL_VARYING:
                row[i] = sys::fromCp1251(reinterpret_cast<const char*>(output_.data()) + offset + 2,
                                         get<unsigned short>(offset));
                break;
            case SQL_TEXT:
                // CHAR is fixed-width, so the full declared length is decoded, trailing padding
                // included.
                row[i] = sys::fromCp1251(reinterpret_cast<const char*>(output_.data()) + offset,
                                         out_->getLength(&status_, i));
                break;
            case SQL_TYPE_DATE:
                // ISC_DATE is a modified Julian day count; adding 2400001 gives the Julian day
                // number QDate expects.
                row[i] = QDate::fromJulianDay(get<ISC_DATE>(offset) + 2400001);
                break;
            case SQL_TIMESTAMP: {
                const auto ts = get<ISC_TIMESTAMP>(offset);
                row[i] = QDateTime(QDate::fromJulianDay(ts.timestamp_date + 2400001),
                                   QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
                break;
            }
            case SQL_BLOB: {
                auto id = get<ISC_QUAD>(offset);
                Firebird::IBlob* blob =
                    attachment_->openBlob(&status_, transaction_.handle(), &id, 0, nullptr);
                QByteArray bytes;
                char chunk[32768];
                for (;;) {
                    unsigned got = 0;
                    // RESULT_SEGMENT means the segment did not fit the chunk and more follows;
                    // both it and RESULT_OK carry bytes, and any other result ends the read.
                    const int r = blob->getSegment(&status_, sizeof chunk, chunk, &got);
                    if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT)
                        break;
                    bytes.append(chunk, got);
                }
                blob->close(&status_);
                // The content is decoded as code page 1251 text whatever the BLOB's subtype.
                row[i] = sys::fromCp1251(bytes);
                break;
            }
            default:
                break;
            }
        }
    }

private:
    static Firebird::IMaster* master() { return Firebird::fb_get_master_interface(); }
    // memcpy lets a value be written at any offset without alignment or aliasing concerns.
    template <typename T> static void put(unsigned offset, T v, std::vector<unsigned char>& to) {
        std::memcpy(to.data() + offset, &v, sizeof v);
    }
    template <typename T> T get(unsigned offset) const {
        T v;
        std::memcpy(&v, output_.data() + offset, sizeof v);
        return v;
    }

    Firebird::IAttachment* attachment_;
    // Held by reference, so the Transaction must outlive the statement; its handle is read afresh
    // at each call.
    db::Transaction& transaction_;
    Firebird::ThrowStatusWrapper status_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IMessageMetadata* in_ = nullptr;
    Firebird::IMessageMetadata* out_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    std::vector<unsigned char> input_, output_;
    QHash<QString, unsigned> columns_;
    unsigned inputs_ = 0;
    bool select_ = false;
};

inline quint64 RawStatement::executed = 0;

} // namespace benchdb
