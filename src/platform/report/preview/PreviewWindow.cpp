/*
 * A dialog around PageView that owns the prepared report and holds the commands: toolbar actions,
 * a zoom box, a page number box, an outline tree and a find bar. Each command is a QAction stored
 * in actions_ at its Command value, and showReport brings every widget up to date after the
 * report, the document-file callbacks or the formats change. Printing, saving, loading, exporting,
 * preparing again and editing go through callbacks that start as the PreviewServices defaults and
 * can be replaced through setters. Their failures arrive as exceptions and are shown while the
 * pages stay as they were. The view holds a pointer into report_.pages, so each new report goes
 * through setReport, then showReport, then setPages.
 */
#include "platform/report/preview/PreviewWindow.h"

#include "platform/report/Render.h"
#include "platform/report/preview/PreviewServices.h"
#include "platform/report/preview/WindowTeardown.h"
#include "platform/sys/FileNames.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlace.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The percentages listed first in the zoom box. The two fit entries follow them, at indices
// PageWidthEntry (6) and WholePageEntry (7).
const double ZoomPercents[] = {25, 50, 75, 100, 150, 200};
constexpr int PageWidthEntry = std::size(ZoomPercents);
constexpr int WholePageEntry = PageWidthEntry + 1;

QString pageWidthCaption() {
    return QStringLiteral("По ширині сторінки");
}
QString wholePageCaption() {
    return QStringLiteral("Сторінка цілком");
}

// One row of the command table in buildActions. fallbackIcon may be null and key may be empty.
struct CommandInfo {
    PreviewWindow::Command command;
    const char* name; // object name
    const char* text; // caption
    const char* tip;  // tool tip
    const char* icon; // theme icon
    const char* fallbackIcon;
    QKeySequence key;
};

// The text an item shows to the reader, as searched.
QString searchableText(const PreparedItem& item) {
    switch (item.kind) {
    case PreparedItem::Kind::Text:
        return item.text;
    case PreparedItem::Kind::RichText:
        return QTextDocumentFragment::fromHtml(item.text).toPlainText();
    default:
        return {};
    }
}

// Qt wants an upright page size plus an orientation. A page counts as landscape when it says so or
// is wider than tall, so 297 × 210 becomes 210 × 297 landscape. Margins are zero because printing
// is done on the full page.
QPageLayout layoutFor(const PreparedPage& page) {
    const QSizeF mm = page.size;
    const bool landscape = page.landscape || mm.width() > mm.height();
    const QSizeF upright(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()));
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

// The order matters: the view and the outline must exist before buildActions connects to them, and
// showReport needs the toolbar's page box and the actions. scaleChanged then puts the first text
// into the zoom box.
PreviewWindow::PreviewWindow(PreparedReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);

    view_ = new PageView(this);
    renderer_ = defaultRenderer();
    view_->setRenderer(renderer_);
    saveDocument_ = defaultSaveDocument();
    loadDocument_ = defaultLoadDocument();
    formats_ = defaultExportFormats();
    folder_ = QDir::homePath();

    outline_ = new QTreeWidget(this);
    outline_->setHeaderHidden(true);
    outline_->setColumnCount(1);
    outline_->setToolTip(QStringLiteral("Зміст документа: клацніть рядок, щоб перейти до його "
                                        "сторінки"));
    connect(outline_, &QTreeWidget::itemClicked, this, &PreviewWindow::outlineClicked);
    connect(outline_, &QTreeWidget::itemActivated, this, &PreviewWindow::outlineClicked);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->addWidget(outline_);
    splitter_->addWidget(view_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({220, 900});
    splitter_->setChildrenCollapsible(false);

    buildActions();
    buildToolBar();
    findBar_ = buildFindBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(splitter_, 1);
    layout->addWidget(findBar_);

    connect(view_, &PageView::currentPageChanged, this, &PreviewWindow::pageChanged);
    connect(view_, &PageView::scaleChanged, this, &PreviewWindow::scaleChanged);

    resize(1200, 900);
    ui::placeOnShow(this);
    showReport();
    scaleChanged();
    view_->setFocus(); // the keys scroll the pages from the start
}

// The zoom box confirms its text when it loses the focus, also while the window goes.
PreviewWindow::~PreviewWindow() {
    detachChildSignals(*this);
}

