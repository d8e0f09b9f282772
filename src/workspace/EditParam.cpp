/*
 * Edits the parameter values of the current estimate's lines: a tree lists each collection of the
 * estimate with its lines, and a two-column grid shows the parameters of the chosen line. Choosing
 * a tree node stores the grid of the line being left, moves the data module's collection and line
 * data sets to the node, and reloads the grid; closing the window stores too. rows_ keeps, for
 * each grid row, the parameter's key and the text it was loaded with, so a store converts and
 * writes only rows whose text differs. Moving through the grid fills the row's pick list and the
 * note pane from the catalogue section the line came from, and a double click steps the value
 * through that list.
 */
#include "EditParam.h"

#include "ParamText.h"
#include "TMain.h"
#include "ui_TEditParam.h"

#include "calc/TCostCalc.h"
#include "catalogue/NotePane.h"
#include "data/cipher/Notes.h"
#include "data/module/TDM4.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ValueListEditor.h"

#include <QEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <functional>

// A guarded pointer: it reads null once the window it points to is destroyed.
QPointer<TEditParam> EditParam;

namespace {

// Item data roles of tree nodes: the node's ID_Service, and its ID_CostLnk, which is 0 on a
// collection's root node.
constexpr int kServiceRole = Qt::UserRole;
constexpr int kCostLnkRole = Qt::UserRole + 1;

// Reacts to a mouse-button release or a key release in the tree.
class TreeRelease : public QObject {
public:
    TreeRelease(QObject* parent, std::function<void()> react)
        : QObject(parent), react_(std::move(react)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)
            react_();
        // The event is not consumed, so the tree still handles the click or key itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> react_;
};

// A select's column as text; a number as the general form writes it.
QString cellText(const QVariant& v) {
    // A null value gives empty text, which FillPickList treats as a row to skip.
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return sys::floatToText(v.toDouble());
    return v.toString();
}

} // namespace

// Reads an integer column of the data set's current row; it gives 0 when the set is closed or
// empty or has no such column, so 0 stands for "none" throughout this file.
int TEditParam::currentKey(const db::DataSet& ds, const char* field) {
    if (!ds.isActive() || ds.isEmpty()) return 0;
    const db::Field* f = ds.findField(QString::fromLatin1(field));
    return f ? static_cast<int>(f->asInteger()) : 0;
}

TEditParam::TEditParam(TDM4& dm, TMain* main, QWidget* parent)
    : ui::ModalForm(parent), form(std::make_unique<Ui::TEditParam>()), dm_(dm), main_(main) {
    form->setupUi(this);
    HelpContext = 4;
    buildFrame();
    // The splitters' starting sizes in pixels; Splitter2's second pane takes the rest of 1032.
    form->Splitter2->setSizes({589, 1032 - 589});
    form->Splitter1->setSizes({227, 400});
    auto* tree = form->TreeView1;
    // Installed on both the viewport and the tree, because mouse events reach the viewport and key
    // events reach the tree itself.
    auto* release = new TreeRelease(this, [this] { SelectTreeSection(); });
    tree->viewport()->installEventFilter(release);
    tree->installEventFilter(release);

    auto* grid = form->ListEdit;
    grid->setTitles(QStringLiteral("Параметр"), QStringLiteral("Значення"));
    grid->setColumnWidth(0, 252);
    grid->setColumnWidth(1, 316);
    grid->setDropDownRows(20);
    // A double click steps the value; typing or F2 edits it.
    grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // Any edit marks the section as changed, so SelectTreeSection stores it even when the same
    // line is chosen again.
    connect(grid, &QTableWidget::cellChanged, this, [this] { ParamsModified = true; });
    // A row reached by the keys offers its list and shows its note as a clicked one does.
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { ShowRowInfo(); });
    connect(grid, &QTableWidget::cellClicked, this, [this] { ShowRowInfo(); });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { StepValue(); });
}

TEditParam::~TEditParam() = default;

void TEditParam::formClosing() {
    // Closing stores the grid of the line shown; StoreSectionParams does nothing when no line or
    // no row is shown.
    StoreSectionParams();
}

