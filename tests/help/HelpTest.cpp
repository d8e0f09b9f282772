#include "ModalSteps.h"
#include "TestDatabases.h"

#include "help/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

const QString kBuilt = QStringLiteral(NOREL_HELP_COLLECTION);

// The help of a run on the built collection, with the message boxes it shows noted.
class ProgramHelp : public ::testing::Test {
protected:
    void SetUp() override {
        help = help::install([this] { return startPath; });
        help->collectionOverride = kBuilt;
    }
    std::unique_ptr<help::Help> help;
    QString startPath;
    QStringList messages;
    ui::ScopedMessageBoxHandler boxes{[this](ui::MessageBoxKind, const QString& text) {
        messages << text;
        return 0;
    }};

    QString shownPage() const {
        return help->window() ? help->window()->currentPage().fileName() : QString();
    }
};

} // namespace

// Every topic a window opens by its jump name and every window's help context lead to a page of
// the built help, and the page is the one about that window.
TEST_F(ProgramHelp, EveryTopicAndContextHasItsPage) {
    const struct {
        QString topic;
        int context;
        const char* page;
    } cases[] = {
        {QStringLiteral("ЛІНВО"), 0, "index.html"},
        {QStringLiteral("Setup"), 0, "setup.html"},
        {QStringLiteral("Seek"), 0, "seek.html"},
        {{}, 3, "newcost.html"},
        {{}, 4, "editparam.html"},
        {{}, 5, "seek.html"},
        {{}, 81, "services.html"},
        {{}, 82, "categories.html"},
        {{}, 83, "parameters.html"},
        {{}, 84, "table.html"},
        {{}, 85, "notes.html"},
        {{}, 87, "templates.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.topic.isEmpty() ? QString::number(c.context) : c.topic).toStdString());
        ASSERT_TRUE(help->show({c.topic, c.context}));
        EXPECT_EQ(shownPage(), QString::fromLatin1(c.page));
        // The page was read from the collection and has a title and text.
        EXPECT_FALSE(help->window()->Browser->documentTitle().isEmpty());
        EXPECT_GT(help->window()->Browser->toPlainText().size(), 300);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The window offers contents, index and search.
    EXPECT_EQ(help->window()->Tabs->count(), 3);
}

// A link between pages is followed inside the help window, and a page finds its style sheet.
TEST_F(ProgramHelp, LinksBetweenPagesStayInTheHelp) {
    ASSERT_TRUE(help->show({QStringLiteral("ЛІНВО"), 0}));
    // The first page shown already has its style: the heading in the help's colour.
    const QTextBlock heading = help->window()->Browser->document()->firstBlock();
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x1e, 0x4f, 0x7a));
    help->window()->Browser->openPage(
        help->window()->currentPage().resolved(QUrl(QStringLiteral("setup.html"))));
    EXPECT_EQ(shownPage(), QStringLiteral("setup.html"));
    EXPECT_TRUE(help->window()->Browser->toPlainText().contains(QStringLiteral("Робоча папка")));
    // The page's style sheet, named relative to it, comes from the help too.
    EXPECT_FALSE(
        help->window()
            ->Browser
            ->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("style.css")))
            .toByteArray()
            .isEmpty());
}

TEST_F(ProgramHelp, WhatIsMissingIsSaidInAMessage) {
    EXPECT_FALSE(help->show({QStringLiteral("Nowhere"), 0}));
    EXPECT_FALSE(help->show({{}, 99}));
    TempFolder folder;
    help->collectionOverride = folder.file(QStringLiteral("norel.qhc"));
    EXPECT_FALSE(help->show({QStringLiteral("ЛІНВО"), 0}));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("У довідці немає розділу \"Nowhere\"."));
    EXPECT_EQ(messages[1], QStringLiteral("У довідці немає розділу з номером 99."));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Не знайдено файл довідки ")));
    EXPECT_TRUE(messages[2].contains(folder.path()));
}

