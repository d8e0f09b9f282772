#pragma once
// The catalogue windows on fresh databases: a data module opened on them, an owner window for the
// catalogue's windows (they go with it at the end of a case), the answers to message boxes.

#include "DataModuleFixture.h"
#include "ModalSteps.h"

#include "platform/db/Statement.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/MessageBox.h"

#include <QKeyEvent>
#include <QWidget>

#include <memory>

class CatalogueWindows : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        dm = std::make_unique<TDM4>();
        start(*dm);
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override {
        owner.reset();
        dm.reset();
        DataModule::TearDown();
    }
    void sql(db::Transaction& tr, const QString& text) { db::executeImmediate(tr, text); }
    // Re-reads every open catalogue dataset, as after a start.
    void reread() {
        for (db::DataSet* ds : dm->dataSets())
            if (ds->isActive() && &ds->transaction() == &dm->ftrService &&
                ds->name() != QLatin1String("QuerySQL"))
                ds->fullRefresh();
    }

    // Types the text into the widget key by key, as a user does (any letters).
    static void type(QWidget* widget, const QString& text) {
        widget->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    // Comma decimals and dd.MM.yyyy dates, whatever the machine's locale.
    sys::PinnedFormatSettings pinned{sys::FormatSettings{}};
    std::unique_ptr<TDM4> dm;
    std::unique_ptr<QWidget> owner;
    QStringList boxes;                  // the texts of the message boxes shown
    QList<ui::MessageBoxKind> boxKinds; // and their kinds
    int answer = 1024;                  // QMessageBox::Ok
    ui::ScopedMessageBoxHandler handler{[this](ui::MessageBoxKind kind, const QString& text) {
        boxes << text;
        boxKinds << kind;
        return answer;
    }};
};
