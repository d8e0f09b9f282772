#pragma once
// Files in tests: their bytes put down and read back as they are, and the conditions a test sets
// itself to make writing a file fail the way a full disk does, each undone when it goes out of
// scope.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

inline void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A missing file reads as "(missing)", which no test writes.
inline QByteArray readRaw(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// No file of the process may grow past the given size: a write beyond it fails with EFBIG (the
// signal that would end the process is ignored meanwhile), as one past the end of the disk fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = nullptr;
};

// Permission bits bind the calling thread even when the tests run as root, who passes every
// check: for root the thread checks files as nobody meanwhile (the folders on the way must let
// others in).
class PermissionsApply {
public:
    PermissionsApply() : asNobody_(::geteuid() == 0) {
        if (asNobody_) ::setfsuid(65534);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;
    ~PermissionsApply() {
        if (asNobody_) ::setfsuid(0);
    }

private:
    bool asNobody_;
};

// The folder takes no new file while the files in it stay as writable as their own permissions
// say, as a program's folder the user does not own.
class FolderTakesNoNewFile {
public:
    explicit FolderTakesNoNewFile(const QString& folder) : folder_(QFile::encodeName(folder)) {
        ::chmod(folder_.constData(), 0555);
        permissions_.emplace();
    }
    FolderTakesNoNewFile(const FolderTakesNoNewFile&) = delete;
    FolderTakesNoNewFile& operator=(const FolderTakesNoNewFile&) = delete;
    ~FolderTakesNoNewFile() {
        permissions_.reset();
        ::chmod(folder_.constData(), 0700);
    }

private:
    QByteArray folder_;
    std::optional<PermissionsApply> permissions_;
};

// A writer as the user meets it: nothing when it reports the file written, else its message.
using FileWriter = std::function<QString(const QString& fileName)>;

// The writer is given a file that exists, with no file allowed to grow to more than half of what
// it writes: it must say so naming the file, and leave the old file as it was and nothing beside.
inline void expectAWriteCutShortLeavesTheOldFile(const std::string& name, const FileWriter& write) {
    QTemporaryDir free;
    ASSERT_EQ(write(free.filePath(QStringLiteral("probe"))), QString()) << name;
    const qint64 size = QFileInfo(free.filePath(QStringLiteral("probe"))).size();
    const QByteArray old = "the old contents\r\n";
    ASSERT_GT(size, 4 * old.size()) << name;

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Кошторис № 1"));
    writeRaw(file, old);
    QString error;
    {
        FileSizeLimit limit(rlim_t(size / 2));
        error = write(file);
    }
    EXPECT_TRUE(error.contains(file)) << name << ": " << error.toStdString();
    EXPECT_EQ(readRaw(file), old) << name;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(file).fileName()})
        << name;
}

} // namespace testing_support
