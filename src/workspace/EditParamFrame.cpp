// The frame of the section-parameter editor: its toolbar and the tree's menu, the estimate's
// header values at the bottom, the four switches of VAT, single tax, expertise and indexation,
// the commands (most handed to the main window's own) and the window's events.

#include "EditParam.h"

#include "TMain.h"
#include "TSetup.h"
#include "ui_TEditParam.h"

#include "EdCost.h"
#include "calc/TCostCalc.h"
#include "catalogue/EdTemplate.h"
#include "common/QirFunctions.h"
#include "data/module/TDM4.h"
#include "platform/db/DataSet.h"
#include "platform/sys/ConversionError.h"
#include "platform/sys/FloatText.h"
#include "platform/sys/Rounding.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ValueListEditor.h"
#include "printing/ReportVariables.h"
#include "settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// A header combo, which may fill its items just before its list drops down. Its `activated` also
// fires for what the line edit does with a listed text (Enter, and losing the focus, also to the
// combo's own list as it opens), while the editor writes typed text on Enter and through `left`:
// `textOnly` says an activation comes from there. `left` hears the focus go elsewhere in the
// window; not to the combo's own list or menu, nor with the window going behind.
class HeaderCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforeDrop;
    std::function<void()> left;
    bool textOnly = false;
    void showPopup() override {
        if (beforeDrop) beforeDrop();
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const QScopedValueRollback<bool> scope(textOnly, textOnly || enter);
        QComboBox::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        {
            const QScopedValueRollback<bool> scope(textOnly, true);
            QComboBox::focusOutEvent(e);
        }
        if (left && e->reason() != Qt::PopupFocusReason &&
            e->reason() != Qt::ActiveWindowFocusReason)
            left();
    }
};

