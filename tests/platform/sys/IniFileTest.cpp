/*
 * Tests sys::IniFile on Windows-1251 INI files, and the registry functions that keep their values
 * in an INI store. Reading ignores case in section and key names, trims values, skips comment
 * lines and falls back to defaults. Writing rewrites the file with CRLF line ends, keeps comments
 * and other sections, turns line breaks in values into blanks, and leaves the file unchanged when
 * the new content does not fit. Registry values sit under a root and a key whose case and outer
 * backslashes do not matter.
 */
#include "TestDatabases.h"
#include "TestFiles.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"

#include <QFile>

#include <optional>

#include <gtest/gtest.h>

using testing_support::readRaw;
using testing_support::TempFolder;
using testing_support::writeRaw;

TEST(IniFile, ReadsAHandWrittenWindows1251FileWithoutRegardToCase) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("norel.ini"));
    // Three bytes come before the first section and must not become part of its name. The text
    // mixes LF and CRLF line ends and has blanks around '='.
    writeRaw(path,
             QByteArray("\xEF\xBB\xBF") +
                 sys::toCp1251(QStringLiteral("[Организация]\r\n"
                                              "; comment\n"
                                              "Название проектной организации = ТОВ \"Ґрунт\" \r\n"
                                              "НДС=0\n"
                                              "Экспертиза=abc\n"
                                              "Процент НДС=\n"
                                              "Высота списка параметров=$1F\n"
                                              "Цитата=\"  в лапках  \"\n"
                                              "[ИНТЕРФЕЙС]\n"
                                              "Код записи= 42 \n"
                                              "Сортировка записей=4.5\n")));
    const sys::IniFile ini(path);
    struct {
        QString section, key, def, want;
    } strings[] = {
        {"организация", "название ПРОЕКТНОЙ организации", "x", "ТОВ \"Ґрунт\""},
        {"Организация", "Процент НДС", "20", ""}, // present but empty: empty, not the default
        {"Организация", "Нет такого", "20", "20"},
        {"Нет такой", "НДС", "d", "d"},
        {"Организация", "Цитата", "", "  в лапках  "},
    };
    for (const auto& c : strings)
        EXPECT_EQ(ini.readString(c.section, c.key, c.def), c.want) << c.key.toStdString();
    // '0' reads as false even though the default is true.
    EXPECT_FALSE(ini.readBool(QStringLiteral("Организация"), QStringLiteral("НДС"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("Организация"), QStringLiteral("Экспертиза"), true));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Организация"), QStringLiteral("Процент НДС"), false));
    // The $ prefix marks hexadecimal, so $1F reads as 31.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Организация"),
                              QStringLiteral("Высота списка параметров"), 345),
              31);
    // The blanks around 42 are trimmed.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Интерфейс"), QStringLiteral("Код записи"), 0), 42);
    // 4.5 is not an integer, so the default 2 comes back.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Интерфейс"), QStringLiteral("Сортировка записей"), 2),
              2);
    // Sections keep the case they were written in and come in file order.
    EXPECT_EQ(ini.sections(), QStringList({"Организация", "ИНТЕРФЕЙС"}));
    // A missing file gives the default for every read.
    EXPECT_EQ(sys::IniFile(folder.file(QStringLiteral("none.ini")))
                  .readString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("def")),
              QStringLiteral("def"));
}

