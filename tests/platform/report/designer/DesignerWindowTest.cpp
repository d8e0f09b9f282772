// The report designer driven as a user drives it: a template made from an empty page and printed,
// undo and redo, the mouse and the keys, the clipboard, the files and the question before
// closing, and the six shipped templates opened and saved unchanged.

#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/designer/DataTree.h"
#include "platform/report/designer/DesignerItems.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportSettingsDialog.h"
#include "platform/report/designer/TextEditor.h"

#include "ModalSteps.h"
#include "ShownMessages.h"

#include "platform/report/Engine.h"
#include "platform/report/MemoryData.h"
#include "platform/report/preview/PageSetupDialog.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using namespace report;

namespace {

using Kind = ReportObject::Kind;

std::vector<DesignerDataset> estimateDatasets() {
    return {
        {QStringLiteral("frxCost"), {QStringLiteral("Cost_Number"), QStringLiteral("Cust_Name")}},
        {QStringLiteral("frxCostLnk"),
         {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Summ")}}};
}

std::unique_ptr<DesignerWindow> designer() {
    auto w = std::make_unique<DesignerWindow>();
    w->setDatasets(estimateDatasets());
    w->setSaveQuestion([](const QString&) { return QMessageBox::Cancel; });
    w->resize(1280, 800);
    return w;
}

const ReportObject& objectAt(const DesignerWindow& w, int band, int object) {
    return w.currentPage().bands[size_t(band)].objects[size_t(object)];
}

// Drops a field of the data tree onto the page at a scene point, the way a drag ends.
void dropFieldAt(DesignerWindow& w, const QString& dataset, const QString& field,
                 const QPointF& scenePos) {
    QTreeWidgetItem* item = w.dataTree()->find({QStringLiteral("Дані"), dataset, field});
    ASSERT_NE(item, nullptr);
    const QModelIndex index = w.dataTree()->indexFromItem(item);
    std::unique_ptr<QMimeData> mime(w.dataTree()->model()->mimeData({index}));
    ASSERT_NE(mime, nullptr);
    QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
    enter.setMimeData(mime.get());
    enter.setScenePos(scenePos);
    enter.setPossibleActions(Qt::CopyAction);
    enter.setProposedAction(Qt::CopyAction);
    QApplication::sendEvent(w.scene(), &enter);
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setMimeData(mime.get());
    drop.setScenePos(scenePos);
    drop.setPossibleActions(Qt::CopyAction);
    drop.setProposedAction(Qt::CopyAction);
    QApplication::sendEvent(w.scene(), &drop);
}

QStringList printedTexts(const PreparedReport& r) {
    QStringList out;
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& item : page.items)
            out << item.name + QLatin1Char('=') + QString(item.text).replace(QChar(0xA0), u' ');
    return out;
}

// Sends a mouse event to the view's viewport at a scene point.
void mouse(QGraphicsView* view, QEvent::Type type, const QPointF& scenePos,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local = view->mapFromScene(scenePos);
    const QPointF global = view->viewport()->mapToGlobal(local);
    QMouseEvent e(type, local, global, Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(view->viewport(), &e);
}

void drag(QGraphicsView* view, const QPointF& from, const QPointF& to,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i)
        mouse(view, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton, modifiers);
    mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
}

} // namespace

// The whole road of a new document: bands and objects made by the designer's commands, a field
// dragged from the data tree, an aggregate in the footer, saved, read back and printed.
TEST(ReportDesigner, MakesATemplateFromAnEmptyPageThatPrints) {
    auto w = designer();
    w->show();
    ASSERT_TRUE(w->currentPage().bands.empty());
    EXPECT_EQ(w->currentPage().paperSize, QSizeF(210, 297));
    EXPECT_EQ(w->currentPage().margins, QMarginsF(10, 10, 10, 10));

    // Bands in the order a user adds them land where they print.
    const int data = w->addBand(BandType::MasterData);
    w->bindDataset(data, QStringLiteral("frxCostLnk"));
    const int title = w->addBand(BandType::ReportTitle);
    EXPECT_EQ(title, 0);
    w->setSelection({0, 1, {}});
    const int footer = w->addBand(BandType::DataFooter);
    EXPECT_EQ(footer, 2);
    const Band& f = w->currentPage().bands[2];
    EXPECT_EQ(f.data, QStringLiteral("MasterData1")) << "a footer serves the data band above it";
    EXPECT_EQ(w->currentPage().bands[1].dataset, QStringLiteral("frxCostLnk"));

    w->setSelection({0, 0, {}});
    ASSERT_TRUE(w->addObject(Kind::Text));
    w->setObjectText({0, 0}, QStringLiteral("Кошторис № [frxCost.\"Cost_Number\"]"));
    ASSERT_TRUE(w->setObjectProperty(QStringLiteral("width"), 120.0));

    // A field dragged onto the data band, 30 mm from its left edge.
    const QRectF band = w->scene()->bandRect(1);
    dropFieldAt(*w, QStringLiteral("frxCostLnk"), QStringLiteral("Name"),
                band.topLeft() + QPointF(0.2, 0.1));
    dropFieldAt(*w, QStringLiteral("frxCostLnk"), QStringLiteral("Summ"),
                band.topLeft() + QPointF(60, 0));
    ASSERT_EQ(w->currentPage().bands[1].objects.size(), 2u);
    EXPECT_EQ(objectAt(*w, 1, 0).text, QStringLiteral("[frxCostLnk.\"Name\"]"));
    EXPECT_EQ(objectAt(*w, 1, 0).rect.topLeft(), QPointF(0, 0)) << "dropped on the grid";
    EXPECT_EQ(objectAt(*w, 1, 1).rect.topLeft(), QPointF(60, 0));

    w->setSelection({0, 2, {}});
    ASSERT_TRUE(w->addObject(Kind::Text));
    w->setObjectText({2, 0}, QStringLiteral("Разом: [SUM(frxCostLnk.\"Summ\")]"));
    ASSERT_TRUE(w->setObjectProperty(QStringLiteral("format"), QStringLiteral("%2.2n")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Новий.fr3"));
    EXPECT_TRUE(w->isModified());
    ASSERT_TRUE(w->saveTo(file));
    EXPECT_FALSE(w->isModified());
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Новий.fr3")));

    const Template saved = Template::load(file);
    MemoryData rows;
    rows.add(QStringLiteral("frxCost"), {QStringLiteral("Cost_Number")}, {{QVariant(12)}});
    rows.add(QStringLiteral("frxCostLnk"), {QStringLiteral("Name"), QStringLiteral("Summ")},
             {{QStringLiteral("Зйомка"), 1000.5}, {QStringLiteral("План"), 234.0}});
    const sys::PinnedFormatSettings formats{sys::FormatSettings{}};
    script::Engine engine;
    const PreparedReport printed = prepare(saved, rows, engine);
    EXPECT_EQ(printedTexts(printed),
              QStringList({QStringLiteral("Memo1=Кошторис № 12"), QStringLiteral("Memo2=Зйомка"),
                           QStringLiteral("Memo3=1000.5"), QStringLiteral("Memo2=План"),
                           QStringLiteral("Memo3=234"), QStringLiteral("Memo4=Разом: 1 234,50")}));
}

// Every command undoes to the state before it and redoes to the state after it.
TEST(ReportDesigner, UndoAndRedoWalkBackAndForthThroughEveryChange) {
    auto w = designer();
    std::vector<QByteArray> states{w->currentTemplate().toXml()};
    const auto step = [&](auto&& command) {
        command();
        states.push_back(w->currentTemplate().toXml());
        ASSERT_NE(states.back(), states[states.size() - 2]);
    };
    step([&] { w->addBand(BandType::PageHeader); });
    step([&] { w->addBand(BandType::MasterData); });
    step([&] { w->bindDataset(1, QStringLiteral("frxCost")); });
    step([&] { w->addObject(Kind::Rect); });
    step([&] { w->addObject(Kind::Line); });
    step([&] { w->setObjectProperty(QStringLiteral("frameWidth"), 0.5); });
    step([&] {
        w->setSelection({0, 1, {{1, 0}, {1, 1}}});
        w->moveSelection(0, 2);
    });
    step([&] { w->alignSelection(DesignerWindow::Align::SameHeight); });
    step([&] {
        w->setSelection({0, 1, {{1, 0}}});
        w->bringToFront();
    });
    step([&] { w->setBandProperty(0, QStringLiteral("height"), 15.0); });
    step([&] { w->deleteSelection(); });
    step([&] { w->moveBand(1, -1); });
    step([&] { w->removeBand(0); });

    QUndoStack* undo = w->undoStack();
    ASSERT_EQ(undo->count(), int(states.size()) - 1);
    for (int i = int(states.size()) - 2; i >= 0; --i) {
        undo->undo();
        EXPECT_EQ(w->currentTemplate().toXml(), states[size_t(i)]) << "undo to state " << i;
    }
    EXPECT_FALSE(w->isModified());
    for (size_t i = 1; i < states.size(); ++i) {
        undo->redo();
        EXPECT_EQ(w->currentTemplate().toXml(), states[i]) << "redo to state " << i;
    }
    EXPECT_TRUE(w->isModified());
}

// Arrows move by the grid step (Ctrl: a tenth of a millimetre), Shift with them resizes; a run
// of key moves is one undo step, and nothing goes above its band.
TEST(ReportDesigner, KeysMoveAndResizeTheSelection) {
    auto w = designer();
    w->show();
    w->addBand(BandType::MasterData);
    w->addObject(Kind::Text);
    w->addObject(Kind::Text); // at the same place: both selected below move together
    w->setSelection({0, 0, {{0, 0}, {0, 1}}});
    QGraphicsView* view = w->view();
    view->setFocus();
    const int before = w->undoStack()->index();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QRectF expected;
    };
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, {1, 0, 50, 5}},
        {Qt::Key_Right, Qt::NoModifier, {2, 0, 50, 5}},
        {Qt::Key_Down, Qt::ControlModifier, {2, 0.1, 50, 5}},
        {Qt::Key_Up, Qt::NoModifier, {2, 0, 50, 5}}, // stops at the band's top
        {Qt::Key_Left, Qt::ControlModifier, {1.9, 0, 50, 5}},
        {Qt::Key_Right, Qt::ShiftModifier, {1.9, 0, 51, 5}},
        {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, {1.9, 0, 51, 5.1}},
    };
    for (const Case& c : cases) {
        QTest::keyClick(view, c.key, c.modifiers);
        for (int i = 0; i < 2; ++i) {
            const QRectF r = objectAt(*w, 0, i).rect;
            EXPECT_NEAR(r.left(), c.expected.left(), 1e-9) << QTest::toString(c.key);
            EXPECT_NEAR(r.top(), c.expected.top(), 1e-9);
            EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
            EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
        }
    }
    EXPECT_EQ(w->scene()->selectedObjects().size(), 2);
    // The moves are one step and the resizes another.
    EXPECT_EQ(w->undoStack()->index(), before + 2);
    w->undoStack()->undo();
    w->undoStack()->undo();
    EXPECT_EQ(objectAt(*w, 0, 0).rect, QRectF(0, 0, 50, 5));
}

// The mouse: a click selects, Shift adds, the rubber band selects what it touches, a drag moves
// by whole grid steps, a drag of the right edge resizes, one onto another band moves the object
// there, and a drag of a band's bottom edge sets its height.
TEST(ReportDesigner, TheMouseSelectsMovesAndResizes) {
    auto w = designer();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->addBand(BandType::ReportTitle);
    w->setBandProperty(0, QStringLiteral("height"), 30.0);
    w->addBand(BandType::MasterData);
    w->setSelection({0, 0, {}});
    w->addObject(Kind::Text);
    w->moveSelection(0, 10);
    w->addObject(Kind::Text);
    w->setObjectProperty(QStringLiteral("left"), 100.0);
    QGraphicsView* view = w->view();
    const QPointF band0 = w->scene()->bandRect(0).topLeft();

    mouse(view, QEvent::MouseButtonPress, band0 + QPointF(10, 12), Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, band0 + QPointF(10, 12), Qt::NoButton);
    EXPECT_EQ(w->scene()->selectedObjects(), QList<ObjectRef>({{0, 0}}));
    mouse(view, QEvent::MouseButtonPress, band0 + QPointF(110, 2), Qt::LeftButton,
          Qt::ShiftModifier);
    mouse(view, QEvent::MouseButtonRelease, band0 + QPointF(110, 2), Qt::NoButton,
          Qt::ShiftModifier);
    EXPECT_EQ(w->scene()->selectedObjects(), QList<ObjectRef>({{0, 0}, {0, 1}}));

    // A rubber band from empty paper over the first object only.
    drag(view, band0 + QPointF(5, 25), band0 + QPointF(20, 13));
    EXPECT_EQ(w->scene()->selectedObjects(), QList<ObjectRef>({{0, 0}}));

    // Moved by 7.3 mm and 2.6 mm: whole millimetres.
    drag(view, band0 + QPointF(10, 12), band0 + QPointF(17.3, 14.6));
    EXPECT_EQ(objectAt(*w, 0, 0).rect, QRectF(7, 13, 50, 5));
    EXPECT_EQ(w->undoStack()->undoText(), QStringLiteral("Перемістити"));

    // The right edge of the selected object, pulled 10 mm further.
    drag(view, band0 + QPointF(57, 15), band0 + QPointF(67.2, 15));
    EXPECT_EQ(objectAt(*w, 0, 0).rect, QRectF(7, 13, 60, 5));

    // Onto the data band below: it leaves the title.
    const QPointF band1 = w->scene()->bandRect(1).topLeft();
    drag(view, band0 + QPointF(20, 15), band1 + QPointF(20, 2));
    ASSERT_EQ(w->currentPage().bands[0].objects.size(), 1u);
    ASSERT_EQ(w->currentPage().bands[1].objects.size(), 1u);
    EXPECT_EQ(objectAt(*w, 1, 0).rect, QRectF(7, 0, 60, 5));
    EXPECT_EQ(w->scene()->selectedObjects(), QList<ObjectRef>({{1, 0}}));

    // The title's bottom edge pulled up to 20 mm.
    drag(view, band0 + QPointF(150, 30), band0 + QPointF(150, 20.2));
    EXPECT_EQ(w->currentPage().bands[0].height, 20);
}

// Every side and corner of a selected box resizes it to the grid, the others staying put; an
// edge stops at the opposite one and at the band's top and left. A line is pulled by its ends and
// moved by the rest of it. A resize is one undo step and never takes the object to another band.
TEST(ReportDesigner, TheMouseResizesFromEverySideAndCorner) {
    auto w = designer();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->addBand(BandType::ReportTitle);
    w->setBandProperty(0, QStringLiteral("height"), 40.0);
    w->addBand(BandType::MasterData);
    w->setSelection({0, 0, {}});
    w->addObject(Kind::Rect);
    ASSERT_TRUE(w->setObjectProperty(QStringLiteral("left"), 20.0));
    ASSERT_TRUE(w->setObjectProperty(QStringLiteral("top"), 10.0));
    w->addObject(Kind::Line);
    ASSERT_TRUE(w->setObjectProperty(QStringLiteral("left"), 90.0));
    ASSERT_TRUE(w->setObjectProperty(QStringLiteral("top"), 5.0));
    ASSERT_EQ(objectAt(*w, 0, 0).rect, QRectF(20, 10, 50, 20));
    ASSERT_EQ(objectAt(*w, 0, 1).rect, QRectF(90, 5, 50, 0));
    QGraphicsView* view = w->view();
    const QPointF band = w->scene()->bandRect(0).topLeft();

    struct Drag {
        const char* what;
        int object;
        QPointF from, to; // band coordinates
        QRectF expected;
    };
    const Drag drags[] = {
        {"right", 0, {70, 20}, {75.3, 22}, {20, 10, 55, 20}},
        {"bottom", 0, {45, 30}, {45, 34.6}, {20, 10, 50, 25}},
        {"left", 0, {20, 20}, {12.4, 21}, {12, 10, 58, 20}},
        {"top", 0, {45, 10}, {44, 4.2}, {20, 4, 50, 26}},
        {"top left", 0, {20, 10}, {25.2, 15.4}, {25, 15, 45, 15}},
        {"top right", 0, {70, 10}, {80.4, 8.2}, {20, 8, 60, 22}},
        {"bottom left", 0, {20, 30}, {10, 35}, {10, 10, 60, 25}},
        {"bottom right", 0, {70, 30}, {60.4, 20.3}, {20, 10, 40, 10}},
        {"left past the right", 0, {20, 20}, {90, 20}, {70, 10, 0, 20}},
        {"top above the band", 0, {45, 10}, {45, -3}, {20, 0, 50, 30}},
        {"bottom onto the next band", 0, {45, 30}, {45, 80}, {20, 10, 50, 70}},
        {"the middle moves", 0, {45, 20}, {48.3, 20}, {23, 10, 50, 20}},
        {"line start", 1, {90, 5}, {95.2, 12.4}, {95, 12, 45, -7}},
        {"line end", 1, {140, 5}, {140, 15}, {90, 5, 50, 10}},
        {"line middle moves", 1, {115, 5}, {115, 8}, {90, 8, 50, 0}},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        w->setSelection({0, 0, {{0, d.object}}});
        const int steps = w->undoStack()->index();
        drag(view, band + d.from, band + d.to);
        ASSERT_EQ(w->currentPage().bands[0].objects.size(), 2u);
        const QRectF r = objectAt(*w, 0, d.object).rect;
        EXPECT_NEAR(r.left(), d.expected.left(), 1e-9);
        EXPECT_NEAR(r.top(), d.expected.top(), 1e-9);
        EXPECT_NEAR(r.width(), d.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), d.expected.height(), 1e-9);
        EXPECT_EQ(w->undoStack()->index(), steps + 1);
        w->undoStack()->undo();
    }
    EXPECT_EQ(objectAt(*w, 0, 0).rect, QRectF(20, 10, 50, 20));
    EXPECT_EQ(objectAt(*w, 0, 1).rect, QRectF(90, 5, 50, 0));
}

