#pragma once
// The table of values of the current sub-section, edited in place in its grid: rows typed,
// copied and pasted through the clipboard, prices A and B swapped, the parameter columns
// shifted and the columns that no parameter of the section fills cleared.

#include "data/module/TDM4.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/ModalForm.h"

#include <QPointer>

#include <functional>

class QMenu;
class QToolBar;
class QToolButton;

namespace ui {
class DbNavigator;
}

class TListSrvTable : public ui::ModalForm {
    Q_OBJECT
public:
    TListSrvTable(TDM4& dm, QWidget* parent);

    void ToolButton1Click();  // delete the current row
    void ToolButton3Click();  // create a row at the end
    void ToolButton26Click(); // change the current row
    void ToolButton2Click();  // choose
    void ToolButton7Click();  // save the pending row
    void ToolButton5Click();  // swap A and B
    void ToolButton8Click();  // shift the parameters left
    void ToolButton9Click();  // shift the parameters right
    void ToolButton10Click(); // clear the columns that no parameter fills
    void N6Click();           // copy the selected rows
    void N2Click();           // paste rows
    void DBGrid1DblClick();

    TDM4& dm;
    QToolBar* ToolBar1;
    QToolButton *ToolButton1, *ToolButton3, *ToolButton26, *ToolButton2, *ToolButton7, *ToolButton5,
        *ToolButton8, *ToolButton9, *ToolButton10;
    ui::DbNavigator* DBNavigator;
    ui::DbGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction *MenuItem4, *MenuItem5, *MenuItem6, *N3, *N6, *N2, *aExit, *aDeleteRow;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void formClosing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::DataSet& table() const { return dm.TbSrvTable; }
    bool hasRows() const;
    bool editing() const;
    // Runs a dataset command; a refusal or an unreadable number is shown and ends it there.
    bool guarded(const std::function<void()>& command);
    // The pending row before the cursor leaves it: what is typed in a cell goes to its field, a
    // new row nobody touched is dropped, any other is posted. False when that was refused.
    bool settle();
    // The pending row as the window closes; false keeps the window open.
    bool closePending();
    // Edits and posts every row from the first, after the question; the table ends on its last.
    // `prepare` runs once, after the question and before the first row.
    void everyRow(const QString& question, bool yesNo,
                  const std::function<void(db::DataSet&)>& change,
                  const std::function<void()>& prepare = {});
    void pasteSlashes(const QStringList& lines);
    void pasteColumns(const QStringList& lines);
    // A new row that nothing has been written into since it was created.
    bool untouched_ = false;
};

extern QPointer<TListSrvTable> ListSrvTable;
