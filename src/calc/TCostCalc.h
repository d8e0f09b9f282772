#pragma once
// The estimate calculation: the parameter rows of the lines, the note conditions, the table-of-
// values lookup, the value rows, the sums of lines, collections and the estimate, and the road of
// the Calculate command, worked through the data module's datasets without any window.

#include "platform/script/Engine.h"
#include "settings/Settings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class TDM4;

namespace db {
class DataSet;
class Statement;
} // namespace db

namespace calc {

// A calculation that stopped: the message says what and where, in the user's language. A
// command's error goes on to say what became of the command; its reason is the first part alone.
class CalcError : public std::runtime_error {
public:
    explicit CalcError(const QString& message, const QString& reason = {});
    QString message() const { return QString::fromUtf8(what()); }
    QString reason() const { return reason_.isEmpty() ? message() : reason_; }

private:
    QString reason_;
};

// The settings the calculation reads, loaded afresh at each read.
using SettingsSource = std::function<settings::Settings()>;
// Reads the settings file of the start folder the paths hold at the time of each call; the paths
// must outlive the source.
SettingsSource settingsOfStartFolder(const settings::StartPaths& paths);

// The columns of an estimate's header ("Cost") that the calculation reads: its area, perimeter
// and counts, and its own tax, expertise and indexation switches.
const QStringList& pricingColumns();

// The select of every row of a table of the lines' details ("CostParam", "CostValue") for every
// line of the estimate given as :ID_Cost.
QString rowsOfEveryLine(const QString& table);

// The collection and line that were current when the Calculate command began.
struct GridPosition {
    QVariant idService; // "ID_Service" of TbCostSrv
    QVariant idCostLnk; // "ID_CostLnk" of TbCostLnk
};

// The keys of the browse chain's current rows (0 for an empty dataset).
struct BrowseKeys {
    QVariant idCost, idCostSrv, idCostLnk, idCostParam, idCostValue;
};

// A parameter value of a line that its section's table of values has no row for.
struct UnmatchedParam {
    QString name;      // the line's parameter row's caption
    double value = 0;  // as the row holds it
    int valueKind = 0; // "ID_TypeValue" of its kind: how the value reads
    QString unit;      // the name of its kind's unit, empty when it has none
};

// An ordinary line (section type 0) whose price is a guess: a values pass left it without a row of
// its table of values (stored without one, priced from its notes alone, 0 without them), or,
// with firstRow, priced it at the table's first row because no row fits its values and its
// section asks no category.
struct UnpricedLine {
    int collection = 0; // "Number" of its collection in the estimate
    int number = 0;     // its "Number"
    QString name;
    bool tableEmpty = false; // its section's table of values has no rows at all
    bool firstRow = false;   // priced at the table's first row, which does not fit its values
    // The values the rows were looked for by: the category first, then the ranges, one a kind.
    std::vector<UnmatchedParam> params;
    double sum = 0; // its "Sum" as the sums pass stored it
};

class TCostCalc {
public:
    TCostCalc(TDM4& dm, SettingsSource settings);
    ~TCostCalc();
    TCostCalc(const TCostCalc&) = delete;
    TCostCalc& operator=(const TCostCalc&) = delete;

    // ---- Commands. Each runs under a savepoint of the estimates transaction: an error rolls the
    // estimate back to exactly what it was, re-reads the datasets the command touched and is
    // raised again as a CalcError for the window to show, and nothing is committed. A command
    // that succeeds is committed as soon as it ends (the outermost one, when they nest), so that
    // a crash or a power cut later loses none of it.

