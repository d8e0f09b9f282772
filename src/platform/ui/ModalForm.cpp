#include "ModalForm.h"

#include "HelpRequest.h"

#include <QAction>

namespace ui {

ModalForm::ModalForm(QWidget* parent) : QDialog(parent) {
    setModal(true);
    // F1 opens the help at the window's context (the help's first page when it has none); the
    // context is read when the key is pressed, so a window may set it after construction.
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("aHelpContext"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { ShowHelpContext(HelpContext); });
}

void ModalForm::ShowModal() {
    exec();
}

void ModalForm::done(int result) {
    formClosing();
    QDialog::done(result);
}

} // namespace ui