// Rebuilds the tree for the estimate at TbCost's current row and makes current the line matching
// both serviceId and costLnkId, or else the estimate's first line; with no estimate, or with no
// lines at all, no node is made current.
void TEditParam::FillSectionTree(int serviceId, int costLnkId) {
    auto* tree = form->TreeView1;
    tree->clear();
    QTreeWidgetItem* chosen = nullptr;
    int count = 0;
    if (dm_.TbCost.isActive() && !dm_.TbCost.isEmpty()) {
        const qint64 idCost = dm_.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger();
        struct Collection {
            int idService;
            QString name;
        };
        std::vector<Collection> collections;
        {
            db::Statement s(dm_.ftrNorel,
                            QStringLiteral("SELECT * FROM \"CostSrv\" WHERE \"ID_Cost\" = :idCost "
                                           "ORDER BY \"Number\""));
            s.setParam(QStringLiteral("idCost"), idCost);
            s.execute();
            while (s.fetch())
                collections.push_back({s.value(QStringLiteral("ID_Service")).toInt(),
                                       s.value(QStringLiteral("Name")).toString()});
        }
        for (const Collection& c : collections) {
            auto* root = new QTreeWidgetItem(tree, {c.name});
            root->setData(0, kServiceRole, c.idService);
            root->setData(0, kCostLnkRole, 0);
            db::Statement s(dm_.ftrNorel,
                            QStringLiteral("SELECT * FROM \"CostLnk\" WHERE \"ID_Cost\" = :idCost "
                                           "AND \"ID_Service\" = :idService ORDER BY \"Number\""));
            s.setParam(QStringLiteral("idCost"), idCost);
            s.setParam(QStringLiteral("idService"), c.idService);
            s.execute();
            while (s.fetch()) {
                auto* node =
                    new QTreeWidgetItem(root, {s.value(QStringLiteral("Name")).toString()});
                const int lineService = s.value(QStringLiteral("ID_Service")).toInt();
                const int lineId = s.value(QStringLiteral("ID_CostLnk")).toInt();
                node->setData(0, kServiceRole, lineService);
                node->setData(0, kCostLnkRole, lineId);
                if (count == 0 || (lineService == serviceId && lineId == costLnkId)) chosen = node;
                ++count;
            }
        }
    }
    tree->expandAll();
    if (chosen) tree->setCurrentItem(chosen);
}

// Runs on every mouse or key release in the tree, including releases that leave the same node
// current, so the checks below decide whether anything is stored.
void TEditParam::SelectTreeSection() {
    QTreeWidgetItem* node = form->TreeView1->currentItem();
    if (!node) return;
    const int nodeService = node->data(0, kServiceRole).toInt();
    const int nodeLine = node->data(0, kCostLnkRole).toInt();
    if (nodeLine == CurCostLnkID && ParamsModified) form->ListEdit->commitEdit();
    // A different line, or the same one with edits, stores the grid before it is reloaded; an
    // unedited reselection just reloads.
    if (nodeLine != CurCostLnkID || ParamsModified) StoreSectionParams();
    // The line is looked up only once its collection is found; the grid then loads from whatever
    // row TbCostLnk rests on.
    if (dm_.TbCostSrv.locate(QStringLiteral("ID_Service"), nodeService))
        dm_.TbCostLnk.locate(QStringLiteral("ID_CostLnk"), nodeLine);
    LoadSectionParams();
}

// Whether the parameter at TbCostParam's current row belongs in the grid: its ID_TypeKof must be
// null, 0 or 1, and its type must be found in TbTypeParameter, which is left on that type. On
// success valueKind takes the type's ID_TypeValue; on failure it is left as it was.
bool TEditParam::hasGridRow(int& valueKind) const {
    db::DataSet& p = dm_.TbCostParam;
    const db::Field& typeKof = p.fieldByName(QStringLiteral("ID_TypeKof"));
    if (!typeKof.isNull() && typeKof.asInteger() != 0 && typeKof.asInteger() != 1) return false;
    if (!dm_.TbTypeParameter.locate(QStringLiteral("ID_TypeParameter"),
                                    p.fieldByName(QStringLiteral("ID_TypeParameter")).value()))
        return false;
    valueKind = currentKey(dm_.TbTypeParameter, "ID_TypeValue");
    return true;
}

// Moves the catalogue data sets to the section the current line came from: the parameter's own
// ID_ServiceList when above 0, else the line's. It returns false when TbService is closed, there
// is no line, or the line's service or the section is not found. Any of the four catalogue sets
// that is closed is opened first.
bool TEditParam::locateCatalogueSection() const {
    const int ancestor = currentKey(dm_.TbCostParam, "ID_ServiceList");
    const int section = ancestor > 0 ? ancestor : currentKey(dm_.TbCostLnk, "ID_ServiceList");
    if (!dm_.TbService.isActive() || dm_.TbCostLnk.isEmpty() ||
        !dm_.TbService.locate(QStringLiteral("ID_Service"),
                              currentKey(dm_.TbCostLnk, "ID_Service")))
        return false;
    for (db::DataSet* ds : {&dm_.TsServiceLst, &dm_.TsSrvParam, &dm_.TsSrvCat, &dm_.TsSrvNote})
        if (!ds->isActive()) ds->open();
    return dm_.TsServiceLst.locate(QStringLiteral("ID_ServiceList"), section);
}

