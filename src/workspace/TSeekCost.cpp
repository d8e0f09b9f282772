/*
 * Searches estimates by the criteria typed into a two-column grid, shows the matching rows of the
 * Cost table with their count, area and sum, and moves the estimate list DM4->TbCost to them one
 * after another. kCriteria ties each grid row to a column and a kind. searchStatement turns the
 * filled rows into a parameterized select, and sbFindClick runs it into QbSelect and writes the
 * totals. sbFindNextClick then locates the current result row in TbCost and steps QbSelect on,
 * wrapping to the first. The grid rows, kCriteria and the Seek parameter names all follow one row
 * order and must stay aligned.
 */
#include "TSeekCost.h"

#include "common/QirFunctions.h"
#include "data/module/TDM4.h"
#include "platform/db/Error.h"
#include "platform/db/Like.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/DateText.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/Rounding.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlace.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Picks how searchStatement builds a row's clause: Text matches a contained pattern, while Date
// and Number compare either for equality or within an inclusive range.
enum class Kind { Text, Date, Number };

// One criterion row: key is the label shown in grid column 0, and column is the Cost column it
// searches.
struct Criterion {
    const char* key;
    const char* column;
    Kind kind;
};

// The order here is the grid's row order: grid row N, counted from 1, is entry N-1. kRows sizes
// both the grid and this table, and the constructor and searchStatement loop over it.
const Criterion kCriteria[TSeekCost::kRows] = {
    {"Кошторис номер", "Cost_Number", Kind::Text},
    {"Замовник", "Cust_Name", Kind::Text},
    {"Адреса земельної ділянки", "Address", Kind::Text},
    {"Адреса замовника", "Cust_Address", Kind::Text},
    {"Вид робіт", "Agreement", Kind::Text},
    {"Дата складання кошторису", "Cost_Date", Kind::Date},
    {"Площа, кв.м", "Area", Kind::Number},
    {"Форма власності", "TypePrivate", Kind::Text},
    {"Цільове призначення", "TypeUses", Kind::Text},
    {"Умови надання", "TypeTake", Kind::Text},
    {"Дата виконання робіт", "DateFinish", Kind::Date},
};

// A criterion's value as its column holds it. A date is read as the program reads dates, so that
// one that is no date gets the program's message, not the server's.
QVariant criterionValue(Kind kind, const QString& text) {
    // Dates are trimmed of blanks before they are read; Text criteria never reach this function.
    if (kind == Kind::Date) return sys::textToDate(common::trimBlanks(text));
    // Every other kind is read as a number with NaN as the fallback, so a text that is no number
    // raises notANumber, which sbFindClick shows as a message; "12.5" returns 12.5.
    const double v = common::TxtToFloat(text, std::nan(""));
    if (std::isnan(v)) throw sys::ConversionError::notANumber(text);
    return v;
}

} // namespace

