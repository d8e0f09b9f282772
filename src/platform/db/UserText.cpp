/*
 * Turns a database error into text a user can act on. `explanation` tests the error's codes
 * against groups of engine codes in a fixed order, and the first group that matches picks a
 * Ukrainian text. `userText` puts that text above the server's own message. The `std::exception`
 * overload sends a database `Error` down the same path and gives any other exception its `what()`
 * text. File errors are narrowed further by the system error number, and validation errors name
 * the column and say whether the value was NULL.
 */
#include "UserText.h"

#include <ibase.h>

#include <cerrno>
#include <initializer_list>

namespace db {

namespace {

// True as soon as any listed code appears anywhere in the error's code list, so an error is
// matched by a secondary code as well as by its first one.
bool has(const Error& e, std::initializer_list<long> codes) {
    for (long code : codes)
        if (e.find(code)) return true;
    return false;
}

QString argument(const Error& e, long code, int index) {
    const Error::Code* c = e.find(code);
    // `QList::value` gives an empty string when the index is out of range, so a code with too few
    // arguments yields an empty text rather than failing.
    return c ? c->arguments.value(index) : QString();
}

// "\"TypeUnit\".\"Name\"" -> "Name": the server names a column with its table.
QString columnName(const QString& qualified) {
    // `section` with -1 takes the part after the last dot, and a name without any dot comes back
    // whole.
    QString name = qualified.section(QLatin1Char('.'), -1);
    // The size check keeps a lone quote character, which both starts and ends with a quote, from
    // being cut to a negative length.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The engine's stand-in for a NULL value in a validation error.
const QLatin1String nullValue("*** null ***");

QString fileProblem(const Error& e) {
    // Only the system error number is consulted here; the engine code has already chosen this
    // branch.
    switch (e.osError()) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Файл бази даних не знайдено. Перевірте, чи правильно вказано "
                              "робочу папку і чи є в ній файли бази даних.");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Немає доступу до файлу бази даних або до папки, потрібної для "
                              "роботи з нею. Попросіть адміністратора дати вам право читати і "
                              "записувати їх.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("На диску закінчилося місце для бази даних. Звільніть місце і "
                              "повторіть дію.");
    case 0:
        // Nothing failed in the system: the file itself is not what the engine expects
        // (shorter than its pages say, a page out of place).
        return QStringLiteral("Файл бази даних пошкоджений або обрізаний, його не вдалося "
                              "прочитати. Відновіть базу даних з резервної копії.");
    default:
        return QStringLiteral("Не вдалося прочитати або записати файл бази даних. Перевірте "
                              "диск, на якому він лежить, і повторіть дію.");
    }
}

} // namespace

