// The Calculate command of the main window.

#include "TMain.h"

#include "EditParam.h"
#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"

#include "ParamText.h"

#include "platform/sys/FloatText.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

namespace {

// How many unpriced lines one message names; a longer list would not fit on the screen.
constexpr std::size_t kUnpricedShown = 10;

// A value the table of values has no row for, as the parameter grid shows it, with its unit.
QString unmatchedText(const calc::UnmatchedParam& p) {
    QString value = paramtext::shownText(p.valueKind, p.value);
    if (!p.unit.isEmpty()) value += u' ' + p.unit;
    return p.name.isEmpty() ? value : p.name + QStringLiteral(" — ") + value;
}

QString unpricedText(const calc::UnpricedLine& line) {
    const QString label =
        QStringLiteral("%1.%2 «%3»").arg(line.collection).arg(line.number).arg(line.name);
    const QString sum = sys::formatFloat(QStringLiteral("#,##0.00"), line.sum);
    if (line.tableEmpty)
        return QStringLiteral("Для розділу %1 таблиця значень у довіднику порожня. Розділ оцінено "
                              "в %2 — заповніть таблицю значень або змініть ціну вручну.")
            .arg(label, sum);
    QStringList values;
    for (const calc::UnmatchedParam& p : line.params)
        values << unmatchedText(p);
    if (line.firstRow)
        return QStringLiteral(
                   "Для розділу %1 жоден рядок таблиці значень не відповідає значенням%2. "
                   "Розділ оцінено за першим рядком таблиці в %3 — перевірте параметри "
                   "або змініть ціну вручну.")
            .arg(label,
                 values.isEmpty() ? QString()
                                  : QStringLiteral(": ") + values.join(QStringLiteral("; ")),
                 sum);
    const QString missing =
        values.isEmpty() ? QStringLiteral("у таблиці значень немає рядка для його параметрів")
                         : QStringLiteral("у таблиці значень немає рядка для: ") +
                               values.join(QStringLiteral("; "));
    return QStringLiteral("Для розділу %1 %2. Розділ оцінено в %3 — змініть параметри або ціну "
                          "вручну.")
        .arg(label, missing, sum);
}

} // namespace

void TMain::tellGuessedPrices() {
    if (calculator) tellGuessedPrices(calculator->unpricedLines());
}

void TMain::tellGuessedPrices(const std::vector<calc::UnpricedLine>& lines) {
    if (lines.empty()) return;
    QStringList paragraphs;
    for (std::size_t i = 0; i < lines.size() && i < kUnpricedShown; ++i)
        paragraphs << unpricedText(lines[i]);
    if (lines.size() > kUnpricedShown)
        paragraphs << QStringLiteral("Ще розділів, оцінених без відповідного рядка таблиці "
                                     "значень: %1.")
                          .arg(lines.size() - kUnpricedShown);
    // Once the program is ending the box is logged instead of waiting for anyone.
    ui::ShowMessage(paragraphs.join(QStringLiteral("\n\n")));
}

void TMain::nCalcClick() {
    if (!calculate) return;
    // The calculation reads what the lower grids hold, edits still being typed included.
    if (!ui::postRecord(this)) return;
    try {
        calculate(*this);
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return;
    }
    tellGuessedPrices();
}

void TMain::nEditParamClick() {
    editParams(false);
}

void TMain::editParams(bool fully) {
    TDM4& dm = *DM4;
    if (!dm.TbCost.isActive() || dm.TbCost.isEmpty() || !ui::postRecord(this)) return;
    // The editor shows the parameters as the calculation takes them: header values that have not
    // reached them yet are written, and the estimate priced with them, in one command. One that
    // fails is told; the editor opens on the estimate as it was.
    if (calculator) {
        try {
            asOneCommand(
                [this] {
                    if (calculator->FillHeaderParams()) calculator->Reprice();
                },
                QStringLiteral("Параметри розділів не змінено."));
        } catch (const std::exception& e) {
            ui::ShowError(e);
        }
    }
    try {
        ui::formInstance(EditParam, dm, this, this).ShowModal();
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return;
    }
    // A program ending while the editor was open does no more work.
    if (!calculator || ui::ModalForm::ending()) return;
    try {
        if (fully)
            calculator->nCalcClick();
        else
            calculator->Calculate();
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return;
    }
    tellGuessedPrices();
}
