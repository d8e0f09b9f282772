#include "platform/ui/MessageBox.h"

#include "platform/db/UserText.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace ui {
namespace {

int showBox(MessageBoxKind kind, const QString& text) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind) {
    case MessageBoxKind::Message:
        break;
    case MessageBoxKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageBoxKind::OkCancel:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageBoxKind::YesNo:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    }
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons,
                    QApplication::activeWindow());
    // Server messages and names typed by the user are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

MessageBoxHandler& currentHandler() {
    static MessageBoxHandler current;
    return current;
}

int answer(MessageBoxKind kind, const QString& text) {
    const MessageBoxHandler& current = currentHandler();
    return current ? current(kind, text) : showBox(kind, text);
}

} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

ScopedMessageBoxHandler::ScopedMessageBoxHandler(MessageBoxHandler handler)
    : previous_(setMessageBoxHandler(std::move(handler))) {}

ScopedMessageBoxHandler::~ScopedMessageBoxHandler() {
    setMessageBoxHandler(std::move(previous_));
}

void ShowMessage(const QString& text) {
    answer(MessageBoxKind::Message, text);
}

void ErrorBox(const QString& text) {
    answer(MessageBoxKind::Error, text);
}

void ShowError(const std::exception& error) {
    ErrorBox(db::userText(error));
}

bool ConfirmOkCancel(const QString& text) {
    return answer(MessageBoxKind::OkCancel, text) == QMessageBox::Ok;
}

bool ConfirmYesNo(const QString& text) {
    return answer(MessageBoxKind::YesNo, text) == QMessageBox::Yes;
}

} // namespace ui