bool fieldEmpty(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

QString yesNo(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

struct TEditParam::Switch {
    QAction* TEditParam::*action;
    const char* flag;
    const settings::BoolKey* key;
    QCheckBox* TSetup::*box;
};

const std::vector<TEditParam::Switch>& TEditParam::switches() const {
    static const std::vector<Switch> all{
        {&TEditParam::tbPDV, "fPDV", &settings::Nds, &TSetup::cbNDS},
        {&TEditParam::tbEDP, "fEDP", &settings::Edp, &TSetup::cbEDP},
        {&TEditParam::tbExpert, "fExpert", &settings::Expertise, &TSetup::cbExpertise},
        {&TEditParam::tbIndex, "fIndex", &settings::Index, &TSetup::cbIndex},
    };
    return all;
}

void TEditParam::buildFrame() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, ToolBar1);

    // A command works on what the header combos show: what was typed there is taken first, and a
    // text that is no number keeps the command from running.
    auto typedFirst = [this](void (TEditParam::*command)()) {
        return [this, command] {
            if (TakeHeaderFields()) (this->*command)();
        };
    };
    auto tool = [this, typedFirst](const char* name, const QString& hint, const char* picture,
                                   void (TEditParam::*command)()) {
        auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(picture)), hint, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        ToolBar1->addAction(a);
        if (command) connect(a, &QAction::triggered, this, typedFirst(command));
        return a;
    };
    tbEdit = tool("tbEdit", QStringLiteral("Парамети кошторису"), "document-edit",
                  &TEditParam::tbEditClick);
    ToolBar1->addSeparator();
    ToolButton3 = tool("ToolButton3", QStringLiteral("Додати розділи з шаблону"),
                       "document-new-from-template", &TEditParam::ToolButton3Click);
    tbNew = tool("tbNew", QStringLiteral("Додати розділ"), "list-add", &TEditParam::tbNewClick);
    tbDelete = tool("tbDelete", QStringLiteral("Видалити розділ"), "list-remove",
                    &TEditParam::tbDeleteClick);
    tbCreateList = tool("tbCreateList", QStringLiteral("Створити новий шаблон"), "document-save-as",
                        &TEditParam::tbCreateListClick);
    ToolBar1->addSeparator();
    tbCalc = tool("tbCalc", QStringLiteral("Обчислити"), "accessories-calculator",
                  &TEditParam::tbCalcClick);
    tbPrint = tool("tbPrint", QStringLiteral("Друк кошторису"), "document-print",
                   &TEditParam::tbPrintClick);
    tbPrint2 = tool("tbPrint2", QStringLiteral("Друк кошторису (Форма 2)"), "document-multiple",
                    &TEditParam::tbPrint2Click);
    // The print template, the catalogue and the templates are the main window's own commands.
    auto handOver = [this](QAction* a, QAction* TMain::*target) {
        connect(a, &QAction::triggered, this, [this, target] {
            if (main_ && TakeHeaderFields()) (main_->*target)->trigger();
        });
    };
    tbFROpen = tool("tbFROpen", QStringLiteral("Відкрити шаблон"), "document-open", nullptr);
    handOver(tbFROpen, &TMain::nFROpen);
    tbFREdit = tool("tbFREdit", QStringLiteral("Змінити шаблон"), "document-edit-sign", nullptr);
    handOver(tbFREdit, &TMain::nFREdit);
    ToolBar1->addSeparator();
    tbListService = tool("tbListService", QStringLiteral("Збірники цін"), "view-catalog", nullptr);
    handOver(tbListService, &TMain::nListService);
    tbListTemplate = tool("tbListTemplate", QStringLiteral("Шаблони кошторисів"),
                          "document-new-from-template", nullptr);
    handOver(tbListTemplate, &TMain::nListTemplate);
    ToolBar1->addSeparator();
    tbSetup = tool("tbSetup", QStringLiteral("Установки програми"), "configure",
                   &TEditParam::tbSetupClick);

    // The switches carry short words: they are read at a glance, down meaning on.
    auto toggle = [this](const char* name, const QString& caption, const QString& hint) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setCheckable(true);
        ToolBar1->addAction(a);
        if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(a, &QAction::triggered, this, [this, a] {
            if (TakeHeaderFields())
                switchClick(a);
            else
                a->setChecked(!a->isChecked());
        });
        return a;
    };
    tbPDV = toggle("tbPDV", QStringLiteral("ПДВ"), QStringLiteral("Платник ПДВ"));
    tbEDP = toggle("tbEDP", QStringLiteral("ЄП"), QStringLiteral("Единий податок"));
    tbExpert = toggle("tbExpert", QStringLiteral("Експ."), QStringLiteral("Державна експертиза"));
    tbIndex = toggle("tbIndex", QStringLiteral("x K"), QStringLiteral("Коефіцієнт індексації"));

    auto* panel3 = new QWidget(ToolBar1);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* sumRow = new QHBoxLayout(panel3);
    sumRow->setContentsMargins(12, 0, 6, 0);
    auto* sumLabel = new QLabel(QStringLiteral("Сума за кошторисом"), panel3);
    QFont bold = sumLabel->font();
    bold.setBold(true);
    sumLabel->setFont(bold);
    DBText1 = new ui::DbLabel(panel3);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setFont(bold);
    DBText1->setMinimumWidth(90);
    DBText1->setDataSource(&dm_.DbCost, QStringLiteral("Sum_Full"));
    sumRow->addWidget(sumLabel);
    sumRow->addWidget(DBText1);
    ToolBar1->addWidget(panel3);

    pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("pMenu"));
    auto item = [this, typedFirst](const char* name, const QString& caption,
                                   void (TEditParam::*command)(), const QKeySequence& keys = {}) {
        QAction* a = pMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, typedFirst(command));
        return a;
    };
    nCostAppend = item("nCostAppend", QStringLiteral("Додати розділ"), &TEditParam::tbNewClick);
    nCostDelete =
        item("nCostDelete", QStringLiteral("Видалити розділ"), &TEditParam::tbDeleteClick);
    pMenu->addSeparator();
    nCalc = item("nCalc", QStringLiteral("Обчислити"), &TEditParam::tbCalcClick,
                 QKeySequence(Qt::Key_F5));
    nPrint = item("nPrint", QStringLiteral("Перегляд"), &TEditParam::tbPrintClick,
                  QKeySequence(Qt::CTRL | Qt::Key_P));
    pMenu->addSeparator();
    // These two run what their captions say.
    nEdit =
        item("nEdit", QStringLiteral("Додати розділи з шаблону"), &TEditParam::ToolButton3Click);
    N1 = item("N1", QStringLiteral("Параметри кошторису"), &TEditParam::tbEditClick);
    // The short-cuts work anywhere in the window, not only while the menu is open.
    addActions({nCalc, nPrint});

    auto* tree = form->TreeView1;
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        if (QTreeWidgetItem* node = tree->itemAt(at)) {
            tree->setCurrentItem(node);
            SelectTreeSection();
        }
        pMenu->exec(tree->viewport()->mapToGlobal(at));
    });

    aExit = new QAction(this);
    aExit->setObjectName(QStringLiteral("aExit"));
    aExit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(aExit, &QAction::triggered, this, &QDialog::reject);
    addAction(aExit);

    buildHeader();
}

