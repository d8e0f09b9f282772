/*
 * Funnels every box through answer(), which picks its answerer in order: an installed
 * MessageBoxHandler; otherwise, once ModalForm reports the program ending, an unseen answer that
 * logs the text; otherwise a real QMessageBox run modally. The handler and the ending sink live in
 * function-local statics, so each is process-wide and is replaced by swapping. The Confirm
 * functions turn the returned standard button into a bool.
 */
#include "platform/ui/MessageBox.h"

#include "platform/db/UserText.h"
#include "platform/ui/ModalForm.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace ui {
namespace {

// Maps the kind to an icon, buttons and a default button; Message and Error keep the single Ok
// button. Returns exec()'s standard button value, for example QMessageBox::Cancel when the user
// picks Cancel in an OkCancel box.
int showBox(MessageBoxKind kind, const QString& text) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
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
    case MessageBoxKind::OkCancelDefaultCancel:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        defaultButton = QMessageBox::Cancel;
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
    // Only the DefaultCancel kind sets a default; the other kinds leave that choice to Qt's own
    // rules.
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return box.exec();
}

MessageBoxHandler& currentHandler() {
    static MessageBoxHandler current;
    return current;
}

std::function<void(const QString&)>& endingSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

// A box nobody will answer: its text is kept where it can be read later, and the answer is the
// one that changes nothing.
int answerUnseen(MessageBoxKind kind, const QString& text) {
    if (const auto& sink = endingSink())
        sink(text);
    else
        std::fputs(text.toLocal8Bit().append('\n').constData(), stderr);
    // Each question gets its refusing button, so a caller that checks for Ok or Yes goes on as if
    // the user declined: ConfirmYesNo returns false, for example.
    switch (kind) {
    case MessageBoxKind::OkCancel:
    case MessageBoxKind::OkCancelDefaultCancel:
        return QMessageBox::Cancel;
    case MessageBoxKind::YesNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int answer(MessageBoxKind kind, const QString& text) {
    const MessageBoxHandler& current = currentHandler();
    if (current) return current(kind, text);
    // An installed handler wins even while the program is ending, so tests keep answering then.
    return ModalForm::ending() ? answerUnseen(kind, text) : showBox(kind, text);
}

} // namespace

void setEndingMessageSink(std::function<void(const QString& text)> sink) {
    endingSink() = std::move(sink);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    // std::exchange moves the new handler in and returns the old one, which
    // ScopedMessageBoxHandler keeps for restoring.
    return std::exchange(currentHandler(), std::move(handler));
}

ScopedMessageBoxHandler::ScopedMessageBoxHandler(MessageBoxHandler handler)
    : previous_(setMessageBoxHandler(std::move(handler))) {}

// Restores whatever was current at construction, so nested scopes have to end in reverse order to
// unwind to the right handler.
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

bool ConfirmOkCancelDefaultCancel(const QString& text) {
    return answer(MessageBoxKind::OkCancelDefaultCancel, text) == QMessageBox::Ok;
}

bool ConfirmYesNo(const QString& text) {
    return answer(MessageBoxKind::YesNo, text) == QMessageBox::Yes;
}

} // namespace ui
