/*
 * Calculates one estimate by hand against two transactions: catalogue statements (prefix c) read
 * sections, their parameters, price table, notes, parameter kinds, units and indexation
 * coefficients, while estimate statements (prefix e) read the cost, its collections, lines and
 * parameters and write value rows and sums. calculate drives it all: it reads the cost's flags and
 * stored totals and loads every collection with its lines. The values pass then rebuilds each
 * line's value rows through writeValues and writeIndexation. The sums pass prices ordinary lines
 * into a Totals, prices general provisions from those totals, and ends in storeTotals. Sections
 * are cached in sections_ for one call, and any case the code does not cover throws
 * std::runtime_error.
 */
#pragma once
// Benchmark support: the calculation of one estimate written by hand over statements prepared
// once (RawStatement), as the floor for the Calculate command. It covers what the calculation
// benchmark's catalogue holds: ordinary lines priced from the table of values and the notes of
// their own section, general-provisions lines with notes on the field or office work and the
// indexation rows, the collections' sums and the estimate's total. Like the program it works in
// two passes, the value rows and then the sums, so that it stores the same rows through the
// same kind of statements; the benchmark checks that it does.

#include "RawStatement.h"

#include "calc/TCostCalc.h"
#include "common/QirFunctions.h"
#include "data/vocabularies/Vocabularies.h"
#include "platform/script/Convert.h"
#include "platform/script/Engine.h"
#include "platform/sys/Rounding.h"
#include "settings/Settings.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>

namespace benchdb {

class CalcFloor {
public:
    // Prepares every statement once; the c statements run on ctx and the e statements on etx, and
    // each "?" is later bound by its zero-based position.
    CalcFloor(db::Transaction& ctx, db::Transaction& etx)
        : cSection(ctx,
                   QStringLiteral("SELECT \"ID_ServiceType\", \"Table\", \"Name\", \"Per_Field\", "
                                  "\"Per_Cameral\", \"Per_Field2\", \"Per_Cameral2\" FROM "
                                  "\"ServiceList\" WHERE \"ID_ServiceList\" = ?")),
          cParams(ctx,
                  QStringLiteral("SELECT \"ID_TypeParameter\", \"ID_TypeValue\", \"Divisor\", "
                                 "\"ID_Unit\" FROM \"ServiceParam\" WHERE \"ID_ServiceList\" = ? "
                                 "ORDER BY \"ID_ServiceList\", \"Number\"")),
          cTable(ctx,
                 QStringLiteral("SELECT \"ID_ServiceTbl\", \"ID_Category\", \"Parameter1\", "
                                "\"Parameter2\", \"Parameter3\", \"Parameter4\", \"Parameter5\", "
                                "\"Parameter6\", A, B, \"DaysA\", \"DaysB\", \"ID_Unit\" FROM "
                                "\"ServiceTbl\" WHERE \"ID_ServiceList\" = ? "
                                "ORDER BY \"ID_ServiceList\", \"Number\"")),
          cNotes(
              ctx,
              QStringLiteral(
                  "SELECT \"ID_ServiceNote\", \"ID_TypeParameter\", \"ID_TypeCalc\", "
                  "\"ID_TypeValue\", \"Number\", \"ValueFrom\", \"ValueTo\", \"Kof\", "
                  "\"Formula\", \"NameTable\", \"CountParameters\", \"ID_TypeKof\", \"Divisor\", "
                  "\"ID_TypeParameter2\", \"ID_TypeValue2\", \"ValueFrom2\", \"ValueTo2\", "
                  "\"Divisor2\", \"Operator2\", \"ID_TypeParameter3\", \"ID_TypeValue3\", "
                  "\"ValueFrom3\", \"ValueTo3\", \"Divisor3\", \"Operator3\", "
                  "\"ID_TypeParameter4\", \"ID_TypeValue4\", \"ValueFrom4\", \"ValueTo4\", "
                  "\"Divisor4\", \"Operator4\" FROM \"ServiceNote\" WHERE \"ID_ServiceList\" = ? "
                  "ORDER BY \"ID_ServiceList\", \"Number\"")),
          cKinds(ctx, QStringLiteral("SELECT \"ID_TypeParameter\", \"Name\", \"ID_TypeValue\", "
                                     "\"ID_TypeUnit\" FROM \"TypeParameter\"")),
          cUnits(ctx, QStringLiteral("SELECT \"ID_TypeUnit\", \"Name\" FROM \"TypeUnit\"")),
          cKof(ctx, QStringLiteral("SELECT \"ID_ServiceKof\", \"Name\", \"Description\", \"Kof\", "
                                   "\"Formula\", \"fPassive\" FROM \"ServiceKof\" WHERE "
                                   "\"ID_Service\" = ? ORDER BY \"ID_Service\", \"Date\"")),
          eCost(etx,
                QStringLiteral("SELECT \"fPDV\", \"fExpert\", \"fEDP\", \"fIndex\", \"fSumParam\", "
                               "\"Sum_Real\", \"PDV\", \"Sum_Full\", \"Sum\" FROM \"Cost\" "
                               "WHERE \"ID_Cost\" = ?")),
          eSrv(etx,
               QStringLiteral("SELECT \"ID_CostSrv\", \"ID_Service\", \"Summ\" FROM \"CostSrv\" "
                              "WHERE \"ID_Cost\" = ? ORDER BY \"ID_Cost\", \"Number\"")),
          eLines(etx,
                 QStringLiteral("SELECT \"ID_CostLnk\", \"ID_ServiceList\", \"ID_ServiceType\", "
                                "\"Sum_Field\", \"Sum_Cameral\", \"Sum\", \"Calculation\", "
                                "\"KofDaysA\", \"DaysA\", \"KofDaysB\", \"DaysB\", \"KofA\", "
                                "\"KofB\", \"Kof\" "
                                "FROM \"CostLnk\" WHERE \"ID_Cost\" = ? AND \"ID_Service\" = ? "
                                "ORDER BY \"ID_Cost\", \"ID_Service\", \"Number\"")),
          eParams(etx, QStringLiteral(
                           "SELECT \"ID_CostParam\", \"Number\", \"ID_TypeParameter\", "
                           "\"PValue\", \"ID_ServiceList\", \"ID_TypeKof\" FROM \"CostParam\" "
                           "WHERE \"ID_CostLnk\" = ?")),
          eDeleteValues(etx, QStringLiteral("DELETE FROM \"CostValue\" WHERE \"ID_CostLnk\" = ?")),
          eInsertValue(
              etx,
              QStringLiteral("INSERT INTO \"CostValue\" (\"ID_CostValue\", \"ID_CostLnk\", "
                             "\"ID_TypeValue\", \"ID_TypeCalc\", \"ID_ServiceTbl\", "
                             "\"ID_TypeParameter\", \"Name\", A, B, \"DaysA\", \"DaysB\", "
                             "\"Formula\", \"Kof\", \"ParamA\", \"ParamB\", \"Description\", "
                             "\"Calculation\", \"ID_ServiceKof\") VALUES (GEN_ID(ID_GEN_COSTVALUE, "
                             "1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                             "RETURNING \"ID_CostValue\"")),
          eValueSums(etx, QStringLiteral("UPDATE \"CostValue\" SET \"Description\" = ?, "
                                         "\"Calculation\" = ?, \"SumValue\" = ? WHERE "
                                         "\"ID_CostValue\" = ?")),
          eLineSums(
              etx, QStringLiteral("UPDATE \"CostLnk\" SET \"Sum_Field\" = ?, \"Sum_Cameral\" = ?, "
                                  "\"Sum\" = ?, \"Calculation\" = ?, \"KofDaysA\" = ?, \"DaysA\" = "
                                  "?, \"KofDaysB\" = ?, \"DaysB\" = ? WHERE \"ID_CostLnk\" = ?")),
          eProvisionSums(etx, QStringLiteral("UPDATE \"CostLnk\" SET \"KofA\" = ?, \"KofB\" = ?, "
                                             "\"Kof\" = ?, \"Sum_Field\" = ?, \"Sum_Cameral\" = ?, "
                                             "\"Sum\" = ? WHERE \"ID_CostLnk\" = ?")),
          eSrvSum(etx,
                  QStringLiteral("UPDATE \"CostSrv\" SET \"Summ\" = ? WHERE \"ID_CostSrv\" = ?")),
          eCostSums(etx,
                    QStringLiteral("UPDATE \"Cost\" SET \"PDV\" = ?, \"Sum_Full\" = ?, \"Sum\" = ? "
                                   "WHERE \"ID_Cost\" = ?")),
          eSumFlag(etx,
                   QStringLiteral("UPDATE \"Cost\" SET \"fSumParam\" = ? WHERE \"ID_Cost\" = ?")) {}

