/*
 * Edits a report template in a dialog through whole-template snapshots. Each edit copies the
 * Template, lets a small function change the copy and the wanted selection, and pushes a
 * ChangeCommand whose redo and undo hand one of its two snapshots to applyState. applyState
 * rebuilds the DesignerScene for the shown page, restores the current band, insert point and
 * selected objects, refills the page list and the script editor, and refreshes the property panel.
 * Actions, property panel edits, the scene's signals and arrow keys filtered from the view all end
 * in such edits; the file, preview and save question callbacks are replaceable std::function
 * members with dialog defaults.
 */
#include "DesignerWindow.h"

#include "DataTree.h"
#include "DesignerItems.h"
#include "PropertyPanel.h"
#include "ReportSettingsDialog.h"
#include "TextEditor.h"

#include "platform/report/Engine.h"
#include "platform/report/preview/PageSetupDialog.h"
#include "platform/report/preview/WindowTeardown.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"
#include "platform/ui/WindowPlace.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGraphicsView>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace report {

namespace {

// The clipboard format for copied objects, apart from the field format the data tree drags.
const char* const kObjectsMime = "application/x-norel-report-objects";
const QString kFilter = QStringLiteral("Шаблони документів (*.fr3);;Усі файли (*)");

// Merge ids of the changes the keys repeat.
enum Merge { MoveByKeys = 1, ResizeByKeys = 2, ScriptTyping = 3 };

// One change of the template: the whole template before and after it (pictures are shared, so
// the copies are cheap), and what was selected.
class ChangeCommand : public QUndoCommand {
public:
    ChangeCommand(DesignerWindow* window, const QString& text, Template before, Template after,
                  DesignerSelection selBefore, DesignerSelection selAfter, int mergeId)
        : QUndoCommand(text), window_(window), before_(std::move(before)), after_(std::move(after)),
          selBefore_(std::move(selBefore)), selAfter_(std::move(selAfter)), mergeId_(mergeId) {}
    // QUndoStack::push calls redo, so pushing a command is what applies an edit to the window.
    void redo() override { window_->applyState(after_, selAfter_); }
    void undo() override { window_->applyState(before_, selBefore_); }
    // QUndoStack merges only commands with an id other than -1 and the same id as the previous
    // command, so only edits that pass one of the Merge ids fold together.
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ChangeCommand*>(other);
        // Merging holds only while the next edit starts from the objects this one ended with: ten
        // arrow presses on the same objects become one undo step, but picking other objects in
        // between starts a new one.
        if (next->selBefore_.objects != selAfter_.objects) return false;
        // before_ is kept, so one undo goes back to the state before the first merged edit.
        after_ = next->after_;
        selAfter_ = next->selAfter_;
        return true;
    }

private:
    DesignerWindow* window_;
    Template before_, after_;
    DesignerSelection selBefore_, selAfter_;
    int mergeId_;
};

// The view: Shift adds to the selection as Ctrl does, Ctrl and the wheel zoom.
class DesignerView : public QGraphicsView {
public:
    DesignerView(QGraphicsScene* scene, DesignerWindow* window)
        : QGraphicsView(scene), window_(window) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Shift is turned into Ctrl on a copy of the event, so Qt's Ctrl toggle of an item's
        // selection also works with Shift; the copy's acceptance is passed back so the event
        // travels on as it would have.
        QMouseEvent other = shiftAsCtrl(event);
        QGraphicsView::mousePressEvent(&other);
        event->setAccepted(other.isAccepted());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QMouseEvent other = shiftAsCtrl(event);
        QGraphicsView::mouseMoveEvent(&other);
        event->setAccepted(other.isAccepted());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QMouseEvent other = shiftAsCtrl(event);
        QGraphicsView::mouseReleaseEvent(&other);
        event->setAccepted(other.isAccepted());
    }
    void wheelEvent(QWheelEvent* event) override {
        if (event->modifiers() & Qt::ControlModifier) {
            // Each wheel step up multiplies the zoom by 1.25 and each step down or sideways by
            // 0.8; setZoom keeps the result within its limits.
            window_->setZoom(window_->zoom() * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
            event->accept();
            return;
        }
        QGraphicsView::wheelEvent(event);
    }

private:
    static QMouseEvent shiftAsCtrl(const QMouseEvent* event) {
        // Shift is replaced by Ctrl and every other modifier is kept, so Shift+Ctrl stays Ctrl.
        Qt::KeyboardModifiers modifiers = event->modifiers();
        if (modifiers & Qt::ShiftModifier)
            modifiers = (modifiers & ~Qt::ShiftModifier) | Qt::ControlModifier;
        return QMouseEvent(event->type(), event->position(), event->scenePosition(),
                           event->globalPosition(), event->button(), event->buttons(), modifiers,
                           event->pointingDevice());
    }

    DesignerWindow* window_;
};

// Where a band type belongs among the bands: titles and headers first, summary and page footer
// last, everything about data in between.
int rank(BandType type) {
    // Kinds without their own rank share the middle rank 5, which addBand treats as the data
    // section.
    switch (type) {
    case BandType::ReportTitle:
        return 0;
    case BandType::PageHeader:
        return 1;
    case BandType::ColumnHeader:
        return 2;
    case BandType::ReportSummary:
        return 8;
    case BandType::PageFooter:
        return 9;
    default:
        return 5;
    }
}

bool isDataBand(const Band& b) {
    return b.type == BandType::MasterData || b.type == BandType::DetailData;
}

// The name prefix uniqueName numbers, so a new DataHeader is named Header1, Header2 and so on.
QString bandPrefix(BandType type) {
    switch (type) {
    case BandType::ReportTitle:
        return QStringLiteral("ReportTitle");
    case BandType::PageHeader:
        return QStringLiteral("PageHeader");
    case BandType::ColumnHeader:
        return QStringLiteral("ColumnHeader");
    case BandType::DataHeader:
        return QStringLiteral("Header");
    case BandType::MasterData:
        return QStringLiteral("MasterData");
    case BandType::DetailData:
        return QStringLiteral("DetailData");
    case BandType::GroupHeader:
        return QStringLiteral("GroupHeader");
    case BandType::GroupFooter:
        return QStringLiteral("GroupFooter");
    case BandType::DataFooter:
        return QStringLiteral("Footer");
    case BandType::ReportSummary:
        return QStringLiteral("ReportSummary");
    case BandType::PageFooter:
        return QStringLiteral("PageFooter");
    }
    // Reached only for a value outside the listed kinds.
    return QStringLiteral("Band");
}

QString objectPrefix(ReportObject::Kind kind) {
    switch (kind) {
    case ReportObject::Kind::Line:
        return QStringLiteral("Line");
    case ReportObject::Kind::Rect:
        return QStringLiteral("Shape");
    case ReportObject::Kind::Picture:
        return QStringLiteral("Picture");
    case ReportObject::Kind::RichText:
        return QStringLiteral("Rich");
    // Text and any kind not listed here take the Memo prefix.
    default:
        return QStringLiteral("Memo");
    }
}

// One table for both the actBand<name> actions and the Add band menu, which lists them in this
// order.
const std::pair<BandType, const char*> kBandCommands[] = {
    {BandType::ReportTitle, "ReportTitle"},   {BandType::PageHeader, "PageHeader"},
    {BandType::ColumnHeader, "ColumnHeader"}, {BandType::DataHeader, "DataHeader"},
    {BandType::MasterData, "MasterData"},     {BandType::DetailData, "DetailData"},
    {BandType::GroupHeader, "GroupHeader"},   {BandType::GroupFooter, "GroupFooter"},
    {BandType::DataFooter, "DataFooter"},     {BandType::ReportSummary, "ReportSummary"},
    {BandType::PageFooter, "PageFooter"}};

} // namespace

