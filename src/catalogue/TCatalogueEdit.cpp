/*
 * Edit window shared by the catalogue pairs. It holds an optional strip of read-only stamp fields,
 * a body that a subclass supplies through setBody, Save and Cancel buttons, and Escape bound to
 * Cancel. Hint carries the mode in ("New" or "Edit", which picks the caption) and the answer out
 * ("Ok" or "Cancel"). Save works in a fixed order: flush the typed text, check the pair's required
 * fields, run the subclass checks and beforePost, post, run afterPost, then close with "Ok". Any
 * other way of closing cancels the pending insert or edit.
 */
#include "TCatalogueEdit.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Cancelling only in these two states means closing over a row that is merely being browsed
// changes nothing.
bool editing(const db::DataSet& ds) {
    return ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert;
}

} // namespace

TCatalogueEdit::TCatalogueEdit(TDM4& dm, const char* className, QWidget* parent)
    : ui::ModalForm(parent), dm(dm), pair(catalogue::windowPair(className)) {
    setObjectName(QString::fromLatin1(className));
    HelpContext = pair.editHelp;
    layout_ = new QVBoxLayout(this);

    // Only pairs that ask for stamps get the strip; for the rest DBEditCreated and DBEditEdited
    // stay null.
    if (pair.stamps) {
        auto* strip = new QHBoxLayout;
        const auto stamp = [&](const char* name, const QString& label, const char* field) {
            auto* edit = new ui::DbEdit(this);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setReadOnly(true);
            // With click focus the stamps are left out of the Tab order but can still be selected
            // for copying.
            edit->setFocusPolicy(Qt::ClickFocus);
            edit->setDataSource(&dataSource(), QString::fromLatin1(field));
            auto* caption = new QLabel(label, this);
            caption->setBuddy(edit);
            strip->addWidget(caption);
            strip->addWidget(edit, 1);
            return edit;
        };
        DBEditCreated = stamp("DBEditCreated", QStringLiteral("Дата створення"), "Created");
        DBEditEdited = stamp("DBEditEdited", QStringLiteral("Дата зміни"), "Edited");
        layout_->addLayout(strip);
    }

    // The buttons are made here but laid out by setBody, below the body, so setBody must be called
    // once after construction.
    btnSave = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")),
                              QStringLiteral("Зберегти"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-cancel")),
                                QStringLiteral("Відмінити"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnSave, btnCancel}) {
        b->setAutoDefault(false); // Enter belongs to the controls of the form
        b->setDefault(false);
    }
    connect(btnSave, &QPushButton::clicked, this, &TCatalogueEdit::Save);
    connect(btnCancel, &QPushButton::clicked, this, &TCatalogueEdit::Cancel);

    aExit = new QAction(this);
    aExit->setObjectName(QStringLiteral("aExit"));
    // Escape goes through Cancel, so leaving by key abandons the row just like the button does.
    aExit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(aExit, &QAction::triggered, this, &TCatalogueEdit::Cancel);
    addAction(aExit);
}

void TCatalogueEdit::setBody(QWidget* body) {
    layout_->addWidget(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout_->addLayout(buttons);
    // Binding happens after the body is in the layout, so only the controls inside that body are
    // tied to the pair's dataset.
    ui::bindDataControls(body, &dataSource());
}

void TCatalogueEdit::showEvent(QShowEvent* event) {
    ui::ModalForm::showEvent(event);
    // The caller sets Hint before showing the window; any other word leaves the caption as it is.
    if (Hint == QLatin1String("New"))
        setWindowTitle(QString::fromUtf8(pair.captionNew));
    else if (Hint == QLatin1String("Edit"))
        setWindowTitle(QString::fromUtf8(pair.captionEdit));
    if (auto* first = findChild<QWidget*>(QStringLiteral("DBEdit1"))) first->setFocus();
    loadRow();
}

void TCatalogueEdit::Save() {
    // What is still being typed reaches its field first.
    if (!ui::updateRecord(this)) return;
    // A required field of the pair that is empty refuses the save with the pair's own message,
    // before the subclass's checks run.
    if (catalogue::firstEmptyField(pair, dataSet())) {
        ui::ErrorBox(QString::fromUtf8(pair.refusal));
        return;
    }
    if (!checkRow()) return;
    try {
        beforePost();
        dataSet().post();
    } catch (const std::exception& e) {
        // The row keeps its state and what was typed; the window stays open.
        ui::ShowError(e);
        return;
    }
    // The row is stored: whatever its follow-up steps meet, the answer is that it was saved.
    try {
        afterPost();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
    // "Ok" is set before close so formClosing does not cancel the row that was just posted.
    Hint = QStringLiteral("Ok");
    close();
}

void TCatalogueEdit::Cancel() {
    Hint = QStringLiteral("Cancel");
    cancelRow();
    close();
}

void TCatalogueEdit::cancelRow() {
    db::DataSet& ds = dataSet();
    if (editing(ds)) ds.cancel();
}

void TCatalogueEdit::formClosing() {
    // Covers closing by the title bar or by the caller: without an answer, the pending row is
    // cancelled and the answer becomes "Cancel".
    if (Hint != QLatin1String("Ok") && Hint != QLatin1String("Cancel")) {
        cancelRow();
        Hint = QStringLiteral("Cancel");
    }
}
