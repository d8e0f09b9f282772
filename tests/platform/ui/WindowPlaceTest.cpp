// Where windows open: inside the free part of the screen, frame included, over their owner.

#include "platform/ui/WindowPlace.h"
#include "platform/ui/ModalForm.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// The desktop's frame is 4 pixels with a 24-pixel title bar unless a case says otherwise; the
// expected rectangles are the windows' inner geometry.
TEST(WindowPlace, FitsTheFreeAreaAndCentresOverTheOwner) {
    const QMargins frame(4, 24, 4, 4);
    const struct {
        const char* name;
        QSize size;
        QSize minimum;
        QMargins frame;
        QRect available;
        QRect owner;
        QRect expected;
    } cases[] = {
        {"a larger screen keeps the designed size, centred on the area",
         {1032, 776},
         {},
         frame,
         {0, 0, 1920, 1050},
         {},
         {444, 147, 1032, 776}},
        {"a smaller screen sizes the window down, frame and task bar included",
         {1032, 776},
         {},
         frame,
         {0, 0, 1280, 770},
         {},
         {124, 24, 1032, 742}},
        {"a panel at the top: the window starts below it",
         {1032, 776},
         {},
         frame,
         {0, 30, 1280, 770},
         {},
         {124, 54, 1032, 742}},
        {"centred over its owner",
         {400, 300},
         {},
         frame,
         {0, 0, 1280, 800},
         {200, 100, 800, 600},
         {400, 260, 400, 300}},
        {"an owner near the corner: moved back inside",
         {400, 300},
         {},
         frame,
         {0, 0, 1280, 800},
         {1000, 600, 280, 200},
         {876, 496, 400, 300}},
        {"a size the user gave on a larger screen is clamped",
         {1900, 1000},
         {},
         frame,
         {0, 0, 1280, 800},
         {0, 0, 1280, 800},
         {4, 24, 1272, 772}},
        {"the owner on the second screen",
         {600, 400},
         {},
         frame,
         {1280, 0, 1920, 1080},
         {1500, 100, 1000, 700},
         {1700, 260, 600, 400}},
        {"too large even at its minimum: the title bar stays on the screen",
         {1032, 776},
         {900, 780},
         frame,
         {0, 0, 800, 600},
         {},
         {4, 24, 900, 780}},
        {"a window without a frame",
         {349, 351},
         {},
         {},
         {0, 0, 1280, 800},
         {0, 0, 1280, 800},
         {465, 224, 349, 351}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = ui::fittedGeometry(c.size, c.minimum, c.frame, c.available, c.owner);
        EXPECT_EQ(text(placed), text(c.expected));
        if (c.minimum.isEmpty()) {
            EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame)));
        }
    }
}

// A window opens in its place every time, also after the user made it larger than the screen
// and moved it off it; the frame is the one the platform gives.
TEST(WindowPlace, AWindowIsPlacedEachTimeItOpens) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("owner"));
    owner.setGeometry(100, 80, 500, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect area = owner.screen()->availableGeometry();

    ui::ModalForm window(&owner);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(300, 200));
    EXPECT_EQ(window.frameGeometry().center(), owner.frameGeometry().center());
    window.hide();

    window.setGeometry(area.right() - 20, area.bottom() - 20, area.width() + 400,
                       area.height() + 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << text(window.frameGeometry()).toStdString();
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    EXPECT_EQ(window.size(), area.size().shrunkBy(frame));
}

// A window placed before the desktop framed it, with no frame to go by, is placed again once its
// frame is known, so the frame lies inside the free area; a size given after placing is kept.
TEST(WindowPlace, AWindowPlacedBeforeItWasFramedFitsWithItsFrame) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("placed before framed"));
        window.resize(area.size() + QSize(200, 200));
        ui::placeWindow(&window);
        ASSERT_EQ(window.size(), area.size()); // no frame known: the whole area
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_FALSE(window.frameGeometry() == window.geometry()) << "the platform gives no frame";
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(window.frameGeometry()); }, 2000))
            << text(window.frameGeometry()).toStdString();
    }
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("sized after placing"));
        ui::placeWindow(&window);
        const QSize given = area.size() + QSize(100, 100);
        window.resize(given);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        EXPECT_EQ(window.size(), given);
    }
}