void TEditParam::buildHeader() {
    auto* panel = form->Panel4;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    auto combo = [&](HeaderCombo* box, const char* name, const QString& caption,
                     const QStringList& items, int number, int row, int column) {
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(20);
        box->addItems(items);
        box->setEditText(QString());
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* label = new QLabel(caption, panel);
        label->setBuddy(box);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(box, row, column + 1);
        // A value is written when it is picked or confirmed with Enter, and a typed one also when
        // it is left: the focus going elsewhere (taken once it has settled there, where it is
        // kept), the window going behind or closing. Enter writes through returnPressed only, so a
        // listed text is not written twice.
        connect(box, &QComboBox::activated, this, [this, box, number] {
            if (!box->textOnly) TakeHeaderField(number, true);
        });
        connect(box->lineEdit(), &QLineEdit::returnPressed, this,
                [this, number] { TakeHeaderField(number, true); });
        box->left = [this, number] {
            QTimer::singleShot(0, this, [this, number] {
                if (!isVisible() || !headerChanged(number)) return;
                const QPointer<QWidget> next = QApplication::focusWidget();
                if (TakeHeaderField(number) && next && next->window() == this && next->isVisible())
                    next->setFocus();
            });
        };
        return box;
    };
    auto* price = new HeaderCombo(panel);
    price->beforeDrop = [this, price] {
        const db::Field& full = dm_.TbCost.fieldByName(QStringLiteral("Sum_Full"));
        const QString typed = price->currentText();
        price->clear();
        price->addItems(priceItems(full.isNull() ? 0 : full.asFloat()));
        price->setEditText(typed);
    };
    cbSum_Real = combo(price, "cbSum_Real", QStringLiteral("Ціна"), {}, 1, 0, 0);
    cbArea = combo(new HeaderCombo(panel), "cbArea", QStringLiteral("Площа"),
                   {"100", "300", "500", "1000", "3000", "5000", "10000", "30000", "50000",
                    "100000", "300000", "500000", "1000000", "3000000", "5000000", "10000000",
                    "30000000", "50000000"},
                   2, 0, 2);
    cbPerimetr =
        combo(new HeaderCombo(panel), "cbPerimetr", QStringLiteral("Періметр"),
              {"100", "300", "500", "1000", "3000", "5000", "10000", "30000", "50000"}, 3, 0, 4);
    cbCountObject = combo(new HeaderCombo(panel), "cbCountObject", QStringLiteral("Ділянок"),
                          {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 4, 1, 2);
    cbCountPoint = combo(new HeaderCombo(panel), "cbCountPoint", QStringLiteral("Точок"),
                         {"4", "5", "6", "7", "8", "9", "10", "20", "30", "40", "50"}, 5, 1, 4);
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
}

QStringList TEditParam::priceItems(double s) {
    const double values[] = {
        std::trunc(s),         std::trunc(s / 10) * 10,         std::trunc(s / 100) * 100,
        sys::roundHalfEven(s), sys::roundHalfEven(s / 10) * 10, sys::roundHalfEven(s / 100) * 100};
    QStringList items;
    for (double v : values)
        items << sys::formatFloat(QStringLiteral("0.00"), v);
    return items;
}

void TEditParam::guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        if (dm_.TbCost.isActive()) dm_.TbCost.cancel();
        ui::ShowError(e);
    }
}

