/*
 * Tests for the settings window. Each test points the registry at a file in a fresh temporary
 * folder, builds a TSetup over a shared Settings holder and start paths, drives its widgets with
 * QTest or direct calls, and then checks Hint, the widgets and the holder. Hint reads "Ok" only
 * after a save that went through, and "Cancel" after the window is first shown or after Escape. A
 * second window built over the same holder shows what the first one saved.
 */
#include "TestDatabases.h"

#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "settings/Settings.h"
#include "workspace/TSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

// The registry file is set to the temporary folder before each test and reset in TearDown, so no
// test inherits another's registry.
class SetupWindow : public ::testing::Test {
protected:
    void SetUp() override {
        sys::setRegistryFile(folder.file(QStringLiteral("registry.ini")));
        // Both start paths are the temporary folder, which is why the work-path field is expected
        // to show it.
        paths = {folder.path(), folder.path()};
    }
    void TearDown() override { sys::setRegistryFile(QString()); }
    TempFolder folder;
    settings::Settings holder;
    settings::StartPaths paths;
};

} // namespace

TEST_F(SetupWindow, FirstShowingHasTheDefaultsAndTheDependentGroups) {
    TSetup setup(holder, paths);
    setup.show();
    EXPECT_EQ(setup.Hint, QStringLiteral("Cancel"));
    EXPECT_EQ(setup.edWorkPath->text(), folder.path());
    EXPECT_EQ(setup.edBossPos->text(), QStringLiteral("Директор"));
    EXPECT_EQ(setup.edNDS->currentText(), QStringLiteral("20"));
    EXPECT_EQ(setup.edEDP->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(setup.edNDS->isVisible());
    EXPECT_TRUE(setup.edExpertiseMinSum->isVisible());
    // The EDP group starts hidden because cbEDP starts unchecked; SaveKeepsTheEdits shows it
    // becoming visible once the box is checked and saved.
    EXPECT_FALSE(setup.edEDP->isVisible());

    // Unchecking the VAT payer hides its group at once.
    QTest::mouseClick(setup.cbNDS, Qt::LeftButton, {}, QPoint(5, setup.cbNDS->height() / 2));
    // The click lands five pixels from the left and half-way down, on the check box itself, so it
    // toggles it the way a user would.
    EXPECT_FALSE(setup.cbNDS->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{setup.lbNDS, setup.edNDS, setup.lbPercent,
                                                      setup.lbNDSCode, setup.edNDSCode})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    setup.close();
}

// The first window lives in its own block and is gone before the second is built, so the second
// can only show what the save kept.
TEST_F(SetupWindow, SaveKeepsTheEditsAndCancelThrowsThemAway) {
    {
        TSetup setup(holder, paths);
        setup.show();
        setup.edFirm->clear();
        // Typed keys and an inserted string both have to end up in the field: "TOV " followed by
        // "Межа".
        QTest::keyClicks(setup.edFirm, "TOV ");
        setup.edFirm->insert(QStringLiteral("Межа"));
        // The percentage is given with a decimal comma and is expected back as the same text.
        setup.edExpertisePercent->setEditText(QStringLiteral("2,5"));
        setup.cbEDP->setChecked(true);
        QTest::keyClick(setup.edFirm, Qt::Key_Return); // Enter saves
        EXPECT_EQ(setup.Hint, QStringLiteral("Ok"));
        EXPECT_FALSE(setup.isVisible());
    }
    TSetup setup(holder, paths);
    setup.show();
    EXPECT_EQ(setup.edFirm->text(), QStringLiteral("TOV Межа"));
    EXPECT_EQ(setup.edExpertisePercent->currentText(), QStringLiteral("2,5"));
    EXPECT_TRUE(setup.cbEDP->isChecked());
    EXPECT_TRUE(setup.edEDP->isVisible());
    EXPECT_EQ(holder.firm, QStringLiteral("TOV Межа")); // the holder the calculation reads

    setup.edFirm->setText(QStringLiteral("не збережеться"));
    // Escape cancels; the same window's field returns to the saved text, and the holder keeps the
    // saved firm.
    QTest::keyClick(&setup, Qt::Key_Escape);
    EXPECT_EQ(setup.Hint, QStringLiteral("Cancel"));
    EXPECT_EQ(setup.edFirm->text(), QStringLiteral("TOV Межа"));
    EXPECT_EQ(holder.firm, QStringLiteral("TOV Межа"));
}

// A character the settings file cannot hold is refused with a message that names the field and the
// character. The window stays open, Hint is not "Ok" and no settings file is written; once the
// character is gone, the same button saves.
TEST_F(SetupWindow, AValueTheFileCannotHoldIsRefusedAndStaysInTheWindow) {
    TSetup setup(holder, paths);
    setup.show();
    QStringList boxes;
    // The handler collects each message text and answers Ok, so no box waits for a user during the
    // test.
    const ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& text) {
        boxes << text;
        return int(QMessageBox::Ok);
    });
    setup.edFirm->setText(QStringLiteral("ТОВ ✓ Межа"));
    setup.BitBtn1->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Поле «Назва проектної організації» містить "
                                                "символи, яких не можна зберегти: ✓. Замініть "
                                                "або вилучіть їх.")});
    EXPECT_TRUE(setup.isVisible());
    EXPECT_NE(setup.Hint, QStringLiteral("Ok"));
    EXPECT_EQ(setup.edFirm->text(), QStringLiteral("ТОВ ✓ Межа"));
    EXPECT_FALSE(QFile::exists(settings::settingsFile(folder.path())));

    setup.edFirm->setText(QStringLiteral("ТОВ Межа"));
    setup.BitBtn1->click();
    EXPECT_EQ(setup.Hint, QStringLiteral("Ok"));
}
