// The main window: construction of its tool bar, menus, panels and grids, and the settings
// command.

#include "TMain.h"

#include "ProgramTitle.h"
#include "TInfo.h"
#include "TMainSortButtons.h"
#include "TSeekCost.h"
#include "TSetup.h"

#include "data/module/TDM4.h"
#include "platform/sys/RunLog.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/HelpRequest.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"
#include "platform/ui/WindowPlace.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The destructor of the window this points to resets it to null.
TMain* Main = nullptr;

using mainwindow::kSortButtons;

namespace {

// The action belongs to owner. Passing false creates it disabled, as the import and export items
// are.
QAction* action(QObject* owner, const char* name, const QString& text, bool enabled = true) {
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(enabled);
    return a;
}

} // namespace

TMain::TMain(const QString& version, QWidget* parent) : QMainWindow(parent), Version(version) {
    setObjectName(QStringLiteral("Main"));
    // A new run: windows open and boxes are answered by the user again.
    ui::ModalForm::setEnding(false);
    // Once the program is asked to end, what it would have shown goes to its log.
    ui::setEndingMessageSink([this](const QString& text) { sys::appendToLog(logFile(), text); });
    // The title reads "ЛІНВО ", then the version, then " LT".
    setWindowTitle(programTitle(version));
    // The dialog opens with white preselected and an empty title; a cancel returns an invalid
    // QColor.
    chooseColor = [this] { return QColorDialog::getColor(Qt::white, this, QString()); };
    // The order matters. buildPanels uses the pop-up menus from buildMenus and tbEditParam from
    // the tool bar. givePictures finds actions by object name, so every action must exist first.
    // FormCreate fills grids that buildPanels creates.
    buildToolBar();
    buildMenus();
    buildPanels();
    givePictures();
    FormCreate();
}

// The pictures of the actions, from the desktop's icon theme; captions stay as tool tips.
void TMain::givePictures() {
    // Each pair holds an action's object name and an icon theme name. A command reached from both
    // the tool bar and a menu gets the same picture under both names.
    static const std::pair<const char*, const char*> pictures[] = {
        {"tbDelete", "edit-delete"},
        {"tbFirst", "go-first"},
        {"tbPrior", "go-previous"},
        {"tbNext", "go-next"},
        {"tbLast", "go-last"},
        {"tbAppend", "document-new"},
        {"tbEdit", "document-edit"},
        {"tbEditParam", "document-properties"},
        {"tbFind", "edit-find"},
        {"tbSave", "document-save"},
        {"tbCalc", "accessories-calculator"},
        {"tbShowDownTable", "view-split-top-bottom"},
        {"aPrint1", "document-print"},
        {"aPrint2", "document-multiple"},
        {"aPrintScore", "wallet-open"},
        {"aPrintAgreement", "document-sign"},
        {"aPrintAkt", "view-certificate"},
        {"tbFROpen", "document-open"},
        {"tbFREdit", "document-edit-sign"},
        {"tbListService", "view-catalog"},
        {"tbListTemplate", "document-new-from-template"},
        {"N16", "document-new"},
        {"N17", "document-edit"},
        {"N18", "edit-delete"},
        {"N30", "edit-copy"},
        {"N15", "document-properties"},
        {"N19", "edit-find"},
        {"N20", "go-down-search"},
        {"nListService", "view-catalog"},
        {"nListTemplate", "document-new-from-template"},
        {"N1", "view-list-details"},
        {"N29", "measure"},
        {"nPrintNorel", "document-print"},
        {"nPrintNorel2", "document-multiple"},
        {"nFROpen", "document-open"},
        {"nFREdit", "document-edit-sign"},
        {"nFRCreate", "document-new"},
        {"N12", "configure"},
        {"N23", "help-contents"},
        {"N42", "help-contextual"},
        {"N43", "system-software-update"},
        {"N41", "internet-web-browser"},
        {"N45", "mail-message-new"},
        {"N40", "help-about"},
        {"N3", "accessories-calculator"},
        {"N32", "format-fill-color"},
        {"N33", "edit-clear"},
        {"N4", "document-new-from-template"},
        {"N5", "list-add"},
        {"N6", "list-remove"},
        {"nEditParam", "document-properties"},
        {"N26", "list-remove"},
        {"nImportTemplates", "document-import"},
        {"nImportCosts", "document-import"},
        {"nExportTemplates", "document-export"},
        {"nExportCosts", "document-export"},
    };
    // findChild searches the window's children recursively, and a name with no action is skipped.
    // A name missing from the theme gives an empty icon.
    for (const auto& [name, picture] : pictures)
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name)))
            a->setIcon(QIcon::fromTheme(QString::fromLatin1(picture)));
}