    // Returns without writing anything when the cost row is missing; otherwise every collection's
    // lines are read completely before the first write, and the values pass finishes for all
    // collections before any sum is priced.
    void calculate(int idCost, const settings::Settings& s) {
        // The section cache lives for one calculation only, so each call reads sections from the
        // catalogue afresh; kinds and units are reread next.
        sections_.clear();
        readKinds();
        eCost.setInt(0, idCost);
        eCost.execute();
        if (!eCost.fetch()) return;
        // The flags stay as null or text QVariants and are later handed to vocab::switchOn with
        // the matching setting.
        const QVariant fPDV = flag(eCost, "fPDV"), fExpert = flag(eCost, "fExpert"),
                       fEDP = flag(eCost, "fEDP"), fIndex = flag(eCost, "fIndex");
        // Compared after the values pass with whether any parameter row is of a sum kind; when the
        // two disagree the call throws.
        const bool sumParamStored = vocab::isYes(flag(eCost, "fSumParam"));
        // When positive, this replaces the computed total as the stored Sum in storeTotals.
        const double sumReal = eCost.real(QStringLiteral("Sum_Real"));
        // What is stored, so that totals that come out the same are not written again.
        storedTotals_[0] = eCost.realOrNull(QStringLiteral("PDV"));
        storedTotals_[1] = eCost.realOrNull(QStringLiteral("Sum_Full"));
        storedTotals_[2] = eCost.realOrNull(QStringLiteral("Sum"));
        eCost.close();

        // One CostSrv row: its id is used to store the collection's sum, service selects its lines
        // and indexation coefficients, and summ is the stored sum that decides whether to write.
        struct Collection {
            qint64 id, service;
            QVariant summ;
            std::vector<Line> lines;
        };
        std::vector<Collection> collections;
        eSrv.setInt(0, idCost);
        eSrv.execute();
        while (eSrv.fetch())
            collections.push_back({eSrv.integer(QStringLiteral("ID_CostSrv")),
                                   eSrv.integer(QStringLiteral("ID_Service")),
                                   eSrv.realOrNull(QStringLiteral("Summ")),
                                   {}});
        for (Collection& c : collections) {
            eLines.setInt(0, idCost);
            eLines.setInt(1, c.service);
            eLines.execute();
            while (eLines.fetch()) {
                Line line{eLines.integer(QStringLiteral("ID_CostLnk")),
                          int(eLines.integer(QStringLiteral("ID_ServiceList"))),
                          int(eLines.integer(QStringLiteral("ID_ServiceType"))),
                          {},
                          {}};
                // The sums as stored: like the program, a line whose sums come out the same is
                // not written again.
                for (int c = 0; c < Line::Calculation; ++c)
                    line.stored[size_t(c)] =
                        eLines.realOrNull(QLatin1String(Line::kColumns[size_t(c)]));
                line.stored[Line::Calculation] = eLines.text(QStringLiteral("Calculation"));
                c.lines.push_back(std::move(line));
            }
        }

        // Values pass.
        bool sumMark = false;
        // Indexation rows are added after all of a collection's lines have been rewritten;
        // writeValues deletes a line's value rows first, so running it later would remove them.
        for (Collection& c : collections) {
            for (Line& line : c.lines)
                writeValues(line, sumMark);
            writeIndexation(c.lines, c.service, vocab::switchOn(fIndex, s.index));
        }
        // The sum-parameter flag is never rewritten here, so a mismatch stops the calculation
        // instead.
        if (sumMark != sumParamStored)
            throw std::runtime_error("the floor does not do sum parameters");

        // Sums pass.
        double T = 0;
        // Within each collection, ordinary lines (type 0) are priced first so that Totals already
        // holds their field, cameral, sum and days before the general-provisions lines apply their
        // coefficients to it.
        for (Collection& c : collections) {
            Totals t;
            for (Line& line : c.lines)
                if (line.type == 0) priceOrdinaryLine(line, t);
            for (Line& line : c.lines)
                if (line.type == vocab::SectionType::PercentOfEstimate)
                    priceGeneralProvisions(line, t);
            // The grand total adds each collection's rounded sum and is rounded again after each
            // step.
            T = sys::roundMoney(T + t.S);
            // A zero sum is stored as NULL, and it is written only when it differs from the stored
            // value by sameNumber.
            const QVariant summ = t.S == 0 ? QVariant() : QVariant(t.S);
            if (!sameNumber(summ, c.summ)) {
                eSrvSum.setDoubleOrNull(0, summ);
                eSrvSum.setInt(1, c.id);
                eSrvSum.execute();
            }
        }
        storeTotals(idCost, T, s, fPDV, fExpert, fEDP, sumReal);
    }

private:
    // One CostParam row; readParams returns them ordered by Number, then by key.
    struct Param {
        qint64 key;
        int number, kind;
        double value;
        int idServiceList, typeKof;
    };
    // NULL equals only NULL; two numbers are equal when their doubles are equal, so NULL and 0
    // count as different.
    static bool sameNumber(const QVariant& a, const QVariant& b) {
        return a.isNull() == b.isNull() && (a.isNull() || a.toDouble() == b.toDouble());
    }
    // Holds PDV, Sum_Full and Sum in that order, matching the totals array in storeTotals.
    QVariant storedTotals_[3];

