#pragma once
// Test fixture: the demo work folder as the current folder, the data module and the main window
// on it, closed at the end as a user leaves the program.

#include "Admin.h"
#include "DataModuleFixture.h"

#include "app/Program.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"
#include "workspace/TMain.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

// A value of a database as another connection reads it: what has been committed there.
inline QVariant storedValue(const QString& file, const QString& sql) {
    db::Database database;
    database.attach(file);
    db::Transaction tx(database);
    return db::selectValue(tx, sql);
}

// Types into a cell of a grid as a user does, ending with Enter: the first key opens the cell's
// editor with it. The row stays in its edit state until the grid leaves it or its window posts it.
inline void typeIntoCell(ui::DbGrid* grid, int row, int column, const QString& text) {
    const auto press = [](QWidget* w, int key, const QString& typed) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(w, &event);
        QApplication::processEvents();
    };
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    press(grid, 0, text.left(1));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    for (const QChar ch : text.mid(1))
        press(editor, 0, QString(ch));
    press(editor, Qt::Key_Return, {});
}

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

    // A value of the estimates as committed: what a crash now would leave.
    QVariant committed(const QString& sql) {
        return storedValue(folder.file(QStringLiteral("work/norel.fdb")), sql);
    }

    QString previous;
    TempFolder folder;
    std::unique_ptr<Program> program;
    TDM4* dm = nullptr;
    TMain* main = nullptr;
};
