/*
 * Shows one note field of a catalogue list's current row, deciphered with NoteKey, either in a
 * read-only memo or, for HTML text, in the HTML view. Only one of the two is visible at a time.
 * follow() ties the pane to a list. A hidden DbEdit bound to the list's first field changes its
 * text whenever the row moves. That change, the list's Show event and direct ShowNote calls all
 * refresh the preview, and each refresh gives the focus back to the list's grid.
 */
#include "NotePane.h"

#include "TCatalogueList.h"

#include "data/cipher/Notes.h"
#include "platform/sys/HtmlText.h"
#include "platform/ui/DbControls.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

NotePane::NotePane(QWidget* parent) : QWidget(parent) {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    WebBrowser = new sys::HtmlView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    layout->addWidget(WebBrowser);
    // The memo is the view shown at the start, before any note is loaded.
    WebBrowser->hide();
}

void NotePane::follow(TCatalogueList* list, const QString& noteField) {
    list_ = list;
    field_ = noteField;
    list->installEventFilter(this);
    key_ = new ui::DbEdit(this);
    key_->setObjectName(QStringLiteral("DBEdit1"));
    key_->hide();
    // The list's first field is taken as the key. While the dataset is still closed the field name
    // stays empty, and the Show filter fills it in later.
    const QString keyField =
        list->dataSet().isActive() ? list->dataSet().field(0).fieldName() : QString();
    key_->setDataSource(&list->dataSource(), keyField);
    connect(key_, &QLineEdit::textChanged, this,
            [this] { ShowNote(list_ && list_->isVisible() && list_->isActiveWindow()); });
    // The grid gets the focus back from the document view at a click on it.
    connect(list->DBGrid1, &ui::DbGrid::mouseReleased, this, [this] {
        if (list_ && !list_->DBGrid1->hasFocus()) list_->DBGrid1->setFocus(Qt::MouseFocusReason);
    });
}

bool NotePane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::Show) {
        // The key field is known once the dataset is open.
        if (key_->fieldName().isEmpty() && list_->dataSet().isActive())
            key_->setDataSource(&list_->dataSource(), list_->dataSet().field(0).fieldName());
        ShowNote(true);
    }
    return QWidget::eventFilter(watched, event);
}

void NotePane::ShowNote(bool show) {
    if (!show || !list_) return;
    const db::DataSet& ds = list_->dataSet();
    // A closed or empty dataset, or a list without the note field, shows an empty note.
    const db::Field* f = ds.isActive() && !ds.isEmpty() ? ds.findField(field_) : nullptr;
    showText(f ? cipher::LoadNote(f->asBytes(), NoteKey) : QString());
    // The focus goes back to the grid each time, so keys keep moving through the rows.
    list_->DBGrid1->setFocus();
}

void NotePane::showText(const QString& text) {
    Memo1->setPlainText(text);
    const bool document = sys::isHtmlText(text);
    if (document)
        sys::ShowHTMLText(text, WebBrowser);
    else
        WebBrowser->clear();
    WebBrowser->setVisible(document);
    // After each call exactly one of the two views is visible; showsDocument reports which one.
    Memo1->setVisible(!document);
}

bool NotePane::showsDocument() const {
    return !WebBrowser->isHidden();
}
