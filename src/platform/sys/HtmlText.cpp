#include "HtmlText.h"

namespace sys {

bool isHtmlText(const QString& text) {
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    const QString first = end < 0 ? text : text.left(end);
    return first.contains(QLatin1String("<html>"), Qt::CaseInsensitive);
}

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

// An empty but present resource: a null one would make the document read the file itself.
QVariant HtmlView::loadResource(int, const QUrl&) {
    return QVariant(QByteArray());
}

void ShowHTMLText(const QString& text, HtmlView* view) {
    if (view) view->setHtml(text);
}

} // namespace sys