void PreviewWindow::buildActions() {
    using C = Command;
    // actions_ gets one slot for each row and each action is stored at its command's value, so
    // every Command needs exactly one row here, with values counting from zero.
    const CommandInfo infos[] = {
        {C::Print, "print", "Друк", "Надрукувати документ", "document-print", nullptr,
         QKeySequence::Print},
        {C::Open, "open", "Відкрити", "Відкрити збережений документ (*.fp3)", "document-open",
         nullptr, QKeySequence::Open},
        {C::Save, "save", "Зберегти", "Зберегти документ у файл (*.fp3)", "document-save", nullptr,
         QKeySequence::Save},
        {C::Export,
         "export",
         "Експорт",
         "Експортувати документ в інший формат",
         "document-export",
         nullptr,
         {}},
        {C::QuickExport,
         "quickExport",
         "Швидкий експорт у PDF",
         "Зберегти документ у PDF без додаткових питань",
         "application-pdf",
         "viewpdf",
         {}},
        {C::ZoomOut, "zoomOut", "Зменшити", "Зменшити масштаб (Ctrl + коліщатко миші)", "zoom-out",
         nullptr, QKeySequence::ZoomOut},
        {C::ZoomIn, "zoomIn", "Збільшити", "Збільшити масштаб (Ctrl + коліщатко миші)", "zoom-in",
         nullptr, QKeySequence::ZoomIn},
        {C::PageWidth,
         "pageWidth",
         "По ширині сторінки",
         "Масштаб по ширині сторінки",
         "zoom-fit-width",
         nullptr,
         {}},
        {C::WholePage,
         "wholePage",
         "Сторінка цілком",
         "Показати сторінку цілком",
         "zoom-fit-page",
         "zoom-fit-best",
         {}},
        {C::Find, "find", "Знайти", "Знайти текст у документі", "edit-find", nullptr,
         QKeySequence::Find},
        {C::Outline,
         "outline",
         "Зміст",
         "Показати або сховати зміст документа",
         "view-table-of-contents-ltr",
         "view-list-tree",
         {}},
        {C::PageSetup,
         "pageSetup",
         "Параметри сторінки",
         "Розмір аркуша, орієнтація й поля: документ буде сформовано заново",
         "tool_pagelayout",
         "document-properties",
         {}},
        {C::HandTool,
         "handTool",
         "Рука",
         "Перетягувати сторінку мишею",
         "transform-browse",
         "hand",
         {}},
        {C::ZoomTool,
         "zoomTool",
         "Лупа",
         "Клацання збільшує масштаб у точці, клацання правою кнопкою зменшує",
         "zoom-select",
         "zoom",
         {}},
        {C::Edit,
         "edit",
         "Змінити шаблон",
         "Відкрити шаблон документа в конструкторі",
         "document-edit",
         nullptr,
         {}},
        {C::First, "first", "Перша сторінка", "Перша сторінка", "go-first-view-page", "go-first",
         QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {C::Prior, "prior", "Попередня сторінка", "Попередня сторінка", "go-previous-view-page",
         "go-previous", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {C::Next, "next", "Наступна сторінка", "Наступна сторінка", "go-next-view-page", "go-next",
         QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {C::Last, "last", "Остання сторінка", "Остання сторінка", "go-last-view-page", "go-last",
         QKeySequence(Qt::CTRL | Qt::Key_End)},
        {C::Close,
         "close",
         "Закрити",
         "Закрити попередній перегляд",
         "window-close",
         "dialog-close",
         {}},
    };
    actions_.resize(std::size(infos));
    for (const CommandInfo& info : infos) {
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(info.icon));
        if (icon.isNull() && info.fallbackIcon)
            icon = QIcon::fromTheme(QString::fromLatin1(info.fallbackIcon));
        auto* a = new QAction(icon, QString::fromUtf8(info.text), this);
        a->setObjectName(QString::fromLatin1(info.name));
        QString tip = QString::fromUtf8(info.tip);
        // Actions with a key get a window-wide shortcut and the key's native text added to the
        // tool tip, as in "Друк (Ctrl+P)".
        if (!info.key.isEmpty()) {
            a->setShortcut(info.key);
            a->setShortcutContext(Qt::WindowShortcut);
            tip += QStringLiteral(" (%1)").arg(info.key.toString(QKeySequence::NativeText));
        }
        a->setToolTip(tip);
        // Adding the actions to the dialog itself makes their shortcuts belong to this window.
        addAction(a);
        actions_[static_cast<int>(info.command)] = a;
    }

    connect(action(C::Print), &QAction::triggered, this, &PreviewWindow::print);
    connect(action(C::Open), &QAction::triggered, this, &PreviewWindow::openDocument);
    connect(action(C::Save), &QAction::triggered, this, &PreviewWindow::save);
    connect(action(C::QuickExport), &QAction::triggered, this, &PreviewWindow::quickExport);
    connect(action(C::ZoomOut), &QAction::triggered, view_, &PageView::zoomOut);
    connect(action(C::ZoomIn), &QAction::triggered, view_, &PageView::zoomIn);
    // The zoom box is refreshed by hand because applyScale emits scaleChanged only when the scale
    // really changes, while the caption has to switch to the fit mode anyway.
    connect(action(C::PageWidth), &QAction::triggered, this, [this] {
        view_->setZoomMode(PageView::ZoomMode::PageWidth);
        scaleChanged();
    });
    connect(action(C::WholePage), &QAction::triggered, this, [this] {
        view_->setZoomMode(PageView::ZoomMode::WholePage);
        scaleChanged();
    });
    connect(action(C::Find), &QAction::triggered, this, &PreviewWindow::showFindBar);
    action(C::Outline)->setCheckable(true);
    connect(action(C::Outline), &QAction::toggled, outline_, &QWidget::setVisible);
    connect(action(C::PageSetup), &QAction::triggered, this, &PreviewWindow::pageSetupChosen);
    // The group makes Hand and Zoom exclusive. triggered, not toggled, passes the choice on to the
    // view.
    auto* tools = new QActionGroup(this);
    for (C c : {C::HandTool, C::ZoomTool}) {
        action(c)->setCheckable(true);
        tools->addAction(action(c));
    }
    action(C::HandTool)->setChecked(true);
    connect(action(C::HandTool), &QAction::triggered, this,
            [this] { view_->setTool(PageView::Tool::Hand); });
    connect(action(C::ZoomTool), &QAction::triggered, this,
            [this] { view_->setTool(PageView::Tool::Zoom); });
    connect(action(C::Edit), &QAction::triggered, this, &PreviewWindow::editChosen);
    // Page navigation goes through goToPage, which clamps, so Prior on the first page or Next on
    // the last does nothing harmful.
    connect(action(C::First), &QAction::triggered, this, [this] { goToPage(0); });
    connect(action(C::Prior), &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(action(C::Next), &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(action(C::Last), &QAction::triggered, this, [this] { goToPage(pageCount() - 1); });
    connect(action(C::Close), &QAction::triggered, this, &QDialog::reject);

    // The export button gets its own menu filled from formats_. Edit and PageSetup stay hidden
    // until setEdit or setPageSetup supplies a callback.
    action(C::Export)->setMenu(new QMenu(this));
    fillExportMenu();
    action(C::Edit)->setVisible(false);
    action(C::PageSetup)->setVisible(false);
}

void PreviewWindow::buildToolBar() {
    using C = Command;
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(22, 22));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // NoInsert keeps typed percentages out of the list, so index positions stay as ZoomPercents
    // and the two fit entries expect. Picking an entry goes to zoomChosen, and Enter on typed text
    // goes to zoomTyped.
    zoom_ = new QComboBox(toolBar_);
    zoom_->setEditable(true);
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    for (double p : ZoomPercents)
        zoom_->addItem(QStringLiteral("%1 %").arg(p));
    zoom_->addItem(pageWidthCaption());
    zoom_->addItem(wholePageCaption());
    zoom_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    zoom_->setToolTip(QStringLiteral("Масштаб: виберіть або введіть відсотки"));
    connect(zoom_, &QComboBox::activated, this, &PreviewWindow::zoomChosen);
    connect(zoom_->lineEdit(), &QLineEdit::returnPressed, this, &PreviewWindow::zoomTyped);

    pageNumber_ = new QSpinBox(toolBar_);
    pageNumber_->setAlignment(Qt::AlignRight);
    // With keyboard tracking off, valueChanged comes only on Enter or loss of focus, so typing
    // "12" does not jump to page 1 on the way. The lambda skips values that already match the
    // current page, such as those set by pageChanged.
    pageNumber_->setKeyboardTracking(false);
    pageNumber_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageNumber_->setToolTip(QStringLiteral("Номер сторінки: введіть і натисніть Enter"));
    connect(pageNumber_, &QSpinBox::valueChanged, this, [this](int n) {
        if (n - 1 != currentPage()) goToPage(n - 1);
    });

    toolBar_->addAction(action(C::Print));
    toolBar_->addAction(action(C::Open));
    toolBar_->addAction(action(C::Save));
    toolBar_->addAction(action(C::Export));
    // InstantPopup opens the menu straight away, since the Export action does nothing of its own.
    if (auto* b = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action(C::Export))))
        b->setPopupMode(QToolButton::InstantPopup);
    toolBar_->addAction(action(C::QuickExport));
    toolBar_->addSeparator();
    toolBar_->addAction(action(C::ZoomOut));
    toolBar_->addWidget(zoom_);
    toolBar_->addAction(action(C::ZoomIn));
    toolBar_->addAction(action(C::PageWidth));
    toolBar_->addAction(action(C::WholePage));
    toolBar_->addSeparator();
    toolBar_->addAction(action(C::Find));
    toolBar_->addAction(action(C::Outline));
    toolBar_->addAction(action(C::PageSetup));
    toolBar_->addAction(action(C::HandTool));
    toolBar_->addAction(action(C::ZoomTool));
    toolBar_->addAction(action(C::Edit));
    toolBar_->addSeparator();
    toolBar_->addAction(action(C::First));
    toolBar_->addAction(action(C::Prior));
    toolBar_->addWidget(pageNumber_);
    toolBar_->addAction(action(C::Next));
    toolBar_->addAction(action(C::Last));
    toolBar_->addSeparator();
    toolBar_->addAction(action(C::Close));
}

// Builds the hidden find bar. F3 is registered on the window, so it works while the bar is hidden;
// with an empty search text findNext only opens the bar. Escape is limited to the bar and its
// children, so elsewhere it does not hide the bar.
QWidget* PreviewWindow::buildFindBar() {
    auto* bar = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("Знайти:"), bar);
    findText_ = new QLineEdit(bar);
    findText_->setClearButtonEnabled(true);
    findText_->setToolTip(QStringLiteral("Текст, який шукати; Enter — знайти далі"));
    label->setBuddy(findText_);
    auto* next = new QToolButton(bar);
    next->setText(QStringLiteral("Знайти далі"));
    next->setIcon(QIcon::fromTheme(QStringLiteral("go-down-search")));
    next->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    next->setToolTip(QStringLiteral("Знайти наступне входження (F3)"));
    findCase_ = new QCheckBox(QStringLiteral("Враховувати регістр"), bar);
    findStatus_ = new QLabel(bar);
    auto* close = new QToolButton(bar);
    close->setIcon(QIcon::fromTheme(QStringLiteral("window-close"),
                                    QIcon::fromTheme(QStringLiteral("dialog-close"))));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Закрити пошук (Esc)"));

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(label);
    layout->addWidget(findText_, 1);
    layout->addWidget(next);
    layout->addWidget(findCase_);
    layout->addWidget(findStatus_, 1);
    layout->addWidget(close);

    connect(findText_, &QLineEdit::returnPressed, this, &PreviewWindow::findNext);
    connect(next, &QToolButton::clicked, this, &PreviewWindow::findNext);
    connect(close, &QToolButton::clicked, bar, &QWidget::hide);
    auto* again = new QShortcut(QKeySequence::FindNext, this);
    connect(again, &QShortcut::activated, this, &PreviewWindow::findNext);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), bar);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, bar, &QWidget::hide);
    bar->hide();
    return bar;
}