DesignerWindow::DesignerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DesignerWindow"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    undo_ = new QUndoStack(this);
    scene_ = new DesignerScene(this);
    view_ = new DesignerView(scene_, this);
    view_->setObjectName(QStringLiteral("designerView"));
    view_->setDragMode(QGraphicsView::RubberBandDrag);
    // A rubber band selects every object its rectangle touches, not only those it encloses.
    view_->setRubberBandSelectionMode(Qt::IntersectsItemShape);
    view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_->setAcceptDrops(true);
    // The filter turns arrow, Esc and Enter keys on the view into edits.
    view_->installEventFilter(this);
    properties_ = new PropertyPanel;
    dataTree_ = new DataTree;
    pageBox_ = new QComboBox;
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    status_ = new QLabel;
    scriptEdit_ = new QPlainTextEdit;
    scriptEdit_->setObjectName(QStringLiteral("scriptEdit"));
    scriptEdit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    scriptEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    scriptEdit_->setTabChangesFocus(false);

    // The order matters: the menus and tool bar look actions up by name, and the tool bar takes
    // its band list from a submenu buildMenus makes.
    buildActions();
    buildMenus();
    buildToolBar();

    auto* left = new QSplitter(Qt::Vertical);
    auto* treeBox = new QWidget;
    auto* treeLayout = new QVBoxLayout(treeBox);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(new QLabel(QStringLiteral("Дані (перетягніть поле на смугу)")));
    treeLayout->addWidget(dataTree_);
    auto* propBox = new QWidget;
    auto* propLayout = new QVBoxLayout(propBox);
    propLayout->setContentsMargins(0, 0, 0, 0);
    propLayout->addWidget(new QLabel(QStringLiteral("Властивості")));
    propLayout->addWidget(properties_);
    left->addWidget(propBox);
    left->addWidget(treeBox);
    // Properties above the data tree, sharing the height about 3 to 2.
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);

    // The script of the report on a page of its own, as the drawing is.
    auto* scriptPage = new QWidget;
    auto* scriptLayout = new QVBoxLayout(scriptPage);
    scriptLayout->setContentsMargins(4, 4, 4, 4);
    auto* language = new QLabel(QStringLiteral(
        "Мова скрипту: PascalScript. Скрипт зберігається разом із шаблоном; у текстах об'єктів "
        "пишуть вирази у квадратних дужках."));
    language->setWordWrap(true);
    scriptLayout->addWidget(language);
    scriptLayout->addWidget(scriptEdit_, 1);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("designerTabs"));
    tabs_->setDocumentMode(true);
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->addTab(view_, QStringLiteral("Сторінка"));
    tabs_->addTab(scriptPage, QStringLiteral("Скрипт"));

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(tabs_);
    // The side column keeps its width; the drawing takes any extra space.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({290, 900});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(toolBar_);
    layout->addWidget(splitter, 1);
    status_->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(status_);

    // The title's [*] mark follows the undo stack's clean state.
    connect(undo_, &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(scene_, &QGraphicsScene::selectionChanged, this, &DesignerWindow::selectionChanged);
    // A new current band also refreshes the property panel, as a new selection does.
    connect(scene_, &DesignerScene::currentBandChanged, this, &DesignerWindow::selectionChanged);
    connect(scene_, &DesignerScene::objectsPlaced, this, &DesignerWindow::objectsPlaced);
    // A band the mouse resized becomes an ordinary height edit, with the same checks as one typed
    // into the panel.
    connect(scene_, &DesignerScene::bandResized, this, [this](int band, double height) {
        setBandProperty(band, QStringLiteral("height"), height);
    });
    connect(scene_, &DesignerScene::fieldDropped, this, &DesignerWindow::dropField);
    connect(scene_, &DesignerScene::objectActivated, this, &DesignerWindow::editText);
    connect(scene_, &DesignerScene::objectDrawn, this,
            [this](ReportObject::Kind kind, int band, const QRectF& rect) {
                // One object a choice of the kind, as in the other designers.
                if (QAction* tool = tools_->checkedAction()) tool->setChecked(false);
                addObject(kind, band, rect);
            });
    connect(scriptEdit_, &QPlainTextEdit::textChanged, this, [this] {
        // applying_ is set while the window itself fills the editor, so only typing becomes an
        // edit.
        if (!applying_) setScript(scriptEdit_->toPlainText());
    });
    connect(properties_, &PropertyPanel::objectPropertyEdited, this,
            [this](const QString& name, const QVariant& value) { setObjectProperty(name, value); });
    connect(properties_, &PropertyPanel::bandPropertyEdited, this,
            [this](const QString& name, const QVariant& value) {
                setBandProperty(scene_->currentBand(), name, value);
            });
    connect(properties_, &PropertyPanel::refreshRequested, this, &DesignerWindow::selectionChanged);
    connect(pageBox_, &QComboBox::activated, this, [this](int page) { showPage(page); });

    saveQuestion_ = [this](const QString& text) {
        QMessageBox box(QMessageBox::Question, windowTitle(), text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.button(QMessageBox::Save)->setText(QStringLiteral("Зберегти"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Не зберігати"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Скасувати"));
        return QMessageBox::StandardButton(box.exec());
    };
    chooseOpen_ = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Відкрити шаблон"), folder,
                                            kFilter);
    };
    choosePicture_ = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Малюнок"), folder,
            QStringLiteral("Малюнки (*.png *.jpg *.jpeg *.bmp *.gif);;Усі файли (*)"));
    };
    chooseSave_ = [this](const QString& folder) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Зберегти шаблон"), folder,
                                            kFilter);
    };

    resize(1200, 720);
    // setZoom reads the view's DPI, and newTemplate builds the first page and its scene, before
    // the data tree is filled.
    ui::placeOnShow(this);
    setZoom(1);
    newTemplate();
    refreshTree();
}

// The undo stack clears itself and the scene drops its selection as they go, after the window's
// own parts.
DesignerWindow::~DesignerWindow() {
    detachChildSignals(*this);
}

// ---- actions and menus ------------------------------------------------------------------------

QAction* DesignerWindow::makeAction(const char* name, const QString& text, const QString& icon,
                                    const QKeySequence& shortcut, std::function<void()> run) {
    // Each action is kept in actions_ under its object name and added to the window, so its
    // shortcut works wherever in the window the focus is.
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!icon.isEmpty()) a->setIcon(QIcon::fromTheme(icon));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    // The callable is moved into the slot, so each action owns its own copy.
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_[a->objectName()] = a;
    addAction(a);
    return a;
}

QAction* DesignerWindow::action(const QString& name) const {
    const auto it = actions_.find(name);
    // Unknown names give nullptr.
    return it == actions_.end() ? nullptr : it->second;
}

