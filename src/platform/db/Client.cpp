#include "Client.h"

#include "platform/sys/CodePage.h"

#include <ibase.h>

#include <QStringDecoder>

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace db::detail {

namespace {

// The client converts file names through the process's character type. Qt hands every file name
// over in UTF-8, so the two must agree: under a non-UTF-8 character type (the "C" locale of a
// process that never set one) a folder with a Cyrillic name could not be opened.
void useUtf8FileNames() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

Firebird::IMaster* master() {
    static Firebird::IMaster* const m = [] {
        useUtf8FileNames();
        return Firebird::fb_get_master_interface();
    }();
    return m;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

Firebird::IProvider* provider() {
    // The dispatcher lives for the whole process; releasing it at exit would race the
    // client library's own shutdown.
    static Firebird::IProvider* const p = master()->getDispatcher();
    return p;
}

namespace {

// Server messages are ASCII with inserted names and values: file names come in UTF-8,
// data from the database in Windows-1251.
QString decodeMessage(const char* text) {
    const QByteArray bytes(text);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError()) return decoded;
    return sys::fromCp1251(bytes);
}

// The codes of a status vector with the texts and numbers inserted into each, and the
// operating system's error number when there is one.
void readCodes(const intptr_t* v, std::vector<Error::Code>& codes, int& osError) {
    if (!v) return;
    while (*v != isc_arg_end) {
        const intptr_t type = *v++;
        switch (type) {
        case isc_arg_gds:
            codes.push_back({static_cast<long>(*v++), {}});
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state: {
            const char* text = reinterpret_cast<const char*>(*v++);
            if (!codes.empty() && text && type != isc_arg_sql_state)
                codes.back().arguments.append(decodeMessage(text));
            break;
        }
        case isc_arg_cstring: {
            const auto length = static_cast<qsizetype>(*v++);
            const char* text = reinterpret_cast<const char*>(*v++);
            if (!codes.empty() && text)
                codes.back().arguments.append(decodeMessage(QByteArray(text, length).constData()));
            break;
        }
        case isc_arg_number:
            if (!codes.empty())
                codes.back().arguments.append(QString::number(static_cast<long>(*v)));
            ++v;
            break;
        case isc_arg_unix:
            osError = static_cast<int>(*v++);
            break;
        default: // other systems' error numbers, warnings
            ++v;
            break;
        }
    }
}

} // namespace

Error errorFromStatus(const Firebird::IStatus* status) {
    auto* st = const_cast<Firebird::IStatus*>(status);
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, st);
    const intptr_t* errors = st->getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(errors));
    std::vector<Error::Code> codes;
    int osError = 0;
    readCodes(errors, codes, osError);
    return Error(decodeMessage(buffer), sqlCode, std::move(codes), osError);
}

} // namespace db::detail
