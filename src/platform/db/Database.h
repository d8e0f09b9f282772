#pragma once
// A connection to one Firebird database: attach, create, drop, detach.

#include <QByteArray>
#include <QString>

#include <vector>

namespace Firebird {
class IAttachment;
}

namespace db {

class Transaction;
class Statement;

// Which engine a connection goes to.
enum class Engine {
    // The program's choice: the server the environment names (NOREL_DB_SERVER), else the embedded
    // engine.
    FromEnvironment,
    // The embedded engine, the name being the file's path, whatever the environment says.
    Embedded,
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Attaches to the database. A bare name or path is opened with the embedded engine, relative
    // to the current folder; when the environment names a server (NOREL_DB_SERVER, "host" or
    // "host/port") the name is opened on that server, where it is an alias or a path.
    // Login and password come from ISC_USER / ISC_PASSWORD when they are set; without ISC_USER
    // the embedded engine is entered as SYSDBA (see loginName). Engine::Embedded opens the file
    // with the embedded engine even when the environment names a server.
    void attach(const QString& name, Engine engine = Engine::FromEnvironment);
    // Creates a new database (dialect 3, character set NONE) and stays attached to it.
    void create(const QString& name, Engine engine = Engine::FromEnvironment);
    // Drops the attached database: the file is deleted.
    void drop();
    // Detaches; active transactions of this connection are rolled back, open statements freed.
    void detach();

    bool isConnected() const { return attachment_ != nullptr; }
    // True when the connection goes to a server, where other users work on the same data.
    bool isRemote() const { return remote_; }
    // The name given to attach or create.
    const QString& name() const { return name_; }

    // The string the client library is given for a database name under the current environment.
    static QString connectionString(const QString& name, Engine engine = Engine::FromEnvironment);
    // True when the environment sends connections to a server instead of the embedded engine.
    static bool usesServer();
    // The login a connection gives under the current environment: ISC_USER when it is set,
    // else SYSDBA for the embedded engine and nothing (the client's own default) for a server.
    static QByteArray loginName(Engine engine = Engine::FromEnvironment);

    Firebird::IAttachment* handle() const;

private:
    friend class Transaction;
    friend class Statement;
    void connect(const QString& name, Engine engine, bool createNew);
    void releaseDependants();

    Firebird::IAttachment* attachment_ = nullptr;
    QString name_;
    bool remote_ = false;
    std::vector<Transaction*> transactions_;
    std::vector<Statement*> statements_;
};

} // namespace db
