#pragma once
// Shared by the expression-language tests: pinned formats, printing of values, rows.

#include "platform/script/Convert.h"
#include "platform/script/Engine.h"
#include "platform/script/Error.h"
#include "platform/sys/FormatSettings.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <ostream>

namespace script {

inline void PrintTo(const Value& v, std::ostream* os) {
    *os << debugText(v).toStdString();
}

} // namespace script

// The Ukrainian user's formats: decimal comma, blank between thousands, day.month.year.
inline sys::FormatSettings ukrainianFormats() {
    sys::FormatSettings s;
    s.decimalSeparator = QLatin1Char(',');
    s.thousandSeparator = QLatin1Char(' ');
    s.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    return s;
}

class ScriptTest : public ::testing::Test {
protected:
    sys::PinnedFormatSettings formats{ukrainianFormats()};
    script::Engine engine;

    script::Value eval(const QString& text, const script::Resolver& names = {}) const {
        return engine.compile(text).evaluate(names);
    }

    // The error a text raises, compiling or running; an empty message when it raises none.
    QString errorOf(const QString& text, const script::Resolver& names = {},
                    script::Syntax syntax = script::Syntax::Pascal) const {
        try {
            engine.compile(text, syntax).evaluate(names);
        } catch (const script::Error& e) {
            return e.message();
        }
        return {};
    }
};

// A resolver over one row of named values, matching names without regard to case.
inline script::Resolver rowResolver(const QVariantMap& row) {
    return [row](const QString& name) -> std::optional<script::Value> {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return script::Value::fromVariant(it.value());
        return std::nullopt;
    };
}
