#pragma once
// Records every message box the program shows while it lives, each answered with OK.

#include "platform/ui/MessageBox.h"

#include <QMessageBox>
#include <QStringList>

struct ShownMessages {
    QStringList shown;
    ui::ScopedMessageBoxHandler handler{[this](ui::MessageBoxKind, const QString& text) {
        shown << text;
        return int(QMessageBox::Ok);
    }};
};
