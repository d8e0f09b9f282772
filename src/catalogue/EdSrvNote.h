#pragma once
// The edit window of a note: its number, table and what it acts on; up to four conditions on the
// line's parameters, each on a tab, joined by "and" or "or"; the coefficient or formula, or for a
// text note the note it belongs to; and the note's text, kept enciphered.

#include "SectionEdit.h"

#include <QPointer>

#include <array>

class QLabel;
class QTabWidget;
class QToolButton;

namespace ui {
class DbComboBox;
class DbEdit;
class DbLookupCombo;
class DbRadioGroup;
} // namespace ui

class TNewSrvNote : public TSectionEdit {
    Q_OBJECT
public:
    TNewSrvNote(TDM4& dm, QWidget* parent);

    // The controls of one condition (1 to 4) on its tab.
    struct Condition {
        QString suffix; // of its fields: "" for the first, "2", "3", "4"
        ui::DbLookupCombo* kind;
        QToolButton* pick;
        QLabel *fromLabel, *toLabel;
        ui::DbEdit *from, *to;
        ui::DbRadioGroup* comparison;
        QWidget* panel;                    // conditions 2 to 4: their fields; none for the first
        QToolButton *andButton, *orButton; // conditions 2 to 4
    };
    const Condition& condition(int n) const { return conditions_[n - 1]; }

    // "<>": exchanges conditions 1 and 2 when the note has exactly two.
    void sbMoveClick();
    // The kind list to choose condition n's kind.
    void pickKind(int n);
    // Captions and visibility that follow the row's values.
    void applyRules();

    ui::DbRadioGroup *DBRadioGroup1, *DBRadioGroup4; // what the note acts on; the count
    QTabWidget* PageControl1;
    QToolButton* sbMove;
    QWidget *Panel5, *Panel6, *Panel7;
    ui::DbComboBox* DBComboBox5; // "Примітка": the note a text note belongs to
    ui::DbEdit* DBEdit3;         // "Формула"
    QLabel *LabelNumber, *LabelFormula;
    QToolButton *sbTypeKof1, *sbTypeKof2;

protected:
    void loadRow() override;
    void beforePost() override;

private:
    std::array<Condition, 4> conditions_;
};

extern QPointer<TNewSrvNote> NewSrvNote;