    // One CostValue row as written; key is filled from the insert's RETURNING, and typeValue
    // separates table rows from note and indexation rows.
    struct Value {
        qint64 key = 0;
        int typeValue = 0, typeCalc = 0, typeParameter = 0, serviceTbl = 0;
        QString name, formula, description, calculation;
        double A = 0, B = 0, daysA = 0, daysB = 0, kof = 0, paramA = 0, paramB = 0;
    };
    // One CostLnk row: section and type pick the pricing, values holds the rows written in the
    // values pass, and stored holds what was read for comparison.
    struct Line {
        // The line's stored sums, in this order.
        enum Column {
            SumField,
            SumCameral,
            Sum,
            KofDaysA,
            DaysA,
            KofDaysB,
            DaysB,
            KofA,
            KofB,
            Kof,
            Calculation,
            ColumnCount
        };
        // Column names in the order of Column, used to read stored by index.
        static constexpr const char* kColumns[ColumnCount] = {
            "Sum_Field", "Sum_Cameral", "Sum",  "KofDaysA", "DaysA",      "KofDaysB",
            "DaysB",     "KofA",        "KofB", "Kof",      "Calculation"};
        qint64 id;
        int section, type;
        std::vector<Value> values;
        std::array<QVariant, ColumnCount> stored;
        // Whether any of the sums differs from what is stored (NULL and 0 differ).
        bool changed(std::initializer_list<std::pair<Column, QVariant>> sums) const {
            // The calculation text is compared as text and every other sum as a double, so a
            // stored 240 and a computed 240.0 count as unchanged.
            for (const auto& [column, now] : sums) {
                const QVariant& was = stored[size_t(column)];
                if (was.isNull() != now.isNull() ||
                    (!now.isNull() &&
                     (now.typeId() == QMetaType::QString ? was.toString() != now.toString()
                                                         : was.toDouble() != now.toDouble())))
                    return true;
            }
            return false;
        }
    };
    // code says which table column the parameter's value fills (category, a range end or a
    // quantity); unit ties it to a table row's unit; divisor is never 0.
    struct SectionParam {
        int kind, code, unit;
        double divisor;
    };
    // bounds holds Parameter1 to Parameter6 as three from/to pairs, one per range; NULL marks an
    // open end.
    struct TableRow {
        int key, category, unit;
        QVariant bounds[6];
        double A, B, daysA, daysB;
    };
    // The condition arrays use indexes 1 to 4 and leave 0 unused; op is read only from 2 on, as
    // the operator joining that slot to those before it.
    struct Note {
        int key, kind, calc, number, count, typeKof;
        QVariant kof;
        QString formula, nameTable;
        int condKind[5] = {}, condCode[5] = {}, op[5] = {};
        double from[5] = {}, to[5] = {}, divisor[5] = {};
    };
    // found stays false when there is no ServiceList row, yet params, table and notes are still
    // read; the four shares hold fractions, not percentages.
    struct Section {
        bool found = false;
        int type = 0;
        QString table, name;
        double pF = 0, pC = 0, pF2 = 0, pC2 = 0;
        std::vector<SectionParam> params;
        std::vector<TableRow> table_;
        std::vector<Note> notes;
    };
    struct Kind {
        QString name;
        int valueKind, unit;
    };
    // F and C are field and cameral sums, S their sum, and DF and DC the summed days; general
    // provisions both read and grow them.
    struct Totals {
        double F = 0, C = 0, S = 0, DF = 0, DC = 0;
    };

    // A NULL column stays a null QVariant, so callers can tell "not set" apart from any text.
    static QVariant flag(RawStatement& st, const char* name) {
        const QString n = QString::fromLatin1(name);
        return st.isNull(n) ? QVariant() : QVariant(st.text(n));
    }
    // A stored 0 means "no divisor": it becomes 1, so a value divided by it stays as it is.
    static double divisorOf(qint64 d) { return d == 0 ? 1.0 : double(d); }

    // Maps each parameter kind by ID_TypeParameter to its name, value kind and unit, and each unit
    // id to its name; a repeated id keeps the last row read.
    void readKinds() {
        kinds_.clear();
        units_.clear();
        cKinds.execute();
        while (cKinds.fetch())
            kinds_[int(cKinds.integer(QStringLiteral("ID_TypeParameter")))] = {
                cKinds.text(QStringLiteral("Name")),
                int(cKinds.integer(QStringLiteral("ID_TypeValue"))),
                int(cKinds.integer(QStringLiteral("ID_TypeUnit")))};
        cUnits.execute();
        while (cUnits.fetch())
            units_[int(cUnits.integer(QStringLiteral("ID_TypeUnit")))] =
                cUnits.text(QStringLiteral("Name"));
    }

