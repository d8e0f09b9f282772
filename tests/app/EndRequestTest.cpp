#include "TestDatabases.h"

#include "Admin.h"
#include "platform/sys/IniFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using testing_support::TempFolder;

// The running program, asked to end by the system, the terminal or the session, closes as on a
// confirmed exit: nothing asked, the layout written, exit code 0. Before the window answers
// (the first-run settings window open) the request waits for it.
TEST(EndRequest, TheRunningProgramClosesAsOnAConfirmedExit) {
    const struct {
        int signal;
        bool firmNamed;
    } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, false}};
    for (const auto& c : cases) {
        TempFolder folder;
        const QString work = folder.file(QStringLiteral("work"));
        admin::createDemo(work);
        const QString ini = work + QStringLiteral("/norel.ini");
        if (c.firmNamed)
            sys::IniFile(ini).writeString(QStringLiteral("Организация"),
                                          QStringLiteral("Название проектной организации"),
                                          QStringLiteral("ТОВ Межа"));
        QProcess program;
        program.setWorkingDirectory(work);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), folder.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(NOREL_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted());
        // The start-up log appears once the program holds the request back.
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(work + QStringLiteral("/norel.log")) && !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(work + QStringLiteral("/norel.log")));
        ::kill(static_cast<pid_t>(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(60000)) << c.signal;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(program.exitCode(), 0) << c.signal;
        EXPECT_EQ(sys::IniFile(ini).readInteger(QStringLiteral("Интерфейс"),
                                                QStringLiteral("Сортировка записей"), -1),
                  2)
            << c.signal;
    }
}