QAction* PreviewWindow::action(Command command) const {
    return actions_[static_cast<int>(command)];
}

// lastFind_ is cleared so the next search starts afresh; setPages clears the view's mark at the
// same time.
void PreviewWindow::setReport(PreparedReport report) {
    report_ = std::move(report);
    lastFind_.clear();
    showReport();
}

// The page box is changed with its signals blocked so that setting its range and value does not
// call goToPage. An empty report gets the range 0–0 and a disabled box. The final pageChanged
// brings the navigation buttons up to date.
void PreviewWindow::showReport() {
    setWindowTitle(documentTitle());
    view_->setPages(&report_.pages);
    const int count = pageCount();
    {
        const QSignalBlocker block(pageNumber_);
        pageNumber_->setRange(count > 0 ? 1 : 0, count);
        pageNumber_->setSuffix(QStringLiteral(" з %1").arg(count));
        pageNumber_->setValue(count > 0 ? currentPage() + 1 : 0);
    }
    pageNumber_->setEnabled(count > 0);
    fillOutline();
    for (Command c :
         {Command::Print, Command::Save, Command::Export, Command::QuickExport, Command::Find})
        action(c)->setEnabled(count > 0);
    action(Command::Save)->setVisible(static_cast<bool>(saveDocument_));
    action(Command::Open)->setVisible(static_cast<bool>(loadDocument_));
    action(Command::Export)->setVisible(!formats_.empty());
    // Quick export is offered only when the first format writes PDF, which the quick export's
    // caption promises.
    const bool pdf = !formats_.empty() && formats_.front().suffix == QLatin1String("pdf");
    action(Command::QuickExport)->setVisible(pdf);
    pageChanged(currentPage());
}