    // Returns a reference into sections_, which stays valid as further sections are added because
    // std::map does not move its elements; the entry is created before reading, so a missing
    // section is cached too.
    const Section& section(int id) {
        auto it = sections_.find(id);
        if (it != sections_.end()) return it->second;
        Section& s = sections_[id];
        cSection.setInt(0, id);
        cSection.execute();
        if (cSection.fetch()) {
            s.found = true;
            s.type = int(cSection.integer(QStringLiteral("ID_ServiceType")));
            s.table = cSection.text(QStringLiteral("Table"));
            s.name = cSection.text(QStringLiteral("Name"));
            auto share = [&](const char* f) {
                // Each share is rounded with sys::roundHalfEven and divided by 100, so a stored
                // Per_Field of 60 becomes 0.6.
                return sys::roundHalfEven(cSection.real(QString::fromLatin1(f))) / 100;
            };
            s.pF = share("Per_Field");
            s.pC = share("Per_Cameral");
            s.pF2 = share("Per_Field2");
            s.pC2 = share("Per_Cameral2");
            cSection.close();
        }
        cParams.setInt(0, id);
        cParams.execute();
        while (cParams.fetch())
            s.params.push_back({int(cParams.integer(QStringLiteral("ID_TypeParameter"))),
                                int(cParams.integer(QStringLiteral("ID_TypeValue"))),
                                int(cParams.integer(QStringLiteral("ID_Unit"))),
                                divisorOf(cParams.integer(QStringLiteral("Divisor")))});
        cTable.setInt(0, id);
        cTable.execute();
        while (cTable.fetch()) {
            TableRow r{int(cTable.integer(QStringLiteral("ID_ServiceTbl"))),
                       int(cTable.integer(QStringLiteral("ID_Category"))),
                       int(cTable.integer(QStringLiteral("ID_Unit"))),
                       {},
                       cTable.real(QStringLiteral("A")),
                       cTable.real(QStringLiteral("B")),
                       cTable.real(QStringLiteral("DaysA")),
                       cTable.real(QStringLiteral("DaysB"))};
            for (int k = 0; k < 6; ++k)
                r.bounds[k] = cTable.realOrNull(QStringLiteral("Parameter%1").arg(k + 1));
            s.table_.push_back(r);
        }
        cNotes.setInt(0, id);
        cNotes.execute();
        while (cNotes.fetch()) {
            Note n;
            n.key = int(cNotes.integer(QStringLiteral("ID_ServiceNote")));
            n.kind = int(cNotes.integer(QStringLiteral("ID_TypeParameter")));
            n.calc = int(cNotes.integer(QStringLiteral("ID_TypeCalc")));
            n.number = int(cNotes.integer(QStringLiteral("Number")));
            n.count = int(cNotes.integer(QStringLiteral("CountParameters")));
            n.typeKof = int(cNotes.integer(QStringLiteral("ID_TypeKof")));
            n.kof = cNotes.realOrNull(QStringLiteral("Kof"));
            n.formula = cNotes.text(QStringLiteral("Formula"));
            n.nameTable = cNotes.text(QStringLiteral("NameTable"));
            // The first slot's columns have no suffix and slots 2 to 4 end in their number;
            // Operator exists only from slot 2.
            for (int c = 1; c <= 4; ++c) {
                const QString sfx = c == 1 ? QString() : QString::number(c);
                n.condKind[c] = int(cNotes.integer(QStringLiteral("ID_TypeParameter") + sfx));
                n.condCode[c] = int(cNotes.integer(QStringLiteral("ID_TypeValue") + sfx));
                n.from[c] = cNotes.real(QStringLiteral("ValueFrom") + sfx);
                n.to[c] = cNotes.real(QStringLiteral("ValueTo") + sfx);
                n.divisor[c] = divisorOf(cNotes.integer(QStringLiteral("Divisor") + sfx));
                if (c > 1) n.op[c] = int(cNotes.integer(QStringLiteral("Operator") + sfx));
            }
            // Text notes, notes with a coefficient type and notes with neither a formula nor a
            // coefficient all throw here, so every stored note has a formula or a kof.
            if (n.calc == vocab::NoteTarget::Text || n.typeKof > 0 ||
                (n.formula.isEmpty() && n.kof.isNull()))
                throw std::runtime_error("the floor does not do text or coefficient notes");
            s.notes.push_back(n);
        }
        return s;
    }

    // The stable sort orders rows by Number and breaks ties by ID_CostParam, whatever order the
    // query returned them in.
    std::vector<Param> readParams(qint64 line) {
        std::vector<Param> rows;
        eParams.setInt(0, line);
        eParams.execute();
        while (eParams.fetch())
            rows.push_back({eParams.integer(QStringLiteral("ID_CostParam")),
                            int(eParams.integer(QStringLiteral("Number"))),
                            int(eParams.integer(QStringLiteral("ID_TypeParameter"))),
                            eParams.real(QStringLiteral("PValue")),
                            int(eParams.integer(QStringLiteral("ID_ServiceList"))),
                            int(eParams.integer(QStringLiteral("ID_TypeKof")))});
        std::stable_sort(rows.begin(), rows.end(), [](const Param& a, const Param& b) {
            return a.number != b.number ? a.number < b.number : a.key < b.key;
        });
        return rows;
    }

    // Returns the first row of the kind in readParams order, or nullptr when there is none.
    static const Param* firstOfKind(const std::vector<Param>& rows, int kind) {
        for (const Param& p : rows)
            if (p.kind == kind) return &p;
        return nullptr;
    }
    // The row of the kind with the lowest key, as the note conditions take it.
    static const Param* lowestKeyOfKind(const std::vector<Param>& rows, int kind) {
        const Param* best = nullptr;
        for (const Param& p : rows)
            if (p.kind == kind && (!best || p.key < best->key)) best = &p;
        return best;
    }

    // The row is bound in the order of the insert's columns; its ID comes from the generator and
    // is copied into key before the value is appended to line.values.
    void insertValue(Line& line, Value v, const QVariant& idKof) {
        // As the program does: an ordinary line's row is written with its description, which
        // the sums pass then finds in place.
        if (line.type == vocab::SectionType::Sum) v.description = ordinaryText(v).left(100);
        RawStatement& st = eInsertValue;
        st.setInt(0, line.id);
        st.setInt(1, v.typeValue);
        st.setInt(2, v.typeCalc);
        st.setInt(3, v.serviceTbl);
        st.setInt(4, v.typeParameter);
        st.setText(5, v.name);
        st.setDouble(6, v.A);
        st.setDouble(7, v.B);
        st.setDouble(8, v.daysA);
        st.setDouble(9, v.daysB);
        st.setText(10, v.formula);
        st.setDouble(11, v.kof);
        st.setDouble(12, v.paramA);
        st.setDouble(13, v.paramB);
        st.setText(14, v.description);
        st.setText(15, v.calculation);
        // Only indexation rows pass a coefficient id; every other row stores NULL in
        // ID_ServiceKof.
        if (idKof.isNull())
            st.setNull(16);
        else
            st.setInt(16, idKof.toLongLong());
        st.execute();
        v.key = st.integer(QStringLiteral("ID_CostValue"));
        line.values.push_back(v);
    }

