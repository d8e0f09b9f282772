#include "ModalForm.h"

namespace ui {

ModalForm::ModalForm(QWidget* parent) : QDialog(parent) {
    setModal(true);
}

void ModalForm::ShowModal() {
    exec();
}

void ModalForm::done(int result) {
    formClosing();
    QDialog::done(result);
}

} // namespace ui