void DesignerWindow::buildActions() {
    using K = QKeySequence;
    makeAction("actNew", QStringLiteral("Новий шаблон"), QStringLiteral("document-new"), K::New,
               [this] { newFile(); });
    makeAction("actOpen", QStringLiteral("Відкрити…"), QStringLiteral("document-open"), K::Open,
               [this] { openFile(); });
    makeAction("actSave", QStringLiteral("Зберегти"), QStringLiteral("document-save"), K::Save,
               [this] { save(); });
    makeAction("actSaveAs", QStringLiteral("Зберегти як…"), QStringLiteral("document-save-as"),
               K(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    makeAction("actPageSetup", QStringLiteral("Параметри сторінки…"),
               QStringLiteral("document-page-setup"), {}, [this] { pageSetup(); });
    makeAction("actReportSettings", QStringLiteral("Властивості звіту…"),
               QStringLiteral("document-properties"), {}, [this] { reportSettings(); });
    makeAction("actAddPage", QStringLiteral("Додати сторінку"), QStringLiteral("document-new"), {},
               [this] { addPage(); });
    makeAction("actRemovePage", QStringLiteral("Видалити сторінку"), QStringLiteral("edit-delete"),
               {}, [this] { removePage(); });
    makeAction("actPreview", QStringLiteral("Попередній перегляд"),
               QStringLiteral("document-preview"), K(Qt::CTRL | Qt::Key_P), [this] { preview(); });
    makeAction("actClose", QStringLiteral("Закрити"), QStringLiteral("window-close"), {},
               [this] { reject(); });

    // The stack keeps these actions' text and enabled state in step with what can be undone.
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("Скасувати"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(K::Undo);
    undo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("Повторити"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcuts({K(Qt::CTRL | Qt::Key_Y), K::Redo});
    redo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
    actions_[undo->objectName()] = undo;
    actions_[redo->objectName()] = redo;
    addAction(undo);
    addAction(redo);

    // The clipboard keys belong to the page only: the property panel and the text fields keep
    // their own.
    const auto pageOnly = [this](QAction* a) {
        // The action moves from the window to the view with a widget shortcut, so Ctrl+C and
        // Delete in the property panel or text fields reach those widgets; on the view the actions
        // also make up its context menu.
        removeAction(a);
        view_->addAction(a);
        a->setShortcutContext(Qt::WidgetShortcut);
    };
    pageOnly(makeAction("actCut", QStringLiteral("Вирізати"), QStringLiteral("edit-cut"), K::Cut,
                        [this] { cutSelection(); }));
    pageOnly(makeAction("actCopy", QStringLiteral("Копіювати"), QStringLiteral("edit-copy"),
                        K::Copy, [this] { copySelection(); }));
    pageOnly(makeAction("actPaste", QStringLiteral("Вставити"), QStringLiteral("edit-paste"),
                        K::Paste, [this] { paste(); }));
    pageOnly(makeAction("actDelete", QStringLiteral("Видалити"), QStringLiteral("edit-delete"),
                        K::Delete, [this] { deleteSelection(); }));
    pageOnly(makeAction("actSelectAll", QStringLiteral("Виділити все"),
                        QStringLiteral("edit-select-all"), K::SelectAll, [this] { selectAll(); }));
    makeAction("actEditText", QStringLiteral("Текст об'єкта…"), QStringLiteral("document-edit"),
               K(Qt::CTRL | Qt::Key_Return), [this] {
                   const QList<ObjectRef> sel = scene_->selectedObjects();
                   if (sel.size() == 1) editText(sel.front());
               });
    makeAction("actFront", QStringLiteral("На передній план"), QStringLiteral("go-top"), {},
               [this] { bringToFront(); });
    makeAction("actBack", QStringLiteral("На задній план"), QStringLiteral("go-bottom"), {},
               [this] { sendToBack(); });
    // The page's context menu: the clipboard commands above and these.
    auto* separator = new QAction(view_);
    separator->setSeparator(true);
    view_->addAction(separator);
    for (const char* name : {"actEditText", "actFront", "actBack"})
        view_->addAction(action(QLatin1String(name)));
    // The view's context menu lists exactly the actions added to it: the clipboard ones, a
    // separator and these three.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);

    // These insert actions place an object at the current band's insert point in its usual size.
    makeAction("actText", QStringLiteral("Текст"), QStringLiteral("insert-text"), {},
               [this] { addObject(ReportObject::Kind::Text); });
    makeAction("actLine", QStringLiteral("Лінія"), QStringLiteral("draw-line"), {},
               [this] { addObject(ReportObject::Kind::Line); });
    makeAction("actRect", QStringLiteral("Прямокутник"), QStringLiteral("draw-rectangle"), {},
               [this] { addObject(ReportObject::Kind::Rect); });
    makeAction("actPicture", QStringLiteral("Малюнок"), QStringLiteral("insert-image"), {},
               [this] { addObject(ReportObject::Kind::Picture); });
    makeAction("actLoadPicture", QStringLiteral("Малюнок з файлу…"),
               QStringLiteral("document-open"), {}, [this] {
                   const QString file = choosePicture_ ? choosePicture_(folder_) : QString();
                   if (!file.isEmpty()) loadPicture(file);
               });
    makeAction("actRichText", QStringLiteral("Форматований текст"),
               QStringLiteral("format-text-bold"), {},
               [this] { addObject(ReportObject::Kind::RichText); });
    // The tool bar's kinds are drawn: chosen, the next drag on a band gives the object its
    // rectangle (a click, its usual size there). Esc or a second press of the button lets go.
    tools_ = new QActionGroup(this);
    // At most one tool is checked, and a checked tool can be unchecked by pressing it again.
    tools_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<const char*, ReportObject::Kind> tools[] = {
        {"Text", ReportObject::Kind::Text},
        {"Line", ReportObject::Kind::Line},
        {"Rect", ReportObject::Kind::Rect},
        {"Picture", ReportObject::Kind::Picture},
        {"RichText", ReportObject::Kind::RichText}};
    for (const auto& [name, kind] : tools) {
        // Each tool copies the text and icon of the insert action of the same name, so the insert
        // actions must be made first.
        const QAction* insert = action(QStringLiteral("act") + QLatin1String(name));
        QAction* a = makeAction("", insert->text(), {}, {}, [] {});
        // makeAction filed the action under an empty name; it is taken out and filed again under
        // its tool name.
        actions_.erase(a->objectName());
        a->setObjectName(QStringLiteral("tool") + QLatin1String(name));
        actions_[a->objectName()] = a;
        a->setIcon(insert->icon());
        a->setToolTip(QStringLiteral("%1: обведіть його рамку мишею на смузі").arg(insert->text()));
        a->setCheckable(true);
        tools_->addAction(a);
        connect(a, &QAction::toggled, this, [this, kind = kind](bool on) {
            if (on) {
                scene_->setDrawKind(kind);
                view_->viewport()->setCursor(Qt::CrossCursor);
            } else if (!tools_->checkedAction()) {
                scene_->setDrawKind(std::nullopt);
                view_->viewport()->unsetCursor();
            }
        });
    }

    for (const auto& [type, name] : kBandCommands) {
        const QByteArray id = QByteArray("actBand") + name;
        QAction* a = makeAction("", bandCaption(type), {}, {}, [this, type] { addBand(type); });
        // The same renaming as for the tools: filed again as actBand followed by the table's name.
        actions_.erase(a->objectName());
        a->setObjectName(QString::fromLatin1(id));
        actions_[a->objectName()] = a;
    }
    makeAction("actRemoveBand", QStringLiteral("Видалити смугу"), QStringLiteral("list-remove"), {},
               [this] { removeBand(scene_->currentBand()); });
    makeAction("actBandUp", QStringLiteral("Смугу вище"), QStringLiteral("go-up"), {},
               [this] { moveBand(scene_->currentBand(), -1); });
    makeAction("actBandDown", QStringLiteral("Смугу нижче"), QStringLiteral("go-down"), {},
               [this] { moveBand(scene_->currentBand(), 1); });
    makeAction("actDataset", QStringLiteral("Набір даних смуги…"), QStringLiteral("view-table"), {},
               [this] { chooseDataset(); });
    makeAction("actMaster", QStringLiteral("Головна смуга…"), {}, {}, [this] { chooseMaster(); });

    // Alignment and same-size actions take the first selected object, in band-then-index order, as
    // their reference.
    makeAction("actAlignLeft", QStringLiteral("Вирівняти ліві краї"),
               QStringLiteral("align-horizontal-left"), {},
               [this] { alignSelection(Align::Left); });
    makeAction("actAlignRight", QStringLiteral("Вирівняти праві краї"),
               QStringLiteral("align-horizontal-right"), {},
               [this] { alignSelection(Align::Right); });
    makeAction("actAlignTop", QStringLiteral("Вирівняти верхні краї"),
               QStringLiteral("align-vertical-top"), {}, [this] { alignSelection(Align::Top); });
    makeAction("actAlignBottom", QStringLiteral("Вирівняти нижні краї"),
               QStringLiteral("align-vertical-bottom"), {},
               [this] { alignSelection(Align::Bottom); });
    makeAction("actAlignCenter", QStringLiteral("Вирівняти центри по горизонталі"),
               QStringLiteral("align-horizontal-center"), {},
               [this] { alignSelection(Align::CenterH); });
    makeAction("actSameWidth", QStringLiteral("Однакова ширина"), {}, {},
               [this] { alignSelection(Align::SameWidth); });
    makeAction("actSameHeight", QStringLiteral("Однакова висота"), {}, {},
               [this] { alignSelection(Align::SameHeight); });

    // Steps of 1.25 and 0.8 undo each other, so in then out returns to the same zoom unless a
    // limit was hit.
    makeAction("actZoomIn", QStringLiteral("Збільшити"), QStringLiteral("zoom-in"), K::ZoomIn,
               [this] { setZoom(zoom_ * 1.25); });
    makeAction("actZoomOut", QStringLiteral("Зменшити"), QStringLiteral("zoom-out"), K::ZoomOut,
               [this] { setZoom(zoom_ * 0.8); });
    makeAction("actZoom100", QStringLiteral("Масштаб 100 %"), QStringLiteral("zoom-original"),
               K(Qt::CTRL | Qt::Key_0), [this] { setZoom(1); });
    QAction* snap = makeAction("actSnap", QStringLiteral("Прив'язка до сітки 1 мм"),
                               QStringLiteral("snap-nodes-cusp"), {}, [] {});
    snap->setCheckable(true);
    snap->setChecked(true);
    // Off, the grid step is 0: snap returns values as they are and the arrow keys move by 0.1 mm.
    connect(snap, &QAction::toggled, this,
            [this](bool on) { scene_->setGridStep(on ? 1.0 : 0.0); });
}

// Adds the actions of these names to a menu or tool bar; an empty name is a separator.
void DesignerWindow::addItems(QWidget* to, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // An empty string, not a null pointer, marks a separator.
        if (*name) {
            to->addAction(action(QLatin1String(name)));
        } else {
            auto* separator = new QAction(to);
            separator->setSeparator(true);
            to->addAction(separator);
        }
    }
}

void DesignerWindow::buildMenus() {
    menuBar_ = new QMenuBar(this);
    QMenu* file = menuBar_->addMenu(QStringLiteral("&Файл"));
    addItems(file,
             {"actNew", "actOpen", "actSave", "actSaveAs", "", "actReportSettings", "actPageSetup",
              "actAddPage", "actRemovePage", "", "actPreview", "", "actClose"});
    QMenu* edit = menuBar_->addMenu(QStringLiteral("&Правка"));
    addItems(edit, {"actUndo", "actRedo", "", "actCut", "actCopy", "actPaste", "actDelete",
                    "actSelectAll", "", "actEditText", "actFront", "actBack"});
    QMenu* insert = menuBar_->addMenu(QStringLiteral("&Вставка"));
    addItems(insert,
             {"actText", "actLine", "actRect", "actPicture", "actRichText", "", "actLoadPicture"});
    bandMenu_ = menuBar_->addMenu(QStringLiteral("&Смуги"));
    QMenu* add = bandMenu_->addMenu(QStringLiteral("Додати смугу"));
    // buildToolBar finds this submenu by its object name.
    add->setObjectName(QStringLiteral("menuAddBand"));
    add->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    for (const auto& [type, name] : kBandCommands)
        add->addAction(action(QStringLiteral("actBand") + QLatin1String(name)));
    addItems(bandMenu_,
             {"actRemoveBand", "actBandUp", "actBandDown", "", "actDataset", "actMaster"});
    QMenu* align = menuBar_->addMenu(QStringLiteral("Ви&рівнювання"));
    addItems(align, {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom",
                     "actAlignCenter", "", "actSameWidth", "actSameHeight"});
    QMenu* viewMenu = menuBar_->addMenu(QStringLiteral("В&игляд"));
    addItems(viewMenu, {"actZoomIn", "actZoomOut", "actZoom100", "", "actSnap"});
}

void DesignerWindow::buildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(20, 20));
    addItems(toolBar_, {"actNew",
                        "actOpen",
                        "actSave",
                        "",
                        "actPreview",
                        "",
                        "actUndo",
                        "actRedo",
                        "",
                        "actCut",
                        "actCopy",
                        "actPaste",
                        "actDelete",
                        "",
                        "toolText",
                        "toolLine",
                        "toolRect",
                        "toolPicture",
                        "toolRichText",
                        "",
                        "actAlignLeft",
                        "actAlignRight",
                        "actAlignTop",
                        "actAlignBottom",
                        "",
                        "actZoomIn",
                        "actZoomOut"});
    // Bands are added from a drop-down list of their kinds.
    auto* bandButton = new QToolButton(toolBar_);
    bandButton->setObjectName(QStringLiteral("tbAddBand"));
    bandButton->setText(QStringLiteral("Смуга"));
    bandButton->setToolTip(QStringLiteral("Додати смугу"));
    bandButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    bandButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button pops up the same menu the Bands menu holds, so both list the same actions.
    bandButton->setMenu(bandMenu_->findChild<QMenu*>(QStringLiteral("menuAddBand")));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    toolBar_->addSeparator();
    toolBar_->addWidget(bandButton);
    toolBar_->addAction(action(QStringLiteral("actDataset")));
    // The returned action is what applyState hides when the template has only one page.
    pageAction_ = toolBar_->addWidget(pageBox_);
}

// ---- state ------------------------------------------------------------------------------------

const TemplatePage& DesignerWindow::currentPage() const {
    // page_ must index a page; applyState keeps it so by clamping and by never leaving the
    // template without a page.
    return tmpl_.pages[size_t(page_)];
}

bool DesignerWindow::isModified() const {
    return !undo_->isClean();
}

// The snapshot an edit starts from: the shown page, the current band and the selected objects in
// sorted order.
DesignerSelection DesignerWindow::selection() const {
    return {page_, scene_->currentBand(), scene_->selectedObjects()};
}

void DesignerWindow::setSelection(const DesignerSelection& selection) {
    // Showing another page rebuilds the scene first, so the band and objects are then looked up on
    // the new page's items.
    if (selection.page != page_) showPage(selection.page);
    scene_->setCurrentBand(selection.band);
    scene_->selectObjects(selection.objects);
    selectionChanged();
}

void DesignerWindow::applyState(const Template& tmpl, const DesignerSelection& selection) {
    // Typing in the script leaves the drawing as it is.
    Template sameScript = tmpl;
    sameScript.script = tmpl_.script;
    if (!tmpl_.pages.empty() && selection == this->selection() &&
        sameScript.fileName == tmpl_.fileName && sameScript.toXml() == tmpl_.toXml()) {
        tmpl_ = tmpl;
        showScript();
        return;
    }
    // applying_ holds back selectionChanged and the script editor's textChanged while the window
    // rebuilds itself.
    applying_ = true;
    tmpl_ = tmpl;
    // A template without pages gets an empty Page1, so currentPage stays valid.
    if (tmpl_.pages.empty()) {
        tmpl_.pages.emplace_back();
        tmpl_.pages.back().name = QStringLiteral("Page1");
    }
    page_ = std::clamp(selection.page, 0, int(tmpl_.pages.size()) - 1);
    // Read before setPage, because setCurrentBand resets the insert point whenever the band
    // changes; the old click point comes back only when the same band stays current.
    const QPointF insert = scene_->insertPoint();
    const int band = scene_->currentBand();
    scene_->setPage(currentPage());
    scene_->setCurrentBand(selection.band);
    if (selection.band == band && band >= 0) scene_->setInsertPoint(band, insert);
    scene_->selectObjects(selection.objects);
    // The page list is refilled from the template, since pages may have been added, removed or
    // renamed.
    pageBox_->clear();
    for (const TemplatePage& p : tmpl_.pages)
        pageBox_->addItem(p.name);
    pageBox_->setCurrentIndex(page_);
    pageAction_->setVisible(tmpl_.pages.size() > 1);
    applying_ = false;
    showScript();
    // The tree keeps what the user opened in it unless the variables it lists have changed.
    QStringList names;
    for (const TemplateVariable& v : tmpl_.variables)
        names << v.name;
    // The tree is refilled only when the template's variable names changed, so the branches the
    // user opened stay open otherwise.
    if (names != treeVariables_) {
        treeVariables_ = names;
        refreshTree();
    }
    // Called after applying_ is cleared, so the panel and actions show the new state.
    selectionChanged();
}

// The script editor follows the template unless it already shows its text (while typing).
void DesignerWindow::showScript() {
    // Equal text returns early, so text that came from typing is not set again and the cursor
    // keeps its place.
    if (scriptEdit_->toPlainText() == tmpl_.script) return;
    applying_ = true;
    scriptEdit_->setPlainText(tmpl_.script);
    applying_ = false;
}

// ScriptTyping merges keystrokes into one undo step while the selection stays the same.
void DesignerWindow::setScript(const QString& script) {
    change(
        QStringLiteral("Змінити скрипт"),
        [&](Template& t, DesignerSelection&) { t.script = script; }, ScriptTyping);
}

// Not an undoable edit: the new page opens with nothing selected and its current band set by
// setPage.
void DesignerWindow::showPage(int page) {
    if (page < 0 || page >= int(tmpl_.pages.size())) return;
    page_ = page;
    scene_->setPage(currentPage());
    pageBox_->setCurrentIndex(page);
    selectionChanged();
}

// Runs the edit on a copy and compares the XML of both templates. An edit that changed nothing
// pushes no command, though a selection it chose is still applied; renaming a band to its own
// name, for example, leaves the undo stack as it is. Returns whether a command was pushed.
bool DesignerWindow::change(const QString& text, const Edit& edit, int mergeId) {
    Template after = tmpl_;
    DesignerSelection before = selection();
    DesignerSelection sel = before;
    edit(after, sel);
    if (after.toXml() == tmpl_.toXml()) {
        if (!(sel == before)) setSelection(sel);
        return false;
    }
    // The push runs redo, which applies the new template through applyState.
    undo_->push(new ChangeCommand(this, text, tmpl_, std::move(after), before, sel, mergeId));
    return true;
}

void DesignerWindow::setDocumentName(const QString& title) {
    documentTitle_ = title;
    updateTitle();
}

void DesignerWindow::updateTitle() {
    // A title set by the caller wins; otherwise the file's name, or a new template's label when
    // there is no file.
    const QString name = !documentTitle_.isEmpty()  ? documentTitle_
                         : tmpl_.fileName.isEmpty() ? QStringLiteral("Новий шаблон")
                                                    : QFileInfo(tmpl_.fileName).fileName();
    setWindowTitle(QStringLiteral("Конструктор документів — %1[*]").arg(name));
    setWindowModified(isModified());
}

void DesignerWindow::updateActions() {
    const bool objects = !scene_->selectedObjects().isEmpty();
    const bool many = scene_->selectedObjects().size() > 1;
    const int band = scene_->currentBand();
    const bool hasBand = band >= 0;
    for (const char* name : {"actCut", "actCopy", "actDelete", "actFront", "actBack"})
        action(QLatin1String(name))->setEnabled(objects);
    const QList<ObjectRef> refs = scene_->selectedObjects();
    // The refs come from the scene built for the current page, so they index that page's bands and
    // objects.
    const auto kindOf = [&](const ObjectRef& r) {
        return currentPage().bands[size_t(r.band)].objects[size_t(r.object)].kind;
    };
    const bool one = refs.size() == 1;
    action(QStringLiteral("actEditText"))
        ->setEnabled(one && (kindOf(refs.front()) == ReportObject::Kind::Text ||
                             kindOf(refs.front()) == ReportObject::Kind::RichText));
    action(QStringLiteral("actLoadPicture"))
        ->setEnabled(one && kindOf(refs.front()) == ReportObject::Kind::Picture);
    for (const char* name : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom",
                             "actAlignCenter", "actSameWidth", "actSameHeight"})
        action(QLatin1String(name))->setEnabled(many);
    for (const char* name : {"actText", "actLine", "actRect", "actPicture", "actRichText",
                             "actRemoveBand", "actBandUp", "actBandDown"})
        action(QLatin1String(name))->setEnabled(hasBand);
    // Tools need only some band on the page to draw on, not a current band.
    for (QAction* tool : tools_->actions())
        tool->setEnabled(!currentPage().bands.empty());
    // A page left without bands also leaves draw mode.
    if (currentPage().bands.empty())
        if (QAction* tool = tools_->checkedAction()) tool->setChecked(false);
    // Dataset binding is offered for data bands only, and the master band choice for detail bands
    // only.
    const bool data = hasBand && isDataBand(currentPage().bands[size_t(band)]);
    action(QStringLiteral("actDataset"))->setEnabled(data);
    action(QStringLiteral("actMaster"))
        ->setEnabled(data && currentPage().bands[size_t(band)].type == BandType::DetailData);
    action(QStringLiteral("actPreview"))->setEnabled(bool(preview_));
    action(QStringLiteral("actRemovePage"))->setEnabled(tmpl_.pages.size() > 1);
}

