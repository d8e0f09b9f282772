#pragma once
// The preview of a note beside a catalogue list: the note of the list's current row, deciphered,
// shown as plain text or, when its first line says "<html>", as a document in the safe HTML view.

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class TCatalogueList;

namespace sys {
class HtmlView;
}
namespace ui {
class DbEdit;
}

class NotePane : public QWidget {
    Q_OBJECT
public:
    explicit NotePane(QWidget* parent = nullptr);

    // Shows the note field of the list's current row from now on: when the list is shown, and when
    // its current row changes while the list is the active window.
    void follow(TCatalogueList* list, const QString& noteField);

    // Refreshes the preview from the current row; does nothing when show is false.
    void ShowNote(bool show);
    // Shows a note's text, as a document or as plain text by its first line.
    void showText(const QString& text);
    bool showsDocument() const;

    QPlainTextEdit* Memo1;
    sys::HtmlView* WebBrowser;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TCatalogueList> list_;
    QString field_;
    ui::DbEdit* key_ = nullptr; // hidden, bound to the row's key: its text changes with the row
};
