#pragma once
// The settings file "norel.ini" of the start folder: every key declared once with its section,
// type and default, and the settings the settings window edits and the calculation and printing
// read.

#include <QString>

#include <vector>

namespace settings {

inline const QString kFileName = QStringLiteral("norel.ini");
inline const QString kFolders = QStringLiteral("Установки");
inline const QString kFirm = QStringLiteral("Организация");
inline const QString kInterface = QStringLiteral("Интерфейс");
inline const QString kLinks = QStringLiteral("Ссылки");

// The registry value that remembers the work folder.
inline const QString kWorkPathKey = QStringLiteral("\\SOFTWARE\\norel2");
inline const QString kWorkPathName = QStringLiteral("WorkPath");

struct IntKey {
    QString section, key;
    int def;
};
struct BoolKey {
    QString section, key;
    bool def;
};
struct StringKey {
    QString section, key;
    QString def;
};
// A grid's column widths: the key of column N (from 1) is the prefix followed by N.
struct ColumnWidthKeys {
    QString prefix;
    std::vector<int> defaults; // the columns read at start, with their widths
    QString key(int column) const { return prefix + QString::number(column); }
    int def(int column) const;
};

// "Интерфейс": the main window's layout.
extern const IntKey BottomPanelHeight, ValuesPanelHeight, SectionsPanelWidth, CollectionsPanelWidth,
    ParamsPanelWidth, CurrentCost, SortOrder;
extern const BoolKey ShowBottomPanel;
extern const ColumnWidthKeys CostColumns, CostSrvColumns, CostLnkColumns, CostParamColumns,
    CostValueColumns;
// "Организация": the height of the header editor's free-field list.
extern const IntKey ParamListHeight;
// "Установки": the template folder; "Организация": the firm's name (the main window reads both).
extern const StringKey TemplateFolder, FirmName;
// "Ссылки": the maker's site, its forum and the support mailbox that the "?" menu opens. Nothing
// writes them; a firm puts its own into the file, in place of these placeholders.
extern const StringKey SiteAddress, ForumAddress, SupportMail;
// The switches' defaults, the one place they are written: the keys of the file and the members
// of Settings both take theirs from here, so that no switch is left without one.
namespace switchDefault {
inline constexpr bool nds = true, edp = false, expertise = true, autoAppend = true, index = true,
                      workStart = false, workFinish = false;
}
// "Организация": the switches the parameter editor also writes.
extern const BoolKey Nds, Edp, Expertise, Index;

// The folder of the settings file and of the report templates; the start folder changes when the
// settings are saved with another work folder.
struct StartPaths {
    QString startPath;
    QString reportPath;
};

// The path of the settings file in a start folder.
QString settingsFile(const QString& startPath);

// One read or write of one key of the settings file of a start folder.
class SettingsFile {
public:
    explicit SettingsFile(QString startPath);
    const QString& fileName() const { return fileName_; }

    int read(const IntKey& k) const;
    bool read(const BoolKey& k) const;
    QString read(const StringKey& k) const;
    int columnWidth(const ColumnWidthKeys& k, int column) const;
    // True when the file holds the width of the column.
    bool hasColumnWidth(const ColumnWidthKeys& k, int column) const;
    void write(const IntKey& k, int value);
    void write(const BoolKey& k, bool value);
    // A text the file's code page cannot hold is refused with sys::FileError, the file unchanged.
    void write(const StringKey& k, const QString& value);
    void setColumnWidth(const ColumnWidthKeys& k, int column, int width);

private:
    QString fileName_;
};

// What the settings window edits. Percents and the minimum expertise sum are texts as typed;
// their readers convert them.
struct Settings {
    // The defaults of the settings file's keys.
    Settings();

    QString workPath, reportPath;
    // The firm's details, in the order the reports take them.
    QString firm, boss, bossPos, worker, workerPos, bossPos2, bossDoc, code, license, bank, city,
        address, phone, eMail, ndsCode;
    bool nds = switchDefault::nds, edp = switchDefault::edp, expertise = switchDefault::expertise,
         autoAppend = switchDefault::autoAppend, index = switchDefault::index,
         workStart = switchDefault::workStart, workFinish = switchDefault::workFinish;
    QString ndsPercent, edpPercent, expertisePercent, expertiseMinSum;

    // Reads the settings file of the start folder; a missing file or key gives the defaults.
    // The folders default to the registry's work folder, which is replaced by the start folder
    // (and written back) when it holds a '~'.
    void load(const QString& startPath);
    // Writes every key into the settings file of the start folder and the work folder into the
    // registry. A non-blank work folder becomes the start folder, a non-blank template folder
    // the template folder; when the start folder changes, its own settings file gets the same
    // keys when it has none yet, so that the settings just saved stay the ones in force; an
    // existing file of that folder is left as it is. Throws sys::FileError when a file cannot be
    // written (the paths are then left as they were), and before anything is written when a text
    // holds characters the file's code page lacks (the message names the setting as the settings
    // window shows it and the characters).
    void save(StartPaths& paths) const;
    // Writes the firm's details alone into the settings file of the start folder, leaving its
    // folders, rates, switches and the registry as they are: a work folder made ready for a firm.
    // Refuses as save does.
    void saveFirm(const QString& startPath) const;
};

} // namespace settings