void DesignerWindow::selectionChanged() {
    // Skipped while applyState rebuilds; it runs again once the rebuild is done.
    if (applying_) return;
    const QList<ObjectRef> refs = scene_->selectedObjects();
    const TemplatePage& page = currentPage();
    if (!refs.isEmpty()) {
        std::vector<const ReportObject*> objects;
        for (const ObjectRef& r : refs)
            objects.push_back(&page.bands[size_t(r.band)].objects[size_t(r.object)]);
        properties_->showObjects(objects);
        // With several objects selected the panel gets them all, while the status line names only
        // the first in band-then-index order.
        const ReportObject& o = *objects.front();
        status_->setText(refs.size() == 1
                             ? QStringLiteral("%1: %2 × %3 мм від (%4; %5)")
                                   .arg(o.name)
                                   .arg(o.rect.width())
                                   .arg(o.rect.height())
                                   .arg(o.rect.left())
                                   .arg(o.rect.top())
                             : QStringLiteral("Виділено об'єктів: %1").arg(refs.size()));
    } else if (const int band = scene_->currentBand(); band >= 0) {
        // The band panel's drop-down choices: the datasets the window was given plus any name a
        // band already uses, the data bands of every page for master and data, and the group
        // headers for group.
        std::map<QString, QStringList> choices;
        QStringList sets, dataBands, groups;
        for (const DesignerDataset& d : datasets_)
            sets << d.name;
        for (const TemplatePage& p : tmpl_.pages)
            for (const Band& b : p.bands) {
                if (isDataBand(b)) dataBands << b.name;
                if (b.type == BandType::GroupHeader) groups << b.name;
                if (!b.dataset.isEmpty() && !sets.contains(b.dataset)) sets << b.dataset;
            }
        choices[QStringLiteral("dataset")] = sets;
        choices[QStringLiteral("master")] = dataBands;
        choices[QStringLiteral("data")] = dataBands;
        choices[QStringLiteral("group")] = groups;
        properties_->showBand(page.bands[size_t(band)], choices);
        status_->setText(bandCaption(page.bands[size_t(band)].type) + QStringLiteral(": ") +
                         page.bands[size_t(band)].name);
    } else {
        properties_->showNothing();
        status_->setText(QStringLiteral("Додайте смугу: меню «Смуги» або кнопка «Смуга»."));
    }
    updateActions();
}

void DesignerWindow::refreshTree() {
    QStringList variables = variables_;
    // Host variables first, then the template's own unless one differs only in case, then the
    // built-in names if missing.
    for (const TemplateVariable& v : tmpl_.variables)
        if (!variables.contains(v.name, Qt::CaseInsensitive)) variables << v.name;
    for (const char* name : {"Page", "TotalPages", "Line", "Date", "Time"})
        if (!variables.contains(QLatin1String(name))) variables << QLatin1String(name);
    dataTree_->fill(datasets_, variables, functions_);
}

