// Every window of the program opens inside the screen over the main window, and every title
// names the program once.

#include "DemoMainWindow.h"

#include "catalogue/LstService.h"
#include "help/Help.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/preview/PreviewWindow.h"
#include "workspace/EdCost.h"
#include "workspace/EditParam.h"
#include "workspace/TInfo.h"
#include "workspace/TSeekCost.h"
#include "workspace/TSetup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The title as the desktop shows it: Qt writes " — " and the application's display name after
// a title that does not end with that name.
QString shownTitle(const QWidget* window) {
    const QString name = QGuiApplication::applicationDisplayName();
    const QString title = window->windowTitle();
    return title.endsWith(name) ? title : title + QStringLiteral(" — ") + name;
}

class WindowsFit : public DemoMainWindow {
protected:
    void SetUp() override {
        DemoMainWindow::SetUp();
        program->help().collectionOverride = QStringLiteral(NOREL_HELP_COLLECTION);
    }
};

} // namespace

// The test screen (800×600) is smaller than most of the windows were made for.
TEST_F(WindowsFit, EveryWindowOpensInsideTheScreenOverTheMainWindowAndNamesTheProgramOnce) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    const QString name = QStringLiteral("ЛІНВО");
    EXPECT_EQ(shownTitle(main), QStringLiteral("ЛІНВО 2.0.0.0 LT"));
    const QRect area = main->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(main->frameGeometry()));

    TEditParam editParam(*dm, main, main);
    TNewCost newCost(*dm, main);
    TListService services(*dm, main);
    report::PreviewWindow preview(report::PreparedReport{}, main);
    report::DesignerWindow designer(main);
    ASSERT_TRUE(program->help().show({name, 0}));
    const struct {
        const char* name;
        QWidget* window;
    } windows[] = {
        {"parameter editor", &editParam},
        {"estimate editor", &newCost},
        {"collections", &services},
        {"preview", &preview},
        {"designer", &designer},
        {"settings", main->setupWindow()},
        {"search", main->seekWindow()},
        {"information", main->infoWindow()},
        {"help", program->help().window()},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        w.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        EXPECT_EQ(shownTitle(w.window).count(name), 1) << shownTitle(w.window).toStdString();
        const QRect frame = w.window->frameGeometry();
        const QSize framing = frame.size() - w.window->size();
        const QSize room(area.width() - framing.width(), area.height() - framing.height());
        w.window->hide();
        if (room.expandedTo(w.window->minimumSize()) != room) {
            // Its controls need more room than this screen has: its top left corner is on it.
            EXPECT_TRUE(area.contains(frame.topLeft()));
            continue;
        }
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
        // Centred over the main window, which fills the screen.
        EXPECT_LE((frame.center() - main->frameGeometry().center()).manhattanLength(), 1);
    }
}