// Builds the outline tree. parents holds the last item of each level, and a level is clamped to
// between 0 and one deeper than the entry before it. For example, levels 0, 2, 1 make the second
// entry a child of the first (2 is clamped to 1), and the third another child of the first.
void PreviewWindow::fillOutline() {
    outline_->clear();
    std::vector<QTreeWidgetItem*> parents; // the last item of each level
    for (const PreparedReport::OutlineEntry& e : report_.outline) {
        const int level = std::clamp(e.level, 0, static_cast<int>(parents.size()));
        parents.resize(level);
        auto* item =
            level == 0 ? new QTreeWidgetItem(outline_) : new QTreeWidgetItem(parents.back());
        item->setText(0, e.caption);
        item->setData(0, Qt::UserRole, e.page);
        item->setToolTip(0, QStringLiteral("%1 — сторінка %2").arg(e.caption).arg(e.page + 1));
        parents.push_back(item);
    }
    // The outline is shown, and its action checked, only when there are entries; otherwise the
    // action is disabled.
    outline_->expandAll();
    const bool any = !report_.outline.empty();
    action(Command::Outline)->setEnabled(any);
    action(Command::Outline)->setChecked(any);
    outline_->setVisible(any);
}

// isHidden reflects the widget's own flag, so the answer holds even before the window is shown.
bool PreviewWindow::outlineShown() const {
    return !outline_->isHidden();
}

