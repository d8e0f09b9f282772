/*
 * Describes the tables of the catalogue and estimates databases as fixed lists of Table values,
 * each built once, and turns them into DDL and upkeep statements. makeCatalogue and makeEstimates
 * fill the lists that catalogueTables, estimatesTables and tables hand out by reference, so Table
 * and Column pointers from findTable and Table::column stay valid for the program's life.
 * createStatements, addMissingIndexes and addMissingGenerators derive every object name (PK_, IX_
 * and generator names) from those lists, and sqlName decides how each name is quoted.
 * createDatabase runs the statements on a new file, and the generator functions move key
 * generators past keys already stored.
 */
#include "Schema.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace schema {

namespace {

using T = ColumnType;

// Builders for the table literals below. Only text() sets a length; the others leave
// Column::length at its default of 0, which sqlType reads only for Text.
Column integer(const char* name) {
    return {QString::fromLatin1(name), T::Integer};
}
Column text(const char* name, int length) {
    return {QString::fromLatin1(name), T::Text, length};
}
Column real(const char* name) {
    return {QString::fromLatin1(name), T::Float};
}
Column date(const char* name) {
    return {QString::fromLatin1(name), T::Date};
}
Column stamp(const char* name) {
    return {QString::fromLatin1(name), T::Timestamp};
}
Column memo(const char* name) {
    return {QString::fromLatin1(name), T::Memo};
}

// One index's column list. The order given is the index's column order.
QStringList cols(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names)
        list.append(QString::fromLatin1(n));
    return list;
}