    // Deletes the line's stored value rows, chooses a table row from the line's parameters and
    // inserts it, then inserts a row for each note whose conditions hold; it also sets sumMark
    // when a parameter is of a sum kind.
    void writeValues(Line& line, bool& sumMark) {
        const Section& sec = section(line.section);
        line.values.clear();
        eDeleteValues.setInt(0, line.id);
        eDeleteValues.execute();
        const std::vector<Param> params = readParams(line.id);

        // The working values of the table lookup.
        double category = 0, from[3] = {}, to[3] = {};
        bool fromSet[3] = {}, toSet[3] = {};
        double qA = 1, qB = 1;
        int priceKind = 0;
        namespace C = vocab::TableColumn;
        // PriceA sets only qA, PriceB only qB and PriceAB both; any other code is ignored, and
        // priceKind keeps the kind of the last quantity set.
        auto setQuantity = [&](int code, double x, int kind) {
            if (code != C::PriceA && code != C::PriceB && code != C::PriceAB) return;
            if (code != C::PriceB) qA = x;
            if (code != C::PriceA) qB = x;
            priceKind = kind;
        };
        // Each section parameter takes the first line parameter of its kind, divided by its
        // divisor, and fills the category, a range end or a quantity according to its code.
        for (const SectionParam& sp : sec.params) {
            const Param* row = firstOfKind(params, sp.kind);
            if (!row) continue;
            const double x = row->value / sp.divisor;
            const int ends[6] = {C::Param1From, C::Param1To,   C::Param2From,
                                 C::Param2To,   C::Param3From, C::Param3To};
            const int* end = std::find(ends, ends + 6, sp.code);
            if (sp.code == C::Category) {
                category = x;
            } else if (end != ends + 6) {
                // k is the position in ends: even means a from and odd a to, and k / 2 is the
                // range, so Param2To gives k = 3 and fills to[1].
                const int k = int(end - ends);
                (k % 2 == 0 ? from : to)[k / 2] = x;
                (k % 2 == 0 ? fromSet : toSet)[k / 2] = true;
            } else {
                setQuantity(sp.code, x, sp.kind);
            }
        }
        // In the normal test, with both bounds set the row's range must contain [from, to], e.g.
        // bounds 10 to 20 pass for 12 to 15; with one bound set it must equal that end; with none
        // set it passes when from or to is 0. The fallback test passes when the lower bound
        // exceeds from, or when the lower bound is open and the upper exceeds to.
        auto rangePasses = [&](const TableRow& r, int k, bool fallback) {
            const QVariant& lo = r.bounds[2 * k];
            const QVariant& hi = r.bounds[2 * k + 1];
            const double l = lo.isNull() ? 0.0 : lo.toDouble(),
                         h = hi.isNull() ? 0.0 : hi.toDouble();
            const double f = from[k], t = to[k];
            if (fallback) return l > f || (lo.isNull() && h > t);
            if (!lo.isNull() && !hi.isNull()) return l <= f && h >= t;
            if (!lo.isNull()) return l == f;
            if (!hi.isNull()) return h == t;
            return f == 0 || t == 0;
        };
        // Only ranges that a parameter set are tested; a row passes when every one of them does.
        auto rangesPass = [&](const TableRow& r, bool fallback) {
            for (int k = 0; k < 3; ++k)
                if ((fromSet[k] || toSet[k]) && !rangePasses(r, k, fallback)) return false;
            return true;
        };
        const TableRow* taken = nullptr;
        bool byUnit = true;
        // A lone table row is taken without any test, and its unit is then not used to reset
        // quantities.
        if (sec.table_.size() == 1) {
            taken = &sec.table_.front();
            byUnit = false;
        } else {
            // Takes the first row, in Number order, whose category matches and whose ranges pass
            // the normal test.
            for (const TableRow& r : sec.table_)
                if (!taken && double(r.category) == category && rangesPass(r, false)) taken = &r;
            // With no match, category 0 takes the first row; otherwise only the first row of that
            // category is tried with the fallback test, and the loop stops after it whether it
            // passes or not.
            if (!taken && !sec.table_.empty()) {
                if (category == 0) {
                    taken = &sec.table_.front();
                } else {
                    for (const TableRow& r : sec.table_)
                        if (double(r.category) == category) {
                            if (rangesPass(r, true)) taken = &r;
                            break;
                        }
                }
            }
        }
        if (taken) {
            // A row chosen by lookup that has a unit resets the quantities from the section
            // parameters of that same unit, overriding those set earlier.
            if (byUnit && taken->unit > 0)
                for (const SectionParam& sp : sec.params)
                    if (sp.unit == taken->unit)
                        if (const Param* row = firstOfKind(params, sp.kind))
                            setQuantity(sp.code, row->value / sp.divisor, sp.kind);
            Value v;
            v.typeValue = vocab::ValueRowKind::Table;
            v.typeCalc = vocab::NoteTarget::PriceAB;
            v.name = sec.table.left(250);
            v.A = taken->A;
            v.B = taken->B;
            v.daysA = taken->daysA;
            v.daysB = taken->daysB;
            v.paramA = qA;
            v.paramB = qB;
            v.kof = 1.0;
            const auto kind = kinds_.find(priceKind);
            // The quantity text uses qB when the row's B price is positive and qA otherwise,
            // followed by the unit name of the kind that last set a quantity.
            if (priceKind > 0 && kind != kinds_.end() && units_.count(kind->second.unit))
                v.calculation =
                    (common::FormatFloatFit(QStringLiteral("0.000000"), v.B > 0 ? qB : qA) +
                     QLatin1Char(' ') + units_[kind->second.unit])
                        .left(100);
            v.serviceTbl = taken->key;
            insertValue(line, v, {});
        }

        // Note rows.
        for (const Param& p : params) {
            const auto kind = kinds_.find(p.kind);
            if (kind != kinds_.end() && vocab::ValueKind::isSumKind(kind->second.valueKind))
                sumMark = true;
            if (p.idServiceList > 0)
                throw std::runtime_error("the floor does not do ancestor notes");
            int ofKind = 0;
            for (const Note& n : sec.notes)
                ofKind += n.kind == p.kind;
            // A parameter with no note of its kind is skipped before the coefficient-row check, so
            // such a row only throws when some note uses its kind.
            if (ofKind == 0) continue;
            if (p.typeKof == vocab::ParamRowKind::Coefficient)
                throw std::runtime_error("the floor does not do coefficient rows");
            for (const Note& n : sec.notes) {
                if (n.kind != p.kind) continue;
                double values[5] = {};
                // values receives the condition parameters' values for the formula letters; a
                // non-zero result means the note applies.
                const int key = conditionsHold(n, params, values);
                if (key > 0) applyNote(line, n, p, values);
            }
        }
    }