TMain::~TMain() {
    // These hooks capture this, so they are cleared to keep datasets that outlive the window from
    // calling into a destroyed object.
    for (db::DataSet* ds : committedOnPost_)
        ds->afterPost = nullptr;
    if (pricedOnPost_) pricedOnPost_->aroundPost = nullptr;
    // The sink also captures this, so an empty function replaces it.
    ui::setEndingMessageSink({});
    if (Main == this) Main = nullptr;
}

QString TMain::logFile() const {
    // StartPath is set in FormCreate, so the log is norel.log in the working folder found at that
    // time.
    return QDir(StartPath).filePath(QStringLiteral("norel.log"));
}

TSetup* TMain::setupWindow() {
    // The window is created on first use and kept afterwards, so it and its single help connection
    // last as long as this window.
    if (!setup_) {
        setup_ = std::make_unique<TSetup>(Settings, Paths, this); // centred on this window
        connect(setup_.get(), &TSetup::helpRequested, this, &ui::ShowHelpTopic);
    }
    return setup_.get();
}

TSeekCost* TMain::seekWindow() {
    // The search window follows the same pattern: it is created once with its help connection and
    // reused on every later call.
    if (!seek_) {
        seek_ = std::make_unique<TSeekCost>(this);
        connect(seek_.get(), &TSeekCost::helpRequested, this, &ui::ShowHelpTopic);
    }
    return seek_.get();
}

// ---- construction -----------------------------------------------------------------------------

