/*
 * Finds the help collection, opens it with a Qt help engine, turns topic names and numeric
 * contexts into page addresses, and shows those pages in a THelp window whose HelpBrowser reads
 * them from the collection. Help::open runs at the start of every lookup and every show. It reuses
 * the engine while the absolute path it resolves is unchanged, and otherwise drops the window and
 * the engine and opens the new file. THelp builds its own QHelpEngine on the file that Help
 * actually opened, so the window and the lookups each have their own engine. install registers one
 * global handler that forwards each request to the Help object last installed.
 */
#include "Help.h"

#include "platform/sys/Links.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpEvent>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>

namespace help {

QString contextId(int context) {
    return QStringLiteral("context-") + QString::number(context);
}

QString collectionFile(const QString& startPath) {
    const QString inStart = QDir(startPath).filePath(kCollectionName);
    // The emptiness test matters because a QDir on an empty path is the current directory, so
    // without it a collection lying in whatever folder the process runs in would be taken.
    if (!startPath.isEmpty() && QFileInfo::exists(inStart)) return inStart;
    return QDir(QCoreApplication::applicationDirPath()).filePath(kCollectionName);
}

// ---- the page browser -------------------------------------------------------------------------

HelpBrowser::HelpBrowser(QHelpEngineCore& engine, QWidget* parent)
    : QTextBrowser(parent), engine_(engine) {
    // With links not followed by the browser itself, every click reaches the handler below. Help
    // addresses stay in the window, and the desktop opens any other address.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A relative link is taken relative to the page that is shown.
        const QUrl url = source().resolved(link);
        if (url.scheme() == QLatin1String("qthelp"))
            openPage(url);
        else if (!sys::OpenInExplorer(url.toString()))
            ui::ShowMessage(QStringLiteral("Не вдалося відкрити адресу ") + url.toString());
    });
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // A style sheet or picture of a page comes with an address relative to the page, which is
    // not yet the source while the page is being read.
    const QUrl url = name.isRelative() ? loading_.resolved(name) : name;
    // Only addresses of the help scheme come from the collection; style sheets and pictures of
    // that scheme are served here too, once made absolute.
    if (url.scheme() == QLatin1String("qthelp")) return engine_.fileData(url);
    // Any other address goes to the default loader as it was given, not resolved.
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // Set before the base class reads the page, because that read asks loadResource for the page's
    // style sheets and pictures while source() still names the previous page.
    loading_ = source().resolved(name);
    QTextBrowser::doSetSource(name, type);
    // After the read, source() is the new page, so later resources resolve against it.
    loading_ = source();
}

// For example, "a.html#b" while "a.html" is shown only scrolls to "b", and "c.html" or "a.html"
// without a fragment goes through setSource.
void HelpBrowser::openPage(const QUrl& url) {
    // The page itself is read once; an anchor on the same page only scrolls.
    if (url.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment) &&
        url.hasFragment())
        scrollToAnchor(url.fragment());
    else
        QTextBrowser::setSource(url, QTextDocument::HtmlResource);
}

// ---- the help window --------------------------------------------------------------------------

namespace {

// The contents panel's width at the start, before its titles are known.
constexpr int kContentsWidth = 280;

// A title the contents panel cuts off is shown whole as the tool tip of its row.
class WholeTitleTip : public QObject {
public:
    // Parented to the tree, so it is deleted together with it.
    explicit WholeTitleTip(QTreeView* tree) : QObject(tree), tree_(tree) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Only tool tip events are handled here; every other event passes on to the viewport.
        if (event->type() != QEvent::ToolTip) return false;
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex index = tree_->indexAt(at);
        const QRect row = tree_->visualRect(index);
        // The width the row's title needs, from the row's left edge, which already includes the
        // indentation of its level.
        const int needed = tree_->sizeHintForIndex(index).width();
        // An index under the pointer that is not valid (empty space below the rows) hides any tip.
        // Passing the row's rectangle makes the tip go away once the pointer leaves that row.
        if (index.isValid() && row.left() + needed > tree_->viewport()->width())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               index.data(Qt::DisplayRole).toString(), tree_->viewport(), row);
        else
            QToolTip::hideText();
        // Every tool tip event is consumed, so the view never shows a tip of its own over this
        // one.
        return true;
    }

