#pragma once
// The list window of a catalogue pair: the rows of one dataset in a read-only grid, with the
// commands create, change, delete and choose, the navigator, and the mode word in and out.

#include "WindowPairs.h"

#include "platform/ui/DbGrid.h"
#include "platform/ui/ModalForm.h"

#include <functional>
#include <vector>

class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace ui {
class DbNavigator;
}

class TCatalogueList : public ui::ModalForm {
    Q_OBJECT
public:
    TCatalogueList(TDM4& dm, const char* className, QWidget* parent);
    ~TCatalogueList() override;

    // The rows the commands act on: the pair's own, or those another grid of the window shows.
    db::DataSource& dataSource() const { return *target_.source; }
    db::DataSet& dataSet() const { return *dataSource().dataSet(); }
    bool hasRows() const;
    // The rows of the window's own grid, which Choose chooses from.
    db::DataSet& ownDataSet() const { return *(dm.*(pair.source)).dataSet(); }

    // The commands of the list.
    void Create();
    void Change();
    void Delete();
    void Choose();
    void GridDblClick();

    TDM4& dm;
    const catalogue::WindowPair& pair;
    QToolBar* ToolBar1;
    ui::DbNavigator* DBNavigator1;
    ui::DbGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1;
    // The grid's context menu (its short-cuts act while the grid has the focus) and the window's
    // way out; the tool buttons tbAppend, tbEdit, tbDelete and tbSelect run the same commands.
    QAction *nAppend, *nEdit, *nDelete, *nSelect, *aExit;
    QToolButton *tbAppend, *tbEdit, *tbDelete, *tbSelect;

protected:
    // Puts the window's form under the tool bar; the form's grid of that name shows the dataset.
    void setBody(QWidget* body, std::vector<ui::GridColumn> columns,
                 const char* gridName = "DBGrid1");
    // Adds a command of the window's own to the tool bar, before the navigator.
    QToolButton* addToolButton(const char* objectName, const QString& text, const char* icon,
                               std::function<void()> run);
    // The pair's edit window, created on first use.
    virtual ui::ModalForm& editWindow() = 0;
    // Makes the commands and the navigator act on other rows with their own pair and edit window
    // (a window with a second grid); `editor` gives that pair's edit window.
    void setTarget(db::DataSource* source, const catalogue::WindowPair* targetPair,
                   std::function<ui::ModalForm&()> editor);
    // Back to the window's own rows.
    void resetTarget();
    // After the edit window of the change command closed; saved when it answered "Ok".
    virtual void afterChange(bool saved);
    // Whether the current row may be deleted, before the delete question; a refusal says why.
    virtual bool mayDelete() { return true; }
    // For mayDelete: `refusal` looks up what still uses the current row and says so, or gives an
    // empty text when nothing does. A refusal is shown and keeps the row, as does a failed look-up.
    bool unlessInUse(const std::function<QString()>& refusal);
    // What the delete question names the current row by: its "Name".
    virtual QString rowName() const;
    // A window action bound to a key that the grid's own short-cuts take while it has the focus.
    void addWindowAction(QAction* action);

    void showEvent(QShowEvent* event) override;
    void formClosing() override;

private:
    // Runs a dataset command; the database's refusal is shown and the command ends there.
    bool guarded(const std::function<void()>& command);
    struct Target {
        db::DataSource* source;
        const catalogue::WindowPair* pair;
        std::function<ui::ModalForm&()> editor;
    };
    Target target_;
    QVBoxLayout* layout_;
    QAction* navigatorPlace_;
    std::vector<QAction*> windowActions_;
};
