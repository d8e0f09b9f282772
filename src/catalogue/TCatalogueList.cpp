/*
 * List window shared by the catalogue pairs. A tool bar holds create, change, delete and choose,
 * plus a record navigator. The same four actions sit in the grid's context menu, with short-cuts
 * that work only while the grid has focus. A subclass supplies the body and its grid through
 * setBody. The commands act on target_, which is the pair's own dataset unless setTarget points
 * them at another grid's rows with that pair's edit window. Create and Change put the target into
 * insert or edit and open its editor with Hint "New" or "Edit". Delete counts what a collection or
 * section carries with it, asks, and then removes either the whole branch or the single row. Hint
 * "Select" in and "Ok" or "Cancel" out give choosing mode.
 */
#include "TCatalogueList.h"

#include "data/module/CatalogueBranch.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// What goes with a collection or section, for the delete question; one line per kind present.
QString dependantsText(const module::BranchCount& c) {
    // Lines appear in this order and zero counts are skipped. For example, sections 3 and notes 0
    // give only "- розділів: 3".
    const std::pair<int, const char*> kinds[] = {{c.sections, "розділів"},
                                                 {c.subSections, "підрозділів"},
                                                 {c.coefficients, "коефіцієнтів індексації"},
                                                 {c.parameters, "параметрів"},
                                                 {c.categories, "категорій"},
                                                 {c.notes, "приміток"},
                                                 {c.tableRows, "рядків таблиць значень"}};
    QString text = QStringLiteral("\n\nРазом з ним буде видалено:");
    for (const auto& [n, what] : kinds)
        if (n > 0) text += QStringLiteral("\n- %1: %2").arg(QString::fromUtf8(what)).arg(n);
    return text;
}

// The estimate lines that use what goes: the calculation refuses an estimate with a line whose
// collection or section is gone, so the question says how many estimates that stops.
QString estimateLinesText(const module::BranchCount& c) {
    // The count of lines is always stated. The number of estimates that will stop calculating is
    // added only when at least one line is affected.
    QString text = QStringLiteral("\n\nРядків кошторисів, що використовують видалені записи: %1.")
                       .arg(c.estimateLines);
    if (c.estimateLines > 0)
        text += QStringLiteral("\nКошторисів, які не обчислюватимуться, доки з них не буде "
                               "видалено такі рядки: %1.")
                    .arg(c.estimates);
    return text;
}

QAction* gridAction(QWidget* owner, const char* name, const QString& text, const char* icon,
                    QList<QKeySequence> keys) {
    auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(text);
    a->setShortcuts(keys);
    // With a widget context the short-cuts fire only while a widget the action was added to has
    // focus; setBody adds them to the grid.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

} // namespace

