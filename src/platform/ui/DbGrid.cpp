#include "DbGrid.h"

#include "MessageBox.h"

#include "platform/db/Error.h"
#include "platform/db/UserText.h"
#include "platform/sys/ConversionError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>

namespace ui {

namespace {

bool isEditing(const db::DataSet* ds) {
    return ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
}

} // namespace

// ---- model ------------------------------------------------------------------------------------

DataSetModel::DataSetModel(db::DataSource* source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
    if (source_) {
        connect(source_, &db::DataSource::layoutChanged, this, &DataSetModel::reset);
        // Rows read later come at the end (never while a row is inserted: inserting reads them
        // all first).
        connect(source_, &db::DataSource::rowsAdded, this, [this](int first, int count) {
            beginInsertRows({}, first, first + count - 1);
            endInsertRows();
            readWhenIdle();
        });
        // A row being inserted is shown where it goes in, until it is posted or cancelled.
        connect(source_, &db::DataSource::stateChanged, this, [this](db::DataSetState state) {
            if ((state == db::DataSetState::Insert) != showsInsert_) reset();
        });
        connect(source_, &db::DataSource::fieldChanged, this, [this](db::Field*) {
            db::DataSet* ds = dataSet();
            if (!ds || !ds->isActive() || ds->recNo() < 1) return;
            const int row = ds->recNo() - 1;
            if (row < rowCount())
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            else
                reset();
        });
    }
}

void DataSetModel::reset() {
    beginResetModel();
    db::DataSet* ds = dataSet();
    showsInsert_ = ds && ds->state() == db::DataSetState::Insert;
    endResetModel();
    readWhenIdle();
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    const db::DataSet* ds = dataSet();
    return !parent.isValid() && ds && ds->isActive() && !ds->allRead();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    try {
        dataSet()->readMore();
    } catch (const db::Error& e) {
        emit readFailed(db::userText(e));
    }
}

void DataSetModel::readWhenIdle() {
    if (readScheduled_ || !canFetchMore({})) return;
    readScheduled_ = true;
    // A fiftieth of a second at a time: the window answers the user in between, and is not
    // repainted after every few rows.
    QTimer::singleShot(0, this, [this] {
        readScheduled_ = false;
        constexpr int kRows = 500;
        constexpr qint64 kStepMs = 20;
        QElapsedTimer spent;
        spent.start();
        try {
            while (canFetchMore({}) && spent.elapsed() < kStepMs)
                dataSet()->readMore(kRows);
        } catch (const db::Error& e) {
            emit readFailed(db::userText(e));
        }
    });
}

int DataSetModel::insertingRow() const {
    db::DataSet* ds = dataSet();
    return showsInsert_ && ds && ds->state() == db::DataSetState::Insert ? ds->recNo() - 1 : -1;
}

int DataSetModel::dataSetRow(int row) const {
    const int inserted = insertingRow();
    if (inserted < 0 || row < inserted) return row;
    return row == inserted ? -1 : row - 1;
}

void DataSetModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

db::Field* DataSetModel::fieldOf(int column) const {
    db::DataSet* ds = dataSet();
    if (!ds || column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
    return ds->findField(columns_[column].fieldName);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    db::DataSet* ds = dataSet();
    if (parent.isValid() || !ds || !ds->isActive()) return 0;
    return ds->recordCount() + (insertingRow() >= 0 ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    db::Field* f = fieldOf(index.column());
    if (!f || !index.isValid()) return {};
    const int row = dataSetRow(index.row());
    const auto value = [&] { return row < 0 ? f->value() : dataSet()->valueAt(row, f->index()); };
    switch (role) {
    case Qt::DisplayRole:
        return f->textOf(value(), false);
    case Qt::EditRole:
        return f->textOf(value(), true);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            (f->dataType() == db::FieldType::Float || f->dataType() == db::FieldType::Integer)
                ? Qt::AlignRight | Qt::AlignVCenter
                : Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The narrow row header marks rows; it carries no numbers, which would not fit past 9.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return columns_[section].title;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[section].titleAlignment);
    return {};
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role) {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return false;
    columns_[section].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    db::Field* field = fieldOf(index.column());
    if (!readOnly && field && !field->readOnly && !columns_[index.column()].readOnly &&
        !field->isCalculated())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    db::Field* f = fieldOf(index.column());
    db::DataSet* ds = dataSet();
    if (role != Qt::EditRole || !f || !ds) return false;
    // The typed text goes to the field and the row stays in its edit state, so that several
    // cells of one row reach the server in one post: when the dataset leaves the row, or when the
    // window posts it. A refused text leaves the row's other edits as they are.
    try {
        // Moving posts a row being inserted first, which puts it among the dataset's rows: the
        // model's rows and the dataset's are the same again by then.
        if (ds->recNo() != index.row() + 1) ds->setRecNo(index.row() + 1);
        // A cell left as it was does not start an edit of the row.
        if (!isEditing(ds) && f->editText() == value.toString()) return true;
        ds->edit();
        f->setAsString(value.toString());
        return true;
    } catch (const db::Error& e) {
        emit editFailed(db::userText(e), true);
    } catch (const sys::ConversionError& e) {
        emit editFailed(e.message(), false);
    }
    return false;
}

// ---- delegate ---------------------------------------------------------------------------------

// Paints a cell with the colours the grid's owner decides, and tells the grid which editor it
// opened.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        grid_->editor_ = editor;
        return editor;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!grid_->cellStyler()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        CellColors colors;
        QStyle::State state = option.state;
        if (grid_->currentIndex().row() == index.row()) state |= QStyle::State_HasFocus;
        grid_->cellStyler()(index.row(), index.column(), state, colors);
        // The owner's colours stand in every state: selected cells take them as their highlight.
        if (colors.background.isValid()) {
            opt.backgroundBrush = colors.background;
            opt.palette.setColor(QPalette::Highlight, colors.background);
        }
        if (colors.text.isValid()) {
            opt.palette.setColor(QPalette::Text, colors.text);
            opt.palette.setColor(QPalette::HighlightedText, colors.text);
        }
        opt.state &= ~QStyle::State_HasFocus; // no focus frame over the owner's colours
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    DbGrid* grid_;
};

// ---- grid -------------------------------------------------------------------------------------

DbGrid::DbGrid(QWidget* parent) : CellEditingView(parent) {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setHighlightSections(false);
    setItemDelegate(new GridDelegate(this));
    connect(
        horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int column, int oldWidth, int width) { columnWasResized(column, oldWidth, width); });
}

void DbGrid::setDataSource(db::DataSource* source, std::vector<GridColumn> columns) {
    source_ = source;
    auto* old = model_;
    model_ = new DataSetModel(source, this);
    std::vector<int> widths;
    for (const GridColumn& c : columns) {
        widths.push_back(c.width);
        // A message about a field calls it by its column's title.
        if (source && source->dataSet()) source->dataSet()->setFieldCaption(c.fieldName, c.title);
    }
    model_->setColumns(std::move(columns));
    setModel(model_);
    delete old;
    for (size_t i = 0; i < widths.size(); ++i)
        setColumnWidth(static_cast<int>(i), widths[i]);
    connect(model_, &DataSetModel::editFailed, this, [this](const QString& text, bool error) {
        editRefused_ = true;
        if (error)
            ErrorBox(text);
        else
            ShowMessage(text);
    });
    connect(model_, &DataSetModel::readFailed, this, [](const QString& text) { ErrorBox(text); });
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::followDataSet);
    if (source_) connect(source_, &db::DataSource::scrolled, this, &DbGrid::followDataSet);
    followDataSet();
}

