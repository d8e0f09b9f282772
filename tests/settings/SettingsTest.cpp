/*
 * Tests for loading and saving the program's settings, each case working in its own temporary
 * folder with its own registry file. They cover the defaults of a first run, a hand-written
 * Cyrillic file with empty and malformed keys, a save followed by a load, moving the work folder
 * with the registry following it, and refusing values the file's code page cannot hold. A settings
 * load reads the settings file of a given start folder, and a save gets the start and report paths
 * as a StartPaths it may change. SettingsFile reads and writes single interface keys and column
 * widths of the same file.
 */
#include "TestDatabases.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

// Every case gets its own registry store, so that no case sees another's work folder.
class SettingsTest : public ::testing::Test {
protected:
    // The registry file lives in the case's own temporary folder, so a work path registered by one
    // case is gone in the next.
    void SetUp() override { sys::setRegistryFile(folder.file(QStringLiteral("registry.ini"))); }
    void TearDown() override { sys::setRegistryFile(QString()); }
    // The work folder as the registry holds it; cases compare it with the folder a save or a load
    // settled on.
    QString registered() const {
        return sys::RegReadStr(sys::HKEY_LOCAL_MACHINE, settings::kWorkPathKey,
                               settings::kWorkPathName, QStringLiteral("<none>"));
    }
    TempFolder folder;
};

} // namespace

// The firm is set before loading so the test can show that a load overwrites whatever the object
// held, giving an empty firm rather than keeping "залишок".
TEST_F(SettingsTest, AFirstRunGivesTheDefaults) {
    settings::Settings s;
    s.firm = QStringLiteral("залишок");
    s.load(folder.path());
    EXPECT_EQ(s.workPath, folder.path());
    EXPECT_EQ(s.reportPath, folder.path());
    EXPECT_EQ(s.firm, QString());
    EXPECT_EQ(s.bossPos, QStringLiteral("Директор"));
    EXPECT_EQ(s.workerPos, QStringLiteral("Кошторис склав"));
    EXPECT_EQ(s.bossPos2, QStringLiteral("директора"));
    EXPECT_EQ(s.bossDoc, QStringLiteral("статуту"));
    EXPECT_EQ(s.ndsPercent, QStringLiteral("20"));
    EXPECT_EQ(s.edpPercent, QStringLiteral("10"));
    EXPECT_EQ(s.expertisePercent, QStringLiteral("3"));
    EXPECT_EQ(s.expertiseMinSum, QStringLiteral("20"));
    EXPECT_TRUE(s.nds && s.expertise && s.autoAppend && s.index);
    EXPECT_FALSE(s.edp || s.workStart || s.workFinish);

    // With no settings file in the folder, every interface key and column width reads its default,
    // for example 253 for the bottom panel height and 0 for column 7 of the estimates table.
    const settings::SettingsFile file(folder.path());
    EXPECT_EQ(file.read(settings::BottomPanelHeight), 253);
    EXPECT_EQ(file.read(settings::SortOrder), 2);
    EXPECT_FALSE(file.read(settings::ShowBottomPanel));
    EXPECT_EQ(file.read(settings::ParamListHeight), 345);
    EXPECT_EQ(file.columnWidth(settings::CostValueColumns, 9), 147);
    EXPECT_EQ(file.columnWidth(settings::CostColumns, 3), 305);
    EXPECT_EQ(file.columnWidth(settings::CostColumns, 7), 0);
    EXPECT_FALSE(QFile::exists(settings::settingsFile(folder.path()))); // reading creates nothing
}