int PreviewWindow::currentPage() const {
    return view_->currentPage();
}
int PreviewWindow::pageCount() const {
    return static_cast<int>(report_.pages.size());
}

// Clamps to the existing pages and does nothing for an empty report.
void PreviewWindow::goToPage(int page) {
    if (pageCount() == 0) return;
    view_->goToPage(std::clamp(page, 0, pageCount() - 1));
}

QString PreviewWindow::pageNumberText() const {
    return pageNumber_->text();
}
QString PreviewWindow::zoomText() const {
    return zoom_->currentText();
}

// The page box is set with its signals blocked so it does not feed back into goToPage. For
// example, with one page all four navigation actions are disabled.
void PreviewWindow::pageChanged(int page) {
    const int count = pageCount();
    {
        const QSignalBlocker block(pageNumber_);
        pageNumber_->setValue(count > 0 ? page + 1 : 0);
    }
    action(Command::First)->setEnabled(page > 0);
    action(Command::Prior)->setEnabled(page > 0);
    action(Command::Next)->setEnabled(page < count - 1);
    action(Command::Last)->setEnabled(page < count - 1);
}

// In Percent mode the scale is rounded to whole percent, so 0.6875 shows "69 %". The text is set
// with signals blocked, and the zoom buttons are disabled at the scale limits, allowing a small
// tolerance.
void PreviewWindow::scaleChanged() {
    QString text;
    switch (view_->zoomMode()) {
    case PageView::ZoomMode::PageWidth:
        text = pageWidthCaption();
        break;
    case PageView::ZoomMode::WholePage:
        text = wholePageCaption();
        break;
    case PageView::ZoomMode::Percent:
        text = QStringLiteral("%1 %").arg(qRound(view_->scale() * 100));
        break;
    }
    const QSignalBlocker block(zoom_);
    zoom_->setEditText(text);
    action(Command::ZoomIn)->setEnabled(view_->scale() < PageView::MaxScale - 1e-6);
    action(Command::ZoomOut)->setEnabled(view_->scale() > PageView::MinScale + 1e-6);
}

// For example, index 2 sets 0.75. Any other index changes nothing, but the box text is still
// reset.
void PreviewWindow::zoomChosen(int index) {
    if (index == PageWidthEntry)
        view_->setZoomMode(PageView::ZoomMode::PageWidth);
    else if (index == WholePageEntry)
        view_->setZoomMode(PageView::ZoomMode::WholePage);
    else if (index >= 0 && index < PageWidthEntry)
        view_->setScale(ZoomPercents[index] / 100);
    scaleChanged();
}

// Reads the number with the current locale after removing "%" and spaces, so "150 %" works, and
// "75,5" works where the comma is the decimal mark. Zero, negative or unreadable input leaves the
// scale as it is.
void PreviewWindow::zoomTyped() {
    QString text = zoom_->currentText();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = QLocale().toDouble(text.trimmed(), &ok);
    if (ok && percent > 0) view_->setScale(percent / 100);
    scaleChanged(); // shows what the scale is, also after a text that is no number
}

// ---- printing