void DbGrid::setReadOnly(bool readOnly, bool multiSelect) {
    if (model_) model_->readOnly = readOnly;
    setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
    // A double click belongs to the grid's owner (it opens editors), so typing starts an edit.
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

std::vector<db::Bookmark> DbGrid::selectedBookmarks() const {
    std::vector<db::Bookmark> marks;
    db::DataSet* ds = dataSet();
    if (!ds || !selectionModel()) return marks;
    if (selectionMode() != QAbstractItemView::ExtendedSelection) return marks;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        marks.push_back(ds->bookmarkAt(i.row()));
    return marks;
}

QString DbGrid::columnField(int column) const {
    if (!model_ || column < 0 || column >= static_cast<int>(model_->columns().size())) return {};
    return model_->columns()[column].fieldName;
}

void DbGrid::setStretchColumns(std::vector<int> columns) {
    stretchWidths_.clear();
    for (int c : columns)
        stretchWidths_[c] = columnWidth(c);
    spreadFreeWidth();
}

int DbGrid::givenColumnWidth(int column) const {
    const auto it = stretchWidths_.find(column);
    return it != stretchWidths_.end() ? it->second : columnWidth(column);
}

void DbGrid::widenToTitle(int column) {
    setColumnWidth(column,
                   std::max(columnWidth(column), horizontalHeader()->sectionSizeHint(column)));
}

void DbGrid::setColumnWidth(int column, int width) {
    const auto it = spreading_ ? stretchWidths_.end() : stretchWidths_.find(column);
    if (it != stretchWidths_.end()) it->second = width;
    {
        const QScopedValueRollback<bool> setting(settingWidth_, true);
        CellEditingView::setColumnWidth(column, width);
    }
    // A stretching column given the width it shows already tells no one: its share of the free
    // width is worked out again all the same.
    if (it != stretchWidths_.end()) spreadFreeWidth();
}

void DbGrid::columnWasResized(int column, int oldWidth, int width) {
    if (!spreading_) {
        // The shown width of a stretching column holds its share of the free width: the user's
        // drag moves the edge, and only by as much does the width the column was given change.
        if (!settingWidth_)
            if (auto it = stretchWidths_.find(column); it != stretchWidths_.end())
                it->second = std::max(1, it->second + width - oldWidth);
        spreadFreeWidth();
    }
    emit columnResized(column, width);
}

void DbGrid::resizeEvent(QResizeEvent* event) {
    CellEditingView::resizeEvent(event);
    spreadFreeWidth();
}

// The free width goes to the stretching columns in proportion to their given widths; when the
// others leave less than they were given, they give way in the same proportion, down to the width
// their titles need, so that the numbers beside them are not cut while the texts can be shorter.
// A grid that would scroll even then keeps the given widths.
void DbGrid::spreadFreeWidth() {
    if (spreading_ || stretchWidths_.empty() || !model()) return;
    const QHeaderView* header = horizontalHeader();
    auto narrowest = [header](int column, int given) {
        return std::min(given, header->sectionSizeHint(column));
    };
    int used = 0, stretched = 0, least = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const auto it = stretchWidths_.find(c);
        if (it == stretchWidths_.end()) {
            used += header->sectionSize(c);
            least += header->sectionSize(c);
        } else {
            used += it->second;
            stretched += it->second;
            least += narrowest(c, it->second);
        }
    }
    int free = viewport()->width() - used;
    // Narrowing the texts is no use when the grid has to scroll all the same.
    if (free < 0 && least > viewport()->width()) free = 0;
    spreading_ = true;
    size_t left = stretchWidths_.size();
    for (const auto& [column, given] : stretchWidths_) {
        // The last column takes what rounding left over.
        const int share = --left == 0 || stretched <= 0
                              ? free
                              : static_cast<int>(static_cast<long long>(free) * given / stretched);
        free -= share;
        stretched -= given;
        if (column < header->count() && !header->isSectionHidden(column))
            setColumnWidth(column, std::max(given + share, narrowest(column, given)));
    }
    spreading_ = false;
}

