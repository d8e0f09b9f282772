#pragma once
// How the program's editing grids open a cell, as a spreadsheet does: a printable key that starts
// an edit replaces the cell's whole value with what is typed, while F2, Enter and the grid's own
// double click open the cell with its value to change.

#include <QAbstractItemView>
#include <QKeyEvent>

namespace ui {

// The key press that starts an edit by typing: it carries printable text and no command modifier.
QKeyEvent* typedKey(QEvent* event);
// Empties a cell's editor (a line, or the line of an editable drop-down) and gives it the key.
void typeIntoEmpty(QWidget* editor, QKeyEvent& key);
// Enter or Return without a command modifier.
bool isEnter(const QKeyEvent& key);

// An item view whose cells open so; the grids derive from it in place of their Qt view.
template <class View> class CellEditingView : public View {
public:
    using View::edit;
    using View::View;

protected:
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
              QEvent* event) override {
        QKeyEvent* key = trigger == QAbstractItemView::AnyKeyPressed ? typedKey(event) : nullptr;
        if (!key || !(this->editTriggers() & QAbstractItemView::AnyKeyPressed))
            return View::edit(index, trigger, event);
        // The view would hand the key to an editor holding the old text; an editor without a
        // selection of its own (a drop-down's line) then appends to it. The editor is opened
        // without the key, emptied, and only then given it.
        if (!View::edit(index, QAbstractItemView::AllEditTriggers, nullptr)) return false;
        typeIntoEmpty(this->indexWidget(index), *key);
        return true;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (isEnter(*event) && this->state() != QAbstractItemView::EditingState &&
            View::edit(this->currentIndex(), QAbstractItemView::EditKeyPressed, event)) {
            event->accept();
            return;
        }
        View::keyPressEvent(event);
    }
};

} // namespace ui
