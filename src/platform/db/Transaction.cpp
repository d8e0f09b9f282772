#include "Transaction.h"

#include "Client.h"
#include "DataSet.h"
#include "Database.h"
#include "Statement.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Firebird;

namespace db {

Transaction::Transaction(Database& database) : database_(&database) {
    database_->transactions_.push_back(this);
}

Transaction::~Transaction() {
    stopReaders();
    if (database_) {
        try {
            if (transaction_) rollback();
        } catch (const Error&) {
        }
        auto& list = database_->transactions_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (transaction_) {
        transaction_->release();
        transaction_ = nullptr;
    }
    // A statement must not outlive its transaction; one that does is left unusable, not dangling.
    for (Statement* s : std::vector<Statement*>(statements_)) {
        s->free();
        s->transaction_ = nullptr;
    }
}

Database& Transaction::database() const {
    if (!database_) throw Error(QStringLiteral("Немає з'єднання з базою даних"));
    return *database_;
}

void Transaction::start() {
    if (transaction_) return;
    if (!database_) throw Error(QStringLiteral("Немає з'єднання з базою даних"));
    IAttachment* attachment = database_->handle();
    // One program holds the embedded files, so a snapshot for the whole run sees everything
    // there is. On a server other users commit too: their work shows at the next re-read and the
    // rows they changed can be written again, while a row someone is changing right now still
    // fails at once (nowait) instead of waiting for them.
    static const unsigned char snapshot[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                             isc_tpb_concurrency};
    static const unsigned char readCommitted[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                                  isc_tpb_read_committed, isc_tpb_rec_version};
    const bool shared = database_->isRemote();
    const unsigned char* tpb = shared ? readCommitted : snapshot;
    const unsigned length = shared ? sizeof readCommitted : sizeof snapshot;
    transaction_ = detail::call(database_, [&](ThrowStatusWrapper* st) {
        return attachment->startTransaction(st, length, tpb);
    });
}

ITransaction* Transaction::handle() {
    start();
    return transaction_;
}

namespace {

void refuseInsideGuard(int guards) {
    if (guards > 0)
        throw Error(QStringLiteral("Транзакцію не можна підтвердити, поки триває захищена зміна"));
}

} // namespace

void Transaction::commit() {
    if (!transaction_) return;
    refuseInsideGuard(guards_);
    readPending();
    closeCursors();
    detail::call(database_, [&](ThrowStatusWrapper* st) { transaction_->commit(st); });
    transaction_ = nullptr;
}

void Transaction::commitRetaining() {
    if (!transaction_) return;
    refuseInsideGuard(guards_);
    readPending();
    detail::call(database_, [&](ThrowStatusWrapper* st) { transaction_->commitRetaining(st); });
}

void Transaction::rollback() {
    if (!transaction_) return;
    readPending(true);
    closeCursors();
    detail::call(database_, [&](ThrowStatusWrapper* st) { transaction_->rollback(st); });
    transaction_ = nullptr;
}

void Transaction::executeSavepointCommand(const QString& command, const QString& name) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,30}$"));
    if (!valid.match(name).hasMatch())
        throw Error(QStringLiteral("Неприпустиме ім'я точки збереження: %1").arg(name));
    const QByteArray sql = (command + QLatin1Char(' ') + name).toLatin1();
    // Only setting a savepoint may start the transaction; the others need the one that set it.
    if (!transaction_ && !command.startsWith(QLatin1String("SAVEPOINT")))
        throw Error(QStringLiteral("Точка збереження %1 не існує: транзакцію завершено").arg(name));
    readPending(command.startsWith(QLatin1String("ROLLBACK")));
    ITransaction* tra = handle();
    detail::call(database_, [&](ThrowStatusWrapper* st) {
        database_->handle()->execute(st, tra, 0, sql.constData(), 3, nullptr, nullptr, nullptr,
                                     nullptr);
    });
}

void Transaction::savepoint(const QString& name) {
    executeSavepointCommand(QStringLiteral("SAVEPOINT"), name);
}

void Transaction::rollbackToSavepoint(const QString& name) {
    executeSavepointCommand(QStringLiteral("ROLLBACK TO SAVEPOINT"), name);
}

void Transaction::releaseSavepoint(const QString& name) {
    executeSavepointCommand(QStringLiteral("RELEASE SAVEPOINT"), name);
}

void Transaction::addStatement(Statement* s) {
    statements_.push_back(s);
}

void Transaction::removeStatement(Statement* s) {
    statements_.erase(std::remove(statements_.begin(), statements_.end(), s), statements_.end());
}

void Transaction::readPending(bool ending) {
    for (DataSet* d : std::vector<DataSet*>(readers_)) {
        try {
            d->readAll();
        } catch (const Error&) {
            // Undoing must not fail on a list that cannot read: it keeps the rows it has.
            d->stopReading();
            if (!ending) throw;
        }
    }
}

void Transaction::addReader(DataSet* d) {
    if (std::find(readers_.begin(), readers_.end(), d) == readers_.end()) readers_.push_back(d);
}

void Transaction::stopReaders() {
    for (DataSet* d : std::vector<DataSet*>(readers_))
        d->stopReading();
}

void Transaction::removeReader(DataSet* d) {
    readers_.erase(std::remove(readers_.begin(), readers_.end(), d), readers_.end());
}

void Transaction::closeCursors() {
    for (Statement* s : std::vector<Statement*>(statements_))
        s->close();
}

// The connection is going away: undo and forget the transaction.
void Transaction::abandon() {
    stopReaders();
    if (transaction_) {
        closeCursors();
        try {
            detail::call(database_, [&](ThrowStatusWrapper* st) { transaction_->rollback(st); });
            transaction_ = nullptr;
        } catch (const Error&) {
            transaction_->release();
            transaction_ = nullptr;
        }
    }
}

Savepoint::Savepoint(Transaction& transaction)
    : transaction_(transaction),
      name_(QStringLiteral("NOREL_GUARD_%1").arg(++transaction.guardNames_)) {
    transaction_.savepoint(name_);
    ++transaction_.guards_;
}

Savepoint::~Savepoint() {
    if (done_) return;
    try {
        rollback();
    } catch (const Error&) {
        // The transaction itself failed or was rolled back whole; either way nothing of the
        // guarded work is left to undo.
    }
}

void Savepoint::finish() {
    done_ = true;
    --transaction_.guards_;
}

void Savepoint::release() {
    if (done_) return;
    finish();
    if (transaction_.isActive()) transaction_.releaseSavepoint(name_);
}

void Savepoint::rollback() {
    if (done_) return;
    finish();
    // A transaction rolled back whole has nothing left to undo.
    if (!transaction_.isActive()) return;
    transaction_.rollbackToSavepoint(name_);
    transaction_.releaseSavepoint(name_);
}

} // namespace db