void TEditParam::LoadSectionParams() {
    db::DataSet& lines = dm_.TbCostLnk;
    const bool hasLine = lines.isActive() && !lines.isEmpty();
    const bool hasCollection = dm_.TbCostSrv.isActive() && !dm_.TbCostSrv.isEmpty();
    // The tree's menu stays enabled: its delete takes a collection emptied of lines.
    tbDelete->setEnabled(hasLine);
    for (QAction* a : {tbCalc, tbPrint, tbFROpen, tbFREdit})
        a->setEnabled(hasCollection);
    form->TreeView1->setFocus();
    // With no line, CurServiceID falls back to the current collection's service, and to 0 when
    // there is neither.
    CurServiceID = hasLine ? currentKey(lines, "ID_Service")
                           : (dm_.TbCostSrv.isActive() && !dm_.TbCostSrv.isEmpty()
                                  ? currentKey(dm_.TbCostSrv, "ID_Service")
                                  : 0);
    CurCostLnkID = hasLine ? currentKey(lines, "ID_CostLnk") : 0;

    auto* grid = form->ListEdit;
    // The grid and rows_ are cleared together and grow together, so grid row i always matches
    // rows_[i].
    grid->setRows({});
    rows_.clear();
    db::DataSet& p = dm_.TbCostParam;
    if (hasLine && p.isActive()) {
        for (p.first(); !p.eof(); p.next()) {
            GridRow row;
            if (!hasGridRow(row.valueKind)) continue;
            row.idCostParam = p.fieldByName(QStringLiteral("ID_CostParam")).asInteger();
            row.idTypeParameter = currentKey(p, "ID_TypeParameter");
            row.coefficient = currentKey(p, "ID_TypeKof") == 1;
            const double value = p.fieldByName(QStringLiteral("PValue")).asFloat();
            QString key;
            // A coefficient row is named by the parameter's own Name and shows its bare number;
            // any other row is named by its type and shows its value as that kind displays it.
            if (row.coefficient) {
                key = p.fieldByName(QStringLiteral("Name")).asString();
                row.loadedText = paramtext::plainNumber(value);
            } else {
                key = dm_.TbTypeParameter.fieldByName(QStringLiteral("Name")).asString();
                row.loadedText = paramtext::shownText(row.valueKind, value);
                // When the catalogue section lists values for this type, the value's line in that
                // list replaces the shown text; if no line matches, the plain text stays.
                if (locateCatalogueSection() &&
                    dm_.TsSrvParam.locate(QStringLiteral("ID_TypeParameter"),
                                          row.idTypeParameter)) {
                    const QString listed = paramtext::listedLine(
                        paramtext::listLines(
                            dm_.TsSrvParam.fieldByName(QStringLiteral("ListParam")).asString()),
                        value);
                    if (!listed.isEmpty()) row.loadedText = listed;
                }
            }
            grid->appendRow(key, row.loadedText);
            rows_.push_back(row);
        }
    }
    // Starts on the value column of the first row; the change of current cell also runs
    // ShowRowInfo through the connection made in the constructor.
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 1);
    ParamsModified = false;
    ShowRowInfo();
}