void DesignerWindow::setDatasets(std::vector<DesignerDataset> datasets) {
    datasets_ = std::move(datasets);
    refreshTree();
    // The band panel lists datasets, so it is refreshed as well.
    selectionChanged();
}

void DesignerWindow::setVariables(QStringList names) {
    variables_ = std::move(names);
    refreshTree();
}

void DesignerWindow::setFunctions(std::vector<DesignerFunction> functions) {
    functions_ = std::move(functions);
    refreshTree();
}

void DesignerWindow::setPreview(Preview preview) {
    preview_ = std::move(preview);
    // The preview action is enabled only while a preview callable is set.
    updateActions();
}

void DesignerWindow::setFileChoosers(ChooseFile open, ChooseFile save) {
    chooseOpen_ = std::move(open);
    chooseSave_ = std::move(save);
}

void DesignerWindow::setZoom(double zoom) {
    // Scene units are millimetres, so the view's scale is pixels per millimetre: at 96 DPI and
    // zoom 1 that is 96 / 25.4, about 3.78, so 210 mm of paper spans about 794 pixels. The zoom
    // stays between 0.25 and 4, and 96 DPI stands in when the view reports none.
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    const double dpi = view_->logicalDpiX() > 0 ? view_->logicalDpiX() : 96;
    const double scale = zoom_ * dpi / 25.4;
    view_->setTransform(QTransform::fromScale(scale, scale));
}

QString DesignerWindow::freeName(const QString& prefix) const {
    return uniqueName(tmpl_, prefix);
}

// Band and object names of all pages are checked without regard to case; page names are not. With
// Memo1 and memo2 used, the prefix Memo gives Memo3.
QString uniqueName(const Template& tmpl, const QString& prefix) {
    QSet<QString> used;
    for (const TemplatePage& p : tmpl.pages)
        for (const Band& b : p.bands) {
            used.insert(b.name.toLower());
            for (const ReportObject& o : b.objects)
                used.insert(o.name.toLower());
        }
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toLower())) return name;
    }
}

// ---- files ------------------------------------------------------------------------------------

void DesignerWindow::newTemplate() {
    Template t;
    TemplatePage page;
    page.name = QStringLiteral("Page1");
    t.pages.push_back(page);
    setTemplate(t);
}

// Another template is no longer the document the designer was opened for.
void DesignerWindow::setTemplate(const Template& tmpl) {
    // The undo history is cleared, so no undo can lead back into the previous template; the first
    // band of the first page becomes current.
    documentTitle_.clear();
    undo_->clear();
    DesignerSelection sel;
    sel.band = tmpl.pages.empty() || tmpl.pages.front().bands.empty() ? -1 : 0;
    applyState(tmpl, sel);
    // Set after applyState, so the template just given counts as unchanged.
    undo_->setClean();
    updateTitle();
}

bool DesignerWindow::open(const QString& fileName) {
    try {
        // load throws before setTemplate runs, so a failed open leaves the current template and
        // its history as they were.
        setTemplate(Template::load(fileName));
        return true;
    } catch (const TemplateError& e) {
        ui::ErrorBox(e.message());
        return false;
    }
}

bool DesignerWindow::saveTo(const QString& fileName) {
    try {
        // On failure the file name and the clean state stay as they were.
        tmpl_.save(fileName);
    } catch (const TemplateError& e) {
        ui::ErrorBox(e.message());
        return false;
    }
    tmpl_.fileName = fileName;
    undo_->setClean();
    updateTitle();
    emit saved(fileName);
    return true;
}

bool DesignerWindow::save() {
    // A template without a file asks for one first.
    return tmpl_.fileName.isEmpty() ? saveAs() : saveTo(tmpl_.fileName);
}

QString DesignerWindow::askFile(bool save) {
    // The dialog starts in the current file's folder, or in folder_ for a template with no file.
    const QString folder =
        tmpl_.fileName.isEmpty() ? folder_ : QFileInfo(tmpl_.fileName).absolutePath();
    const ChooseFile& choose = save ? chooseSave_ : chooseOpen_;
    return choose ? choose(folder) : QString();
}

bool DesignerWindow::saveAs() {
    QString file = askFile(true);
    if (file.isEmpty()) return false;
    // A name typed without an extension gets .fr3.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".fr3");
    return saveTo(file);
}

// True means the caller may go on and the changes are saved or given up; false means stop. With
// the program ending, the changes are given up and only a message is left.
bool DesignerWindow::maybeSave() {
    if (!isModified()) return true;
    if (ui::ModalForm::ending()) {
        // Nobody is there to answer: the file keeps what it held, and the log says which
        // template's changes were given up.
        ui::ShowMessage(
            QStringLiteral("Зміни шаблону «%1» не збережено: програма завершувала роботу.")
                .arg(tmpl_.fileName.isEmpty() ? QStringLiteral("Новий шаблон")
                                              : QDir::toNativeSeparators(tmpl_.fileName)));
        return true;
    }
    const QString name = tmpl_.fileName.isEmpty() ? QStringLiteral("Новий шаблон")
                                                  : QFileInfo(tmpl_.fileName).fileName();
    const QMessageBox::StandardButton answer =
        saveQuestion_
            ? saveQuestion_(QStringLiteral("Шаблон «%1» змінено. Зберегти зміни?").arg(name))
            : QMessageBox::Cancel;
    // Yes and No are handled as Save and Discard for a replaced question callable; with no
    // callable the answer is Cancel.
    if (answer == QMessageBox::Save || answer == QMessageBox::Yes) return save();
    return answer == QMessageBox::Discard || answer == QMessageBox::No;
}

void DesignerWindow::reject() {
    // Closing, by Esc or the Close action, goes through the save question first.
    if (maybeSave()) QDialog::reject();
}

void DesignerWindow::newFile() {
    if (maybeSave()) newTemplate();
}

void DesignerWindow::openFile() {
    if (!maybeSave()) return;
    const QString file = askFile(false);
    if (!file.isEmpty()) open(file);
}

// ---- bands ------------------------------------------------------------------------------------

int DesignerWindow::addBand(BandType type) {
    // Returns the index the new band went to.
    int added = -1;
    change(QStringLiteral("Додати смугу"), [&](Template& t, DesignerSelection& sel) {
        TemplatePage& page = t.pages[size_t(sel.page)];
        auto& bands = page.bands;
        const int n = int(bands.size());
        const int r = rank(type);
        int pos = n;
        // A fixed kind goes before the first band ranked after it. With ReportTitle, MasterData
        // and PageFooter shown, a PageHeader goes to index 1 and a ReportSummary to index 2,
        // before the footer; a second PageFooter goes to the end.
        if (r != 5) {
            // Before the first band that comes after this kind.
            for (int i = 0; i < n; ++i)
                if (rank(bands[size_t(i)].type) > r) {
                    pos = i;
                    break;
                }
        } else {
            // A data-section kind goes right after the current band but is held between the last
            // band ranked below 5 and the first ranked above it. With ReportTitle, PageHeader,
            // MasterData and PageFooter and band 0 current, pos 1 is raised to low 2; with no
            // current band it goes to high, 3.
            int low = 0, high = n;
            for (int i = 0; i < n; ++i) {
                if (rank(bands[size_t(i)].type) < 5) low = i + 1;
                if (rank(bands[size_t(i)].type) > 5 && high == n) high = i;
            }
            pos = sel.band >= 0 ? sel.band + 1 : high;
            pos = std::clamp(pos, low, high);
        }
        Band band;
        band.type = type;
        band.name = uniqueName(t, bandPrefix(type));
        // A report title starts 20 mm high, a page header 10 mm, every other band 5 mm.
        band.height = type == BandType::ReportTitle ? 20 : type == BandType::PageHeader ? 10 : 5;
        // These search the bands as they are before the insertion: above means indices below pos,
        // below means pos and after.
        const auto nearestAbove = [&](auto&& test) -> QString {
            for (int i = pos - 1; i >= 0; --i)
                if (test(bands[size_t(i)])) return bands[size_t(i)].name;
            return {};
        };
        const auto nearestBelow = [&](auto&& test) -> QString {
            for (int i = pos; i < n; ++i)
                if (test(bands[size_t(i)])) return bands[size_t(i)].name;
            return {};
        };
        // New bands are linked by name to their nearest neighbours: a detail band to the data band
        // above for its master, a data header to the data band below (else above), a data footer
        // or group header to the one above (else below), a group footer to the group header above.
        // No match leaves the link empty.
        switch (type) {
        case BandType::DetailData:
            band.master = nearestAbove(isDataBand);
            break;
        case BandType::DataHeader:
            band.data = nearestBelow(isDataBand);
            if (band.data.isEmpty()) band.data = nearestAbove(isDataBand);
            break;
        case BandType::DataFooter:
        case BandType::GroupHeader:
            band.data = nearestAbove(isDataBand);
            if (band.data.isEmpty()) band.data = nearestBelow(isDataBand);
            break;
        case BandType::GroupFooter:
            band.group =
                nearestAbove([](const Band& b) { return b.type == BandType::GroupHeader; });
            break;
        default:
            break;
        }
        bands.insert(bands.begin() + pos, band);
        // The new band becomes current and no object stays selected.
        sel.band = pos;
        sel.objects.clear();
        added = pos;
    });
    return added;
}

