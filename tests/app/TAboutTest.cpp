/*
 * Checks the start log that TAbout keeps in the current folder. Each start appends an eight-line
 * header, the lines written through WriteLog and a closing line, all in Windows-1251 with CR LF
 * ends. The StartLog fixture makes a temporary folder current for each case so the log lands
 * there, and its helpers read the file back and check a header line by line. Other cases cover
 * showing the window, a log path that cannot be opened, a start whose databases are missing, and
 * the shape of the kernel version line.
 */
#include "TestDatabases.h"

#include "app/TAbout.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/FormatSettings.h"
#include "platform/ui/MessageBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

// A start in a temporary folder, which is the current folder while the case runs.
class StartLog : public ::testing::Test {
protected:
    // The previous folder is kept so TearDown can restore it before the temporary folder goes away
    // with the fixture.
    void SetUp() override {
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QString logPath() const { return folder.file(QStringLiteral("norel.log")); }

    QByteArray logBytes() const {
        QFile file(logPath());
        // A missing or unreadable log yields empty bytes, which then fail the line-end checks in
        // logLines.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The log's lines, checked to end in CR LF each, read back from Windows-1251.
    QStringList logLines() const {
        const QByteArray bytes = logBytes();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Together these counts mean every LF has a CR before it and every CR has an LF after it.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a line end without CR";
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << "a CR without LF";
        QStringList lines = sys::fromCp1251(bytes).split(QStringLiteral("\r\n"));
        // Splitting on the terminator leaves an empty entry after the last one, e.g. two
        // terminated lines split into three entries, so the last is dropped.
        lines.removeLast();
        return lines;
    }

    // The eight header lines of one start at `at`, its time between `from` and `to`.
    void expectHeader(const QStringList& lines, int at, const QString& dateFormat,
                      const QDateTime& from, const QDateTime& to) const {
        ASSERT_GE(lines.size(), at + 8);
        EXPECT_EQ(lines[at], QStringLiteral("!ЛІНВО 22.0.0.0 LT"));
        const QDateTime written =
            QDateTime::fromString(lines[at + 1], dateFormat + QStringLiteral(" HH:mm:ss"));
        EXPECT_TRUE(written.isValid()) << lines[at + 1].toStdString();
        // The log holds whole seconds, so `from` is cut to its second. A start at 12:00:00.700 is
        // compared from 12:00:00, so a header written in that second still passes.
        EXPECT_GE(written, from.addMSecs(-from.time().msec())) << lines[at + 1].toStdString();
        EXPECT_LE(written, to) << lines[at + 1].toStdString();
        EXPECT_TRUE(lines[at + 2].startsWith(QStringLiteral("Linux ")) &&
                    lines[at + 2].contains(QStringLiteral(" (Build ")))
            << lines[at + 2].toStdString();
        const QScreen* screen = QGuiApplication::primaryScreen();
        // The expected size is in device pixels, the logical size times the pixel ratio, e.g.
        // 1280x800 at ratio 2 gives 2560x1600.
        const QSize size = screen->size() * screen->devicePixelRatio();
        EXPECT_EQ(lines[at + 3],
                  QStringLiteral("Экран %1х%2").arg(size.width()).arg(size.height()));
        EXPECT_EQ(lines[at + 4], QStringLiteral("Компьютер ") + QSysInfo::machineHostName());
        EXPECT_EQ(lines[at + 5], QStringLiteral("BDE 0"));
        // The canonical path resolves links in the temporary folder's path, so it can match the
        // fully resolved path expected in the header.
        EXPECT_EQ(lines[at + 6],
                  QStringLiteral("Путь ") +
                      QDir::toNativeSeparators(QFileInfo(folder.path()).canonicalFilePath()));
        EXPECT_EQ(lines[at + 7], QStringLiteral(" "));
    }

    QString previous;
    TempFolder folder;
};

} // namespace

TEST_F(StartLog, EachStartAppendsItsRecordInWindows1251) {
    ASSERT_FALSE(QFile::exists(logPath()));
    const QDateTime before1 = QDateTime::currentDateTime();
    {
        sys::PinnedFormatSettings format(sys::FormatSettings{});
        TAbout about;
        about.FormActivate();
        EXPECT_TRUE(about.LogOpen);
        EXPECT_FALSE(about.StartFailed);
        EXPECT_EQ(about.StartDir,
                  QDir::toNativeSeparators(QFileInfo(folder.path()).canonicalFilePath()));
        // The expected lines show that only a leading lower-case "dbo." is removed: the first line
        // becomes "Service", while the other two stay as written.
        about.WriteLog(QStringLiteral("dbo.Service"));
        about.WriteLog(QStringLiteral("Service dbo.ServiceLst"));
        about.WriteLog(QStringLiteral("DBO.Cost"));
        about.WriteLog(QString());
        about.CloseLog();
        EXPECT_FALSE(about.LogOpen);
        // The record is already closed, so this line and the second CloseLog add nothing. The five
        // lines of this start are the three texts, the empty line and the closing space.
        about.WriteLog(QStringLiteral("після закриття"));
        about.CloseLog();
    }
    const QDateTime after1 = QDateTime::currentDateTime();
    ASSERT_TRUE(QFile::exists(logPath()));

    // The second start runs under other regional settings: the date follows them.
    const QDateTime before2 = QDateTime::currentDateTime();
    {
        sys::FormatSettings settings;
        settings.shortDateFormat = QStringLiteral("yyyy-MM-dd");
        sys::PinnedFormatSettings format(settings);
        TAbout about;
        about.FormActivate();
        about.WriteLog(QStringLiteral("Запуск программы успешно выполнен"));
        about.CloseLog();
    }
    const QDateTime after2 = QDateTime::currentDateTime();

    const QStringList lines = logLines();
    // Two headers of eight lines, five lines from the first start and two from the second: 23 in
    // all.
    ASSERT_EQ(lines.size(), 8 + 5 + 8 + 2) << lines.join(u'|').toStdString();
    expectHeader(lines, 0, QStringLiteral("dd.MM.yyyy"), before1, after1);
    EXPECT_EQ(lines.mid(8, 5),
              QStringList({QStringLiteral("Service"), QStringLiteral("Service dbo.ServiceLst"),
                           QStringLiteral("DBO.Cost"), QString(), QStringLiteral(" ")}));
    expectHeader(lines, 13, QStringLiteral("yyyy-MM-dd"), before2, after2);
    EXPECT_EQ(lines.mid(21), QStringList({QStringLiteral("Запуск программы успешно выполнен"),
                                          QStringLiteral(" ")}));

    // The bytes themselves: "!ЛІНВО" in Windows-1251, the Ukrainian І being 0xB2.
    EXPECT_TRUE(logBytes().startsWith("!\xCB\xB2\xCD\xC2\xCE 22.0.0.0 LT\r\n"));
}

TEST_F(StartLog, ShowingTheWindowStartsOneRecord) {
    TAbout about;
    EXPECT_EQ(about.size(), QSize(348, 327));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    about.show();
    EXPECT_TRUE(about.LogOpen);
    ASSERT_NE(about.Image1, nullptr);
    EXPECT_EQ(about.Image1->geometry(), about.rect());
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    about.hide();
    // Showing the window a second time does not start another record, so the log holds one header
    // and the closing line.
    about.show();
    about.CloseLog();
    EXPECT_EQ(logLines().size(), 8 + 1);
}

TEST_F(StartLog, AFolderThatCannotTakeTheLogLosesItSilently) {
    // A folder in the log's place cannot be opened as a file, whoever runs the program.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("norel.log")));
    TAbout about;
    about.FormActivate();
    // LogOpen follows the record, not the file, so it is set even though nothing can be written.
    EXPECT_TRUE(about.LogOpen);
    about.WriteLog(QStringLiteral("Service"));
    about.CloseLog();
    EXPECT_FALSE(about.LogOpen);
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
}

TEST_F(StartLog, AStartWithoutDatabasesShowsTheErrorLogsItAndEndsTheProgram) {
    QStringList shown;
    ui::ScopedMessageBoxHandler answer([&](ui::MessageBoxKind kind, const QString& text) {
        EXPECT_EQ(kind, ui::MessageBoxKind::Message);
        shown << text;
        return int(QMessageBox::Ok);
    });
    QWidget mainWindow;
    mainWindow.show();
    TAbout about;
    about.setMainWindow(&mainWindow);
    about.FormActivate();

    // The temporary folder holds no databases, so opening service.fdb fails and the about window,
    // passed as host, receives the failure.
    TDM4 dm;
    dm.DataModuleCreate(about);

    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("service.fdb"))) << shown[0].toStdString();
    EXPECT_TRUE(about.StartFailed);
    EXPECT_FALSE(about.LogOpen);
    EXPECT_FALSE(mainWindow.isVisible());
    const QStringList lines = logLines();
    // The header, the server's text, and the closing lines.
    ASSERT_GT(lines.size(), 8 + 3);
    EXPECT_TRUE(lines[8].contains(QStringLiteral("service.fdb"))) << lines[8].toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 3),
              QStringList({QStringLiteral("Программа не смогла открыть базу данных"), QString(),
                           QStringLiteral(" ")}));

    // The message loop, started after the failure, ends at once.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    // The guard ends a loop that does not end by itself with 99 after ten seconds, so a hang fails
    // this check instead of blocking the run.
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(OsVersionText, KernelReleasesInTheLogsShape) {
    const struct {
        const char* release;
        const char* line;
    } cases[] = {
        {"6.1.0-18-amd64", "Linux 6.1 (Build 0: 18-amd64)"},
        {"5.15.148", "Linux 5.15 (Build 148)"},
        {"6.8.0+", "Linux 6.8 (Build 0)"},
        {"4.19.0 ", "Linux 4.19 (Build 0)"},
        {"6.9.3-arch1-1", "Linux 6.9 (Build 3: arch1-1)"},
        {"6.10", "Linux 6.10"},
        {"6.11-rc2", "Linux 6.11"},
        {"unknown", "Linux 0.0"},
    };
    // The expected lines take the first two numbers as the version, the third as the build and the
    // text after the hyphen as a suffix. "6.1.0-18-amd64" gives build 0 with suffix 18-amd64,
    // while a two-part release such as 6.10 has no build part.
    for (const auto& c : cases)
        EXPECT_EQ(TAbout::osVersionText(QStringLiteral("Linux"), QString::fromLatin1(c.release)),
                  QString::fromLatin1(c.line))
            << c.release;
}
