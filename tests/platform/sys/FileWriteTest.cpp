/*
 * Tests sys::writeFile and sys::tryWriteFile on real files in temporary folders. A write must
 * replace the whole content, keep the file's permissions and symbolic links, and still succeed
 * when the folder takes no new file. A failed write must leave the old content and the folder
 * listing unchanged. In that case tryWriteFile returns the reason, while writeFile throws a
 * FileError that names the file. Size limits, locked folders and permission handling come from the
 * shared test helpers.
 */
#include "TestDatabases.h"
#include "TestFiles.h"

#include "platform/sys/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/mount.h>

using testing_support::FileSizeLimit;
using testing_support::FolderTakesNoNewFile;
using testing_support::PermissionsApply;
using testing_support::readRaw;
using testing_support::TempFolder;
using testing_support::writeRaw;

namespace {

// Every entry, hidden ones included, sorted by name, so a temporary file left behind would show up
// in the comparisons.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// size bytes of 'x' followed by CRLF, so big(n) is n + 2 bytes long.
QByteArray big(qsizetype size) {
    return QByteArray(size, 'x') + "\r\n";
}

} // namespace

TEST(FileWrite, ReplacesTheWholeFileKeepingItsPermissionsAndLinks) {
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("Кошторис.fr3"));
    sys::writeFile(file, "new\r\n");
    EXPECT_EQ(readRaw(file), QByteArray("new\r\n"));

    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    sys::writeFile(file, big(100000));
    EXPECT_EQ(readRaw(file), big(100000));
    // Qt also reports the current user's rights as ReadUser and WriteUser, so those flags join the
    // ones that were set.
    EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadUser | QFile::WriteUser);

    // Written through a link to the file it names; the link stays a link.
    const QString link = folder.file(QStringLiteral("link.fr3"));
    ASSERT_TRUE(QFile::link(file, link));
    sys::writeFile(link, "through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readRaw(file), QByteArray("through the link"));
    // Only the link and the file are listed, so the write through the link left no other entry.
    EXPECT_EQ(entries(folder.path()), QStringList({"link.fr3", "Кошторис.fr3"}));

    // A folder that takes no new file: the file itself is rewritten, longer and then shorter.
    QFile::setPermissions(file, QFileDevice::Permissions(0x6666));
    {
        FolderTakesNoNewFile locked(folder.path());
        // nullopt means success. The 50002 bytes are longer than the 16 already in the file, and
        // the shorter 'short' after them must cut off the rest.
        EXPECT_EQ(sys::tryWriteFile(file, big(50000)), std::nullopt);
        EXPECT_EQ(sys::tryWriteFile(file, "short"), std::nullopt);
    }
    EXPECT_EQ(readRaw(file), QByteArray("short"));
    EXPECT_EQ(entries(folder.path()), QStringList({"link.fr3", "Кошторис.fr3"}));
}

TEST(FileWrite, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    const QByteArray old = "[Организация]\r\nНазвание=ТОВ\r\n";
    struct Case {
        const char* name;
        QString reason;
        std::function<std::optional<QString>(const QString& folder, const QString& file)> write;
    } cases[] = {
        {"past the size limit", QStringLiteral("файл перевищує дозволений розмір"),
         [](const QString&, const QString& file) {
             // A limit of 16384 bytes against 65538 bytes of content.
             FileSizeLimit limit(16384);
             return sys::tryWriteFile(file, big(65536));
         }},
        {"past the size limit, rewritten in place",
         QStringLiteral("файл перевищує дозволений розмір"),
         [](const QString& folder, const QString& file) {
             QFile::setPermissions(file, QFileDevice::Permissions(0x6666));
             // The folder takes no new file, so the file has to be rewritten in place, and the
             // limit then stops it partway.
             FolderTakesNoNewFile locked(folder);
             FileSizeLimit limit(16384);
             return sys::tryWriteFile(file, big(65536));
         }},
        {"a read-only file", QStringLiteral("немає дозволу на запис"),
         [](const QString& folder, const QString& file) {
             QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
             QFile::setPermissions(file, QFileDevice::Permissions(0x4444));
             PermissionsApply permissions;
             return sys::tryWriteFile(file, "new");
         }},
        {"a folder of that name", QStringLiteral("під цією назвою є папка"),
         [](const QString&, const QString& file) {
             // The folder's own path is given as the file, so the target is a folder.
             return sys::tryWriteFile(QFileInfo(file).absolutePath(), "new");
         }},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so every case starts from the same old content.
        TempFolder folder;
        const QString file = folder.file(QStringLiteral("norel.ini"));
        writeRaw(file, old);
        const std::optional<QString> why = c.write(folder.path(), file);
        EXPECT_EQ(why, c.reason) << c.name;
        EXPECT_EQ(readRaw(file), old) << c.name;
        // Only the original file remains, so nothing was left behind by the failure.
        EXPECT_EQ(entries(folder.path()), QStringList({"norel.ini"})) << c.name;
    }

    // The throwing form names the file; a missing folder gets no file.
    TempFolder folder;
    // A file inside a subfolder that does not exist.
    const QString missing = folder.file(QStringLiteral("немає/norel.vle"));
    try {
        sys::writeFile(missing, "x");
        ADD_FAILURE() << "no error";
    } catch (const sys::FileError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Не вдалося записати файл \"%1\": папки не існує").arg(missing));
    }
    // The failed write created neither the subfolder nor the file.
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

// The disk itself full, where the test may mount a small one of its own.
TEST(FileWrite, AFullDiskLeavesTheOldFile) {
    TempFolder folder;
    const QByteArray disk = QFile::encodeName(folder.path());
    // Mounting can fail, for example without privileges; then the test is skipped instead of
    // failing.
    if (::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small disk here";
    struct Unmount {
        const QByteArray& disk;
        // Detaches the small disk when the scope ends, even if an expectation fails first.
        ~Unmount() { ::umount2(disk.constData(), MNT_DETACH); }
    } unmount{disk};
    const QString file = folder.file(QStringLiteral("norel.vle"));
    writeRaw(file, "Площа=10\r\n");
    const QString other = folder.file(QStringLiteral("other"));
    // 40000 bytes of other on the 64k disk leave too little room for the 30002 new bytes while the
    // old file is still there.
    writeRaw(other, QByteArray(40000, 'o'));
    EXPECT_EQ(sys::tryWriteFile(file, big(30000)), QStringLiteral("на диску не залишилося місця"));
    EXPECT_EQ(readRaw(file), QByteArray("Площа=10\r\n"));
    EXPECT_EQ(entries(folder.path()), QStringList({"norel.vle", "other"}));
}
