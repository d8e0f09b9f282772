/*
 * Reads and writes the settings kept in a start folder's INI file and the registry value holding
 * the work folder. Two static tables, one for the firm's texts and one for the rates and switches,
 * pair each key with its Settings member and the title the window shows. The constructor, load,
 * the storability checks and the writers all walk these tables, so they share one order and one
 * set of defaults. SettingsFile opens the file anew for each single read or write. save checks
 * every text before writing anything, then writes the current start folder's file, seeds a new
 * work folder's file when it has none, and only then updates the paths and the registry.
 */
#include "Settings.h"

#include "common/QirFunctions.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace settings {

namespace {

// Prefix of the estimate grid's column keys; column 3's key is this text followed by "3".
const QString kWidthsCost = QStringLiteral("Таблица смет - ширина поля ");

// The string keys of the window, in the order they are written, each with the name the window
// shows it under.
struct StringField {
    // The section, key and default written and read for the member that field points to.
    StringKey key;
    QString Settings::*field;
    const char* title;
};
struct BoolField {
    const BoolKey* key;
    bool Settings::*field;
};

// Built once on first use; the entry order is the order keys are written.
const std::vector<StringField>& firmStrings() {
    static const std::vector<StringField> fields = {
        {FirmName, &Settings::firm, "Назва проектної організації"},
        {{kFirm, QStringLiteral("Руководитель проектной организации"), {}},
         &Settings::boss,
         "Керівник проектної організації: ПІБ"},
        {{kFirm, QStringLiteral("Должность руководителя"), QStringLiteral("Директор")},
         &Settings::bossPos,
         "Керівник проектної організації: посада"},
        {{kFirm, QStringLiteral("Смету составил"), {}}, &Settings::worker, "Кошторис склав: ПІБ"},
        {{kFirm, QStringLiteral("Должность сметчика"), QStringLiteral("Кошторис склав")},
         &Settings::workerPos,
         "Кошторис склав: посада"},
        {{kFirm, QStringLiteral("Должности руководителя"), QStringLiteral("директора")},
         &Settings::bossPos2,
         "Керівник проектної організації: посади"},
        {{kFirm, QStringLiteral("Основание для руководителя"), QStringLiteral("статуту")},
         &Settings::bossDoc,
         "Керівник проектної організації: діє на підставі"},
        {{kFirm, QStringLiteral("Код предприятия"), {}}, &Settings::code, "Код підприємства"},
        {{kFirm, QStringLiteral("Лицензия"), {}}, &Settings::license, "Ліцензія"},
        {{kFirm, QStringLiteral("Реквизиты"), {}}, &Settings::bank, "Реквізити р/р"},
        {{kFirm, QStringLiteral("Місто"), {}}, &Settings::city, "Місто"},
        {{kFirm, QStringLiteral("Адрес"), {}}, &Settings::address, "Адреса"},
        {{kFirm, QStringLiteral("Телефон"), {}}, &Settings::phone, "Телефон"},
        {{kFirm, QStringLiteral("eMail"), {}}, &Settings::eMail, "e-Mail"},
        {{kFirm, QStringLiteral("Код НДС"), {}}, &Settings::ndsCode, "Код платника ПДВ"},
    };
    return fields;
}

// These three switches are kept only here, unlike Nds, Edp, Expertise and Index, which other code
// also reads.
const BoolKey kAutoAppend{kFirm, QStringLiteral("Автоматичне створення загальних положень"),
                          switchDefault::autoAppend};
const BoolKey kWorkStart{kFirm, QStringLiteral("Автоматичне заповнення дати початку робіт"),
                         switchDefault::workStart};
const BoolKey kWorkFinish{kFirm, QStringLiteral("Автоматичне заповнення дати закінчення робіт"),
                          switchDefault::workFinish};

// The rates and switches, in the order they are written; a switch is followed by its text.
struct RateField {
    // A null flag marks an entry that has only a text, such as the minimum expertise sum; a null
    // textField marks a switch with no text.
    const BoolKey* flag = nullptr;
    bool Settings::*flagField = nullptr;
    StringKey text;
    QString Settings::*textField = nullptr;
    const char* title = nullptr; // of the text
};

const std::vector<RateField>& rates() {
    static const std::vector<RateField> fields = {
        {&Nds,
         &Settings::nds,
         {kFirm, QStringLiteral("Процент НДС"), QStringLiteral("20")},
         &Settings::ndsPercent,
         "Відсоток ПДВ"},
        {&Edp,
         &Settings::edp,
         {kFirm, QStringLiteral("Процент единого налога"), QStringLiteral("10")},
         &Settings::edpPercent,
         "Відсоток єдиного податку"},
        {&Expertise,
         &Settings::expertise,
         {kFirm, QStringLiteral("Процент экспертизы"), QStringLiteral("3")},
         &Settings::expertisePercent,
         "Відсоток державної експертизи"},
        {nullptr,
         nullptr,
         {kFirm, QStringLiteral("Минимальная сумма экспертизы"), QStringLiteral("20")},
         &Settings::expertiseMinSum,
         "Мінімальна сума державної експертизи"},
        {&kAutoAppend, &Settings::autoAppend, {}, nullptr},
        {&Index, &Settings::index, {}, nullptr},
        {&kWorkStart, &Settings::workStart, {}, nullptr},
        {&kWorkFinish, &Settings::workFinish, {}, nullptr},
    };
    return fields;
}

const QString kWorkFolder = QStringLiteral("Рабочая папка");

// The file is in Windows-1251: a value holding a character it lacks is refused before any key is
// written, so that a save either writes every key or none.
void checkStorable(const QString& title, const QString& value) {
    // An empty refusal means the value can be stored; any other text becomes the thrown
    // FileError's message.
    if (const QString refusal = sys::unstorableTextRefusal(title, value); !refusal.isEmpty())
        throw sys::FileError(refusal);
}

void checkFirmStorable(const Settings& s) {
    for (const StringField& f : firmStrings())
        checkStorable(QString::fromUtf8(f.title), s.*f.field);
}

// Covers every text writeAll writes (both folders, the firm's details and the rate texts), so a
// refusal comes before any key is written.
void checkStorable(const Settings& s) {
    checkStorable(QStringLiteral("Робоча папка"), s.workPath);
    checkStorable(QStringLiteral("Папка з шаблонами документів"), s.reportPath);
    checkFirmStorable(s);
    for (const RateField& r : rates())
        if (r.textField) checkStorable(QString::fromUtf8(r.title), s.*r.textField);
}

void writeFirm(const Settings& s, sys::IniFile& ini) {
    for (const StringField& f : firmStrings())
        ini.writeString(f.key.section, f.key.key, s.*f.field);
}

void writeAll(const Settings& s, sys::IniFile& ini) {
    ini.writeString(kFolders, kWorkFolder, s.workPath);
    ini.writeString(kFolders, TemplateFolder.key, s.reportPath);
    writeFirm(s, ini);
    for (const RateField& r : rates()) {
        // Entries without a switch or without a text skip that write, matching the checks in
        // checkStorable.
        if (r.flag) ini.writeBool(r.flag->section, r.flag->key, s.*r.flagField);
        if (r.textField) ini.writeString(r.text.section, r.text.key, s.*r.textField);
    }
}

} // namespace