private:
    QTreeView* tree_;
};

} // namespace

THelp::THelp(const QString& collection, QWidget* parent)
    : QMainWindow(parent), engine_(std::make_unique<QHelpEngine>(collection)) {
    QHelpEngine& engine = *engine_;
    // The engine's data must be set up before its content, index and search widgets are asked for.
    engine.setupData();
    setObjectName(QStringLiteral("THelp"));
    setWindowTitle(QStringLiteral("Довідка"));
    // Closing the help window never ends the program, even when it is the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(980, 680);
    ui::placeOnShow(this);
    // Closed from the keyboard too: without a window manager there is no close box.
    auto* closeWindow = new QAction(this);
    // Escape and Ctrl+W trigger the window's close through an action added to the window itself.
    closeWindow->setObjectName(QStringLiteral("aClose"));
    closeWindow->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    addAction(closeWindow);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);

    auto* splitter = new QSplitter(this);
    // The tab widget is made first and the browser second, so they are splitter items 0 and 1,
    // which the stretch factors and setSizes below depend on.
    Tabs = new QTabWidget(splitter);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Browser = new HelpBrowser(engine, splitter);
    Browser->setObjectName(QStringLiteral("Browser"));

    QHelpContentWidget* contents = engine.contentWidget();
    // The contents must stay the first tab, because fitContents finds them as Tabs->widget(0).
    Tabs->addTab(contents, QStringLiteral("Зміст"));
    // The filter goes on the viewport, which is where the tree's tool tip events arrive.
    contents->viewport()->installEventFilter(new WholeTitleTip(contents));
    // The contents are read in the background; they are shown whole, being few, and the panel
    // is widened to their longest title.
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        // Expanded before measuring, so titles of every level count towards the width.
        contents->expandAll();
        fitContents();
    });
    connect(contents, &QHelpContentWidget::linkActivated, Browser, &HelpBrowser::openPage);

    QHelpIndexWidget* index = engine.indexWidget();
    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* filter = new QLineEdit(indexPage);
    filter->setObjectName(QStringLiteral("IndexFilter"));
    filter->setPlaceholderText(QStringLiteral("Шукане слово"));
    indexLayout->addWidget(filter);
    indexLayout->addWidget(index);
    connect(filter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    // Enter in the filter opens the entry that is selected in the filtered index.
    connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { Browser->openPage(document.url); });
    // A keyword that leads to several documents opens the first of them, and an empty list opens
    // nothing.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty()) Browser->openPage(documents.first().url);
            });
    Tabs->addTab(indexPage, QStringLiteral("Покажчик"));

    QHelpSearchEngine* search = engine.searchEngine();
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget());
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search,
            [search] { search->search(search->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, Browser,
            &HelpBrowser::openPage);
    Tabs->addTab(searchPage, QStringLiteral("Пошук"));
    // The search index is built in the background, so searching works after the window has been
    // open a while.
    search->scheduleIndexDocumentation();

    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // With the window's width of 980, the panel starts at 280 and the page at 700; fitContents
    // widens the panel later.
    splitter->setSizes({kContentsWidth, width() - kContentsWidth});
    setCentralWidget(splitter);
}

