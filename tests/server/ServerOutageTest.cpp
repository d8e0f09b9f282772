// The server goes away while the program is open. Leaving the program then says what was not
// saved and closes, at the user's exit as at a request to end, also once the server is back: the
// program's connections are gone for good, and retrying their commit would keep it open forever.
// A server that stops answering with its connections left open (held, or behind a network that
// is gone) keeps no request to end waiting either.

#include "FirebirdServer.h"
#include "ServerWorkload.h"
#include "StartupHosts.h"
#include "TestDatabases.h"

#include "app/EndRequests.h"
#include "app/Program.h"
#include "data/module/TDM4.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "workspace/TMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

using testing_support::FirebirdServer;
using testing_support::ServerEnvironment;
using testing_support::TempFolder;

namespace {

// The demo on a private server, the program's connections sent to it, and a work folder whose
// settings name the firm (so that no first-run window opens).
struct DemoOnServer {
    FirebirdServer server{{QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")}};
    TempFolder work;
    std::optional<ServerEnvironment> environment; // once the demo is there

    DemoOnServer() {
        testing_support::putDemoOnServer(server, work);
        environment.emplace(server);
        sys::IniFile(work.file(QStringLiteral("norel.ini")))
            .writeString(QStringLiteral("Организация"),
                         QStringLiteral("Название проектной организации"),
                         QStringLiteral("ТОВ Межа"));
    }
};

// The program started in the current folder as its entry starts it, the main window shown once
// the databases are open.
struct Started {
    Program program{QStringLiteral("2.0.0.0"), QString()};
    RecordingHost host;
    TMain& main = program.main();
    TDM4& dm = program.dm();

    Started() {
        program.open(host);
        if (!host.failed) main.show();
    }
    std::string failure() const { return host.messages.join(u'\n').toStdString(); }
};

} // namespace

TEST(ServerOutage, LeavingSaysWhatWasNotSavedAndCloses) {
    ASSERT_TRUE(FirebirdServer::available())
        << "the Firebird server is not installed (scripts/setup installs it)";
    const QString previous = QDir::currentPath();
    const struct {
        const char* what;
        bool endRequest;
        bool serverBack;
    } cases[] = {{"exit, server down", false, false}, {"request to end, server back", true, true}};
    for (const auto& c : cases) {
        DemoOnServer demo;
        FirebirdServer& server = demo.server;
        QDir::setCurrent(demo.work.path());
        sys::setRegistryFile(demo.work.file(QStringLiteral("registry.ini")));
        {
            Started run;
            ASSERT_FALSE(run.host.failed) << run.failure();
            TMain& main = run.main;
            TDM4& dm = run.dm;
            // Typed into the lower grid, the row not yet left (a row posted is committed at once).
            dm.TbCostParam.first();
            dm.TbCostParam.edit();
            dm.TbCostParam.fieldByName(QStringLiteral("PValue")).setValue(QStringLiteral("7"));

            server.stop();
            if (c.serverBack) server.start();
            QStringList told;
            ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
                told << text;
                return int(QMessageBox::Ok);
            });
            if (c.endRequest)
                main.endSession();
            else
                main.close();
            EXPECT_FALSE(main.isVisible()) << c.what;
            const QString said = told.join(u'\n');
            EXPECT_TRUE(said.contains(QStringLiteral("не збережено")) &&
                        said.contains(QStringLiteral("зміни в кошторисах")))
                << c.what << ": " << said.toStdString();
        }
        // The request to end stopped the message loops; the next case runs loops of its own.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        QDir::setCurrent(previous);
        sys::setRegistryFile(QString());
    }
}

