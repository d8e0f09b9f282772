// The list of captions and values edited in place: typing over a cell, opening it with its value,
// and a cell that takes only the values of its list.

#include "platform/ui/ValueListEditor.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

class ValueListEditing : public ::testing::Test {
protected:
    ValueListEditing() {
        list.setRows({{QStringLiteral("Кількість"), QStringLiteral("7")},
                      {QStringLiteral("Назва"), QStringLiteral("Бровари")},
                      {QStringLiteral("Взимку"), QStringLiteral("так")}});
        list.setPickList(0, {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10")});
        list.setPickList(2, {QStringLiteral("так"), QStringLiteral("ні")}, true);
        list.show();
        QApplication::setActiveWindow(&list);
        list.setFocus();
    }

    // A key as the user presses it: to the cell's editor when one is open, else to the list.
    void press(int key, const QString& text = {}) {
        QWidget* editor = list.indexWidget(list.currentIndex());
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor ? editor : static_cast<QWidget*>(&list), &event);
        // The editor hands in its text and a refusal is told once the events have run.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void type(const QString& text) {
        for (const QChar ch : text)
            press(0, QString(ch));
    }

    QStringList boxes;
    ui::ScopedMessageBoxHandler answer{[this](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Ok);
    }};
    ui::ValueListEditor list;
};

} // namespace

TEST_F(ValueListEditing, TypingReplacesTheValueWhileF2AndEnterOpenItWithTheValue) {
    struct Case {
        int row;
        int opener; // 0: the first typed key opens the cell
        QString typed;
        QString stored;
    };
    const std::vector<Case> cases{
        {0, 0, QStringLiteral("10"), QStringLiteral("10")}, // a cell with a drop-down
        {1, 0, QStringLiteral("Київ"), QStringLiteral("Київ")},
        {0, Qt::Key_F2, QStringLiteral("5"), QStringLiteral("75")},
        {0, Qt::Key_Return, QStringLiteral("5"), QStringLiteral("75")},
        {1, Qt::Key_Return, QString(), QStringLiteral("Бровари")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " opener " + std::to_string(c.opener));
        list.setRows({{QStringLiteral("Кількість"), QStringLiteral("7")},
                      {QStringLiteral("Назва"), QStringLiteral("Бровари")}});
        list.setPickList(0, {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10")});
        list.setCurrentCell(c.row, 1);
        if (c.opener) {
            press(c.opener);
            ASSERT_NE(list.indexWidget(list.currentIndex()), nullptr);
        }
        type(c.typed);
        press(Qt::Key_Return);
        EXPECT_EQ(list.indexWidget(list.currentIndex()), nullptr);
        EXPECT_EQ(list.value(c.row), c.stored);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ValueListEditing, ACellOfListedValuesOnlyTakesTheItemTypedOrSaysSo) {
    list.setCurrentCell(2, 1);
    type(QStringLiteral("12"));
    press(Qt::Key_Return);
    EXPECT_EQ(list.value(2), QStringLiteral("так"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("«12»"))) << boxes[0].toStdString();

    // The item named in another letter case, as the list writes it.
    type(QStringLiteral("НІ"));
    press(Qt::Key_Return);
    EXPECT_EQ(list.value(2), QStringLiteral("ні"));
    EXPECT_EQ(boxes.size(), 1);

    // Only that cell is bound to its list.
    list.setCurrentCell(0, 1);
    type(QStringLiteral("12"));
    press(Qt::Key_Return);
    EXPECT_EQ(list.value(0), QStringLiteral("12"));
    EXPECT_EQ(boxes.size(), 1);
}

// A drop-down shows the rows asked for, and an item longer than the column is read in full: the
// list is as wide as the item and the item's tool tip holds it whole.
TEST_F(ValueListEditing, TheDropDownShowsTheRowsAskedAndItsLongestItemWhole) {
    const QString longest = QStringLiteral("Землі сільськогосподарського призначення, рілля");
    QStringList items;
    for (int i = 1; i <= 25; ++i)
        items << QString::number(i);
    items << longest;
    list.setDropDownRows(20);
    list.horizontalHeader()->setStretchLastSection(false);
    list.setColumnWidth(0, 80);
    list.setColumnWidth(1, 60);
    list.setPickList(1, items);
    list.setCurrentCell(1, 1);
    press(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(list.indexWidget(list.currentIndex()));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    combo->showPopup();
    QApplication::processEvents();
    const int wanted = combo->view()->fontMetrics().horizontalAdvance(longest);
    EXPECT_GE(combo->view()->viewport()->width(), wanted);
    EXPECT_EQ(combo->itemData(combo->count() - 1, Qt::ToolTipRole).toString(), longest);
    combo->hidePopup();
    press(Qt::Key_Escape);
}