void DesignerWindow::removeBand(int band) {
    if (band < 0 || band >= int(currentPage().bands.size())) return;
    change(QStringLiteral("Видалити смугу"), [&](Template& t, DesignerSelection& sel) {
        auto& bands = t.pages[size_t(sel.page)].bands;
        const QString name = bands[size_t(band)].name;
        bands.erase(bands.begin() + band);
        // Bands that served it serve nothing now, rather than a band that is gone.
        for (TemplatePage& p : t.pages)
            for (Band& b : p.bands) {
                if (b.master == name) b.master.clear();
                if (b.data == name) b.data.clear();
                if (b.group == name) b.group.clear();
            }
        sel.objects.clear();
        // The band that took its place becomes current, or the new last band, or none when the
        // page is left empty.
        sel.band = bands.empty() ? -1 : std::min(band, int(bands.size()) - 1);
    });
}

void DesignerWindow::moveBand(int band, int delta) {
    const int to = band + delta;
    if (band < 0 || to < 0 || to >= int(currentPage().bands.size())) return;
    change(QStringLiteral("Перемістити смугу"), [&](Template& t, DesignerSelection& sel) {
        auto& bands = t.pages[size_t(sel.page)].bands;
        // Neighbours are swapped without regard to rank; links are by name, so they follow the
        // bands.
        std::swap(bands[size_t(band)], bands[size_t(to)]);
        sel.band = to;
        sel.objects.clear();
    });
}

void DesignerWindow::setBandProperty(int band, const QString& property, const QVariant& value) {
    if (band < 0 || band >= int(currentPage().bands.size())) return;
    const Property<Band>* prop = nullptr;
    // The property is looked up by name in the band property table; names not in it are ignored.
    for (const Property<Band>& p : bandProperties())
        if (property == QLatin1String(p.name)) prop = &p;
    if (!prop) return;
    if (property == QLatin1String("name")) {
        // A band name is trimmed and must be non-empty and differ, in any case, from every other
        // band's name on every page; object names are not checked here. On refusal the panel is
        // refreshed so it shows the stored value again.
        const QString name = value.toString().trimmed();
        bool used = false;
        for (const TemplatePage& p : tmpl_.pages)
            for (const Band& b : p.bands)
                if (&b != &currentPage().bands[size_t(band)] &&
                    b.name.compare(name, Qt::CaseInsensitive) == 0)
                    used = true;
        if (name.isEmpty() || used) {
            ui::ErrorBox(name.isEmpty() ? QStringLiteral("Смуга повинна мати назву.")
                                        : QStringLiteral("Смуга з назвою «%1» вже є.").arg(name));
            selectionChanged();
            return;
        }
    }
    // A band may be at most as high as the printed height less the top and bottom margins: a 297
    // mm height with 10 mm margins allows 277 mm.
    if (property == QLatin1String("height") &&
        value.toDouble() > currentPage().printedSize().height() - currentPage().margins.top() -
                               currentPage().margins.bottom()) {
        ui::ErrorBox(QStringLiteral("Смуга не може бути вищою за сторінку."));
        selectionChanged();
        return;
    }
    // A value the property cannot take throws from set inside the edit, before any push, so the
    // template stays as it was and the panel is reset.
    try {
        change(QStringLiteral("Властивість смуги %1").arg(property),
               [&](Template& t, DesignerSelection& sel) {
                   Band& b = t.pages[size_t(sel.page)].bands[size_t(band)];
                   const QString old = b.name;
                   prop->set(b, value);
                   // After a rename, every master, data and group link to the old name on every
                   // page follows the new one.
                   if (property == QLatin1String("name"))
                       for (TemplatePage& p : t.pages)
                           for (Band& other : p.bands) {
                               if (other.master == old) other.master = b.name;
                               if (other.data == old) other.data = b.name;
                               if (other.group == old) other.group = b.name;
                           }
                   sel.band = band;
               });
    } catch (const std::invalid_argument&) {
        ui::ErrorBox(QStringLiteral("Неприпустиме значення властивості %1: «%2».")
                         .arg(property, value.toString()));
        selectionChanged();
    }
}

void DesignerWindow::bindDataset(int band, const QString& dataset) {
    setBandProperty(band, QStringLiteral("dataset"), dataset);
}

void DesignerWindow::chooseDataset() {
    const int band = scene_->currentBand();
    if (band < 0) return;
    QStringList names;
    for (const DesignerDataset& d : datasets_)
        names << d.name;
    const QString current = currentPage().bands[size_t(band)].dataset;
    // A dataset name not among the known ones is put first so it stays choosable; the box is
    // editable, so a new name may be typed too.
    if (!current.isEmpty() && !names.contains(current)) names.prepend(current);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        this, QStringLiteral("Набір даних"),
        QStringLiteral("Набір даних смуги %1:").arg(currentPage().bands[size_t(band)].name), names,
        std::max(0, int(names.indexOf(current))), true, &ok);
    if (ok) bindDataset(band, chosen.trimmed());
}

void DesignerWindow::chooseMaster() {
    const int band = scene_->currentBand();
    if (band < 0) return;
    QStringList names;
    // Only other data bands of this page are offered, in a list that cannot be typed into.
    for (int i = 0; i < int(currentPage().bands.size()); ++i)
        if (i != band && isDataBand(currentPage().bands[size_t(i)]))
            names << currentPage().bands[size_t(i)].name;
    const QString current = currentPage().bands[size_t(band)].master;
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("Головна смуга"),
                              QStringLiteral("Смуга %1 друкується під кожним рядком смуги:")
                                  .arg(currentPage().bands[size_t(band)].name),
                              names, std::max(0, int(names.indexOf(current))), false, &ok);
    if (ok) setBandProperty(band, QStringLiteral("master"), chosen);
}

// ---- objects ----------------------------------------------------------------------------------

bool DesignerWindow::addObject(ReportObject::Kind kind) {
    const int band = scene_->currentBand();
    if (band < 0) {
        ui::ShowMessage(QStringLiteral("Спочатку додайте смугу, на якій буде об'єкт."));
        return false;
    }
    // A zero size asks for the kind's usual size at the insert point.
    return addObject(kind, band, QRectF(scene_->insertPoint(), QSizeF(0, 0)));
}

bool DesignerWindow::addObject(ReportObject::Kind kind, int band, const QRectF& rect) {
    if (band < 0 || band >= int(currentPage().bands.size())) return false;
    QSizeF usual(50, 5);
    if (kind == ReportObject::Kind::Line) usual = QSizeF(50, 0);
    if (kind == ReportObject::Kind::Rect) usual = QSizeF(50, 20);
    if (kind == ReportObject::Kind::Picture) usual = QSizeF(30, 30);
    if (kind == ReportObject::Kind::RichText) usual = QSizeF(100, 20);
    QRectF placed = rect;
    // A zero size means a click: the object gets its usual size. Otherwise a box drawn flat in one
    // direction gets the usual size there, so a rectangle drawn 40 × 0 becomes 40 × 20; a line
    // keeps what was drawn, a flat one included.
    if (rect.width() == 0 && rect.height() == 0) {
        placed.setSize(usual);
    } else if (kind != ReportObject::Kind::Line) {
        // A box drawn flat in one direction takes its usual size there.
        if (placed.width() <= 0) placed.setWidth(usual.width());
        if (placed.height() <= 0) placed.setHeight(usual.height());
    }
    change(QStringLiteral("Додати об'єкт"), [&](Template& t, DesignerSelection& sel) {
        ReportObject o;
        o.kind = kind;
        o.name = uniqueName(t, objectPrefix(kind));
        // A rectangle starts with all sides framed, so it shows at all.
        if (kind == ReportObject::Kind::Rect) o.frame.sides = AllSides;
        o.rect = placed;
        auto& objects = t.pages[size_t(sel.page)].bands[size_t(band)].objects;
        objects.push_back(o);
        sel.band = band;
        // The new object is appended, so it lies above the band's others, and it becomes the only
        // selected object.
        sel.objects = {{band, int(objects.size()) - 1}};
    });
    return true;
}

void DesignerWindow::dropField(int band, const QPointF& pos, const QString& dataset,
                               const QString& field) {
    if (band < 0 || band >= int(currentPage().bands.size())) return;
    change(QStringLiteral("Додати поле"), [&](Template& t, DesignerSelection& sel) {
        Band& target = t.pages[size_t(sel.page)].bands[size_t(band)];
        ReportObject o;
        // A dropped field becomes a 40 × 5 text object whose text is an expression with the
        // dataset and the quoted field in square brackets.
        o.name = uniqueName(t, QStringLiteral("Memo"));
        // It stays inside its band, as far as the band is high.
        o.rect =
            QRectF(QPointF(pos.x(), std::clamp(pos.y(), 0.0, std::max(0.0, target.height - 5))),
                   QSizeF(40, 5));
        o.text = QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
        // A data band without rows yet takes them from the field's dataset.
        if (isDataBand(target) && target.dataset.isEmpty()) target.dataset = dataset;
        auto& objects = target.objects;
        objects.push_back(o);
        sel.band = band;
        sel.objects = {{band, int(objects.size()) - 1}};
    });
}