// The file is written in code page 1251 with Russian section and key names, the way such a file is
// stored; each key tests one case of malformed or partial input.
TEST_F(SettingsTest, AHandWrittenFileWithMissingAndMalformedKeys) {
    QFile f(settings::settingsFile(folder.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        sys::toCp1251(QStringLiteral("[Организация]\nНДС=ні\nЕдиный налог=2\nПроцент НДС=\n"
                                     "Смету составил=Ткаченко О.\n[Интерфейс]\nКод записи=17\n"
                                     "Высота нижней панели=\nТаблица смет - ширина поля 2=120\n")));
    f.close();
    settings::Settings s;
    s.load(folder.path());
    EXPECT_TRUE(s.nds);                 // not a whole number: the default
    EXPECT_TRUE(s.edp);                 // any whole number but 0
    EXPECT_EQ(s.ndsPercent, QString()); // present and empty: empty
    EXPECT_EQ(s.worker, QStringLiteral("Ткаченко О."));
    EXPECT_EQ(s.expertisePercent, QStringLiteral("3"));
    // "Код записи=17" is read as the current estimate, and the empty panel height falls back to
    // 253 as if the key were absent.
    const settings::SettingsFile file(folder.path());
    EXPECT_EQ(file.read(settings::CurrentCost), 17);
    EXPECT_EQ(file.read(settings::BottomPanelHeight), 253);
    EXPECT_EQ(file.columnWidth(settings::CostColumns, 2), 120);
}

TEST_F(SettingsTest, SaveAndLoadRoundTripThroughTheFile) {
    settings::StartPaths paths{folder.path(), QStringLiteral("/templates")};
    settings::Settings s;
    s.load(paths.startPath);
    s.firm = QStringLiteral("ТОВ \"Земля і право\"");
    s.eMail = QStringLiteral("info@zemlya.ua");
    s.nds = false;
    s.ndsPercent = QStringLiteral("20,5");
    s.workFinish = true;
    s.reportPath = QStringLiteral("  ");
    s.save(paths);
    EXPECT_EQ(paths.startPath, folder.path());
    EXPECT_EQ(paths.reportPath, QStringLiteral("/templates")); // a blank folder changes nothing
    EXPECT_EQ(registered(), folder.path());

    settings::Settings back;
    back.load(paths.startPath);
    EXPECT_EQ(back.firm, s.firm);
    EXPECT_EQ(back.eMail, s.eMail);
    EXPECT_FALSE(back.nds);
    EXPECT_EQ(back.ndsPercent, QStringLiteral("20,5"));
    EXPECT_TRUE(back.workFinish);
    EXPECT_EQ(back.reportPath, QStringLiteral("  ").trimmed()); // stored as typed, read trimmed
    // Flags are stored as "0" and "1": nds false gives "0" and workFinish true gives "1".
    const sys::IniFile ini(settings::settingsFile(folder.path()));
    EXPECT_EQ(ini.readString(QStringLiteral("Организация"), QStringLiteral("НДС"), {}),
              QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("Организация"),
                             QStringLiteral("Автоматичне заповнення дати закінчення робіт"), {}),
              QStringLiteral("1"));
}

// Saving with a changed workPath makes the new folder the start folder, records it in the registry
// and writes the settings there as well as in the old folder.
TEST_F(SettingsTest, ANewWorkFolderTakesTheSettingsJustSaved) {
    const QString oldStart = folder.file(QStringLiteral("стара"));
    const QString newStart = folder.file(QStringLiteral("нова"));
    QDir().mkpath(oldStart);
    QDir().mkpath(newStart);
    settings::StartPaths paths{oldStart, oldStart};
    settings::Settings s;
    s.load(paths.startPath);
    s.firm = QStringLiteral("Фірма");
    // newStart + "/ " loses the blank and the separator, so paths.startPath becomes exactly
    // newStart; the report path "…/шаблони/" likewise loses its final "/".
    s.workPath = newStart + QStringLiteral("/ "); // a trailing separator and blank are dropped
    s.reportPath = newStart + QStringLiteral("/шаблони/");
    s.save(paths);
    EXPECT_EQ(paths.startPath, newStart);
    EXPECT_EQ(paths.reportPath, newStart + QStringLiteral("/шаблони"));
    EXPECT_EQ(registered(), newStart);

    // The load that follows reads the new folder's file and finds what was saved, not defaults;
    // the old folder's file remembers the move too.
    settings::Settings inForce;
    inForce.load(paths.startPath);
    EXPECT_EQ(inForce.firm, QStringLiteral("Фірма"));
    settings::Settings old;
    old.load(oldStart);
    // The old folder's file gives back newStart + "/", unlike paths.startPath, which has no
    // trailing separator.
    EXPECT_EQ(old.workPath, newStart + QStringLiteral("/"));
    EXPECT_EQ(old.firm, QStringLiteral("Фірма"));

    // A work folder that cannot take a settings file: an error, and the paths stay as they were.
    s.workPath = folder.file(QStringLiteral("немає/такої"));
    EXPECT_THROW(s.save(paths), sys::FileError);
    EXPECT_EQ(paths.startPath, newStart);
}

