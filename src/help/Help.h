#pragma once
// The program's help: the help collection "norel.qhc" (with its compressed pages "norel.qch"),
// its topics by jump name and the windows' help contexts, and the help window that shows them.

#include "platform/ui/HelpRequest.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <memory>

class QHelpEngine;
class QHelpEngineCore;
class QTabWidget;

namespace help {

inline const QString kCollectionName = QStringLiteral("norel.qhc");
// The help's first page: the main window's topic.
inline const QString kMainTopic = QStringLiteral("ЛІНВО");

// The identifier under which a window's help context is kept in the help: "context-81".
QString contextId(int context);

// The collection the program opens: the one in the start folder when there is one (a firm may
// put its own help there), otherwise the one installed beside the program.
QString collectionFile(const QString& startPath);

// The page browser of the help window: reads the pages from the help collection and hands
// addresses outside the help to the desktop's browser.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngineCore& engine, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;
    // Shows a page of the help; an address on the page shown only scrolls to its anchor.
    void openPage(const QUrl& url);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QHelpEngineCore& engine_;
    // The page being read or shown.
    QUrl loading_;
};

// The help window on a collection: contents, index and search on the left, the page on the
// right. It has its own engine, so it may go with the window it was opened over.
class THelp : public QMainWindow {
    Q_OBJECT
public:
    explicit THelp(const QString& collection, QWidget* parent = nullptr);
    ~THelp() override;
    void showPage(const QUrl& page);
    QUrl currentPage() const;

    QTabWidget* Tabs;
    HelpBrowser* Browser;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Widens the contents panel to its longest title, within half the window.
    void fitContents();

    std::unique_ptr<QHelpEngine> engine_;
};

// The help of the run: opens the collection on first use (again when its file changes) and
// shows the page a request asks for, or says in a message box what is missing.
class Help {
public:
    // The start folder, read at every request.
    explicit Help(std::function<QString()> startPath);
    ~Help();
    Help(const Help&) = delete;
    Help& operator=(const Help&) = delete;

    // The collection to open instead of the one collectionFile() finds (tests).
    QString collectionOverride;

    // The page of a topic by its jump name or of a help context; empty when the collection
    // cannot be opened or has no such topic.
    QUrl topicPage(const QString& topic);
    QUrl contextPage(int context);

    // Shows the page in the help window; false (after a message) when it is missing.
    bool show(const ui::HelpRequest& request);

    // The help window once a page has been shown.
    THelp* window() const { return window_; }

private:
    // Opens the collection; false (with the reason in error) when it cannot.
    bool open(QString& error);
    QUrl pageOf(const QString& id);

    std::function<QString()> startPath_;
    std::unique_ptr<QHelpEngineCore> engine_;
    QString openedFile_;
    // The collection the engine reads: the opened one, or its copy in the user's cache.
    QString usedFile_;
    QPointer<THelp> window_;
};

// Makes the help of the run the windows' help handler; the returned object must outlive the
// windows, and its destruction takes the handler away.
std::unique_ptr<Help> install(std::function<QString()> startPath);

} // namespace help
