#pragma once
// The estimate search window: criteria typed into a key/value grid, the estimates that meet them
// with their totals, and moving the estimate list to them one after another.

#include "platform/db/DataSet.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {
class DbGrid;
}

class TSeekCost : public QDialog {
    Q_OBJECT
public:
    explicit TSeekCost(QWidget* parent = nullptr);
    ~TSeekCost() override;

    // The criterion rows: key text and the column each one searches.
    static constexpr int kRows = 11;
    void setCriterion(int row, const QString& text); // rows from 1
    bool HasCriterion(int row) const;
    QString CriterionText(int row) const;

    // The statement a search runs, and its parameters: the criteria as their columns hold them.
    // Raises sys::ConversionError for a date or an area that is none.
    QString searchStatement(QVariantMap& params) const;

    void sbFindClick();
    void sbFindNextClick();
    void DBGrid1DblClick();
    // Find next from the main window (F3): only when the result is open.
    void findNext();

    QTableWidget* ValueListEdit;
    db::DataSet* QbSelect;
    ui::DbGrid* DBGrid1;
    QPushButton *sbFind, *sbFindNext, *sbClose;
    QLabel* StatusBar1[3];
    QAction* aHelp;

signals:
    void helpRequested(const QString& topic);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<db::DataSet> query_;
    std::unique_ptr<db::DataSource> source_;
};