// The order of the tests decides the text when an error carries codes from several groups. For
// example, an error with both `isc_lost_db_connection` and `isc_lock_conflict` reads as a lost
// connection, because that test comes first.
QString explanation(const Error& e) {
    // No codes means the error is the program's own, so the caller shows its message unchanged.
    if (e.codes().empty()) return {};
    // Two programs on the embedded engine: the second cannot open what the first holds.
    if (has(e, {isc_already_opened}))
        return QStringLiteral(
            "Базу даних уже відкрила інша запущена програма (можливо, ще одна копія цієї "
            "програми). Закрийте її і спробуйте знову. Щоб працювати з базою даних кільком "
            "людям одночасно, потрібен сервер Firebird.");
    // Both an I/O failure and a failed system request are told apart only by the system error
    // number.
    if (has(e, {isc_io_error, isc_sys_request})) return fileProblem(e);
    if (has(e, {isc_bad_db_format}))
        return QStringLiteral("Файл не є базою даних Firebird або пошкоджений. Перевірте, що "
                              "в робочій папці лежать саме файли бази даних, або відновіть їх з "
                              "резервної копії.");
    if (has(e, {isc_wrong_ods}))
        return QStringLiteral("Базу даних створено іншою версією Firebird, і ця версія не може "
                              "її відкрити. Перенесіть базу даних через резервну копію.");
    if (has(e, {isc_db_corrupt, isc_bug_check}))
        return QStringLiteral("База даних пошкоджена. Відновіть її з резервної копії.");
    if (has(e, {isc_login}))
        return QStringLiteral("Ім'я користувача або пароль бази даних не підходять. Перевірте "
                              "змінні середовища ISC_USER і ISC_PASSWORD.");
    if (has(e, {isc_no_priv}))
        return QStringLiteral("Користувач бази даних не має права на цю дію. Попросіть "
                              "адміністратора бази даних дати вам права.");
    if (has(e, {isc_network_error, isc_net_connect_err, isc_unavailable}))
        return QStringLiteral("Не вдалося з'єднатися з сервером бази даних. Перевірте, що "
                              "сервер працює і що NOREL_DB_SERVER вказує його правильно.");
    if (has(e, {isc_shutdown, isc_shutinprog}))
        return QStringLiteral("Базу даних вимкнено для обслуговування. Дочекайтеся, доки "
                              "адміністратор знову її ввімкне, і запустіть програму знову.");
    if (isConnectionLost(e))
        return QStringLiteral("З'єднання з базою даних розірвано, дію не виконано. Закрийте "
                              "програму і запустіть її знову.");
    if (isUpdateConflict(e))
        return QStringLiteral("Ці дані саме змінює інший користувач або інше вікно, тому зміну "
                              "не записано. Повторіть дію трохи згодом; якщо не вийде, скасуйте "
                              "зміну й оновіть дані.");
    if (has(e, {isc_unique_key_violation, isc_no_dup}))
        return QStringLiteral("Такий запис уже є: значення, яке має бути неповторним, збігається "
                              "з іншим записом. Змініть його.");
    if (has(e, {isc_foreign_key}))
        return QStringLiteral("Запис пов'язаний з іншими записами: спершу змініть або вилучіть "
                              "пов'язані записи.");
    if (has(e, {isc_not_valid, isc_not_valid_for})) {
        // When both codes are present, the arguments of `isc_not_valid` are read.
        const long code = e.find(isc_not_valid) ? isc_not_valid : isc_not_valid_for;
        const QString column = columnName(argument(e, code, 0));
        // The second argument is the rejected value. The engine's NULL marker there means a
        // required field was left empty rather than filled wrongly.
        if (argument(e, code, 1) == nullValue)
            return QStringLiteral("Не заповнено обов'язкове поле \"%1\". Заповніть його.")
                .arg(column);
        return QStringLiteral("Значення не підходить для поля \"%1\". Виправте його.").arg(column);
    }
    if (has(e, {isc_check_constraint}))
        return QStringLiteral("Значення не відповідає правилу перевірки бази даних. Виправте "
                              "його.");
    if (has(e, {isc_string_truncation}))
        return QStringLiteral("Текст задовгий для поля бази даних. Скоротіть його.");
    if (has(e, {isc_arith_except}))
        return QStringLiteral("Число не вміщується в поле бази даних або обчислення неможливе "
                              "(ділення на нуль, переповнення). Перевірте значення.");
    if (has(e, {isc_cancelled}))
        return QStringLiteral("Дію перервано до її завершення; її зміни не збережено.");
    if (has(e, {isc_read_only_database, isc_read_only_trans}))
        return QStringLiteral("Базу даних відкрито лише для читання: зміни записати не можна.");
    // Any server error outside the groups still gets this generic line, so the result is empty
    // only for an error without codes.
    return QStringLiteral("Помилка бази даних.");
}

bool isUpdateConflict(const Error& error) {
    return has(error, {isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout});
}

QString userText(const Error& error) {
    const QString text = explanation(error);
    if (text.isEmpty()) return error.message();
    // For example, a foreign-key error gives its explanation, a blank line and the server's text,
    // in that order.
    return text + QStringLiteral("\n\n") + error.message();
}

QString userText(const std::exception& error) {
    // The dynamic type decides the path, so a database `Error` caught as `std::exception` still
    // gets its explanation.
    if (const auto* e = dynamic_cast<const Error*>(&error)) return userText(*e);
    // `what()` is read as UTF-8.
    return QString::fromUtf8(error.what());
}

bool isConnectionLost(const Error& error) {
    // Any one of these codes counts as a lost connection, whether the server shut the attachment
    // or the network read or write failed.
    return has(error, {isc_att_shutdown, isc_lost_db_connection, isc_net_read_err,
                       isc_net_write_err, isc_conn_lost});
}

} // namespace db
