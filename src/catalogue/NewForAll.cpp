#include "NewForAll.h"

#include "ui_TNewForAll.h"

#include "platform/sys/Language.h"

#include <QKeyEvent>
#include <QLineEdit>

QPointer<TNewForAll> NewForAll;

TNewForAll::TNewForAll(QWidget* parent) : ui::ModalForm(parent) {
    // The language files know the box by this name.
    setObjectName(QStringLiteral("NewForAll"));
    Ui::TNewForAll form;
    form.setupUi(this);
    Edit = form.Edit;
    Edit->installEventFilter(this);
    resize(360, sizeHint().height());
    sys::ApplyLanguage(objectName());
}

void TNewForAll::showEvent(QShowEvent* event) {
    Hint.clear();
    ui::ModalForm::showEvent(event);
    caretPending_ = true;
    Edit->setFocus();
    placeCaret();
}

// The caller's text begins with the character the user typed: typing goes on after it, rather
// than replacing the text as a box entered by Tab would select it.
void TNewForAll::placeCaret() {
    Edit->deselect();
    Edit->setCursorPosition(std::min<int>(1, static_cast<int>(Edit->text().size())));
}

bool TNewForAll::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit && event->type() == QEvent::KeyPress) caretPending_ = false;
    if (watched == Edit && event->type() == QEvent::FocusIn && caretPending_) {
        // The edit takes its focus first (selecting all when the focus came by Tab), then the
        // caret is put in its place.
        static_cast<QObject*>(Edit)->event(event);
        placeCaret();
        return true;
    }
    if (watched == Edit && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Hint = QStringLiteral("Ok");
            close();
            return true;
        }
        if (key == Qt::Key_Escape) {
            Hint = QStringLiteral("Cancel");
            close();
            return true;
        }
    }
    return ui::ModalForm::eventFilter(watched, event);
}

void TNewForAll::formClosing() {
    if (Hint != QLatin1String("Ok")) Hint = QStringLiteral("Cancel");
}
