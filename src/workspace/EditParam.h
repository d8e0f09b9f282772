#pragma once
// The section-parameter editor: the tree of the current estimate's collections and section lines,
// the grid of the chosen line's parameters with the pick lists the catalogue offers, and the
// catalogue note of the grid's current parameter beside them.

#include "platform/ui/ModalForm.h"

#include <QPointer>
#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QTreeWidgetItem;
class TDM4;
class TMain;

namespace db {
class DataSet;
}

namespace ui {
class DbLabel;
}

namespace Ui {
class TEditParam;
}

class TEditParam : public ui::ModalForm {
    Q_OBJECT
public:
    // The commands that belong to the main window (calculate, add sections, print, the other
    // lists) are handed to `main`; without one they do nothing.
    explicit TEditParam(TDM4& dm, TMain* main = nullptr, QWidget* parent = nullptr);
    ~TEditParam() override;

    // Rebuilds the tree from the current estimate and selects the line of these keys (the first
    // line when none has them). Loads nothing.
    void FillSectionTree(int serviceId, int costLnkId);
    // The tree's choice: stores the grid when another line is chosen or the grid was changed,
    // then shows the chosen line.
    void SelectTreeSection();
    // Shows the parameters of TbCostLnk's current line.
    void LoadSectionParams();
    // Writes the rows the user changed back into the parameter rows of the shown line.
    void StoreSectionParams();
    // The pick list of the grid's current row and the note of its parameter.
    void ShowRowInfo();
    // Runs a select on the catalogue and fills the list: the second column's texts when the
    // result has more than two columns, else the first's; rows with an empty first column add
    // nothing.
    void FillPickList(const QString& sql, QStringList& list);
    // The double click of the grid: the current row's value steps through its pick list.
    void StepValue();

    // The estimate's header values: 0 fills the five combos from the estimate; 1 to 5 writes
    // the combo of that number (price, area, perimeter, plots, points) into it.
    void SyncHeaderField(int N);
    // What was typed in the combo of that number (1 to 5) is written as SyncHeaderField writes it:
    // always, or, without `always`, only when the text differs from what the estimate holds. A
    // text that is no number for its combo writes nothing: the user is told, and the combo keeps
    // the text and the focus (at the program's end the text is given up, the estimate's value
    // shown again); false then.
    bool TakeHeaderField(int N, bool always = false);
    // The five in turn; false at the first one refused (at the program's end, when any was).
    bool TakeHeaderFields();
    // The six rounded totals the price combo offers.
    static QStringList priceItems(double sumFull);

    // Commands of the toolbar and the tree's menu.
    void tbCalcClick();
    // A click on a switch (already toggled): the settings file, the settings window, the
    // estimate's flag, then a calculation.
    void switchClick(QAction* sw);
    void tbSetupClick();
    void tbEditClick();
    void tbNewClick();
    void ToolButton3Click();
    void tbDeleteClick();
    void tbCreateListClick();
    void tbPrintClick();
    void tbPrint2Click();

    // The line the grid shows (0 for none) and whether the grid changed since it was loaded.
    int CurServiceID = 0;
    int CurCostLnkID = 0;
    bool ParamsModified = false;

    std::unique_ptr<Ui::TEditParam> form;
    QToolBar* ToolBar1;
    QAction *tbEdit, *ToolButton3, *tbNew, *tbDelete, *tbCreateList, *tbCalc, *tbPrint, *tbPrint2,
        *tbFROpen, *tbFREdit, *tbListService, *tbListTemplate, *tbSetup, *tbPDV, *tbEDP, *tbExpert,
        *tbIndex;
    ui::DbLabel* DBText1;
    QComboBox *cbSum_Real, *cbArea, *cbPerimetr, *cbCountObject, *cbCountPoint;
    QMenu* pMenu;
    QAction *nCostAppend, *nCostDelete, *nCalc, *nPrint, *nEdit, *N1, *aExit;

    // What was typed in the combos is taken first; a text that is no number keeps the window open,
    // except at the program's end, which gives it up and says so.
    void done(int result) override;

protected:
    void formClosing() override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

    // Window events: the switches and header values on showing; the tree and the grid each time
    // the window comes to the front; the grid and what was typed in the header combos stored each
    // time it goes behind or closes.
    void FormShow();
    void FormActivate();
    void FormDeactivate();

private:
    // A parameter row that has a grid row, in grid order.
    struct GridRow {
        qint64 idCostParam = 0;
        int idTypeParameter = 0;
        int valueKind = 0;
        bool coefficient = false;
        QString loadedText; // the value text as loaded
    };
    // Whether the current parameter row has a grid row; its parameter kind's value kind.
    bool hasGridRow(int& valueKind) const;
    // Moves the catalogue to the section of the current parameter row; false when it is not there.
    bool locateCatalogueSection() const;
    QString noteText(int kindId) const;
    void addCategories(QStringList& list) const;
    bool moveToGridRow(int row) const;
    // Whether the header combo's text differs from what the estimate holds.
    bool headerChanged(int N) const;

    void buildFrame();
    void buildHeader();
    // The four switches with their estimate flags and settings keys.
    struct Switch;
    const std::vector<Switch>& switches() const;
    // The four flags from the switches, as "T" or "F".
    void writeFlags();
    // Shows a command's error; a command that fails part-way leaves what it posted.
    void guarded(const std::function<void()>& command);
    // Writes a value of the estimate's header that enters the calculation and prices the
    // estimate with it, as one command of the main window's.
    void storePriced(const std::function<void()>& write);
    // Rebuilds the tree on the collection of that dataset's current row and TbCostLnk's line,
    // and shows the line.
    void reloadOn(const db::DataSet& collections);
    // The integer of a field of the current row; 0 for an empty or closed dataset.
    static int currentKey(const db::DataSet& ds, const char* field);

    TDM4& dm_;
    TMain* main_;
    std::vector<GridRow> rows_;
    // Set while a combo's text is taken: a message or a window shown there must not take it again.
    bool taking_ = false;
    // Set while an activation or deactivation is handled: a message shown there moves the
    // window behind and to the front again, which must not run them once more.
    bool inEvent_ = false;
};

// The one editor window, made on first use.
extern QPointer<TEditParam> EditParam;