    // The Calculate command on the estimate current in TbCost: general-provisions lines appended
    // when the settings ask for it, parameter rows completed and given the header's values (as
    // FillHeaderParams gives them), the values and sums passes, a second pair when the
    // estimate's "fSumParam" is "T"; then the grids moved back to the collection and line that
    // were current. Returns that position.
    GridPosition nCalcClick();
    // The same without the move back, for a window that puts its grids back itself.
    GridPosition Calculate();
    // What Calculate does, inside a command already running (runCommand): every command that
    // changes what prices an estimate ends with it, so that what is stored and printed is what
    // a Calculate right after would store.
    void Reprice();
    // Moves TbCostSrv to the remembered collection, then TbCostLnk to the remembered line.
    void MoveBack(const GridPosition& position);
    // The ordinary lines whose price the last values pass of the last command guessed (see
    // UnpricedLine), in the estimate's order; empty after a command that failed. Nothing is
    // said here: the window that started the command tells the user.
    const std::vector<UnpricedLine>& unpricedLines() const { return unpriced_; }
    // Runs any sequence of the passes below as one command (adding sections, the header values,
    // copying an estimate). On an error the message ends with `cancelled`, or by default with
    // the calculation's own words.
    void runCommand(const std::function<void()>& body, const QString& cancelled = {});

    // ---- The passes, each on the estimate current in TbCost. They post without committing and
    // put back every dataset they borrow; on an error they raise it after putting things back.

    // Completes the parameter rows of every line from the catalogue; existing rows stay as they
    // are. With Reopen the browse datasets are read again at the end.
    void BuildCostParams(bool Reopen);
    // Adds to the line current in TsCostLnk the rows of the notes of the ancestor section current
    // in TsServiceLst, when that section is of type 2.
    void BuildLinkedCostParams();
    // Copies the estimate's area, perimeter and counts into the ordinary parameter rows of those
    // kinds, where the header holds a value above 0 (the Calculate command does the same to each
    // line); a note's coefficient row keeps its coefficient. Says whether any row was written.
    bool FillHeaderParams();
    // Rebuilds the value rows of every line: the table-of-values row, the note rows and the
    // indexation rows; sets "fSumParam". Stops with a CalcError on a line whose section or
    // collection is missing from the catalogue, and at a note that applies or an active
    // indexation coefficient with neither a coefficient nor a formula (0 is a coefficient).
    // A sums pass must follow in the same command: a general-provisions row written again keeps
    // its stored calculation and sum for that pass to write over (see postValueRow).
    void CalcCostValues(bool Reopen);
    // Prices every line from its value rows, the general provisions, the collections and the
    // estimate's expertise, single tax, VAT and total. FinalPass reopens the browse datasets.
    void CalcCostSums(bool FinalPass);

    // ---- Note conditions. Source: 1 TbSrvNote, 2 TsSrvNote, 3 TiSrvNote, 4 TlSrvNote.

    // The note's key when its condition of that suffix ("", "2", "3", "4") holds for the value,
    // else 0.
    int CheckNoteValue(int Source, const QString& Suffix, double Value);
    // The note's key when the chain of its conditions holds for the line whose parameter rows
    // TsCostParam holds, else 0. Keeps the values of conditions 2 to 4 for conditionValue().
    int NoteConditionsHold(int Source);
    // The value of condition 2, 3 or 4 read by the last NoteConditionsHold (0 when not read).
    double conditionValue(int condition) const;
    // The formula with every occurrence of the one-letter variable replaced by the value. A letter
    // is a variable only where it stands as a name of its own; the number is written with "."
    // whatever the user's decimal separator.
    static QString SubstituteFormulaVariable(const QString& Text, QChar Letter, double Value);
    // What a value row of an ordinary line shows of itself in its description ("А = 1020.00*2",
    // "Кав х (1.150)"), from its prices and quantities, or its coefficient, formula and calc kind.
    struct ValueRowFigures {
        double A = 0, B = 0, paramA = 0, paramB = 0, kof = 0;
        QString formula;
        int typeCalc = 0;
    };
    static QString valueRowText(const ValueRowFigures& row);
    // Whether a comparison code holds for v with the bounds from and to.
    static bool comparisonHolds(int code, double v, double from, double to);

    // Writes the note row of the current note of TbSrvNote (own section) or TsSrvNote (ancestor)
    // for the line and the parameter row current in TsCostParam.
    void ApplySrvNote(int Count);
    void ApplySrvNoteLinked(int Count);