// Lists the catalogue tables with empty generator names. The loop at the end fills those names in
// and sets keyTakenOnNewRow, so a table added here gets both without naming them. The order of the
// entries is the order createStatements creates the tables in.
std::vector<Table> makeCatalogue() {
    std::vector<Table> t;
    // Entries follow Table's field order: name, key, generator (left empty), columns, indexes.
    t.push_back({"Service",
                 "ID_Service",
                 {},
                 {integer("ID_Service"), text("Name", 250), date("Date"), stamp("Created"),
                  stamp("Edited")},
                 {cols({"Date"})}});
    t.push_back({"ServiceKof",
                 "ID_ServiceKof",
                 {},
                 {integer("ID_ServiceKof"), integer("ID_Service"), date("Date"), text("Name", 200),
                  text("Description", 200), real("Kof"), text("Formula", 100), stamp("Created"),
                  stamp("Edited"), text("fPassive", 1)},
                 {cols({"ID_Service", "Date"})}});
    // Two indexes, so indexStatements names them IX_ServiceList_1 on (ID_Service, Number) and
    // IX_ServiceList_2 on (ID_ServiceLnk).
    t.push_back(
        {"ServiceList",
         "ID_ServiceList",
         {},
         {integer("ID_ServiceList"), integer("ID_Service"), integer("ID_ServiceLnk"),
          integer("ID_ServiceType"), integer("Number"), text("Small", 10), text("Table", 50),
          text("Name", 250), memo("Note"), real("Per_Field"), real("Per_Cameral"),
          real("Per_Field2"), real("Per_Cameral2"), stamp("Created"), stamp("Edited")},
         {cols({"ID_Service", "Number"}), cols({"ID_ServiceLnk"})}});
    t.push_back({"ServiceCat",
                 "ID_ServiceCat",
                 {},
                 {integer("ID_ServiceCat"), integer("ID_ServiceList"), integer("Number"),
                  memo("Name"), stamp("Created"), stamp("Edited")},
                 {cols({"ID_ServiceList", "Number"})}});
    t.push_back({"ServiceParam",
                 "ID_ServiceParam",
                 {},
                 {integer("ID_ServiceParam"), integer("ID_ServiceList"),
                  integer("ID_TypeParameter"), integer("ID_TypeValue"), integer("Number"),
                  text("Name", 100), real("Default"), integer("Divisor"), memo("ListParam"),
                  integer("ID_Unit"), stamp("Created"), stamp("Edited")},
                 {cols({"ID_ServiceList", "Number"})}});
    // Column order of the datasets' statements over the table of values.
    t.push_back(
        {"ServiceTbl",
         "ID_ServiceTbl",
         {},
         {integer("ID_ServiceTbl"), integer("ID_ServiceList"), integer("Number"),
          integer("ID_Category"), real("Parameter2"), real("Parameter3"), real("Parameter4"),
          real("A"), real("B"), real("DaysA"), real("DaysB"), stamp("Created"), stamp("Edited"),
          real("Parameter1"), real("Parameter5"), real("Parameter6"), integer("ID_Unit")},
         {cols({"ID_ServiceList", "Number"})}});
    // Column order of the datasets' statements over the notes.
    t.push_back({"ServiceNote",
                 "ID_ServiceNote",
                 {},
                 {integer("ID_ServiceNote"),
                  integer("ID_ServiceList"),
                  integer("ID_TypeParameter"),
                  integer("ID_TypeCalc"),
                  integer("ID_TypeValue"),
                  integer("Number"),
                  memo("Name"),
                  real("ValueFrom"),
                  real("ValueTo"),
                  real("Kof"),
                  text("Formula", 100),
                  text("NameParameter", 100),
                  stamp("Created"),
                  stamp("Edited"),
                  real("Default"),
                  integer("ID_TypeParameter2"),
                  integer("ID_TypeValue2"),
                  real("ValueFrom2"),
                  real("ValueTo2"),
                  real("Default2"),
                  integer("CountParameters"),
                  text("NameTable", 50),
                  integer("ID_TypeParameter3"),
                  integer("ID_TypeValue3"),
                  real("ValueFrom3"),
                  real("ValueTo3"),
                  real("Default3"),
                  integer("Operator2"),
                  integer("Operator3"),
                  integer("ID_TypeKof"),
                  integer("Divisor"),
                  integer("Divisor2"),
                  integer("Divisor3"),
                  integer("ID_TypeParameter4"),
                  integer("ID_TypeValue4"),
                  real("ValueFrom4"),
                  real("ValueTo4"),
                  real("Default4"),
                  integer("Operator4"),
                  integer("Divisor4"),
                  integer("ID_Number")},
                 {cols({"ID_ServiceList", "Number"})}});
    // No index list, so these tables get only their primary key and indexStatements yields nothing
    // for them.
    t.push_back({"TypeParameter",
                 "ID_TypeParameter",
                 {},
                 {integer("ID_TypeParameter"), text("Name", 250), integer("ID_TypeValue"),
                  integer("ID_TypeUnit")},
                 {}});
    t.push_back({"TypeUnit", "ID_TypeUnit", {}, {integer("ID_TypeUnit"), text("Name", 50)}, {}});
    // A key given out once is never given again, also after its row was deleted: estimate lines
    // and other catalogue rows may still name it.
    for (Table& table : t) {
        // ServiceKof gives ID_GEN_SERVICEKOF. It is all upper case, so sqlName and the bare CREATE
        // GENERATOR both leave it unquoted, and it matches the trimmed RDB$GENERATORS entry that
        // addMissingGenerators compares against.
        table.generator = QStringLiteral("ID_GEN_") + table.name.toUpper();
        table.keyTakenOnNewRow = true;
    }
    return t;
}