// With a kind chosen on the tool bar the mouse draws the new object's rectangle on the grid (a
// line its direction; a click gives the usual size there); the choice ends with the one object or
// with Esc, and each object is one undo step.
TEST(ReportDesigner, TheMouseDrawsANewObjectOfTheChosenKind) {
    auto w = designer();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_FALSE(w->action(QStringLiteral("toolRect"))->isEnabled()) << "no band to draw on";
    w->addBand(BandType::ReportTitle);
    w->setBandProperty(0, QStringLiteral("height"), 30.0);
    w->addBand(BandType::MasterData);
    w->setSelection({0, 1, {}});
    QGraphicsView* view = w->view();
    const QPointF band = w->scene()->bandRect(0).topLeft();

    struct Draw {
        const char* tool;
        QPointF from, to; // band coordinates
        Kind kind;
        QRectF expected;
    };
    const Draw draws[] = {
        {"toolRect", {10.2, 3.1}, {40.4, 12.6}, Kind::Rect, {10, 3, 30, 10}},
        {"toolText", {80.3, 20.2}, {60.1, 14.8}, Kind::Text, {60, 15, 20, 5}}, // drawn backwards
        {"toolLine", {50, 10}, {20.2, 2.4}, Kind::Line, {50, 10, -30, -8}},
        {"toolText", {100.4, 2}, {100.4, 2}, Kind::Text, {100, 2, 50, 5}}, // a click
        {"toolPicture", {5, 5}, {-4, -9}, Kind::Picture, {0, 0, 5, 5}},    // not above the band
        {"toolText", {120, 10}, {150, 10}, Kind::Text, {120, 10, 30, 5}},  // drawn flat
    };
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.tool);
        QAction* tool = w->action(QLatin1String(d.tool));
        ASSERT_TRUE(tool && tool->isEnabled());
        tool->trigger();
        ASSERT_TRUE(tool->isChecked());
        const size_t count = w->currentPage().bands[0].objects.size();
        const int steps = w->undoStack()->index();
        drag(view, band + d.from, band + d.to);
        ASSERT_EQ(w->currentPage().bands[0].objects.size(), count + 1);
        const ReportObject& o = objectAt(*w, 0, int(count));
        EXPECT_EQ(o.kind, d.kind);
        EXPECT_NEAR(o.rect.left(), d.expected.left(), 1e-9);
        EXPECT_NEAR(o.rect.top(), d.expected.top(), 1e-9);
        EXPECT_NEAR(o.rect.width(), d.expected.width(), 1e-9);
        EXPECT_NEAR(o.rect.height(), d.expected.height(), 1e-9);
        EXPECT_EQ(w->scene()->selectedObjects(), QList<ObjectRef>({{0, int(count)}}));
        EXPECT_EQ(w->undoStack()->index(), steps + 1);
        EXPECT_FALSE(tool->isChecked()) << "one object a choice";
    }
    EXPECT_EQ(objectAt(*w, 0, 0).name, QStringLiteral("Shape1"));
    EXPECT_EQ(objectAt(*w, 0, 1).name, QStringLiteral("Memo1"));

    // Drawn over an object, the drag neither moves nor selects it; then the mouse selects again.
    w->action(QStringLiteral("toolText"))->trigger();
    drag(view, band + QPointF(12, 4), band + QPointF(22, 9));
    EXPECT_EQ(objectAt(*w, 0, 0).rect, QRectF(10, 3, 30, 10));
    EXPECT_EQ(objectAt(*w, 0, 6).rect, QRectF(12, 4, 10, 5));
    drag(view, band + QPointF(15, 6), band + QPointF(18, 6));
    EXPECT_EQ(objectAt(*w, 0, 6).rect, QRectF(15, 4, 10, 5)) << "moved, not drawn";

    // Esc lets the chosen kind go: the next drag is a rubber band again.
    w->action(QStringLiteral("toolRect"))->trigger();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(w->action(QStringLiteral("toolRect"))->isChecked());
    EXPECT_TRUE(w->isVisible());
    const size_t count = w->currentPage().bands[0].objects.size();
    drag(view, band + QPointF(5, 29), band + QPointF(11, 12));
    EXPECT_EQ(w->currentPage().bands[0].objects.size(), count);
    EXPECT_EQ(w->scene()->selectedObjects(), QList<ObjectRef>({{0, 0}}));
}

