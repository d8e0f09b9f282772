#pragma once
// The estimate header editor: the header of the current estimate (customer, land, sums, contract
// term and dates, the customer's representative, a comment) and its twenty free fields, whose
// captions the user keeps in "norel.vle" of the start folder.

#include "platform/ui/ModalForm.h"
#include "settings/Settings.h"

#include <QDate>
#include <QPointer>

#include <functional>
#include <memory>

class TDM4;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QSplitter;

namespace ui {
class DbEdit;
class ValueListEditor;
} // namespace ui

namespace Ui {
class TNewCost;
}

class TNewCost : public ui::ModalForm {
    Q_OBJECT
public:
    // The caller puts the data module's current estimate into its insert ("New") or edit ("Edit")
    // state and writes that word into Hint; the window posts or cancels it.
    TNewCost(TDM4& dm, QWidget* parent);
    ~TNewCost() override;

    // The start folder, home of "norel.vle" and of the settings file; the data module's folder
    // when not given.
    std::function<QString()> startPath;
    // The settings in force (the settings holder): whether the start and end of the work are
    // filled in by themselves. Read from the start folder's settings file when not given.
    std::function<const settings::Settings&()> setupSettings;
    // Runs the save of the estimate (`store`) as one command of the program's; with `priced` the
    // command ends with the estimate priced as the Calculate command prices it, its header values
    // in its lines' parameters. Not given, the save is one unit of work and prices nothing.
    std::function<void(const std::function<void()>& store, bool priced)> saveCommand;

    static inline const QString kCaptionsFile = QStringLiteral("norel.vle");
    static constexpr int kFreeFields = 20;

    // The end of a contract that begins on `first` and runs for `term`: a number of years ("рік",
    // "роки", "років"), months ("міс") or else days, in any letter case. A unit counts only as a
    // word of its own: "строк 3 місяці" runs for months.
    static QDate contractEnd(const QDate& first, const QString& term);

    void sbSaveClick();
    void sbExitClick();
    void cbCost_DateClick();
    // Fills the pick list of the free field in the current row with the values that field holds
    // over all estimates.
    void leValueClick();

    ui::DbEdit* DBEdit1;
    QComboBox *cbCust_Name, *cbAddress, *cbAgreement, *cbCust_Post, *cbCust_Doc, *cbTypePrivate,
        *cbTypeUses, *cbTypeTake;
    QCheckBox* cbCost_Date;
    QDateEdit* pCost_Date;
    ui::ValueListEditor* leValue;
    QSplitter* Splitter1;
    QPushButton *sbSave, *sbExit;
    QAction* aExit;

protected:
    void showEvent(QShowEvent* event) override;
    void formClosing() override;
    void endRequested() override;

private:
    struct LookUp {
        QComboBox* combo;
        const char* column;
        QStringList fixed; // offered before the stored values
    };
    std::vector<LookUp> lookUps() const;

    void FormShow();
    void loadFreeFields();
    // The free fields of the current estimate as stored, one a row; empty for a new estimate.
    QStringList storedFreeFields();
    void setListHeight(int height);
    // Posts the header and the free fields of the estimate and commits them, as one, the estimate
    // priced with them when a value the calculation reads was changed; false, the estimate as the
    // database had it and the reason told, when any of it is refused.
    bool storeEstimate();
    // Whether the value of a field of the header differs from what the window was filled with:
    // the user changed it here.
    bool changedHere(int fieldIndex, const QVariant& value) const;
    // Whether the user changed a column of the header that the calculation reads.
    bool pricingChanged() const;
    // After a refused save, with the estimate read again: what the user did not change here
    // shows what is stored now, and counts as what the window was filled with.
    void takeStoredUntouched(const std::vector<int>& touched);
    // The steps of a save after the header is posted.
    void writeCaptionsFile();
    void storeFreeFields();
    void commitEstimate();
    void cancelEstimate();

    QString folder() const;
    QString captionsFile() const;
    settings::Settings settingsInForce() const;

    TDM4& dm_;
    std::unique_ptr<Ui::TNewCost> form_;
    // What the window showed once it was filled: anything else was typed by the user.
    QStringList filled_;
    // The header's fields (by index) and the free fields as the window was filled with them: a
    // save writes what differs, and a refused one re-reads the rest.
    QVariantList shownHeader_;
    QStringList shownFree_;
};

// The one header editor of the run, created on first use.
extern QPointer<TNewCost> NewCost;