void PreviewWindow::print() {
    // HighResolution makes the printer use its device resolution, which printTo turns into dots
    // per millimetre.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentTitle());
    // Printed to a file, the document is proposed the name its export would have: the document's
    // title may hold a "/" (the estimate's number "1/2026"), which no file name can.
    const QPrinter::OutputFormat output = printer.outputFormat();
    // Setting a ".pdf" output file name switches the printer to PDF output, so the format read
    // before is set again.
    printer.setOutputFileName(defaultName(QStringLiteral("pdf")));
    printer.setOutputFormat(output); // the printer stays the one offered first
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setWindowTitle(QStringLiteral("Друк"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    // The dialog's page numbers are 1-based, up to the page count.
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    printTo(printer);
}

// Works out a 0-based range: for example, a range of 2–5 on a three-page document gives pages 1 to
// 2. When the range is empty (from > to) nothing is printed and true is returned.
bool PreviewWindow::printTo(QPrinter& printer) {
    int from = 0, to = pageCount() - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        from = std::max(0, printer.fromPage() - 1);
        to = std::min(to, printer.toPage() - 1);
        break;
    case QPrinter::CurrentPage:
        from = to = currentPage();
        break;
    default:
        break;
    }
    if (from > to) return true;
    // A file is written as the export writes it, whole or not at all: the printer's own PDF
    // output would cut the old file short on a full disk and say nothing.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PreparedReport chosen;
        chosen.title = report_.title;
        // Copies just the chosen pages into a report of their own, carrying only the title over.
        chosen.pages.assign(report_.pages.begin() + from, report_.pages.begin() + to + 1);
        // The wait cursor is taken off before any error box so that the box does not appear with
        // it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString error;
        const bool written = exportPdf(chosen, printer.outputFileName(), &error);
        QApplication::restoreOverrideCursor();
        if (!written) ui::ErrorBox(error);
        return written;
    }
    // Full-page mode puts the origin at the paper's corner, which matches the zero-margin layouts
    // from layoutFor.
    printer.setFullPage(true);
    // The first page's layout is set before painting begins. Later pages get theirs before
    // newPage, so each sheet matches its own page's size and orientation.
    printer.setPageLayout(layoutFor(report_.pages[from]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::ErrorBox(QStringLiteral("Не вдалося почати друк на принтері «%1».")
                         .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                              : printer.printerName()));
        return false;
    }
    for (int i = from; i <= to; ++i) {
        const PreparedPage& page = report_.pages[i];
        if (i > from) {
            printer.setPageLayout(layoutFor(page));
            if (!printer.newPage()) {
                painter.end();
                ui::ErrorBox(QStringLiteral("Друк перервано на сторінці %1.").arg(i + 1));
                return false;
            }
        }
        // Dots per millimetre come from the printer's resolution; at 1200 dpi, for example, that
        // is about 47.24. The target is the whole page in device pixels.
        const double dots = printer.resolution() / 25.4;
        const QRectF target(0, 0, page.size.width() * dots, page.size.height() * dots);
        // save/restore undoes the translate and scale that the renderer applies, so every page
        // starts from the origin.
        painter.save();
        if (renderer_) renderer_(painter, page, target);
        painter.restore();
    }
    // end() reports whether the job could be finished, so a failure there is shown too.
    if (!painter.end()) {
        ui::ErrorBox(QStringLiteral("Не вдалося завершити друк."));
        return false;
    }
    return true;
}

// ---- files

void PreviewWindow::setDocumentName(const QString& title, const QString& fileName) {
    documentTitle_ = title;
    documentFile_ = fileName;
    setWindowTitle(documentTitle());
}

// A title set through setDocumentName wins; otherwise the report's title follows a fixed prefix,
// or the prefix is used alone.
QString PreviewWindow::documentTitle() const {
    if (!documentTitle_.isEmpty()) return documentTitle_;
    return report_.title.isEmpty() ? QStringLiteral("Попередній перегляд")
                                   : QStringLiteral("Попередній перегляд — %1").arg(report_.title);
}

// The name comes from the data (a caption, an estimate number, a report's title): it may hold
// anything, and must still name one file in the folder.
QString PreviewWindow::defaultName(const QString& suffix) const {
    // The document file name set earlier comes before the report's title, and a fallback name is
    // used when nothing usable is left. The result lies in folder_, which starts as the home
    // folder.
    const QString name = sys::safeFileName(documentFile_.isEmpty() ? report_.title : documentFile_,
                                           QStringLiteral("Документ"));
    return QDir(folder_).filePath(name + QLatin1Char('.') + suffix);
}

QString PreviewWindow::askSaveName(const QString& title, const QString& filter,
                                   const QString& suffix) {
    // An empty result means the user cancelled. A name typed without a suffix gets the format's
    // suffix, and the chosen folder is remembered for the next dialog.
    QString file = QFileDialog::getSaveFileName(this, title, defaultName(suffix), filter);
    if (file.isEmpty()) return {};
    if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + suffix;
    folder_ = QFileInfo(file).absolutePath();
    return file;
}