// A new template starts as the designer's defaults say: an A4 page, portrait, 10 mm margins,
// texts in Arial 10 pt, an empty script, whatever was open before.
TEST(ReportDesigner, ANewTemplateHasTheDesignerDefaults) {
    ShownMessages messages;
    auto w = designer();
    Template other;
    TemplatePage page;
    page.name = QStringLiteral("Page1");
    page.paperSize = QSizeF(148, 210);
    page.landscape = true;
    page.margins = QMarginsF(25, 5, 5, 5);
    other.pages.push_back(page);
    other.script = QStringLiteral("begin end.");
    w->setTemplate(other);
    w->newTemplate();
    const TemplatePage& fresh = w->currentPage();
    EXPECT_EQ(fresh.paperSize, QSizeF(210, 297));
    EXPECT_FALSE(fresh.landscape);
    EXPECT_EQ(fresh.margins, QMarginsF(10, 10, 10, 10));
    EXPECT_TRUE(w->currentTemplate().script.isEmpty());
    EXPECT_TRUE(w->scriptEditor()->toPlainText().isEmpty());
    EXPECT_EQ(w->scene()->bandRect(0), QRectF()) << "no bands yet";
    w->addBand(BandType::ReportTitle);
    EXPECT_EQ(w->scene()->bandRect(0).left(), 10);
    EXPECT_EQ(w->scene()->bandRect(0).width(), 190);
    w->addObject(Kind::Text);
    w->addObject(Kind::RichText);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(objectAt(*w, 0, i).style.family, QStringLiteral("Arial"));
        EXPECT_EQ(objectAt(*w, 0, i).style.pointSize, 10);
    }
    EXPECT_EQ(w->propertyPanel()->valueText(QStringLiteral("fontSize")), QStringLiteral("10"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The script is typed on its own page of the window, kept in the template and saved with it; a
// run of typing is one undo step, and undo shows the script as it was.
TEST(ReportDesigner, TheScriptIsEditedKeptAndSaved) {
    auto w = designer();
    w->show();
    w->addBand(BandType::ReportTitle);
    QTabWidget* tabs = w->tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Скрипт"));
    tabs->setCurrentIndex(1);
    QPlainTextEdit* editor = w->scriptEditor();
    editor->setFocus();
    const int steps = w->undoStack()->index();
    QTest::keyClicks(editor, QStringLiteral("var Tot: Extended;"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("begin end."));
    const QString typed = QStringLiteral("var Tot: Extended;\nbegin end.");
    EXPECT_EQ(w->currentTemplate().script, typed);
    EXPECT_TRUE(w->isModified());
    EXPECT_EQ(w->undoStack()->index(), steps + 1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("скрипт.fr3"));
    ASSERT_TRUE(w->saveTo(file));
    EXPECT_EQ(Template::load(file).script, typed);

    w->undoStack()->undo();
    EXPECT_TRUE(w->currentTemplate().script.isEmpty());
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_EQ(w->currentPage().bands.size(), 1u) << "only the script went back";
    w->undoStack()->redo();
    EXPECT_EQ(editor->toPlainText(), typed);

    // Opened again, the script is shown; nothing is changed by showing it.
    auto again = designer();
    ASSERT_TRUE(again->open(file));
    EXPECT_EQ(again->scriptEditor()->toPlainText(), typed);
    EXPECT_FALSE(again->isModified());
}

// Copy and paste make new names and shift a copy off its original; cut is undone in one step.
TEST(ReportDesigner, CopyCutAndPaste) {
    auto w = designer();
    w->addBand(BandType::ReportTitle);
    w->addObject(Kind::Text);
    w->setObjectText({0, 0}, QStringLiteral("Підпис"));
    w->addObject(Kind::Line);
    w->selectAll();
    w->copySelection();
    w->paste();
    ASSERT_EQ(w->currentPage().bands[0].objects.size(), 4u);
    EXPECT_EQ(objectAt(*w, 0, 2).name, QStringLiteral("Memo2"));
    EXPECT_EQ(objectAt(*w, 0, 2).text, QStringLiteral("Підпис"));
    EXPECT_EQ(objectAt(*w, 0, 2).rect.topLeft(), QPointF(2, 2));
    EXPECT_EQ(objectAt(*w, 0, 3).name, QStringLiteral("Line2"));
    EXPECT_EQ(w->scene()->selectedObjects(), QList<ObjectRef>({{0, 2}, {0, 3}}));

    // Into another band, at the same places.
    w->addBand(BandType::PageFooter);
    w->paste();
    ASSERT_EQ(w->currentPage().bands[1].objects.size(), 2u);
    EXPECT_EQ(w->currentPage().bands[1].objects[0].rect.topLeft(), QPointF(0, 0));

    w->setSelection({0, 0, {{0, 0}}});
    const QByteArray before = w->currentTemplate().toXml();
    w->cutSelection();
    EXPECT_EQ(w->currentPage().bands[0].objects.size(), 3u);
    w->undoStack()->undo();
    EXPECT_EQ(w->currentTemplate().toXml(), before);
}

// The property panel shows what the selected objects share and takes typed values; a value
// that is no number, or a name already taken, is refused with a message and changes nothing.
TEST(ReportDesigner, PropertyPanelEditsTheSelection) {
    ShownMessages messages;
    auto w = designer();
    w->addBand(BandType::MasterData);
    w->addObject(Kind::Text);
    w->addObject(Kind::Text);
    PropertyPanel* panel = w->propertyPanel();
    EXPECT_EQ(panel->valueText(QStringLiteral("name")), QStringLiteral("Memo2"));
    ASSERT_TRUE(panel->editValue(QStringLiteral("fontSize"), QStringLiteral("12,5")));
    EXPECT_EQ(objectAt(*w, 0, 1).style.pointSize, 12.5);

    w->selectAll();
    EXPECT_FALSE(panel->hasProperty(QStringLiteral("name")));
    EXPECT_EQ(panel->valueText(QStringLiteral("fontSize")), QString()) << "not shared";
    ASSERT_TRUE(panel->editValue(QStringLiteral("bold"), QStringLiteral("true")));
    EXPECT_TRUE(objectAt(*w, 0, 0).style.bold && objectAt(*w, 0, 1).style.bold);

    const QByteArray before = w->currentTemplate().toXml();
    const int steps = w->undoStack()->count();
    EXPECT_FALSE(panel->editValue(QStringLiteral("left"), QStringLiteral("десять")));
    EXPECT_FALSE(w->setObjectProperty(QStringLiteral("align"), QStringLiteral("middle")));
    EXPECT_FALSE(w->setObjectProperty(QStringLiteral("height"), -3.0));
    w->setSelection({0, 0, {{0, 0}}});
    EXPECT_FALSE(w->setObjectProperty(QStringLiteral("name"), QStringLiteral("memo2")));
    EXPECT_EQ(w->currentTemplate().toXml(), before);
    EXPECT_EQ(w->undoStack()->count(), steps);
    ASSERT_EQ(messages.shown.size(), 4);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("не є числом")));
    EXPECT_TRUE(messages.shown[3].contains(QStringLiteral("memo2")));

    // With no object selected the panel edits the band, renaming the bands that serve it.
    w->addBand(BandType::DataFooter);
    w->setSelection({0, 0, {}});
    ASSERT_TRUE(panel->hasProperty(QStringLiteral("dataset")));
    ASSERT_TRUE(panel->editValue(QStringLiteral("name"), QStringLiteral("Lnk")));
    EXPECT_EQ(w->currentPage().bands[1].data, QStringLiteral("Lnk"));
}

// Opening, saving and the question before unsaved work is dropped.
TEST(ReportDesigner, FilesAndTheQuestionBeforeClosing) {
    ShownMessages messages;
    QTemporaryDir dir;
    auto w = designer();
    w->show();
    w->addBand(BandType::ReportTitle);
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    w->setSaveQuestion([&](const QString& text) {
        questions << text;
        return answer;
    });
    const QString file = dir.filePath(QStringLiteral("акт.fr3"));
    w->setFileChoosers([&](const QString&) { return file; },
                       [&](const QString&) { return dir.filePath(QStringLiteral("акт")); });

    // Cancel keeps the window and the work.
    w->reject();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModified());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Шаблон «Новий шаблон» змінено. Зберегти зміни?"));

    // Save asks for a name (".fr3" added) and closes.
    answer = QMessageBox::Save;
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(w->currentTemplate().fileName, file);

    // A file that is no template opens nothing, says why and keeps what is shown.
    const QString broken = dir.filePath(QStringLiteral("зіпсований.fr3"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report version=\"1\"><page><band type=\"nothing\"/></page></report>");
    f.close();
    EXPECT_FALSE(w->open(broken));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("зіпсований.fr3")));
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("nothing")));
    EXPECT_EQ(w->currentTemplate().fileName, file);
    EXPECT_EQ(w->currentPage().bands.size(), 1u);

    // A file that cannot be written leaves the changes unsaved.
    w->addObject(Kind::Text);
    EXPECT_FALSE(w->saveTo(dir.filePath(QStringLiteral("нема/такої/теки.fr3"))));
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(w->isModified());

    // Discard closes without saving.
    answer = QMessageBox::Discard;
    w->show();
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(Template::load(file).pages[0].bands[0].objects.empty());
}