TSeekCost::TSeekCost(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SeekCost"));
    setWindowTitle(QStringLiteral("Пошук"));
    resize(720, 520);
    ui::placeOnShow(this);
    // kRows rows: column 0 holds the criterion's name, column 1 the value the user types.
    ValueListEdit = new QTableWidget(kRows, 2, this);
    ValueListEdit->setObjectName(QStringLiteral("ValueListEdit"));
    ValueListEdit->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Значение")});
    ValueListEdit->verticalHeader()->hide();
    ValueListEdit->setColumnWidth(0, 150);
    ValueListEdit->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < kRows; ++r) {
        auto* key = new QTableWidgetItem(QString::fromUtf8(kCriteria[r].key));
        // Enabled but neither editable nor selectable, so typing goes only to the value column.
        key->setFlags(Qt::ItemIsEnabled);
        ValueListEdit->setItem(r, 0, key);
        // Each value cell gets an item, so that item(row, 1) is there for setCriterion and
        // CriterionText to read or write.
        ValueListEdit->setItem(r, 1, new QTableWidgetItem());
    }
    // Every criterion's name on one line, none cut.
    ValueListEdit->setWordWrap(false);
    ValueListEdit->resizeColumnToContents(0);

    // query_ owns the data set, and QbSelect only points at it. source_ is declared after query_,
    // so it is destroyed before the data set it shows.
    query_ = std::make_unique<db::DataSet>(DM4->ftrNorel, QStringLiteral("QbSelect"));
    QbSelect = query_.get();
    // Area and both sums show two decimals; the date gets its own display format.
    for (const char* f : {"Area", "Sum_Full", "Sum_Real"})
        QbSelect->fieldDef(QString::fromLatin1(f)).displayFormat = QStringLiteral("0.00");
    QbSelect->fieldDef(QStringLiteral("Cost_Date")).displayFormat = QStringLiteral("dd.mm.yyyy");
    source_ = std::make_unique<db::DataSource>(QbSelect);
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    using C = ui::GridColumn;
    DBGrid1->setDataSource(source_.get(), {C{"Cost_Number", QStringLiteral("Рахунок"), 68},
                                           C{"Cost_Date", QStringLiteral("Дата"), 82},
                                           C{"Cust_Name", QStringLiteral("Замовник"), 172},
                                           C{"Address", QStringLiteral("Адреса"), 169},
                                           C{"Area", QStringLiteral("Площа, кв.м"), 80},
                                           C{"Sum_Full", QStringLiteral("Кошторис"), 77},
                                           C{"Sum_Real", QStringLiteral("Договірна"), 77}});
    DBGrid1->setReadOnly(true);
    // No title is cut; the customer and the address take what a wider window gives.
    QHeaderView* titles = DBGrid1->horizontalHeader();
    // Starts from the row header and both frame edges, then adds each column once widenToTitle has
    // grown it to its title; the dialog width is set from this sum below.
    int gridWidth = DBGrid1->verticalHeader()->width() + 2 * DBGrid1->frameWidth();
    for (int c = 0; c < titles->count(); ++c) {
        DBGrid1->widenToTitle(c);
        gridWidth += DBGrid1->columnWidth(c);
    }
    // Only the customer and address columns take any extra width.
    DBGrid1->setStretchColumns({2, 3});

    sbFind = new QPushButton(QStringLiteral("&Знайти"), this);
    sbFindNext = new QPushButton(QStringLiteral("&Продовжити пошук"), this);
    sbClose = new QPushButton(QStringLiteral("&Відмінити"), this);
    sbFind->setObjectName(QStringLiteral("sbFind"));
    sbFindNext->setObjectName(QStringLiteral("sbFindNext"));
    sbClose->setObjectName(QStringLiteral("sbClose"));
    // Enter belongs to the criteria: no button of the window is its default.
    for (QPushButton* b : {sbFind, sbFindNext, sbClose}) {
        // Auto-default is cleared as well, because in a dialog a focused push button would
        // otherwise become the default; keyReleaseEvent handles Enter.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Stays off until a search has left a result open.
    sbFindNext->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbFind);
    buttons->addWidget(sbFindNext);
    buttons->addStretch();
    buttons->addWidget(sbClose);
    auto* status = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("Кількість:"), QStringLiteral("Площа, га:"),
                                QStringLiteral("Сума, грн:")};
    const int widths[] = {150, 200, 150};
    // Three panels, in the order count, area and sum; sbFindClick writes them by these indices.
    for (int i = 0; i < 3; ++i) {
        StatusBar1[i] = new QLabel(captions[i], this);
        StatusBar1[i]->setMinimumWidth(widths[i]);
        StatusBar1[i]->setFrameShape(QFrame::StyledPanel);
        status->addWidget(StatusBar1[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ValueListEdit);
    layout->addLayout(buttons);
    // Stretch factor 1: the result grid takes any extra height.
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(status);
    // Wide enough for every column of the result beside the scroll bar.
    const QMargins margins = layout->contentsMargins();
    // The width only grows: 720 is kept unless the grid's columns, the layout margins and a
    // vertical scroll bar need more.
    resize(std::max(width(), gridWidth + margins.left() + margins.right() +
                                 DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
           height());

    aHelp = new QAction(this);
    aHelp->setObjectName(QStringLiteral("aHelp"));
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(aHelp);
    // F1 emits helpRequested with the topic "Seek"; the dialog shows no help itself.
    connect(aHelp, &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("Seek")); });
    connect(sbFind, &QPushButton::clicked, this, &TSeekCost::sbFindClick);
    connect(sbFindNext, &QPushButton::clicked, this, &TSeekCost::sbFindNextClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TSeekCost::DBGrid1DblClick);
}

TSeekCost::~TSeekCost() = default;

void TSeekCost::setCriterion(int row, const QString& text) {
    // Rows count from 1, so row 1 writes the value cell of grid row 0.
    ValueListEdit->item(row - 1, 1)->setText(text);
}

bool TSeekCost::HasCriterion(int row) const {
    // A row out of range gives false without touching the grid, and a value of blanks only counts
    // as no criterion.
    if (row < 1 || row > kRows) return false;
    const QTableWidgetItem* item = ValueListEdit->item(row - 1, 1);
    return item && !common::trimBlanks(item->text()).isEmpty();
}

// Returns the text as typed, blanks included.
QString TSeekCost::CriterionText(int row) const {
    return ValueListEdit->item(row - 1, 1)->text();
}