// Estimates tables name their generators explicitly, and keyTakenOnNewRow keeps its false default.
std::vector<Table> makeEstimates() {
    std::vector<Table> t;
    t.push_back({"Cost",
                 "ID_Cost",
                 "ID_GEN_COST",
                 {integer("ID_Cost"),
                  text("Cost_Number", 20),
                  date("Cost_Date"),
                  text("Cust_Name", 250),
                  text("Address", 250),
                  text("Agreement", 250),
                  real("Area"),
                  real("Perimetr"),
                  real("Sum"),
                  real("PDV"),
                  real("Sum_Full"),
                  real("Sum_Real"),
                  memo("Note"),
                  stamp("Created"),
                  stamp("Edited"),
                  integer("CountObject"),
                  integer("CountPoint"),
                  real("Sum_Other"),
                  real("Sum_Field"),
                  real("Sum_Cameral"),
                  text("fPDV", 1),
                  text("fExpert", 1),
                  text("fIndex", 1),
                  text("fSumParam", 1),
                  text("fEDP", 1),
                  text("Cust_FIO", 250),
                  text("Cust_Post", 100),
                  text("Cust_Doc", 50),
                  text("Cust_Address", 250),
                  text("Cust_Phone", 100),
                  text("Cust_eMail", 100),
                  text("Termin", 50),
                  date("DateFirst"),
                  date("DateLast"),
                  real("Sum_AdvPay"),
                  text("TypePrivate", 100),
                  text("TypeUses", 200),
                  text("TypeTake", 100),
                  integer("Color"),
                  date("DateFinish")},
                 // The orders of the estimate list's sort buttons, equal values by key: a list
                 // of tens of thousands shows its first rows without the server sorting them all.
                 {cols({"Cost_Number", "ID_Cost"}), cols({"Cost_Date", "ID_Cost"}),
                  cols({"Cust_Name", "ID_Cost"}), cols({"Address", "ID_Cost"}),
                  cols({"Area", "ID_Cost"}), cols({"Sum_Full", "ID_Cost"})}});
    t.push_back({"CostSrv",
                 "ID_CostSrv",
                 "ID_GEN_COSTSRV",
                 {integer("ID_CostSrv"), integer("ID_Cost"), integer("ID_Service"),
                  integer("Number"), text("Name", 250), real("Summ"), real("Sum_Field"),
                  real("Sum_Cameral"), text("fActive", 1)},
                 {cols({"ID_Cost", "Number"})}});
    t.push_back({"CostLnk",
                 "ID_CostLnk",
                 "ID_GEN_COSTLNK",
                 {integer("ID_CostLnk"),
                  integer("ID_Cost"),
                  integer("Number"),
                  integer("ID_Service"),
                  integer("ID_ServiceList"),
                  integer("ID_ServiceType"),
                  text("Name", 250),
                  text("Note", 250),
                  real("Sum"),
                  text("fActive", 1),
                  integer("ID_Unit"),
                  real("Sum_Field"),
                  real("Sum_Cameral"),
                  real("Kof"),
                  real("KofA"),
                  real("KofB"),
                  text("Calculation", 250),
                  real("KofDaysA"),
                  real("KofDaysB"),
                  real("DaysA"),
                  real("DaysB")},
                 {cols({"ID_Cost", "ID_Service", "Number"})}});
    t.push_back({"CostParam",
                 "ID_CostParam",
                 "ID_GEN_COSTPARAM",
                 {integer("ID_CostParam"), integer("ID_CostLnk"), integer("ID_TypeParameter"),
                  integer("Number"), text("Name", 250), real("PValue"), stamp("Created"),
                  stamp("Edited"), integer("ID_TypeKof"), integer("ID_ServiceList")},
                 {cols({"ID_CostLnk", "Number"})}});
    t.push_back({"CostValue",
                 "ID_CostValue",
                 "ID_GEN_COSTVALUE",
                 {integer("ID_CostValue"),
                  integer("ID_CostLnk"),
                  integer("ID_TypeValue"),
                  integer("ID_TypeCalc"),
                  integer("ID_ServiceTbl"),
                  integer("ID_TypeParameter"),
                  text("Name", 250),
                  real("A"),
                  real("B"),
                  real("DaysA"),
                  real("DaysB"),
                  text("Formula", 100),
                  real("Kof"),
                  real("ParamA"),
                  real("ParamB"),
                  text("Description", 100),
                  text("Calculation", 100),
                  real("SumValue"),
                  integer("ID_ServiceKof"),
                  integer("ID_TypeKof")},
                 {cols({"ID_CostLnk", "ID_TypeValue"})}});
    // Built outside the list because its twenty free text columns are appended in a loop after the
    // key and the link to Cost.
    Table field{"CostField",
                "ID_CostField",
                "ID_GEN_COSTFIELD",
                {integer("ID_CostField"), integer("ID_Cost")},
                {cols({"ID_Cost"})}};
    // arg(i, 2, 10, '0') pads to two digits: i = 7 gives Field07 and i = 20 gives Field20, so the
    // names sort in number order.
    for (int i = 1; i <= 20; ++i)
        field.columns.push_back(
            {QStringLiteral("Field%1").arg(i, 2, 10, QLatin1Char('0')), T::Text, 250});
    t.push_back(field);
    t.push_back({"ListService",
                 "ID_ListService",
                 "ID_GEN_LISTSERVICE",
                 {integer("ID_ListService"), text("Name", 100), text("Note", 250),
                  integer("ID_TypeUnit"), stamp("Created"), stamp("Edited")},
                 {cols({"Name"})}});
    t.push_back({"ListServiceLnk",
                 "ID_ListServiceLnk",
                 "ID_GEN_LISTSERVICELNK",
                 {integer("ID_ListServiceLnk"), integer("ID_ListService"), integer("Number"),
                  integer("ID_Service"), integer("ID_ServiceList"), integer("ID_ServiceType"),
                  text("Name", 250), text("Note", 250), stamp("Created"), stamp("Edited")},
                 {cols({"ID_ListService", "Number"})}});
    return t;
}