void THelp::fitContents() {
    // Any cast that fails, or a window not yet shown, makes the function return at once. Both the
    // contentsCreated handler and the timer after showEvent call it, and whichever runs once the
    // window is visible does the work.
    auto* contents = qobject_cast<QAbstractItemView*>(Tabs->widget(0));
    auto* splitter = qobject_cast<QSplitter*>(centralWidget());
    // Measured on the laid-out window.
    if (!contents || !splitter || !isVisible()) return;
    // The titles' width with the indentation of their level, the tree's frame, a scroll bar and
    // the tab page's own margins; the page keeps at least half of the window.
    const int titles = contents->sizeHintForColumn(0);
    // Tabs->width() minus the tree's width is what the tab page adds around the tree.
    const int around = contents->frameWidth() * 2 +
                       contents->verticalScrollBar()->sizeHint().width() + Tabs->width() -
                       contents->width();
    const int total = splitter->width() - splitter->handleWidth();
    // Worked example: with titles 350 wide, 40 around them and a total of 975, clamp(390, 280,
    // 487) gives 390. Titles 600 wide give 487. With a total of 400, max(280, 200) makes both
    // bounds 280, so the panel stays 280.
    const int panel =
        std::clamp(titles + around, kContentsWidth, std::max(kContentsWidth, total / 2));
    // The panel only grows, so a panel the user has already widened further is left alone.
    if (panel > splitter->sizes().value(0)) splitter->setSizes({panel, total - panel});
}

// The engine is a member, so it is destroyed before QWidget's own destructor deletes the child
// widgets. Taking the splitter out and deleting it first removes the engine's widgets while the
// engine still exists.
THelp::~THelp() {
    // The engine's widgets go before the engine.
    delete takeCentralWidget();
}

void THelp::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A zero-delay timer runs after the show has been processed and laid out, so the widths
    // fitContents reads are real ones.
    QTimer::singleShot(0, this, &THelp::fitContents);
}

void THelp::showPage(const QUrl& page) {
    Browser->openPage(page);
}

QUrl THelp::currentPage() const {
    return Browser->source();
}

// ---- the help of the run ----------------------------------------------------------------------

Help::Help(std::function<QString()> startPath) : startPath_(std::move(startPath)) {}

Help::~Help() {
    // The QPointer is null once the window has already been deleted, for example together with a
    // parent window, and deleting null does nothing.
    delete window_.data();
}

bool Help::open(QString& error) {
    // The start path callback runs on every call, so a change of the start folder is noticed at
    // the next request.
    QString file = collectionOverride.isEmpty()
                       ? collectionFile(startPath_ ? startPath_() : QString())
                       : collectionOverride;
    // Made absolute so that the comparison with openedFile_ is not upset by relative spellings of
    // the same file.
    file = QFileInfo(file).absoluteFilePath();
    // The same file already opened: the engine and any window are kept as they are.
    if (engine_ && file == openedFile_) return true;
    if (!QFileInfo::exists(file)) {
        error = QStringLiteral("Не знайдено файл довідки ") + QDir::toNativeSeparators(file) +
                QStringLiteral(".");
        return false;
    }
    // The window goes first, because it was built on the previous file; the next show makes a new
    // one on the new file.
    delete window_.data();
    engine_.reset();
    openedFile_.clear();

    // The search keeps its index in a folder beside the collection; a collection in a folder the
    // user cannot write to is copied into the user's cache first.
    QString used = file;
    // The test is whether the collection's folder is writable, not the file itself.
    if (!QFileInfo(QFileInfo(file).absolutePath()).isWritable()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                              QStringLiteral("/help");
        QDir().mkpath(cache);
        // The original is opened read-only, only to copy it.
        QHelpEngineCore source(file);
        source.setReadOnly(true);
        const QString copy = QDir(cache).filePath(kCollectionName);
        // Any copy left from an earlier run is removed first, so the copy is made afresh.
        QFile::remove(copy);
        // If either step fails, `used` stays the original file and the engine below opens that
        // one.
        if (source.setupData() && source.copyCollectionFile(copy)) used = copy;
    }
    auto engine = std::make_unique<QHelpEngineCore>(used);
    if (!engine->setupData()) {
        error = QStringLiteral("Не вдалося відкрити файл довідки ") +
                QDir::toNativeSeparators(file) + QStringLiteral(": ") + engine->error();
        return false;
    }
    engine_ = std::move(engine);
    // openedFile_ keeps the path that was asked for, so the comparison above still matches after a
    // copy; usedFile_ keeps the file the engine and the window read.
    openedFile_ = file;
    usedFile_ = used;
    return true;
}

