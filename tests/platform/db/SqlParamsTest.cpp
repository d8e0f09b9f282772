/*
 * Checks that parseNamedParams turns every :Name or ? marker outside quoted literals, quoted
 * identifiers and comments into ?, and lists the names in marker order, with an empty name for a
 * plain ?.
 */
#include "platform/db/SqlParams.h"

#include <gtest/gtest.h>

namespace {

// One input SQL string with its expected rewritten text and expected names.
struct Case {
    const char* sql;
    const char* text;
    QStringList names;
};

} // namespace

TEST(SqlParams, NamedAndPlainMarkersOutsideLiteralsAndComments) {
    const Case cases[] = {
        {"select * from \"Cost\" where \"ID_Cost\" = :ID_Cost",
         "select * from \"Cost\" where \"ID_Cost\" = ?",
         {"ID_Cost"}},
        {"update T set a = :A, b = ? where k = :OLD_Key and k2 = :a",
         "update T set a = ?, b = ? where k = ? and k2 = ?",
         {"A", "", "OLD_Key", "a"}},
        {"select ':x', \"col:y\" from t where c = 'it''s :z' and d = :d",
         "select ':x', \"col:y\" from t where c = 'it''s :z' and d = ?",
         {"d"}},
        {"select 1 -- :not\n from t /* :nor ? */ where a=:a1$",
         "select 1 -- :not\n from t /* :nor ? */ where a=?",
         {"a1$"}},
        {"select a:b from t", "select a? from t", {"b"}},
        {"select 'unterminated :x", "select 'unterminated :x", {}},
        {"select x from t where y = :Значення", "select x from t where y = ?", {"Значення"}},
    };
    for (const Case& c : cases) {
        const db::ParsedSql parsed = db::parseNamedParams(QString::fromUtf8(c.sql));
        // Streaming c.sql names the failing case, since all cases run in one test.
        EXPECT_EQ(parsed.text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}