QString TSeekCost::searchStatement(QVariantMap& params) const {
    // With no criteria the where clause is just (1=1) and rows come in ID_Cost order; the 1=1 lets
    // every criterion start with " And ".
    QStringList lines{QStringLiteral("Select *"), QStringLiteral("From \"Cost\""),
                      QStringLiteral("Where (1=1)"), QStringLiteral("Order BY \"ID_Cost\"")};
    // Cleared, so entries left in the caller's map are not bound to the statement.
    params.clear();
    for (int row = 1; row <= kRows; ++row) {
        if (!HasCriterion(row)) continue;
        const Criterion& c = kCriteria[row - 1];
        // The column is quoted as an identifier to keep its mixed case.
        const QString column = QLatin1Char('"') + QString::fromLatin1(c.column) + QLatin1Char('"');
        const QString text = CriterionText(row);
        // What was typed travels as parameters, one name for each row.
        const QString param = QStringLiteral("Seek%1").arg(row);
        QString clause;
        if (c.kind == Kind::Text) {
            clause = QStringLiteral(" And ") + db::likeContains(column, param);
            params.insert(param, db::containsPattern(text));
        } else if (!text.contains(QLatin1Char('-'))) {
            clause = QStringLiteral(" And (%1 = :%2)").arg(column, param);
            params.insert(param, criterionValue(c.kind, text));
        } else {
            // The text is split at its first '-': "100-250" gives Seek7From 100 and Seek7To 250,
            // and both ends are included.
            const auto [from, to] = common::SplitFirstToken(text, u'-');
            clause = QStringLiteral(" And (%1 >= :%2From) And (%1 <= :%2To)").arg(column, param);
            params.insert(param + QStringLiteral("From"), criterionValue(c.kind, from));
            params.insert(param + QStringLiteral("To"), criterionValue(c.kind, to));
        }
        // Each clause is appended to the where line and ends in CRLF.
        lines[2] += clause + QStringLiteral("\r\n");
        // Each filled criterion overwrites the order, so the last filled row's column orders the
        // result.
        lines[3] = QStringLiteral("Order BY ") + column;
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TSeekCost::sbFindClick() {
    // Closed first, so the new statement and parameters are set on a closed data set; Find next
    // stays off unless the search succeeds.
    QbSelect->close();
    sbFindNext->setEnabled(false);
    try {
        QVariantMap params;
        // searchStatement can raise ConversionError before anything is opened.
        QbSelect->selectSQL = searchStatement(params);
        for (auto it = params.begin(); it != params.end(); ++it)
            QbSelect->setParam(it.key(), it.value());
        QbSelect->open();
    } catch (const db::Error& e) {
        QbSelect->close();
        ui::ShowError(e);
        return;
    } catch (const sys::ConversionError& e) {
        QbSelect->close();
        ui::ShowMessage(e.message());
        return;
    }
    int count = 0;
    double area = 0, sum = 0;
    // Controls stay detached while the rows are walked, so the grid does not follow each row; they
    // are reattached once the cursor is back on the first row.
    QbSelect->disableControls();
    for (QbSelect->first(); !QbSelect->eof(); QbSelect->next()) {
        ++count;
        // Area is held in square metres and summed in hectares: 25000 adds 2.5.
        area += QbSelect->fieldByName(QStringLiteral("Area")).asFloat() / 10000;
        const double real = QbSelect->fieldByName(QStringLiteral("Sum_Real")).asFloat();
        // Sum_Real counts when it is positive, otherwise Sum_Full: real 0 and full 1200 add 1200.
        sum += real > 0 ? real : QbSelect->fieldByName(QStringLiteral("Sum_Full")).asFloat();
    }
    QbSelect->first();
    QbSelect->enableControls();
    StatusBar1[0]->setText(QStringLiteral("Кількість: ") + QString::number(count));
    StatusBar1[1]->setText(QStringLiteral("Площа, га: ") + sys::floatToText(sys::roundTo(area, 4)));
    // Money with its kopecks, as every amount of the program shows.
    StatusBar1[2]->setText(QStringLiteral("Сума, грн: ") +
                           sys::formatFloat(QStringLiteral("0.00"), sys::roundTo(sum, 2)));
    sbFindNext->setEnabled(QbSelect->isActive());
    // Moves the estimate list to the first result at once and steps QbSelect to the second, so the
    // next Find next shows that one.
    sbFindNextClick();
}

void TSeekCost::sbFindNextClick() {
    // Does nothing when no result is open or it has no rows.
    if (!QbSelect->isActive() || QbSelect->isEmpty()) return;
    // findField returns null when the result has no ID_Cost column, and then no locate is made.
    if (const db::Field* id = QbSelect->findField(QStringLiteral("ID_Cost")))
        DM4->TbCost.locate(QStringLiteral("ID_Cost"), id->value(), db::LocateOptions{true, false});
    // Once recNo has reached recordCount the result wraps to its first row, so repeated presses
    // cycle through the matches.
    if (QbSelect->recNo() >= QbSelect->recordCount())
        QbSelect->first();
    else
        QbSelect->next();
}

void TSeekCost::findNext() {
    // Used for F3 from the main window: the button's state is re-read from the result, and the
    // step runs only when a result is open.
    sbFindNext->setEnabled(QbSelect->isActive());
    if (sbFindNext->isEnabled()) sbFindNextClick();
}

void TSeekCost::DBGrid1DblClick() {
    // Unlike Find next, this locates the current row without stepping QbSelect on.
    if (!QbSelect->isActive() || QbSelect->isEmpty()) return;
    DM4->TbCost.locate(QStringLiteral("ID_Cost"),
                       QbSelect->fieldByName(QStringLiteral("ID_Cost")).value(),
                       db::LocateOptions{true, false});
}

void TSeekCost::keyReleaseEvent(QKeyEvent* event) {
    // Enter or Return released while the criteria grid has focus runs the search; the base handler
    // still gets the event.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        ValueListEdit->hasFocus())
        sbFindClick();
    QDialog::keyReleaseEvent(event);
}
