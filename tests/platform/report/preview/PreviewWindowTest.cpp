// The preview window on small hand-made reports: what it shows at start, moving between pages,
// zoom, find, outline, page setup, editing, printing, saving and exporting, and its going.

#include "platform/report/preview/PreviewWindow.h"

#include "ModalSteps.h"
#include "ShownMessages.h"
#include "TestFiles.h"

#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using report::PageSetup;
using report::PageView;
using report::PreparedItem;
using report::PreparedPage;
using report::PreparedReport;
using report::PreviewWindow;
using C = report::PreviewWindow::Command;

namespace {

PreparedItem text(const QString& name, QRectF rect, const QString& value) {
    PreparedItem item;
    item.name = name;
    item.rect = rect;
    item.text = value;
    return item;
}

// Two A4 pages: a title and a table line on the first, the sum and a rich-text note on the second.
PreparedReport twoPages() {
    PreparedReport r;
    r.title = QStringLiteral("Кошторис 12");
    PreparedPage first;
    first.items.push_back(text("Title", {20, 15, 170, 10}, QStringLiteral("Кошторис на роботи")));
    first.items.push_back(text("Line1", {20, 40, 170, 6}, QStringLiteral("Зйомка ділянки")));
    PreparedPage second;
    second.items.push_back(text("Total", {20, 15, 170, 6}, QStringLiteral("Разом: 22 468,20")));
    PreparedItem note = text("Note", {20, 250, 170, 20},
                             QStringLiteral("<p>Примітка: <b>ПДВ</b> "
                                            "не нараховано</p>"));
    note.kind = PreparedItem::Kind::RichText;
    second.items.push_back(note);
    r.pages = {first, second};
    return r;
}

// A window shown at a fixed size, as the user would see it.
std::unique_ptr<PreviewWindow> shown(PreparedReport report) {
    auto w = std::make_unique<PreviewWindow>(std::move(report));
    w->resize(1000, 700);
    w->show();
    QApplication::processEvents();
    return w;
}

// How far the page's top edge is below the top of the view.
int pageTopInView(const PreviewWindow& w, int page) {
    return w.pageView()->pageRect(page).top() - w.pageView()->verticalScrollBar()->value();
}

int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(QString::fromLatin1(f.readAll())
                                .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

TEST(PreviewWindow, OpensOnTheFirstPageAtFullSize) {
    auto w = shown(twoPages());
    EXPECT_EQ(w->currentPage(), 0);
    EXPECT_DOUBLE_EQ(w->pageView()->scale(), 1.0);
    EXPECT_EQ(w->zoomText(), QStringLiteral("100 %"));
    EXPECT_EQ(w->pageNumberText(), QStringLiteral("1 з 2"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Попередній перегляд — Кошторис 12"));
    EXPECT_FALSE(w->action(C::Prior)->isEnabled());
    EXPECT_TRUE(w->action(C::Next)->isEnabled());
    EXPECT_FALSE(w->outlineShown()); // the report has no outline
    EXPECT_FALSE(w->action(C::Outline)->isEnabled());
    // 100 %: an A4 page is as wide on the screen as on paper.
    const double mm = w->pageView()->logicalDpiX() / 25.4;
    EXPECT_NEAR(w->pageView()->pageRect(0).width(), 210 * mm, 1);
    EXPECT_GE(pageTopInView(*w, 0), 0);

    // The page is drawn white on grey, with its text.
    const QImage shot = w->pageView()->viewport()->grab().toImage();
    const QRect page = w->pageView()->pageRect(0);
    EXPECT_EQ(shot.pixelColor(page.left() + 5, page.top() + 5), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(page.left() - 5, page.top() + 5), QColor(0x80, 0x80, 0x80));
}

TEST(PreviewWindow, NavigatorMovesBetweenPages) {
    auto w = shown(twoPages());
    w->action(C::Next)->trigger();
    EXPECT_EQ(w->currentPage(), 1);
    EXPECT_EQ(w->pageNumberText(), QStringLiteral("2 з 2"));
    EXPECT_FALSE(w->action(C::Next)->isEnabled());
    EXPECT_FALSE(w->action(C::Last)->isEnabled());
    EXPECT_TRUE(w->action(C::Prior)->isEnabled());
    EXPECT_GT(w->pageView()->verticalScrollBar()->value(), 0);

    w->action(C::First)->trigger();
    EXPECT_EQ(w->currentPage(), 0);
    EXPECT_EQ(w->pageView()->verticalScrollBar()->value(), 0);
    w->action(C::Last)->trigger();
    EXPECT_EQ(w->currentPage(), 1);
    w->action(C::Prior)->trigger();
    EXPECT_EQ(w->pageNumberText(), QStringLiteral("1 з 2"));

    // A number typed into the page box goes to that page.
    auto* box = w->findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    box->setValue(2);
    EXPECT_EQ(w->currentPage(), 1);
    w->action(C::First)->trigger();

    // Scrolling by hand down to the second page makes it the current one.
    w->pageView()->verticalScrollBar()->setValue(w->pageView()->pageRect(1).top() - 50);
    EXPECT_EQ(w->currentPage(), 1);
    EXPECT_EQ(w->pageNumberText(), QStringLiteral("2 з 2"));
}

TEST(PreviewWindow, ZoomFitsThePageAndFollowsTheWheel) {
    auto w = shown(twoPages());
    PageView* view = w->pageView();
    w->action(C::PageWidth)->trigger();
    EXPECT_NE(view->scale(), 1.0);
    EXPECT_EQ(w->zoomText(), QStringLiteral("По ширині сторінки"));
    EXPECT_NEAR(view->pageRect(0).width(), view->viewport()->width() - 24, 2);
    // The fit follows the window's size.
    w->resize(800, 700);
    QApplication::processEvents();
    EXPECT_NEAR(view->pageRect(0).width(), view->viewport()->width() - 24, 2);

    w->action(C::WholePage)->trigger();
    EXPECT_LE(view->pageRect(0).height(), view->viewport()->height());
    EXPECT_LE(view->pageRect(0).width(), view->viewport()->width());
    EXPECT_EQ(w->zoomText(), QStringLiteral("Сторінка цілком"));

    // A percentage typed into the zoom box is taken; anything else puts back what is shown.
    auto* zoom = w->findChild<QComboBox*>();
    ASSERT_NE(zoom, nullptr);
    zoom->lineEdit()->setText(QStringLiteral("150"));
    emit zoom->lineEdit()->returnPressed();
    EXPECT_DOUBLE_EQ(view->scale(), 1.5);
    EXPECT_EQ(w->zoomText(), QStringLiteral("150 %"));
    zoom->lineEdit()->setText(QStringLiteral("багато"));
    emit zoom->lineEdit()->returnPressed();
    EXPECT_DOUBLE_EQ(view->scale(), 1.5);
    EXPECT_EQ(w->zoomText(), QStringLiteral("150 %"));

    // The hand drags the pages; the magnifier zooms in where it is clicked.
    const int top = view->verticalScrollBar()->value();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 300),
                      view->viewport()->mapToGlobal(QPointF(200, 300)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 200),
                     view->viewport()->mapToGlobal(QPointF(200, 200)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 200),
                        view->viewport()->mapToGlobal(QPointF(200, 200)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &move);
    QApplication::sendEvent(view->viewport(), &release);
    EXPECT_EQ(view->verticalScrollBar()->value(), top + 100);
    w->action(C::ZoomTool)->trigger();
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
    EXPECT_GT(view->scale(), 1.5);
    w->action(C::HandTool)->trigger();

    w->action(C::WholePage)->trigger();
    w->action(C::ZoomIn)->trigger();
    const double before = view->scale();
    const QPoint at(100, 100);
    QWheelEvent up(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &up);
    EXPECT_GT(view->scale(), before);
    EXPECT_EQ(w->zoomText(), QStringLiteral("%1 %").arg(qRound(view->scale() * 100)));
    const double zoomed = view->scale();
    QWheelEvent plain(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &plain);
    EXPECT_EQ(view->scale(), zoomed); // a plain wheel scrolls
}

TEST(PreviewWindow, FindMovesToThePageHoldingTheText) {
    auto w = shown(twoPages());
    EXPECT_TRUE(w->find(QStringLiteral("разом")));
    EXPECT_EQ(w->currentPage(), 1);
    EXPECT_EQ(w->pageView()->markedPage(), 1);
    EXPECT_EQ(w->pageView()->markedItem(), 0);

    // Rich text is found by what it shows, not by its tags; again goes on round the document.
    EXPECT_FALSE(w->find(QStringLiteral("<b>")));
    EXPECT_TRUE(w->find(QStringLiteral("ПДВ не")));
    EXPECT_EQ(w->pageView()->markedItem(), 1);
    EXPECT_TRUE(w->find(QStringLiteral("ПДВ не")));
    EXPECT_EQ(w->pageView()->markedItem(), 1);
    EXPECT_EQ(w->findStatus(), QStringLiteral("Пошук продовжено з початку документа."));

    EXPECT_TRUE(w->find(QStringLiteral("о")));
    EXPECT_TRUE(w->find(QStringLiteral("о")));
    EXPECT_TRUE(w->find(QStringLiteral("о")));
    EXPECT_EQ(w->currentPage(), 0); // round to the first page

    EXPECT_FALSE(w->find(QStringLiteral("КОШТОРИС НА"), true));
    EXPECT_EQ(w->findStatus(), QStringLiteral("Текст «КОШТОРИС НА» не знайдено."));
    EXPECT_EQ(w->pageView()->markedPage(), -1);
    EXPECT_TRUE(w->find(QStringLiteral("КОШТОРИС НА")));
    EXPECT_EQ(w->currentPage(), 0);
}

TEST(PreviewWindow, OutlineShowsLevelsAndGoesToTheirPages) {
    PreparedReport r = twoPages();
    r.outline = {{QStringLiteral("Збірник 1"), 0, 0},
                 {QStringLiteral("Розділ 1.1"), 0, 1},
                 {QStringLiteral("Розділ 1.2"), 1, 1},
                 {QStringLiteral("Підсумок"), 1, 0}};
    auto w = shown(r);
    ASSERT_TRUE(w->outlineShown());
    QTreeWidget* tree = w->outlineTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    QTreeWidgetItem* section = tree->topLevelItem(0)->child(1);
    EXPECT_EQ(section->text(0), QStringLiteral("Розділ 1.2"));
    emit tree->itemClicked(section, 0);
    EXPECT_EQ(w->currentPage(), 1);

    w->action(C::Outline)->trigger();
    EXPECT_FALSE(w->outlineShown());
}

TEST(PreviewWindow, EditIsOfferedOnlyWithAnEditor) {
    auto w = shown(twoPages());
    EXPECT_FALSE(w->action(C::Edit)->isVisible());
    EXPECT_FALSE(w->action(C::PageSetup)->isVisible());

    int edits = 0;
    w->setEdit([&]() -> std::optional<PreparedReport> {
        ++edits;
        PreparedReport one;
        one.pages.resize(1);
        return one;
    });
    EXPECT_TRUE(w->action(C::Edit)->isVisible());
    w->action(C::Edit)->trigger();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_EQ(w->pageNumberText(), QStringLiteral("1 з 1"));

    // A report that came out without pages shows none and offers nothing to act on.
    w->setReport(PreparedReport{});
    EXPECT_EQ(w->pageNumberText(), QStringLiteral("0 з 0"));
    for (C c : {C::Print, C::Save, C::Export, C::QuickExport, C::Find, C::Next, C::Last})
        EXPECT_FALSE(w->action(c)->isEnabled());
    EXPECT_FALSE(w->find(QStringLiteral("Кошторис")));
    w->action(C::WholePage)->trigger();
    w->pageView()->viewport()->grab();
}

TEST(PreviewWindow, PageSetupPreparesAgainAndKeepsThePagesOnFailure) {
    auto w = shown(twoPages());
    std::vector<PageSetup> asked;
    bool fail = false;
    w->setPageSetup(PageSetup{}, [&](const PageSetup& s) -> std::optional<PreparedReport> {
        asked.push_back(s);
        if (fail) throw std::runtime_error("Помилка у виразі [Сума] об'єкта Memo1");
        PreparedReport r;
        PreparedPage p;
        p.size = QSizeF(297, 210);
        p.landscape = true;
        r.pages = {p, p, p};
        return r;
    });
    EXPECT_TRUE(w->action(C::PageSetup)->isVisible());

    PageSetup landscape;
    landscape.landscape = true;
    landscape.margins = QMarginsF(20, 10, 10, 10);
    EXPECT_TRUE(w->applyPageSetup(landscape));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], landscape);
    EXPECT_EQ(w->pageSetup(), landscape);
    EXPECT_EQ(w->pageNumberText(), QStringLiteral("1 з 3"));
    EXPECT_GT(w->pageView()->pageRect(0).width(), w->pageView()->pageRect(0).height());

    // Margins that leave no room are refused before anything is prepared; a failing preparation
    // is shown and the pages stay.
    QStringList shownTexts;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& t) {
        shownTexts << t;
        return 0;
    });
    PageSetup wide;
    wide.margins = QMarginsF(100, 10, 100, 10);
    EXPECT_FALSE(w->applyPageSetup(wide));
    EXPECT_EQ(asked.size(), 1u);
    fail = true;
    EXPECT_FALSE(w->applyPageSetup(PageSetup{}));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(w->pageCount(), 3);
    EXPECT_EQ(w->pageSetup(), landscape);
    ASSERT_EQ(shownTexts.size(), 2);
    EXPECT_TRUE(shownTexts[0].startsWith(QStringLiteral("Поля завеликі")));
    EXPECT_TRUE(shownTexts[1].contains(QStringLiteral("Memo1")));
}

