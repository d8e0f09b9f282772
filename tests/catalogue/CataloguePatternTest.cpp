#include "CatalogueFixture.h"

#include "catalogue/EdService.h"
#include "catalogue/LstService.h"
#include "platform/ui/DbControls.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Pattern = CatalogueWindows;

TEST_F(Pattern, AnEmptyListOpensTheEditWindowAndASavedRowAnswersOk) {
    TListService& list = ui::formInstance(ListService, *dm, owner.get());
    ModalSteps steps;
    steps.then("TListService", [](QWidget&) {})
        .then("TNewService", [this](QWidget& w) {
            auto& edit = static_cast<TNewService&>(w);
            EXPECT_EQ(edit.windowTitle(), QStringLiteral("Створення нового збірника цін"));
            auto* date = edit.findChild<ui::DbEdit*>(QStringLiteral("DBEdit1"));
            type(date, QStringLiteral("01.02.2024"));
            auto* name = edit.findChild<ui::DbMemo*>(QStringLiteral("DBMemo1"));
            type(name, QStringLiteral("Збірник 2024"));
            edit.Save();
            EXPECT_EQ(edit.Hint, QStringLiteral("Ok")) << boxes.join(u'\n').toStdString();
            if (edit.isVisible())
                edit.Cancel();
            QTimer::singleShot(0, ListService, [] { ListService->close(); });
        });
    list.Hint = QStringLiteral("Select");
    list.ShowModal();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(u',').toStdString();
    EXPECT_EQ(list.Hint, QStringLiteral("Cancel"));
    ASSERT_EQ(dm->TbService.recordCount(), 1) << steps.shown().join(u',').toStdString() << boxes.join(u'\n').toStdString();
    EXPECT_EQ(dm->TbService.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Збірник 2024"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

} // namespace