// True only for a non-empty string made of upper-case letters, digits, '_' and '$'. PDV and
// ID_GEN_COST pass, ID_Cost fails on its lower-case letters, and the empty string fails, so
// sqlName quotes it.
bool isUpperIdentifier(const QString& s) {
    for (const QChar c : s)
        if (!(c.isUpper() || c.isDigit() || c == QLatin1Char('_') || c == QLatin1Char('$')))
            return false;
    return !s.isEmpty();
}

} // namespace

// Linear search by exact, case-sensitive name. The pointer points into columns and is nullptr when
// no column matches.
const Column* Table::column(const QString& columnName) const {
    for (const Column& c : columns)
        if (c.name == columnName) return &c;
    return nullptr;
}

QString fileName(DatabaseKind kind) {
    return kind == DatabaseKind::Catalogue ? QStringLiteral("service.fdb")
                                           : QStringLiteral("norel.fdb");
}

const std::vector<Table>& catalogueTables() {
    // Built on the first call only. Every later call returns the same vector, so the addresses of
    // its tables and columns never change.
    static const std::vector<Table> t = makeCatalogue();
    return t;
}

const std::vector<Table>& estimatesTables() {
    static const std::vector<Table> t = makeEstimates();
    return t;
}

const std::vector<Table>& tables(DatabaseKind kind) {
    return kind == DatabaseKind::Catalogue ? catalogueTables() : estimatesTables();
}

// Searches the catalogue before the estimates. The two lists share no table name, so the order
// matters only if a name is ever put in both.
const Table* findTable(const QString& name) {
    for (const auto* list : {&catalogueTables(), &estimatesTables()})
        for (const Table& t : *list)
            if (t.name == name) return &t;
    return nullptr;
}

QString sqlName(const QString& identifier) {
    // Bare names keep the upper-case form that SQL folds unquoted identifiers to. Anything else is
    // quoted so that its mixed case is kept as written.
    if (isUpperIdentifier(identifier)) return identifier;
    QString quoted = identifier;
    // Doubling an embedded quote keeps it inside the quoted name: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString sqlType(const Column& column) {
    switch (column.type) {
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Text:
        // The length is a count of characters: text("Name", 250) gives VARCHAR(250).
        return QStringLiteral("VARCHAR(%1)").arg(column.length);
    case ColumnType::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Date:
        return QStringLiteral("DATE");
    case ColumnType::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case ColumnType::Memo:
        return QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 80");
    }
    // Reached only for a value outside the enumerators; the empty string then leaves that column
    // without a type in the DDL.
    return {};
}