bool DesignerWindow::setObjectProperty(const QString& property, const QVariant& value) {
    const QList<ObjectRef> refs = scene_->selectedObjects();
    if (refs.isEmpty()) return false;
    const Property<ReportObject>* prop = nullptr;
    for (const Property<ReportObject>& p : objectProperties())
        if (property == QLatin1String(p.name)) prop = &p;
    if (!prop) return false;
    // A name is trimmed, must be non-empty and must clash, in any case, with no band name and no
    // other object name on any page; it can be set on only one object at a time.
    if (property == QLatin1String("name")) {
        const QString name = value.toString().trimmed();
        bool used = false;
        for (const TemplatePage& p : tmpl_.pages)
            for (const Band& b : p.bands) {
                if (b.name.compare(name, Qt::CaseInsensitive) == 0) used = true;
                for (const ReportObject& o : b.objects)
                    if (o.name.compare(name, Qt::CaseInsensitive) == 0 &&
                        &o != &currentPage()
                                   .bands[size_t(refs.front().band)]
                                   .objects[size_t(refs.front().object)])
                        used = true;
            }
        if (name.isEmpty() || used || refs.size() > 1) {
            ui::ErrorBox(name.isEmpty() ? QStringLiteral("Об'єкт повинен мати назву.")
                                        : QStringLiteral("Назва «%1» вже зайнята.").arg(name));
            selectionChanged();
            return false;
        }
    }
    // A negative width or height is refused unless every selected object is a line.
    if ((property == QLatin1String("width") || property == QLatin1String("height")) &&
        value.toDouble() < 0 && value.toDouble() != 0) {
        // Only lines may run up or to the left.
        for (const ObjectRef& r : refs)
            if (currentPage().bands[size_t(r.band)].objects[size_t(r.object)].kind !=
                ReportObject::Kind::Line) {
                ui::ErrorBox(QStringLiteral("Розміри об'єкта не можуть бути від'ємними."));
                selectionChanged();
                return false;
            }
    }
    try {
        change(QStringLiteral("Властивість %1").arg(property), [&](Template& t,
                                                                   DesignerSelection& sel) {
            for (const ObjectRef& r : refs) {
                ReportObject& o =
                    t.pages[size_t(sel.page)].bands[size_t(r.band)].objects[size_t(r.object)];
                // Properties are set only on the selected objects they apply to, so a mixed
                // selection changes just those.
                if (prop->applies(o)) prop->set(o, value);
            }
        });
        return true;
    } catch (const std::invalid_argument&) {
        ui::ErrorBox(QStringLiteral("Неприпустиме значення властивості %1: «%2».")
                         .arg(property, value.toString()));
        selectionChanged();
        return false;
    }
}

void DesignerWindow::setObjectText(const ObjectRef& ref, const QString& text) {
    change(QStringLiteral("Змінити текст"), [&](Template& t, DesignerSelection& sel) {
        // Through change, an unchanged text pushes no command.
        t.pages[size_t(sel.page)].bands[size_t(ref.band)].objects[size_t(ref.object)].text = text;
        sel.band = ref.band;
        sel.objects = {ref};
    });
}

void DesignerWindow::editText(const ObjectRef& ref) {
    const TemplatePage& page = currentPage();
    // The ref may come from a double click, so band and object are checked against the current
    // page before use.
    if (ref.band < 0 || ref.band >= int(page.bands.size()) || ref.object < 0 ||
        ref.object >= int(page.bands[size_t(ref.band)].objects.size()))
        return;
    const ReportObject& o = page.bands[size_t(ref.band)].objects[size_t(ref.object)];
    if (o.kind != ReportObject::Kind::Text && o.kind != ReportObject::Kind::RichText) return;
    TextEditor editor(o.text, this);
    // The editor's tree gets the host's and the template's variables, without the check for
    // duplicates refreshTree makes.
    QStringList variables = variables_;
    for (const TemplateVariable& v : tmpl_.variables)
        variables << v.name;
    editor.tree()->fill(datasets_, variables, functions_);
    if (editor.exec() == QDialog::Accepted) setObjectText(ref, editor.text());
}

void DesignerWindow::objectsPlaced(const QList<ObjectPlacement>& placements) {
    change(QStringLiteral("Перемістити"), [&](Template& t, DesignerSelection& sel) {
        auto& bands = t.pages[size_t(sel.page)].bands;
        std::vector<std::pair<int, ReportObject>> moved; // to another band
        std::vector<ObjectRef> removed;
        sel.objects.clear();
        // All placements use indices from before this edit; rectangles are set first, and objects
        // for another band are copied out.
        for (const ObjectPlacement& p : placements) {
            ReportObject& o = bands[size_t(p.ref.band)].objects[size_t(p.ref.object)];
            o.rect = p.rect;
            if (p.band != p.ref.band) {
                moved.emplace_back(p.band, o);
                removed.push_back(p.ref);
            }
        }
        // Erased from the highest index down, so the indices not yet erased still point at the
        // right objects.
        std::sort(removed.begin(), removed.end());
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            bands[size_t(it->band)].objects.erase(bands[size_t(it->band)].objects.begin() +
                                                  it->object);
        // Whatever stayed keeps its selection; its index may have moved down.
        for (const ObjectPlacement& p : placements) {
            if (p.band != p.ref.band) continue;
            int index = p.ref.object;
            for (const ObjectRef& r : removed)
                if (r.band == p.ref.band && r.object < p.ref.object) --index;
            sel.objects.append({p.ref.band, index});
        }
        for (auto& [band, object] : moved) {
            // Objects moved to another band are appended there, so they lie above its others; the
            // last band received becomes current.
            bands[size_t(band)].objects.push_back(object);
            sel.objects.append({band, int(bands[size_t(band)].objects.size()) - 1});
            sel.band = band;
        }
        std::sort(sel.objects.begin(), sel.objects.end());
    });
}

void DesignerWindow::moveSelection(double dx, double dy) {
    if (scene_->selectedObjects().isEmpty()) return;
    change(
        QStringLiteral("Перемістити"),
        [&](Template& t, DesignerSelection& sel) {
            for (const ObjectRef& r : sel.objects) {
                ReportObject& o =
                    t.pages[size_t(sel.page)].bands[size_t(r.band)].objects[size_t(r.object)];
                // Moves by band coordinates and keeps each object at or right of and below its
                // band's origin: 1 mm left from x 0.5 ends at 0.
                o.rect.translate(dx, dy);
                // Nothing goes above or left of its band.
                o.rect.moveTopLeft(
                    QPointF(std::max(0.0, o.rect.left()), std::max(0.0, o.rect.top())));
            }
        },
        MoveByKeys);
}

void DesignerWindow::resizeSelection(double dw, double dh) {
    if (scene_->selectedObjects().isEmpty()) return;
    change(
        QStringLiteral("Змінити розмір"),
        [&](Template& t, DesignerSelection& sel) {
            for (const ObjectRef& r : sel.objects) {
                ReportObject& o =
                    t.pages[size_t(sel.page)].bands[size_t(r.band)].objects[size_t(r.object)];
                const bool line = o.kind == ReportObject::Kind::Line;
                // Boxes cannot shrink below 0; a line's width or height may go negative, so it can
                // turn to point the other way.
                double w = o.rect.width() + dw, h = o.rect.height() + dh;
                if (!line) {
                    w = std::max(0.0, w);
                    h = std::max(0.0, h);
                }
                o.rect.setSize(QSizeF(w, h));
            }
        },
        ResizeByKeys);
}

void DesignerWindow::alignSelection(Align how) {
    const QList<ObjectRef> refs = scene_->selectedObjects();
    if (refs.size() < 2) return;
    change(QStringLiteral("Вирівняти"), [&](Template& t, DesignerSelection& sel) {
        auto object = [&](const ObjectRef& r) -> ReportObject& {
            return t.pages[size_t(sel.page)].bands[size_t(r.band)].objects[size_t(r.object)];
        };
        // The reference is the first ref in band-then-index order, not the first object clicked.
        // Rectangles are in band coordinates, so objects on different bands are aligned by their
        // own bands' origins.
        const QRectF first = object(refs.front()).rect;
        for (const ObjectRef& r : refs) {
            QRectF& rect = object(r).rect;
            switch (how) {
            case Align::Left:
                rect.moveLeft(first.left());
                break;
            case Align::Right:
                rect.moveRight(first.right());
                break;
            case Align::Top:
                rect.moveTop(first.top());
                break;
            case Align::Bottom:
                rect.moveBottom(first.bottom());
                break;
            case Align::CenterH:
                // Centres are matched: a reference from 10 to 50 has its centre at 30, so an
                // object 20 wide moves its left edge to 20.
                rect.moveLeft(first.center().x() - rect.width() / 2);
                break;
            case Align::SameWidth:
                rect.setWidth(first.width());
                break;
            case Align::SameHeight:
                rect.setHeight(first.height());
                break;
            }
        }
    });
}

namespace {

// Moves the objects of each band to its end (front) or start (back), in their order.
void restack(Template& t, DesignerSelection& sel, bool front) {
    auto& bands = t.pages[size_t(sel.page)].bands;
    std::map<int, std::vector<int>> byBand;
    for (const ObjectRef& r : sel.objects)
        byBand[r.band].push_back(r.object);
    sel.objects.clear();
    for (auto& [band, indices] : byBand) {
        auto& objects = bands[size_t(band)].objects;
        std::vector<ReportObject> chosen, rest;
        const std::set<int> set(indices.begin(), indices.end());
        // The split keeps the band's order within both groups. With four objects and 0 and 2
        // selected, front gives 1, 3, 0, 2 with the selection at 2 and 3; back gives 0, 2, 1, 3
        // with the selection at 0 and 1.
        for (int i = 0; i < int(objects.size()); ++i)
            (set.count(i) ? chosen : rest).push_back(objects[size_t(i)]);
        objects = front ? rest : chosen;
        const int start = front ? int(rest.size()) : 0;
        objects.insert(objects.end(), (front ? chosen : rest).begin(),
                       (front ? chosen : rest).end());
        for (int i = 0; i < int(chosen.size()); ++i)
            sel.objects.append({band, start + i});
    }
}

} // namespace

void DesignerWindow::bringToFront() {
    if (scene_->selectedObjects().isEmpty()) return;
    change(QStringLiteral("На передній план"),
           [](Template& t, DesignerSelection& sel) { restack(t, sel, true); });
}

void DesignerWindow::sendToBack() {
    if (scene_->selectedObjects().isEmpty()) return;
    change(QStringLiteral("На задній план"),
           [](Template& t, DesignerSelection& sel) { restack(t, sel, false); });
}

