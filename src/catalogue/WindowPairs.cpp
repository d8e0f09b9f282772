/*
 * Holds the catalogue's table of list/edit window pairs and answers two questions about it: which
 * row a window of a given class name belongs to, and which required field of the current dataset
 * row is still empty before a save. The table is built on the first call of pairs() and lives for
 * the rest of the program, so the references and pointers the lookups return stay valid. A caller
 * finds its row with windowPair, then passes it with the edit window's dataset to firstEmptyField
 * and shows the row's refusal when a field comes back.
 */
#include "WindowPairs.h"

#include "common/QirFunctions.h"

#include <stdexcept>

namespace catalogue {
namespace {

// Shared by every row whose only required field is Name; kNumberAndKind likewise serves the two
// rows that need Number and ID_TypeParameter.
const char* const kNameRequired = "Перед збереженням необхідно заповнити поле \"Найменування\" !";
const char* const kNumberAndKind =
    "Перед збереженням необхідно заповнити поля \"Номер\" та \"Вид параметру\" !";

const std::vector<WindowPair>& pairs() {
    using F = Filled;
    // These lists are rebuilt on every call, but only the first call's copies end up in the static
    // table; later calls build them and drop them.
    const std::vector<Required> name{{"Name", F::NotBlank}};
    const std::vector<Required> dateAndName{{"Date", F::NotZero}, {"Name", F::NotBlank}};
    const std::vector<Required> numberAndKind{{"Number", F::NotZero},
                                              {"ID_TypeParameter", F::NotZero}};
    // Rows that end at the refusal keep createOnEmptyDoubleClick false and stamps true. The
    // TypeParameter row turns both off, the Template row only turns double-click creation on, and
    // the TypeUnit row turns it on and stamps off. A help topic of 0 means none.
    static const std::vector<WindowPair> table{
        {"TListService", "TNewService", &TDM4::DbService, "Бажаєте видалити збірник цін - ",
         "Створення нового збірника цін", "Зміна збірника цін", 81, 81, dateAndName,
         "Перед збереженням необхідно заповнити поля \"Дата збірника\" та \"Найменування\" !"},
        {"TListSrvKof", "TNewSrvKof", &TDM4::DbSrvKof, "Бажаєте видалити запис - ",
         "Створення коефіцієнту індексації", "Зміна коефіцієнту індексації", 82, 82, dateAndName,
         "Перед збереженням необхідно заповнити поля \"Дата\" та \"Найменування\" !"},
        {"TListServiceLst", "TNewServiceLst", &TDM4::DbServiceLst,
         "Бажаєте видалити підрозділ збірника цін - ", "Створення разділу в збірнику цін",
         "Зміна розділу в збірнику цін", 81, 81, name, kNameRequired},
        {"TListServiceLnk", "TNewServiceLnk", &TDM4::DbServiceLnk,
         "Бажаєте видалити розділ збірника цін - ", "Создание раздела в сборнике цен",
         "ИзменеЯние раздела в сборнике цен", 81, 81, name, kNameRequired},
        {"TListTypeParameter", "TNewTypeParameter", &TDM4::DbTypeParameter,
         "Бажаєте видалити вид параметру - ", "Створення нового виду параметра",
         "Зміна виду параметра", 83, 83, name, kNameRequired, false, false},
        {"TListSrvParam", "TNewSrvParam", &TDM4::DbSrvParam, "Бажаєте видалити параметер - ",
         "Створення нового параметра для розділу", "Зміна параметра для розділу", 83, 83,
         numberAndKind, kNumberAndKind},
        {"TListSrvCat",
         "TNewSrvCat",
         &TDM4::DbSrvCat,
         "Бажаєте видалити категорію - ",
         "Створення нової категорії для розділу",
         "Зміна категорії для розділу",
         82,
         82,
         {{"Number", F::NotZero}, {"Name", F::NotBlank}},
         "Перед збереженням необхідно заповнити поля \"Номер\" и \"Найменування\" !"},
        {"TListSrvNote", "TNewSrvNote", &TDM4::DbSrvNote, "Бажаєте видалити примітку - ",
         "Створення нової примітки для розділу", "Зміна примітки для розділу", 85, 85,
         numberAndKind, kNumberAndKind},
        {"TListTemplate", "TNewTemplate", &TDM4::DbListService,
         "Бажаєте видалити шаблон кошторису - ", "Створення нового шаблона кошторису",
         "Зміна шаблона кошторису", 87, 0, name, kNameRequired, true},
        {"TListTemplateLst",
         "TNewTemplateLst",
         &TDM4::DbListServiceLnk,
         "Бажаєте видалити розділ - ",
         "Створення нового параметра для шаблону",
         "Зміна параметра для шаблону",
         0,
         0,
         {{"ID_Service", F::NotZero}, {"ID_ServiceList", F::NotZero}},
         "Перед збереженням необхідно заповнити поля \"Збірник\" та \"Параметр\" !"},
        {"TListTypeUnit", "TNewTypeUnit", &TDM4::DbTypeUnit, "Бажаєте видалити запис - ",
         "Створення одиниці виміру", "Зміна одиниці виміру", 0, 0, name, kNameRequired, true,
         false},
    };
    return table;
}

// A null field is never filled. NotBlank needs text left after trimming, so "  " fails. NotZero
// accepts any non-null date or timestamp outright and otherwise reads the value as a number, so 0
// fails and 5 passes.
bool isFilled(const db::Field& f, Filled check) {
    if (f.isNull()) return false;
    if (check == Filled::NotBlank) return !common::trimBlanks(f.asString()).isEmpty();
    if (f.dataType() == db::FieldType::Date || f.dataType() == db::FieldType::Timestamp)
        return true;
    return f.asFloat() != 0;
}

} // namespace

const WindowPair& windowPair(std::string_view className) {
    // A linear search returns the first row whose list or edit class name matches, so both windows
    // of a pair resolve to the same row.
    for (const WindowPair& p : pairs())
        if (className == p.list || className == p.edit) return p;
    throw std::logic_error("no catalogue window pair for " + std::string(className));
}

const Required* firstEmptyField(const WindowPair& pair, const db::DataSet& dataSet) {
    for (const Required& r : pair.required) {
        // A field the dataset does not have counts as empty, so the save is refused. The returned
        // pointer points into the static table.
        const db::Field* f = dataSet.findField(QString::fromLatin1(r.field));
        if (!f || !isFilled(*f, r.check)) return &r;
    }
    return nullptr;
}

} // namespace catalogue