void TMain::buildToolBar() {
    // The bar has an empty title, and with setMovable(false) it cannot be dragged off its edge.
    ToolBar2 = addToolBar(QString());
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setIconSize(QSize(32, 32));
    // Each tool gets its caption as a tool tip too, since on the bar the 32 px picture takes the
    // caption's place.
    auto tool = [this](const char* name, const QString& hint, bool enabled = true) {
        QAction* a = action(this, name, hint, enabled);
        a->setToolTip(hint);
        ToolBar2->addAction(a);
        return a;
    };
    tbDelete = tool("tbDelete", QStringLiteral("Видалити"));
    tbFirst = tool("tbFirst", QStringLiteral("Перший запис"));
    tbPrior = tool("tbPrior", QStringLiteral("Попередній запис"));
    tbNext = tool("tbNext", QStringLiteral("Наступний запис"));
    tbLast = tool("tbLast", QStringLiteral("Останній запис"));
    tbAppend = tool("tbAppend", QStringLiteral("Створити"));
    tbEdit = tool("tbEdit", QStringLiteral("Змінити"));
    tbEditParam = tool("tbEditParam", QStringLiteral("Змінити параметри кошториса"));
    // The same handler also serves N15 and nEditParam, and buildPanels routes double clicks in the
    // lower grids here.
    connect(tbEditParam, &QAction::triggered, this, &TMain::nEditParamClick);
    ToolBar2->addSeparator();
    tbFind = tool("tbFind", QStringLiteral("Знайти ..."));
    tbSave = tool("tbSave", QStringLiteral("Зберегти"));
    tbCalc = tool("tbCalc", QStringLiteral("Обчислити"));
    ToolBar2->addSeparator();
    tbShowDownTable = tool("tbShowDownTable", QStringLiteral("Відображення панелі розділів"));
    // Being checkable, the button stays down while the panel display is on.
    tbShowDownTable->setCheckable(true);
    ToolBar2->addSeparator();
    ToolBar2->addWidget(makePrintButton());
    tbFROpen = tool("tbFROpen", QStringLiteral("Відкрити шаблон"));
    tbFREdit = tool("tbFREdit", QStringLiteral("Змінити шаблон"));
    ToolBar2->addSeparator();
    tbListService = tool("tbListService", QStringLiteral("Збірники цін"));
    tbListTemplate = tool("tbListTemplate", QStringLiteral("Шаблони кошторисів"));

    // The caption and the combo box are stacked in one widget so the pair takes a single place on
    // the bar.
    auto* panel3 = new QWidget(ToolBar2);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* box = new QVBoxLayout(panel3);
    box->setContentsMargins(6, 0, 6, 0);
    box->setSpacing(0);
    auto* label = new QLabel(QStringLiteral("Фільтр"), panel3);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    cbFilter = new QComboBox(panel3);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbFilter->addItems(
        {QStringLiteral("весь список"), QStringLiteral("в роботі"), QStringLiteral("виконані")});
    box->addWidget(label);
    box->addWidget(cbFilter);
    ToolBar2->addWidget(panel3);

    // The tools share handlers with menu items: tbFind with N19, tbCalc with nCalc and N3, and
    // tbAppend, tbEdit and tbDelete with N16, N17 and N18.
    connect(tbFirst, &QAction::triggered, this, &TMain::tbFirstClick);
    connect(tbPrior, &QAction::triggered, this, &TMain::tbPriorClick);
    connect(tbNext, &QAction::triggered, this, &TMain::tbNextClick);
    connect(tbLast, &QAction::triggered, this, &TMain::tbLastClick);
    connect(tbFind, &QAction::triggered, this, &TMain::N19Click);
    connect(tbCalc, &QAction::triggered, this, &TMain::nCalcClick);
    connect(tbListService, &QAction::triggered, this, &TMain::nListServiceClick);
    connect(tbAppend, &QAction::triggered, this, &TMain::nCostAppendClick);
    connect(tbEdit, &QAction::triggered, this, &TMain::nCostEditClick);
    connect(tbDelete, &QAction::triggered, this, &TMain::nCostDeleteClick);
    connect(tbSave, &QAction::triggered, this, &TMain::tbSave2Click);
    connect(tbListTemplate, &QAction::triggered, this, &TMain::nListTemplateClick);
    connect(tbShowDownTable, &QAction::triggered, this, &TMain::tbShowDownTableClick);
    // activated fires on every pick the user makes, even of the item already shown, and never when
    // code sets the index.
    connect(cbFilter, &QComboBox::activated, this, [this] { cbFilterSelect(); });
}

