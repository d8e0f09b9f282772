/*
 * Edits the program's settings: seventeen line edits, four editable combo boxes and seven check
 * boxes. textFields, comboFields and checkFields pair each control with a member of
 * settings::Settings, and toControls and fromControls walk these lists. TransferSettings(1) loads
 * the file found through paths_.startPath into the shared settings_ holder and fills the controls;
 * any other mode reads the controls back and saves. Settings are reloaded on construction, on each
 * non-spontaneous show and in done, so every close, saved or not, leaves settings_ matching the
 * file. Hint holds "Ok" after a save and "Cancel" otherwise.
 */
#include "TSetup.h"

#include "platform/sys/IniFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for section headings and for the labels of the main fields.
QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Sets the object name and returns the same pointer with its own type, so a control can be created
// and named in one expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Editable, so a value outside the list can be typed; the items are suggestions only, and the
// text, not the index, is what gets stored.
QComboBox* percentCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(true);
    c->addItems(items);
    return c;
}

} // namespace

// The settings and paths are held by reference, so both must outlive the dialog.
TSetup::TSetup(settings::Settings& settings, settings::StartPaths& paths, QWidget* parent)
    : QDialog(parent), settings_(settings), paths_(paths) {
    setObjectName(QStringLiteral("Setup"));
    setWindowTitle(QStringLiteral("Параметри"));
    resize(850, 600);
    ui::placeOnShow(this);
    // The controls must exist before TransferSettings fills them.
    buildForm();
    TransferSettings(1);
}