    // The browse chain's current keys, and the move back to them.
    BrowseKeys rememberBrowse() const;
    void moveBrowseBack(const BrowseKeys& keys);

private:
    struct LineValues;
    struct ParamRow;
    struct LineKinds;
    LineKinds lineKinds();

    // Borrowing TbServiceLnk for one catalogue section.
    struct SectionBinding {
        QString select;
        int currentServiceList = 0;
    };
    SectionBinding rememberSection() const;
    void bindSection(int idServiceList);
    void restoreSection(const SectionBinding& binding);

    GridPosition currentPosition();
    // Holds the estimate's row until the transaction ends (see runCommand).
    void lockEstimate(const QVariant& idCost);
    std::unique_ptr<db::Statement> lock_;
    int commandDepth_ = 0; // commands running, one inside another
    // Reads the parameter and value rows of every line of the estimate, one statement for each
    // kind, into the rows the working datasets keep (their row caches must be on): the passes then
    // read no line's rows alone.
    void readLineRows();
    std::unique_ptr<db::Statement> lineKeys_; // the keys of the estimate's lines
    // While it lives, the rows of the datasets it is given are read once for each select.
    class RowCache;
    void appendGeneralProvisions();
    void valuesAndSums();

    // Opens the working datasets again; the value rows only when the pass reads them.
    void reopenWorking(bool withValues = true);
    void closeWorking();
    void reopenBrowse();

    // Completes the parameter rows of the line current in TsCostLnk, its section bound.
    void completeLineParams(int section);
    // The estimate's area, perimeter and counts as the parameter rows of those kinds take them.
    struct HeaderValues {
        double area = 0, perimeter = 0;
        int objects = 0, points = 0;
        bool any() const { return area > 0 || perimeter > 0 || objects > 0 || points > 0; }
    };
    HeaderValues headerValues();
    // The value the header gives a parameter row of the value kind; none where the row keeps its
    // own (the header's value is not above 0, or the kind takes nothing from the header).
    static std::optional<double> headerValue(int valueKind, const HeaderValues& header);
    // Writes the header values into the ordinary parameter rows of the line current in
    // TsCostLnk; a row that holds its value already is not written again, a coefficient row
    // never. Needs readValueKinds. Says whether any row was written.
    bool fillLineHeaderParams(const HeaderValues& header);
    // The values pass; with completeParams each line's parameter rows are completed first and
    // take the header values, as BuildCostParams and FillHeaderParams would, so that the lines
    // are walked once for all three.
    void valuesPass(bool Reopen, bool completeParams);

    // Parameter rows of the current line, in Number order (rows of equal Number by key).
    std::vector<ParamRow> lineParams();
    void addNoteRows(db::DataSet& notes, int numberOffset, bool ancestor, LineKinds& kinds);
    void buildLinkedCostParams(LineKinds& kinds);
    void appendParamRow(LineKinds& kinds, const QVariant& kind, int number, const QString& name,
                        double value, const QVariant& typeKof, const QVariant& idServiceList);

    // The value kind ("ID_TypeValue") of each parameter kind TbTypeParameter lists, and the name
    // of its unit in TbTypeUnit, read at the start of a pass; valueKindOf gives nullopt for a kind
    // it does not list, unitNameOf for a kind or unit not listed.
    void readValueKinds();
    std::optional<int> valueKindOf(const QVariant& kind) const;
    std::optional<QString> unitNameOf(int kind) const;
    QHash<qint64, int> valueKinds_;
    QHash<qint64, QString> unitNames_; // by parameter kind

