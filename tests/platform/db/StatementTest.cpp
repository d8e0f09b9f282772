/*
 * Runs db::Statement against the test databases. A parameterised suite writes one row into every
 * table of each schema, reads it back, and compares the stored bytes of text and memo columns with
 * sys::toCp1251. The other tests cover binding by name, conversions and NULLs done by the server,
 * server errors that leave a statement reusable, a RETURNING row read from an insert, and a
 * rejected re-prepare that empties the statement. Each test opens its own TestDatabase and a
 * db::Transaction on it. Statements are prepared on that transaction, given values with setParam,
 * run with execute and read with fetch and value.
 */
#include "TestDatabases.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/CodePage.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using schema::ColumnType;
using schema::DatabaseKind;
using testing_support::TestDatabase;

namespace {

// Holds a CRLF break, a bare LF break and non-ASCII letters and punctuation, so both kinds of line
// ending and every character must come back unchanged from a memo column.
const QString kMemo = QStringLiteral("Перший рядок\r\nДругий — «лапки» і ґ\nТретій: Їжак, Єва, №5");

// A value that fills the column to its limits: texts of exactly the column's length.
QVariant sampleValue(const schema::Column& c, int key) {
    // An integer column gets the key it is given, or -2147483647 when the key is 0. The insert
    // gives 7 to the table's key column so the select can find the row again; every other integer
    // column gets the extreme value.
    switch (c.type) {
    case ColumnType::Integer:
        return key ? QVariant(key) : QVariant(-2147483647);
    // A text column gets the pattern repeated and then cut to the column's length. The pattern is
    // 19 characters, so a 25-character column gets one full pattern and its first 6 characters. A
    // column of length 0 gets an empty string.
    case ColumnType::Text: {
        const QString pattern = QStringLiteral("Ґрунт Їжак Є'і \"№\" ");
        QString s;
        while (s.size() < c.length)
            s += pattern;
        return s.left(c.length);
    }
    // Floats and dates are compared whole at read-back (not as numbers, as integers are), so any
    // loss of digits or of the milliseconds in storage fails the test.
    case ColumnType::Float:
        return -1234567.8901234567;
    // 29 February exists only in a leap year, so a date taken apart and rebuilt wrongly would
    // show.
    case ColumnType::Date:
        return QDate(2024, 2, 29);
    case ColumnType::Timestamp:
        return QDateTime(QDate(2026, 12, 14), QTime(23, 59, 58, 123));
    case ColumnType::Memo:
        return kMemo;
    }
    // Reached only for a type that the switch does not list: an invalid QVariant.
    return {};
}

// Instantiated below for both database kinds, so each kind's tables run as a separate test.
class EveryColumn : public ::testing::TestWithParam<DatabaseKind> {};

} // namespace

