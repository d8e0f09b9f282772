#pragma once
// A window shown only modally that talks to its caller through one word, its mode word: the caller
// writes what it wants ("New", "Edit", "Select"), the window answers "Ok" or "Cancel".

#include <QDialog>
#include <QPointer>
#include <QString>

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

    // Shows the window modally and returns when it is closed.
    void ShowModal();

    // Every way out of the window passes here (close box, Esc, the window's own commands).
    void done(int result) override;

protected:
    // Runs once as the window closes, whichever way it is closed, before it is hidden.
    virtual void formClosing() {}
};

// A window of the catalogue kind is created on first use and lives until the program ends (or
// until its owner does). `slot` is the unit's variable named after the window.
template <class Form, class... Args> Form& formInstance(QPointer<Form>& slot, Args&&... args) {
    if (!slot)
        slot = new Form(std::forward<Args>(args)...);
    return *slot;
}

} // namespace ui
