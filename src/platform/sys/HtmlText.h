#pragma once
// Notes written in HTML: recognising them and showing them in a view that runs no script and
// fetches nothing.

#include <QString>
#include <QTextBrowser>

namespace sys {

// True when the note's first line, in any letter case, contains "<html>".
bool isHtmlText(const QString& text);

// A read-only HTML view for notes. It renders what the note holds and nothing more: no script,
// no images or style sheets fetched from files or the network, links not followed.
class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};

// Shows the text as the whole page of the view.
void ShowHTMLText(const QString& text, HtmlView* view);

} // namespace sys
