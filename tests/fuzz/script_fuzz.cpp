// Fuzz target of the expression language: any text, compiled in either grammar and run with
// names of every kind, must end in a value or a script::Error; never a crash, a hang or a leak.

#include "platform/script/Convert.h"
#include "platform/script/Engine.h"
#include "platform/script/Error.h"
#include "platform/script/Function.h"
#include "platform/sys/FormatSettings.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

script::Engine& engine() {
    static const sys::PinnedFormatSettings formats(sys::FormatSettings{});
    static script::Engine e;
    return e;
}

// Names resolve by their first letter to each kind of value, Null included; names starting
// with 'u' stay unknown.
std::optional<script::Value> resolve(const QString& name) {
    switch (name.isEmpty() ? u'u' : name.at(0).toLower().unicode()) {
    case 'a':
        return script::Value(qint64(-9223372036854775807LL - 1));
    case 'b':
        return script::Value(true);
    case 'd':
        return script::Value(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    case 'e':
        return script::Value(QDate(1, 1, 1));
    case 'n':
        return script::Value();
    case 'r':
        return script::Value(1.7976931348623157e308);
    case 's':
        return script::Value(QStringLiteral("1,5"));
    case 'u':
        return std::nullopt;
    default:
        return script::Value(qint64(name.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        const script::Syntax syntax = (mode & 1) ? script::Syntax::Filter : script::Syntax::Pascal;
        const script::Expression e = engine().compile(text, syntax);
        if (syntax == script::Syntax::Filter) {
            (void)e.matches(resolve);
        } else {
            const script::Value v = e.evaluate(resolve);
            if (!v.isNull()) (void)script::toText(v);
        }
    } catch (const script::Error&) {
    }
    if (mode & 2) {
        // The Evaluate service never raises for a text that does not compile.
        try {
            (void)engine().evaluate(text);
        } catch (const script::Error& err) {
            if (err.kind() != script::Error::Kind::Runtime) __builtin_trap();
        }
    }
    if (mode & 4) {
        try {
            (void)script::parseDeclaration(text);
        } catch (const script::Error&) {
        }
    }
    return 0;
}