TEST_P(EveryColumn, IsWrittenAndReadBackByteExactInWindows1251) {
    TestDatabase base(GetParam());
    db::Transaction tx(base.database());
    // Uses one transaction for all tables. commitRetaining after each insert keeps that
    // transaction running for the reads that follow.
    for (const schema::Table& t : schema::tables(GetParam())) {
        SCOPED_TRACE(t.name.toStdString());
        QStringList names, params;
        for (const schema::Column& c : t.columns) {
            // Column names go through schema::sqlName for the SQL text. Parameters are named ':'
            // plus the bare column name, which setParam then uses.
            names.append(schema::sqlName(c.name));
            params.append(QLatin1Char(':') + c.name);
        }
        db::Statement insert(
            tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(schema::sqlName(t.name), names.join(u','), params.join(u',')));
        for (const schema::Column& c : t.columns)
            insert.setParam(c.name, sampleValue(c, c.name == t.key ? 7 : 0));
        insert.execute();
        EXPECT_EQ(insert.rowsAffected(), 1);
        // Commits the insert but keeps the transaction active, so the select and the casts below
        // still run on tx.
        tx.commitRetaining();

        // Selects by key 7, the value the insert gave the key column.
        db::Statement select(
            tx, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 7")
                    .arg(names.join(u','), schema::sqlName(t.name), schema::sqlName(t.key)));
        select.execute();
        ASSERT_TRUE(select.fetch());
        for (const schema::Column& c : t.columns) {
            const QVariant expected = sampleValue(c, c.name == t.key ? 7 : 0);
            const QVariant got = select.value(c.name);
            // Compares integers as numbers. Values can come back wider than the int the sample
            // holds (the SMALLINT check further down expects a qlonglong), so the QVariants
            // themselves need not be equal.
            if (c.type == ColumnType::Integer)
                EXPECT_EQ(got.toLongLong(), expected.toLongLong()) << c.name.toStdString();
            else
                EXPECT_EQ(got, expected) << c.name.toStdString();
        }
        // The table held only this one row, so a second fetch must report the end.
        EXPECT_FALSE(select.fetch());

        // The bytes on disk: text columns cast to OCTETS, memos to binary BLOBs.
        for (const schema::Column& c : t.columns) {
            if (c.type != ColumnType::Text && c.type != ColumnType::Memo) continue;
            // Casts a text column to an OCTETS VARCHAR of its own length and a memo to a binary
            // BLOB. Either way the server hands back the stored bytes with no character-set
            // conversion.
            const QString cast =
                c.type == ColumnType::Text
                    ? QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS)")
                          .arg(schema::sqlName(c.name))
                          .arg(c.length)
                    : QStringLiteral("CAST(%1 AS BLOB SUB_TYPE BINARY)")
                          .arg(schema::sqlName(c.name));
            const QVariant raw = db::selectValue(
                tx, QStringLiteral("SELECT %1 FROM %2").arg(cast, schema::sqlName(t.name)));
            // Anything other than a QByteArray would mean the client decoded the bytes, and the
            // check below would no longer see what is on disk.
            ASSERT_EQ(raw.typeId(), QMetaType::QByteArray) << c.name.toStdString();
            // For text and memo columns the sample does not depend on the key, so key 0 gives the
            // same string that was written, here encoded to Windows-1251 for the comparison.
            EXPECT_EQ(raw.toByteArray(), sys::toCp1251(sampleValue(c, 0).toString()))
                << c.name.toStdString();
        }
    }
    // One known spelling, so that a wrong code page in both directions cannot pass unseen.
    EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT CAST(SUBSTRING(\"Name\" FROM 1 FOR 5) AS "
                                                 "VARCHAR(5) CHARACTER SET OCTETS) FROM \"%1\"")
                                      .arg(GetParam() == DatabaseKind::Catalogue
                                               ? QStringLiteral("Service")
                                               : QStringLiteral("CostSrv")))
                  .toByteArray(),
              QByteArray("\xA5\xF0\xF3\xED\xF2"));
}

// kindName turns each DatabaseKind into the instance's name in the test output.
INSTANTIATE_TEST_SUITE_P(BothDatabases, EveryColumn,
                         ::testing::Values(DatabaseKind::Catalogue, DatabaseKind::Estimates),
                         testing_support::kindName);