void PreviewWindow::save() {
    const QString file =
        askSaveName(QStringLiteral("Зберегти документ"),
                    QStringLiteral("Підготовлений документ (*.fp3)"), QStringLiteral("fp3"));
    if (!file.isEmpty()) saveTo(file);
}

// Returns false when no save callback is set. Any std::exception from the callback is shown and
// reported as false.
bool PreviewWindow::saveTo(const QString& file) {
    if (!saveDocument_) return false;
    try {
        saveDocument_(report_, file);
        return true;
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return false;
    }
}

void PreviewWindow::openDocument() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Відкрити документ"), folder_,
        QStringLiteral("Підготовлений документ (*.fp3);;Усі файли (*)"));
    if (file.isEmpty()) return;
    folder_ = QFileInfo(file).absolutePath();
    openFrom(file);
}

// The file is read into a temporary, so a failed load leaves report_ untouched. A report without a
// title takes the file's base name.
bool PreviewWindow::openFrom(const QString& file) {
    if (!loadDocument_) return false;
    PreparedReport loaded;
    try {
        loaded = loadDocument_(file);
    } catch (const std::exception& e) {
        ui::ShowError(e); // the pages shown stay as they were
        return false;
    }
    if (loaded.title.isEmpty()) loaded.title = QFileInfo(file).completeBaseName();
    // A document read from a file has no template behind it: nothing to prepare again or edit.
    reprepare_ = nullptr;
    edit_ = nullptr;
    // The file's name, which the estimate's number went into when it was saved; the report's
    // own title is only the template's.
    documentTitle_ = documentFile_ = QFileInfo(file).completeBaseName();
    action(Command::PageSetup)->setVisible(false);
    action(Command::Edit)->setVisible(false);
    setReport(std::move(loaded));
    // setPages keeps the current page index when it can, so an opened document is sent to its
    // first page explicitly.
    goToPage(0);
    return true;
}

void PreviewWindow::exportChosen(int index) {
    // index comes from the export menu entry, which fillExportMenu built from the same formats_.
    const ExportFormat& format = formats_[index];
    const QString file =
        askSaveName(QStringLiteral("Експорт документа"), format.filter, format.suffix);
    if (!file.isEmpty()) exportTo(format, file);
}

void PreviewWindow::quickExport() {
    quickExportFile();
}

// As its tool tip promises: no dialog and no question. An earlier export of the same document is
// kept, the user having perhaps sent or changed it.
QString PreviewWindow::quickExportFile() {
    // Returns the written file's path, or an empty string when there are no formats or the export
    // failed; the failure has already been shown.
    if (formats_.empty()) return {};
    const ExportFormat& pdf = formats_.front();
    const QString file = sys::unusedFileName(defaultName(pdf.suffix));
    if (!exportTo(pdf, file)) return {};
    ui::ShowMessage(
        QStringLiteral("Документ збережено у файл %1").arg(QDir::toNativeSeparators(file)));
    return file;
}

bool PreviewWindow::exportTo(const ExportFormat& format, const QString& file) {
    // The wait cursor is taken off on both paths before any message. Only exceptions derived from
    // std::exception are caught.
    if (!format.write) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        format.write(report_, file);
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::ShowError(e);
        return false;
    }
}

// ---- page setup and editing

void PreviewWindow::setPageSetup(const PageSetup& current, Reprepare reprepare) {
    // The Page setup action is visible only while a non-empty callback is set.
    setup_ = current;
    reprepare_ = std::move(reprepare);
    action(Command::PageSetup)->setVisible(static_cast<bool>(reprepare_));
}

void PreviewWindow::setEdit(Edit edit) {
    edit_ = std::move(edit);
    action(Command::Edit)->setVisible(static_cast<bool>(edit_));
}

void PreviewWindow::setRenderer(PageView::Renderer renderer) {
    // The window keeps its own copy because printTo draws with it as well as the view.
    renderer_ = renderer;
    view_->setRenderer(std::move(renderer));
}

void PreviewWindow::setDocumentFiles(SaveDocument save, LoadDocument load) {
    saveDocument_ = std::move(save);
    loadDocument_ = std::move(load);
    // showReport brings the visibility of Save and Open up to date with the new callbacks.
    showReport();
}

void PreviewWindow::setExportFormats(std::vector<ExportFormat> formats) {
    formats_ = std::move(formats);
    fillExportMenu();
    showReport();
}

