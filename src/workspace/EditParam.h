#pragma once
// The section-parameter editor: the tree of the current estimate's collections and section lines,
// the grid of the chosen line's parameters with the pick lists the catalogue offers, and the
// catalogue note of the grid's current parameter beside them.

#include "platform/ui/ModalForm.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidgetItem;
class TDM4;

namespace Ui {
class TEditParam;
}

class TEditParam : public ui::ModalForm {
    Q_OBJECT
public:
    explicit TEditParam(TDM4& dm, QWidget* parent = nullptr);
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

    // The line the grid shows (0 for none) and whether the grid changed since it was loaded.
    int CurServiceID = 0;
    int CurCostLnkID = 0;
    bool ParamsModified = false;

    std::unique_ptr<Ui::TEditParam> form;

protected:
    void formClosing() override;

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

    TDM4& dm_;
    std::vector<GridRow> rows_;
};

// The one editor window, made on first use.
extern QPointer<TEditParam> EditParam;