// Writes the grid's changed values to the line in CurCostLnkID. TbCostSrv and TbCostLnk are first
// moved back to that line, because a tree click may already have moved them; if either is no
// longer found, nothing is written and the grid's edits remain unstored.
void TEditParam::StoreSectionParams() {
    if (CurCostLnkID == 0 || rows_.empty()) return;
    form->ListEdit->commitEdit();
    if (currentKey(dm_.TbCostSrv, "ID_Service") != CurServiceID &&
        !dm_.TbCostSrv.locate(QStringLiteral("ID_Service"), CurServiceID))
        return;
    if (currentKey(dm_.TbCostLnk, "ID_CostLnk") != CurCostLnkID &&
        !dm_.TbCostLnk.locate(QStringLiteral("ID_CostLnk"), CurCostLnkID))
        return;
    db::DataSet& p = dm_.TbCostParam;
    QStringList refused;
    std::vector<std::pair<int, double>> changed; // by ID_CostParam
    for (size_t i = 0; i < rows_.size(); ++i) {
        const GridRow& row = rows_[i];
        const QString text = form->ListEdit->value(static_cast<int>(i));
        // A row the user left as it was keeps its stored value, except that an area is kept to
        // four decimals, as it shows.
        const bool roundsArea = !row.coefficient && paramtext::isArea(row.valueKind);
        if (text == row.loadedText && !roundsArea) continue;
        // A row whose parameter is no longer found is skipped without a message.
        if (!p.locate(QStringLiteral("ID_CostParam"), row.idCostParam)) continue;
        const db::Field& pvalue = p.fieldByName(QStringLiteral("PValue"));
        const double old = pvalue.asFloat();
        double value = old;
        try {
            value = row.coefficient ? paramtext::coefficientValue(text)
                                    : paramtext::storedValue(row.valueKind, text, old);
        } catch (const sys::ConversionError& e) {
            // Text that is no number keeps the stored value; the row shows it again.
            refused << QStringLiteral("«%1»: %2")
                           .arg(form->ListEdit->key(static_cast<int>(i)), e.message());
            form->ListEdit->setValue(static_cast<int>(i), row.loadedText);
            continue;
        }
        // An unchanged number is not written unless the stored value is null; in that case even
        // the same number is written.
        if (value == old && !pvalue.isNull()) continue;
        changed.emplace_back(row.idCostParam, value);
    }
    // Changes are collected first and written afterward, so that all of them can go into one
    // command.
    const auto store = [&] {
        for (const auto& [key, value] : changed) {
            if (!p.locate(QStringLiteral("ID_CostParam"), key)) continue;
            p.edit();
            p.fieldByName(QStringLiteral("PValue")).setValue(value);
            p.post();
        }
    };
    // The values and the estimate priced with them are stored as one command.
    if (!changed.empty() && main_)
        main_->asOneCommand(
            [&] {
                // Without main_, the values are posted outside any command and the estimate is not
                // repriced.
                store();
                // Without a calculator, the command stores the values unpriced.
                if (main_->calculator) main_->calculator->Reprice();
            },
            QStringLiteral("Значення параметрів не записано, кошторис залишився без змін."));
    else
        store();
    // What is stored now is what the grid shows.
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i].loadedText = form->ListEdit->value(static_cast<int>(i));
    ParamsModified = false;
    // Refused rows are reported together after the writes, one line each, with the parameter's
    // name and the conversion's message.
    if (!refused.isEmpty())
        ui::ErrorBox(QStringLiteral("Значення не записано, залишено попередні:\n") +
                     refused.join(u'\n'));
}

// Moves TbCostParam to the parameter of grid row `row`; it returns false for a row outside rows_,
// such as -1 when there is no current row.
bool TEditParam::moveToGridRow(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return false;
    return dm_.TbCostParam.locate(QStringLiteral("ID_CostParam"),
                                  rows_[static_cast<size_t>(row)].idCostParam);
}

// The note for parameter type kindId: the section's note when the catalogue section lists that
// type, else the first catalogue note naming kindId as either of its two types, else the section's
// note again. The stored bytes are turned into text by cipher::LoadNote with NoteKey.
QString TEditParam::noteText(int kindId) const {
    QByteArray stored;
    if (dm_.TsSrvParam.locate(QStringLiteral("ID_TypeParameter"), kindId))
        stored = dm_.TsServiceLst.fieldByName(QStringLiteral("Note")).asBytes();
    else if (dm_.TsSrvNote.locate(QStringLiteral("ID_TypeParameter"), kindId) ||
             dm_.TsSrvNote.locate(QStringLiteral("ID_TypeParameter2"), kindId))
        stored = dm_.TsSrvNote.fieldByName(QStringLiteral("Name")).asBytes();
    else
        stored = dm_.TsServiceLst.fieldByName(QStringLiteral("Note")).asBytes();
    return cipher::LoadNote(stored, NoteKey);
}

void TEditParam::addCategories(QStringList& list) const {
    // When the section has no categories, climbs up to three parent sections through
    // ID_ServiceLnk, rechecking TsSrvCat after each move. It stops at a section that has
    // categories, or at one with no parent, and TsServiceLst is left on the section reached.
    for (int up = 0; up < 3 && dm_.TsSrvCat.isEmpty(); ++up) {
        const int parent = currentKey(dm_.TsServiceLst, "ID_ServiceLnk");
        if (parent <= 0 || !dm_.TsServiceLst.locate(QStringLiteral("ID_ServiceList"), parent))
            break;
    }
    db::DataSet& cats = dm_.TsSrvCat;
    for (cats.first(); !cats.eof(); cats.next())
        list << paramtext::categoryItem(cats.fieldByName(QStringLiteral("Name")).asString());
}