    // Values pass.
    void requireCatalogueSection();
    void gatherLineValues(LineValues& v, const std::vector<ParamRow>& params);
    void lookUpTableRow(LineValues& v, const std::vector<ParamRow>& params);
    void PickQuantitiesByUnit(LineValues& v, const std::vector<ParamRow>& params, int idUnit);
    void writeTableRow(const LineValues& v);
    // Keeps the line current in TsCostLnk among the guessed lines when it is an ordinary one.
    void noteUnpriced(const LineValues& v, const std::vector<ParamRow>& params);
    void forgetUnpriced();
    void writeNoteRows(const std::vector<ParamRow>& params);
    void applyNotesOf(bool ancestor, const ParamRow& p);
    // The note row of the current note, for the line's parameter row of the value given.
    void applyNote(int Count, bool ancestor, double parameterValue);
    void applyCoefficientRow(db::DataSet& notes, int valueKind, double coefficient);
    // Stops the calculation at a note that prices the line with neither a coefficient nor a
    // formula.
    void requireNoteCoefficient(db::DataSet& note, bool ancestor, const QString& formula);
    // The formula text a value row stores: as built when it fits its column, else its value, so
    // that the whole formula counts.
    QString storedFormula(const QString& formula);
    void writeIndexationRows(const settings::Settings& s);
    void setSumParamFlag();

    // The value rows of a line are written over the rows it has: the n-th row the pass writes
    // takes the place of the line's n-th row by key, so that a row that comes out the same is not
    // written at all and the rows keep the order of their keys; rows beyond them are added with
    // keys of their own, rows left over are deleted when the line is finished.
    struct LineValueRows {
        std::vector<qint64> keys; // the line's rows as it began, by key
        std::size_t used = 0;     // of those, taken by rows written since
    };
    QHash<qint64, LineValueRows> valueRows_; // lines begun and not finished, by ID_CostLnk
    // Puts TsCostValue on the line's rows, taking up where the pass left the line if it has not
    // been finished.
    void beginValueRows(const QVariant& idCostLnk);
    // Starts the next value row of the line, as append would.
    void newValueRow();
    // Posts the value row being written (see the definition for what a general-provisions row
    // keeps).
    void postValueRow();
    // locate among the rows written since the line began.
    bool locateWrittenRow(const QString& fields, const QVariantList& values);
    void finishValueRows(const QVariant& idCostLnk);
    void finishAllValueRows();
    db::DataSet& noteSource(int Source);

    // Sums pass.
    struct Rates {
        double vat = 0, expertise = 0, expertiseMin = 0, singleTax = 0;
    };
    struct Totals {
        double F = 0, C = 0, S = 0, DF = 0, DC = 0;
    };
    Rates takeRates(const settings::Settings& s);
    void priceOrdinaryLines(Totals& t);
    void priceOrdinaryLine(Totals& t);
    // The description of the current value row: the sums pass stores it; the values pass writes
    // it with the row already, so that the sums pass finds it there and need not write it again.
    static QString valueRowText(db::DataSet& values);
    // Gives the value row being written its description when the line current in TsCostLnk is
    // an ordinary one (the sums pass describes no other kind of line this way).
    void describeValueRow();
    void priceGeneralProvisions(Totals& t);
    void storeEstimateTotals(double T, const Rates& r);

    // Evaluates a stored formula of the current line; a text that is not a number stops the
    // calculation with the line named.
    double evaluateFormula(const QString& formula);
    // Stops the calculation when a number to be stored is not finite.
    double finite(double value, const QString& what);
    // "«Name» (№ Number)" of the line current in TsCostLnk.
    QString lineLabel();
    [[noreturn]] void failOnLine(const QString& detail);

    bool sumParamFromEstimate();
    settings::Settings loadSettings() const;

    TDM4& dm_;
    SettingsSource settings_;
    // Catalogue formulas reach the standard functions and the report functions that read no
    // data; nothing that moves a dataset or runs SQL.
    script::Engine engine_;
    double conditionValues_[5] = {0, 0, 0, 0, 0};
    bool sumParamMark_ = false;
    std::vector<UnpricedLine> unpriced_;
    QHash<qint64, std::size_t> unpricedByLine_; // index into unpriced_ by ID_CostLnk
};

} // namespace calc
