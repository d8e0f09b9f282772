// The program's formats under the machine's locale: start-up makes Qt's system locale Ukrainian
// when the environment's is not. Qt reads the system locale once per process, so each case runs
// the start-up step in a child process of its own with the environment under test.

#include "platform/sys/FloatText.h"
#include "platform/sys/FormatSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Runs start-up's locale step and checks what the lists, the dates and Qt's dialogs then show.
TEST(UkrainianLocale, DISABLED_Child) {
    const QByteArray lcAll = qgetenv("LC_ALL");
    const bool lcAllSet = qEnvironmentVariableIsSet("LC_ALL");
    sys::useUkrainianLocale();
    // The environment other programs get is the one the program was given.
    EXPECT_EQ(qEnvironmentVariableIsSet("LC_ALL"), lcAllSet);
    EXPECT_EQ(qgetenv("LC_ALL"), lcAll);
    EXPECT_EQ(QLocale::system().language(), QLocale::Ukrainian);
    EXPECT_EQ(QLocale::system().territory(), QLocale::Ukraine);
    EXPECT_EQ(QLocale().language(), QLocale::Ukrainian);
    // A list cell of an amount, and the dates, as the program's fields write them.
    EXPECT_EQ(sys::formatFloat(QStringLiteral("0.00"), 27770.7), QStringLiteral("27770,70"));
    EXPECT_EQ(sys::formatFloat(QStringLiteral("#,##0.00"), 27770.7),
              QStringLiteral("27") + QChar(0x00A0) + QStringLiteral("770,70"));
    EXPECT_EQ(sys::formatSettings().shortDateFormat, QStringLiteral("dd.MM.yyyy"));
    // The file dialogs' dates and sizes come from the system locale.
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 14), QLocale::ShortFormat),
              QStringLiteral("14.12.26"));
    EXPECT_EQ(QLocale::system().monthName(12, QLocale::ShortFormat), QStringLiteral("груд."));
    EXPECT_EQ(QLocale::system().toString(1.5), QStringLiteral("1,5"));
}

TEST(UkrainianLocale, EveryLocaleGivesUkrainianFormats) {
    using Variables = std::vector<std::pair<const char*, const char*>>;
    const Variables cases[] = {
        {},
        {{"LANG", "C"}},
        {{"LANG", "C.UTF-8"}},
        {{"LC_ALL", "POSIX"}},
        {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "en_US:en"}},
        {{"LANG", "de_DE.UTF-8"}},
        // Ukrainian texts with C numbers: the numbers are Ukrainian too.
        {{"LANG", "uk_UA.UTF-8"}, {"LC_NUMERIC", "C"}},
        {{"LANG", "uk_UA.UTF-8"}},
        {{"LC_ALL", "uk_UA.UTF-8"}, {"LANG", "C"}},
    };
    for (const Variables& variables : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"LC_ALL", "LANG", "LANGUAGE", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME"})
            env.remove(QString::fromLatin1(name));
        QString described;
        for (const auto& [name, value] : variables) {
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
            described += QString::fromLatin1(name) + QLatin1Char('=') + QString::fromLatin1(value) +
                         QLatin1Char(' ');
        }
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--gtest_filter=UkrainianLocale.DISABLED_Child"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(30000)) << described.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << described.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << described.toStdString() << "\n"
                                       << child.readAll().toStdString();
    }
}