namespace {

struct HeaderField {
    QComboBox* TEditParam::*combo;
    const char* field;
    bool money; // shown with two decimals, else as a whole number
};

const HeaderField kHeader[] = {
    {&TEditParam::cbSum_Real, "Sum_Real", true},
    {&TEditParam::cbArea, "Area", true},
    {&TEditParam::cbPerimetr, "Perimetr", true},
    {&TEditParam::cbCountObject, "CountObject", false},
    {&TEditParam::cbCountPoint, "CountPoint", false},
};

// The text a combo shows for its field.
QString headerText(const HeaderField& h, const db::Field& f) {
    if (f.isNull()) return {};
    return h.money ? sys::formatFloat(QStringLiteral("0.00"), f.asFloat())
                   : QString::number(f.asInteger());
}

// The value a combo's text writes, read as SyncHeaderField reads it: text without a digit reads
// as 0.
QVariant headerValue(const HeaderField& h, const QString& text) {
    return h.money ? QVariant(common::TxtToFloat(text, 0)) : QVariant(common::TxtToInt(text));
}

// Whether the text of combo N empties its field: an empty box leaves the header value empty (not
// 0), and a price of 0 is no price.
bool clearsField(int N, const QString& text, const QVariant& value) {
    return text.trimmed().isEmpty() || (N == 1 && value.toDouble() == 0);
}

// Raises ConversionError for a text that is no number for its combo: one the reading would take
// only in part ("12а", "abc"), and a count that is not a whole number. An empty combo is read
// as Enter always read it.
void checkHeaderText(const HeaderField& h, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (!common::TxtIsNumber(text)) throw sys::ConversionError::notANumber(text);
    if (h.money) return;
    const double v = common::TxtToFloat(text, 0);
    if (v != std::trunc(v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        throw sys::ConversionError::notAnInteger(text);
}

// The caption of the label that names the combo.
QString captionOf(const QComboBox* box) {
    for (const QLabel* label : box->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == box) return label->text();
    return box->objectName();
}

} // namespace

void TEditParam::SyncHeaderField(int N) {
    db::DataSet& cost = dm_.TbCost;
    if (!cost.isActive() || cost.isEmpty()) return;
    if (N == 0) {
        for (const HeaderField& h : kHeader)
            (this->*h.combo)
                ->setEditText(headerText(h, cost.fieldByName(QString::fromLatin1(h.field))));
        return;
    }
    if (N < 1 || N > 5) return;
    const HeaderField& h = kHeader[N - 1];
    guarded([&] {
        const QString text = (this->*h.combo)->currentText();
        // Read before the row is touched: text that is no number changes nothing.
        const QVariant value = headerValue(h, text);
        const auto write = [&] {
            cost.edit();
            db::Field& f = cost.fieldByName(QString::fromLatin1(h.field));
            if (clearsField(N, text, value))
                f.clear();
            else
                f.setValue(value);
            cost.post();
        };
        // The price is the user's own; the area, perimeter and counts price the estimate.
        if (N == 1)
            write();
        else
            storePriced(write);
    });
}

void TEditParam::storePriced(const std::function<void()>& write) {
    if (!main_) {
        write();
        return;
    }
    // What was typed in the grid is stored first, with the line shown.
    SelectTreeSection();
    main_->asPricedCommand(write, QStringLiteral("Зміну не внесено, кошторис залишився без змін."));
    // The sums the calculation gave the parameters of sum kinds show at once.
    LoadSectionParams();
}

bool TEditParam::headerChanged(int N) const {
    db::DataSet& cost = dm_.TbCost;
    if (N < 1 || N > 5 || !cost.isActive() || cost.isEmpty()) return false;
    const HeaderField& h = kHeader[N - 1];
    const db::Field& f = cost.fieldByName(QString::fromLatin1(h.field));
    const QString text = (this->*h.combo)->currentText();
    if (text == headerText(h, f)) return false;
    try {
        checkHeaderText(h, text);
    } catch (const sys::ConversionError&) {
        return true;
    }
    // The same value typed otherwise ("25000" for 25000,00) changes nothing.
    const QVariant value = headerValue(h, text);
    if (clearsField(N, text, value)) return !f.isNull();
    if (f.isNull()) return true;
    return h.money ? f.asFloat() != value.toDouble() : f.asInteger() != value.toInt();
}

bool TEditParam::TakeHeaderField(int N, bool always) {
    if (N < 1 || N > 5) return true;
    // A message or a window shown while a combo is taken must not take it again.
    if (taking_) return false;
    if (!always && !headerChanged(N)) return true;
    const QScopedValueRollback<bool> scope(taking_, true);
    const HeaderField& h = kHeader[N - 1];
    QComboBox* box = this->*h.combo;
    try {
        checkHeaderText(h, box->currentText());
    } catch (const sys::ConversionError& e) {
        const QString stored = headerText(h, dm_.TbCost.fieldByName(QString::fromLatin1(h.field)));
        if (ending()) {
            // Nobody is there to correct it: the text is given up and the combo shows what the
            // estimate holds; the message goes wherever the program's end sends messages.
            box->setEditText(stored);
            ui::ErrorBox(QStringLiteral("Програму закрито, а значення «%1» не записано: %2.")
                             .arg(captionOf(box), e.message()));
            return false;
        }
        ui::ErrorBox(
            QStringLiteral("Значення «%1» не записано: %2.\nВиправте його; у кошторисі %3.")
                .arg(captionOf(box), e.message(),
                     stored.isEmpty() ? QStringLiteral("воно порожнє")
                                      : QStringLiteral("записано ") + stored));
        box->setFocus();
        return false;
    }
    SyncHeaderField(N);
    return true;
}

bool TEditParam::TakeHeaderFields() {
    // The first one refused keeps the focus; at the program's end each is taken or given up. A
    // window the program's end closed while a message was shown takes nothing more.
    bool taken = true;
    for (int N = 1; N <= 5 && isVisible() && (taken || ending()); ++N)
        taken = TakeHeaderField(N) && taken;
    return taken;
}

void TEditParam::done(int result) {
    const bool shown = isVisible();
    const bool taken = TakeHeaderFields();
    if (shown && !isVisible()) return; // closed by the program's end while a message was shown
    if (!taken && !ending()) return;
    ui::ModalForm::done(result);
}

void TEditParam::writeFlags() {
    db::DataSet& cost = dm_.TbCost;
    cost.edit();
    for (const Switch& s : switches())
        cost.fieldByName(QString::fromLatin1(s.flag))
            .setValue(yesNo((this->*s.action)->isChecked()));
    cost.post();
}

void TEditParam::tbCalcClick() {
    if (!dm_.TbCost.isActive() || dm_.TbCost.isEmpty()) return;
    guarded([this] {
        writeFlags();
        SelectTreeSection();
        if (main_) main_->tbCalc->trigger();
        // The sums the calculation gave the parameters of sum kinds show at once.
        LoadSectionParams();
    });
}

void TEditParam::switchClick(QAction* sw) {
    const auto& all = switches();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [&](const Switch& s) { return this->*s.action == sw; });
    if (it == all.end() || !dm_.TbCost.isActive() || dm_.TbCost.isEmpty()) return;
    const bool on = sw->isChecked();
    if (main_) {
        try {
            settings::SettingsFile(main_->StartPath).write(*it->key, on);
        } catch (const std::exception& e) {
            // The estimate still takes the switch; only the setting for other estimates is lost.
            ui::ShowError(e);
        }
        (main_->setupWindow()->*(it->box))->setChecked(on);
    }
    guarded([&] {
        storePriced([&] {
            dm_.TbCost.edit();
            dm_.TbCost.fieldByName(QString::fromLatin1(it->flag)).setValue(yesNo(on));
            dm_.TbCost.post();
        });
    });
}

void TEditParam::tbSetupClick() {
    if (!main_) return;
    TSetup* setup = main_->setupWindow();
    setup->exec();
    if (setup->Hint != QLatin1String("Ok")) return;
    const settings::SettingsFile file(main_->StartPath);
    for (const Switch& s : switches())
        (this->*s.action)->setChecked(file.read(*s.key));
    tbCalcClick();
}

void TEditParam::tbEditClick() {
    if (!main_ || !dm_.TbCost.isActive() || dm_.TbCost.isEmpty()) return;
    guarded([this] {
        TNewCost& editor = main_->headerEditor();
        dm_.TbCost.edit();
        editor.Hint = QStringLiteral("Edit");
        editor.ShowModal();
        if (editor.Hint != QLatin1String("Ok")) return;
        // The header just saved (and the estimate priced with it) is what the window shows.
        SyncHeaderField(0);
        SelectTreeSection();
    });
}

void TEditParam::reloadOn(const db::DataSet& collections) {
    FillSectionTree(currentKey(collections, "ID_Service"), currentKey(dm_.TbCostLnk, "ID_CostLnk"));
    LoadSectionParams();
}

void TEditParam::tbNewClick() {
    if (!main_ || !dm_.TbCost.isActive() || dm_.TbCost.isEmpty()) return;
    guarded([this] {
        SelectTreeSection();
        main_->N5->trigger();
        reloadOn(dm_.TbCostLnk);
    });
}

void TEditParam::ToolButton3Click() {
    if (!main_ || !dm_.TbCost.isActive() || dm_.TbCost.isEmpty()) return;
    guarded([this] {
        SelectTreeSection();
        main_->N4->trigger();
        reloadOn(dm_.TbCostLnk);
    });
}

void TEditParam::tbDeleteClick() {
    QTreeWidgetItem* node = form->TreeView1->currentItem();
    if (!node) return;
    guarded([&] {
        // What was typed for the shown line is kept before the tree changes under it.
        StoreSectionParams();
        if (!dm_.TbCostSrv.locate(QStringLiteral("ID_Service"), node->data(0, Qt::UserRole)))
            return;
        const int lineId = node->data(0, Qt::UserRole + 1).toInt();
        // Whole or not at all with the calculation that follows it, and kept at once.
        bool calculated = false;
        const auto remove = [&](db::DataSet& ds) {
            if (main_) {
                main_->deleteAndRecalculate(ds);
                calculated = true;
            } else {
                ds.remove();
            }
        };
        if (lineId > 0 && dm_.TbCostLnk.locate(QStringLiteral("ID_CostLnk"), lineId)) {
            remove(dm_.TbCostLnk);
            delete node;
        } else if (lineId == 0 && dm_.TbCostLnk.isEmpty()) {
            remove(dm_.TbCostSrv);
            delete node;
        }
        // The shown line may be gone: nothing is stored for it any more.
        CurCostLnkID = 0;
        rows_.clear();
        reloadOn(dm_.TbCostLnk);
        if (main_ && !calculated) main_->tbCalc->trigger();
        LoadSectionParams();
    });
}

void TEditParam::tbCreateListClick() {
    if (!ui::ConfirmOkCancel(
            QStringLiteral("Створити новий шаблон з переліком розділів даного кошторису ?")))
        return;
    guarded([this] {
        StoreSectionParams();
        db::DataSet& templates = dm_.TbListService;
        db::DataSet& templateLines = dm_.TbListServiceLnk;
        for (db::DataSet* ds : {&templates, &templateLines})
            if (!ds->isActive()) ds->open();
        TNewTemplate& editor =
            ui::formInstance(NewTemplate, dm_, main_ ? static_cast<QWidget*>(main_) : this);
        templates.append();
        editor.Hint = QStringLiteral("New");
        editor.ShowModal();
        if (editor.Hint != QLatin1String("Ok")) return;

        db::DataSet& collections = dm_.TsCostSrv;
        db::DataSet& lines = dm_.TsCostLnk;
        auto copyLines = [&] {
            collections.close();
            lines.close();
            collections.open();
            lines.open();
            for (collections.first(); !collections.eof(); collections.next())
                for (lines.first(); !lines.eof(); lines.next()) {
                    templateLines.append();
                    for (const char* name : {"ID_Service", "ID_ServiceList", "ID_ServiceType",
                                             "Number", "Name", "Note"}) {
                        const QString field = QString::fromLatin1(name);
                        templateLines.fieldByName(field).setValue(lines.fieldByName(field).value());
                    }
                    templateLines.post();
                }
        };
        try {
            // The lines come in whole or not at all.
            if (main_)
                main_->asOneCommand(copyLines,
                                    QStringLiteral("Розділи кошторису до шаблону не додано."));
            else
                copyLines();
        } catch (...) {
            collections.close();
            lines.close();
            throw;
        }
        collections.close();
        lines.close();
        if (main_) main_->nListTemplate->trigger();
    });
}

void TEditParam::tbPrintClick() {
    if (main_)
        main_->OpenReport(main_->ReportPath + QLatin1Char('/') + printing::kEstimateTemplate, 0,
                          main_->aPrint1->text());
}

void TEditParam::tbPrint2Click() {
    if (main_)
        main_->OpenReport(main_->ReportPath + QLatin1Char('/') + printing::kEstimateTemplate2, 0,
                          main_->aPrint2->text());
}

// ---- window events -----------------------------------------------------------------------------

void TEditParam::showEvent(QShowEvent* event) {
    ui::ModalForm::showEvent(event);
    FormShow();
}

bool TEditParam::event(QEvent* event) {
    const bool handled = ui::ModalForm::event(event);
    if (!inEvent_ &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)) {
        inEvent_ = true;
        if (event->type() == QEvent::WindowActivate)
            FormActivate();
        else
            FormDeactivate();
        inEvent_ = false;
    }
    return handled;
}

