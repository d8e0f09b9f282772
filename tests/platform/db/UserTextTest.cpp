/*
 * Checks db::userText, which turns an error into a message for the user: an explanation chosen
 * from the error's codes, then an empty line, then the server's own message. The first test
 * provokes real engine failures: attaching missing, non-database and cut-short files, key and
 * length violations, an update conflict between two connections, and an unknown table. The second
 * builds db::Error values from code lists and an OS error number for cases that cannot be
 * provoked. It also checks that the program's own messages and other exceptions come through
 * unchanged, and that withMessage keeps the explanation.
 */
#include "TestDatabases.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/db/UserText.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ibase.h>

#include <cerrno>
#include <functional>
#include <vector>

using schema::DatabaseKind;
using testing_support::TempFolder;
using testing_support::TestDatabase;

namespace {

// Returns the db::Error that f throws. If f does not throw, it records a failure and returns an
// Error with an empty message, so the caller still has a value to check.
db::Error caught(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return db::Error(QString());
}

// The database lives only inside this call; the attach matters only for whether it throws.
void attach(const QString& path) {
    db::Database database;
    database.attach(path);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // This ASSERT leaves only the helper, not the test, so a failed open shows up as a failure
    // while the case goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The server's text stays below the explanation, after an empty line.
void expectExplained(const db::Error& e, const QString& beginning, const char* name) {
    const QString text = db::userText(e);
    EXPECT_TRUE(text.startsWith(beginning)) << name << ": " << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n") + e.message())) << name;
    // Going through the std::exception reference must give the same text, so code that catches the
    // base type shows the same message.
    EXPECT_EQ(db::userText(static_cast<const std::exception&>(e)), text) << name;
}

} // namespace

// Errors the engine really gives, each told by its codes.
TEST(UserText, TheCommonServerErrorsAreExplained) {
    TestDatabase base(DatabaseKind::Catalogue);
    const TempFolder folder;
    const QString garbage = folder.file(QStringLiteral("garbage.fdb"));
    // 16384 bytes of 'x' make a file that exists but is not a database.
    writeFile(garbage, QByteArray(16384, 'x'));
    // A database cut short, as a copy that stopped half-way leaves it.
    const QString cut = folder.file(QStringLiteral("cut.fdb"));
    {
        QFile whole(base.path());
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        // Keeps the first 20000 bytes of a real database file.
        writeFile(cut, whole.read(20000));
    }
    db::Database second;
    second.attach(base.path());
    // Two connections to one file. other is needed for the update conflict.
    db::Transaction tx(base.database()), other(second);
    db::executeImmediate(tx, QStringLiteral("INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\", \"Name\") "
                                            "VALUES (1, 'га')"));
    // The row is committed so that other can see and update it. tx stays active for the cases
    // below.
    tx.commitRetaining();
    const QString rename = QStringLiteral("UPDATE \"TypeUnit\" SET \"Name\" = 'м' WHERE "
                                          "\"ID_TypeUnit\" = 1");

    struct Case {
        const char* name;
        std::function<void()> fails;
        QString explanation;
    };
    const std::vector<Case> cases = {
        {"missing file", [&] { attach(folder.file(QStringLiteral("немає.fdb"))); },
         QStringLiteral("Файл бази даних не знайдено.")},
        {"not a database", [&] { attach(garbage); },
         QStringLiteral("Файл не є базою даних Firebird")},
        {"cut short", [&] { attach(cut); },
         QStringLiteral("Файл бази даних пошкоджений або обрізаний")},
        {"duplicate key",
         [&] {
             // Row 1 was inserted above, so a second key 1 breaks the key's uniqueness.
             db::executeImmediate(tx, QStringLiteral("INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\") "
                                                     "VALUES (1)"));
         },
         QStringLiteral("Такий запис уже є")},
        {"null key",
         [&] {
             db::executeImmediate(tx, QStringLiteral("INSERT INTO \"TypeUnit\" (\"ID_TypeUnit\") "
                                                     "VALUES (NULL)"));
         },
         QStringLiteral("Не заповнено обов'язкове поле \"ID_TypeUnit\".")},
        {"long text",
         [&] {
             // A 300-character literal, which the test expects to be too long for Name.
             db::executeImmediate(tx, QStringLiteral("UPDATE \"TypeUnit\" SET \"Name\" = '%1'")
                                          .arg(QString(300, QLatin1Char('x'))));
         },
         QStringLiteral("Текст задовгий")},
        {"update conflict",
         [&] {
             // tx's update of row 1 is not committed, so other's update of the same row conflicts
             // and throws.
             db::executeImmediate(tx, rename);
             db::executeImmediate(other, rename);
         },
         QStringLiteral("Ці дані саме змінює інший користувач")},
        {"unknown table", [&] { db::selectValue(tx, QStringLiteral("SELECT 1 FROM \"Немає\"")); },
         QStringLiteral("Помилка бази даних.")},
    };
    for (const Case& c : cases)
        expectExplained(caught(c.fails), c.explanation, c.name);
    // Undoes the uncommitted update left by the conflict case and ends both transactions.
    tx.rollback();
    other.rollback();
}

// Errors that a test cannot make happen: told by their codes and the system's error number alone.
TEST(UserText, ErrorsAreToldByTheirCodesAndTheProgramsOwnTextsStayAsTheyAre) {
    using Codes = std::vector<db::Error::Code>;
    // codes is the error's list of engine codes, each with its arguments. osError is the system
    // error number, or 0 for none.
    struct Case {
        const char* name;
        Codes codes;
        int osError;
        QString explanation;
    };
    const std::vector<Case> cases = {
        {"held by another program",
         {{isc_io_error, {"lock", "norel.fdb"}}, {isc_already_opened, {}}},
         0,
         QStringLiteral("Базу даних уже відкрила інша запущена програма")},
        {"no access to the file",
         {{isc_io_error, {"open", "norel.fdb"}}, {isc_io_open_err, {}}},
         EACCES,
         QStringLiteral("Немає доступу до файлу бази даних")},
        {"no access to the lock folder",
         {{isc_sys_request, {"access"}}, {isc_random, {}}},
         EACCES,
         QStringLiteral("Немає доступу до файлу бази даних")},
        {"connection shutdown",
         {{isc_att_shutdown, {}}},
         0,
         QStringLiteral("З'єднання з базою даних розірвано")},
        {"server not reached",
         {{isc_network_error, {"dbhost"}}},
         0,
         QStringLiteral("Не вдалося з'єднатися з сервером")},
        {"lock conflict",
         {{isc_lock_conflict, {}}, {isc_concurrent_transaction, {"7"}}},
         0,
         QStringLiteral("Ці дані саме змінює інший користувач")},
        {"no permission",
         {{isc_no_priv, {"SELECT", "TABLE", "Cost"}}},
         0,
         QStringLiteral("Користувач бази даних не має права")},
        {"wrong value",
         {{isc_not_valid, {"\"Cost\".\"fPDV\"", "x"}}},
         0,
         QStringLiteral("Значення не підходить для поля \"fPDV\".")},
        {"call cancelled", {{isc_cancelled, {}}}, 0, QStringLiteral("Дію перервано")},
    };
    // Every case has the same server text and the same sqlCode, so only the codes and osError can
    // choose the explanation.
    const QString server = QStringLiteral("the server's own words");
    for (const Case& c : cases)
        expectExplained(db::Error(server, -902, c.codes, c.osError), c.explanation, c.name);

    // The program's own messages are meant for the user already.
    const QString own = QStringLiteral("Немає з'єднання з базою даних");
    // An error built from a message alone is the program's own, and its text is returned
    // unchanged.
    EXPECT_EQ(db::userText(db::Error(own)), own);
    // Any other std::exception gives its what() text, here with non-ASCII letters kept.
    EXPECT_EQ(db::userText(std::runtime_error("щось інше")), QStringLiteral("щось інше"));
    // Adding to the text keeps what the error is.
    const db::Error more = db::Error(server, -902, Codes{{isc_att_shutdown, {}}}, 0)
                               .withMessage(QStringLiteral("більше"));
    // After withMessage, the codes still choose the same explanation at the start of the text.
    EXPECT_TRUE(db::userText(more).startsWith(QStringLiteral("З'єднання з базою даних розірвано")));
}