TEST(PreviewWindow, PageSetupDialogTakesPaperOrientationAndMargins) {
    PageSetup a5;
    a5.paper = QSizeF(148, 210);
    a5.landscape = true;
    a5.margins = QMarginsF(5, 6, 7, 8);
    report::PageSetupDialog dialog(a5);
    EXPECT_EQ(dialog.setup(), a5);
    PageSetup custom = a5;
    custom.paper = QSizeF(100, 150);
    dialog.setSetup(custom);
    EXPECT_EQ(dialog.setup(), custom);

    EXPECT_TRUE(report::PageSetupDialog::problem(PageSetup{}).isEmpty());
    PageSetup tight;
    tight.landscape = true;
    tight.margins = QMarginsF(10, 100, 10, 100); // 210 mm high in landscape: nothing left
    EXPECT_FALSE(report::PageSetupDialog::problem(tight).isEmpty());
    tight.landscape = false;
    EXPECT_TRUE(report::PageSetupDialog::problem(tight).isEmpty());
}

TEST(PreviewWindow, PrintsThePagesOfTheChosenRange) {
    QTemporaryDir dir;
    auto w = shown(twoPages());
    struct Case {
        QPrinter::PrintRange range;
        int from, to, expected;
    };
    const Case cases[] = {
        {QPrinter::AllPages, 0, 0, 2},
        {QPrinter::PageRange, 2, 2, 1},
        {QPrinter::PageRange, 1, 5, 2},
        {QPrinter::CurrentPage, 0, 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("out%1.pdf").arg(++n));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(c.range);
        if (c.range == QPrinter::PageRange) printer.setFromTo(c.from, c.to);
        EXPECT_TRUE(w->printTo(printer));
        EXPECT_EQ(pdfPages(file), c.expected) << "case " << n;
    }
}

