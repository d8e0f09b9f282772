#include "Database.h"

#include "Client.h"
#include "Statement.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>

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

} // namespace

Database::Database() = default;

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
        detail::call([&](ThrowStatusWrapper* st) { attachment_->detach(st); });
    } catch (const Error&) {
        // A connection that cannot say goodbye (a server gone away) is still over for us.
        attachment_->release();
        attachment_ = nullptr;
        throw;
    }
    attachment_ = nullptr;
}

void Database::drop() {
    if (!attachment_) throw Error(QStringLiteral("Немає з'єднання з базою даних"));
    releaseDependants();
    detail::call([&](ThrowStatusWrapper* st) { attachment_->dropDatabase(st); });
    attachment_ = nullptr;
}

IAttachment* Database::handle() const {
    if (!attachment_) throw Error(QStringLiteral("Немає з'єднання з базою даних"));
    return attachment_;
}

} // namespace db
