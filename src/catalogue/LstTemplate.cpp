/*
 * Shows the templates in one grid and, in a second read-only grid below a splitter, the sections
 * linked to the current template. The inherited commands and the navigator act on whichever grid
 * last took the focus: toLines points them at DbListServiceLnk and its edit window, and
 * resetTarget points them back at the templates. The line grid's menu and its double click
 * retarget before they run. A separate command opens the TListTemplateLst window in Edit mode.
 */
#include "LstTemplate.h"

#include "EdTemplate.h"
#include "EdTemplateLst.h"
#include "LstTemplateLst.h"

#include "ui_TListTemplate.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>

QPointer<TListTemplate> ListTemplate;

TListTemplate::TListTemplate(TDM4& dm, QWidget* parent)
    : TCatalogueList(dm, "TListTemplate", parent) {
    setWindowTitle(QStringLiteral("Список шаблонів кошторисів"));
    auto* body = new QWidget(this);
    Ui::TListTemplate form;
    form.setupUi(body);
    setBody(body, {{QStringLiteral("Name"), QStringLiteral("Найменування"), 600}}, "DBGridService");
    // The grid that setBody builds is also kept as DBGridService, so that the focus handler can
    // tell it apart from the line grid.
    DBGridService = DBGrid1;
    PopupMenu1->setObjectName(QStringLiteral("pmService"));

    DBGridList = form.DBGridList;
    DBGridList->setDataSource(&dm.DbListServiceLnk,
                              {{QStringLiteral("Number"), QStringLiteral("Номер"), 60},
                               {QStringLiteral("Name"), QStringLiteral("Найменування"), 540}});
    DBGridList->setReadOnly(true);
    DBGridList->horizontalHeader()->setStretchLastSection(true);

    nList = new QAction(QIcon::fromTheme(QStringLiteral("view-list-details")),
                        QStringLiteral("Розділи шаблону"), this);
    nList->setObjectName(QStringLiteral("nList"));
    // The key is added only to the template grid, so Ctrl+L works only while that grid has focus.
    nList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    nList->setShortcutContext(Qt::WidgetShortcut);
    connect(nList, &QAction::triggered, this, &TListTemplate::nListClick);
    PopupMenu1->insertAction(nSelect, nList);
    DBGridService->addAction(nList);
    tbList = addToolButton("tbList", QStringLiteral("Розділи шаблону"), "view-list-details",
                           [this] { nListClick(); });

    // The line grid's own menu, without short-cuts: the keys belong to the template grid.
    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    const auto lineCommand = [this](const char* name, const QString& text, const char* icon,
                                    void (TCatalogueList::*command)()) {
        auto* a = pmList->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text);
        a->setObjectName(QString::fromLatin1(name));
        // Each item first points the inherited command at the lines, so it acts on
        // DbListServiceLnk even while the template grid still has focus.
        connect(a, &QAction::triggered, this, [this, command] {
            toLines();
            (this->*command)();
        });
        return a;
    };
    nListAppend = lineCommand("nListAppend", QStringLiteral("Створити"), "document-new",
                              &TCatalogueList::Create);
    nListEdit = lineCommand("nListEdit", QStringLiteral("Змінити"), "document-edit",
                            &TCatalogueList::Change);
    nListDelete = lineCommand("nListDelete", QStringLiteral("Видалити"), "edit-delete",
                              &TCatalogueList::Delete);
    DBGridList->setPopupMenu(pmList);
    connect(DBGridList, &ui::DbGrid::doubleClickedAnywhere, this,
            &TListTemplate::DBGridListDblClick);

    // The grid that receives the focus decides what the tool bar and the navigator act on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving to any other widget leaves the target as it was.
        if (now == DBGridList)
            toLines();
        else if (now == DBGridService)
            resetTarget();
    });
    form.Splitter1->setSizes({280, 200});
    resize(820, 560);
}

ui::ModalForm& TListTemplate::editWindow() {
    return ui::formInstance(NewTemplate, dm, this);
}

// Retargets the inherited commands to the template's lines, with NewTemplateLst as the form that
// edits a line.
void TListTemplate::toLines() {
    setTarget(&dm.DbListServiceLnk, &catalogue::windowPair("TListTemplateLst"),
              [this]() -> ui::ModalForm& { return ui::formInstance(NewTemplateLst, dm, this); });
}

void TListTemplate::nListClick() {
    // Opens the lines window modally in Edit mode, from the template grid's menu, its key or the
    // tool button.
    TListTemplateLst& lines = ui::formInstance(ListTemplateLst, dm, this);
    lines.Hint = QStringLiteral("Edit");
    lines.ShowModal();
}

void TListTemplate::DBGridListDblClick() {
    // Retargets first, then changes the current line when hasRows holds and creates one otherwise.
    toLines();
    if (hasRows())
        Change();
    else
        Create();
}
