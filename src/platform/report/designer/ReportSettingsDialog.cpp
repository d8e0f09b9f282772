/*
 * Edits the report's title and its variables, each a name and an expression, in a two-column table
 * that the Add and Remove buttons grow and shrink. The caller reads title() and variables() once
 * the dialog is accepted. accept keeps the dialog open and shows the reason while problem() finds
 * a fault in the rows. Rows left wholly empty are dropped instead of being refused.
 */
#include "ReportSettingsDialog.h"

#include "platform/ui/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

ReportSettingsDialog::ReportSettingsDialog(const QString& title,
                                           const std::vector<TemplateVariable>& variables,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ReportSettingsDialog"));
    setWindowTitle(QStringLiteral("Властивості звіту"));
    title_ = new QLineEdit(title);
    table_ = new QTableWidget(0, 2);
    table_->setHorizontalHeaderLabels({QStringLiteral("Змінна"), QStringLiteral("Вираз")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 160);
    table_->verticalHeader()->hide();
    // Each cell gets an item, so variables() and in-place editing find one in every cell.
    for (const TemplateVariable& v : variables) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, 0, new QTableWidgetItem(v.name));
        table_->setItem(row, 1, new QTableWidgetItem(v.expression));
    }

    auto* add = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")),
                                QStringLiteral("Додати змінну"));
    auto* remove = new QPushButton(QIcon::fromTheme(QStringLiteral("list-remove")),
                                   QStringLiteral("Видалити змінну"));
    connect(add, &QPushButton::clicked, this, &ReportSettingsDialog::addVariable);
    connect(remove, &QPushButton::clicked, this, &ReportSettingsDialog::removeVariable);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Гаразд"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Назва звіту:"), title_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral(
        "Змінні звіту: значення дає вираз (текст пишеться в лапках: '20'); змінні програми "
        "(FirmName, PercentNDS…) заміняють однойменні змінні шаблону.")));
    // The label just added is the last item of the layout, so it is fetched back from there to
    // turn word wrap on.
    layout->itemAt(layout->count() - 1)->widget()->setProperty("wordWrap", true);
    layout->addWidget(table_, 1);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);
    resize(720, 460);
}

QString ReportSettingsDialog::title() const {
    return title_->text().trimmed();
}

// Cells are trimmed, and a row with only one side filled is kept so that problem can say what it
// lacks. Table order is kept, and problem checks rows in that order.
std::vector<TemplateVariable> ReportSettingsDialog::variables() const {
    std::vector<TemplateVariable> out;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const auto text = [&](int column) {
            const QTableWidgetItem* item = table_->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        // A row left wholly empty is no variable.
        if (text(0).isEmpty() && text(1).isEmpty()) continue;
        out.push_back({text(0), text(1)});
    }
    return out;
}

// The items in both cells let the name cell open for typing at once.
void ReportSettingsDialog::addVariable() {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem);
    table_->setItem(row, 1, new QTableWidgetItem);
    table_->setCurrentCell(row, 0);
    table_->editItem(table_->item(row, 0));
}

// Does nothing when no row is current.
void ReportSettingsDialog::removeVariable() {
    const int row = table_->currentRow();
    if (row >= 0) table_->removeRow(row);
}

// Returns the first fault in table order, or empty text when every variable passes. Names must be
// ASCII identifiers: "Rate2" passes, but "2Rate" and "Ставка" fail. Duplicates are matched
// ignoring case, so "Total" after "total" is reported under the second spelling. The expression is
// checked only after the name.
QString ReportSettingsDialog::problem(const std::vector<TemplateVariable>& variables) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QSet<QString> names;
    for (const TemplateVariable& v : variables) {
        if (v.name.isEmpty())
            return QStringLiteral("У змінної з виразом «%1» немає назви.").arg(v.expression);
        if (!identifier.match(v.name).hasMatch())
            return QStringLiteral("Назва змінної «%1» має складатися з латинських літер, цифр і "
                                  "знаків підкреслення і не починатися з цифри.")
                .arg(v.name);
        if (names.contains(v.name.toLower()))
            return QStringLiteral("Змінна «%1» вказана двічі.").arg(v.name);
        names.insert(v.name.toLower());
        if (v.expression.isEmpty())
            return QStringLiteral("У змінної «%1» немає виразу.").arg(v.name);
    }
    return {};
}

// Checks what the table holds at this moment; on a fault the dialog stays open with the rows as
// the user typed them.
void ReportSettingsDialog::accept() {
    const QString why = problem(variables());
    if (!why.isEmpty()) {
        ui::ErrorBox(why);
        return;
    }
    QDialog::accept();
}

} // namespace report