const IntKey BottomPanelHeight{kInterface, QStringLiteral("Высота нижней панели"), 253};
const IntKey ValuesPanelHeight{kInterface, QStringLiteral("Высота панели значений"), 120};
const IntKey SectionsPanelWidth{kInterface, QStringLiteral("Ширина панели разделов"), 465};
const IntKey CollectionsPanelWidth{kInterface, QStringLiteral("Ширина панели сборников"), 342};
const IntKey ParamsPanelWidth{kInterface, QStringLiteral("Ширина панели параметров"), 340};
const IntKey CurrentCost{kInterface, QStringLiteral("Код записи"), 0};
const IntKey SortOrder{kInterface, QStringLiteral("Сортировка записей"), 2};
const BoolKey ShowBottomPanel{kInterface, QStringLiteral("Отображение нижней панели"), false};
const ColumnWidthKeys CostColumns{kWidthsCost, {82, 94, 305, 292, 88, 93}};
const ColumnWidthKeys CostSrvColumns{QStringLiteral("Таблица сборников - ширина поля "),
                                     {40, 200, 64}};
const ColumnWidthKeys CostLnkColumns{QStringLiteral("Таблица разделов - ширина поля "),
                                     {40, 200, 64, 64}};
const ColumnWidthKeys CostParamColumns{QStringLiteral("Таблица параметров - ширина поля "),
                                       {40, 200, 64}};
const ColumnWidthKeys CostValueColumns{QStringLiteral("Таблица значений - ширина поля "),
                                       {310, 64, 64, 64, 64, 64, 64, 64, 147, 64}};
const IntKey ParamListHeight{kFirm, QStringLiteral("Высота списка параметров"), 345};
const StringKey TemplateFolder{kFolders, QStringLiteral("Папка с шаблонами"), {}};
const StringKey FirmName{kFirm, QStringLiteral("Название проектной организации"), {}};
const StringKey SiteAddress{kLinks, QStringLiteral("Сайт"), QStringLiteral("https://example.org")};
const StringKey ForumAddress{kLinks, QStringLiteral("Форум"),
                             QStringLiteral("https://example.org")};
const StringKey SupportMail{kLinks, QStringLiteral("Почта поддержки"),
                            QStringLiteral("support@example.org")};
const BoolKey Nds{kFirm, QStringLiteral("НДС"), switchDefault::nds};
const BoolKey Edp{kFirm, QStringLiteral("Единый налог"), switchDefault::edp};
const BoolKey Expertise{kFirm, QStringLiteral("Экспертиза"), switchDefault::expertise};
const BoolKey Index{kFirm, QStringLiteral("Индексация"), switchDefault::index};

