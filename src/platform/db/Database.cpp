#include "Database.h"

#include "Client.h"
#include "Statement.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <mutex>

using namespace Firebird;

namespace db {

namespace {

QByteArray serverFromEnvironment() {
    return qgetenv("NOREL_DB_SERVER").trimmed();
}

// The server a connection goes to; empty for the embedded engine.
QByteArray serverFor(Engine engine) {
    return engine == Engine::Embedded ? QByteArray() : serverFromEnvironment();
}

// Puts the connection parameters into a DPB: character set NONE, dialect 3, the login of the
// environment, and which engine serves the name.
IXpbBuilder* buildDpb(Engine engine, bool createNew) {
    return detail::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* dpb = detail::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        // The file name travels in UTF-8 whatever the process locale is, so that folders with
        // Cyrillic names open too.
        dpb->insertTag(st, isc_dpb_utf8_filename);
        dpb->insertString(st, isc_dpb_lc_ctype, "NONE");
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        const QByteArray user = Database::loginName(engine);
        if (!user.isEmpty()) dpb->insertString(st, isc_dpb_user_name, user.constData());
        const QByteArray password = qgetenv("ISC_PASSWORD");
        if (!password.isEmpty()) dpb->insertString(st, isc_dpb_password, password.constData());
        dpb->insertString(st, isc_dpb_config,
                          serverFor(engine).isEmpty() ? "Providers=Engine12" : "Providers=Remote");
        if (createNew) {
            dpb->insertString(st, isc_dpb_set_db_charset, "NONE");
            dpb->insertInt(st, isc_dpb_page_size, 8192);
        }
        return dpb;
    });
}

// Every connection of the process, for the threads that watch the calls to the servers.
struct Connections {
    std::mutex lock;
    std::vector<Database*> all;
    quint64 lastId = 0;
};

// Never destroyed: a connection may still close while the process ends.
Connections& connections() {
    static auto* c = new Connections;
    return *c;
}

quint64 enlist(Database* database) {
    Connections& c = connections();
    const std::lock_guard guard(c.lock);
    c.all.push_back(database);
    return ++c.lastId;
}

} // namespace

namespace detail {

Waiting::Waiting(Database* database) : database_(database) {
    if (!database_) return;
    // The call's number first: a thread that sees the connection waiting sees this call's number.
    if (database_->waiting_.load() == 0) ++database_->calls_;
    ++database_->waiting_;
}

Waiting::~Waiting() {
    if (database_) --database_->waiting_;
}

} // namespace detail

Database::Database() : id_(enlist(this)) {}

Database::~Database() {
    try {
        detach();
    } catch (const Error&) {
        // Nothing can be reported from a destructor; the client frees the handle below.
    }
    if (attachment_) {
        attachment_->release();
        attachment_ = nullptr;
    }
    share(nullptr);
    {
        Connections& c = connections();
        const std::lock_guard guard(c.lock);
        c.all.erase(std::remove(c.all.begin(), c.all.end(), this), c.all.end());
    }
    for (Transaction* t : transactions_)
        t->database_ = nullptr;
    for (Statement* s : statements_)
        s->database_ = nullptr;
}

bool Database::usesServer() {
    return !serverFromEnvironment().isEmpty();
}

QByteArray Database::loginName(Engine engine) {
    const QByteArray user = qgetenv("ISC_USER").trimmed();
    if (!user.isEmpty() || !serverFor(engine).isEmpty()) return user;
    // The embedded engine would log in as the operating system's user, who has no rights in a
    // database someone else made: the folder must work for whoever may open its files, and the
    // files' own permissions are what guards them here. The engine asks no password.
    return QByteArrayLiteral("SYSDBA");
}

QString Database::connectionString(const QString& name, Engine engine) {
    const QByteArray server = serverFor(engine);
    if (!server.isEmpty()) return QString::fromLocal8Bit(server) + QLatin1Char(':') + name;
    return QFileInfo(name).absoluteFilePath();
}

void Database::attach(const QString& name, Engine engine) {
    connect(name, engine, false);
}

void Database::create(const QString& name, Engine engine) {
    connect(name, engine, true);
}