// The export button opens a menu with one entry a format.
void PreviewWindow::fillExportMenu() {
    // The menu is rebuilt whenever the formats change, so each captured index still points at the
    // right entry of formats_.
    QMenu* menu = action(Command::Export)->menu();
    menu->clear();
    for (int i = 0; i < static_cast<int>(formats_.size()); ++i) {
        QAction* entry = menu->addAction(QIcon::fromTheme(formats_[i].icon), formats_[i].caption);
        entry->setToolTip(formats_[i].filter);
        connect(entry, &QAction::triggered, this, [this, i] { exportChosen(i); });
    }
}

void PreviewWindow::pageSetupChosen() {
    // Does nothing without a reprepare callback. A cancelled dialog changes nothing.
    if (!reprepare_) return;
    PageSetupDialog dialog(setup_, this);
    if (dialog.exec() == QDialog::Accepted) applyPageSetup(dialog.setup());
}

bool PreviewWindow::applyPageSetup(const PageSetup& setup) {
    if (!reprepare_) return false;
    // Checks again because this can be called without the dialog. A bad setup is shown and the
    // pages stay as they were.
    const QString problem = PageSetupDialog::problem(setup);
    if (!problem.isEmpty()) {
        ui::ErrorBox(problem);
        return false;
    }
    std::optional<PreparedReport> prepared;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        prepared = reprepare_(setup);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::ShowError(e); // the pages shown stay as they were
        return false;
    }
    QApplication::restoreOverrideCursor();
    // An empty result from reprepare_ leaves the report and setup_ as they were; setup_ changes
    // only after a report is prepared.
    if (!prepared) return false;
    setup_ = setup;
    setReport(std::move(*prepared));
    return true;
}

void PreviewWindow::editChosen() {
    // An empty result keeps the shown pages; a new report replaces them through setReport.
    if (!edit_) return;
    std::optional<PreparedReport> prepared;
    try {
        prepared = edit_();
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return;
    }
    if (prepared) setReport(std::move(*prepared));
}

void PreviewWindow::outlineClicked(QTreeWidgetItem* item) {
    // The page number was stored in the item's UserRole by fillOutline; goToPage clamps it.
    if (item) goToPage(item->data(0, Qt::UserRole).toInt());
}

// ---- finding

void PreviewWindow::showFindBar() {
    findBar_->show();
    findText_->setFocus();
    findText_->selectAll();
}

void PreviewWindow::findNext() {
    // With no text, the bar is shown and focused instead of searching.
    if (findText_->text().isEmpty()) {
        showFindBar();
        return;
    }
    find(findText_->text(), findCase_->isChecked());
}

QString PreviewWindow::findStatus() const {
    return findStatus_->text();
}

bool PreviewWindow::find(const QString& text, bool caseSensitive) {
    if (text.isEmpty() || pageCount() == 0) return false;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Go on after the item found last for the same question; a new question starts on the page
    // the reader is on.
    int page = currentPage(), item = 0;
    // It is the same question again only if the text and case match the last search and an item is
    // still marked; a cleared mark, a changed text or a new report starts a new search.
    const bool again = text == lastFind_ && caseSensitive == lastCase_ && view_->markedPage() >= 0;
    if (again) {
        page = view_->markedPage();
        item = view_->markedItem() + 1;
    }
    lastFind_ = text;
    lastCase_ = caseSensitive;

    const int count = pageCount();
    const int startPage = page, startItem = item;
    bool wrapped = false;
    // Visit every item once, from the starting point round to just before it.
    for (int step = 0; step <= count; ++step) {
        const int p = (startPage + step) % count;
        // Passing page 0 from a later start page counts as a wrap. When the search starts on page
        // 0 only the final revisit does, so the status line says the search went on from the
        // beginning.
        if (step > 0 && p == 0 && startPage != 0) wrapped = true;
        if (step == count && startPage == 0) wrapped = true;
        const auto& items = report_.pages[p].items;
        const int first = step == 0 ? startItem : 0;
        const int last = step == count ? startItem : static_cast<int>(items.size());
        // Bounded by the item count as well, because startItem can be one past the last item after
        // a find on the last item of a page.
        for (int i = first; i < last && i < static_cast<int>(items.size()); ++i) {
            if (!searchableText(items[i]).contains(text, cs)) continue;
            view_->markItem(p, i);
            findStatus_->setText(wrapped ? QStringLiteral("Пошук продовжено з початку документа.")
                                         : QString());
            return true;
        }
    }
    // Not found clears the mark, so the next call with the same text counts as a new search from
    // the current page.
    view_->markItem(-1, -1);
    findStatus_->setText(QStringLiteral("Текст «%1» не знайдено.").arg(text));
    return false;
}

} // namespace report