void TSetup::buildForm() {
    auto edit = [this](const char* name) { return named(new QLineEdit(this), name); };
    edFirm = edit("edFirm");
    edBoss = edit("edBoss");
    edBossPos = edit("edBossPos");
    edBossPos2 = edit("edBossPos2");
    edBossDoc = edit("edBossDoc");
    edWorker = edit("edWorker");
    edWorkerPos = edit("edWorkerPos");
    edCode = edit("edCode");
    edLicense = edit("edLicense");
    edBank = edit("edBank");
    edCity = edit("edCity");
    edAddress = edit("edAddress");
    edPhone = edit("edPhone");
    edeMail = edit("edeMail");
    edNDSCode = edit("edNDSCode");
    edWorkPath = edit("edWorkPath");
    edReportPath = edit("edReportPath");

    // Left column: the firm and its people.
    auto* left = new QFormLayout;
    // Each label sits above its field, not beside it.
    left->setRowWrapPolicy(QFormLayout::WrapAllRows);
    left->addRow(boldLabel(QStringLiteral("Назва проектної організації"), this), edFirm);
    // A heading row with no field of its own.
    left->addRow(boldLabel(QStringLiteral("Керівник проектної організації"), this));
    left->addRow(QStringLiteral("ПІБ"), edBoss);
    left->addRow(QStringLiteral("посада"), edBossPos);
    left->addRow(QStringLiteral("посади"), edBossPos2);
    left->addRow(QStringLiteral("діє на підставі"), edBossDoc);
    left->addRow(boldLabel(QStringLiteral("Кошторис склав"), this));
    left->addRow(QStringLiteral("ПІБ"), edWorker);
    left->addRow(QStringLiteral("посада"), edWorkerPos);
    left->addRow(boldLabel(QStringLiteral("Код підприємства"), this), edCode);
    left->addRow(boldLabel(QStringLiteral("Ліцензія"), this), edLicense);
    left->addRow(boldLabel(QStringLiteral("Реквізити р/р"), this), edBank);
    left->addRow(boldLabel(QStringLiteral("Місто"), this), edCity);

    // Right column: contacts, taxes and switches.
    auto label = [this](const char* name, const QString& text) {
        return named(new QLabel(text, this), name);
    };
    auto check = [this](const char* name, const QString& text) {
        return named(new QCheckBox(text, this), name);
    };
    // The same suggested rates serve both taxes.
    const QStringList taxRates{QStringLiteral("13"), QStringLiteral("18"), QStringLiteral("20")};
    cbNDS = check("cbNDS", QStringLiteral("Платник ПДВ"));
    lbNDS = label("lbNDS", QStringLiteral("Відсоток"));
    edNDS = percentCombo(this, "edNDS", taxRates);
    lbPercent = label("lbPercent", QStringLiteral("%"));
    lbNDSCode = label("lbNDSCode", QStringLiteral("код платника ПДВ"));
    cbEDP = check("cbEDP", QStringLiteral("Єдиний податок"));
    lbEDP = label("lbEDP", QStringLiteral("Відсоток"));
    edEDP = percentCombo(this, "edEDP", taxRates);
    epPercent = label("epPercent", QStringLiteral("%"));
    cbExpertise = check("cbExpertise", QStringLiteral("Державна експертиза"));
    lbExpertisePercent1 = label("lbExpertisePercent1", QStringLiteral("Відсоток"));
    edExpertisePercent = percentCombo(this, "edExpertisePercent", {QStringLiteral("3")});
    lbExpertisePercent2 = label("lbExpertisePercent2", QStringLiteral("%"));
    lbExpertiseMinSum1 = label("lbExpertiseMinSum1", QStringLiteral("Мінімальна сума"));
    edExpertiseMinSum = percentCombo(this, "edExpertiseMinSum", {QStringLiteral("20")});
    lbExpertiseMinSum2 = label("lbExpertiseMinSum2", QStringLiteral("грн."));
    cbAutoAppend =
        check("cbAutoAppend", QStringLiteral("Автоматичне створення загальних положень"));
    cbIndex = check("cbIndex", QStringLiteral("Використання коефіцієнтів індексації"));
    cbWorkStart = check("cbWorkStart", QStringLiteral("Автоматичне заповнення дати початку робіт"));
    cbWorkFinish =
        check("cbWorkFinish", QStringLiteral("Автоматичне заповнення дати закінчення робіт"));

    auto* right = new QFormLayout;
    right->setRowWrapPolicy(QFormLayout::WrapAllRows);
    right->addRow(boldLabel(QStringLiteral("Адреса"), this), edAddress);
    right->addRow(boldLabel(QStringLiteral("Телефон"), this), edPhone);
    right->addRow(boldLabel(QStringLiteral("e-Mail"), this), edeMail);
    // Lays its widgets out left to right, with a stretch after them that keeps them to the left.
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets)
            h->addWidget(w);
        h->addStretch();
        return h;
    };
    right->addRow(cbNDS);
    right->addRow(row({lbNDS, edNDS, lbPercent, lbNDSCode, edNDSCode}));
    right->addRow(cbEDP);
    right->addRow(row({lbEDP, edEDP, epPercent}));
    right->addRow(cbExpertise);
    right->addRow(row({lbExpertisePercent1, edExpertisePercent, lbExpertisePercent2,
                       lbExpertiseMinSum1, edExpertiseMinSum, lbExpertiseMinSum2}));
    right->addRow(cbAutoAppend);
    right->addRow(cbIndex);
    right->addRow(cbWorkStart);
    right->addRow(cbWorkFinish);

    // Bottom: the folders and the buttons.
    SpeedButton1 = named(new QToolButton(this), "SpeedButton1");
    SpeedButton2 = named(new QToolButton(this), "SpeedButton2");
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton2->setText(QStringLiteral("…"));
    auto* folders = new QGridLayout;
    folders->addWidget(boldLabel(QStringLiteral("Робоча папка"), this), 0, 0);
    folders->addWidget(edWorkPath, 0, 1);
    folders->addWidget(SpeedButton2, 0, 2);
    folders->addWidget(boldLabel(QStringLiteral("Папка з шаблонами документів"), this), 1, 0);
    folders->addWidget(edReportPath, 1, 1);
    folders->addWidget(SpeedButton1, 1, 2);

    BitBtn1 = named(new QPushButton(QStringLiteral("Зберегти"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("Відмінити"), this), "BitBtn2");
    BitBtn1->setDefault(true); // Enter saves; Esc cancels through reject()
    // With auto-default off, a focused Cancel button does not take Enter away from Save.
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    // Pushes the folders and the buttons to the bottom of the window.
    main->addStretch();
    main->addLayout(folders);
    main->addLayout(buttons);

    aHelp = new QAction(this);
    aHelp->setObjectName(QStringLiteral("aHelp"));
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(aHelp);
    // F1 emits helpRequested with the topic "Setup"; the dialog shows no help itself.
    connect(aHelp, &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("Setup")); });

    connect(BitBtn1, &QPushButton::clicked, this, &TSetup::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSetup::BitBtn2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TSetup::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TSetup::SpeedButton2Click);
    // clicked fires only on user clicks, not on setChecked, so TransferSettings calls these three
    // handlers itself after loading.
    connect(cbNDS, &QCheckBox::clicked, this, &TSetup::cbNDSClick);
    connect(cbEDP, &QCheckBox::clicked, this, &TSetup::cbEDPClick);
    connect(cbExpertise, &QCheckBox::clicked, this, &TSetup::cbExpertiseClick);
}

// The one list serves both loading and saving, so a field added here is both filled and stored.
std::vector<std::pair<QLineEdit*, QString settings::Settings::*>> TSetup::textFields() const {
    using S = settings::Settings;
    return {{edWorkPath, &S::workPath},   {edReportPath, &S::reportPath}, {edFirm, &S::firm},
            {edBoss, &S::boss},           {edBossPos, &S::bossPos},       {edWorker, &S::worker},
            {edWorkerPos, &S::workerPos}, {edBossPos2, &S::bossPos2},     {edBossDoc, &S::bossDoc},
            {edCode, &S::code},           {edLicense, &S::license},       {edBank, &S::bank},
            {edCity, &S::city},           {edAddress, &S::address},       {edPhone, &S::phone},
            {edeMail, &S::eMail},         {edNDSCode, &S::ndsCode}};
}

