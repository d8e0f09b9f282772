#include "ModalForm.h"

#include "HelpRequest.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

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

// Every window of the program has it, a modal form or not, from the start of the application.
void claimPopupEscape() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->installEventFilter(new PopupEscape(app));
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
    exec();
}

void ModalForm::done(int result) {
    formClosing();
    QDialog::done(result);
}

} // namespace ui
