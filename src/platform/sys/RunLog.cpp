#include "RunLog.h"

#include "CodePage.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace sys {

bool appendToLog(const QString& file, const QString& text) {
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