std::vector<std::pair<QComboBox*, QString settings::Settings::*>> TSetup::comboFields() const {
    using S = settings::Settings;
    return {{edNDS, &S::ndsPercent},
            {edEDP, &S::edpPercent},
            {edExpertisePercent, &S::expertisePercent},
            {edExpertiseMinSum, &S::expertiseMinSum}};
}

std::vector<std::pair<QCheckBox*, bool settings::Settings::*>> TSetup::checkFields() const {
    using S = settings::Settings;
    return {{cbNDS, &S::nds},
            {cbEDP, &S::edp},
            {cbExpertise, &S::expertise},
            {cbAutoAppend, &S::autoAppend},
            {cbIndex, &S::index},
            {cbWorkStart, &S::workStart},
            {cbWorkFinish, &S::workFinish}};
}

// Combos are filled with setEditText, because a stored value need not be one of their items.
void TSetup::toControls() {
    for (const auto& [edit, field] : textFields())
        edit->setText(settings_.*field);
    for (const auto& [combo, field] : comboFields())
        combo->setEditText(settings_.*field);
    for (const auto& [check, field] : checkFields())
        check->setChecked(settings_.*field);
}

// Mirrors toControls; hidden tax fields are still read and saved.
void TSetup::fromControls() {
    for (const auto& [edit, field] : textFields())
        settings_.*field = edit->text();
    for (const auto& [combo, field] : comboFields())
        settings_.*field = combo->currentText();
    for (const auto& [check, field] : checkFields())
        settings_.*field = check->isChecked();
}

// Mode 1 loads; every other value saves. Saving takes the whole paths_ holder, while loading uses
// only startPath.
void TSetup::TransferSettings(int Mode) {
    if (Mode == 1) {
        settings_.load(paths_.startPath);
        toControls();
        // Sets each group's visibility to match the box just loaded, since setChecked emits no
        // clicked.
        cbNDSClick();
        cbEDPClick();
        cbExpertiseClick();
    } else {
        fromControls();
        settings_.save(paths_);
    }
}

void TSetup::cbNDSClick() {
    // Hides the rate and code fields while the box is unchecked, without clearing them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbNDS, edNDS, lbPercent, lbNDSCode, edNDSCode})
        w->setVisible(cbNDS->isChecked());
}

void TSetup::cbEDPClick() {
    for (QWidget* w : std::initializer_list<QWidget*>{lbEDP, edEDP, epPercent})
        w->setVisible(cbEDP->isChecked());
}

void TSetup::cbExpertiseClick() {
    for (QWidget* w : std::initializer_list<QWidget*>{lbExpertisePercent1, edExpertisePercent,
                                                      lbExpertisePercent2, lbExpertiseMinSum1,
                                                      edExpertiseMinSum, lbExpertiseMinSum2})
        w->setVisible(cbExpertise->isChecked());
}

void TSetup::BitBtn1Click() {
    try {
        // A FileError from saving is caught here; any other exception passes on.
        TransferSettings(2);
    } catch (const sys::FileError& e) {
        // Nothing is lost: the window stays open with what was typed.
        ui::ErrorBox(e.message());
        return;
    }
    // "Ok" is set only after a successful save; accept then goes through done, which reloads the
    // file just written.
    Hint = QStringLiteral("Ok");
    accept();
}

void TSetup::BitBtn2Click() {
    // reject also passes through done, which drops the edits by reloading.
    reject();
}

void TSetup::showEvent(QShowEvent* event) {
    // A window restored from the task bar keeps what is being typed.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    // A show requested by the program resets Hint and reloads, so a dialog that is opened again
    // shows the file's current values.
    Hint = QStringLiteral("Cancel");
    TransferSettings(1);
    QDialog::showEvent(event);
}

// Every way of closing re-reads the file, so that unsaved edits do not linger in the holder.
void TSetup::done(int result) {
    // After a save this reads back what was written; after a cancel it discards what was typed.
    TransferSettings(1);
    QDialog::done(result);
}

void TSetup::pickFolder(QLineEdit* edit, const QString& filter, const QString& title) {
    // A file dialog filtered to files the folder should hold is used to pick the folder, starting
    // from the edit's current text.
    const QString file = QFileDialog::getOpenFileName(this, title, edit->text(), filter);
    // Cancelling gives an empty name and leaves the edit unchanged.
    if (file.isEmpty()) return;
    // Only the chosen file's folder is kept.
    edit->setText(QFileInfo(file).absolutePath());
}

void TSetup::SpeedButton1Click() {
    // The template folder is found through its .fr3 document templates.
    pickFolder(edReportPath, QStringLiteral("Шаблони документів (*.fr3)"),
               QStringLiteral("Папка з шаблонами документів"));
}

void TSetup::SpeedButton2Click() {
    // The work folder is found through its two database files.
    pickFolder(edWorkPath, QStringLiteral("Бази даних (service.fdb norel.fdb)"),
               QStringLiteral("Робоча папка"));
}
