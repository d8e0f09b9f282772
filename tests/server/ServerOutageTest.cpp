// The server goes away while the program is open. Leaving the program then says what was not
// saved and closes, at the user's exit as at a request to end, also once the server is back: the
// program's connections are gone for good, and retrying their commit would keep it open forever.

#include "FirebirdServer.h"
#include "ServerWorkload.h"
#include "StartupHosts.h"
#include "TestDatabases.h"

#include "app/Program.h"
#include "data/module/TDM4.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "workspace/TMain.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::FirebirdServer;
using testing_support::ServerEnvironment;
using testing_support::TempFolder;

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
        FirebirdServer server({QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")});
        TempFolder work;
        testing_support::putDemoOnServer(server, work);
        ServerEnvironment environment(server);
        QDir::setCurrent(work.path());
        sys::setRegistryFile(work.file(QStringLiteral("registry.ini")));
        sys::IniFile(QStringLiteral("norel.ini"))
            .writeString(QStringLiteral("Организация"),
                         QStringLiteral("Название проектной организации"),
                         QStringLiteral("ТОВ Межа"));
        {
            Program program(QStringLiteral("2.0.0.0"), QString());
            RecordingHost host;
            program.open(host);
            ASSERT_FALSE(host.failed) << host.messages.join(u'\n').toStdString();
            TMain& main = program.main();
            TDM4& dm = program.dm();
            main.show();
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