namespace {

// An index's unquoted name, kept for comparing with the names the database lists, together with
// its CREATE statement.
struct IndexStatement {
    QString name;
    QString ddl;
};

// Numbers the table's indexes from 1 in list order, so each name depends on position. Inserting an
// index before others renumbers the later ones, and addMissingIndexes then sees their new names as
// missing.
std::vector<IndexStatement> indexStatements(const Table& t) {
    std::vector<IndexStatement> out;
    int number = 0;
    for (const QStringList& index : t.indexes) {
        QStringList names;
        for (const QString& c : index)
            names.append(sqlName(c));
        // The name holds lower-case letters, so sqlName quotes it and the database keeps its case
        // as written. The trimmed name comparison in addMissingIndexes relies on this.
        const QString name = QStringLiteral("IX_%1_%2").arg(t.name).arg(++number);
        out.push_back(
            {name, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(sqlName(name), sqlName(t.name), names.join(QStringLiteral(", ")))});
    }
    return out;
}

// The first column of every row of a select.
QStringList namesOf(db::Transaction& tx, const QString& sql) {
    QStringList names;
    db::Statement s(tx, sql);
    s.execute();
    // value(0) is read on each fetched row; a select with no rows gives an empty list.
    while (s.fetch())
        names.append(s.value(0).toString());
    return names;
}

} // namespace

// Emits every CREATE TABLE first, then each table's indexes and generator, then the estimates
// trigger, because indexes and the trigger refer to tables that must already exist. For TypeUnit
// this yields CREATE TABLE "TypeUnit" with "ID_TypeUnit" INTEGER NOT NULL, "Name" VARCHAR(50) and
// CONSTRAINT "PK_TypeUnit" PRIMARY KEY ("ID_TypeUnit").
QStringList createStatements(DatabaseKind kind) {
    QStringList ddl;
    for (const Table& t : tables(kind)) {
        QStringList defs;
        for (const Column& c : t.columns) {
            QString def = sqlName(c.name) + QLatin1Char(' ') + sqlType(c);
            // Only the key column gets NOT NULL, which the primary key constraint on it needs.
            if (c.name == t.key) def += QStringLiteral(" NOT NULL");
            defs.append(def);
        }
        defs.append(QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                        .arg(sqlName(QStringLiteral("PK_") + t.name), sqlName(t.key)));
        ddl.append(QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                       .arg(sqlName(t.name), defs.join(QStringLiteral(",\n  "))));
    }
    for (const Table& t : tables(kind)) {
        for (const IndexStatement& index : indexStatements(t))
            ddl.append(index.ddl);
        // Generator names are written bare rather than through sqlName. For the all-upper-case
        // names these lists use, the text is the same either way.
        if (!t.generator.isEmpty())
            ddl.append(QStringLiteral("CREATE GENERATOR %1").arg(t.generator));
    }
    // Free fields are added by whoever edits the header; the database keys them itself so that
    // no writer can leave a row without a key.
    if (kind == DatabaseKind::Estimates)
        ddl.append(QStringLiteral("CREATE TRIGGER \"CostField_BI\" FOR \"CostField\" "
                                  "ACTIVE BEFORE INSERT POSITION 0 AS\n"
                                  "BEGIN\n"
                                  "  IF (NEW.\"ID_CostField\" IS NULL) THEN\n"
                                  "    NEW.\"ID_CostField\" = GEN_ID(ID_GEN_COSTFIELD, 1);\n"
                                  "END"));
    return ddl;
}

