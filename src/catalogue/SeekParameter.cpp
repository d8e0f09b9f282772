/*
 * Searches parameter kinds by part of their name in a query of its own, QbSelect, and shows the
 * hits in a read-only grid. A search or F3 puts the list's TbTypeParameter on the current hit and
 * then moves the query one hit on, so repeated presses walk through all the hits and wrap around.
 * A double click puts the list on the clicked kind and closes the window. The window stays short
 * while there are no hits and grows once there are. Each activation puts the focus in the edit and
 * sets the find-next button again.
 */
#include "SeekParameter.h"

#include "SearchQuery.h"

#include "ui_TSeekParameter.h"

#include "common/QirFunctions.h"
#include "platform/db/Like.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

QPointer<TSeekParameter> SeekParameter;

namespace {
const QString kKey = QStringLiteral("ID_TypeParameter");
}

TSeekParameter::TSeekParameter(TDM4& dm, QWidget* parent) : ui::ModalForm(parent), dm(dm) {
    setObjectName(QStringLiteral("TSeekParameter"));
    setWindowTitle(QStringLiteral("Пошук параметру"));
    Ui::TSeekParameter form;
    form.setupUi(this);
    form.layout->setAlignment(form.criteria, Qt::AlignTop);
    edSeek = form.edSeek;
    sbSeek = form.sbSeek;
    FindNext = form.FindNext;
    SpeedButton2 = form.SpeedButton2;
    DBGridSelect = form.DBGridSelect;

    // The window owns the query and its source, so they live exactly as long as the window;
    // QbSelect and DbSelect only point at them.
    query_ = std::make_unique<db::DataSet>(dm.ftrService, QStringLiteral("QbSelect"));
    QbSelect = query_.get();
    source_ = std::make_unique<db::DataSource>(QbSelect);
    DbSelect = source_.get();
    DBGridSelect->setDataSource(DbSelect, {{kKey, QStringLiteral("Код"), 60},
                                           {QStringLiteral("Name"), QStringLiteral("Назва"), 400}});
    DBGridSelect->setReadOnly(true);
    DBGridSelect->horizontalHeader()->setStretchLastSection(true);
    DBGridSelect->setMinimumHeight(0);
    FindNext->setEnabled(false);

    connect(sbSeek, &QPushButton::clicked, this, &TSeekParameter::sbSeekClick);
    connect(FindNext, &QPushButton::clicked, this, &TSeekParameter::FindNextClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::close);
    connect(DBGridSelect, &ui::DbGrid::doubleClickedAnywhere, this,
            &TSeekParameter::DBGridSelectDblClick);
    edSeek->installEventFilter(this);
    resize(560, kHeightEmpty);
}

TSeekParameter::~TSeekParameter() = default;

QString TSeekParameter::searchStatement(QVariantMap& params) const {
    const QString crlf = QStringLiteral("\r\n");
    // The trimmed text becomes a contains-pattern passed as the :Seek parameter, not written into
    // the statement text.
    params = {{QStringLiteral("Seek"), db::containsPattern(common::trimBlanks(edSeek->text()))}};
    return QStringLiteral("Select *") + crlf + QStringLiteral("From \"TypeParameter\"") + crlf +
           QStringLiteral("Where ") +
           db::likeContains(QStringLiteral("\"Name\""), QStringLiteral("Seek")) + crlf +
           QStringLiteral("ORDER BY \"Name\"");
}

// An open query counts as a result even when it found nothing; callers that need hits check
// whether it is empty.
bool TSeekParameter::hasResult() const {
    return QbSelect->isActive();
}

void TSeekParameter::sbSeekClick() {
    QVariantMap params;
    const QString sql = searchStatement(params);
    catalogue::runSearch(*QbSelect, FindNext, sql, params);
    // The first hit is shown in the list at once, and the query is left one hit ahead for the next
    // F3.
    FindNextClick();
    fitHeight();
}

bool TSeekParameter::showInList() {
    try {
        // This moves the list's dataset, not the query, to the hit's key. It returns false when
        // the key is not found or the locate fails.
        return dm.TbTypeParameter.locate(kKey, QbSelect->fieldByName(kKey).value(),
                                         db::LocateOptions{true, false});
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
    return false;
}

void TSeekParameter::FindNextClick() {
    if (!QbSelect->isActive() || QbSelect->isEmpty()) return;
    // The list is put on the current hit before the step, so each press shows the hit the previous
    // press moved to.
    showInList();
    catalogue::stepToNextHit(*QbSelect);
}

void TSeekParameter::DBGridSelectDblClick() {
    if (!QbSelect->isActive() || QbSelect->isEmpty()) return;
    // The window closes only when the list could be put on the kind.
    if (showInList()) close();
}

void TSeekParameter::fitHeight() {
    const bool found = QbSelect->isActive() && !QbSelect->isEmpty();
    DBGridSelect->setVisible(found);
    layout()->activate(); // the window's least height follows the grid at once
    resize(width(), found ? kHeightFound : kHeightEmpty);
}

bool TSeekParameter::event(QEvent* event) {
    // This runs on every activation, so a window shown again matches the query it kept.
    if (event->type() == QEvent::WindowActivate) {
        edSeek->setFocus();
        FindNext->setEnabled(QbSelect->isActive());
        fitHeight();
    }
    return ui::ModalForm::event(event);
}

bool TSeekParameter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSeek && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The search runs on key release, which is also when the one-line box reacts to Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) sbSeekClick();
    }
    return ui::ModalForm::eventFilter(watched, event);
}