    // Slot c is evaluated when count > c - 2, so count 0 checks slot 1, count 1 slots 1 and 2, and
    // count 3 all four; a slot with no parameter of its kind keeps result 0 and value 0. The
    // note's key is returned when the combined conditions hold, otherwise 0.
    int conditionsHold(const Note& n, const std::vector<Param>& params, double values[5]) {
        int results[5] = {};
        for (int c = 1; c <= 4 && n.count > c - 2; ++c) {
            const Param* row = lowestKeyOfKind(params, n.condKind[c]);
            if (!row) continue;
            values[c] = row->value;
            results[c] =
                calc::TCostCalc::comparisonHolds(n.condCode[c], row->value, n.from[c], n.to[c])
                    ? n.key
                    : 0;
        }
        // A negative count never applies the note.
        if (n.count < 0) return 0;
        int r = results[1];
        // Slot 2 joins slot 1 by its operator; any operator other than And or Or makes the result
        // 0.
        if (n.count > 0) {
            switch (n.op[2]) {
            case vocab::Operator::And:
                r = results[1] > 0 && results[2] > 0 ? n.key : 0;
                break;
            case vocab::Operator::Or:
                r = results[1] > 0 || results[2] > 0 ? n.key : 0;
                break;
            default:
                r = 0;
            }
        }
        // Slots 3 and 4 are joined left to right: And keeps the result only if the slot holds, and
        // Or takes the slot's result only when nothing held so far. E.g. with count 2, slot 2
        // joined by Or and slot 3 by And, slot 1 failing, slot 2 holding and slot 3 failing give
        // 0.
        for (int c = 3; c <= 4 && n.count > c - 2; ++c) {
            if (n.op[c] == vocab::Operator::And)
                r = r > 0 && results[c] > 0 ? r : 0;
            else if (n.op[c] == vocab::Operator::Or && r == 0)
                r = results[c];
        }
        return r;
    }

    // Puts numbers into the note's formula (n from the parameter's own value, m, p and o from
    // condition slots 2 to 4, each divided by its slot's divisor) and inserts it as an own-note
    // row.
    void applyNote(Line& line, const Note& n, const Param& p, const double values[5]) {
        QString formula = n.formula;
        if (formula.contains(u'n', Qt::CaseInsensitive))
            formula =
                calc::TCostCalc::SubstituteFormulaVariable(formula, u'n', p.value / n.divisor[1]);
        const char16_t letters[] = {u'm', u'p', u'o'};
        for (int c = 2; c <= 4 && n.count > c - 2; ++c)
            if (formula.contains(QChar(letters[c - 2]), Qt::CaseInsensitive))
                formula = calc::TCostCalc::SubstituteFormulaVariable(formula, letters[c - 2],
                                                                     values[c] / n.divisor[c]);
        // Decimal commas become points, so the stored formula text uses points throughout.
        formula.replace(u',', u'.');
        if (formula.size() > 100) throw std::runtime_error("the floor does not do long formulas");
        for (const Value& v : line.values)
            if (v.typeValue == vocab::ValueRowKind::OwnNote && v.typeCalc == n.calc &&
                v.typeParameter == n.kind)
                throw std::runtime_error("the floor does not do a note written twice");
        Value v;
        v.typeValue = vocab::ValueRowKind::OwnNote;
        v.typeCalc = n.calc;
        v.typeParameter = n.kind;
        // Without a table name the row is named after the note's number.
        v.name = n.nameTable.isEmpty() ? QStringLiteral("п. № %1").arg(n.number) : n.nameTable;
        v.formula = formula;
        v.kof = n.kof.toDouble();
        insertValue(line, v, {});
    }

    // Inserts the service's non-passive indexation coefficients, in date order, into the
    // collection's first general-provisions line only; nothing is written when indexation is off
    // or there is no such line.
    void writeIndexation(std::vector<Line>& lines, qint64 service, bool on) {
        if (!on) return;
        Line* provisions = nullptr;
        for (Line& l : lines)
            if (!provisions && l.type == vocab::SectionType::PercentOfEstimate) provisions = &l;
        if (!provisions) return;
        cKof.setInt(0, service);
        cKof.execute();
        while (cKof.fetch()) {
            if (vocab::isYes(flag(cKof, "fPassive"))) continue;
            Value v;
            v.typeValue = vocab::ValueRowKind::OwnNote;
            v.typeCalc = vocab::NoteTarget::PriceAB;
            v.name = cKof.text(QStringLiteral("Description")).left(250);
            v.description = cKof.text(QStringLiteral("Name")).left(100);
            v.formula = cKof.text(QStringLiteral("Formula")).replace(u',', u'.');
            v.kof = cKof.real(QStringLiteral("Kof"));
            insertValue(*provisions, v, cKof.integer(QStringLiteral("ID_ServiceKof")));
        }
    }

    double evaluate(const QString& formula) { return script::toDouble(engine_.evaluate(formula)); }

    // Both texts are cut to 100 characters; a null sum stores NULL.
    void writeValueSums(const Value& v, const QString& description, const QString& calculation,
                        const QVariant& sum) {
        eValueSums.setText(0, description.left(100));
        eValueSums.setText(1, calculation.left(100));
        eValueSums.setDoubleOrNull(2, sum);
        eValueSums.setInt(3, v.key);
        eValueSums.execute();
    }

    // What a value row of an ordinary line shows of itself, as the program writes it.
    static QString ordinaryText(const Value& v) {
        return calc::TCostCalc::valueRowText(
            {v.A, v.B, v.paramA, v.paramB, v.kof, v.formula, v.typeCalc});
    }

