#include "DemoMainWindow.h"
#include "ModalSteps.h"

#include "help/Help.h"
#include "platform/sys/Links.h"
#include "workspace/HelpLinks.h"
#include "workspace/TInfo.h"
#include "workspace/TSeekCost.h"
#include "workspace/TSetup.h"

#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The demo run with its help on the built collection, the pages and letters handed to the
// desktop noted instead, and the message boxes noted.
class MainWindowHelp : public DemoMainWindow {
protected:
    void SetUp() override {
        DemoMainWindow::SetUp();
        program->help().collectionOverride = QStringLiteral(NOREL_HELP_COLLECTION);
        sys::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override {
        sys::setUrlOpener({});
        DemoMainWindow::TearDown();
    }
    QString shownPage() {
        THelp* w = program->help().window();
        return w && w->isVisible() ? w->currentPage().fileName() : QString();
    }
    using THelp = help::THelp;
    QList<QUrl> opened;
    QStringList messages;
    ui::ScopedMessageBoxHandler boxes{[this](ui::MessageBoxKind, const QString& text) {
        messages << text;
        return 0;
    }};
};

} // namespace

TEST(HelpLinks, SubjectAndPages) {
    EXPECT_EQ(helplinks::mailSubject(QStringLiteral("2.0.0.0"), QStringLiteral("LT")),
              QStringLiteral("Re: ЛІНВО 2.0.0.0 LT"));
    // A site written with or without its closing slash gives the same pages.
    for (const QString& site :
         {QStringLiteral("https://firm.ua"), QStringLiteral(" https://firm.ua/ ")}) {
        EXPECT_EQ(helplinks::homePage(site), QStringLiteral("https://firm.ua/"));
        EXPECT_EQ(helplinks::forumPage(site),
                  QStringLiteral("https://firm.ua/forum/viewforum.php?f=6"));
        EXPECT_EQ(helplinks::changesPage(site),
                  QStringLiteral("https://firm.ua/norel_changes.htm"));
    }
}

// F1 in the main window, the settings window and the search window opens the help at their
// topics.
TEST_F(MainWindowHelp, F1OpensTheWindowsTopic) {
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F1);
    EXPECT_EQ(shownPage(), QStringLiteral("index.html"));
    program->help().window()->close();

    // The offscreen platform leaves the main window active under a dialog; a user's dialog is the
    // active window.
    const auto pressF1 = [](QWidget& w) {
        QApplication::setActiveWindow(&w);
        QTest::keyClick(&w, Qt::Key_F1);
    };
    QString setupPage, seekPage;
    ModalSteps steps;
    steps.then(
        QStringLiteral("Setup"),
        [&](QWidget& w) {
            pressF1(w);
            setupPage = shownPage();
            static_cast<QDialog&>(w).reject();
        },
        true);
    steps.then(
        QStringLiteral("SeekCost"),
        [&](QWidget& w) {
            pressF1(w);
            seekPage = shownPage();
            static_cast<QDialog&>(w).reject();
        },
        true);
    main->N12Click();
    main->N19Click();
    EXPECT_TRUE(steps.finished()) << steps.shown().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(setupPage, QStringLiteral("setup.html"));
    EXPECT_EQ(seekPage, QStringLiteral("seek.html"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The three pages and the letter go to the addresses of the settings file, or to the placeholders
// while it names none.
TEST_F(MainWindowHelp, PagesAndLetterUseTheSettingsAddresses) {
    main->N41Click();
    main->N42Click();
    main->N43Click();
    main->N45Click();
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("https://example.org/forum/viewforum.php?f=6"));
    EXPECT_EQ(opened[2].toString(), QStringLiteral("https://example.org/norel_changes.htm"));
    EXPECT_EQ(opened[3].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[3].path(), QStringLiteral("support@example.org"));
    EXPECT_EQ(QUrlQuery(opened[3]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("\"Re: ЛІНВО 2.0.0.0 LT\""));

    sys::IniFile ini(settings::settingsFile(main->StartPath));
    ini.writeString(QStringLiteral("Ссылки"), QStringLiteral("Сайт"),
                    QStringLiteral("https://mezha.ua/"));
    ini.writeString(QStringLiteral("Ссылки"), QStringLiteral("Форум"),
                    QStringLiteral("https://forum.mezha.ua"));
    ini.writeString(QStringLiteral("Ссылки"), QStringLiteral("Почта поддержки"),
                    QStringLiteral("help@mezha.ua"));
    opened.clear();
    main->N41Click();
    main->N42Click();
    main->N43Click();
    main->N45Click();
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://mezha.ua/"));
    EXPECT_EQ(opened[1].toString(),
              QStringLiteral("https://forum.mezha.ua/forum/viewforum.php?f=6"));
    EXPECT_EQ(opened[2].toString(), QStringLiteral("https://mezha.ua/norel_changes.htm"));
    EXPECT_EQ(opened[3].path(), QStringLiteral("help@mezha.ua"));
    EXPECT_TRUE(messages.isEmpty());
}

// A page the desktop cannot open is said in a message.
TEST_F(MainWindowHelp, APageThatDoesNotOpenIsSaid) {
    sys::setUrlOpener([](const QUrl&) { return false; });
    main->N42Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/forum/viewforum.php?f=6")));
}

// "Розробник" shows the information window with the version, centred on the main window; a click
// on the picture (even where a label lies) or Esc closes it, and the next use shows the same one.
TEST_F(MainWindowHelp, TheInformationWindow) {
    QString version;
    QPoint centre;
    TInfo* first = nullptr;
    ModalSteps steps;
    steps.then(QStringLiteral("Info"), [&](QWidget& w) {
        auto& info = static_cast<TInfo&>(w);
        first = &info;
        version = info.lbVersia->text();
        centre = info.frameGeometry().center();
        EXPECT_TRUE(info.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(info.size(), QSize(349, 351));
        QTest::mouseClick(info.Image1, Qt::LeftButton, {}, info.Label3->geometry().center());
    });
    steps.then(
        QStringLiteral("Info"),
        [&](QWidget& w) {
            EXPECT_EQ(&w, first);
            QTest::keyClick(&w, Qt::Key_Escape);
        },
        true);
    main->N40Click();
    EXPECT_FALSE(Info->isVisible());
    main->N40Click();
    EXPECT_TRUE(steps.finished()) << steps.unexpected().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(Info->isVisible());
    EXPECT_EQ(version, QStringLiteral("версія 2.0.0.0"));
    // Centred on the main window, give or take the rounding of odd sizes and the frame.
    EXPECT_LE((centre - main->frameGeometry().center()).manhattanLength(), 6);
    EXPECT_EQ(Info, first);
}
