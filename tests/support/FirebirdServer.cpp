/*
 * Sets up and runs a private Firebird server for tests. The constructor writes a configuration
 * into the temporary root, makes the security database with the embedded engine through isql, then
 * starts the server process and waits until its port answers. The server and that isql find their
 * configuration through the FIREBIRD variable pointing at the root, so writeConfiguration must run
 * before createSecurityDatabase. firebird.conf is rewritten on each start attempt with that
 * attempt's port. Set-up failures throw std::runtime_error through fail. ServerEnvironment points
 * this process's own connections at the server and restores the variables when it goes.
 */
#include "FirebirdServer.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace testing_support {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Asks the Firebird library's configuration manager for one of the installation's folders; a null
// answer becomes an empty string.
QString firebirdDirectory(unsigned which) {
    Firebird::IConfigManager* config = Firebird::fb_get_master_interface()->getConfigManager();
    const char* dir = config->getDirectory(which);
    return dir ? QString::fromLocal8Bit(dir) : QString();
}

QString serverProgram() {
    const QByteArray chosen = qgetenv("NOREL_TEST_FIREBIRD_SERVER");
    if (!chosen.isEmpty()) return QString::fromLocal8Bit(chosen);
    // A non-empty NOREL_TEST_FIREBIRD_SERVER is taken as it is, unchecked; otherwise the first
    // executable candidate wins. With no sbin folder known, the first candidate is just
    // "/firebird".
    for (const QString& candidate :
         {firebirdDirectory(Firebird::IConfigManager::DIR_SBIN) + QStringLiteral("/firebird"),
          QStringLiteral("/usr/sbin/firebird")})
        if (QFileInfo(candidate).isExecutable()) return candidate;
    return {};
}

QString isqlProgram() {
    // isql-fb is looked for on the PATH before isql.
    for (const char* name : {"isql-fb", "isql"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
    }
    return {};
}

// A loopback port nobody listens on at the moment.
int freePort() {
    // Binding port 0 on loopback lets the kernel pick an unused port, which getsockname reads
    // back. The socket is closed before the server binds the port, so another process may take it
    // meanwhile, which start allows for.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) fail(QStringLiteral("no socket for a free port"));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(s);
    if (!ok) fail(QStringLiteral("no free loopback port"));
    return ntohs(address.sin_port);
}

// A successful connect only shows that something listens on the port, not that it is this server.
bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        fail(QStringLiteral("cannot write ") + path);
}

QByteArray makePassword() {
    // The alphabet has 55 characters (no l, o, I, O, 0 or 1). sizeof counts the closing NUL, so
    // bounded(55) yields indexes 0 to 54 and never picks the NUL.
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QByteArray password;
    for (int i = 0; i < 20; ++i)
        password.append(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return password;
}

} // namespace

bool FirebirdServer::available() {
    return !serverProgram().isEmpty() && !isqlProgram().isEmpty();
}

// This first port only fills the firebird.conf written before the security database is made; start
// picks a new one on each attempt.
FirebirdServer::FirebirdServer(const QStringList& aliases)
    : port_(freePort()), password_(makePassword()) {
    if (!available()) fail(QStringLiteral("the Firebird server or isql is not installed"));
    // The security database is made under the configuration written here, and the server needs
    // both, so this order must stay.
    writeConfiguration(aliases);
    createSecurityDatabase();
    start();
}

FirebirdServer::~FirebirdServer() {
    stop();
}

QString FirebirdServer::address() const {
    return QStringLiteral("127.0.0.1/%1").arg(port_);
}

QString FirebirdServer::dataFolder() const {
    return root_.file(QStringLiteral("data"));
}

