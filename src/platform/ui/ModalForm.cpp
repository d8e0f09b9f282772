#include "ModalForm.h"

#include "HelpRequest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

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

namespace {

bool& endingFlag() {
    static bool ending = false;
    return ending;
}

} // namespace

void ModalForm::ShowModal() {
    if (!ending())
        exec();
    if (ending())
        Hint = QStringLiteral("Cancel");
}

void ModalForm::done(int result) {
    formClosing();
    QDialog::done(result);
}

bool ModalForm::ending() { return endingFlag(); }

void ModalForm::setEnding(bool ending) { endingFlag() = ending; }

void ModalForm::endAll() {
    setEnding(true);
    // A window's command may have opened the one above it: the top one goes first.
    QWidget* top = QApplication::activeModalWidget();
    while (top) {
        if (auto* form = qobject_cast<ModalForm*>(top)) {
            form->endRequested();
            if (form->isVisible())
                form->done(QDialog::Rejected);
        } else {
            top->close();
        }
        QWidget* next = QApplication::activeModalWidget();
        if (next == top)
            break; // it refused to close; the program's own close goes on regardless
        top = next;
    }
}

QStringList inputsShown(const QWidget* root) {
    QStringList shown;
    // Combo boxes, date and number boxes type into line edits of their own.
    for (const QLineEdit* edit : root->findChildren<QLineEdit*>())
        shown << edit->text();
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isCheckable())
            shown << QString::number(button->isChecked());
    for (const QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>())
        shown << edit->toPlainText();
    for (const QTextEdit* edit : root->findChildren<QTextEdit*>())
        shown << edit->toPlainText();
    for (const QTableWidget* table : root->findChildren<QTableWidget*>())
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                shown << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return shown;
}

} // namespace ui