// Reads the names of all indexes, system ones included, once before creating any. Each missing
// CREATE INDEX then runs in the same transaction, and all are committed together. Names are
// trimmed because the system column pads them with blanks.
void addMissingIndexes(db::Database& database, DatabaseKind kind) {
    db::Transaction tx(database);
    const QStringList present =
        namesOf(tx, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES"));
    for (const Table& t : tables(kind))
        for (const IndexStatement& index : indexStatements(t))
            if (!present.contains(index.name)) db::executeImmediate(tx, index.ddl);
    tx.commit();
}

// Same pattern as addMissingIndexes, over RDB$GENERATORS. Tables with an empty generator name are
// skipped, though every table in both lists has one.
void addMissingGenerators(db::Database& database, DatabaseKind kind) {
    db::Transaction tx(database);
    const QStringList present =
        namesOf(tx, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"));
    for (const Table& t : tables(kind))
        if (!t.generator.isEmpty() && !present.contains(t.generator))
            db::executeImmediate(tx, QStringLiteral("CREATE GENERATOR %1").arg(t.generator));
    tx.commit();
}

namespace {

// The generator moved past the largest key of its table, then on by `step`. GEN_ID works outside
// transactions and adds atomically: the distance to the largest key is read first, and whatever
// others take meanwhile only puts the result further on; it never goes back. Only the keys above
// the generator are looked at: the primary key's index finds them at once, and there are none
// once the generator is past them, where a MAX over the whole table reads every row (the engine
// takes the largest value from an index only when it is descending).
QString generatorMovedPast(const Table& table, qint64 step) {
    // Worked case: generator at 100 and largest key 150. The subquery gives 150, the distance is
    // 50, and GEN_ID(g, 50 + step) yields 151 for step 1. Generator at 200 and largest key 150: no
    // key exceeds 200, MAX is NULL and COALESCE makes it 0, MAXVALUE(0, -200) is 0, and the result
    // is 201 for step 1 or the unchanged 200 for step 0.
    return QStringLiteral("GEN_ID(%1, MAXVALUE(0, COALESCE((SELECT MAX(%2) FROM %3 WHERE %2 > "
                          "GEN_ID(%1, 0)), 0) - GEN_ID(%1, 0)) + %4)")
        .arg(table.generator, sqlName(table.key), sqlName(table.name))
        .arg(step);
}

} // namespace

// Wraps the expression in a select from the one-row RDB$DATABASE table and returns the generator's
// new value.
qint64 moveGeneratorPast(db::Transaction& tx, const Table& table, qint64 step) {
    return db::selectValue(
               tx,
               QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(generatorMovedPast(table, step)))
        .toLongLong();
}

// Uses step 0, so each generator moves only when its table holds a larger key; with the values 200
// and 150 above, it stays at 200. The selected values are discarded.
void moveGeneratorsPast(db::Transaction& tx, DatabaseKind kind) {
    // One statement for all of them: on a server, one round trip.
    QStringList moved;
    for (const Table& t : tables(kind))
        if (!t.generator.isEmpty()) moved.append(generatorMovedPast(t, 0));
    // With no generators there is nothing to select, and an empty select list would not be valid
    // SQL.
    if (!moved.isEmpty())
        db::selectValue(
            tx,
            QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(moved.join(QStringLiteral(", "))));
}

// Creates the file first, then runs createStatements in order through one Transaction object,
// committing after each table. The final commit covers the indexes, generators and trigger that
// follow the last table.
void createDatabase(db::Database& database, const QString& path, DatabaseKind kind,
                    db::Engine engine) {
    database.create(path, engine);
    db::Transaction tx(database);
    for (const QString& statement : createStatements(kind)) {
        db::executeImmediate(tx, statement);
        // Tables must exist before indexes and triggers refer to them.
        if (statement.startsWith(QLatin1String("CREATE TABLE"))) tx.commit();
    }
    tx.commit();
}

} // namespace schema
