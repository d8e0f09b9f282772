#pragma once
// A grid bound to a dataset through its data source: Qt's model/view over the dataset's rows,
// the view's current row following the dataset's cursor and the other way round.

#include "CellEditing.h"

#include "platform/db/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <map>

class QMenu;

namespace ui {

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 64;
    bool readOnly = false;
    Qt::Alignment titleAlignment = Qt::AlignCenter;
};

// The rows of a dataset as a table model. Display texts use the fields' display formats, edit
// texts their edit formats. An edited cell puts the row into the edit state and writes its field;
// the row is posted when the dataset leaves it or its window posts it.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(db::DataSource* source, QObject* parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    db::DataSet* dataSet() const { return source_ ? source_->dataSet() : nullptr; }
    db::Field* fieldOf(int column) const;
    bool readOnly = false;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // A dataset that reads its rows bit by bit gives the next ones when the view reaches the
    // end; the rest come while the program waits for the user.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The model row of the row being inserted, or -1; the dataset's row that a model row shows,
    // -1 for the row being inserted.
    int insertingRow() const;
    int dataSetRow(int row) const;

signals:
    // An edit the dataset refused; the grid shows the error.
    void editFailed(const QString& text, bool databaseError);
    // Reading more rows failed; the rows held stay.
    void readFailed(const QString& text);

private:
    void reset();
    void readWhenIdle();
    bool showsInsert_ = false;
    bool readScheduled_ = false;
    QPointer<db::DataSource> source_;
    std::vector<GridColumn> columns_;
};

// The colours of one cell, decided by the grid's owner from the row's values and the cell's
// state; invalid colours keep the grid's own.
struct CellColors {
    QColor background;
    QColor text;
};
using CellStyler =
    std::function<void(int row, int column, QStyle::State state, CellColors& colors)>;

class DbGrid : public CellEditingView<QTableView> {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    // Binds the grid to a data source with its columns.
    void setDataSource(db::DataSource* source, std::vector<GridColumn> columns);
    db::DataSource* dataSource() const { return source_; }
    db::DataSet* dataSet() const { return model_ ? model_->dataSet() : nullptr; }
    DataSetModel* dataModel() const { return model_; }

    // Read-only whole-row selection (several rows when multiSelect), or in-place editing.
    void setReadOnly(bool readOnly, bool multiSelect = false);
    // The selected rows' bookmarks, in row order.
    std::vector<db::Bookmark> selectedBookmarks() const;
    // The field name of the column at a display position.
    QString columnField(int column) const;

    // Writes the text of a cell still being typed into its field, as a post must have it first
    // (the row stays in its edit state); false when the field refused it.
    bool commitEditor();

    // The columns that fill the width the others leave, so that a wide window shows more of their
    // texts and a narrow one the other columns whole. They share it in proportion to the widths
    // they were last given (by the window, the settings file or the user's mouse), become no
    // narrower than their titles need, and keep the given widths in a grid that has to scroll.
    void setStretchColumns(std::vector<int> columns);
    // A column's width without the free width it was given: what the window remembers.
    int givenColumnWidth(int column) const;
    // Gives the column that width; a stretching column takes its share of the free width on top.
    // (The user's drag of a column's edge changes the width it was given by as much as the edge
    // moved.)
    void setColumnWidth(int column, int width);
    // Widens a column whose title would be cut; a wider one keeps its width.
    void widenToTitle(int column);

    // The owner paints cells by deciding their colours.
    void setCellStyler(CellStyler styler);
    const CellStyler& cellStyler() const { return styler_; }
    void setPopupMenu(QMenu* menu);

signals:
    void mouseReleased();
    // A double click anywhere in the grid, also on an empty one.
    void doubleClickedAnywhere();
    void columnResized(int column, int width);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class GridDelegate;
    void followDataSet();
    void cancelRow();
    void spreadFreeWidth();
    void columnWasResized(int column, int oldWidth, int width);
    // The stretching columns with the widths they were given.
    std::map<int, int> stretchWidths_;
    bool spreading_ = false;
    bool settingWidth_ = false; // setColumnWidth is at work: the resize is not the user's
    QPointer<QWidget> editor_;  // the cell editor last opened
    bool editRefused_ = false;
    QPointer<db::DataSource> source_;
    DataSetModel* model_ = nullptr;
    CellStyler styler_;
    QMenu* popup_ = nullptr;
    bool following_ = false;
};

} // namespace ui
