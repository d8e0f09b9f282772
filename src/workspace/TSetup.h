#pragma once
// The settings window: edits the firm's details, the tax rates, the calculation switches and the
// two folders of the settings file.

#include "settings/Settings.h"

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QAction;

class TSetup : public QDialog {
    Q_OBJECT
public:
    // The window edits `settings` and, on save, moves `paths` to the saved folders.
    TSetup(settings::Settings& settings, settings::StartPaths& paths, QWidget* parent = nullptr);

    // 1: the settings file into the controls; anything else: the controls into the settings file.
    void TransferSettings(int Mode);

    // The mode word: "Cancel" from showing until "Ok" after a save.
    QString Hint;

    QLineEdit *edFirm, *edBoss, *edBossPos, *edWorker, *edWorkerPos, *edBossPos2, *edBossDoc,
        *edCode, *edLicense, *edBank, *edCity, *edAddress, *edPhone, *edeMail, *edNDSCode;
    QCheckBox *cbNDS, *cbEDP, *cbExpertise, *cbAutoAppend, *cbIndex, *cbWorkStart, *cbWorkFinish;
    QComboBox *edNDS, *edEDP, *edExpertisePercent, *edExpertiseMinSum;
    QLabel *lbNDS, *lbPercent, *lbNDSCode, *lbEDP, *epPercent, *lbExpertisePercent1,
        *lbExpertisePercent2, *lbExpertiseMinSum1, *lbExpertiseMinSum2;
    QLineEdit *edWorkPath, *edReportPath;
    QToolButton *SpeedButton1, *SpeedButton2;
    QPushButton *BitBtn1, *BitBtn2;
    QAction* aHelp;

signals:
    // F1: the help topic of this window.
    void helpRequested(const QString& topic);

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void cbNDSClick();
    void cbEDPClick();
    void cbExpertiseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildForm();
    // Which control shows which setting.
    std::vector<std::pair<QLineEdit*, QString settings::Settings::*>> textFields() const;
    std::vector<std::pair<QComboBox*, QString settings::Settings::*>> comboFields() const;
    std::vector<std::pair<QCheckBox*, bool settings::Settings::*>> checkFields() const;
    void toControls();
    void fromControls();
    void pickFolder(QLineEdit* edit, const QString& filter, const QString& title);

    settings::Settings& settings_;
    settings::StartPaths& paths_;
};
