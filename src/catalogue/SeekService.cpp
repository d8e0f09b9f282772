/*
 * Searches every collection for sections that match the texts typed in four criterion boxes, shows
 * the hits in a read-only grid and steps through them. searchStatement turns the filled boxes into
 * one statement with numbered parameters, and sbSeekClick runs it into QbSelect through
 * catalogue::runSearch. sbSeekClick then takes the first step at once and fits the window's height
 * to whether rows came back. Each time the window is activated it reloads the collection names
 * into cbService, keeping the typed text. Releasing Enter in any criterion starts the search.
 */
#include "SeekService.h"

#include "SearchQuery.h"

#include "ui_TSeekService.h"

#include "common/QirFunctions.h"
#include "platform/db/Like.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

// QPointer clears itself when the window is destroyed, so holders of this global can test it
// before use.
QPointer<TSeekService> SeekService;

TSeekService::TSeekService(TDM4& dm, QWidget* parent) : ui::ModalForm(parent), dm(dm) {
    setObjectName(QStringLiteral("TSeekService"));
    setWindowTitle(QStringLiteral("Пошук розділу"));
    Ui::TSeekService form;
    form.setupUi(this);
    cbService = form.cbService;
    cbName = form.cbName;
    cbTable = form.cbTable;
    cbSmall = form.cbSmall;
    sbSeek = form.sbSeek;
    FindNext = form.FindNext;
    SpeedButton2 = form.SpeedButton2;
    DBGridSelect = form.DBGridSelect;

    // query_ and source_ own the dataset and its source; QbSelect and DbSelect are plain pointers
    // to them and live exactly as long as the window.
    query_ = std::make_unique<db::DataSet>(dm.ftrService, QStringLiteral("QbSelect"));
    QbSelect = query_.get();
    QbSelect->fieldDef(QStringLiteral("Date")).displayFormat = QStringLiteral("dd.mm.yyyy");
    source_ = std::make_unique<db::DataSource>(QbSelect);
    DbSelect = source_.get();
    DBGridSelect->setDataSource(DbSelect,
                                {{QStringLiteral("Date"), QStringLiteral("Дата"), 80},
                                 {QStringLiteral("Name"), QStringLiteral("Збірник"), 220},
                                 {QStringLiteral("Table"), QStringLiteral("Таблиця"), 110},
                                 {QStringLiteral("Name_1"), QStringLiteral("Розділ"), 420}});
    DBGridSelect->setReadOnly(true);
    // Stays disabled until a search has left QbSelect open; event re-enables it on activation only
    // in that case.
    FindNext->setEnabled(false);

    connect(sbSeek, &QPushButton::clicked, this, &TSeekService::sbSeekClick);
    connect(FindNext, &QPushButton::clicked, this, &TSeekService::FindNextClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::close);
    // Enter released in a criterion searches. The keys reach the box, which hands them to its
    // edit directly, past any filter of the edit's; keys sent to the edit itself go there alone:
    // both are watched, and a key passes only one of them.
    for (QComboBox* box : {cbService, cbName, cbTable, cbSmall}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // The window opens at the criteria-only height; fitHeight switches between the two heights
    // after each search or activation.
    resize(820, kHeightCriteria);
}

TSeekService::~TSeekService() = default;

// Adds one " And " clause per non-empty box, in the fixed order service, name, small, table. For
// example, with only cbName and cbTable filled you get Seek1 on L."Name" and Seek2 on L."Table".
// With every box empty no clause is added, and every section of every collection matches.
QString TSeekService::searchStatement(QVariantMap& params) const {
    const QString crlf = QStringLiteral("\r\n");
    QString sql = QStringLiteral("Select S.\"ID_Service\", S.\"Date\", S.\"Name\", L.\"Number\", "
                                 "L.\"Name\", L.\"Table\"") +
                  crlf + QStringLiteral("From \"ServiceList\" L, \"Service\" S") + crlf +
                  QStringLiteral("Where L.\"ID_Service\" = S.\"ID_Service\"") + crlf;
    // Cleared so that numbering restarts at Seek1 and no text bound by an earlier call is left
    // behind.
    params.clear();
    const std::pair<const QComboBox*, const char*> criteria[] = {{cbService, "S.\"Name\""},
                                                                 {cbName, "L.\"Name\""},
                                                                 {cbSmall, "L.\"Small\""},
                                                                 {cbTable, "L.\"Table\""}};
    for (const auto& [box, column] : criteria) {
        const QString text = box->currentText();
        if (text.isEmpty()) continue;
        // The number comes from how many parameters exist so far, so the names stay consecutive
        // over the filled boxes only.
        const QString param = QStringLiteral("Seek%1").arg(params.size() + 1);
        sql +=
            QStringLiteral(" And ") + db::likeContains(QString::fromLatin1(column), param) + crlf;
        // The clause comes from likeContains and the bound value from trimBlanks and
        // containsPattern, both keyed by the same parameter name.
        params.insert(param, db::containsPattern(common::trimBlanks(text)));
    }
    return sql + QStringLiteral("ORDER BY S.\"ID_Service\", L.\"Number\"");
}

// The order matters: build, run, step to the first hit, then size the window to the result.
void TSeekService::sbSeekClick() {
    QVariantMap params;
    const QString sql = searchStatement(params);
    catalogue::runSearch(*QbSelect, FindNext, sql, params);
    FindNextClick();
    fitHeight();
}

void TSeekService::FindNextClick() {
    catalogue::stepToNextHit(*QbSelect);
}

void TSeekService::fitHeight() {
    // Without found rows the window shows the criteria alone: the grid goes, or its least height
    // would keep the window taller than that.
    const bool found = QbSelect->isActive() && !QbSelect->isEmpty();
    DBGridSelect->setVisible(found);
    // Makes the layout take the grid's new visibility into account before the resize. Otherwise
    // the old minimum size, which included the grid, could keep the window tall.
    layout()->activate();
    resize(width(), found ? kHeightFound : kHeightCriteria);
}

bool TSeekService::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        cbService->setFocus();
        // Find-next is offered only when an earlier search left the dataset open.
        FindNext->setEnabled(QbSelect->isActive());
        // The collection names afresh, keeping what is typed.
        const QString typed = cbService->currentText();
        QStringList names;
        try {
            dm.FillStrings(QStringLiteral("Select \"Name\" From \"Service\" Order by \"Name\""),
                           names);
        } catch (const std::exception& e) {
            ui::ShowError(e);
        }
        // clear() also empties the edit text, which is why the typed text was saved above. If
        // loading the names failed, the list is left empty but the text is kept.
        cbService->clear();
        cbService->addItems(names);
        cbService->setCurrentText(typed);
        fitHeight();
    }
    return ui::ModalForm::event(event);
}

bool TSeekService::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returns the base result, so the key still goes on to its normal handling after the
        // search.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) sbSeekClick();
    }
    return ui::ModalForm::eventFilter(watched, event);
}