// A request to end while the server does not answer: the program is a child run of these tests,
// started as the program starts, with work saved and work not saved yet. The server is held with
// SIGSTOP, and the program is asked to end by a signal while it is idle or while a command waits
// on the server, or its user closes the window. A regression would wait on the server for as long
// as it is held, so the parent gives up on the child after a bound instead of waiting with it.
namespace {

const char* const kSilentFolder = "NOREL_SILENT_FOLDER";
const char* const kSilentStep = "NOREL_SILENT_STEP";
const char* const kUnsavedName = "Збірник, якого не збережено";

// A line the parent waits for on the child's output.
void tell(const QString& line) {
    std::fputs(("norel-child: " + line + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Reads the child's output until a line of ours starts with `what`; its rest, or a null string
// when the child ended or the time ran out first.
QString await(QProcess& child, QByteArray& seen, const QString& what, int timeoutMs) {
    const QByteArray prefix = ("norel-child: " + what).toUtf8();
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (const QByteArray& line : seen.split('\n'))
            if (line.startsWith(prefix))
                return QString::fromUtf8(line.mid(prefix.size())).trimmed();
        if (deadline.hasExpired() || child.state() == QProcess::NotRunning) return {};
        child.waitForReadyRead(100);
        seen += child.readAllStandardOutput();
    }
}

// What the user answers: OK to every box, its text written to the standard error.
int answerOk(ui::MessageBoxKind, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return QMessageBox::Ok;
}

} // namespace

TEST(ServerSilent, DISABLED_Child) {
    const QString work = qEnvironmentVariable(kSilentFolder);
    const QString step = qEnvironmentVariable(kSilentStep);
    ASSERT_FALSE(work.isEmpty());
    QDir::setCurrent(work);
    sys::setRegistryFile(work + QStringLiteral("/registry.ini"));
    int status = 0;
    {
        // As the program's entry has them.
        std::optional<EndRequests> endRequests;
        Started run;
        ASSERT_FALSE(run.host.failed) << run.failure();
        TMain& main = run.main;
        TDM4& dm = run.dm;
        int param = 0;
        {
            // The user's work before the server stops answering; its boxes are answered.
            const ui::ScopedMessageBoxHandler answer(answerOk);
            // Saved: a parameter typed into the lower grid and posted, priced and committed.
            dm.TbCostParam.first();
            param = dm.TbCostParam.fieldByName(QStringLiteral("ID_CostParam")).value().toInt();
            dm.TbCostParam.edit();
            dm.TbCostParam.fieldByName(QStringLiteral("PValue")).setValue(QStringLiteral("7"));
            dm.TbCostParam.post();
            // Not saved yet: the catalogue's changes wait for "Зберегти" or the exit.
            dm.TbService.first();
            dm.TbService.edit();
            dm.TbService.fieldByName(QStringLiteral("Name"))
                .setValue(QString::fromUtf8(kUnsavedName));
            dm.TbService.post();
            QCoreApplication::processEvents(); // what the post tells once it is over
        }

        endRequests.emplace(main);
        // Once the server is held, the user calculates the estimate or closes the window.
        auto* go = new QTimer(&main);
        QObject::connect(go, &QTimer::timeout, &main, [go, &main, step] {
            if (!QFile::exists(QStringLiteral("go"))) return;
            go->stop();
            tell(QStringLiteral("acting"));
            if (step == QLatin1String("calculate")) {
                main.tbCalc->trigger();
            } else if (step == QLatin1String("close")) {
                ui::setMessageBoxHandler(answerOk);
                main.close();
            }
        });
        go->start(50);
        tell(QStringLiteral("ready %1").arg(param));
        status = endRequests->exitStatus(QApplication::exec());
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

TEST(ServerSilent, ARequestToEndEndsTheProgramInTime) {
    ASSERT_TRUE(FirebirdServer::available())
        << "the Firebird server is not installed (scripts/setup installs it)";
    const struct {
        const char* step;
        int signal; // 0: none, the user closes the window
    } cases[] = {{"idle", SIGTERM}, {"idle", SIGINT}, {"calculate", SIGTERM}, {"close", 0}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.step) + ", signal " + std::to_string(c.signal);
        DemoOnServer demo;
        FirebirdServer& server = demo.server;
        const TempFolder& work = demo.work;

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSilentFolder), work.path());
        env.insert(QString::fromLatin1(kSilentStep), QString::fromLatin1(c.step));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=ServerSilent.DISABLED_Child")});
        QByteArray output;
        const QString ready = await(child, output, QStringLiteral("ready"), 120000);
        ASSERT_FALSE(ready.isNull())
            << what << ": the child did not get ready\n"
            << output.toStdString() << child.readAllStandardError().toStdString();
        server.pause();
        const bool idle = std::string(c.step) == "idle";
        if (!idle) {
            ASSERT_TRUE(QFile(work.file(QStringLiteral("go"))).open(QIODevice::WriteOnly));
            ASSERT_FALSE(await(child, output, QStringLiteral("acting"), 10000).isNull()) << what;
            QThread::msleep(500); // the command or the exit waits on the server by now
        }
        if (c.signal) ::kill(static_cast<pid_t>(child.processId()), c.signal);
        const bool ended = child.waitForFinished(10000);
        if (!ended) {
            child.kill();
            child.waitForFinished(10000);
        }
        server.resume();
        ASSERT_TRUE(ended) << what << ": the program did not end within 10 s";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_NE(child.exitCode(), 0) << what;

        // The user who closed the window reads it in a box too (the standard error has the boxes
        // here).
        QFile logFile(work.file(QStringLiteral("norel.log")));
        const QString log =
            logFile.open(QIODevice::ReadOnly) ? sys::fromCp1251(logFile.readAll()) : QString();
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        for (const QString& told : {log, errors})
            EXPECT_TRUE(told.contains(QStringLiteral("не збережено")) &&
                        told.contains(QStringLiteral("зміни в збірниках цін")))
                << what << ":\n"
                << told.toStdString();
        if (std::string(c.step) == "calculate") {
            EXPECT_TRUE(log.contains(QStringLiteral("дію не виконано"))) << what << ":\n"
                                                                         << log.toStdString();
        }

        // What was committed before is there. The rest the server rolls back, except a commit that
        // was on its way when the server stopped answering (an exit commits the catalogue first):
        // that one is in doubt, and the message asks to check it.
        db::Database estimates;
        estimates.attach(QStringLiteral("norel.fdb"));
        db::Transaction readEstimates(estimates);
        EXPECT_EQ(
            db::selectValue(readEstimates, QStringLiteral("SELECT \"PValue\" FROM \"CostParam\" "
                                                          "WHERE \"ID_CostParam\" = %1")
                                               .arg(ready.toInt()))
                .toString(),
            QStringLiteral("7"))
            << what;
        if (std::string(c.step) != "calculate") continue;
        db::Database catalogue;
        catalogue.attach(QStringLiteral("service.fdb"));
        db::Transaction readCatalogue(catalogue);
        EXPECT_EQ(
            db::selectValue(readCatalogue,
                            QStringLiteral("SELECT COUNT(*) FROM \"Service\" WHERE \"Name\" = '%1'")
                                .arg(QString::fromUtf8(kUnsavedName)))
                .toInt(),
            0)
            << what;
    }
}