TCatalogueList::TCatalogueList(TDM4& dm, const char* className, QWidget* parent)
    : ui::ModalForm(parent), dm(dm),
      pair(catalogue::windowPair(className)), target_{&(dm.*(pair.source)), &pair,
                                                      [this]() -> ui::ModalForm& {
                                                          // The lambda puts off calling editWindow until a
                                                          // command runs. That call is pure virtual, so it
                                                          // cannot be made while this base is still being
                                                          // constructed.
                                                          return editWindow();
                                                      }} {
    setObjectName(QString::fromLatin1(className));
    HelpContext = pair.listHelp;

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(16, 16));

    nAppend = gridAction(this, "nAppend", QStringLiteral("Створити"), "document-new",
                         {QKeySequence(Qt::CTRL | Qt::Key_N)});
    nEdit = gridAction(this, "nEdit", QStringLiteral("Змінити"), "document-edit",
                       {QKeySequence(Qt::CTRL | Qt::Key_E)});
    nDelete = gridAction(this, "nDelete", QStringLiteral("Видалити"), "edit-delete",
                         {QKeySequence(Qt::CTRL | Qt::Key_D)});
    nSelect = gridAction(this, "nSelect", QStringLiteral("Обрати"), "dialog-ok-apply",
                         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(nAppend, &QAction::triggered, this, &TCatalogueList::Create);
    connect(nEdit, &QAction::triggered, this, &TCatalogueList::Change);
    connect(nDelete, &QAction::triggered, this, &TCatalogueList::Delete);
    connect(nSelect, &QAction::triggered, this, &TCatalogueList::Choose);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The tool buttons run the same commands; their short-cuts belong to the grid alone.
    const auto toolFor = [this](QAction* a, const char* name) {
        PopupMenu1->addAction(a);
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setText(a->text());
        b->setIcon(a->icon());
        b->setToolTip(a->text());
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        ToolBar1->addWidget(b);
        return b;
    };
    tbAppend = toolFor(nAppend, "tbAppend");
    tbEdit = toolFor(nEdit, "tbEdit");
    tbDelete = toolFor(nDelete, "tbDelete");
    tbSelect = toolFor(nSelect, "tbSelect");
    ToolBar1->addSeparator();
    DBNavigator1 = new ui::DbNavigator(ToolBar1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                                     ui::NavigateButton::Next, ui::NavigateButton::Last});
    DBNavigator1->setDataSource(target_.source);
    // Kept as a marker, so that addToolButton inserts a subclass's extra commands between the four
    // commands and the navigator.
    navigatorPlace_ = ToolBar1->addWidget(DBNavigator1);

    aExit = new QAction(this);
    aExit->setObjectName(QStringLiteral("aExit"));
    aExit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(aExit, &QAction::triggered, this, &QDialog::close);
    addAction(aExit);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(ToolBar1);

    // The window's own actions step aside while the grid has the focus, so that a key both
    // claim goes to the grid's command.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // DBGrid1 is null until setBody runs, so before that no action is disabled. Only actions
        // registered through addWindowAction are switched.
        const bool inGrid = DBGrid1 && now == DBGrid1;
        for (QAction* a : windowActions_)
            a->setEnabled(!inGrid);
    });
}

TCatalogueList::~TCatalogueList() {
    // The focus moves while the children go; the actions must not hear of it by then.
    disconnect(qApp, nullptr, this, nullptr);
}

void TCatalogueList::setBody(QWidget* body, std::vector<ui::GridColumn> columns,
                             const char* gridName) {
    layout_->addWidget(body, 1);
    // The body must contain a DbGrid with this object name. The grid always shows the pair's own
    // dataset, whatever the target is.
    DBGrid1 = body->findChild<ui::DbGrid*>(QString::fromLatin1(gridName));
    DBGrid1->setDataSource(&(dm.*(pair.source)), std::move(columns));
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setPopupMenu(PopupMenu1);
    DBGrid1->addActions({nAppend, nEdit, nDelete, nSelect});
    connect(DBGrid1, &ui::DbGrid::doubleClickedAnywhere, this, &TCatalogueList::GridDblClick);
}

QToolButton* TCatalogueList::addToolButton(const char* objectName, const QString& text,
                                           const char* icon, std::function<void()> run) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    connect(b, &QToolButton::clicked, this, std::move(run));
    ToolBar1->insertWidget(navigatorPlace_, b);
    return b;
}

void TCatalogueList::addWindowAction(QAction* action) {
    // The window-wide context makes the key work anywhere in the window, and the focusChanged
    // handler then turns the action off while the grid has focus.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    windowActions_.push_back(action);
}

void TCatalogueList::setTarget(db::DataSource* source, const catalogue::WindowPair* targetPair,
                               std::function<ui::ModalForm&()> editor) {
    // The navigator follows the new target, so its steps move the same rows the commands act on.
    target_ = {source, targetPair, std::move(editor)};
    DBNavigator1->setDataSource(source);
}

void TCatalogueList::resetTarget() {
    setTarget(&(dm.*(pair.source)), &pair, [this]() -> ui::ModalForm& { return editWindow(); });
}

bool TCatalogueList::hasRows() const {
    const db::DataSet& ds = dataSet();
    return ds.isActive() && !ds.isEmpty();
}

// Only std::exception is caught. It is shown, and false tells the caller to stop there.
bool TCatalogueList::guarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
    return false;
}