// Each shipped template opens without changes and saves to a template equal to the original.
TEST(ReportDesigner, ShippedTemplatesOpenAndSaveUnchanged) {
    QTemporaryDir dir;
    const QDir templates(QStringLiteral(NOREL_TEMPLATES_DIR));
    const QStringList files = templates.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_EQ(files.size(), 6);
    auto w = designer();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString original = templates.filePath(name);
        ASSERT_TRUE(w->open(original));
        EXPECT_FALSE(w->isModified());
        // Walk every band, select everything, click nothing: still unchanged.
        w->selectAll();
        EXPECT_FALSE(w->isModified());
        const QString copy = dir.filePath(name);
        ASSERT_TRUE(w->saveTo(copy));
        EXPECT_EQ(Template::load(copy).toXml(), Template::load(original).toXml());
    }
}

// The report's title and variables, and a picture taken from a file into the template: bad
// variables and a file that is no picture are refused with a message and change nothing.
TEST(ReportDesigner, ReportSettingsAndPictures) {
    ShownMessages messages;
    auto w = designer();
    const std::vector<TemplateVariable> good = {
        {QStringLiteral("pNds"), QStringLiteral("TxtToFloat(PercentNDS, 0)")},
        {QStringLiteral("Tot"), QStringLiteral("0")}};
    w->setReportSettings(QStringLiteral("Акт"), good);
    EXPECT_EQ(w->currentTemplate().title, QStringLiteral("Акт"));
    ASSERT_EQ(w->currentTemplate().variables.size(), 2u);
    EXPECT_NE(w->dataTree()->find({QStringLiteral("Змінні"), QStringLiteral("pNds")}), nullptr);

    struct Bad {
        std::vector<TemplateVariable> variables;
        QString says;
    };
    const Bad bad[] = {
        {{{QString(), QStringLiteral("1")}}, QStringLiteral("немає назви")},
        {{{QStringLiteral("1x"), QStringLiteral("1")}}, QStringLiteral("латинських")},
        {{{QStringLiteral("Змінна"), QStringLiteral("1")}}, QStringLiteral("латинських")},
        {{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("A"), QStringLiteral("2")}},
         QStringLiteral("двічі")},
        {{{QStringLiteral("a"), QString()}}, QStringLiteral("немає виразу")},
    };
    const int steps = w->undoStack()->count();
    for (const Bad& b : bad) {
        messages.shown.clear();
        w->setReportSettings(QStringLiteral("Інше"), b.variables);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].contains(b.says)) << messages.shown[0].toStdString();
    }
    EXPECT_EQ(w->undoStack()->count(), steps);
    EXPECT_EQ(w->currentTemplate().title, QStringLiteral("Акт"));

    // The dialog keeps what it was given and drops rows left empty.
    ReportSettingsDialog dialog(w->currentTemplate().title, w->currentTemplate().variables);
    dialog.addVariable();
    EXPECT_EQ(dialog.variables().size(), 2u);
    EXPECT_EQ(dialog.title(), QStringLiteral("Акт"));

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    const QString notPicture = dir.filePath(QStringLiteral("logo.txt"));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("не малюнок");
    text.close();

    w->addBand(BandType::ReportTitle);
    messages.shown.clear();
    EXPECT_FALSE(w->loadPicture(png)) << "nothing selected";
    w->addObject(Kind::Picture);
    EXPECT_FALSE(w->loadPicture(notPicture));
    EXPECT_TRUE(objectAt(*w, 0, 0).pictureData.isEmpty());
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[1].contains(QStringLiteral("не є малюнком")));
    ASSERT_TRUE(w->loadPicture(png));
    // Kept in the file: it prints without the file it came from.
    const QString saved = dir.filePath(QStringLiteral("з логотипом.fr3"));
    ASSERT_TRUE(w->saveTo(saved));
    QFile::remove(png);
    const Template read = Template::load(saved);
    EXPECT_EQ(QImage::fromData(read.pages[0].bands[0].objects[0].pictureData).size(), QSize(8, 4));
}