TEST(Statement, ParametersNullsAndConversionsByTheServer) {
    TestDatabase base(DatabaseKind::Estimates);
    db::Transaction tx(base.database());
    // :id appears twice, so one bound value fills both ID_Cost and Sum_Full.
    db::Statement insert(
        tx, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Area\", "
                           "\"CountObject\", \"Cost_Date\", \"Note\", \"Sum_Full\") "
                           "VALUES (:id, :number, :area, :count, :date, :note, :id)"));
    // Lists each name once, in order of first appearance: six names for seven markers.
    EXPECT_EQ(insert.paramNames(), QStringList({"id", "number", "area", "count", "date", "note"}));
    struct Row {
        int id;
        QVariant number, area, count, date, note;
        // wantArea, wantCount and wantDate are what Area, CountObject and Cost_Date must read back
        // as. An invalid QVariant means NULL.
        QVariant wantArea, wantCount, wantDate;
    } rows[] = {
        {1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant()},
        // Text to numbers and dates is converted by the server; a double into an integer rounds.
        {2, QStringLiteral("2/2026"), QStringLiteral("12.5"), 3.6, QStringLiteral("2026-03-01"),
         QStringLiteral(""), 12.5, 4, QDate(2026, 3, 1)},
        {3, QString(), 7, QStringLiteral("8"), QDate(), QByteArray("\xC0"), 7.0, 8, QVariant()},
    };
    // executedCount is static, so the test counts the difference, not the total.
    const quint64 executedBefore = db::Statement::executedCount();
    for (const Row& r : rows) {
        insert.setParam(QStringLiteral("ID"), r.id); // names match without regard to case
        insert.setParam(QStringLiteral("number"), r.number);
        insert.setParam(QStringLiteral("area"), r.area);
        insert.setParam(QStringLiteral("count"), r.count);
        insert.setParam(QStringLiteral("date"), r.date);
        insert.setParam(QStringLiteral("note"), r.note);
        // Each execute reuses the same prepared insert with the new values. Rows are 1 (all NULL),
        // 2 (texts the server converts) and 3 (mixed types).
        insert.execute();
    }
    EXPECT_EQ(db::Statement::executedCount() - executedBefore, 3u) << "one count per execute";
    // Ordering by ID_Cost makes the fetched rows line up with the rows array.
    db::Statement select(tx, QStringLiteral("SELECT \"Area\", \"CountObject\", \"Cost_Date\", "
                                            "\"Sum_Full\", \"Cost_Number\", \"Note\" FROM \"Cost\" "
                                            "ORDER BY \"ID_Cost\""));
    select.execute();
    for (const Row& r : rows) {
        ASSERT_TRUE(select.fetch());
        // Row 2 sends "12.5" and gets 12.5. Row 3 sends the int 7 and gets 7.0. Row 1 sends NULL
        // and gets an invalid QVariant.
        EXPECT_EQ(select.value(0), r.wantArea) << r.id;
        // NULL-ness is checked first. Only a non-NULL count is compared as an int: row 2's 3.6
        // must read 4 and row 3's "8" must read 8.
        EXPECT_EQ(select.value(1).isNull(), r.wantCount.isNull()) << r.id;
        if (!r.wantCount.isNull()) {
            EXPECT_EQ(select.value(1).toInt(), r.wantCount.toInt()) << r.id;
        }
        // Row 3's invalid QDate is stored as NULL, like row 1's empty QVariant.
        EXPECT_EQ(select.value(2), r.wantDate) << r.id;
        // Sum_Full was bound through the second :id marker, so it must equal the row's id.
        EXPECT_EQ(select.value(3).toInt(), r.id) << "one name in two places";
    }
    EXPECT_FALSE(select.fetch());
    // The layer stores what it is given: an empty text stays an empty text, not NULL.
    EXPECT_EQ(
        db::selectValue(tx, QStringLiteral("SELECT \"Note\" FROM \"Cost\" WHERE \"ID_Cost\" = 2")),
        QVariant(QString()));
    // Row 3's note was bound as a QByteArray. It must read back as exactly this text.
    EXPECT_EQ(
        db::selectValue(tx, QStringLiteral("SELECT \"Note\" FROM \"Cost\" WHERE \"ID_Cost\" = 3")),
        QVariant(QStringLiteral("А")));
    // Row 1's note was an invalid QVariant, which must be stored as NULL.
    EXPECT_TRUE(
        db::selectValue(tx, QStringLiteral("SELECT \"Note\" FROM \"Cost\" WHERE \"ID_Cost\" = 1"))
            .isNull());
}

TEST(Statement, ErrorsCarryTheServersTextAndLeaveTheStatementUsable) {
    TestDatabase base(DatabaseKind::Estimates);
    db::Transaction tx(base.database());
    db::Statement insert(tx, QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", "
                                            "\"Area\") VALUES (:id, :n, :a)"));
    // Every failure and the final success go through this one lambda, so they all use the same
    // prepared insert. That is what shows the statement survives an error.
    auto run = [&](QVariant id, QVariant n, QVariant a) {
        insert.setParam(QStringLiteral("id"), id);
        insert.setParam(QStringLiteral("n"), n);
        insert.setParam(QStringLiteral("a"), a);
        insert.execute();
    };
    // Three failures follow. A 21-character number is one more than the 20 the insert at the end
    // succeeds with. "12,5" uses a decimal comma the server cannot convert. A NULL id makes the
    // message name the key column.
    struct {
        QVariant id, n, a;
        const char* words; // a part of the server's message
    } failures[] = {
        {1, QString(21, QLatin1Char('x')), 1.0, "truncation"},
        {1, QStringLiteral("1"), QStringLiteral("12,5"), "conversion"},
        {QVariant(), QStringLiteral("1"), 1.0, "ID_Cost"},
    };
    for (const auto& f : failures) {
        try {
            run(f.id, f.n, f.a);
            ADD_FAILURE() << "no error for " << f.words;
        } catch (const db::Error& e) {
            // The match ignores case, and the server's sqlCode and gdsCode must both be filled in.
            EXPECT_TRUE(e.message().contains(QLatin1String(f.words), Qt::CaseInsensitive))
                << e.message().toStdString();
            EXPECT_NE(e.sqlCode(), 0);
            EXPECT_NE(e.gdsCode(), 0);
        }
    }
    // After three failed executes the same statement still inserts, and the count of 1 shows that
    // no failed attempt left a row.
    run(1, QString(20, QLatin1Char('x')), 1.0);
    EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")).toInt(), 1);
    // Setting a name the statement does not have throws instead of being ignored.
    EXPECT_THROW(insert.setParam(QStringLiteral("missing"), 1), db::Error);
    // A text the server rejects throws from the constructor, during prepare.
    EXPECT_THROW(db::Statement(tx, QStringLiteral("SELECT nothing FROM \"NoTable\"")), db::Error);
}

