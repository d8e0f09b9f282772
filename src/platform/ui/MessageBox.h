#pragma once
// The message boxes every window shows: a plain message, an error with OK, and the two kinds of
// question. One answerer shows them all, so that tests and headless runs can answer instead.

#include <QString>

#include <exception>
#include <functional>

namespace ui {

enum class MessageBoxKind {
    Message,  // a plain message, OK
    Error,    // an error, OK
    OkCancel, // a question, OK / Cancel
    YesNo,    // a question, Yes / No
    // A question, OK / Cancel, where Enter presses Cancel: for a step that makes work stop.
    OkCancelDefaultCancel,
};

// Answers one box: given its kind and text, returns the button chosen, a
// QMessageBox::StandardButton value (Ok, Cancel, Yes, No).
using MessageBoxHandler = std::function<int(MessageBoxKind kind, const QString& text)>;

// Replaces the answerer and returns the one it replaces; an empty handler brings back the default,
// which shows a real box titled with the application's display name and waits for the user.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// Puts an answerer in place for its lifetime and then restores the previous one.
class ScopedMessageBoxHandler {
public:
    explicit ScopedMessageBoxHandler(MessageBoxHandler handler);
    ~ScopedMessageBoxHandler();
    ScopedMessageBoxHandler(const ScopedMessageBoxHandler&) = delete;
    ScopedMessageBoxHandler& operator=(const ScopedMessageBoxHandler&) = delete;

private:
    MessageBoxHandler previous_;
};

// Where the boxes go once the program is ending (see ModalForm::endAll) and no answerer is set:
// nobody is there to read them, so the text goes to the sink and the box answers OK, Cancel or
// No by itself. Without a sink the text goes to the standard error.
void setEndingMessageSink(std::function<void(const QString& text)> sink);

void ShowMessage(const QString& text);
void ErrorBox(const QString& text);
// An error box for an exception: a database error says what happened and what to do, with the
// server's own text below it (db::userText); any other error shows its message.
void ShowError(const std::exception& error);
// True when the user chose OK.
bool ConfirmOkCancel(const QString& text);
// True when the user chose OK; the button taken by Enter is Cancel.
bool ConfirmOkCancelDefaultCancel(const QString& text);
// True when the user chose Yes.
bool ConfirmYesNo(const QString& text);

} // namespace ui