// Printed to a file, the document is written as its export is: a file that cannot take it keeps
// what it held, the user is told why, and the print does not pass for done.
TEST(PreviewWindow, APrintToAFileThatFailsSaysWhyAndKeepsTheOldFile) {
    auto w = shown(twoPages());
    // What the user meets: nothing when the print is done, else what was said.
    const auto printTo = [&](const QString& file) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        ShownMessages messages;
        if (w->printTo(printer)) return QString();
        return messages.shown.isEmpty() ? QStringLiteral("(nothing said)")
                                        : messages.shown.join(QLatin1Char('\n'));
    };
    // A full disk, met part-way through the file.
    testing_support::expectAWriteCutShortLeavesTheOldFile("print to a file", printTo);

    const QByteArray old = "the estimate sent last week";
    struct Case {
        const char* name;
        QString reason;
        std::function<QString(const QString& folder)> target; // the old file put there, if any
    } cases[] = {
        {"a device that takes nothing", QStringLiteral("це не звичайний файл"),
         [](const QString&) { return QStringLiteral("/dev/full"); }},
        {"a read-only file", QStringLiteral("немає дозволу на запис"),
         [&](const QString& folder) {
             const QString file = folder + QStringLiteral("/Кошторис 1-2026.pdf");
             testing_support::writeRaw(file, old);
             QFile::setPermissions(file, QFileDevice::Permissions(0x4444));
             return file;
         }},
        {"a folder that is not there", QStringLiteral("папки не існує"),
         [](const QString& folder) { return folder + QStringLiteral("/Кошторис № 1/2026.pdf"); }},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)); // open to others
        const QString file = c.target(folder.path());
        const bool hadFile = QFileInfo(file).isFile();
        QString said;
        {
            testing_support::PermissionsApply permissions;
            said = printTo(file);
        }
        EXPECT_TRUE(said.contains(file)) << c.name << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << c.name << ": " << said.toStdString();
        if (hadFile) {
            EXPECT_EQ(testing_support::readRaw(file), old) << c.name;
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), hadFile ? 1 : 0)
            << c.name;
    }

    // A printer that will not start is told of too.
    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    ShownMessages messages;
    EXPECT_FALSE(w->printTo(nowhere));
    EXPECT_EQ(messages.shown.size(), 1);
}