// Page setup turns the page and sets its margins as one undoable change; the bands stay.
TEST(ReportDesigner, PageSetupChangesThePage) {
    auto w = designer();
    w->show();
    w->addBand(BandType::MasterData);
    ModalSteps steps;
    steps.then(QStringLiteral("PageSetupDialog"), [](QWidget& d) {
        auto& dialog = static_cast<PageSetupDialog&>(d);
        EXPECT_EQ(dialog.setup(), PageSetup{});
        dialog.setSetup({QSizeF(210, 297), true, QMarginsF(20, 10, 10, 15)});
        dialog.accept();
    });
    w->pageSetup();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(w->currentPage().landscape);
    EXPECT_EQ(w->currentPage().margins, QMarginsF(20, 10, 10, 15));
    EXPECT_EQ(w->currentPage().bands.size(), 1u);
    EXPECT_EQ(w->scene()->bandRect(0).width(), 297 - 30);
    w->undoStack()->undo();
    EXPECT_FALSE(w->currentPage().landscape);
    EXPECT_EQ(w->scene()->bandRect(0).width(), 210 - 20);
}

// The text editor inserts what a double click in its tree chooses at the cursor: a field, a
// variable, a function's call with its parameters; the function's description is shown.
TEST(ReportDesigner, TheTextEditorInsertsFieldsVariablesAndFunctions) {
    TextEditor editor(QStringLiteral("Разом: "));
    editor.tree()->fill(
        estimateDatasets(), {QStringLiteral("FirmName")},
        {{QStringLiteral("SumWrite"), QStringLiteral("SumWrite(Summ, ShowCent)"),
          QStringLiteral("QIR функции"), QStringLiteral("Возвращает сумму прописью")}});
    editor.editor()->moveCursor(QTextCursor::End);
    const QStringList paths[] = {
        {QStringLiteral("Дані"), QStringLiteral("frxCostLnk"), QStringLiteral("Summ")},
        {QStringLiteral("Змінні"), QStringLiteral("FirmName")},
        {QStringLiteral("Функції"), QStringLiteral("QIR функции"),
         QStringLiteral("SumWrite(Summ, ShowCent)")},
    };
    for (const QStringList& path : paths) {
        QTreeWidgetItem* item = editor.tree()->find(path);
        ASSERT_NE(item, nullptr) << path.join(QLatin1Char('/')).toStdString();
        emit editor.tree()->itemDoubleClicked(item, 0);
    }
    EXPECT_EQ(editor.text(), QStringLiteral("Разом: [frxCostLnk.\"Summ\"][FirmName]"
                                            "[SumWrite(Summ, ShowCent)]"));
    EXPECT_EQ(DataTree::descriptionOf(editor.tree()->find(paths[2])),
              QStringLiteral("Возвращает сумму прописью"));
    // A group inserts nothing.
    emit editor.tree()->itemDoubleClicked(editor.tree()->find({QStringLiteral("Дані")}), 0);
    EXPECT_TRUE(editor.text().endsWith(QStringLiteral("ShowCent)]")));
}

