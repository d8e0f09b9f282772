#include "FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// Reasons of our own, beside the system's error numbers (all positive).
constexpr int kNotAFile = -1;
constexpr int kNoName = -2;

// A descriptor closed on every way out; close() is there for the one close whose error counts.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // 0, or the error number: on some file systems the data is refused only now. An interrupted
    // close has closed all the same on Linux.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int fd_;
};

// Every byte at the offset, or the error number of the call that stopped short.
int writeAt(int fd, const QByteArray& bytes, off_t offset) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(left), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        left -= n;
        offset += n;
    }
    return 0;
}

int readAll(int fd, qsizetype size, QByteArray& out) {
    out.resize(size);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(size - done), done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break; // shorter than it said: what is there is what there was
        done += n;
    }
    out.truncate(done);
    return 0;
}

// The data is on the disk: a file system that cannot say so for this file is taken at its word.
int syncFile(int fd) {
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return 0;
    return errno;
}

// The new name is recorded too; the file is whole under one name or the other whatever this
// gives, so it is not reported.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// A link is written through to the file it names, as an editor would; a loop of links is left
// to fail as the name it is.
QString followLinks(const QString& fileName) {
    QFileInfo info(fileName);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? QFileInfo(fileName).absoluteFilePath() : info.absoluteFilePath();
}

QByteArray temporaryName(const QString& target) {
    const QFileInfo info(target);
    QString suffix;
    for (quint32 n = QRandomGenerator::global()->generate(), i = 0; i < 6; ++i, n /= 36)
        suffix += QLatin1Char("0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
    // Hidden, and short enough for any name the target may have.
    return QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName().left(64) +
                             QLatin1Char('.') + suffix);
}

// For a folder that takes no new file: the file's own room is made big enough first, so that a
// full disk or a limit stops the write before the old contents are touched; whatever fails after
// that puts them back.
int rewriteInPlace(const QByteArray& path, const QByteArray& bytes) {
    Descriptor fd(::open(path.constData(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errno;
    QByteArray old;
    if (const int e = readAll(fd.get(), qsizetype(st.st_size), old)) return e;
    if (bytes.size() > old.size()) {
        const int e = ::posix_fallocate(fd.get(), 0, off_t(bytes.size()));
        // A file system that reserves no room is written all the same, with the old contents kept
        // to put back.
        if (e != 0 && e != EOPNOTSUPP && e != EINVAL) {
            // A part of the room may have been taken before the rest was refused.
            (void)::ftruncate(fd.get(), off_t(old.size()));
            return e;
        }
    }
    int e = writeAt(fd.get(), bytes, 0);
    if (e == 0 && ::ftruncate(fd.get(), off_t(bytes.size())) != 0) e = errno;
    if (e == 0) e = syncFile(fd.get());
    if (e != 0) {
        (void)writeAt(fd.get(), old, 0);
        (void)::ftruncate(fd.get(), off_t(old.size()));
        (void)::fsync(fd.get());
    }
    const int closed = fd.close();
    return e != 0 ? e : closed;
}

int replace(const QString& fileName, const QByteArray& bytes) {
    const QString target = followLinks(fileName);
    const QByteArray path = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(path.constData(), &old) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && S_ISDIR(old.st_mode)) return EISDIR;
    if (exists && !S_ISREG(old.st_mode)) return kNotAFile;
    // A file made read-only is not replaced behind its back.
    if (exists && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0) return errno;

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(target);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int e = errno;
        if (exists && (e == EACCES || e == EPERM)) return rewriteInPlace(path, bytes);
        return e;
    }
    Descriptor file(fd);
    // Some file systems (FAT on a memory stick) keep no permissions and refuse to be given them;
    // the contents matter more.
    if (exists) (void)::fchmod(file.get(), old.st_mode & 07777);
    int e = writeAt(file.get(), bytes, 0);
    if (e == 0) e = syncFile(file.get());
    const int closed = file.close();
    if (e == 0) e = closed;
    if (e == 0 && ::rename(temporary.constData(), path.constData()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temporary.constData());
        return e;
    }
    syncFolder(QFile::encodeName(QFileInfo(target).absolutePath()));
    return 0;
}

QString reason(int errorNumber) {
    switch (errorNumber) {
    case kNotAFile:
        return QStringLiteral("це не звичайний файл");
    case kNoName:
        return QStringLiteral("не вказано назву файлу");
    case ENOSPC:
        return QStringLiteral("на диску не залишилося місця");
    case EDQUOT:
        return QStringLiteral("вичерпано дозволене місце на диску (квоту)");
    case EFBIG:
        return QStringLiteral("файл перевищує дозволений розмір");
    case EACCES:
    case EPERM:
        return QStringLiteral("немає дозволу на запис");
    case EROFS:
        return QStringLiteral("диск доступний лише для читання");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папки не існує");
    case EISDIR:
        return QStringLiteral("під цією назвою є папка");
    case ENAMETOOLONG:
        return QStringLiteral("задовга назва файлу");
    case EIO:
        return QStringLiteral("помилка введення-виведення на диску");
    default:
        return QStringLiteral("системна помилка %1 (%2)")
            .arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

} // namespace

std::optional<QString> tryWriteFile(const QString& fileName, const QByteArray& bytes) {
    if (fileName.isEmpty()) return reason(kNoName);
    if (const int e = replace(fileName, bytes)) return reason(e);
    return std::nullopt;
}

void writeFile(const QString& fileName, const QByteArray& bytes) {
    if (const auto why = tryWriteFile(fileName, bytes))
        throw FileError(QStringLiteral("Не вдалося записати файл \"%1\": %2").arg(fileName, *why));
}

} // namespace sys
