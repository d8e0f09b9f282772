#include "TestDatabases.h"

#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using schema::DatabaseKind;
using testing_support::TestDatabase;

namespace {

enum Column { Name, Area };

// Two estimates in a grid that edits in place, inside a window with one more widget to take the
// focus away.
class DbGridEditing : public ::testing::Test {
protected:
    DbGridEditing() : base(DatabaseKind::Estimates), tx(base.database()) {
        db::executeImmediate(tx, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cust_Name\", "
                                                "\"Area\") VALUES (1, 'Петренко', 2500)"));
        db::executeImmediate(tx, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cust_Name\", "
                                                "\"Area\") VALUES (2, 'Андрієнко', 300)"));
        tx.commitRetaining();
        cost.selectSQL = QStringLiteral("SELECT * FROM \"Cost\" ORDER BY \"ID_Cost\"");
        cost.updateSQL =
            QStringLiteral("UPDATE \"Cost\" SET \"Cust_Name\" = :Cust_Name, \"Area\" = "
                           ":Area WHERE \"ID_Cost\" = :OLD_ID_Cost");
        cost.afterPost = [this](db::DataSet&) { ++posts; };
        cost.open();
        comma.decimalSeparator = u',';

        auto* layout = new QVBoxLayout(&window);
        grid = new ui::DbGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setDataSource(&source, {{QStringLiteral("Cust_Name"), QStringLiteral("Замовник")},
                                      {QStringLiteral("Area"), QStringLiteral("Площа")}});
        grid->setReadOnly(false);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
    }

    QVariant stored(int id, const char* column) {
        return db::selectValue(tx,
                               QStringLiteral("SELECT \"%1\" FROM \"Cost\" WHERE \"ID_Cost\" = %2")
                                   .arg(QLatin1String(column))
                                   .arg(id));
    }

    QString shown(int row, Column column) const {
        return grid->model()->index(row, column).data().toString();
    }

    QLineEdit* editor() const {
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }

    static void press(QWidget* w, int key, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &event);
        QApplication::processEvents();
    }

    // Types into a cell as a user does: the first key opens the cell's editor with that key, the
    // rest go to the editor; Enter, when asked, ends the cell.
    void type(int row, Column column, const QString& text, bool enter = true) {
        grid->setCurrentIndex(grid->model()->index(row, column));
        press(grid, 0, text.left(1));
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr);
        for (const QChar ch : text.mid(1))
            press(e, 0, QString(ch));
        if (enter) press(e, Qt::Key_Return);
    }

    TestDatabase base;
    db::Transaction tx;
    db::DataSet cost{tx, QStringLiteral("TbCost")};
    db::DataSource source{&cost};
    sys::FormatSettings comma;
    int posts = 0;
    QWidget window;
    ui::DbGrid* grid = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(DbGridEditing, ARowIsPostedOnceWithAllItsCellsWhenTheGridLeavesIt) {
    const sys::PinnedFormatSettings pinned(comma);
    type(0, Name, QStringLiteral("Іваненко"));
    type(0, Area, QStringLiteral("12,5"));
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    EXPECT_EQ(shown(0, Name), QStringLiteral("Іваненко"));
    EXPECT_EQ(shown(0, Area), QStringLiteral("12,5"));
    EXPECT_EQ(stored(1, "Cust_Name"), QStringLiteral("Петренко"));

    // The focus leaving the grid is not a post.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    EXPECT_EQ(posts, 0);

    grid->setFocus();
    press(grid, Qt::Key_Down);
    EXPECT_EQ(cost.recNo(), 2);
    EXPECT_EQ(cost.state(), db::DataSetState::Browse);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(stored(1, "Cust_Name"), QStringLiteral("Іваненко"));
    EXPECT_EQ(stored(1, "Area").toDouble(), 12.5);

    // A cell opened by F2 or Enter shows its value, and left as it was it does not put the row
    // into its edit state.
    for (const int opener : {Qt::Key_F2, Qt::Key_Return}) {
        grid->setCurrentIndex(grid->model()->index(1, Name));
        press(grid, opener);
        ASSERT_NE(editor(), nullptr) << opener;
        EXPECT_EQ(editor()->text(), QStringLiteral("Андрієнко"));
        press(editor(), Qt::Key_Return);
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(cost.state(), db::DataSetState::Browse);
    }
}

TEST_F(DbGridEditing, EscBringsBackAChangedCellThenCancelsTheRow) {
    type(0, Name, QStringLiteral("Іваненко"));
    type(0, Area, QStringLiteral("77"), false);
    // Esc in a changed cell takes back only that cell.
    press(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    EXPECT_EQ(shown(0, Area), QStringLiteral("2500"));
    EXPECT_EQ(shown(0, Name), QStringLiteral("Іваненко"));
    // Esc in the grid cancels the row.
    press(grid, Qt::Key_Escape);
    EXPECT_EQ(cost.state(), db::DataSetState::Browse);
    EXPECT_EQ(shown(0, Name), QStringLiteral("Петренко"));

    // Esc in a cell that was opened but not changed cancels the row at once.
    type(0, Name, QStringLiteral("Іваненко"));
    press(grid, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    press(editor(), Qt::Key_Escape);
    EXPECT_EQ(cost.state(), db::DataSetState::Browse);
    EXPECT_EQ(shown(0, Name), QStringLiteral("Петренко"));

    // In a dataset that is not being edited Esc is left to the window (a dialog closes on it).
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(grid, &esc);
    EXPECT_FALSE(esc.isAccepted());
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(stored(1, "Cust_Name"), QStringLiteral("Петренко"));
}

TEST_F(DbGridEditing, AWindowsPostTakesTheCellStillBeingTyped) {
    type(0, Name, QStringLiteral("Іваненко"));
    type(0, Area, QStringLiteral("42"), false);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(ui::postRecord(&window));
    EXPECT_EQ(cost.state(), db::DataSetState::Browse);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(stored(1, "Cust_Name"), QStringLiteral("Іваненко"));
    EXPECT_EQ(stored(1, "Area").toDouble(), 42.0);
}

TEST_F(DbGridEditing, ARefusedRowKeepsItsEditsAndTheGridStaysOnIt) {
    std::vector<std::pair<ui::MessageBoxKind, QString>> boxes;
    const ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind kind, const QString& text) {
        boxes.emplace_back(kind, text);
        return int(QMessageBox::Ok);
    });
    // A text the field refuses: shown, the cell keeps its value, the row its other edits.
    type(0, Name, QStringLiteral("Іваненко"));
    type(0, Area, QStringLiteral("abc"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].second.contains(QStringLiteral("abc")));
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    EXPECT_EQ(shown(0, Area), QStringLiteral("2500"));
    EXPECT_EQ(shown(0, Name), QStringLiteral("Іваненко"));

    // A row the server refuses (a name longer than its column) is not left.
    type(0, Name, QString(300, QLatin1Char('x')));
    press(grid, Qt::Key_Down);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].first, ui::MessageBoxKind::Error);
    EXPECT_TRUE(boxes[1].second.startsWith(QStringLiteral("Текст задовгий")))
        << boxes[1].second.toStdString();
    EXPECT_EQ(cost.state(), db::DataSetState::Edit);
    EXPECT_EQ(cost.recNo(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(shown(0, Name), QString(300, QLatin1Char('x')));
    EXPECT_EQ(stored(1, "Cust_Name"), QStringLiteral("Петренко"));
}
