#pragma once
// The template's own settings in the designer: its title and its variables, each a name and the
// expression that gives its value.

#include "platform/report/Template.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QTableWidget;

namespace report {

class ReportSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ReportSettingsDialog(const QString& title, const std::vector<TemplateVariable>& variables,
                         QWidget* parent = nullptr);

    QString title() const;
    std::vector<TemplateVariable> variables() const;
    QLineEdit* titleEdit() const { return title_; }
    QTableWidget* table() const { return table_; }
    void addVariable();
    void removeVariable();
    // Why the variables cannot be kept (empty when they can): a variable without a name, a
    // name that is no identifier or is given twice, one without an expression.
    static QString problem(const std::vector<TemplateVariable>& variables);

    void accept() override;

private:
    QLineEdit* title_;
    QTableWidget* table_;
};

} // namespace report
