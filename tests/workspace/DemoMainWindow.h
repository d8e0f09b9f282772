#pragma once
// Test fixture: the demo work folder as the current folder, the data module and the main window
// on it, closed at the end as a user leaves the program.

#include "Admin.h"
#include "DataModuleFixture.h"

#include "app/Program.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "workspace/TMain.h"

#include <QDir>
#include <QMessageBox>

#include <memory>

class DemoMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        previous = QDir::currentPath();
        sys::setRegistryFile(folder.file(QStringLiteral("registry.ini")));
        admin::createDemo(folder.file(QStringLiteral("work")));
        QDir::setCurrent(folder.file(QStringLiteral("work")));
        // The firm is named, so that no settings window interrupts the start.
        sys::IniFile(QStringLiteral("norel.ini"))
            .writeString(QStringLiteral("Организация"),
                         QStringLiteral("Название проектной организации"),
                         QStringLiteral("ТОВ Межа"));
        start();
    }
    void TearDown() override {
        stop();
        QDir::setCurrent(previous);
        sys::setRegistryFile(QString());
    }
    void start() {
        program = std::make_unique<Program>(QStringLiteral("2.0.0.0"), QString());
        dm = &program->dm();
        main = &program->main();
        RecordingHost host;
        program->open(host);
        ASSERT_FALSE(host.failed);
        main->show();
    }
    // Closes the window with OK to the exit question, as a user leaving the program.
    void stop() {
        if (!program) return;
        ui::ScopedMessageBoxHandler ok(
            [](ui::MessageBoxKind, const QString&) { return int(QMessageBox::Ok); });
        main->close();
        main = nullptr;
        dm = nullptr;
        program.reset();
    }

    QString previous;
    TempFolder folder;
    std::unique_ptr<Program> program;
    TDM4* dm = nullptr;
    TMain* main = nullptr;
};