void TMain::buildMenus() {
    QMenuBar* bar = menuBar();
    // Menu items are created here with captions only; their object names come from the table
    // below, which givePictures and findChild depend on.
    QMenu* cost = bar->addMenu(QStringLiteral("Кошторис"));
    N16 = cost->addAction(QStringLiteral("Створити"));
    N17 = cost->addAction(QStringLiteral("Змінити"));
    N18 = cost->addAction(QStringLiteral("Видалити"));
    N30 = cost->addAction(QStringLiteral("Копіювати"));
    cost->addSeparator();
    N15 = cost->addAction(QStringLiteral("Параметри"));
    connect(N15, &QAction::triggered, this, &TMain::nEditParamClick);
    connect(N16, &QAction::triggered, this, &TMain::nCostAppendClick);
    connect(N17, &QAction::triggered, this, &TMain::nCostEditClick);
    connect(N18, &QAction::triggered, this, &TMain::nCostDeleteClick);
    connect(N30, &QAction::triggered, this, &TMain::nCostCopyClick);

    QMenu* search = bar->addMenu(QStringLiteral("Пошук"));
    N19 = search->addAction(QStringLiteral("Знайти ..."));
    // Ctrl+F and F3 are also announced in the status bar panels built in buildPanels.
    N19->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    N20 = search->addAction(QStringLiteral("Продовжити"));
    N20->setShortcut(QKeySequence(Qt::Key_F3));
    connect(N19, &QAction::triggered, this, &TMain::N19Click);
    connect(N20, &QAction::triggered, this, &TMain::N20Click);

    // nCalc is an action placed directly on the menu bar, a command without a dropdown.
    nCalc = bar->addAction(QStringLiteral("Розрахунок"));
    connect(nCalc, &QAction::triggered, this, &TMain::nCalcClick);

    QMenu* lists = bar->addMenu(QStringLiteral("Списки"));
    nListService = lists->addAction(QStringLiteral("Збірники цін"));
    nListTemplate = lists->addAction(QStringLiteral("Шаблони"));
    N1 = lists->addAction(QStringLiteral("Параметрів"));
    N29 = lists->addAction(QStringLiteral("Одиниць виміру"));
    connect(nListService, &QAction::triggered, this, &TMain::nListServiceClick);
    connect(nListTemplate, &QAction::triggered, this, &TMain::nListTemplateClick);
    connect(N1, &QAction::triggered, this, &TMain::N1Click);
    connect(N29, &QAction::triggered, this, &TMain::N29Click);

    nPrint = bar->addMenu(QStringLiteral("Друк"));
    nPrintNorel = nPrint->addAction(QStringLiteral("Кошторису"));
    nPrintNorel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    nPrintNorel2 = nPrint->addAction(QStringLiteral("Кошторису (Форма 2)"));
    nPrint->addSeparator();
    nFROpen = nPrint->addAction(QStringLiteral("Відкрити"));
    nFROpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    nFREdit = nPrint->addAction(QStringLiteral("Змінити"));
    nFRCreate = nPrint->addAction(QStringLiteral("Створити"));

    // The four import and export actions are created disabled and have no member pointers, so
    // their object names are the only way to reach them, as givePictures does.
    const struct {
        QString title;
        const char *templates, *costs;
    } transfers[] = {{QStringLiteral("Імпорт"), "nImportTemplates", "nImportCosts"},
                     {QStringLiteral("Экспорт"), "nExportTemplates", "nExportCosts"}};
    for (const auto& t : transfers) {
        QMenu* m = bar->addMenu(t.title);
        m->addAction(action(this, t.templates, QStringLiteral("Шаблонів"), false));
        m->addAction(action(this, t.costs, QStringLiteral("Кошторисів"), false));
    }

    QMenu* service = bar->addMenu(QStringLiteral("Сервіс"));
    N12 = service->addAction(QStringLiteral("Параметри"));
    connect(N12, &QAction::triggered, this, &TMain::N12Click);

    QMenu* help = bar->addMenu(QStringLiteral("?"));
    N23 = help->addAction(QStringLiteral("Допомога"));
    N23->setShortcut(QKeySequence(Qt::Key_F1));
    N42 = help->addAction(QStringLiteral("Сторінка форуму"));
    N43 = help->addAction(QStringLiteral("Оновлення програми"));
    help->addSeparator();
    N41 = help->addAction(QStringLiteral("Офіційний сайт"));
    N45 = help->addAction(QStringLiteral("Письмо розробнику"));
    N40 = help->addAction(QStringLiteral("Розробник"));
    N40->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F1));

    // Each entry pairs a member's address with its object name, so one loop names all 24 menu
    // actions once they exist.
    const std::pair<QAction**, const char*> names[] = {{&N16, "N16"},
                                                       {&N17, "N17"},
                                                       {&N18, "N18"},
                                                       {&N30, "N30"},
                                                       {&N15, "N15"},
                                                       {&N19, "N19"},
                                                       {&N20, "N20"},
                                                       {&nCalc, "nCalc"},
                                                       {&nListService, "nListService"},
                                                       {&nListTemplate, "nListTemplate"},
                                                       {&N1, "N1"},
                                                       {&N29, "N29"},
                                                       {&nPrintNorel, "nPrintNorel"},
                                                       {&nPrintNorel2, "nPrintNorel2"},
                                                       {&nFROpen, "nFROpen"},
                                                       {&nFREdit, "nFREdit"},
                                                       {&nFRCreate, "nFRCreate"},
                                                       {&N12, "N12"},
                                                       {&N23, "N23"},
                                                       {&N42, "N42"},
                                                       {&N43, "N43"},
                                                       {&N41, "N41"},
                                                       {&N45, "N45"},
                                                       {&N40, "N40"}};
    for (const auto& [a, name] : names)
        (*a)->setObjectName(QString::fromLatin1(name));
    nPrint->setObjectName(QStringLiteral("nPrint"));
    connectHelpCommands();

    // Pop-up menus.
    pMenuCost = new QMenu(this);
    pMenuCost->setObjectName(QStringLiteral("pMenuCost"));
    // The pop-up reuses the same action objects as the menu, so enabling, disabling or triggering
    // one affects both places.
    for (QAction* a : {N16, N17, N18, N30})
        pMenuCost->addAction(a);
    pMenuCost->addSeparator();
    pMenuCost->addAction(N15);
    N3 = pMenuCost->addAction(QStringLiteral("Обчислити"));
    N3->setObjectName(QStringLiteral("N3"));
    // F5 is the key the status bar advertises for calculating.
    N3->setShortcut(QKeySequence(Qt::Key_F5));
    connect(N3, &QAction::triggered, this, &TMain::nCalcClick);
    pMenuCost->addSeparator();
    N32 = pMenuCost->addAction(QStringLiteral("Маркувати"));
    N32->setObjectName(QStringLiteral("N32"));
    N33 = pMenuCost->addAction(QStringLiteral("Зняти маркування"));
    N33->setObjectName(QStringLiteral("N33"));
    connect(N32, &QAction::triggered, this, &TMain::N32Click);
    connect(N33, &QAction::triggered, this, &TMain::N33Click);
    addAction(N3); // F5 works wherever the focus is

    pMenuCostLnk = new QMenu(this);
    pMenuCostLnk->setObjectName(QStringLiteral("pMenuCostLnk"));
    // N4 and N5 belong to two pop-ups, the sections menu and the collections menu below, so one
    // action object serves both.
    N4 = action(this, "N4", QStringLiteral("Додати розділи за шаблоном"));
    N5 = action(this, "N5", QStringLiteral("Додати розділ"));
    N6 = action(this, "N6", QStringLiteral("Видалити розділ"));
    connect(N4, &QAction::triggered, this, &TMain::N4Click);
    connect(N5, &QAction::triggered, this, &TMain::N5Click);
    connect(N6, &QAction::triggered, this, &TMain::N6Click);
    pMenuCostLnk->addAction(N4);
    pMenuCostLnk->addSeparator();
    pMenuCostLnk->addAction(N5);
    pMenuCostLnk->addAction(N6);
    pMenuCostLnk->addSeparator();
    nEditParam = action(this, "nEditParam", QStringLiteral("Змінити параметри"));
    connect(nEditParam, &QAction::triggered, this, &TMain::nEditParamClick);
    pMenuCostLnk->addAction(nEditParam);

    pmCostSrv = new QMenu(this);
    pmCostSrv->setObjectName(QStringLiteral("pmCostSrv"));
    // N26 exists only in the collections grid's pop-up.
    N26 = action(this, "N26", QStringLiteral("Видалити розділи"));
    connect(N26, &QAction::triggered, this, &TMain::N26Click);
    pmCostSrv->addAction(N4);
    pmCostSrv->addAction(N5);
    pmCostSrv->addSeparator();
    pmCostSrv->addAction(N26);
    // The print commands are connected once the print menu actions exist.
    connectPrintCommands();
}