// When the new work folder already has a settings file, the save leaves that file alone: the other
// firm's name and its 18 percent remain in force there.
TEST_F(SettingsTest, AWorkFolderWithItsOwnSettingsKeepsThem) {
    const QString oldStart = folder.file(QStringLiteral("наша"));
    const QString otherStart = folder.file(QStringLiteral("чужа"));
    QDir().mkpath(oldStart);
    QDir().mkpath(otherStart);
    settings::StartPaths other{otherStart, otherStart};
    settings::Settings theirs;
    theirs.load(otherStart);
    theirs.firm = QStringLiteral("ТОВ Інша фірма");
    theirs.ndsPercent = QStringLiteral("18");
    theirs.save(other);

    settings::StartPaths paths{oldStart, oldStart};
    settings::Settings ours;
    ours.load(oldStart);
    ours.firm = QStringLiteral("ТОВ Наша фірма");
    ours.workPath = otherStart;
    ours.save(paths);
    EXPECT_EQ(paths.startPath, otherStart);

    // The other folder's file is as its firm left it; ours remembers the move.
    settings::Settings inForce;
    inForce.load(paths.startPath);
    EXPECT_EQ(inForce.firm, QStringLiteral("ТОВ Інша фірма"));
    EXPECT_EQ(inForce.ndsPercent, QStringLiteral("18"));
    settings::Settings old;
    old.load(oldStart);
    EXPECT_EQ(old.firm, QStringLiteral("ТОВ Наша фірма"));
    EXPECT_EQ(old.workPath, otherStart);
}

// A registered path containing "~" is replaced by the start folder, and the registry is rewritten
// with it; a path without a tilde is used as it stands and also becomes the report path.
TEST_F(SettingsTest, ARegisteredWorkFolderWithATildeIsReplacedByTheStartFolder) {
    sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, settings::kWorkPathKey, settings::kWorkPathName,
                     QStringLiteral("C:\\PROGRA~1\\Norel"));
    settings::Settings s;
    s.load(folder.path());
    EXPECT_EQ(s.workPath, folder.path());
    EXPECT_EQ(registered(), folder.path());

    sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, settings::kWorkPathKey, settings::kWorkPathName,
                     QStringLiteral("/srv/кошториси"));
    s.load(folder.path());
    EXPECT_EQ(s.workPath, QStringLiteral("/srv/кошториси"));
    EXPECT_EQ(s.reportPath, QStringLiteral("/srv/кошториси"));
}

// The first save, with «» in the firm's name, goes through and gives the reference bytes of the
// file.
TEST_F(SettingsTest, AValueTheFilesCodePageLacksIsRefusedAndTheFileStaysAsItWas) {
    settings::StartPaths paths{folder.path(), folder.path()};
    settings::Settings s;
    s.load(paths.startPath);
    s.firm = QStringLiteral("ТОВ «Земля»");
    s.save(paths);
    QFile file(settings::settingsFile(folder.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The firm's name comes first in the file: a refusal of a later key must not leave it
    // written alone.
    s.firm = QStringLiteral("ТОВ «Земля і право»");
    s.expertiseMinSum = QStringLiteral("20 м² ≥ 😀");
    try {
        s.save(paths);
        ADD_FAILURE() << "the value was saved";
    } catch (const sys::FileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Поле «Мінімальна сума державної експертизи» містить "
                                              "символи, яких не можна зберегти: ² ≥ 😀. Замініть "
                                              "або вилучіть їх."));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // One key written on its own is refused the same way.
    settings::SettingsFile one(folder.path());
    EXPECT_THROW(one.write(settings::TemplateFolder, QStringLiteral("/шаблони²")), sys::FileError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
