// Esc in a window with an open drop-down list, in the program's own windows and in any other.

#include "DropDownKeys.h"

#include "platform/ui/ModalForm.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Each window has an Esc short-cut that cancels it, as the program's windows have; a dialog of
// another kind comes first, before any of the program's own was made.
TEST(ModalForm, EscInAnOpenDropDownClosesOnlyTheList) {
    for (const bool ownKind : {false, true}) {
        SCOPED_TRACE(ownKind ? "a modal form" : "another dialog");
        std::unique_ptr<QDialog> window =
            ownKind ? std::make_unique<ui::ModalForm>() : std::make_unique<QDialog>();
        auto* combo = new QComboBox(window.get());
        combo->setEditable(true);
        combo->addItems({QStringLiteral("державна"), QStringLiteral("комунальна")});
        auto* cancel = new QAction(window.get());
        cancel->setShortcut(QKeySequence(Qt::Key_Escape));
        QObject::connect(cancel, &QAction::triggered, window.get(), &QDialog::reject);
        window->addAction(cancel);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

        EXPECT_TRUE(keyClosesOpenList(combo, Qt::Key_Escape));
        EXPECT_TRUE(window->isVisible());

        // With the list closed Esc is the window's again.
        QTest::keyClick(combo, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
    }
}
