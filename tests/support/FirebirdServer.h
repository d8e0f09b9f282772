#pragma once
// Test fixture: a private Firebird server on a free loopback port. Its configuration, security
// database (with a SYSDBA password made for the run), lock files and databases live in a temporary
// folder; nothing of the machine's own Firebird installation is read for them or changed. The
// server is stopped and the folder removed when the object goes.

#include "TestDatabases.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>

namespace testing_support {

class FirebirdServer {
public:
    // Starts the server with aliases for the given database names ("service.fdb" and the like),
    // each a file of the same name in the server's data folder. Throws std::runtime_error with
    // the reason when the server cannot be started.
    explicit FirebirdServer(const QStringList& aliases);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // "127.0.0.1/port": what NOREL_DB_SERVER is set to for this server.
    QString address() const;
    int port() const { return port_; }
    QByteArray password() const { return password_; }
    // The folder the server keeps its databases in.
    QString dataFolder() const;

    // Runs an isql script on one of the server's databases as SYSDBA (the password goes through
    // the environment, not the command line) and returns what isql wrote; throws
    // std::runtime_error with that text when a statement fails.
    QString isql(const QString& database, const QByteArray& script) const;

    // True when the server program is installed.
    static bool available();

    // Stops the server, as an outage would, and starts it again (perhaps on another port):
    // connections made before are gone for good.
    void stop();
    void start();
    // Holds the server (SIGSTOP) as a server that stops answering would be held, and lets it go
    // on (SIGCONT): the connections stay open and nothing on them answers meanwhile.
    void pause();
    void resume();

private:
    void writeConfiguration(const QStringList& aliases);
    // firebird.conf, with the port the server is to listen on.
    void writeServerSettings();
    void createSecurityDatabase();
    QProcessEnvironment serverEnvironment() const;

    TempFolder root_;
    int port_ = 0;
    QByteArray password_;
    QProcess process_;
};

// Sends the program's connections to a server for the life of the object: NOREL_DB_SERVER,
// ISC_USER and ISC_PASSWORD are set and put back as they were afterwards.
class ServerEnvironment {
public:
    explicit ServerEnvironment(const FirebirdServer& server);
    ~ServerEnvironment();
    ServerEnvironment(const ServerEnvironment&) = delete;
    ServerEnvironment& operator=(const ServerEnvironment&) = delete;

private:
    std::map<QByteArray, std::pair<bool, QByteArray>> saved_;
};

} // namespace testing_support
