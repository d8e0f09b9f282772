#pragma once
// A one-line input box: the caller sets the caption and the text, shows it and reads "Ok" (Enter)
// or "Cancel" (Esc) from the mode word.

#include "platform/ui/ModalForm.h"

#include <QPointer>

class QLineEdit;

class TNewForAll : public ui::ModalForm {
    Q_OBJECT
public:
    explicit TNewForAll(QWidget* parent);

    QLineEdit* Edit;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void formClosing() override;

private:
    void placeCaret();
    bool caretPending_ = false; // until the user types, the caret goes after the first character
};

extern QPointer<TNewForAll> NewForAll;