void Database::connect(const QString& name, Engine engine, bool createNew) {
    if (attachment_)
        throw Error(QStringLiteral("З'єднання з базою даних \"%1\" вже відкрите").arg(name_));
    const QString target = connectionString(name, engine);
    IXpbBuilder* dpb = buildDpb(engine, createNew);
    const QByteArray path = target.toUtf8();
    try {
        attachment_ = detail::call([&](ThrowStatusWrapper* st) {
            const unsigned length = dpb->getBufferLength(st);
            const unsigned char* buffer = dpb->getBuffer(st);
            return createNew
                       ? detail::provider()->createDatabase(st, path.constData(), length, buffer)
                       : detail::provider()->attachDatabase(st, path.constData(), length, buffer);
        });
    } catch (const Error& e) {
        dpb->dispose();
        // Make sure the message says which database failed, whatever the engine worded.
        if (e.message().contains(QFileInfo(name).fileName())) throw;
        throw e.withMessage(e.message() + QStringLiteral("\n-") + target);
    }
    dpb->dispose();
    name_ = name;
    remote_ = !serverFor(engine).isEmpty();
    share(attachment_);
}

void Database::share(IAttachment* attachment) {
    if (attachment) attachment->addRef();
    IAttachment* old = nullptr;
    {
        Connections& c = connections();
        const std::lock_guard guard(c.lock);
        old = std::exchange(shared_, attachment);
    }
    if (old) old->release();
}

std::vector<Database::PendingCall> Database::pendingCalls() {
    std::vector<PendingCall> pending;
    Connections& c = connections();
    const std::lock_guard guard(c.lock);
    for (const Database* d : c.all)
        if (d->shared_ && d->waiting_.load() > 0) pending.push_back({d->id_, d->calls_.load()});
    return pending;
}

namespace {

// Neither kind waits for the server: a raise is sent and left to the server, an abort shuts the
// connection's socket. Takes over the reference the caller holds; false when the client refused
// (nothing to cancel any more).
bool cancelOn(IAttachment* attachment, Database::Cancel how) {
    CheckStatusWrapper status(detail::master()->getStatus());
    attachment->cancelOperation(&status,
                                how == Database::Cancel::Raise ? fb_cancel_raise : fb_cancel_abort);
    const bool done = !(status.getState() & IStatus::STATE_ERRORS);
    status.dispose();
    attachment->release();
    return done;
}

} // namespace

bool Database::cancel(const PendingCall& call, Cancel how) {
    IAttachment* attachment = nullptr;
    {
        Connections& c = connections();
        const std::lock_guard guard(c.lock);
        for (const Database* d : c.all)
            if (d->id_ == call.connection && d->shared_ && d->waiting_.load() > 0 &&
                d->calls_.load() == call.call) {
                attachment = d->shared_;
                attachment->addRef();
            }
    }
    return attachment && cancelOn(attachment, how);
}

void Database::cutServerConnections() {
    std::vector<IAttachment*> cut;
    {
        Connections& c = connections();
        const std::lock_guard guard(c.lock);
        for (const Database* d : c.all)
            if (d->shared_ && d->remote_) {
                d->shared_->addRef();
                cut.push_back(d->shared_);
            }
    }
    for (IAttachment* attachment : cut)
        cancelOn(attachment, Cancel::Abort);
}

void Database::releaseDependants() {
    // Statements first: their cursors belong to the transactions.
    for (Statement* s : std::vector<Statement*>(statements_))
        s->free();
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        t->abandon();
}

void Database::detach() {
    if (!attachment_) return;
    releaseDependants();
    try {
        detail::call(this, [&](ThrowStatusWrapper* st) { attachment_->detach(st); });
    } catch (const Error&) {
        // A connection that cannot say goodbye (a server gone away) is still over for us.
        attachment_->release();
        attachment_ = nullptr;
        share(nullptr);
        throw;
    }
    attachment_ = nullptr;
    share(nullptr);
}

void Database::drop() {
    if (!attachment_) throw Error(QStringLiteral("Немає з'єднання з базою даних"));
    releaseDependants();
    detail::call(this, [&](ThrowStatusWrapper* st) { attachment_->dropDatabase(st); });
    attachment_ = nullptr;
    share(nullptr);
}

IAttachment* Database::handle() const {
    if (!attachment_) throw Error(QStringLiteral("Немає з'єднання з базою даних"));
    return attachment_;
}

} // namespace db
