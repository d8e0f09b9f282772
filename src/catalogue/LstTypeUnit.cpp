/*
 * Lists the units of measure in a grid with one Name column, lets Enter choose the current unit
 * and opens the unit edit window for adds and edits. A unit is not deleted while a parameter kind
 * still refers to it, and the refusal names those kinds.
 */
#include "LstTypeUnit.h"

#include "EdTypeUnit.h"

#include "ui_TListTypeUnit.h"

#include "platform/db/Statement.h"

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

bool TListTypeUnit::mayDelete() {
    return unlessInUse([this] {
        // Kinds are read in order of name and then key, so the list in the message does not change
        // from one delete attempt to the next.
        db::Statement kinds(
            dm.ftrService,
            QStringLiteral("SELECT \"Name\", \"ID_TypeParameter\" FROM \"TypeParameter\" "
                           "WHERE \"ID_TypeUnit\" = :Unit "
                           "ORDER BY \"Name\", \"ID_TypeParameter\""));
        kinds.setParam(QStringLiteral("Unit"),
                       dataSet().fieldByName(QStringLiteral("ID_TypeUnit")).value());
        kinds.execute();
        QStringList names;
        while (kinds.fetch()) {
            const QString name = kinds.value(0).toString().trimmed();
            // A kind with a blank name is shown by its key instead; key 12, for example, gives
            // "код 12".
            names.append(name.isEmpty() ? QStringLiteral("код ") + kinds.value(1).toString()
                                        : name);
        }
        // With no kinds left the unit may be deleted, which the empty string signals.
        if (names.isEmpty()) return QString();
        // Its kinds would lose their unit, and a unit made later could take its key.
        return QStringLiteral("Одиниця виміру «%1» використовується у видах параметрів: %2.\n\n"
                              "Тому видалити її не можна.")
            .arg(rowName(), names.join(QStringLiteral(", ")));
    });
}
