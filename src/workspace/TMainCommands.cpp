// The main window's commands on whole estimates and on their collections and lines.

#include "TMain.h"

#include "EdCost.h"
#include "EditParam.h"
#include "TSetup.h"

#include "calc/TCostCalc.h"
#include "catalogue/LstTemplate.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/UserText.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

#include <QToolButton>

namespace {

const QString kIdCost = QStringLiteral("ID_Cost");
const QString kIdService = QStringLiteral("ID_Service");
const QString kNumber = QStringLiteral("Number");

using Row = QVariantMap;

// The rows of a statement with one key parameter, read whole before anything is written, so that
// the writes (and the rules they run) cannot disturb the reading.
std::vector<Row> readRows(db::Transaction& transaction, const QString& sql, const QVariant& key) {
    db::Statement s(transaction, sql);
    s.setParam(QStringLiteral("Key"), key);
    s.execute();
    std::vector<Row> rows;
    while (s.fetch()) {
        Row row;
        for (int i = 0; i < s.fieldCount(); ++i)
            row.insert(s.field(i).name, s.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Copies into the dataset's current row every stored field of the source row that has a value,
// except the keys named.
void copyFields(db::DataSet& ds, const Row& source, const QStringList& except) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
        db::Field& f = ds.field(i);
        if (f.isCalculated() || except.contains(f.fieldName(), Qt::CaseInsensitive)) continue;
        const QVariant value = source.value(f.fieldName());
        if (!value.isNull()) f.setValue(value);
    }
}

} // namespace

TNewCost& TMain::headerEditor() {
    TNewCost& editor = ui::formInstance(NewCost, *DM4, this);
    editor.startPath = [this] { return StartPath; };
    editor.setupSettings = [this]() -> const settings::Settings& {
        setupWindow();
        return Settings;
    };
    editor.saveCommand = [this](const std::function<void()>& store, bool priced) {
        const QString cancelled = QStringLiteral("Кошторис не збережено.");
        if (priced)
            asPricedCommand(store, cancelled);
        else
            asOneCommand(store, cancelled);
    };
    return editor;
}

void TMain::nCostAppendClick() {
    TDM4& dm = *DM4;
    if (!dm.TbCost.isActive() || !ui::postRecord(this)) return;
    try {
        TNewCost& editor = headerEditor();
        dm.TbCost.append();
        editor.Hint = QStringLiteral("New");
        editor.ShowModal();
        if (editor.Hint == QLatin1String("Ok")) addChosenTemplate();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::nCostEditClick() {
    TDM4& dm = *DM4;
    if (!dm.TbCost.isActive() || !ui::postRecord(this)) return;
    try {
        TNewCost& editor = headerEditor();
        // An empty list has nothing to change: a new estimate is made instead.
        if (dm.TbCost.isEmpty())
            dm.TbCost.append();
        else
            dm.TbCost.edit();
        editor.Hint = QStringLiteral("Edit");
        editor.ShowModal();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::nCostDeleteClick() {
    db::DataSet& cost = DM4->TbCost;
    if (!cost.isActive() || cost.isEmpty()) return;
    if (!ui::ConfirmOkCancel(QStringLiteral("Бажаєте видалити кошторис - ") +
                             cost.fieldByName(QStringLiteral("Cost_Number")).asString() +
                             QStringLiteral(" ?")))
        return;
    try {
        asOneCommand([&] { cost.remove(); }, QStringLiteral("Кошторис не видалено."));
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::nCostCopyClick() {
    TDM4& dm = *DM4;
    db::DataSet& cost = dm.TbCost;
    if (!cost.isActive() || !ui::postRecord(this)) return;
    // One command: a failure part-way leaves no half copy behind.
    const auto copy = [&] {
        // The source as it is stored, read before the copy is made.
        Row estimate;
        QVariant oldKey;
        if (!cost.isEmpty()) {
            for (int i = 0; i < cost.fieldCount(); ++i)
                estimate.insert(cost.field(i).fieldName(), cost.field(i).value());
            oldKey = cost.fieldByName(kIdCost).value();
        }
        const std::vector<Row> collections =
            readRows(dm.ftrNorel,
                     QStringLiteral(
                         "SELECT * FROM \"CostSrv\" WHERE \"ID_Cost\" = :Key ORDER BY \"Number\""),
                     oldKey);
        const std::vector<Row> lines =
            readRows(dm.ftrNorel,
                     QStringLiteral(
                         "SELECT * FROM \"CostLnk\" WHERE \"ID_Cost\" = :Key ORDER BY \"Number\""),
                     oldKey);

        cost.append();
        copyFields(cost, estimate, {kIdCost});
        cost.post();
        for (const Row& source : collections) {
            dm.TbCostSrv.append();
            copyFields(dm.TbCostSrv, source, {QStringLiteral("ID_CostSrv"), kIdCost});
            dm.TbCostSrv.post();
        }
        for (const Row& source : lines) {
            // A line whose collection the estimate does not have is left out with its parameters.
            if (!dm.TbCostSrv.locate(kIdService, {source.value(kIdService)},
                                     db::LocateOptions{true, false}))
                continue;
            dm.TbCostLnk.append();
            copyFields(dm.TbCostLnk, source, {QStringLiteral("ID_CostLnk"), kIdCost});
            dm.TbCostLnk.post();
            const std::vector<Row> params = readRows(
                dm.ftrNorel,
                QStringLiteral(
                    "SELECT * FROM \"CostParam\" WHERE \"ID_CostLnk\" = :Key ORDER BY \"Number\""),
                source.value(QStringLiteral("ID_CostLnk")));
            for (const Row& param : params) {
                dm.TbCostParam.append();
                copyFields(dm.TbCostParam, param,
                           {QStringLiteral("ID_CostParam"), QStringLiteral("ID_CostLnk")});
                dm.TbCostParam.post();
            }
        }
    };
    try {
        asOneCommand(copy, QStringLiteral("Копіювання скасовано, кошторис не скопійовано."));
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return;
    }
    // The value rows and sums of the copy are calculated afresh.
    tbCalc->trigger();
}

void TMain::tbSave2Click() {
    TDM4& dm = *DM4;
    db::DataSet& cost = dm.TbCost;
    // What is still being typed in the grids is saved too. A row the database refuses stays as
    // typed, and said; the rest is saved all the same.
    ui::postRecord(this);
    const QVariant current =
        cost.isActive() && !cost.isEmpty() ? cost.fieldByName(kIdCost).value() : QVariant();
    try {
        // Both databases: the estimates' work as well as the catalogue's.
        for (auto [database, transaction] :
             {std::pair{&dm.fdbService, &dm.ftrService}, std::pair{&dm.fdbNorel, &dm.ftrNorel}})
            if (database->isConnected()) transaction->commit();
        if (!current.isNull() && cost.fieldByName(kIdCost).value() != current)
            cost.locate(kIdCost, {current}, db::LocateOptions{true, false});
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::commitPosted() {
    db::Transaction& estimates = DM4->ftrNorel;
    if (estimates.guarded()) return;
    try {
        estimates.commit();
    } catch (const std::exception& e) {
        tellCommitRefused(e);
    }
}

void TMain::tellCommitRefused(const std::exception& e) {
    ui::ErrorBox(QStringLiteral("Зміну внесено, але не збережено в базі даних:\n") +
                 db::userText(e) +
                 QStringLiteral("\nЇї буде збережено з наступною завершеною дією або "
                                "кнопкою «Зберегти»."));
}

void TMain::postPriced(const std::function<void()>& post) {
    if (!calculator || DM4->ftrNorel.guarded()) {
        post();
        return;
    }
    bool done = false;
    try {
        asOneCommand(
            [&] {
                post();
                calculator->Reprice();
                done = true;
            },
            QStringLiteral("Значення параметра не змінено, кошторис залишився без змін."));
    } catch (const calc::CalcError& e) {
        // Whoever posted tells the database layer's errors.
        throw db::Error(e.message());
    } catch (const std::exception& e) {
        // Only the commit was refused: the change waits in the transaction for the next one.
        if (!done) throw;
        tellCommitRefused(e);
        return;
    }
    // Told once the post is over: it may have been started by a move in a grid.
    QMetaObject::invokeMethod(
        this, [this, lines = calculator->unpricedLines()] { tellGuessedPrices(lines); },
        Qt::QueuedConnection);
}

void TMain::EnsureCostSrv(int ServiceID) {
    TDM4& dm = *DM4;
    db::DataSet& collections = dm.TbCostSrv;
    if (!collections.isEmpty()) {
        if (collections.fieldByName(kIdService).asInt() == ServiceID) return;
        if (collections.locate(kIdService, QVariantList{ServiceID}, db::LocateOptions{true, false}))
            return;
    }
    collections.append();
    collections.fieldByName(kIdService).setValue(ServiceID);
    db::Statement name(
        dm.ftrService,
        QStringLiteral("SELECT \"Name\" FROM \"Service\" WHERE \"ID_Service\" = :Id"));
    name.setParam(QStringLiteral("Id"), ServiceID);
    name.execute();
    if (name.fetch()) collections.fieldByName(QStringLiteral("Name")).setValue(name.value(0));
    name.close();
    collections.post();
}

void TMain::asOneCommand(const std::function<void()>& body, const QString& cancelled) {
    if (calculator) {
        calculator->runCommand(body, cancelled);
        return;
    }
    db::Savepoint whole(DM4->ftrNorel);
    body();
    whole.release();
    DM4->ftrNorel.commit();
}

void TMain::asPricedCommand(const std::function<void()>& body, const QString& cancelled) {
    asOneCommand(
        [&] {
            body();
            if (calculator) calculator->Reprice();
        },
        cancelled);
    tellGuessedPrices();
}

void TMain::AddTemplateSections() {
    TDM4& dm = *DM4;
    // One command: the template's sections come in whole or not at all, priced as Calculate
    // prices them (general provisions and header values included).
    asPricedCommand(
        [&] {
            db::DataSet& cost = dm.TbCost;
            db::DataSet& lines = dm.TbListServiceLnk;
            cost.edit();
            cost.fieldByName(QStringLiteral("Agreement"))
                .setValue(dm.TbListService.fieldByName(QStringLiteral("Name")).value());
            cost.post();
            for (lines.first(); !lines.eof(); lines.next()) {
                EnsureCostSrv(lines.fieldByName(kIdService).asInt());
                dm.TbCostLnk.append();
                for (const char* name :
                     {"Number", "ID_Service", "ID_ServiceList", "ID_ServiceType", "Name", "Note"}) {
                    const QString field = QString::fromLatin1(name);
                    dm.TbCostLnk.fieldByName(field).setValue(lines.fieldByName(field).value());
                }
                dm.TbCostLnk.post();
            }
        },
        QStringLiteral("Розділи шаблону не додано, кошторис залишився без змін."));
    // Started from the parameter editor, the command returns there.
    if (EditParam && EditParam->isVisible()) return;
    // The preview shows the estimate as Calculate leaves it, general provisions included.
    editParams(true);
    tbPrint->click();
}

void TMain::N4Click() {
    TDM4& dm = *DM4;
    if (!dm.TbCost.isActive() || dm.TbCost.isEmpty()) return;
    try {
        addChosenTemplate();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::addChosenTemplate() {
    TListTemplate& templates = ui::formInstance(ListTemplate, *DM4, this);
    templates.Hint = QStringLiteral("Select");
    templates.ShowModal();
    if (templates.Hint == QLatin1String("Ok")) AddTemplateSections();
}

void TMain::deleteAndRecalculate(db::DataSet& ds) {
    const bool line = &ds == &DM4->TbCostLnk;
    const QString cancelled = line ? QStringLiteral("Розділ не видалено.")
                                   : QStringLiteral("Збірник не видалено з кошторису.");
    const QString deleted =
        line ? QStringLiteral("Розділ видалено") : QStringLiteral("Збірник видалено з кошторису");
    // The totals stored and printed add up: the estimate is worked out again in the same command.
    const QString keyField = ds.keyField;
    const QVariant key = keyField.isEmpty() ? QVariant() : ds.fieldByName(keyField).value();
    bool removed = false;
    try {
        asOneCommand(
            [&] {
                ds.remove();
                removed = true;
                if (calculator) calculator->Reprice();
            },
            cancelled);
        tellGuessedPrices();
        return;
    } catch (const calc::CalcError& e) {
        // A calculation that fails (often because of the very line whose catalogue section is
        // gone) must not keep the user from deleting the row: it goes alone, and the user reads
        // once what became of it and why the estimate was not recalculated.
        if (!removed || key.isNull() || !ds.locate(keyField, key, db::LocateOptions{true, false}))
            throw;
        asOneCommand([&] { ds.remove(); }, cancelled);
        ui::ErrorBox(deleted + QStringLiteral(", але кошторис не перераховано:\n") + e.reason() +
                     QStringLiteral("\nСуми кошторису залишаються такими, як були до видалення, "
                                    "доки його не буде обчислено знову."));
    }
}

void TMain::N6Click() {
    db::DataSet& lines = DM4->TbCostLnk;
    if (!lines.isActive() || lines.isEmpty()) return;
    try {
        deleteAndRecalculate(lines);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::N26Click() {
    db::DataSet& collections = DM4->TbCostSrv;
    if (!collections.isActive() || collections.isEmpty()) return;
    if (!ui::ConfirmOkCancel(QStringLiteral("Бажаєте видалити розділи кошторису ?"))) return;
    try {
        deleteAndRecalculate(collections);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}
