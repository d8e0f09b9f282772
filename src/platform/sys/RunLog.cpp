#include "RunLog.h"

#include "CodePage.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <mutex>

namespace sys {

bool appendToLog(const QString& file, const QString& text) {
    // The window and the thread that watches the end of the run may both write: one text at a
    // time, its lines together.
    static std::mutex writing;
    const std::lock_guard guard(writing);
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss "));
    QByteArray bytes;
    for (const QString& line : text.split(QLatin1Char('\n')))
        bytes += toCp1251(stamp + line) + QByteArrayLiteral("\r\n");
    std::fputs(text.toLocal8Bit().append('\n').constData(), stderr);
    QFile log(file);
    return log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(bytes) == bytes.size() &&
           log.flush();
}

} // namespace sys