void TEditParam::FormShow() {
    db::DataSet& cost = dm_.TbCost;
    if (!cost.isActive() || cost.isEmpty()) return;
    const QString startPath = main_ ? main_->StartPath : QStringLiteral(".");
    const settings::SettingsFile file(startPath);
    for (const Switch& s : switches()) {
        const db::Field& flag = cost.fieldByName(QString::fromLatin1(s.flag));
        (this->*s.action)
            ->setChecked(fieldEmpty(flag) ? file.read(*s.key)
                                          : flag.asString().trimmed() == QLatin1String("T"));
    }
    SyncHeaderField(0);
    // The tree is filled here too: a desktop may show the window without bringing it to the
    // front, and it must not stand empty until then.
    FormActivate();
}

void TEditParam::FormActivate() {
    // The reload gives the tree the focus; a combo whose text was refused keeps it, as the
    // message that refused it took the window from the front.
    QWidget* focused = focusWidget();
    guarded([this] { reloadOn(dm_.TbCostSrv); });
    for (int N = 1; N <= 5; ++N)
        if (focused == this->*kHeader[N - 1].combo && headerChanged(N)) focused->setFocus();
}

void TEditParam::FormDeactivate() {
    // A closing window has stored its grid and its header values already.
    if (!isVisible()) return;
    guarded([this] { StoreSectionParams(); });
    TakeHeaderFields();
}
