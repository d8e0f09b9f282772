#pragma once
// Writing a file whole or not at all: every file the program keeps or hands to the user goes
// through here, so that a full disk, a quota or a size limit leaves the old file as it was and is
// reported, never taken for a written file.

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace sys {

// A file of the system's own that could not be written; the message names it.
class FileError : public std::exception {
public:
    explicit FileError(QString message) : message_(std::move(message)), bytes_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return bytes_.constData(); }

private:
    QString message_;
    QByteArray bytes_;
};

// Puts the bytes in place of the file's contents and makes sure they are on the disk before it
// returns. The new contents go to a temporary file beside the target, which then takes the
// target's name; a symbolic link is followed, the old file's permissions are kept, and a file
// without write permission is refused. Where the folder takes no new file but the file itself is
// writable, the file is rewritten in place after the room for it is reserved, and the old
// contents are put back should the writing still fail.
// Gives nothing on success; on failure the reason in Ukrainian, without the file's name, and the
// old file (or no file) is left as it was.
[[nodiscard]] std::optional<QString> tryWriteFile(const QString& fileName, const QByteArray& bytes);

// As tryWriteFile; a failure throws FileError: Не вдалося записати файл "<name>": <reason>.
void writeFile(const QString& fileName, const QByteArray& bytes);

} // namespace sys