void TMain::buildPanels() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* column = new QVBoxLayout(Panel2);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The sort buttons stand over the estimate grid's columns.
    Panel1 = new QWidget(Panel2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A strip 11 px high holding 10 px buttons forms a thin band over the estimate grid's header.
    Panel1->setFixedHeight(11);
    sortButtons = new QButtonGroup(this);
    // The group keeps one sort button checked. Button id i indexes kSortButtons and buttonSlots in
    // the same order.
    sortButtons->setExclusive(true);
    QToolButton** buttonSlots[] = {&sbSortID,      &sbSortNumber, &sbSortDate, &sbSortName,
                                   &sbSortAddress, &sbSortArea,   &sbSortSum};
    // 7 is the number of entries in buttonSlots; every button is created, named and given its id
    // here.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(kSortButtons[i].name));
        b->setToolTip(QString::fromUtf8(kSortButtons[i].hint));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFixedHeight(10);
        sortButtons->addButton(b, i);
        *buttonSlots[i] = b;
    }
    sbSortID->setGeometry(3, 0, 11, 10);
    // The date sort button starts out checked.
    sbSortDate->setChecked(true);
    // The id of the clicked button is dropped; SortCostList is simply called again.
    connect(sortButtons, &QButtonGroup::idClicked, this, [this] { SortCostList(); });
    column->addWidget(Panel1);

    Splitter3 = new QSplitter(Qt::Vertical, Panel2);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(3);
    // The estimate list fills the upper pane of Splitter3, and PanelBottom holds everything below
    // it.
    DBGridCost = new ui::DbGrid(Splitter3);
    DBGridCost->setObjectName(QStringLiteral("DBGridCost"));

    PanelBottom = new QWidget(Splitter3);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bottom = new QVBoxLayout(PanelBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, PanelBottom);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Panel4 = new QWidget(Splitter1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* lower = new QHBoxLayout(Panel4);
    lower->setContentsMargins(0, 0, 0, 0);
    SplitterLower = new QSplitter(Qt::Horizontal, Panel4);
    SplitterLower->setObjectName(QStringLiteral("Splitter5"));
    SplitterLower->setHandleWidth(3);
    DBGridCostSrv = new ui::DbGrid(SplitterLower);
    DBGridCostSrv->setObjectName(QStringLiteral("DBGridCostSrv"));
    DBGridCostLnk = new ui::DbGrid(SplitterLower);
    DBGridCostLnk->setObjectName(QStringLiteral("DBGridCostLnk"));
    DBGridCostParam = new ui::DbGrid(SplitterLower);
    DBGridCostParam->setObjectName(QStringLiteral("DBGridCostParam"));
    lower->addWidget(SplitterLower);
    DBGridCostValue = new ui::DbGrid(Splitter1);
    DBGridCostValue->setObjectName(QStringLiteral("DBGridCostValue"));
    bottom->addWidget(Splitter1);
    column->addWidget(Splitter3, 1);
    setCentralWidget(Panel2);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    // There are five status panels with these minimum widths; the first four are centred and the
    // empty fifth is left-aligned.
    const int widths[] = {100, 150, 150, 150, 50};
    const QString texts[] = {QStringLiteral("Кошториси"), QStringLiteral("F5 - обчислити"),
                             QStringLiteral("Ctrl+F - пошук"), QStringLiteral("F3 - продовжити"),
                             QString()};
    for (int i = 0; i < 5; ++i) {
        StatusPanels[i] = new QLabel(texts[i], status);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        StatusPanels[i]->setAlignment(i < 4 ? Qt::AlignCenter : Qt::AlignLeft);
        status->addWidget(StatusPanels[i]);
    }

    // The estimate list is read-only, while the four lower grids are editable.
    DBGridCost->setReadOnly(true, true);
    DBGridCost->setPopupMenu(pMenuCost);
    DBGridCostSrv->setPopupMenu(pmCostSrv);
    DBGridCostLnk->setPopupMenu(pMenuCostLnk);
    for (ui::DbGrid* g : {DBGridCostSrv, DBGridCostLnk, DBGridCostParam, DBGridCostValue})
        g->setReadOnly(false);
    // The sort buttons are realigned after a mouse release or a column resize in the estimate
    // grid, so they keep standing over their columns.
    connect(DBGridCost, &ui::DbGrid::mouseReleased, this, &TMain::AlignSortButtons);
    connect(DBGridCost, &ui::DbGrid::columnResized, this, [this] { AlignSortButtons(); });
    connect(DBGridCost, &ui::DbGrid::doubleClickedAnywhere, this, &TMain::DBGridCostDblClick);
    for (ui::DbGrid* g : {DBGridCostSrv, DBGridCostLnk, DBGridCostParam, DBGridCostValue})
        connect(g, &ui::DbGrid::doubleClickedAnywhere, tbEditParam, &QAction::trigger);
    // Extra height goes to the estimate list and to the sections row rather than to the values
    // grid, and extra width goes to the sections grid at index 1 of SplitterLower.
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    SplitterLower->setStretchFactor(1, 1);
    // costCellColors picks the background and text colour of each estimate cell from its row,
    // column and state.
    DBGridCost->setCellStyler([this](int row, int column, QStyle::State state, ui::CellColors& c) {
        costCellColors(row, column, state, c.background, c.text);
    });
}

