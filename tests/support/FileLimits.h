#pragma once
// Conditions a test sets itself to make writing a file fail the way a full disk does, each undone
// when it goes out of scope.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <optional>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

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

} // namespace testing_support