    // Table rows set the prices a = A*paramA and b = B*paramB; note rows multiply Ka and Kb or add
    // to d. E.g. A 100 with paramA 2 gives a = 200, and a PriceA note with kof 1.2 and no formula
    // makes Ka 1.2, so with no shares the field sum is roundMoney(200*1.2) = 240.
    void priceOrdinaryLine(Line& line, Totals& totals) {
        using common::FormatFloatFit;
        using sys::roundMoney;
        const QString kPrice = QStringLiteral("0.00"), kCoefficient = QStringLiteral("0.000"),
                      kQuantity = QStringLiteral("0.000000");
        double a = 0, b = 0, Ka = 1, Kb = 1, d = 0, qA = 0, qB = 0;
        QString textA, textB, textAB, textS;
        for (const Value& v : line.values) {
            const QString t = ordinaryText(v);
            const double A = v.A, B = v.B;
            // A later table row with a positive price replaces product rather than adding to it,
            // while the text accumulates.
            auto price = [&](double P, double quantity, QString& partText, double& product) {
                partText += FormatFloatFit(kPrice, P) + u'*' + FormatFloatFit(kQuantity, quantity);
                product = P * quantity;
            };
            if (A > 0 || B > 0) {
                if (A > 0) price(A, v.paramA, textA, a);
                if (B > 0) price(B, v.paramB, textB, b);
            } else {
                enum class Case { X, Y, Z };
                const QString& F = v.formula;
                const double kof = v.kof;
                // X: formula and a positive kof, where kof multiplies and the formula's value is
                // added. Y: formula and no positive kof, where the formula's value multiplies. Z:
                // no formula, where kof multiplies and nothing is added.
                const Case c = F.isEmpty() ? Case::Z : kof > 0 ? Case::X : Case::Y;
                const double f = c == Case::Z ? 0.0 : evaluate(F);
                const QString kt = FormatFloatFit(kCoefficient, kof);
                const double multiplier = c == Case::Y ? f : kof;
                const double addition = c == Case::X ? f : 0.0;
                auto extend = [&](QString& lineText) {
                    if (c == Case::X)
                        lineText = u'(' + lineText + u'*' + kt + u'+' + F + u')';
                    else if (c == Case::Y)
                        lineText += QStringLiteral("*(") + F + u')';
                    else
                        lineText += u'*' + kt;
                };
                namespace N = vocab::NoteTarget;
                switch (v.typeCalc) {
                case N::PriceAB:
                case N::PriceA:
                case N::PriceB: {
                    const bool partA = v.typeCalc != N::PriceB, partB = v.typeCalc != N::PriceA;
                    if (partA) Ka *= multiplier;
                    if (partB) Kb *= multiplier;
                    d += addition;
                    extend(v.typeCalc == N::PriceAB ? textAB : partA ? textA : textB);
                    break;
                }
                case N::Sum:
                    // A sum note adds its kof when it has no formula, otherwise the formula's
                    // value.
                    d += c == Case::Z ? kof : f;
                    textS += u'+' + (c == Case::Z ? kt : F);
                    break;
                default:
                    break;
                }
            }
            // The row's text is written back only when its first 100 characters differ from the
            // description written at insert; its sum is left NULL.
            if (t.left(100) != v.description) writeValueSums(v, t, v.calculation, {});
            // qA and qB are the price per day, e.g. A 1000 over daysA 20 gives 50.
            if (v.daysA > 0) qA = roundMoney(A / v.daysA);
            if (v.daysB > 0) qB = roundMoney(B / v.daysB);
        }
        // The section was cached by writeValues during the values pass, so operator[] finds it
        // here.
        const Section& section = sections_[line.section];
        const double pF = section.pF, pC = section.pC, pF2 = section.pF2, pC2 = section.pC2;
        double sumField = 0, sumCameral = 0;
        // With any share set, both prices are split between field and cameral by the shares, e.g.
        // a = 1000 with pF 0.6 and pC 0.4 gives field 600 and cameral 400; with none set, a is
        // field and b is cameral.
        if (pF > 0 || pC > 0 || pF2 > 0 || pC2 > 0) {
            sumField = roundMoney(a * Ka * pF + b * Kb * pF2);
            sumCameral = roundMoney(a * Ka * pC + b * Kb * pC2);
        } else {
            sumField = roundMoney(a * Ka);
            sumCameral = roundMoney(b * Kb);
        }
        // The additions d go to the field sum when there is an A price and otherwise to the
        // cameral sum.
        double& withAddition = a > 0 ? sumField : sumCameral;
        withAddition = roundMoney(withAddition + roundMoney(d));
        const double sum = roundMoney(sumField + sumCameral);
        QString calculation = a > 0 && b > 0 ? u'(' + textA + QStringLiteral(" +") + textB + u')'
                              : a > 0        ? textA
                                             : textB;
        calculation += textAB + textS;
        // Days are the sum divided by the price per day, and NULL when either is 0.
        const QVariant daysA = sumField > 0 && qA > 0 ? QVariant(sumField / qA) : QVariant();
        const QVariant daysB = sumCameral > 0 && qB > 0 ? QVariant(sumCameral / qB) : QVariant();
        // Nothing is written when all eight values match the stored ones under Line::changed.
        if (line.changed({{Line::SumField, sumField},
                          {Line::SumCameral, sumCameral},
                          {Line::Sum, sum},
                          {Line::Calculation, calculation.left(250)},
                          {Line::KofDaysA, qA},
                          {Line::DaysA, daysA},
                          {Line::KofDaysB, qB},
                          {Line::DaysB, daysB}})) {
            eLineSums.setDouble(0, sumField);
            eLineSums.setDouble(1, sumCameral);
            eLineSums.setDouble(2, sum);
            eLineSums.setText(3, calculation.left(250));
            eLineSums.setDouble(4, qA);
            eLineSums.setDoubleOrNull(5, daysA);
            eLineSums.setDouble(6, qB);
            eLineSums.setDoubleOrNull(7, daysB);
            eLineSums.setInt(8, line.id);
            eLineSums.execute();
        }
        // NULL days count as 0 in the running totals.
        totals.F = roundMoney(totals.F + sumField);
        totals.C = roundMoney(totals.C + sumCameral);
        totals.S = roundMoney(totals.S + sum);
        totals.DF += daysA.toDouble();
        totals.DC += daysB.toDouble();
    }