void DesignerWindow::deleteSelection() {
    if (scene_->selectedObjects().isEmpty()) return;
    change(QStringLiteral("Видалити"), [](Template& t, DesignerSelection& sel) {
        auto& bands = t.pages[size_t(sel.page)].bands;
        QList<ObjectRef> refs = sel.objects;
        std::sort(refs.begin(), refs.end());
        // Erased from the highest ref down so the remaining indices stay valid.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it)
            bands[size_t(it->band)].objects.erase(bands[size_t(it->band)].objects.begin() +
                                                  it->object);
        sel.objects.clear();
    });
}

// The clipboard holds the objects as a template of one band, so that they paste into another
// designer window as well.
void DesignerWindow::copySelection() {
    const QList<ObjectRef> refs = scene_->selectedObjects();
    if (refs.isEmpty()) return;
    Template clip;
    TemplatePage page;
    page.name = QStringLiteral("Clipboard");
    Band band;
    band.name = QStringLiteral("Clipboard");
    // The single band's name and height only carry the objects; paste reads just the objects.
    band.height = 0;
    QStringList texts;
    for (const ObjectRef& r : refs) {
        const ReportObject& o = currentPage().bands[size_t(r.band)].objects[size_t(r.object)];
        band.objects.push_back(o);
        if (!o.text.isEmpty()) texts << o.text;
    }
    page.bands.push_back(band);
    clip.pages.push_back(page);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kObjectsMime), clip.toXml());
    // The objects' texts, one per line, go along as plain text for other programs.
    mime->setText(texts.join(QLatin1Char('\n')));
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
}

void DesignerWindow::cutSelection() {
    if (scene_->selectedObjects().isEmpty()) return;
    // The copy is made before the delete; the delete alone is the undo step.
    copySelection();
    deleteSelection();
}

void DesignerWindow::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // A clipboard without the objects format is ignored.
    if (!mime || !mime->hasFormat(QLatin1String(kObjectsMime))) return;
    const int band = scene_->currentBand();
    if (band < 0) {
        ui::ShowMessage(QStringLiteral("Спочатку додайте смугу, на яку вставити об'єкти."));
        return;
    }
    std::vector<ReportObject> objects;
    try {
        const Template clip = Template::fromXml(mime->data(QLatin1String(kObjectsMime)));
        for (const TemplatePage& p : clip.pages)
            for (const Band& b : p.bands)
                objects.insert(objects.end(), b.objects.begin(), b.objects.end());
    } catch (const TemplateError&) {
        return; // not ours after all
    }
    if (objects.empty()) return;
    change(QStringLiteral("Вставити"), [&](Template& t, DesignerSelection& sel) {
        auto& target = t.pages[size_t(sel.page)].bands[size_t(band)].objects;
        // A copy pasted where its original lies is shifted so that both can be seen.
        bool covers = false;
        for (const ReportObject& o : objects)
            for (const ReportObject& there : target)
                if (there.rect == o.rect) covers = true;
        sel.objects.clear();
        for (ReportObject o : objects) {
            if (covers) o.rect.translate(2, 2);
            bool taken = false;
            for (const TemplatePage& p : t.pages)
                for (const Band& b : p.bands) {
                    if (b.name.compare(o.name, Qt::CaseInsensitive) == 0) taken = true;
                    for (const ReportObject& x : b.objects)
                        if (x.name.compare(o.name, Qt::CaseInsensitive) == 0) taken = true;
                }
            // A name is kept when no band or object on any page has it in any case; otherwise, or
            // when empty, the kind's prefix is numbered anew. Earlier objects of the same paste
            // are already in t, so they count as taken.
            if (taken || o.name.isEmpty()) o.name = uniqueName(t, objectPrefix(o.kind));
            // Pasted objects keep their band coordinates and go to the end of the current band.
            target.push_back(o);
            sel.objects.append({band, int(target.size()) - 1});
        }
        sel.band = band;
    });
}

void DesignerWindow::selectAll() {
    QList<ObjectRef> refs;
    const TemplatePage& page = currentPage();
    for (int b = 0; b < int(page.bands.size()); ++b)
        for (int o = 0; o < int(page.bands[size_t(b)].objects.size()); ++o)
            refs.append({b, o});
    // Selecting is not an edit: nothing goes on the undo stack.
    scene_->selectObjects(refs);
}

// ---- page, preview ----------------------------------------------------------------------------

void DesignerWindow::pageSetup() {
    const TemplatePage& page = currentPage();
    PageSetup setup;
    setup.paper = page.paperSize;
    setup.landscape = page.landscape;
    setup.margins = page.margins;
    PageSetupDialog dialog(setup, this);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    // A cancelled dialog changes nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    const PageSetup chosen = dialog.setup();
    change(QStringLiteral("Параметри сторінки"), [&](Template& t, DesignerSelection& sel) {
        TemplatePage& p = t.pages[size_t(sel.page)];
        p.paperSize = chosen.paper;
        p.landscape = chosen.landscape;
        p.margins = chosen.margins;
    });
}

void DesignerWindow::addPage() {
    change(QStringLiteral("Додати сторінку"), [](Template& t, DesignerSelection& sel) {
        TemplatePage page;
        const TemplatePage& shown = t.pages[size_t(sel.page)];
        page.paperSize = shown.paperSize;
        page.landscape = shown.landscape;
        page.margins = shown.margins;
        QSet<QString> names;
        for (const TemplatePage& p : t.pages)
            names.insert(p.name.toLower());
        // The first Page<n> not yet used in any case: with Page1 and Page3 present, the new page
        // is Page2.
        for (int n = 1;; ++n)
            if (!names.contains(QStringLiteral("page%1").arg(n))) {
                page.name = QStringLiteral("Page%1").arg(n);
                break;
            }
        // The new page goes right after the shown one and is shown with no band current.
        t.pages.insert(t.pages.begin() + sel.page + 1, page);
        sel = {sel.page + 1, -1, {}};
    });
}

void DesignerWindow::removePage() {
    // A template keeps at least one page.
    if (tmpl_.pages.size() < 2) return;
    change(QStringLiteral("Видалити сторінку"), [](Template& t, DesignerSelection& sel) {
        t.pages.erase(t.pages.begin() + sel.page);
        const int page = std::min(sel.page, int(t.pages.size()) - 1);
        // The page that took its place is shown, or the new last page, with its first band current
        // if it has one.
        sel = {page, t.pages[size_t(page)].bands.empty() ? -1 : 0, {}};
    });
}

void DesignerWindow::setReportSettings(const QString& title,
                                       const std::vector<TemplateVariable>& variables) {
    const QString why = ReportSettingsDialog::problem(variables);
    // Settings with a problem are refused with that text and leave the template as it was.
    if (!why.isEmpty()) {
        ui::ErrorBox(why);
        return;
    }
    change(QStringLiteral("Властивості звіту"), [&](Template& t, DesignerSelection&) {
        t.title = title;
        t.variables = variables;
    });
}

void DesignerWindow::reportSettings() {
    ReportSettingsDialog dialog(tmpl_.title, tmpl_.variables, this);
    if (dialog.exec() == QDialog::Accepted) setReportSettings(dialog.title(), dialog.variables());
}

bool DesignerWindow::loadPicture(const QString& fileName) {
    const QList<ObjectRef> refs = scene_->selectedObjects();
    // Exactly one object, a picture, must be selected.
    if (refs.size() != 1 ||
        currentPage().bands[size_t(refs.front().band)].objects[size_t(refs.front().object)].kind !=
            ReportObject::Kind::Picture) {
        ui::ShowMessage(QStringLiteral("Виділіть один об'єкт «Малюнок»."));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::ErrorBox(
            QStringLiteral("Не вдається відкрити файл %1 (%2).").arg(fileName, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Bytes QImage cannot decode are refused.
    if (QImage::fromData(bytes).isNull()) {
        ui::ErrorBox(QStringLiteral("Файл %1 не є малюнком.").arg(fileName));
        return false;
    }
    const ObjectRef ref = refs.front();
    change(QStringLiteral("Малюнок з файлу"), [&](Template& t, DesignerSelection& sel) {
        ReportObject& o =
            t.pages[size_t(sel.page)].bands[size_t(ref.band)].objects[size_t(ref.object)];
        o.pictureData = bytes;
        // The bytes are stored in the object and any file link is cleared, so the picture is kept
        // inside the template.
        o.pictureFile.clear();
    });
    return true;
}

void DesignerWindow::preview() {
    if (!preview_) return;
    try {
        // The preview gets the template as it is now, saved or not.
        preview_(tmpl_);
    } catch (const TemplateError& e) {
        ui::ErrorBox(e.message());
    } catch (const ReportError& e) {
        ui::ErrorBox(e.message());
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

// ---- keys -------------------------------------------------------------------------------------

// Arrows move the selected objects by a grid step (Ctrl: by 0.1 mm); with Shift they resize.
bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        double dx = 0, dy = 0;
        switch (key->key()) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        case Qt::Key_Escape:
            // Esc first gives up a chosen tool; with none chosen the key goes on.
            if (QAction* tool = tools_->checkedAction()) {
                tool->setChecked(false);
                return true;
            }
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (scene_->selectedObjects().size() == 1) {
                editText(scene_->selectedObjects().front());
                return true;
            }
            return false;
        default:
            return false;
        }
        // With nothing selected the arrows go on to the view, which scrolls.
        if (scene_->selectedObjects().isEmpty()) return false;
        // The step is the grid step, or 0.1 mm with Ctrl held or snapping off: Shift+Right on a 1
        // mm grid makes the selection 1 mm wider.
        const double step = (key->modifiers() & Qt::ControlModifier) || scene_->gridStep() <= 0
                                ? 0.1
                                : scene_->gridStep();
        if (key->modifiers() & Qt::ShiftModifier)
            resizeSelection(dx * step, dy * step);
        else
            moveSelection(dx * step, dy * step);
        // Handled keys stop here, so the view does not also scroll.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace report
