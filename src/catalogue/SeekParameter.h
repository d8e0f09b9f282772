#pragma once
// The search of parameter kinds by a part of their name: the kinds found, and stepping the kind
// list through them, from the last one back to the first.

#include "data/module/TDM4.h"
#include "platform/ui/ModalForm.h"

#include <QPointer>

#include <memory>

class QLineEdit;
class QPushButton;

namespace ui {
class DbGrid;
}

class TSeekParameter : public ui::ModalForm {
    Q_OBJECT
public:
    TSeekParameter(TDM4& dm, QWidget* parent);
    ~TSeekParameter() override;

    // The statement of a search for the text typed, and its parameter: the text looked for.
    QString searchStatement(QVariantMap& params) const;

    // "Знайти": runs the search and puts the kind list on the first kind found.
    void sbSeekClick();
    // "Знайти далі": puts the kind list on the kind under the result cursor and moves the cursor
    // on.
    void FindNextClick();
    // A double click on a result: the kind list goes there, and the window closes when it did.
    void DBGridSelectDblClick();
    // The search has been run and its result is at hand.
    bool hasResult() const;

    TDM4& dm;
    QLineEdit* edSeek;
    QPushButton *sbSeek, *FindNext, *SpeedButton2;
    ui::DbGrid* DBGridSelect;
    db::DataSet* QbSelect;
    db::DataSource* DbSelect;

    // The window's heights with and without kinds found.
    static constexpr int kHeightFound = 360;
    static constexpr int kHeightEmpty = 116;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the kind list on the kind of the current result row; false when it is not there.
    bool showInList();
    void fitHeight();
    std::unique_ptr<db::DataSet> query_;
    std::unique_ptr<db::DataSource> source_;
};

extern QPointer<TSeekParameter> SeekParameter;
