/*
 * Helpers for CellEditingView: typedKey picks out a key press that should replace a cell's value,
 * typeIntoEmpty clears the opened editor before handing it that key, and isEnter recognises a
 * plain Enter.
 */
#include "CellEditing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace ui {

QKeyEvent* typedKey(QEvent* event) {
    if (!event || event->type() != QEvent::KeyPress) return nullptr;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return nullptr;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint() ? key : nullptr;
}

void typeIntoEmpty(QWidget* editor, QKeyEvent& key) {
    if (!editor) return;
    QLineEdit* line = qobject_cast<QLineEdit*>(editor);
    // An editable combo box is not itself a line edit; its inner line is the widget to clear and
    // to receive the key.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !line) line = combo->lineEdit();
    if (line) line->clear();
    QApplication::sendEvent(line ? static_cast<QWidget*>(line) : editor, &key);
}

bool isEnter(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() &
             (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
}

} // namespace ui