void TCatalogueList::Create() {
    // The editor is fetched before append. If append fails, nothing is shown, and the create
    // command never calls afterChange.
    ui::ModalForm& edit = target_.editor();
    if (!guarded([this] { dataSet().append(); })) return;
    edit.Hint = QStringLiteral("New");
    edit.ShowModal();
}

void TCatalogueList::Change() {
    // With no open, non-empty rows there is nothing to change, so the command does nothing.
    if (!hasRows()) return;
    ui::ModalForm& edit = target_.editor();
    if (!guarded([this] { dataSet().edit(); })) return;
    edit.Hint = QStringLiteral("Edit");
    edit.ShowModal();
    afterChange(edit.Hint == QLatin1String("Ok"));
}

void TCatalogueList::afterChange(bool) {}

void TCatalogueList::Delete() {
    if (!hasRows() || !mayDelete()) return;
    // A collection or section goes with everything under it, after a question that says what.
    std::optional<module::BranchRoot> root;
    module::BranchCount dependants;
    if (!guarded([&] {
            // A row that is not a collection or section gives no root, so nothing is counted and
            // the row is removed on its own.
            root = module::branchRootOf(dm, dataSet());
            if (root) dependants = module::countBranch(dm, *root);
        }))
        return;
    // A root with no dependants is still deleted as a single row, but its estimate-line count can
    // still make the question warn.
    const bool branch = root && dependants.hasDependants();
    // Lines of estimates that use the row stop those estimates calculating: the question says so,
    // for a row alone as well, and Enter keeps the row.
    const bool inUse = root && dependants.estimateLines > 0;
    QString question =
        QString::fromUtf8(target_.pair->deleteQuestion) + rowName() + QStringLiteral(" ?");
    if (branch) question += dependantsText(dependants);
    if (branch || inUse) question += estimateLinesText(dependants);
    // When estimates would be affected, the question defaults to Cancel, so pressing Enter keeps
    // the row.
    if (!(inUse ? ui::ConfirmOkCancelDefaultCancel(question) : ui::ConfirmOkCancel(question)))
        return;
    if (branch)
        guarded([&] { module::deleteBranch(dm, *root); });
    else
        guarded([this] { dataSet().remove(); });
}

bool TCatalogueList::unlessInUse(const std::function<QString()>& refusal) {
    try {
        const QString text = refusal();
        // An empty text means nothing uses the row, so the delete may go ahead. A failed look-up
        // refuses it like a refusal text does.
        if (text.isEmpty()) return true;
        ui::ErrorBox(text);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
    return false;
}

QString TCatalogueList::rowName() const {
    return dataSet().fieldByName(QStringLiteral("Name")).asString();
}

void TCatalogueList::Choose() {
    // Choosing looks at the own grid's rows, not the target, because the chosen row is read from
    // the pair's dataset.
    if (!ownDataSet().isActive() || ownDataSet().isEmpty()) return;
    Hint = QStringLiteral("Ok");
    close();
}

void TCatalogueList::GridDblClick() {
    // For example, an empty own list whose pair has createOnEmptyDoubleClick creates a row.
    // Otherwise in "Select" mode a double click chooses, and in any other mode it changes the
    // current row.
    if (pair.createOnEmptyDoubleClick && ownDataSet().isActive() && ownDataSet().isEmpty())
        Create();
    else if (Hint == QLatin1String("Select"))
        Choose();
    else
        Change();
}

void TCatalogueList::showEvent(QShowEvent* event) {
    // Every command of the tool bar in sight, none behind its extension button.
    const int wanted = ToolBar1->sizeHint().width() + 24;
    if (width() < wanted) resize(wanted, height());
    ui::ModalForm::showEvent(event);
    // Every showing starts on the window's own rows, so a target chosen during an earlier visit
    // does not carry over.
    resetTarget();
    if (DBGrid1) DBGrid1->setFocus();
    // An empty list opens the edit window for its first row at once, over the list.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && ownDataSet().isActive() && ownDataSet().isEmpty()) Create();
    });
}

void TCatalogueList::formClosing() {
    // Any answer other than "Ok", including a leftover "Select", is turned into "Cancel".
    if (Hint != QLatin1String("Ok")) Hint = QStringLiteral("Cancel");
}