// The print dialog offers a print to a file under the name the export proposes, in the preview's
// folder: the "/" of the estimate's number made a name no file could have.
TEST(PreviewWindow, PrintToAFileProposesTheNameTheExportDoes) {
    QTemporaryDir dir;
    auto w = shown(twoPages());
    w->setFolder(dir.path());
    w->setDocumentName(QStringLiteral("Кошторис № 1/2026"), QStringLiteral("Кошторис 1/2026"));
    QString proposed;
    ModalSteps steps;
    steps.then(QStringLiteral("printDialog"), [&](QWidget& dialog) {
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            proposed = name->text();
        // Printed at the first try, without the dialog refusing the name.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click();
        if (dialog.isVisible()) static_cast<QDialog&>(dialog).reject();
    });
    w->action(C::Print)->trigger();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("Кошторис 1-2026.pdf")));
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("Кошторис 1-2026.pdf"))), 2);
}

TEST(PreviewWindow, ExportsThroughItsFormatsAndShowsFailures) {
    auto w = shown(twoPages());
    // Every format of the menu writes its file; the quick export writes the first: PDF.
    QTemporaryDir dir;
    QStringList suffixes;
    for (const report::ExportFormat& f : w->exportFormats()) {
        suffixes << f.suffix;
        const QString file = dir.filePath(QStringLiteral("Кошторис.") + f.suffix);
        EXPECT_TRUE(w->exportTo(f, file)) << f.suffix.toStdString();
        EXPECT_GT(QFileInfo(file).size(), 0) << f.suffix.toStdString();
    }
    EXPECT_EQ(suffixes, QStringList({"pdf", "html", "rtf", "xlsx", "gif"}));
    EXPECT_EQ(w->action(C::Export)->menu()->actions().size(), 5);
    EXPECT_TRUE(w->action(C::QuickExport)->isVisible());
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("Кошторис.pdf"))), 2);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Кошторис_2.gif"))));

    QString written;
    int pages = 0;
    report::ExportFormat ok{QStringLiteral("Документ PDF…"), QStringLiteral("Документ PDF (*.pdf)"),
                            QStringLiteral("pdf"), QStringLiteral("application-pdf"),
                            [&](const PreparedReport& r, const QString& f) {
                                written = f;
                                pages = static_cast<int>(r.pages.size());
                            }};
    report::ExportFormat broken = ok;
    broken.write = [](const PreparedReport&, const QString& f) {
        throw std::runtime_error(
            QStringLiteral("Не вдалося записати файл %1").arg(f).toStdString());
    };
    w->setExportFormats({ok, broken});
    EXPECT_TRUE(w->action(C::Export)->isVisible());
    EXPECT_TRUE(w->action(C::QuickExport)->isVisible());
    EXPECT_EQ(w->action(C::Export)->menu()->actions().size(), 2);

    EXPECT_TRUE(w->exportTo(ok, QStringLiteral("/tmp/a.pdf")));
    EXPECT_EQ(written, QStringLiteral("/tmp/a.pdf"));
    EXPECT_EQ(pages, 2);

    QString message;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& t) {
        message = t;
        return 0;
    });
    EXPECT_FALSE(w->exportTo(broken, QStringLiteral("/нема/b.pdf")));
    EXPECT_TRUE(message.contains(QStringLiteral("/нема/b.pdf")));

    w->setExportFormats({});
    EXPECT_FALSE(w->action(C::Export)->isVisible());
    EXPECT_FALSE(w->action(C::QuickExport)->isVisible());
}