// Fills the current row's pick list and the note pane from the catalogue. It returns at once,
// leaving the previous note shown, when there is no current row or the parameter no longer passes
// hasGridRow.
void TEditParam::ShowRowInfo() {
    auto* grid = form->ListEdit;
    const int r = grid->currentRow();
    if (!moveToGridRow(r)) return;
    const GridRow& row = rows_[static_cast<size_t>(r)];
    int valueKind = 0;
    if (!hasGridRow(valueKind)) return;
    QStringList list;
    QString note;
    const bool sectionFound = locateCatalogueSection();
    if (sectionFound) {
        note = noteText(row.idTypeParameter);
        const int section = currentKey(dm_.TsServiceLst, "ID_ServiceList");
        // Parameters numbered above 9 take their list from the ServiceNote ranges; others take it
        // from the ServiceTbl columns their value type selects.
        if (currentKey(dm_.TbCostParam, "Number") > 9) {
            FillPickList(QStringLiteral("SELECT \"ValueFrom\", \"ValueTo\", \"ID_ServiceList\", "
                                        "\"ID_TypeParameter\" FROM \"ServiceNote\" WHERE "
                                        "\"ID_ServiceList\" = %1 AND \"ID_TypeParameter\" = %2")
                             .arg(section)
                             .arg(row.idTypeParameter),
                         list);
        } else if (dm_.TsSrvParam.locate(QStringLiteral("ID_TypeParameter"), row.idTypeParameter)) {
            QString columns;
            // The value type picks the ServiceTbl columns; a type not listed here runs no query
            // and leaves the list empty.
            switch (currentKey(dm_.TsSrvParam, "ID_TypeValue")) {
            case 9:
                columns = QStringLiteral("\"Parameter1\"");
                break;
            case 1:
                columns = QStringLiteral("\"Parameter2\"");
                break;
            case 2:
                columns = QStringLiteral("\"Parameter3\", \"Parameter4\"");
                break;
            case 3:
                columns = QStringLiteral("\"Parameter4\"");
                break;
            case 7:
                columns = QStringLiteral("\"Parameter5\"");
                break;
            case 8:
                columns = QStringLiteral("\"Parameter6\"");
                break;
            default:
                break;
            }
            if (!columns.isEmpty())
                FillPickList(QStringLiteral("SELECT %1 FROM \"ServiceTbl\" WHERE "
                                            "\"ID_ServiceList\" = %2 GROUP BY %1")
                                 .arg(columns)
                                 .arg(section),
                             list);
        }
    }
    form->NotePane1->showText(note);

    // A category list comes from the catalogue; other kinds get paramtext's fixed items for their
    // kind.
    if (valueKind == paramtext::Category) {
        if (sectionFound) addCategories(list);
    } else {
        paramtext::addFixedItems(valueKind, list);
    }
    // A coefficient gets nothing from the queries or the fixed items; only a ListParam below can
    // give it a list.
    if (row.coefficient) list.clear();
    // A yes-or-no value takes nothing but its two words.
    bool listedOnly = valueKind == paramtext::Logical && !row.coefficient;
    // A ListParam in the catalogue replaces every list built above, and it lets the user type
    // other values too, even for a yes-or-no value.
    if (locateCatalogueSection() &&
        dm_.TsSrvParam.locate(QStringLiteral("ID_TypeParameter"), row.idTypeParameter)) {
        const QStringList lines = paramtext::listLines(
            dm_.TsSrvParam.fieldByName(QStringLiteral("ListParam")).asString());
        if (!lines.isEmpty()) {
            list = lines;
            listedOnly = false;
        }
    }
    grid->setPickList(r, list, listedOnly);
}

// Replaces `list` with the query's values: the second column when the query has more than two
// columns, else the first. Rows whose first column is null or empty are skipped; for example, the
// ServiceNote query lists each ValueTo whose ValueFrom is filled.
void TEditParam::FillPickList(const QString& sql, QStringList& list) {
    db::Statement s(dm_.ftrService, sql);
    s.execute();
    list.clear();
    while (s.fetch()) {
        if (cellText(s.value(0)).isEmpty()) continue;
        list << cellText(s.value(s.fieldCount() > 2 ? 1 : 0));
    }
}

// Replaces the current value with the one paramtext::stepValue picks from the row's pick list;
// nothing happens without a current row or a list.
void TEditParam::StepValue() {
    auto* grid = form->ListEdit;
    const int r = grid->currentRow();
    const QStringList list = grid->pickList(r);
    if (r < 0 || list.isEmpty()) return;
    grid->setValue(r, paramtext::stepValue(list, grid->value(r)));
}