void DbGrid::setCellStyler(CellStyler styler) {
    styler_ = std::move(styler);
    viewport()->update();
}

void DbGrid::setPopupMenu(QMenu* menu) {
    popup_ = menu;
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (popup_) popup_->popup(viewport()->mapToGlobal(pos));
    });
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    emit doubleClickedAnywhere();
}

void DbGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    emit mouseReleased();
}

// The dataset's cursor moved: the grid's current row follows, without moving the cursor back.
void DbGrid::followDataSet() {
    db::DataSet* ds = dataSet();
    if (!ds || !model_ || !ds->isActive() || ds->recNo() < 1 || following_) return;
    const int row = ds->recNo() - 1;
    if (row >= model_->rowCount()) return;
    following_ = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // The highlight follows the cursor: whole rows in a list, the cell in an editing grid.
    const auto flags = selectionBehavior() == QAbstractItemView::SelectRows
                           ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                           : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(model_->index(row, column), flags);
    following_ = false;
    viewport()->update();
}

// The user moved in the grid: the dataset's cursor follows.
void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::DataSet* ds = dataSet();
    if (following_ || !ds || !ds->isActive() || !current.isValid()) return;
    if (current.row() + 1 != ds->recNo()) {
        following_ = true;
        try {
            // Leaving a row posts its edits.
            ds->setRecNo(current.row() + 1);
        } catch (const db::Error& e) {
            following_ = false;
            ShowError(e);
            // The refused row keeps its edits and the grid stays on it.
            followDataSet();
            return;
        } catch (const sys::ConversionError& e) {
            following_ = false;
            ShowMessage(e.message());
            followDataSet();
            return;
        }
        following_ = false;
        // Posting a row being inserted re-reads the model, which forgets its current cell.
        if (!currentIndex().isValid() || currentIndex().row() + 1 != ds->recNo()) followDataSet();
    }
    viewport()->update();
}

bool DbGrid::commitEditor() {
    if (state() != QAbstractItemView::EditingState || !editor_) return true;
    QWidget* editor = editor_;
    editRefused_ = false;
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !editRefused_;
}

void DbGrid::cancelRow() {
    try {
        if (db::DataSet* ds = dataSet()) ds->cancel();
    } catch (const db::Error& e) {
        ShowError(e);
    }
}

// Esc in a grid, as data grids have it: in a cell whose text was changed it brings back the
// field's value; in an unchanged cell, or outside a cell, it cancels the row's edits.
void DbGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        isEditing(dataSet())) {
        cancelRow();
        event->accept();
        return;
    }
    CellEditingView::keyPressEvent(event);
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The delegate asks for a revert only when Esc is pressed in the editor.
    bool cancel = false;
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        cancel = !line || !line->isModified();
    }
    QTableView::closeEditor(editor, hint);
    if (cancel && isEditing(dataSet())) cancelRow();
}

} // namespace ui