void TMain::FormCreate() {
    // The working directory at creation becomes both the log folder and the starting report
    // folder.
    StartPath = QDir::currentPath();
    ReportPath = StartPath;
    // Without DM4 there are no hooks and no columns, but the layout is still read and the window
    // is still placed.
    if (DM4) {
        // Looked for once the dataset's own work that read the rows is over.
        connect(
            &DM4->DbCost, &db::DataSource::rowsAdded, this,
            [this](int first) { findAwaitedCost(first); }, Qt::QueuedConnection);
        connect(
            &DM4->DbCost, &db::DataSource::layoutChanged, this, [this] { findAwaitedCost(); },
            Qt::QueuedConnection);
        // The user's own move in the list wins over the remembered estimate still to come.
        connect(&DM4->DbCost, &db::DataSource::scrolled, this, [this] {
            // movingToAwaited_ marks the window's own move to the remembered estimate, so the
            // scroll that move causes does not cancel the wait.
            if (!movingToAwaited_) stopAwaitingCost();
        });
        // So does the user's work on the estimate shown: it is not moved away from, nor is a
        // row being typed in it posted by the move.
        for (db::DataSource* s :
             {&DM4->DbCost, &DM4->DbCostSrv, &DM4->DbCostLnk, &DM4->DbCostParam, &DM4->DbCostValue})
            connect(s, &db::DataSource::stateChanged, this, [this](db::DataSetState state) {
                // Only Edit and Insert stop the wait; returning to browsing leaves it as it is.
                if (state == db::DataSetState::Edit || state == db::DataSetState::Insert)
                    stopAwaitingCost();
            });
        // A row of the estimate posted outside a command is committed at once (commitPosted).
        for (db::DataSet* ds : {&DM4->TbCost, &DM4->TbCostSrv, &DM4->TbCostLnk, &DM4->TbCostParam,
                                &DM4->TbCostValue}) {
            // Each of the five tables is recorded in committedOnPost_ so the destructor can clear
            // its hook.
            ds->afterPost = [this](db::DataSet&) { commitPosted(); };
            committedOnPost_.push_back(ds);
        }
        // A parameter typed into the lower grid prices the estimate: the post and the pricing
        // are one command. A post inside a command is that command's.
        pricedOnPost_ = &DM4->TbCostParam;
        // Only the parameter table is wrapped; postPriced receives the post itself and runs it as
        // part of the pricing command.
        pricedOnPost_->aroundPost = [this](db::DataSet&, const std::function<void()>& post) {
            postPriced(post);
        };
        // A width of 0: none is given; the column fits its title and values when shown.
        using C = ui::GridColumn;
        // Widths are in pixels, and the sort buttons above are aligned to these columns.
        DBGridCost->setDataSource(&DM4->DbCost,
                                  {C{"Cost_Number", QStringLiteral("Номер"), 82},
                                   C{"Cost_Date", QStringLiteral("Дата"), 94},
                                   C{"Cust_Name", QStringLiteral("Замовник"), 305},
                                   C{"Address", QStringLiteral("Адреса земельної ділянки"), 292},
                                   C{"Area", QStringLiteral("Площа, кв.м"), 88},
                                   C{"Sum", QStringLiteral("Сума, грн."), 93}});
        DBGridCostSrv->setDataSource(&DM4->DbCostSrv,
                                     {C{"Number", QStringLiteral("Номер"), 40},
                                      C{"Name", QStringLiteral("Збірник"), 200, true},
                                      C{"Summ", QStringLiteral("Сума"), 0}});
        DBGridCostLnk->setDataSource(&DM4->DbCostLnk,
                                     {C{"Number", QStringLiteral("Номер"), 40},
                                      C{"Name", QStringLiteral("Назва разділу"), 200, true},
                                      C{"Sum", QStringLiteral("Сума"), 0},
                                      C{"Sum_Field", QStringLiteral("Польові"), 0},
                                      C{"Sum_Cameral", QStringLiteral("Камеральні"), 0},
                                      C{"Kof", QStringLiteral("Коефіцієнт"), 0},
                                      C{"KofA", QStringLiteral("Коеф.польові"), 64},
                                      C{"KofB", QStringLiteral("Коеф.кам-ні"), 64},
                                      C{"DaysA", QStringLiteral("Люд/дні пол-ві"), 64},
                                      C{"DaysB", QStringLiteral("Люд/дні кам-ні"), 64}});
        DBGridCostParam->setDataSource(&DM4->DbCostParam,
                                       {C{"Number", QStringLiteral("Номер"), 40},
                                        C{"Name", QStringLiteral("Назва параметру"), 200, true},
                                        C{"PValue", QStringLiteral("Значення"), 0}});
        DBGridCostValue->setDataSource(
            &DM4->DbCostValue,
            {C{"FullName", QStringLiteral("Найменування значення"), 310},
             C{"ID_TypeCalc", QStringLiteral("Вид"), 0}, C{"A", QStringLiteral("A"), 0},
             C{"ParamA", QStringLiteral("Параметр"), 0},
             C{"DaysA", QStringLiteral("Людино/дні"), 0}, C{"B", QStringLiteral("B"), 0},
             C{"ParamB", QStringLiteral("Параметр"), 0},
             C{"DaysB", QStringLiteral("Людино/дні"), 0},
             C{"Formula", QStringLiteral("Формула"), 147},
             C{"Kof", QStringLiteral("Коефіцієнт"), 0}});
        // The names and addresses are the long texts: the width a large screen leaves free is
        // theirs.
        DBGridCost->setStretchColumns({2, 3});
        // In these three grids the name column at index 1 takes the spare width.
        for (ui::DbGrid* g : {DBGridCostSrv, DBGridCostLnk, DBGridCostParam})
            g->setStretchColumns({1});
        // In the values grid the full-name column at index 0 takes the spare width.
        DBGridCostValue->setStretchColumns({0});
    }
    // AlignSortButtons follows readLayout so the buttons sit over the columns as finally laid out.
    readLayout();
    AlignSortButtons();
    // Before maximising, the normal size is set to the primary screen's free area, so restoring
    // the window still gives a full-size window.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableSize());
    // Un-maximised, the window keeps inside the screen with its frame.
    ui::placeWindow(this);
    // Maximising comes last, after the normal geometry has been fixed and checked.
    setWindowState(Qt::WindowMaximized);
}

void TMain::N12Click() {
    // The settings dialog runs modally and is created on the first call.
    setupWindow()->exec();
}