// The quick export does what its tool tip says: no dialog, no question. It writes the name the
// document goes by in the preview's folder, keeps a file of that name already there, and says
// where the file went.
TEST(PreviewWindow, QuickExportWritesTheDocumentsNameWithoutAsking) {
    QTemporaryDir dir;
    auto w = shown(twoPages());
    w->setFolder(dir.path());
    w->setDocumentName(QStringLiteral("Кошторис № 1/2026"), QStringLiteral("Кошторис 1/2026"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Кошторис № 1/2026"));
    w->setReport(twoPages()); // prepared anew, as after a page setup: still the same document
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Кошторис № 1/2026"));

    const QString earlier = dir.filePath(QStringLiteral("Кошторис 1-2026.pdf"));
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("надіслано замовнику");
    f.close();
    QStringList messages;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& t) {
        messages << t;
        return 0;
    });
    ModalSteps noDialog;
    w->action(C::QuickExport)->trigger();
    w->action(C::QuickExport)->trigger();
    EXPECT_TRUE(noDialog.finished()) << noDialog.shown().join(QLatin1Char(' ')).toStdString();
    const QString second = dir.filePath(QStringLiteral("Кошторис 1-2026 (2).pdf"));
    const QString third = dir.filePath(QStringLiteral("Кошторис 1-2026 (3).pdf"));
    EXPECT_EQ(pdfPages(second), 2);
    EXPECT_EQ(pdfPages(third), 2);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("надіслано замовнику"));
    EXPECT_EQ(messages, QStringList({QStringLiteral("Документ збережено у файл ") +
                                         QDir::toNativeSeparators(second),
                                     QStringLiteral("Документ збережено у файл ") +
                                         QDir::toNativeSeparators(third)}));

    // A folder that cannot take the file: the error, and no word of a file saved.
    messages.clear();
    w->setFolder(dir.filePath(QStringLiteral("нема")));
    EXPECT_TRUE(w->quickExportFile().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages[0].contains(QStringLiteral("збережено"))) << messages[0].toStdString();
}