// A field dropped low on a band stays inside it, binds a data band that has no dataset yet, and
// leaves the data tree as the user opened it.
TEST(ReportDesigner, ADroppedFieldFitsItsBandAndBindsAnEmptyDataBand) {
    auto w = designer();
    w->show();
    w->addBand(BandType::MasterData);
    w->addBand(BandType::DetailData);
    w->bindDataset(1, QStringLiteral("frxCost"));
    QTreeWidgetItem* lnk =
        w->dataTree()->find({QStringLiteral("Дані"), QStringLiteral("frxCostLnk")});
    ASSERT_NE(lnk, nullptr);
    lnk->setExpanded(true);
    dropFieldAt(*w, QStringLiteral("frxCostLnk"), QStringLiteral("Name"),
                w->scene()->bandRect(0).topLeft() + QPointF(10, 4.9));
    dropFieldAt(*w, QStringLiteral("frxCostLnk"), QStringLiteral("Number"),
                w->scene()->bandRect(1).topLeft() + QPointF(0, 3));
    EXPECT_EQ(objectAt(*w, 0, 0).rect, QRectF(10, 0, 40, 5));
    EXPECT_EQ(w->currentPage().bands[0].dataset, QStringLiteral("frxCostLnk"));
    EXPECT_EQ(w->currentPage().bands[1].dataset, QStringLiteral("frxCost")) << "kept";
    EXPECT_TRUE(
        w->dataTree()->find({QStringLiteral("Дані"), QStringLiteral("frxCostLnk")})->isExpanded());
    // One step undoes the field and the binding.
    w->undoStack()->undo();
    w->undoStack()->undo();
    EXPECT_TRUE(w->currentPage().bands[0].dataset.isEmpty());
    EXPECT_TRUE(w->currentPage().bands[0].objects.empty());
}

