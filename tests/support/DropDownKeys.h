#pragma once
// Keys pressed in the open list of a drop-down, as the user presses them: the list has the focus.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

// Opens the list of `combo`, presses the key in it, and tells whether the list was open and is
// closed by it.
inline bool keyClosesOpenList(QComboBox* combo, Qt::Key key) {
    combo->setFocus();
    combo->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !combo->view()->isVisible()) return false;
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
    return !combo->view()->isVisible();
}