TEST(Statement, ReturningRowAndTheFreeFieldsKey) {
    TestDatabase base(DatabaseKind::Estimates);
    db::Transaction tx(base.database());
    // The parameter has the same name as the column, ID_Cost. ID_CostField is not given, so its
    // value comes from the database and arrives through RETURNING.
    db::Statement insert(tx, QStringLiteral("INSERT INTO \"CostField\" (\"ID_Cost\", \"Field01\") "
                                            "VALUES (:ID_Cost, :f) RETURNING \"ID_CostField\""));
    QList<qint64> keys;
    for (int cost : {10, 11}) {
        insert.setParam(QStringLiteral("ID_Cost"), cost);
        insert.setParam(QStringLiteral("f"), QStringLiteral("поле"));
        insert.execute();
        // After execute, a RETURNING insert has exactly one row to fetch; the second fetch must
        // report the end.
        ASSERT_TRUE(insert.fetch());
        keys.append(insert.value(0).toLongLong());
        EXPECT_FALSE(insert.fetch());
    }
    EXPECT_GT(keys[0], 0);
    // Two inserts on the same transaction must get distinct keys, the second larger than the
    // first.
    EXPECT_GT(keys[1], keys[0]);
}

TEST(Statement, ExpressionsScaledNumbersAndAFailedPrepare) {
    TestDatabase base(DatabaseKind::Catalogue);
    db::Transaction tx(base.database());
    // :a appears twice and :b once. That gives two names but three positions.
    db::Statement s(tx,
                    QStringLiteral("SELECT 0.07, 1.13, CAST(-1234.5678 AS NUMERIC(18,4)), "
                                   "CAST(7 AS SMALLINT), COUNT(*) FROM \"Service\" WHERE "
                                   "\"ID_Service\" > :a OR \"ID_Service\" < :a OR \"Name\" = :b"));
    EXPECT_EQ(s.paramNames(), QStringList({"a", "b"}));
    EXPECT_EQ(s.positionCount(), 3);
    s.setParam(QStringLiteral("a"), 0);
    s.setParam(QStringLiteral("b"), QStringLiteral("x"));
    s.execute();
    ASSERT_TRUE(s.fetch());
    // The decimal literals must arrive as doubles equal to the literals themselves.
    EXPECT_EQ(s.value(0).toDouble(), 0.07);
    EXPECT_EQ(s.value(1).toDouble(), 1.13);
    EXPECT_EQ(s.value(2).toDouble(), -1234.5678);
    // SMALLINT comes back as qlonglong, not as a narrower type.
    EXPECT_EQ(s.value(3), QVariant(qlonglong(7)));
    // NUMERIC(18,4) is reported as Float. COUNT(*) is an Integer with no relation, since it comes
    // from no table column.
    EXPECT_EQ(s.field(2).type, db::FieldType::Float);
    EXPECT_EQ(s.field(4).type, db::FieldType::Integer);
    EXPECT_TRUE(s.field(4).relation.isEmpty());

    // A text the server rejects leaves nothing of the previous statement behind.
    EXPECT_THROW(s.prepare(QStringLiteral("SELECT :x FROM \"Nowhere\"")), db::Error);
    // After the failed prepare, the statement reports not prepared, its parameters are gone and
    // execute throws.
    EXPECT_FALSE(s.isPrepared());
    EXPECT_TRUE(s.paramNames().isEmpty());
    EXPECT_FALSE(s.hasParam(QStringLiteral("a")));
    EXPECT_THROW(s.execute(), db::Error);
}