// Columns count from 1: for CostSrvColumns, def(2) is 200, while def(0) and def(4) fall outside
// the defaults and give 0.
int ColumnWidthKeys::def(int column) const {
    return column >= 1 && column <= static_cast<int>(defaults.size()) ? defaults[column - 1] : 0;
}

QString settingsFile(const QString& startPath) {
    return QDir(startPath).filePath(kFileName);
}

SettingsFile::SettingsFile(QString startPath) : fileName_(settingsFile(startPath)) {}

// Each call opens the file again, so it sees the file as it is on disk at that moment.
int SettingsFile::read(const IntKey& k) const {
    return sys::IniFile(fileName_).readInteger(k.section, k.key, k.def);
}
bool SettingsFile::read(const BoolKey& k) const {
    return sys::IniFile(fileName_).readBool(k.section, k.key, k.def);
}
QString SettingsFile::read(const StringKey& k) const {
    return sys::IniFile(fileName_).readString(k.section, k.key, k.def);
}
int SettingsFile::columnWidth(const ColumnWidthKeys& k, int column) const {
    return sys::IniFile(fileName_).readInteger(kInterface, k.key(column), k.def(column));
}
bool SettingsFile::hasColumnWidth(const ColumnWidthKeys& k, int column) const {
    return sys::IniFile(fileName_).valueExists(kInterface, k.key(column));
}
void SettingsFile::write(const IntKey& k, int value) {
    sys::IniFile(fileName_).writeInteger(k.section, k.key, value);
}
void SettingsFile::write(const BoolKey& k, bool value) {
    sys::IniFile(fileName_).writeBool(k.section, k.key, value);
}
void SettingsFile::write(const StringKey& k, const QString& value) {
    // The refusal names the setting by its file key, not by a window title.
    checkStorable(k.key, value);
    sys::IniFile(fileName_).writeString(k.section, k.key, value);
}
void SettingsFile::setColumnWidth(const ColumnWidthKeys& k, int column, int width) {
    sys::IniFile(fileName_).writeInteger(kInterface, k.key(column), width);
}

// Text members take their defaults from the same tables load and writeAll use; the switches
// already have theirs from switchDefault.
Settings::Settings() {
    for (const StringField& f : firmStrings())
        this->*f.field = f.key.def;
    for (const RateField& r : rates())
        if (r.textField) this->*r.textField = r.text.def;
}

void Settings::load(const QString& startPath) {
    const sys::IniFile ini(settingsFile(startPath));
    // The start folder is the fallback handed to the registry read.
    QString registered =
        sys::RegReadStr(sys::HKEY_LOCAL_MACHINE, kWorkPathKey, kWorkPathName, startPath);
    // A registered folder holding '~' is replaced by the start folder and written back, so later
    // starts read the start folder directly.
    if (registered.contains(QLatin1Char('~'))) {
        registered = startPath;
        sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, kWorkPathKey, kWorkPathName, registered);
    }
    // A file without folder keys falls back to the registered folder for both the work and the
    // template folder.
    workPath = ini.readString(kFolders, kWorkFolder, registered);
    reportPath = ini.readString(kFolders, TemplateFolder.key, registered);
    for (const StringField& f : firmStrings())
        this->*f.field = ini.readString(f.key.section, f.key.key, f.key.def);
    for (const RateField& r : rates()) {
        if (r.flag) this->*r.flagField = ini.readBool(r.flag->section, r.flag->key, r.flag->def);
        if (r.textField)
            this->*r.textField = ini.readString(r.text.section, r.text.key, r.text.def);
    }
}

void Settings::save(StartPaths& paths) const {
    // A blank work or template folder keeps the current one; a non-blank one loses its trailing
    // path delimiter through TrimPathDelimiter.
    const QString newStart =
        workPath.trimmed().isEmpty() ? paths.startPath : common::TrimPathDelimiter(workPath);
    const QString newReports =
        reportPath.trimmed().isEmpty() ? paths.reportPath : common::TrimPathDelimiter(reportPath);
    checkStorable(*this);
    // The file written first is the current start folder's, even when the work folder is about to
    // change.
    sys::IniFile current(settingsFile(paths.startPath));
    writeAll(*this, current);
    // A work folder that has no settings file yet starts with the ones just saved; one that has
    // its own keeps them: it may well be another firm's.
    if (settingsFile(newStart) != current.fileName() &&
        !QFileInfo::exists(settingsFile(newStart))) {
        sys::IniFile next(settingsFile(newStart));
        writeAll(*this, next);
    }
    // The paths change only after all file writes succeeded, so a thrown FileError leaves the
    // caller's paths untouched.
    paths.startPath = newStart;
    paths.reportPath = newReports;
    // A store that cannot be written leaves the registry as it was; the files hold the folders.
    sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, kWorkPathKey, kWorkPathName, paths.startPath);
}

// Only the firm's texts are checked, since only they are written here.
void Settings::saveFirm(const QString& startPath) const {
    checkFirmStorable(*this);
    sys::IniFile ini(settingsFile(startPath));
    writeFirm(*this, ini);
}

} // namespace settings