void FirebirdServer::writeConfiguration(const QStringList& aliases) {
    // The server's root folder is the temporary one: its own configuration files, with the
    // installation's plugins, character sets and messages linked in.
    const QDir root(root_.path());
    const std::pair<const char*, unsigned> linked[] = {
        {"plugins", Firebird::IConfigManager::DIR_PLUGINS},
        {"intl", Firebird::IConfigManager::DIR_INTL}};
    // A failed folder link stops the set-up; a failed link of the message file below does not.
    for (const auto& [name, which] : linked)
        if (!QFile::link(firebirdDirectory(which), root.filePath(QString::fromLatin1(name))))
            fail(QStringLiteral("cannot link the Firebird %1 folder").arg(QLatin1String(name)));
    const QString messages =
        firebirdDirectory(Firebird::IConfigManager::DIR_MSG) + QStringLiteral("/firebird.msg");
    QFile::link(messages, root.filePath(QStringLiteral("firebird.msg")));
    if (!root.mkdir(QStringLiteral("lock")) || !root.mkdir(QStringLiteral("data")))
        fail(QStringLiteral("cannot make the server's folders"));

    writeServerSettings();
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    // With the alias "service.fdb" the file gets "service.fdb = <root>/data/service.fdb" after the
    // security.db line.
    QByteArray databases = QStringLiteral("security.db = %1\n").arg(security).toUtf8();
    for (const QString& alias : aliases)
        databases +=
            (alias + QStringLiteral(" = ") + QDir(dataFolder()).filePath(alias) + QLatin1Char('\n'))
                .toUtf8();
    writeFile(root.filePath(QStringLiteral("databases.conf")), databases);
    writeFile(root.filePath(QStringLiteral("plugins.conf")), QByteArray());
}

void FirebirdServer::writeServerSettings() {
    const QDir root(root_.path());
    // %1 fills both the port and IpcName, so port 40123 gives IpcName norel_test_40123, and
    // servers that run side by side on different ports get different local names.
    writeFile(root.filePath(QStringLiteral("firebird.conf")),
              QStringLiteral("RemoteServicePort = %1\n"
                             "RemoteBindAddress = 127.0.0.1\n"
                             "IpcName = norel_test_%1\n"
                             "ServerMode = Super\n"
                             "SecurityDatabase = %2\n"
                             "AuthServer = Srp\n"
                             "UserManager = Srp\n"
                             "WireCrypt = Enabled\n")
                  .arg(port_)
                  .arg(root.filePath(QStringLiteral("security3.fdb")))
                  .toUtf8());
}

QProcessEnvironment FirebirdServer::serverEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD makes the engine read the root's configuration files, and FIREBIRD_LOCK keeps its
    // lock files in the root's lock folder.
    env.insert(QStringLiteral("FIREBIRD"), root_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root_.file(QStringLiteral("lock")));
    // Credentials and a server address set in this process, as ServerEnvironment sets them, are
    // not passed on to the child.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    env.remove(QStringLiteral("NOREL_DB_SERVER"));
    return env;
}

namespace {

// Runs isql with the arguments and the script on its input; false when it did not finish or
// failed. `output` gets what it wrote.
bool runIsql(const QProcessEnvironment& env, const QString& folder, const QStringList& arguments,
             const QByteArray& script, QString& output) {
    // A start that times out throws instead of returning false. The output is read even when isql
    // does not finish within 60 s, so the caller's message shows how far it got.
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.setWorkingDirectory(folder);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(isqlProgram(), arguments);
    if (!isql.waitForStarted(10000)) fail(QStringLiteral("isql did not start"));
    isql.write(script);
    isql.closeWriteChannel();
    const bool finished = isql.waitForFinished(60000);
    output = QString::fromLocal8Bit(isql.readAll());
    return finished && isql.exitCode() == 0;
}

} // namespace

