#pragma once
// A connection to one Firebird database: attach, create, drop, detach; and, from any thread, the
// calls the program waits on and their cancelling.

#include <QByteArray>
#include <QString>

#include <atomic>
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

namespace detail {
class Waiting;
}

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

    // A call to a server that the program waits on, as another thread sees it.
    struct PendingCall {
        quint64 connection = 0; // which connection, a number of its own for the run
        quint64 call = 0;       // which call on it, a new number for every call
        bool operator==(const PendingCall&) const = default;
    };
    // The calls the program waits on now, over every connection. From any thread.
    static std::vector<PendingCall> pendingCalls();

    enum class Cancel {
        // The server is asked to stop the call, which then fails with an error; the connection
        // and its transaction stay. A server that does not answer does not stop it.
        Raise,
        // The connection is cut on this side: the call and every later one on it fail at once,
        // and the server rolls back what was not committed when it sees the connection gone.
        Abort,
    };
    // From any thread: cancels the call when its connection still waits on that very call;
    // false when the call is over.
    static bool cancel(const PendingCall& call, Cancel how);
    // From any thread: cuts every connection to a server (Cancel::Abort), waiting on a call or
    // not; the embedded engine's stay.
    static void cutServerConnections();

private:
    friend class Transaction;
    friend class Statement;
    friend class detail::Waiting;
    void connect(const QString& name, Engine engine, bool createNew);
    void releaseDependants();
    // Hands the attachment to the other threads (null: none any more).
    void share(Firebird::IAttachment* attachment);

    Firebird::IAttachment* attachment_ = nullptr;
    // What the other threads see of the connection. `shared_` holds a reference of its own, so
    // that a cancel from another thread never meets a released attachment; it changes only under
    // the lock of the list of connections.
    const quint64 id_;
    Firebird::IAttachment* shared_ = nullptr;
    std::atomic<quint64> calls_{0};
    std::atomic<int> waiting_{0};
    QString name_;
    bool remote_ = false;
    std::vector<Transaction*> transactions_;
    std::vector<Statement*> statements_;
};

} // namespace db