TEST(IniFile, WritesInPlaceWithCrLfAndKeepsTheRest) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("norel.ini"));
    writeRaw(path, sys::toCp1251(QStringLiteral("; залишиться\n[Установки]\nРабочая папка=/old\n\n"
                                                "[Інше]\nk=v\n")));
    sys::IniFile ini(path);
    // An existing key matched without regard to case gets the new value, and the expected bytes
    // show the key written with the case given here.
    ini.writeString(QStringLiteral("установки"), QStringLiteral("РАБОЧАЯ ПАПКА"),
                    QStringLiteral("/нова"));
    // A new key goes at the end of its section, before the blank line.
    ini.writeString(QStringLiteral("Установки"), QStringLiteral("Папка с шаблонами"),
                    QStringLiteral("/шаблони"));
    // A section that does not exist yet is added at the end after a blank line, and false is
    // written as 0.
    ini.writeBool(QStringLiteral("Организация"), QStringLiteral("НДС"), false);
    ini.writeInteger(QStringLiteral("Организация"), QStringLiteral("Высота списка параметров"), -5);
    // Every LF has become CRLF, and the leading comment and the other section are kept.
    EXPECT_EQ(readRaw(path), sys::toCp1251(QStringLiteral(
                                 "; залишиться\r\n[Установки]\r\nРАБОЧАЯ ПАПКА=/нова\r\n"
                                 "Папка с шаблонами=/шаблони\r\n\r\n[Інше]\r\nk=v\r\n\r\n"
                                 "[Организация]\r\nНДС=0\r\nВысота списка параметров=-5\r\n")));
    ini.deleteKey(QStringLiteral("Інше"), QStringLiteral("K"));
    // Deleting a key ignores case, and erasing a section removes its header along with its keys.
    ini.eraseSection(QStringLiteral("Установки"));
    EXPECT_EQ(ini.sections(), QStringList({"Інше", "Организация"}));
    // Інше is still listed although it no longer has any keys.
    EXPECT_TRUE(ini.keys(QStringLiteral("Інше")).isEmpty());

    // A pasted line break cannot start a section or a key of its own.
    ini.writeString(QStringLiteral("Организация"), QStringLiteral("Реквизиты"),
                    QStringLiteral("р/р 2600\r\n[Интерфейс]\nКод записи=99"));
    // Each CRLF or lone LF became one blank, so the pasted text stays a single value.
    EXPECT_EQ(ini.readString(QStringLiteral("Организация"), QStringLiteral("Реквизиты"), {}),
              QStringLiteral("р/р 2600 [Интерфейс] Код записи=99"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Интерфейс")));

    // Its folder does not exist, so any write must throw FileError.
    sys::IniFile readOnly(folder.file(QStringLiteral("missing/folder/x.ini")));
    EXPECT_THROW(
        readOnly.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")),
        sys::FileError);
}

// A full disk, a quota or a size limit must not cut the firm's details down to the key written.
TEST(IniFile, AWriteThatDoesNotFitLeavesTheFileAsItWas) {
    // Run once with a folder that takes new files and once with a folder that takes none.
    for (const bool folderTakesNewFiles : {true, false}) {
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("norel.ini"));
        const QByteArray old = sys::toCp1251(QStringLiteral(
            "[Организация]\r\nНазвание проектной организации=ТОВ \"Ґрунт\"\r\nНДС=0\r\n"));
        writeRaw(path, old);
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
        sys::IniFile ini(path);
        {
            // Optional, so the lock exists only in the second pass and is released when the block
            // ends.
            std::optional<testing_support::FolderTakesNoNewFile> locked;
            if (!folderTakesNewFiles) locked.emplace(folder.path());
            // 10000 characters cannot fit under a 4096-byte limit.
            testing_support::FileSizeLimit limit(4096);
            try {
                ini.writeString(QStringLiteral("Организация"), QStringLiteral("Реквизиты"),
                                QString(10000, QLatin1Char('x')));
                ADD_FAILURE() << "no error";
            } catch (const sys::FileError& e) {
                // The message must name the file that could not be written.
                EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            }
        }
        // Checked after the limit and the lock are gone: the old bytes must be untouched.
        EXPECT_EQ(readRaw(path), old) << folderTakesNewFiles;
    }
}

TEST(Registry, ValuesLiveInTheStoreFileUnderRootAndKey) {
    TempFolder folder;
    // The store folder does not exist yet, and the writes below still succeed.
    sys::setRegistryFile(folder.file(QStringLiteral("store/registry.ini")));
    const QString key = QStringLiteral("\\SOFTWARE\\norel2");
    EXPECT_EQ(sys::RegReadStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("WorkPath"),
                              QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("WorkPath"),
                                 QStringLiteral("/дані/кошториси")));
    // An empty value is stored too; it reads back as empty further down.
    EXPECT_TRUE(sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("Other"), QString()));
    // The same key written another way round, and another root that must not see it.
    EXPECT_EQ(sys::RegReadStr(sys::HKEY_LOCAL_MACHINE, QStringLiteral("software\\NOREL2\\"),
                              QStringLiteral("WorkPath"), {}),
              QStringLiteral("/дані/кошториси"));
    EXPECT_EQ(sys::RegReadStr(sys::HKEY_CURRENT_USER, key, QStringLiteral("WorkPath"),
                              QStringLiteral("d")),
              QStringLiteral("d"));
    // A key that exists without the value gives the default, not an empty text.
    EXPECT_EQ(sys::RegReadStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("Missing"),
                              QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(
        sys::RegReadStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("Other"), QStringLiteral("d")),
        QString());
    // A store that cannot be written reports it.
    sys::setRegistryFile(QStringLiteral("/proc/no-such-place/registry.ini"));
    // The store path cannot be created, so the write returns false.
    EXPECT_FALSE(
        sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("x"), QStringLiteral("y")));
    sys::setRegistryFile(QString());
}