// The collection of the start folder comes before the one beside the program.
TEST_F(ProgramHelp, TheStartFolderHelpComesFirst) {
    TempFolder folder;
    EXPECT_EQ(help::collectionFile(folder.path()),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("norel.qhc")));
    ASSERT_TRUE(QFile::copy(kBuilt, folder.file(QStringLiteral("norel.qhc"))));
    ASSERT_TRUE(QFile::copy(QFileInfo(kBuilt).dir().filePath(QStringLiteral("norel.qch")),
                            folder.file(QStringLiteral("norel.qch"))));
    EXPECT_EQ(help::collectionFile(folder.path()), folder.file(QStringLiteral("norel.qhc")));
    help->collectionOverride.clear();
    startPath = folder.path();
    EXPECT_TRUE(help->show({QStringLiteral("Setup"), 0}));
    EXPECT_EQ(shownPage(), QStringLiteral("setup.html"));
}

// F1 in a window with a help context opens the help at that context; a window without one opens
// the first page. Opened from a modal window, the help window belongs to it, so it can be used
// while that window is open.
TEST_F(ProgramHelp, F1InAModalWindowOpensItsContext) {
    const struct {
        int context;
        const char* page;
    } cases[] = {{84, "table.html"}, {3, "newcost.html"}, {0, "index.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        ui::ModalForm form;
        form.setObjectName(QStringLiteral("Form"));
        form.HelpContext = c.context;
        QString page;
        QWidget* owner = nullptr;
        ModalSteps steps;
        steps.then(
            QStringLiteral("Form"),
            [&](QWidget& w) {
                QTest::keyClick(&w, Qt::Key_F1);
                page = shownPage();
                owner = help->window() ? help->window()->parentWidget() : nullptr;
                static_cast<QDialog&>(w).reject();
            },
            true);
        form.ShowModal();
        EXPECT_TRUE(steps.finished());
        EXPECT_EQ(page, QString::fromLatin1(c.page));
        EXPECT_EQ(owner, &form);
        // The form is going: the help window goes with it, and the next request makes it anew.
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The contents panel is wide enough for its longest title, indentation included.
TEST_F(ProgramHelp, TheContentsShowWholeTitles) {
    ASSERT_TRUE(help->show({help::kMainTopic, 0}));
    auto* contents = qobject_cast<QAbstractItemView*>(help->window()->Tabs->widget(0));
    ASSERT_TRUE(contents);
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents->model()->rowCount() > 0; }));
    QTest::qWait(50);
    EXPECT_GT(contents->sizeHintForColumn(0), 200);
    EXPECT_LE(contents->sizeHintForColumn(0), contents->viewport()->width());
}

// Esc and Ctrl+W close the help window, wherever its focus is (without a window manager there is
// no other way to close it), and the window it was opened over has the keyboard again.
TEST_F(ProgramHelp, EscAndCtrlWCloseTheWindow) {
    QWidget main;
    main.setObjectName(QStringLiteral("Main"));
    auto* input = new QLineEdit(&main);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    input->setFocus();
    const struct {
        const char* focus;
        QKeySequence key;
    } cases[] = {{"Browser", QKeySequence(Qt::Key_Escape)},
                 {"Browser", QKeySequence(Qt::CTRL | Qt::Key_W)},
                 {"IndexFilter", QKeySequence(Qt::Key_Escape)},
                 {"IndexFilter", QKeySequence(Qt::CTRL | Qt::Key_W)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + c.key.toString().toStdString());
        ASSERT_TRUE(help->show({help::kMainTopic, 0}));
        help::THelp* window = help->window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* focus = window->findChild<QWidget*>(QString::fromLatin1(c.focus));
        ASSERT_TRUE(focus);
        window->Tabs->setCurrentWidget(focus == window->Browser ? window->Tabs->widget(0)
                                                                : focus->parentWidget());
        focus->setFocus();
        QTest::keySequence(focus, c.key);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == input; }, 2000));
    }
}