TEST(PreviewWindow, SavedDocumentOpensWithTheSamePages) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Кошторис 7-2026.fp3"));
    auto w = shown(twoPages());
    ASSERT_TRUE(w->action(C::Save)->isVisible());
    ASSERT_TRUE(w->saveTo(file));

    PreparedReport other;
    other.pages.resize(5);
    auto v = shown(other);
    v->setDocumentName(QStringLiteral("Рахунок № 3"), QStringLiteral("Рахунок 3"));
    v->setPageSetup(PageSetup{}, [](const PageSetup&) { return std::optional<PreparedReport>(); });
    v->setEdit([] { return std::optional<PreparedReport>(); });
    v->goToPage(4);
    ASSERT_TRUE(v->openFrom(file));
    EXPECT_EQ(v->pageNumberText(), QStringLiteral("1 з 2"));
    ASSERT_EQ(v->report().pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        const auto& was = w->report().pages[p].items;
        const auto& is = v->report().pages[p].items;
        ASSERT_EQ(is.size(), was.size());
        for (size_t i = 0; i < is.size(); ++i) {
            EXPECT_EQ(is[i].text, was[i].text);
            EXPECT_EQ(is[i].rect, was[i].rect);
        }
    }
    EXPECT_TRUE(v->find(QStringLiteral("Разом")));
    // What was read from a file has no template to prepare again or to edit, and goes by the
    // file's name, not by the name of the document shown before nor the template's title.
    EXPECT_FALSE(v->action(C::PageSetup)->isVisible());
    EXPECT_FALSE(v->action(C::Edit)->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Кошторис 7-2026"));
    {
        ui::ScopedMessageBoxHandler quiet([](ui::MessageBoxKind, const QString&) { return 0; });
        v->setFolder(dir.path());
        EXPECT_EQ(QFileInfo(v->quickExportFile()).fileName(),
                  QStringLiteral("Кошторис 7-2026.pdf"));
    }

    // A file that is no prepared document is refused, naming it, and the pages stay.
    const QString bad = dir.filePath(QStringLiteral("зіпсований.fp3"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("не документ");
    f.close();
    QString message;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind, const QString& t) {
        message = t;
        return 0;
    });
    EXPECT_FALSE(v->openFrom(bad));
    EXPECT_TRUE(message.contains(QStringLiteral("зіпсований.fp3"))) << message.toStdString();
    EXPECT_EQ(v->pageCount(), 2);
    EXPECT_FALSE(v->saveTo(dir.filePath(QStringLiteral("нема/такої/теки.fp3"))));
}