// A second page is added after the shown one on the same paper, gets bands of its own, and the
// last page cannot be removed.
TEST(ReportDesigner, PagesAreAddedAndRemoved) {
    auto w = designer();
    w->addBand(BandType::ReportTitle);
    w->addPage();
    ASSERT_EQ(w->currentTemplate().pages.size(), 2u);
    EXPECT_EQ(w->currentPageIndex(), 1);
    EXPECT_EQ(w->currentPage().name, QStringLiteral("Page2"));
    EXPECT_TRUE(w->currentPage().bands.empty());
    w->addBand(BandType::MasterData);
    EXPECT_EQ(w->currentPage().bands[0].name, QStringLiteral("MasterData1"));
    EXPECT_EQ(w->currentTemplate().pages[0].bands.size(), 1u);
    w->setSelection({0, 0, {}});
    EXPECT_EQ(w->currentPageIndex(), 0);
    w->removePage();
    ASSERT_EQ(w->currentTemplate().pages.size(), 1u);
    EXPECT_EQ(w->currentPage().name, QStringLiteral("Page2"));
    w->removePage();
    EXPECT_EQ(w->currentTemplate().pages.size(), 1u);
    w->undoStack()->undo();
    EXPECT_EQ(w->currentTemplate().pages.size(), 2u);
    EXPECT_EQ(w->currentPageIndex(), 0);
}
