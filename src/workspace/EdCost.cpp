#include "EdCost.h"

#include "ui_TNewCost.h"

#include "calc/TCostCalc.h"
#include "common/QirFunctions.h"
#include "data/module/TDM4.h"
#include "platform/db/UserText.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/FileWrite.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ValueListEditor.h"

#include <QAction>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include <algorithm>

QPointer<TNewCost> NewCost;

namespace {

const QString kNumberRefusal =
    QStringLiteral("Перед збереженням необхідно заповнити поле \"Номер\" !");

bool editing(const db::DataSet& ds) {
    return ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert;
}

// "Field01" .. "Field20": the column of free field r.
QString freeFieldColumn(int r) {
    return QStringLiteral("Field%1").arg(r, 2, 10, QLatin1Char('0'));
}

QString defaultCaption(int r) {
    return QStringLiteral("Значення № %1").arg(r);
}

// A select of one column's distinct values; the names are the program's own identifiers.
QString distinctValues(const char* table, const QString& column) {
    return QStringLiteral("SELECT \"%1\" FROM \"%2\" GROUP BY \"%1\"")
        .arg(column, QString::fromLatin1(table));
}

// The lines of the captions file: the caption before the first equals sign, the value after it.
ui::ValueListEditor::Rows parseCaptions(const QByteArray& bytes) {
    QStringList lines = sys::fromCp1251(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // the end of the last line
    ui::ValueListEditor::Rows rows;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            rows.emplace_back(line, QString());
        else
            rows.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    return rows;
}

} // namespace

TNewCost::TNewCost(TDM4& dm, QWidget* parent)
    : ui::ModalForm(parent), dm_(dm), form_(std::make_unique<Ui::TNewCost>()) {
    form_->setupUi(this);
    setObjectName(QStringLiteral("TNewCost"));
    HelpContext = 3;

    DBEdit1 = form_->DBEdit1;
    cbCust_Name = form_->cbCust_Name;
    cbAddress = form_->cbAddress;
    cbAgreement = form_->cbAgreement;
    cbCust_Post = form_->cbCust_Post;
    cbCust_Doc = form_->cbCust_Doc;
    cbTypePrivate = form_->cbTypePrivate;
    cbTypeUses = form_->cbTypeUses;
    cbTypeTake = form_->cbTypeTake;
    cbCost_Date = form_->cbCost_Date;
    pCost_Date = form_->pCost_Date;
    leValue = form_->leValue;
    Splitter1 = form_->Splitter1;
    sbSave = form_->sbSave;
    sbExit = form_->sbExit;

    ui::bindDataControls(this, &dm_.DbCost);
    // The look-ups write their fields at the save; a message about one calls it by its label.
    for (const LookUp& l : lookUps())
        dm_.TbCost.setFieldCaption(QString::fromLatin1(l.column), ui::labelOf(this, l.combo));

    leValue->setTitles(QStringLiteral("Назва"), QStringLiteral("Значення"));
    leValue->setKeysEditable(true);
    leValue->setColumnWidth(0, 115);
    leValue->setColumnWidth(1, 193);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    sbSave->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    sbExit->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    connect(sbSave, &QPushButton::clicked, this, &TNewCost::sbSaveClick);
    connect(sbExit, &QPushButton::clicked, this, &TNewCost::sbExitClick);
    connect(cbCost_Date, &QCheckBox::clicked, this, &TNewCost::cbCost_DateClick);
    connect(leValue, &QTableWidget::cellClicked, this, &TNewCost::leValueClick);
    connect(leValue, &QTableWidget::currentCellChanged, this, &TNewCost::leValueClick);

    aExit = new QAction(this);
    aExit->setObjectName(QStringLiteral("aExit"));
    aExit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(aExit, &QAction::triggered, this, &TNewCost::sbExitClick);
    addAction(aExit);

    // Room for the long texts of the look-up lists, within the screen.
    QSize size(1200, 720);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

TNewCost::~TNewCost() = default;

std::vector<TNewCost::LookUp> TNewCost::lookUps() const {
    return {
        {cbCust_Name, "Cust_Name", {}},
        {cbAddress, "Address", {}},
        {cbAgreement, "Agreement", {}},
        {cbCust_Post, "Cust_Post", {}},
        {cbCust_Doc, "Cust_Doc", {}},
        {cbTypePrivate,
         "TypePrivate",
         {QStringLiteral("державна"), QStringLiteral("комунальна"), QStringLiteral("приватна")}},
        {cbTypeUses, "TypeUses", {}},
        {cbTypeTake,
         "TypeTake",
         {QStringLiteral("власність"), QStringLiteral("постійне користування"),
          QStringLiteral("тимчасове користування"), QStringLiteral("оренда")}},
    };
}

QString TNewCost::folder() const {
    return startPath ? startPath() : dm_.Path;
}

QString TNewCost::captionsFile() const {
    return QDir(folder()).filePath(kCaptionsFile);
}

settings::Settings TNewCost::settingsInForce() const {
    if (setupSettings) return setupSettings();
    settings::Settings s;
    s.load(folder());
    return s;
}

namespace {

// Whether a word of `text` begins with `stem`: "роки" and "Рік" do, "строк" does not, since a
// unit is only ever written as a word of its own.
bool hasWordStartingWith(const QString& text, const QString& stem) {
    for (qsizetype at = text.indexOf(stem, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(stem, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !text[at - 1].isLetter()) return true;
    }
    return false;
}

} // namespace

QDate TNewCost::contractEnd(const QDate& first, const QString& term) {
    const qint64 n = common::TxtToInt(term);
    // "1 Рік", "2 Роки" and "6 Міс." count as much as their lower-case forms.
    if (hasWordStartingWith(term, QStringLiteral("рік")) ||
        hasWordStartingWith(term, QStringLiteral("рок")))
        return first.addDays(365 * n);
    if (hasWordStartingWith(term, QStringLiteral("міс"))) return first.addDays(30 * n);
    return first.addDays(n);
}

void TNewCost::showEvent(QShowEvent* event) {
    ui::ModalForm::showEvent(event);
    // A window restored from the task bar keeps what is being typed.
    if (!event->spontaneous()) FormShow();
}

void TNewCost::FormShow() {
    db::DataSet& cost = dm_.TbCost;
    DBEdit1->setFocus();
    if (Hint == QLatin1String("New"))
        setWindowTitle(QStringLiteral("Створення кошторису"));
    else if (Hint == QLatin1String("Edit"))
        setWindowTitle(QStringLiteral("Зміна кошторису"));

    for (const LookUp& l : lookUps()) {
        const QString column = QString::fromLatin1(l.column);
        QStringList values;
        try {
            dm_.FillStrings(distinctValues("Cost", column), values);
        } catch (const std::exception& e) {
            ui::ShowError(e); // the list offers less; typing stays possible
        }
        l.combo->clear();
        l.combo->addItems(l.fixed + values);
        l.combo->setEditText(cost.fieldByName(column).asString());
        if (QLineEdit* line = l.combo->lineEdit())
            line->setCursorPosition(0); // a long text shows its beginning
    }

    const db::Field& date = cost.fieldByName(QStringLiteral("Cost_Date"));
    const bool dated = !date.isNull() && date.asDate().isValid();
    pCost_Date->setDate(dated ? date.asDate() : QDate::currentDate());
    cbCost_Date->setChecked(dated);
    cbCost_DateClick();

    loadFreeFields();
    setListHeight(settings::SettingsFile(folder()).read(settings::ParamListHeight));
    filled_ = ui::inputsShown(this);
    shownHeader_.clear();
    for (int i = 0; i < cost.fieldCount(); ++i)
        shownHeader_ << cost.field(i).value();
    shownFree_.clear();
    for (int r = 0; r < kFreeFields; ++r)
        shownFree_ << leValue->value(r);
}

bool TNewCost::changedHere(int fieldIndex, const QVariant& value) const {
    const QVariant shown = fieldIndex < shownHeader_.size() ? shownHeader_[fieldIndex] : QVariant();
    if (value.isNull() || shown.isNull()) return value.isNull() != shown.isNull();
    return value != shown;
}

bool TNewCost::pricingChanged() const {
    for (const QString& column : calc::pricingColumns()) {
        const db::Field& f = dm_.TbCost.fieldByName(column);
        if (changedHere(f.index(), f.value())) return true;
    }
    return false;
}

void TNewCost::loadFreeFields() {
    if (QFile file(captionsFile()); file.exists()) {
        if (file.open(QIODevice::ReadOnly))
            leValue->setRows(parseCaptions(file.readAll()));
        else
            ui::ErrorBox(QStringLiteral("Не вдалося прочитати файл \"%1\"").arg(file.fileName()));
    }
    // Rows and fields go by position, so that equal captions do not share one value.
    const QStringList stored = storedFreeFields();
    for (int r = 1; r <= kFreeFields; ++r) {
        if (leValue->rowCount() < r)
            leValue->appendRow(defaultCaption(r), stored[r - 1]);
        else
            leValue->setValue(r - 1, stored[r - 1]);
    }
}

QStringList TNewCost::storedFreeFields() {
    db::DataSet& fields = dm_.TbCostField;
    if (!fields.isActive()) fields.open();
    // A new estimate has no free-field row yet: what the list still holds is another's.
    const QVariant id = dm_.TbCost.fieldByName(QStringLiteral("ID_Cost")).value();
    const bool own = !fields.isEmpty() && !id.isNull() &&
                     fields.fieldByName(QStringLiteral("ID_Cost")).value() == id;
    QStringList values;
    for (int r = 1; r <= kFreeFields; ++r)
        values << (own ? fields.fieldByName(freeFieldColumn(r)).asString() : QString());
    return values;
}

void TNewCost::takeStoredUntouched(const std::vector<int>& touched) {
    db::DataSet& cost = dm_.TbCost;
    const auto isTouched = [&](int index) {
        return std::find(touched.begin(), touched.end(), index) != touched.end();
    };
    for (int i = 0; i < cost.fieldCount() && i < shownHeader_.size(); ++i)
        if (!isTouched(i)) shownHeader_[i] = cost.field(i).value();
    // The controls that are not bound to the row show it again where the user left them alone.
    for (const LookUp& l : lookUps()) {
        const db::Field& f = cost.fieldByName(QString::fromLatin1(l.column));
        if (!isTouched(f.index())) l.combo->setEditText(f.asString());
    }
    const db::Field& date = cost.fieldByName(QStringLiteral("Cost_Date"));
    if (!isTouched(date.index())) {
        const bool dated = !date.isNull() && date.asDate().isValid();
        if (dated) pCost_Date->setDate(date.asDate());
        cbCost_Date->setChecked(dated);
        cbCost_DateClick();
    }
    const QStringList stored = storedFreeFields();
    for (int r = 0; r < kFreeFields && r < shownFree_.size(); ++r) {
        if (leValue->value(r) != shownFree_[r]) continue; // the user's own
        leValue->setValue(r, stored[r]);
        shownFree_[r] = stored[r];
    }
}

void TNewCost::setListHeight(int height) {
    if (QLayout* l = layout()) l->activate();
    const int total = Splitter1->height();
    const int list = std::max(height, 40);
    Splitter1->setSizes({std::max(total - list - Splitter1->handleWidth(), 40), list});
}

void TNewCost::cbCost_DateClick() {
    pCost_Date->setEnabled(cbCost_Date->isChecked());
}

void TNewCost::leValueClick() {
    const int row = leValue->currentRow();
    if (row < 0) return;
    leValue->setPickList(row, {});
    if (row >= kFreeFields) return;
    QStringList values;
    try {
        dm_.FillStrings(distinctValues("CostField", freeFieldColumn(row + 1)), values);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
    leValue->setPickList(row, values);
}

void TNewCost::sbSaveClick() {
    db::DataSet& cost = dm_.TbCost;
    // What is still being typed reaches its field or its row first.
    leValue->commitEdit();
    if (!ui::updateRecord(this)) return;
    try {
        if (common::trimBlanks(cost.fieldByName(QStringLiteral("Cost_Number")).asString())
                .isEmpty()) {
            ui::ErrorBox(kNumberRefusal);
            return;
        }
        // The free fields and their captions are stored only after the header, when the window
        // is about to close: a text they cannot hold is refused now, while it can be corrected.
        for (const auto& [caption, value] : leValue->rows()) {
            for (const QString* text : {&caption, &value}) {
                const QString refusal = sys::unstorableTextRefusal(caption, *text);
                if (!refusal.isEmpty()) {
                    ui::ErrorBox(refusal);
                    return;
                }
            }
        }
        for (const LookUp& l : lookUps())
            cost.fieldByName(QString::fromLatin1(l.column)).setValue(l.combo->currentText());
        db::Field& date = cost.fieldByName(QStringLiteral("Cost_Date"));
        date.setValue(cbCost_Date->isChecked() ? QVariant(pCost_Date->date()) : QVariant());

        const settings::Settings setup = settingsInForce();
        db::Field& first = cost.fieldByName(QStringLiteral("DateFirst"));
        db::Field& last = cost.fieldByName(QStringLiteral("DateLast"));
        if (setup.workStart && !date.isNull() && first.isNull()) first.setValue(date.value());
        const QString term =
            common::trimBlanks(cost.fieldByName(QStringLiteral("Termin")).asString());
        if (setup.workFinish && !term.isEmpty() && !first.isNull() && last.isNull()) {
            // A date beyond the calendar's reach (a mistyped term) is not filled in.
            const QDate end = contractEnd(first.asDate(), term);
            if (end.isValid() && end.year() >= 1 && end.year() <= 9999) last.setValue(end);
        }
    } catch (const std::exception& e) {
        // The record keeps its state and what was typed; the window stays open.
        ui::ShowError(e);
        return;
    }
    if (!storeEstimate()) return;
    // The estimate is saved: whatever the settings files meet is said, and the answer is that it
    // was saved.
    const auto step = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const sys::FileError& e) {
            ui::ErrorBox(e.message());
        } catch (const std::exception& e) {
            ui::ShowError(e);
        }
    };
    step([this] { writeCaptionsFile(); });
    step([this] {
        settings::SettingsFile(folder()).write(settings::ParamListHeight, leValue->height());
    });
    Hint = QStringLiteral("Ok");
    close();
}

namespace {

// The header as the window has it before it is posted: what was typed, in the record's state.
struct TypedHeader {
    bool inserting = false;
    std::vector<std::pair<int, QVariant>> values; // by field index, the key left out
};

TypedHeader typedHeader(db::DataSet& cost) {
    TypedHeader typed{cost.state() == db::DataSetState::Insert, {}};
    for (int i = 0; i < cost.fieldCount(); ++i) {
        const db::Field& f = cost.field(i);
        if (!f.isCalculated() && f.fieldName().compare(cost.keyField, Qt::CaseInsensitive) != 0)
            typed.values.emplace_back(i, f.value());
    }
    return typed;
}

} // namespace

bool TNewCost::storeEstimate() {
    db::DataSet& cost = dm_.TbCost;
    const TypedHeader typed = typedHeader(cost);
    // What the user changed in this window; the rest is not written over what is stored.
    std::vector<int> touched;
    for (const auto& [index, value] : typed.values)
        if (changedHere(index, value)) touched.push_back(index);
    // A new estimate has no lines to price yet.
    const bool priced = !typed.inserting && pricingChanged();
    try {
        // The header, its free fields and the estimate priced with them are saved whole.
        const auto store = [this, &cost] {
            cost.post();
            storeFreeFields();
        };
        if (saveCommand) {
            saveCommand(store, priced);
        } else {
            db::Savepoint whole(dm_.ftrNorel);
            store();
            whole.release();
        }
    } catch (const std::exception& e) {
        // A new header the database refuses stays as typed, for correction. A stored one is read
        // again first: it may have been refused because another user saved it meanwhile.
        if (editing(cost) && typed.inserting) {
            ui::ShowError(e);
            return false;
        }
        // Refused part-way: the database has the estimate as it was before. The datasets are
        // read again as it has them, and the window goes on with what was typed.
        try {
            cost.cancel();
            for (db::DataSet* ds : {&dm_.TbCostParam, &dm_.TbCostField}) {
                if (editing(*ds)) ds->cancel();
                if (ds->isActive()) ds->fullRefresh();
            }
            if (typed.inserting) {
                cost.fullRefresh(); // the new row is not there
                cost.append();
            } else {
                cost.refreshRecord();
                cost.edit();
            }
            // An estimate stored already keeps what others saved meanwhile in the fields the
            // user did not change here; a new one takes all that was typed.
            for (const auto& [index, value] : typed.values) {
                const bool own = typed.inserting ||
                                 std::find(touched.begin(), touched.end(), index) != touched.end();
                if (own && cost.field(index).value() != value) cost.field(index).setValue(value);
            }
            if (!typed.inserting) takeStoredUntouched(touched);
        } catch (const std::exception&) {
            // The reason of the refusal matters more than a failed re-read.
        }
        const auto* calcError = dynamic_cast<const calc::CalcError*>(&e);
        ui::ErrorBox(
            QStringLiteral("Кошторис не збережено, у базі даних він залишився без змін:\n") +
            (calcError ? calcError->reason() : db::userText(e)));
        return false;
    }
    try {
        commitEstimate();
    } catch (const std::exception& e) {
        // Saved in the transaction: the next commit takes it.
        ui::ShowError(e);
    }
    return true;
}

void TNewCost::writeCaptionsFile() {
    QByteArray bytes;
    for (const auto& [caption, value] : leValue->rows())
        bytes += sys::toCp1251(caption + QLatin1Char('=') + value) + "\r\n";
    sys::writeFile(captionsFile(), bytes);
}

void TNewCost::storeFreeFields() {
    db::DataSet& fields = dm_.TbCostField;
    if (!fields.isActive()) fields.open();
    try {
        if (fields.isEmpty())
            fields.append(); // its estimate comes from the data module's new-record rule
        else
            fields.edit();
        // Row r holds field r, whatever its caption; rows past the last field are only captions.
        const int count = std::min(leValue->rowCount(), kFreeFields);
        for (int r = 1; r <= count; ++r)
            fields.fieldByName(freeFieldColumn(r)).setValue(leValue->value(r - 1));
        fields.post();
    } catch (...) {
        if (editing(fields)) fields.cancel();
        throw;
    }
}

void TNewCost::commitEstimate() {
    db::DataSet& cost = dm_.TbCost;
    const QVariant id = cost.fieldByName(QStringLiteral("ID_Cost")).value();
    dm_.ftrNorel.commit();
    if (cost.fieldByName(QStringLiteral("ID_Cost")).value() != id)
        cost.locate(QStringLiteral("ID_Cost"), id, {.caseInsensitive = true});
}

void TNewCost::sbExitClick() {
    Hint = QStringLiteral("Cancel");
    cancelEstimate();
    close();
}

void TNewCost::cancelEstimate() {
    if (editing(dm_.TbCost)) dm_.TbCost.cancel();
}

void TNewCost::endRequested() {
    // Untouched, the window leaves nothing behind: closing cancels it (a new estimate is never
    // made bare). Touched, the header is saved whole when it passes the checks, else given up.
    if (ui::inputsShown(this) == filled_) return;
    sbSaveClick();
    if (Hint != QLatin1String("Ok"))
        ui::ErrorBox(QStringLiteral("Програму закрито, а введене у вікні \"%1\" не збережено.")
                         .arg(windowTitle()));
}

void TNewCost::formClosing() {
    if (Hint != QLatin1String("Ok") && Hint != QLatin1String("Cancel")) {
        cancelEstimate();
        Hint = QStringLiteral("Cancel");
    }
}