QUrl Help::pageOf(const QString& id) {
    QString error;
    if (!open(error)) return {};
    const QList<QHelpLink> links = engine_->documentsForIdentifier(id);
    // Links that the collection lists but whose file has no data are skipped, and the first one
    // with data wins. A collection that fails to open gives an empty address and its error text is
    // dropped.
    for (const QHelpLink& link : links)
        if (!engine_->fileData(link.url).isEmpty()) return link.url;
    return {};
}

QUrl Help::topicPage(const QString& topic) {
    // An empty topic means the main window's topic.
    return pageOf(topic.isEmpty() ? kMainTopic : topic);
}

QUrl Help::contextPage(int context) {
    // Context 0 stands for no context and shows the main topic.
    return context == 0 ? topicPage(QString()) : pageOf(contextId(context));
}

bool Help::show(const ui::HelpRequest& request) {
    QString error;
    if (!open(error)) {
        ui::ShowMessage(error);
        return false;
    }
    // Requests with context 0 go by topic name, all others by context number, and the message
    // below names whichever was used.
    const bool byTopic = request.context == 0;
    const QUrl page = byTopic ? topicPage(request.topic) : contextPage(request.context);
    if (page.isEmpty()) {
        ui::ShowMessage(byTopic ? QStringLiteral("У довідці немає розділу \"") +
                                      (request.topic.isEmpty() ? kMainTopic : request.topic) +
                                      QStringLiteral("\".")
                                : QStringLiteral("У довідці немає розділу з номером ") +
                                      QString::number(request.context) + QStringLiteral("."));
        return false;
    }
    // A window opened from a modal window belongs to it, or the modal window would keep it from
    // being used; it stays open when that window closes.
    QWidget* owner = QApplication::activeModalWidget();
    // When the help window is itself the active modal widget, it keeps its present parent instead
    // of becoming its own owner.
    if (window_ && window_ == owner) owner = window_->parentWidget();
    if (!window_) {
        window_ = new THelp(usedFile_, owner);
        // Although it has a parent, the flag makes the help a separate top-level window, not a
        // widget drawn inside its owner.
        window_->setWindowFlag(Qt::Window);
    } else if (window_->parentWidget() != owner) {
        const QRect place = window_->geometry();
        // setParent hides the widget and may move it, so the geometry is put back here and show()
        // below makes it visible again.
        window_->setParent(owner, Qt::Window);
        window_->setGeometry(place);
    }
    window_->showPage(page);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

namespace {
// The Help that the global handler forwards to, set by install and cleared by that object's
// destructor.
Help* installed = nullptr;
}

std::unique_ptr<Help> install(std::function<QString()> startPath) {
    // The help window's own texts (search, hits) in the program's language.
    static QTranslator helpTexts;
    // The static translator is loaded only once: a second install finds it already loaded and does
    // not install it again.
    if (helpTexts.isEmpty() && helpTexts.load(QStringLiteral("qt_help_uk"),
                                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&helpTexts);
    // The subclass exists so that the object's destruction clears the handler only while that
    // object is still the installed one; destroying an object that a later install has replaced
    // leaves the newer handler in place.
    struct InstalledHelp : Help {
        using Help::Help;
        ~InstalledHelp() {
            if (installed == this) {
                installed = nullptr;
                ui::setHelpHandler(nullptr);
            }
        }
    };
    auto help = std::make_unique<InstalledHelp>(std::move(startPath));
    installed = help.get();
    ui::setHelpHandler([](const ui::HelpRequest& request) {
        // Requests that arrive after the object is gone do nothing.
        if (installed) installed->show(request);
    });
    return help;
}

} // namespace help
