#pragma once
// A window shown only modally that talks to its caller through one word, its mode word: the caller
// writes what it wants ("New", "Edit", "Select"), the window answers "Ok" or "Cancel".

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace ui {

class ModalForm : public QDialog {
    Q_OBJECT
public:
    explicit ModalForm(QWidget* parent = nullptr);

    // The mode word.
    QString Hint;
    // The context of the program's help that F1 shows in this window; 0 for none (F1 then opens
    // the help's first page).
    int HelpContext = 0;

    // Shows the window modally and returns when it is closed. Once the program is ending it
    // returns at once with "Cancel", so that no loop over a window keeps the run alive.
    void ShowModal();

    // Every way out of the window passes here (close box, Esc, the window's own commands).
    void done(int result) override;

    // The program is asked to end (a signal, the desktop session): every modal window open, the
    // top one first, ends with its cancelling answer (endModal), and the run is ending from then
    // on: a dialog shown after that ends as soon as its loop runs, and the message boxes go to
    // the log (MessageBox.h). A new run (a new main window) sets ending back.
    static void endAll();
    // Ends one modal window with its cancelling answer: a window of this kind keeps what it can
    // (endRequested) and is closed; any other dialog is rejected, and ended all the same when it
    // stays open (it may have asked a question that nobody answered); any other window is closed.
    static void endModal(QWidget* window);
    // From any thread.
    static bool ending();
    static void setEnding(bool ending);

protected:
    // Opens the window in its place on the screen, over its owner.
    void showEvent(QShowEvent* event) override;
    // Runs once as the window closes, whichever way it is closed, before it is hidden.
    virtual void formClosing() {}
    // The program ends while the window is open: what the window holds is kept or given up
    // here, with nobody to ask (messages go wherever the program sends them then); the window
    // is closed afterwards as by its close box.
    virtual void endRequested() {}
};

// What the input controls under the root show (texts, check marks, table cells), to tell whether
// the user has changed anything since the window was filled.
QStringList inputsShown(const QWidget* root);

// A window of the catalogue kind is created on first use and lives until the program ends (or
// until its owner does). `slot` is the unit's variable named after the window.
template <class Form, class... Args> Form& formInstance(QPointer<Form>& slot, Args&&... args) {
    if (!slot) slot = new Form(std::forward<Args>(args)...);
    return *slot;
}

} // namespace ui