void FirebirdServer::createSecurityDatabase() {
    // The embedded engine under the private configuration makes the security database and its
    // SYSDBA; the password goes through the pipe, never into a file.
    const QString security = root_.file(QStringLiteral("security3.fdb"));
    // The script names the security file by path, since no server runs yet; the password travels
    // only in this script on isql's input.
    const QByteArray script = QStringLiteral("CREATE DATABASE '%1';\n"
                                             "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                             "COMMIT;\nQUIT;\n")
                                  .arg(security, QString::fromLatin1(password_))
                                  .toUtf8();
    QString output;
    // Success needs both a clean isql exit and the security file on disk.
    if (!runIsql(serverEnvironment(), root_.path(),
                 {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")}, script,
                 output) ||
        !QFileInfo::exists(security))
        fail(QStringLiteral("cannot make the security database: ") + output);
}

QString FirebirdServer::isql(const QString& database, const QByteArray& script) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), QString::fromLatin1(password_));
    QString output;
    // With -b a failing statement ends isql with a nonzero exit code, which runIsql reports as
    // false.
    if (!runIsql(
            env, root_.path(),
            {QStringLiteral("-q"), QStringLiteral("-b"), address() + QLatin1Char(':') + database},
            script, output))
        fail(QStringLiteral("isql failed on %1: %2").arg(database, output));
    return output;
}

void FirebirdServer::start() {
    // Servers of tests running side by side may come to the same free port: the port is taken
    // again just before the server starts, and a server that could not have it is started
    // again on another one. Ours must still run once the port answers, or the answer is another
    // test's server.
    QString output;
    // Each attempt takes a new port, rewrites firebird.conf with it and starts the process. A
    // process that does not start at all throws at once, with no further attempt.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        port_ = freePort();
        writeServerSettings();
        process_.setProcessEnvironment(serverEnvironment());
        process_.setWorkingDirectory(root_.path());
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(serverProgram(), {});
        if (!process_.waitForStarted(10000))
            fail(QStringLiteral("the Firebird server did not start: ") + process_.errorString());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls every 50 ms for up to 30 s, and gives up early once the process has exited.
        while (process_.state() == QProcess::Running && !accepts(port_) &&
               std::chrono::steady_clock::now() <= until)
            QThread::msleep(50);
        if (process_.state() == QProcess::Running && accepts(port_)) {
            // The port answering and the process still running 200 ms later are taken together as
            // proof that the listener is ours.
            QThread::msleep(200);
            if (process_.state() == QProcess::Running) return;
        }
        // The failed attempt's output is kept for the final message. stop leaves process_ not
        // running, so the next attempt can start it again.
        output = QString::fromLocal8Bit(process_.readAll());
        stop();
    }
    // After five attempts the message names the last port tried.
    fail(QStringLiteral("the Firebird server does not listen on port %1: %2")
             .arg(port_)
             .arg(output));
}

void FirebirdServer::pause() {
    // Only a running process is signalled; a stopped one stays stopped until resume or stop.
    if (process_.state() == QProcess::Running) ::kill(pid_t(process_.processId()), SIGSTOP);
}

void FirebirdServer::resume() {
    if (process_.state() == QProcess::Running) ::kill(pid_t(process_.processId()), SIGCONT);
}

void FirebirdServer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    // A held server could not hear the request to end.
    resume();
    // terminate sends SIGTERM. A server still running after 15 s gets SIGKILL and 5 s more to end.
    process_.terminate();
    if (!process_.waitForFinished(15000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

ServerEnvironment::ServerEnvironment(const FirebirdServer& server) {
    const std::pair<QByteArray, QByteArray> values[] = {
        {"NOREL_DB_SERVER", server.address().toLatin1()},
        {"ISC_USER", "SYSDBA"},
        {"ISC_PASSWORD", server.password()}};
    for (const auto& [name, value] : values) {
        // Whether each variable was set is kept apart from its value, so the destructor can tell
        // an unset variable from an empty one and unset it again.
        saved_[name] = {qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())};
        qputenv(name.constData(), value);
    }
}

ServerEnvironment::~ServerEnvironment() {
    for (const auto& [name, old] : saved_) {
        if (old.first)
            qputenv(name.constData(), old.second);
        else
            qunsetenv(name.constData());
    }
}

} // namespace testing_support