    // Each value row is priced against the running totals and also adds to them, so a later row
    // sees the earlier rows' additions. E.g. a PriceAB row with k 1.05 on F 600, C 400, S 1000
    // gives rF 30, rC 20 and rS 50.
    void priceGeneralProvisions(Line& line, Totals& t) {
        using common::FormatFloatFit;
        using sys::roundMoney;
        const QString kPrice = QStringLiteral("0.00"), kCoefficient = QStringLiteral("0.000");
        // Amounts are compared in whole hundredths to avoid floating-point noise.
        auto kopecks = [](double amount) { return std::llround(amount * 100); };
        double K = 1, Ka = 1, Kb = 1, LF = 0, LC = 0;
        for (const Value& v : line.values) {
            double rF = 0, rC = 0, rS = 0;
            const auto kind = kinds_.find(v.typeParameter);
            const bool kindFound = kind != kinds_.end();
            // Indexation rows have no kind, so they keep the name written at insert.
            const QString description = kindFound ? kind->second.name : v.description;
            const QString& F = v.formula;
            const double kof = v.kof;
            const QString valueText = F.isEmpty() ? FormatFloatFit(kCoefficient, kof) : F;
            double k = kof;
            QString row;
            if (!F.isEmpty()) {
                k = evaluate(F);
                row = F + u'=' + FormatFloatFit(kCoefficient, k);
            } else {
                row = FormatFloatFit(kCoefficient, kof);
            }
            // A factor that is zero or negative is left out of K, Ka and Kb.
            auto multiplyFactors = [&](bool partA, bool partB) {
                if (k <= 0) return;
                K *= k;
                if (partA) Ka *= k;
                if (partB) Kb *= k;
            };
            namespace N = vocab::NoteTarget;
            switch (v.typeCalc) {
            case N::Field:
            case N::Cameral:
            case N::DaysField:
            case N::DaysCameral: {
                const bool field = v.typeCalc == N::Field || v.typeCalc == N::DaysField;
                // Field and cameral rows take their base from the money totals and the days rows
                // from the day totals; the result goes to field for Field and DaysField and to
                // cameral otherwise.
                const double base = v.typeCalc == N::Field     ? t.F
                                    : v.typeCalc == N::Cameral ? t.C
                                    : field                    ? t.DF
                                                               : t.DC;
                rS = roundMoney(base * k);
                (field ? rF : rC) = rS;
                row = FormatFloatFit(kPrice, base) + u'*' + valueText;
                break;
            }
            case N::Sum:
                throw std::runtime_error("the floor does not do sums on general provisions");
            case N::PriceAB:
                rF = roundMoney((k - 1) * t.F);
                rC = roundMoney((k - 1) * t.C);
                // When field plus cameral equals the sum to the hundredth, the sum's increase is
                // the rounded sum of both parts; otherwise it is computed from the sum itself.
                rS = kopecks(t.F) + kopecks(t.C) == kopecks(t.S) ? roundMoney(rF + rC)
                                                                 : roundMoney((k - 1) * t.S);
                multiplyFactors(true, true);
                break;
            case N::PriceA:
                rF = rS = roundMoney((k - 1) * t.F);
                multiplyFactors(true, false);
                break;
            case N::PriceB:
                rC = rS = roundMoney((k - 1) * t.C);
                multiplyFactors(false, true);
                break;
            default:
                break;
            }
            // The totals grow before the next row is read, while LF and LC gather only this line's
            // additions for its stored sums.
            t.S = roundMoney(t.S + rS);
            t.F = roundMoney(t.F + rF);
            t.C = roundMoney(t.C + rC);
            LF = roundMoney(LF + rF);
            LC = roundMoney(LC + rC);
            writeValueSums(v, description, row, rS);
        }
        if (line.changed({{Line::KofA, Ka},
                          {Line::KofB, Kb},
                          {Line::Kof, K},
                          {Line::SumField, LF},
                          {Line::SumCameral, LC},
                          {Line::Sum, roundMoney(LF + LC)}})) {
            eProvisionSums.setDouble(0, Ka);
            eProvisionSums.setDouble(1, Kb);
            eProvisionSums.setDouble(2, K);
            eProvisionSums.setDouble(3, LF);
            eProvisionSums.setDouble(4, LC);
            eProvisionSums.setDouble(5, roundMoney(LF + LC));
            eProvisionSums.setInt(6, line.id);
            eProvisionSums.execute();
        }
    }

    // Adds expertise, single tax and VAT on top of the grand total, each on the amount before it.
    // E.g. T 1000 with expertise 10% (minimum 50), single tax 5% and VAT 20% gives E 100, U 55, V
    // 231 and a total of 1386.
    void storeTotals(int idCost, double T, const settings::Settings& s, const QVariant& fPDV,
                     const QVariant& fExpert, const QVariant& fEDP, double sumReal) {
        using sys::roundMoney;
        double vat = 0, expertise = 0, expertiseMin = 0, singleTax = 0;
        if (vocab::switchOn(fPDV, s.nds)) vat = common::TxtToFloat(s.ndsPercent, 0) / 100;
        if (vocab::switchOn(fExpert, s.expertise)) {
            expertise = common::TxtToFloat(s.expertisePercent, 0) / 100;
            expertiseMin = common::TxtToFloat(s.expertiseMinSum, 0);
        }
        if (vocab::switchOn(fEDP, s.edp)) singleTax = common::TxtToFloat(s.edpPercent, 0) / 100;
        double E = 0, U = 0, V = 0;
        // A zero or negative total adds nothing.
        if (T > 0) {
            if (expertise > 0) {
                E = roundMoney(T * expertise);
                if (E < roundMoney(expertiseMin)) E = roundMoney(expertiseMin);
            }
            if (singleTax > 0) U = roundMoney((T + E) * singleTax);
            if (vat > 0) V = roundMoney((T + E + U) * vat);
            T = roundMoney(T + E + U + V);
        }
        // VAT and the full sum are NULL when not positive; Sum takes the stored real sum when
        // positive, otherwise the total or 0.
        const QVariant totals[3] = {V > 0 ? QVariant(V) : QVariant(),
                                    T > 0 ? QVariant(T) : QVariant(),
                                    sumReal > 0 ? sumReal : (T > 0 ? T : 0.0)};
        // When all three match what was read at the start, the cost row is not written.
        if (sameNumber(totals[0], storedTotals_[0]) && sameNumber(totals[1], storedTotals_[1]) &&
            sameNumber(totals[2], storedTotals_[2]))
            return;
        eCostSums.setDoubleOrNull(0, totals[0]);
        eCostSums.setDoubleOrNull(1, totals[1]);
        eCostSums.setDoubleOrNull(2, totals[2]);
        eCostSums.setInt(3, idCost);
        eCostSums.execute();
    }

    RawStatement cSection, cParams, cTable, cNotes, cKinds, cUnits, cKof;
    RawStatement eCost, eSrv, eLines, eParams, eDeleteValues, eInsertValue, eValueSums, eLineSums,
        eProvisionSums, eSrvSum, eCostSums, eSumFlag;
    // Filled lazily by section and cleared at the start of each calculate.
    std::map<int, Section> sections_;
    std::map<int, Kind> kinds_;
    std::map<int, QString> units_;
    // The engine evaluates every formula that evaluate is given.
    script::Engine engine_;
};

} // namespace benchdb
