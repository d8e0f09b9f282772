#include "ModalForm.h"

#include "FocusReturn.h"
#include "HelpRequest.h"
#include "WindowPlace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTableWidget>
#include <QTextEdit>

#include <atomic>

namespace ui {

namespace {

// Esc in an open drop-down list closes only the list. Qt asks the list whether it takes the key
// before it looks for a short-cut; the list hides itself on that question without taking the
// key, so the window under it is active again and its own Esc (a short-cut that cancels the
// window) is found too. While a pop-up is open its Esc is claimed for it.
class PopupEscape : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            event->accept();
        return false; // the pop-up still hears the key and closes
    }
};

// Every window of the program has them, a modal form or not, from the start of the application.
void claimPopupEscape() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(new PopupEscape(app));
        returnFocusOnClose(*app);
    }
}

// Set also from outside the window's thread: a request to end may be heard while the window
// waits on something else.
std::atomic<bool>& endingFlag() {
    static std::atomic<bool> ending = false;
    return ending;
}

// Once the program is ending, a dialog that opens (a question asked while a window closes, a
// file dialog a command opens on its way out) ends as soon as its loop runs: nobody is there to
// answer it. The loop has not started yet when the dialog is shown, so its end is queued.
class EndingDialogs : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && endingFlag() && watched->isWidgetType()) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                QPointer<QDialog> guard(dialog);
                QMetaObject::invokeMethod(
                    dialog,
                    [guard] {
                        if (guard && guard->isVisible()) ModalForm::endModal(guard);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
};

void watchEndingDialogs() {
    auto* app = QCoreApplication::instance();
    static QPointer<EndingDialogs> watching;
    if (!app || watching) return;
    watching = new EndingDialogs(app);
    app->installEventFilter(watching);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(claimPopupEscape)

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
    if (!ending()) exec();
    if (ending()) Hint = QStringLiteral("Cancel");
}

void ModalForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Here rather than ahead of the show event, so that a size a window gives itself as it opens
    // (before it calls this) is fitted too; still before the window is mapped. Not when the
    // desktop restores the window.
    if (!event->spontaneous()) placeOverOwner(this);
}

void ModalForm::done(int result) {
    formClosing();
    QDialog::done(result);
}

bool ModalForm::ending() {
    return endingFlag().load();
}

void ModalForm::setEnding(bool ending) {
    endingFlag().store(ending);
}

// Ends a modal window with its cancelling answer. A dialog is rejected, so that its own cancel
// runs (a window with unsaved work keeps or gives it up there); one that still stays open is
// ended all the same, as its loop would otherwise wait for an answer nobody gives. Any other
// modal window is closed, and hidden when it refuses.
void ModalForm::endModal(QWidget* window) {
    if (auto* form = qobject_cast<ModalForm*>(window)) {
        form->endRequested();
        if (form->isVisible()) form->done(QDialog::Rejected);
    } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
        if (dialog->isVisible()) dialog->QDialog::done(QDialog::Rejected);
    } else {
        window->close();
        if (window->isVisible()) window->hide();
    }
}

void ModalForm::endAll() {
    setEnding(true);
    watchEndingDialogs();
    // A window's command may have opened the one above it: the top one goes first. The program's
    // own windows and any other dialog (a file, print or page dialog, a plain box) alike.
    QWidget* top = QApplication::activeModalWidget();
    while (top) {
        endModal(top);
        QWidget* next = QApplication::activeModalWidget();
        if (next == top) break; // it could not be hidden; the program's own close goes on
        top = next;
    }
}

QStringList inputsShown(const QWidget* root) {
    QStringList shown;
    // Combo boxes, date and number boxes type into line edits of their own.
    for (const QLineEdit* edit : root->findChildren<QLineEdit*>())
        shown << edit->text();
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isCheckable()) shown << QString::number(button->isChecked());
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