// A preview that notes when its destruction has begun: from then on nothing may act on its pages.
class GoingPreview : public PreviewWindow {
public:
    using PreviewWindow::PreviewWindow;
    ~GoingPreview() override { *going = true; }
    std::shared_ptr<bool> going = std::make_shared<bool>(false);
};

// The zoom box, left with the focus after a page setup, loses it while the window goes: what it
// reports then must not reach the window, whose pages are already gone.
TEST(PreviewWindow, GoesWithoutHearingItsZoomBox) {
    struct Case {
        const char* how;
        bool closedByUser; // else its owner goes while it is shown
    };
    for (const Case& c : {Case{"closed", true}, Case{"owner deleted", false}}) {
        SCOPED_TRACE(c.how);
        auto owner = std::make_unique<QWidget>();
        owner->show();
        auto* w = new GoingPreview(twoPages(), owner.get());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setPageSetup(PageSetup{},
                        [](const PageSetup&) { return std::optional<PreparedReport>(); });
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));

        ModalSteps steps;
        steps.then(QString(), [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); });
        w->action(C::PageSetup)->trigger();
        EXPECT_TRUE(steps.finished());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* zoom = w->findChild<QComboBox*>();
        ASSERT_NE(zoom, nullptr);
        zoom->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(zoom->hasFocus());

        int heardWhileGoing = 0;
        QObject listener;
        QObject::connect(w->pageView(), &PageView::scaleChanged, &listener,
                         [&heardWhileGoing, going = w->going] { heardWhileGoing += *going; });
        QPointer<PreviewWindow> alive(w);
        if (c.closedByUser) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            owner.reset();
        }
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(heardWhileGoing, 0);
    }
}
