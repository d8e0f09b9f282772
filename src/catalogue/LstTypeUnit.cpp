#include "LstTypeUnit.h"

#include "EdTypeUnit.h"

#include "ui_TListTypeUnit.h"

#include <QAction>

QPointer<TListTypeUnit> ListTypeUnit;

TListTypeUnit::TListTypeUnit(TDM4& dm, QWidget* parent)
    : TCatalogueList(dm, "TListTypeUnit", parent) {
    setWindowTitle(QStringLiteral("Список одиниць виміру"));
    auto* body = new QWidget(this);
    Ui::TListTypeUnit().setupUi(body);
    setBody(body, {{QStringLiteral("Name"), QStringLiteral("Найменування"), 300}}, "DBGridService");
    aEnter = new QAction(this);
    aEnter->setObjectName(QStringLiteral("aEnter"));
    aEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(aEnter, &QAction::triggered, this, &TCatalogueList::Choose);
    addWindowAction(aEnter);
    resize(480, 440);
}

ui::ModalForm& TListTypeUnit::editWindow() {
    return ui::formInstance(NewTypeUnit, dm, this);
}
